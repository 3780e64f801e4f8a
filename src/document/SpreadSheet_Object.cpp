/*
 * Moves a document between its stored forms, an XML element or a raw book stream, and its live
 * form, an engine book with the sheet, extra-section and parameter models read from it. The XML
 * path unpacks or packs base64 text and then shares the stream path. Loading swaps the new content
 * in and swaps it back out on failure. Saving and data exchange first call RestoreKeyValues and
 * end with RestoreKeyCaptions, on success and on failure alike. The owner is optional and can
 * adjust parameters and caption texts; data exchange also needs a synchronizer factory, which is
 * shared by the documents of the process.
 */
#include "document/SpreadSheet_Object.h"

#include "document/SSPages.h"
#include "engine/Book.h"
#include "engine/BookStream.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "foundation/SSParamCaptions.h"
#include "foundation/SSUtils.h"
#include "structures/SSPageCells.h"

#include <QBuffer>
#include <QDomCDATASection>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>

#include <deque>
#include <vector>

namespace tabulon {

namespace {

const QString kContentElement = QStringLiteral("SPREADSHEET");

// Reading and writing both take the attribute names from here. After a change of spelling, values
// saved under the old name are no longer found.
struct AttributeNames {
    static inline const QString Caption = QStringLiteral("CAPTION");
    static inline const QString CaptionRule = QStringLiteral("CAPTION_RULE");
    static inline const QString IsTemplate = QStringLiteral("ISTEMPLATE");
    static inline const QString Name = QStringLiteral("NAME");
    static inline const QString ParentTemplate = QStringLiteral("PARENTTEMPLATE");
    static inline const QString KeyFields = QStringLiteral("KEY_FIELDS");
    static inline const QString FactTable = QStringLiteral("FACT_TABLE");
    static inline const QString BudgetID = QStringLiteral("BUDGET_ID");
    static inline const QString ParentID = QStringLiteral("PARENT_ID");
};

// Compares with the ASCII ranges because QChar's own letter test would also accept Cyrillic and
// other letters.
bool isBase64Digit(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/';
}

// The content is ours: anything but the alphabet, padding at the end and line breaks means the
// element was damaged, and decoding it leniently would hand the book stream garbage.
void checkBase64(const QString& text) {
    qsizetype digits = 0;
    int padding = 0;
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u' ' || c == u'\t') continue;
        if (c == u'=') {
            // From here on a further digit is refused: "QUI=" passes, "QU=I" fails at the "I".
            ++padding;
        } else if (isBase64Digit(c) && padding == 0) {
            ++digits;
        } else {
            throw ESSError(
                QStringLiteral("Содержимое документа повреждено: недопустимый символ base64 «%1»").arg(c));
        }
    }
    // Digits and padding together must fill groups of four: 6 digits with 2 signs make 8 and pass,
    // 6 digits alone leave a remainder of 2 and fail. Empty text passes, since 0 divides evenly.
    if (padding > 2 || (digits + padding) % 4 != 0)
        throw ESSError(QStringLiteral("Содержимое документа повреждено: неполные данные base64"));
}

QDomElement contentElement(const QDomElement& xml) {
    for (QDomNode node = xml.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Text or a comment ahead of the content element is an error; nodes after it are not
        // looked at, because the search ends there.
        if (!node.isElement())
            throw EInterfaceError(
                QStringLiteral("Элемент документа содержит узел «%1», не являющийся элементом")
                    .arg(node.nodeName()));
        if (node.nodeName() == kContentElement) return node.toElement();
    }
    // A null element means "no book inside", which loadXML accepts as a load of the attributes
    // alone.
    return {};
}

QString contentText(const QDomElement& content) {
    const QDomNode first = content.firstChild();
    // An empty element has a null first child and fails here too, so a content element without a
    // book is an error while an absent one is not.
    if (!first.isCDATASection())
        throw EInterfaceError(QStringLiteral("Элемент «SPREADSHEET» не содержит секцию CDATA с книгой"));
    return first.toCDATASection().data();
}

