/*
 * Wraps a spreadsheet document around a book passed in by reference. Queries look a sheet model up
 * by name and answer zero or an empty text when there is none. When a column or row changes its
 * number, the model's fields, captions and properties are renumbered to follow. For undo,
 * rememberModel records a ModelChange in the book's history, which swaps the saved structures with
 * the current ones.
 */
#include "control/SSControlDocument.h"

#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/Sheet.h"
#include "foundation/StringList.h"

namespace tabulon {

namespace {

// The sheet model of a name: a main sheet, or the extra section under its page's caption.
const TSSSheet* modelOf(const TSpreadSheet& document, const QString& name) {
    if (name == kExtraSectionPageName) return &document.ExtraSection();
    return document.Sheets().GetSheetByName(name, false);
}

}  // namespace

// The structures of one sheet model as the book's undo toggles them. The model is found by its
// main page each time, so that a change outlives renames of the page.
class TSSControlDocument::ModelChange : public engine::Change {
public:
    // Takes its snapshot right here, and reads the page's id, so the model must have a page;
    // rememberModel tests for that first.
    ModelChange(TSSControlDocument& document, const TSSSheet& model)
        : document_(document), pageId_(model.Sheet()->id()), kept_(model.saveStructures()) {}

    void toggle(engine::Book&) override {
        TSSSheet* model = findModel();
        // With no model on that page the snapshot is kept unchanged and nothing is reported.
        if (!model) return;
        // The current state is saved before the old one is put back, so the next call goes the
        // other way: with A kept and B current, one toggle leaves A current and B kept, a second
        // reverses it.
        std::unique_ptr<TSSSheet::Structures> now = model->saveStructures();
        model->restoreStructures(*kept_);
        kept_ = std::move(now);
        if (document_.modelRestored) document_.modelRestored();
    }

private:
    TSSSheet* findModel() const {
        TSpreadSheet& doc = *document_.FDocument;
        const auto onPage = [&](const TSSSheet& m) { return m.Sheet() && m.Sheet()->id() == pageId_; };
        if (onPage(doc.ExtraSection())) return &doc.ExtraSection();
        for (TSSSheet& m : doc.Sheets())
            if (onPage(m)) return &m;
        return nullptr;
    }

