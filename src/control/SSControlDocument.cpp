#include "control/SSControlDocument.h"

#include "document/SpreadSheet_Object.h"
#include "foundation/StringList.h"

namespace tabulon {

namespace {

// The sheet model of a name: a main sheet, or the extra section under its page's caption.
const TSSSheet* modelOf(const TSpreadSheet& document, const QString& name) {
    if (name == kExtraSectionPageName) return &document.ExtraSection();
    return document.Sheets().GetSheetByName(name, false);
}

}  // namespace

TSSControlDocument::TSSControlDocument(engine::Book& book, TSpreadSheetOwner* owner)
    : FDocument(std::make_unique<TSpreadSheet>(owner)) {
    FDocument->SetBook(&book);
}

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
    return model ? static_cast<int>(TStringList::FromCommaText(model->getKeyFields()).Count()) : 0;
}

void TSSControlDocument::columnMoved(const QString& sheetName, int from, int to) {
    TSSSheet* model = FDocument->Sheets().GetSheetByName(sheetName, false);
    if (!model) return;
    model->changeColumnID(from, to);
    model->Captions().Shift(from, to);
    model->getProperties().Shift(from, to);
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