// Switches a book's automatic recalculation off for a scope and puts back what it was.
class AutoRecalcOff {
public:
    // The old setting is read in the initialiser list, before the body switches it off.
    explicit AutoRecalcOff(engine::Book& book) : book_(book), was_(book.autoRecalc()) {
        book_.setAutoRecalc(false);
    }
    // Runs on exceptions as well, so a failed save does not leave the book with recalculation off.
    ~AutoRecalcOff() { book_.setAutoRecalc(was_); }
    // A copy would put the setting back a second time, at the end of its own life.
    AutoRecalcOff(const AutoRecalcOff&) = delete;
    AutoRecalcOff& operator=(const AutoRecalcOff&) = delete;

private:
    engine::Book& book_;
    bool was_;
};

}  // namespace

TSpreadSheetOwner::~TSpreadSheetOwner() = default;
TSSDocumentSynchronizer::~TSSDocumentSynchronizer() = default;

// Holds the attributes read from an element until the rest of the load has succeeded; until then
// the document keeps its own.
struct TSpreadSheet::Attributes {
    QString caption, captionRule, sheetName, parentTemplate, keyFields, factTable, budgetID, parentTemplateID;
    bool isTemplate = false;
};

// The three models of one book, built and exchanged as a set. Null pointers mean that no set has
// been stored, which loadStream uses to decide what to undo.
struct TSpreadSheet::Models {
    std::unique_ptr<TSSSheets> sheets;
    std::unique_ptr<TSSExtraSection> extraSection;
    std::unique_ptr<TSSParamFields> paramFields;
};

namespace {

TSSSynchronizerFactory& synchronizerFactory() {
    // A local static is built on first use, so a factory can be registered even from another
    // unit's static initialiser. It starts empty, and exchangeData refuses to run while it is.
    static TSSSynchronizerFactory factory;
    return factory;
}

}  // namespace

TSpreadSheet::TSpreadSheet(TSpreadSheetOwner* owner, bool blankBook)
    : FOwner(owner),
      FSheets(std::make_unique<TSSSheets>(this)),
      FExtraSection(std::make_unique<TSSExtraSection>(this)),
      FParamFields(std::make_unique<TSSParamFields>()) {
    if (blankBook) {
        FBookSelf = std::make_unique<engine::Book>();
        // FBook is the pointer the methods work with; FBookSelf holds the ownership. Without a
        // blank book nothing is created here, and loading and saving throw for as long as FBook is
        // null.
        FBook = FBookSelf.get();
    }
}

TSpreadSheet::~TSpreadSheet() = default;

// --- the document element ----------------------------------------------------------------------

TSpreadSheet::Attributes TSpreadSheet::readAttributes(const QDomElement& xml) const {
    Attributes a;
    a.caption = xml.attribute(AttributeNames::Caption);
    a.captionRule = xml.attribute(AttributeNames::CaptionRule);
    a.isTemplate = SSStrToBool(xml.attribute(AttributeNames::IsTemplate));
    a.sheetName = xml.attribute(AttributeNames::Name);
    a.parentTemplate = xml.attribute(AttributeNames::ParentTemplate);
    // A document without a parent counts as its own: NAME "Plan" alone gives the parent "Plan",
    // and the next save writes that out as PARENTTEMPLATE.
    if (a.parentTemplate.isEmpty()) a.parentTemplate = a.sheetName;
    a.keyFields = xml.attribute(AttributeNames::KeyFields);
    a.factTable = xml.attribute(AttributeNames::FactTable);
    a.budgetID = xml.attribute(AttributeNames::BudgetID);
    a.parentTemplateID = xml.attribute(AttributeNames::ParentID);
    return a;
}

// Takes the record by value so that the strings can be moved in. Moves do not throw, so the
// attributes change as a whole.
void TSpreadSheet::applyAttributes(Attributes a) {
    FCaption = std::move(a.caption);
    FCaptionRule = std::move(a.captionRule);
    FIsTemplate = a.isTemplate;
    FSheetName = std::move(a.sheetName);
    FParentTemplate = std::move(a.parentTemplate);
    FKeyFields = std::move(a.keyFields);
    FFactTable = std::move(a.factTable);
    FBudgetID = std::move(a.budgetID);
    FParentTemplateID = std::move(a.parentTemplateID);
}

// Engine refusals leave the document as host errors of the package's own hierarchy.
void TSpreadSheet::LoadFromXML(const QDomElement& xml) {
    translateEngineErrors([&] { loadXML(xml); });
}