    // The change sits in the book's history but refers back to the control document, so it may be
    // toggled only while that object exists.
    TSSControlDocument& document_;
    int pageId_;
    std::unique_ptr<TSSSheet::Structures> kept_;
};

TSSControlDocument::TSSControlDocument(engine::Book& book, TSpreadSheetOwner* owner)
    : FBook(book), FDocument(std::make_unique<TSpreadSheet>(owner)) {
    FDocument->SetBook(&book);
}

// Defined where TSpreadSheet is a complete type, which the unique_ptr needs to delete it.
TSSControlDocument::~TSSControlDocument() = default;

void TSSControlDocument::LoadFromXML(const QDomElement& xml) {
    FDocument->LoadFromXML(xml);
}

void TSSControlDocument::SaveToXML(QDomElement& xml, QString& messages) {
    FDocument->SaveToXML(xml, messages);
}

void TSSControlDocument::LoadFromStream(QIODevice& stream) {
    FDocument->LoadFromStream(stream);
}

void TSSControlDocument::SaveToStream(QIODevice& stream, QString& messages) {
    FDocument->SaveToStream(stream, messages);
}

QStringList TSSControlDocument::sheetNames() const {
    QStringList names;
    for (const TSSSheet& sheet : FDocument->Sheets()) names << sheet.SheetName();
    return names;
}

engine::Sheet* TSSControlDocument::page(const QString& caption) const {
    return FDocument->getPageByName(caption);
}

QString TSSControlDocument::totalsPageName(const QString& sheetName) const {
    return TSSSheet::getTotalsSheetName(sheetName);
}

QString TSSControlDocument::templatesPageName(const QString& sheetName) const {
    return TSSSheet::getTemplatesSheetName(sheetName);
}

int TSSControlDocument::columnCount(const QString& sheetName) const {
    const TSSSheet* model = modelOf(*FDocument, sheetName);
    return model ? static_cast<int>(model->Captions().Count()) : 0;
}

QString TSSControlDocument::columnCaption(const QString& sheetName, int column) const {
    const TSSSheet* model = modelOf(*FDocument, sheetName);
    const TSSCaption* caption = model ? model->Captions().GetByColumnID(column) : nullptr;
    return caption ? caption->Caption() : QString();
}

int TSSControlDocument::keyColumnCount(const QString& sheetName) const {
    const TSSSheet* model = modelOf(*FDocument, sheetName);
    // The key fields come as one comma-separated text, so the count is taken by splitting it: two
    // names give 2.
    return model ? static_cast<int>(TStringList::FromCommaText(model->getKeyFields()).Count()) : 0;
}

TSSSheet* TSSControlDocument::model(const QString& sheetName) const {
    if (sheetName == kExtraSectionPageName) return &FDocument->ExtraSection();
    return FDocument->Sheets().GetSheetByName(sheetName, false);
}

void TSSControlDocument::checkColumnChange(const QString& sheetName, int oldColumn, int newColumn) const {
    if (const TSSSheet* sheet = FDocument->Sheets().GetSheetByName(sheetName, false))
        sheet->checkKeyColumnsStayFirst(oldColumn, newColumn);
}

void TSSControlDocument::columnChanged(const QString& sheetName, int oldColumn, int newColumn) {
    TSSSheet* sheet = FDocument->Sheets().GetSheetByName(sheetName, false);
    if (!sheet) return;
    sheet->changeColumnID(oldColumn, newColumn);
    // A new number of -1 means the column was deleted: its properties go, and the shifts below are
    // skipped.
    if (newColumn == -1) {
        sheet->getProperties().DeleteByID(oldColumn);
        return;
    }
    TSSCaptions& captions = sheet->Captions();
    // Shifted before the test below, which looks for a caption at newColumn after the move. With
    // five captions a missing one is inserted for newColumn up to 5, but not for 6, which would
    // leave a gap.
    captions.Shift(oldColumn, newColumn);
    sheet->getProperties().Shift(oldColumn, newColumn);
    // A column that comes in gets an empty title, so that the columns after it keep theirs in the
    // header grid (which shows as many columns as the model has captions).
    if (!captions.GetByColumnID(newColumn) && newColumn <= captions.Count())
        captions.Insert(newColumn).SetColumnID(newColumn);
}

void TSSControlDocument::rowChanged(const QString& sheetName, int oldRow, int newRow) {
    // Found through model(), so the extra section is covered too, unlike in columnChanged, which
    // searches the main sheets.
    TSSSheet* sheet = model(sheetName);
    if (!sheet) return;
    sheet->changeRowID(oldRow, newRow);
    // Properties of main sheets belong to columns; the extra section's to rows.
    if (sheet != &FDocument->ExtraSection()) return;
    // Here too -1 stands for a deletion; any other number moves the row's properties along with
    // it.
    if (newRow == -1)
        sheet->getProperties().DeleteByID(oldRow);
    else
        sheet->getProperties().Shift(oldRow, newRow);
}

// Call this before altering the model, since the snapshot is taken on recording; afterwards it
// would hold the new state and undo would change nothing. Without a page or an active recording
// the call does nothing.
void TSSControlDocument::rememberModel(const QString& sheetName) {
    const TSSSheet* sheet = model(sheetName);
    if (sheet && sheet->Sheet() && FBook.history().isRecording())
        FBook.history().record(std::make_unique<ModelChange>(*this, *sheet));
}

QString TSSControlDocument::extraSectionPageName() const {
    return kExtraSectionPageName;
}

int TSSControlDocument::extraSectionWidth() const {
    return FDocument->ExtraSection().ExtraSectionWidth();
}

TExtraSectionState TSSControlDocument::extraSectionState() const {
    return FDocument->ExtraSection().ExtraSectionState();
}

void TSSControlDocument::setExtraSection(TExtraSectionState state, int width) {
    FDocument->ExtraSection().SetExtraSectionState(state);
    FDocument->ExtraSection().SetExtraSectionWidth(width);
}

}  // namespace tabulon