void TSpreadSheet::SaveToXML(QDomElement& xml, QString& messages) {
    translateEngineErrors([&] { saveXML(xml, messages); });
}

void TSpreadSheet::LoadFromStream(QIODevice& stream) {
    translateEngineErrors([&] { loadStream(stream); });
}

void TSpreadSheet::SaveToStream(QIODevice& stream, QString& messages) {
    translateEngineErrors([&] { saveStream(stream, messages); });
}

void TSpreadSheet::loadXML(const QDomElement& xml) {
    if (xml.isNull()) throw EInterfaceError(QStringLiteral("Не передан элемент документа"));
    Attributes attributes = readAttributes(xml);
    const QDomElement content = contentElement(xml);
    if (!content.isNull()) {
        const QString text = contentText(content);
        checkBase64(text);
        // QBuffer works on this array and does not copy it, so the array has to outlive the
        // stream.
        QByteArray bytes = DecodeBase64(text);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // The inner method is enough here, as LoadFromXML already translates engine errors around
        // the whole load.
        loadStream(stream);
    }
    // Comes last so that a damaged or refused book leaves the old attributes in place. Without a
    // content element this is the only change, and book and models stay as they are.
    applyAttributes(std::move(attributes));
}

void TSpreadSheet::saveXML(QDomElement& xml, QString& messages) {
    if (xml.isNull()) throw EInterfaceError(QStringLiteral("Не передан элемент документа"));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The book is written to memory first; if that fails, the element has not been touched yet.
    saveStream(stream, messages);
    const QString text = EncodeBase64(stream.data());

    // The new nodes are created by the document that owns the element, as DOM nodes belong to the
    // document that made them.
    QDomDocument owner = xml.ownerDocument();
    QDomElement content = owner.createElement(kContentElement);
    content.appendChild(owner.createCDATASection(text));
    xml.appendChild(content);
    writeAttributes(xml);
}

std::vector<std::pair<QString, QString>> TSpreadSheet::getAttributes() const {
    // Gives the key fields as they are stored; writeAttributes recomputes them before it calls
    // this.
    return {{AttributeNames::Caption, FCaption},
            {AttributeNames::CaptionRule, FCaptionRule},
            {AttributeNames::IsTemplate, SSBoolToStr(FIsTemplate)},
            {AttributeNames::Name, FSheetName},
            {AttributeNames::FactTable, FFactTable},
            {AttributeNames::ParentTemplate, FParentTemplate},
            {AttributeNames::BudgetID, FBudgetID},
            {AttributeNames::KeyFields, FKeyFields},
            {AttributeNames::ParentID, FParentTemplateID}};
}

void TSpreadSheet::writeAttributes(QDomElement& xml) {
    // The key fields come from the first sheet, not from the value that was loaded, and are empty
    // when there are no sheets. This has to precede the loop, which writes the stored field.
    FKeyFields = FSheets->IsEmpty() ? QString() : (*FSheets)[0].getKeyFields();
    for (const auto& [name, value] : getAttributes()) xml.setAttribute(name, value);
}

// --- the document stream -----------------------------------------------------------------------

TSpreadSheet::Models TSpreadSheet::loadModels() {
    // Built beside the current models, so an exception part way through leaves the document's
    // members unchanged. The new content must already be in FBook.
    Models models{std::make_unique<TSSSheets>(this), std::make_unique<TSSExtraSection>(this),
                  std::make_unique<TSSParamFields>()};
    models.sheets->LoadFromBook(*FBook);
    models.extraSection->LoadFromBook(*FBook);
    models.paramFields->LoadFromBook(*FBook);
    // The owner sees the new fields before they are installed, so its changes go into this set and
    // not into FParamFields.
    OnParamFieldsLoaded(*models.paramFields);
    return models;
}

void TSpreadSheet::loadStream(QIODevice& stream) {
    if (!FBook) throw ESSError(QStringLiteral("Документу не назначена книга"));
    engine::Book incoming;
    // Read into a separate book, so a stream that cannot be read fails before the document is
    // touched.
    engine::BookStream::load(incoming, stream);
    // The models are read from the document's own book, so that the pages they hold are the ones
    // that stay. Should anything fail, the previous pages and models go back in.
    FBook->swapContent(incoming);
    // Stays null until all three new models exist. Declared after `incoming`, it is destroyed
    // before it, so on success the old models go before the pages they refer to.
    Models previous;
    try {
        Models models = loadModels();
        previous = {std::exchange(FSheets, std::move(models.sheets)),
                    std::exchange(FExtraSection, std::move(models.extraSection)),
                    std::exchange(FParamFields, std::move(models.paramFields))};
        // These steps work on the installed models and pages, which is why a failure in them has
        // to undo the models too.
        SetPagesVisible();
        LoadKeyCaptions();
        RestoreKeyCaptions();
    } catch (...) {
        // Null means that loadModels failed and the members were never exchanged; moving the null
        // pointers back would lose the models.
        if (previous.sheets) {
            FSheets = std::move(previous.sheets);
            FExtraSection = std::move(previous.extraSection);
            FParamFields = std::move(previous.paramFields);
        }
        // The first swap left the old pages in `incoming`, so the same swap again returns them.
        FBook->swapContent(incoming);
        throw;
    }
}

void TSpreadSheet::saveStream(QIODevice& stream, QString& messages) {
    if (!FBook) throw ESSError(QStringLiteral("Документу не назначена книга"));
    // A record or an identifier that cannot be stored must stop the save before any service page is
    // rewritten.
    const auto check = [this](const TSSSheet& sheet) {
        sheet.checkFunctionRecords();
        sheet.checkPropertyIds(FIsTemplate, IsStdTemplate());
    };
    for (const TSSSheet& sheet : *FSheets) check(sheet);
    check(*FExtraSection);

    // Notes are collected in a copy that starts with the caller's text. It is handed back after
    // the last step, so a failed save leaves `messages` as it was.
    QString notes = messages;
    RestoreKeyValues();
    try {
        {
            // Rewriting the service pages recalculates once, when the switch goes back on, so that
            // the book is saved with the values of the formulas copied into them.
            AutoRecalcOff recalcOff(*FBook);
            FParamFields->SaveToBook(*FBook);
            FSheets->SaveToBook(*FBook, FIsTemplate, IsStdTemplate(), notes);
            FExtraSection->SaveToBook(*FBook, FIsTemplate, IsStdTemplate(), notes);
        }
        engine::BookStream::save(*FBook, stream);
    } catch (...) {
        // The failure path has to undo RestoreKeyValues as well, or the document would stay in the
        // state meant for saving.
        RestoreKeyCaptions();
        throw;
    }
    RestoreKeyCaptions();
    messages = notes;
}

// --- pages -------------------------------------------------------------------------------------

engine::Sheet* TSpreadSheet::getPageByName(const QString& name) const {
    // Null stands both for a missing page and for a document without a book.
    return FBook ? FindPage(*FBook, name) : nullptr;
}

int TSpreadSheet::indexOfName(const QString& name) const {
    return FBook ? indexOfFirstPage(*FBook, name) : -1;
}

engine::Sheet* TSpreadSheet::getPageByIndex(std::uint16_t index) const {
    // The index is unsigned, so the upper bound is the only one to check: in a book of 3 sheets, 2
    // is the last and 3 gives null.
    if (!FBook || index >= FBook->sheetCount()) return nullptr;
    return &FBook->sheet(index);
}

void TSpreadSheet::SetPagesVisible() {
    if (!FBook) return;
    engine::UpdateBracket bracket(*FBook);
    // Visibility is worked out anew from each page's caption, so a setting made by hand does not
    // survive this call.
    for (int i = 0; i < FBook->sheetCount(); ++i)
        FBook->setSheetVisible(i, IsVisibleSheet(FBook->sheet(i).caption()));
}

// --- parameters --------------------------------------------------------------------------------

QString TSpreadSheet::getParamsNamesWithFields() const {
    TStringList list;
    for (const TSSParamField& field : *FParamFields) list.Add(field.Name() + u'=' + field.FieldName());
    return list.CommaText();
}

void TSpreadSheet::addParamField(const QString& caption, const QString& name, const QString& field,
                                 const QString& value) {
    FParamFields->addField(caption, name, field, value);
}

void TSpreadSheet::setParamFieldValue(const QString& name, const QString& value) {
    // Names are compared with regard to case, unlike in getCaption. Each field of that name gets
    // the value, and an unknown name changes nothing.
    for (TSSParamField& field : *FParamFields)
        if (field.Name() == name) field.SetValue(value);
}

void TSpreadSheet::OnParamFieldsLoaded(TSSParamFields& fields) {
    if (!FOwner) return;
    for (TSSParamField& field : fields) {
        // The owner gets copies to edit; just the strings it really changed go back through the
        // setters.
        QString name = field.Name(), caption = field.Caption(), fieldName = field.FieldName(),
                value = field.Value();
        FOwner->OnParamFieldsLoaded(name, caption, fieldName, value);
        if (name != field.Name()) field.SetName(name);
        if (caption != field.Caption()) field.SetCaption(caption);
        if (fieldName != field.FieldName()) field.SetFieldName(fieldName);
        if (value != field.Value()) field.SetValue(value);
    }
}

// --- the caption ---------------------------------------------------------------------------------

// Parameter names are matched without regard to case both where the rule names them and where the
// caption replaces them, so a name is replaced however the designer wrote it.
QString TSpreadSheet::getCaption() {
    const TStringList params = TStringList::FromCommaText(getParams());
    TStringList documentParams;
    TStringList otherNames;
    struct Placeholder {
        qsizetype at, length;
        QString name;
    };
    std::vector<Placeholder> placeholders;
    // Position of a percent sign still waiting for its partner, or -1. Signs pair up from left to
    // right, and a last one without a partner stays in the text.
    qsizetype open = -1;
    for (qsizetype i = 0; i < FCaptionRule.size(); ++i) {
        if (FCaptionRule[i] != u'%') continue;
        if (open < 0) {
            open = i;
            continue;
        }
        const QString name = FCaptionRule.mid(open + 1, i - open - 1);
        // In "A %X% b" the signs are at 2 and 4: the name is mid(3, 1), "X", and the placeholder
        // starts at 2 with length 3, both signs included.
        placeholders.push_back({open, i - open + 1, name});
        open = -1;
        // An empty name, from "%%", skips the lookup and goes to the host's list.
        const qsizetype found = name.isEmpty() ? -1 : params.IndexOfName(name);
        if (found >= 0) {
            const QString paramName = params.Names(found);
            documentParams.Add(paramName + u'=' +
                               getCaptionByFuncParam(paramName, params.ValueFromIndex(found)));
        } else {
            otherNames.Add(name + u'=' + name);
        }
    }
    QString answer;
    // Without an owner the answer stays empty, and the names unknown to the document remain
    // unreplaced.
    GetCallbackCustomParams(otherNames.CommaText(), answer);
    TStringList replacements = TStringList::FromCommaText(answer);
    replacements.AddStrings(documentParams);

    // Each replacement takes the first placeholder of its name (in any case) that is still open,
    // the host's answers before the document's parameters; one pass over the rule, so that a rule
    // of many placeholders costs what its length costs.
    QHash<QString, std::deque<QString>> values;
    // A parameter the rule names twice was added twice above, so its queue holds a value for both
    // places. Folding the case here and in the lookup makes the spellings meet.
    for (qsizetype i = 0; i < replacements.Count(); ++i)
        values[replacements.Names(i).toCaseFolded()].push_back(replacements.ValueFromIndex(i));
    QString text;
    qsizetype copied = 0;
    for (const Placeholder& placeholder : placeholders) {
        const auto value = values.find(placeholder.name.toCaseFolded());
        // `copied` is not moved on, so the placeholder is copied with its percent signs as part of
        // the next stretch of text.
        if (value == values.end() || value->empty()) continue;
        // For "A %X% b" and the value 7 this adds "A ", then "7", and sets `copied` to 2 + 3 = 5;
        // the tail " b" completes "A 7 b".
        text += QStringView(FCaptionRule).mid(copied, placeholder.at - copied);
        text += value->front();
        value->pop_front();
        copied = placeholder.at + placeholder.length;
    }
    text += QStringView(FCaptionRule).mid(copied);
    // Done after the replacements, so a bar inside a replaced value becomes a line break too.
    text.replace(u'|', QStringLiteral("\r\n"));
    return text;
}

// --- host callbacks ----------------------------------------------------------------------------

void TSpreadSheet::GetCallbackCustomValues(const QString& fieldName, QString& value) {
    // Without an owner the caller's value stays as it was passed in.
    if (FOwner) FOwner->GetCallbackCustomValues(fieldName, value);
}

void TSpreadSheet::GetCallbackCustomParams(const QString& params, QString& values) {
    if (FOwner) FOwner->GetCallbackCustomParams(params, values);
}

QString TSpreadSheet::getCaptionByFuncParam(const QString& funcParam, const QString& value) const {
    // The namespace has to be spelled out, because the member of the same name hides the free
    // function.
    return tabulon::getCaptionByFuncParam(FOwner ? FOwner->HostServices() : nullptr, funcParam, value);
}

// --- data exchange -----------------------------------------------------------------------------

void TSpreadSheet::SetSynchronizerFactory(TSSSynchronizerFactory factory) {
    // Replaces the factory for all documents of the process, not for one.
    synchronizerFactory() = std::move(factory);
}

// Frame shared by the exchanges in both directions: checks, key values in, the exchange itself,
// key captions back. `loading` says that the pages are being filled, so the captions must be
// loaded afresh before they are put back.
template <class Exchange>
void TSpreadSheet::exchangeData(bool loading, Exchange exchange) {
    if (!synchronizerFactory())
        throw ESSError(QStringLiteral("Обмен данными недоступен: синхронизатор документа не подключён"));
    // Checked before RestoreKeyValues, so a refusal here leaves nothing to undo.
    if (const TSSSheet* primary = FSheets->GetPrimarySheet()) primary->checkKeyColumnsLead();
    RestoreKeyValues();
    try {
        // Made anew for each exchange and destroyed at the end of the try block, before the
        // captions return.
        std::unique_ptr<TSSDocumentSynchronizer> synchronizer = synchronizerFactory()(*this);
        translateEngineErrors([&] { exchange(*synchronizer, FSheets->GetPrimarySheet()); });
    } catch (...) {
        // A load that breaks off may already have changed rows, so the captions are loaded afresh
        // on this path too.
        if (loading) LoadKeyCaptions();
        RestoreKeyCaptions();
        throw;
    }
    if (loading) LoadKeyCaptions();
    RestoreKeyCaptions();
}

void TSpreadSheet::syncFromDataSet(TNDataSet& dataSet) {
    // Rows come first, then the totals, then the extra section. Without a primary sheet the extra
    // section is still synchronised.
    exchangeData(true, [&](TSSDocumentSynchronizer& sync, TSSSheet* primary) {
        if (primary) {
            sync.syncFromDataSet(getPageByName(primary->SheetName()), primary->getKeyFields(),
                                 primary->getFields(), getPageByName(primary->getTemplatesSheetName()),
                                 dataSet);
            sync.syncTotalsWithDocument(*primary, getPageByName(primary->getTotalsSheetName()));
        }
        sync.syncSheetWithDocument(*FExtraSection);
    });
}

void TSpreadSheet::syncFromDataSet(const QString& rows) {
    exchangeData(true, [&](TSSDocumentSynchronizer& sync, TSSSheet* primary) {
        if (primary) {
            // Differs from the data set overload just in the source of the rows; the later steps
            // and their order are the same.
            sync.syncFromCSV(getPageByName(primary->SheetName()), primary->getKeyFields(),
                             primary->getFields(), getPageByName(primary->getTemplatesSheetName()), rows);
            sync.syncTotalsWithDocument(*primary, getPageByName(primary->getTotalsSheetName()));
        }
        sync.syncSheetWithDocument(*FExtraSection);
    });
}

void TSpreadSheet::syncToDataSet(TNDataSet& dataSet, ISpreadSheetCallback* document) {
    // The pages are the source here, so the captions are put back without being loaded again.
    exchangeData(false, [&](TSSDocumentSynchronizer& sync, TSSSheet* primary) {
        if (primary) {
            sync.syncDataSetWithSheet(getPageByName(primary->SheetName()), primary->getKeyFields(),
                                      primary->getFields(), dataSet, document);
            sync.syncDocumentWithTotals(*primary, getPageByName(primary->getTotalsSheetName()), document);
        }
        sync.syncDocumentWithSheet(*FExtraSection, document);
    });
}

}  // namespace tabulon
