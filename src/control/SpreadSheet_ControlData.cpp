// Cell mnemonics and the control's thin operations over the document.

#include "control/SpreadSheet_Control.h"

#include "document/SSHostFunctions.h"
#include "document/SpreadSheet_Object.h"
#include "engine/BookContext.h"
#include "engine/CellInput.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"
#include "foundation/SSUtils.h"
#include "foundation/StringList.h"

#include <QScrollBar>

#include <algorithm>

namespace tabulon {

using engine::Sheet;

namespace {

// Both indexes are zero-based and each is raised by one for the text: col 2, row 4 asks for the
// letter of column 3 and writes row number 5, after the sheet name and an exclamation mark.
// getCellByMnemonic reads such text back.
QString mnemonic(const Sheet& sheet, int col, int row) {
    return engine::FormulaRenderer::validSheetName(sheet.caption()) + u'!' +
           getColumnLetterByNumber(col + 1) + QString::number(row + 1);
}

// The cells a formula at `at` of `sheet` reads, areas cut to the used extent of their page.
void addReferencedCells(const engine::Book& book, const Sheet& sheet, engine::CellPos at,
                        const engine::Formula& formula, TStringList& cells) {
    // A formula that is not valid adds no cells, yet getCellsMnemonics still writes an entry for
    // its cell, with an empty list after the equals sign.
    if (!formula.isValid()) return;
    for (const engine::Token& token : formula.tokens()) {
        if (!token.isReference()) continue;
        // A token marked kOwnSheet refers to the page that holds the formula. Any other id is
        // looked up in the book, and a token whose page is not found is passed over.
        const Sheet* target = token.sheet == engine::kOwnSheet ? &sheet : book.sheetById(token.sheet);
        if (!target) continue;
        engine::Area area = token.areaAt(at);
        // Only ranges are clipped; a single reference beyond the used extent is still listed. For
        // A1:A1000 on a page of 20 rows, bottom goes from 999 to 19, so 20 cells are added instead
        // of 1000.
        if (token.op == engine::OpCode::Range) {
            area.bottom = std::min(area.bottom, target->rowCount() - 1);
            area.right = std::min(area.right, target->columnCount() - 1);
        }
        // The test has to follow the clipping, which can turn an area inside out: A30:A40 on a
        // page of 20 rows is left with top 29 and bottom 19.
        if (!area.isValid()) continue;
        // Cells go in row by row, so A1:B2 is listed as A1, B1, A2, B2.
        for (int row = area.top; row <= area.bottom; ++row)
            for (int col = area.left; col <= area.right; ++col) cells.Add(mnemonic(*target, col, row));
    }
}

}  // namespace

// --- mnemonics -------------------------------------------------------------------------------------

QString TSpreadSheetControl::getCellsMnemonics() const {
    TSpreadSheet* document = SpreadSheet();
    if (!document) return {};
    TStringList entries;
    // Adds one entry for each formula cell within the first `columns` columns of a page. The limit
    // comes from the caller, because the model's column count decides it and not the page's own.
    const auto addPage = [&](const Sheet* page, int columns) {
        // A missing page is accepted here, so callers pass on lookups unchecked. The zero tests
        // keep the area below from getting a last row or column of -1.
        if (!page || columns <= 0 || page->rowCount() == 0) return;
        page->forEachCell(engine::Area{0, 0, page->rowCount() - 1, columns - 1},
                          [&](int row, int col, const engine::Cell& cell) {
                              if (!cell.formula) return;
                              TStringList cells;
                              addReferencedCells(*FBook, *page, {row, col}, *cell.formula, cells);
                              // The inner list is comma text placed inside one entry of an outer
                              // comma text. A reader must split the result into entries first, and
                              // only then the part after the equals sign into cells.
                              entries.Add(mnemonic(*page, col, row) + u'=' + cells.CommaText());
                          });
    };
    for (const TSSSheet& model : document->Sheets()) {
        addPage(model.Sheet(), model.GetColumnCount());
        // Totals live on a page of their own but share the columns of their sheet, hence the same
        // column count.
        addPage(totalsPageOf(model.SheetName()), model.GetColumnCount());
    }
    // Of the extra section only columns 0 and 1 are searched for formulas.
    if (FExtraSectionSheet) addPage(FExtraSectionSheet->activeSheet(), 2);
    return entries.CommaText();
}

// Lets the formula parser do the work: with an equals sign in front, the text must parse to
// exactly one reference that names its sheet. The three output arguments are written only on
// success, so on false they keep what the caller put in.
bool TSpreadSheetControl::getCellByMnemonic(const QString& text, Sheet*& sheet, int& col, int& row) const {
    const engine::BookContext names(*FBook);
    const engine::ParseResult parsed =
        engine::FormulaParser::parse(u'=' + text.trimmed(), engine::Dialect::User, {0, 0}, names);
    // A longer expression such as Data!A1+1 parses well but gives more than one token, and is
    // refused here.
    if (!parsed.ok() || parsed.formula->tokens().size() != 1) return false;
    const engine::Token& token = parsed.formula->tokens().front();
    // A bare A1 is refused because there is no current sheet to resolve it against; a range is
    // refused because the result is a single cell.
    if (token.op != engine::OpCode::Reference || token.sheet == engine::kOwnSheet) return false;
    Sheet* page = FBook->sheetById(token.sheet);
    // The text was parsed as if it stood in cell {0, 0}, so offsets must be resolved from 0 as
    // well. Data!B3 then gives row 2, col 1.
    const engine::CellPos at{token.first.rowAt(0), token.first.colAt(0)};
    if (!page || !engine::isValidPos(at.row, at.col)) return false;
    sheet = page;
    col = at.col;
    row = at.row;
    return true;
}

void TSpreadSheetControl::SetCellValue(const QString& mnemonicText, const QString& text) {
    Sheet* sheet = nullptr;
    int col = 0;
    int row = 0;
    // Text that names no cell is ignored without any report to the caller.
    if (!getCellByMnemonic(mnemonicText, sheet, col, row)) return;
    // The bracket stays open until the method returns, so it covers the whole edit. Note that
    // setText takes row before col, the reverse of getCellByMnemonic.
    const engine::UpdateBracket bracket(*FBook);
    engine::cellinput::setText(*sheet, row, col, text);
}

// --- the document's sheets -------------------------------------------------------------------------

TSpreadSheet* TSpreadSheetControl::SpreadSheet() const {
    // The document accessors below all start here and must expect null while there is no book
    // object.
    return FBookObject ? FBookObject->SpreadSheet() : nullptr;
}

Sheet* TSpreadSheetControl::getBookSheetByName(const QString& name) const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->getPageByName(name) : nullptr;
}

TSSSheet* TSpreadSheetControl::getSheetByName(const QString& name, bool orTotals) const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->Sheets().GetSheetByName(name, orTotals) : nullptr;
}

Sheet* TSpreadSheetControl::getActiveBookSheet() const {
    return FMainBook->activeSheet();
}

TSSSheet* TSpreadSheetControl::getActiveSheet() const {
    const QString name = activeSheetName();
    return name.isEmpty() ? nullptr : getSheetByName(name);
}

// The pointer leads into the document itself, not to a copy, so it must not be kept longer than
// the document.
TSSExtraSection* TSpreadSheetControl::getExtraSectionSheet() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? &document->ExtraSection() : nullptr;
}

QString TSpreadSheetControl::getTotalsSheetName(const QString& sheetName) {
    return TSSSheet::getTotalsSheetName(sheetName);
}

TSSSheet* TSpreadSheetControl::getPrimarySheet() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->Sheets().GetPrimarySheet() : nullptr;
}

// Null has two causes: there is no primary sheet, or the primary sheet has no page yet.
Sheet* TSpreadSheetControl::getPrimaryBookSheet() const {
    const TSSSheet* primary = getPrimarySheet();
    return primary ? primary->Sheet() : nullptr;
}

QString TSpreadSheetControl::getPrimarySheetName() const {
    const TSSSheet* primary = getPrimarySheet();
    return primary ? primary->SheetName() : QString();
}

QString TSpreadSheetControl::getSheetNames() const {
    TStringList names;
    if (TSpreadSheet* document = SpreadSheet())
        for (const TSSSheet& model : document->Sheets()) names.Add(model.SheetName());
    return names.CommaText();
}

QString TSpreadSheetControl::getKeyFieldNames() const {
    const TSSSheet* model = getActiveSheet();
    return model ? getKeyFieldNames(*model) : QString();
}

QString TSpreadSheetControl::getKeyFieldNames(const TSSSheet& sheet) const {
    return sheet.getKeyFieldNames();
}

QString TSpreadSheetControl::getKeyFields() const {
    const TSSSheet* model = getActiveSheet();
    return model ? getKeyFields(*model) : QString();
}

QString TSpreadSheetControl::getKeyFields(const TSSSheet& sheet) const {
    return sheet.getKeyFields();
}

// --- the document's fields -------------------------------------------------------------------------

QString TSpreadSheetControl::getParamFields() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->getParams() : QString();
}

QString TSpreadSheetControl::getParamFieldsNamesWithFields() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->getParamsNamesWithFields() : QString();
}

void TSpreadSheetControl::setParamFieldsNamesWithValues(const QString& params) {
    // Without a document the values are dropped; the other document setters below act the same
    // way.
    if (TSpreadSheet* document = SpreadSheet()) document->setParamsNamesWithValues(params);
}

QString TSpreadSheetControl::getCaption() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->getCaption() : QString();
}

QString TSpreadSheetControl::getBookName() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->SheetName() : QString();
}

QString TSpreadSheetControl::getParentTemplate() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->ParentTemplate() : QString();
}

QString TSpreadSheetControl::GetFactTable() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->FactTable() : QString();
}

void TSpreadSheetControl::SetFactTable(const QString& value) {
    if (TSpreadSheet* document = SpreadSheet()) document->SetFactTable(value);
}

bool TSpreadSheetControl::GetIsTemplate() const {
    TSpreadSheet* document = SpreadSheet();
    return document && document->IsTemplate();
}

void TSpreadSheetControl::SetIsTemplate(bool value) {
    if (TSpreadSheet* document = SpreadSheet()) document->SetIsTemplate(value);
}

bool TSpreadSheetControl::GetIsStdTemplate() const {
    TSpreadSheet* document = SpreadSheet();
    return document && document->IsStdTemplate();
}

QString TSpreadSheetControl::GetCaptionRule() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->CaptionRule() : QString();
}

void TSpreadSheetControl::SetCaptionRule(const QString& value) {
    if (TSpreadSheet* document = SpreadSheet()) document->SetCaptionRule(value);
}

QString TSpreadSheetControl::GetParentTemplateID() const {
    TSpreadSheet* document = SpreadSheet();
    return document ? document->ParentTemplateID() : QString();
}

void TSpreadSheetControl::SetParentTemplateID(const QString& value) {
    if (TSpreadSheet* document = SpreadSheet()) document->SetParentTemplateID(value);
}

// --- data exchange ---------------------------------------------------------------------------------

void TSpreadSheetControl::syncToDataSet(TNDataSet& dataSet, ISpreadSheetCallback* callback) {
    if (TSpreadSheet* document = SpreadSheet()) document->syncToDataSet(dataSet, callback);
}

void TSpreadSheetControl::syncFromDataSet(TNDataSet& dataSet) {
    TSpreadSheet* document = SpreadSheet();
    // Leaving early also skips afterSync, which has nothing new to show when no data was loaded.
    if (!document) return;
    document->syncFromDataSet(dataSet);
    afterSync();
}

void TSpreadSheetControl::syncFromDataSet(const QString& rows) {
    TSpreadSheet* document = SpreadSheet();
    if (!document) return;
    document->syncFromDataSet(rows);
    afterSync();
}

// New rows take the read-only shades of their columns, and key columns that the data filled show.
void TSpreadSheetControl::afterSync() {
    CheckReadOnlyCells();
    CheckColumnsVisibility();
    // Scroll bars follow the visibility check, since showing or hiding columns changes what there
    // is to scroll.
    syncScrollBars();
    if (Sheet* page = FMainBook->activeSheet()) syncTotalsCaptions(*page);
    // The active cell is announced last, when the page has already been brought up to date.
    announceMainActiveCell();
}

void TSpreadSheetControl::GetCallbackCustomValues(const QString& fieldName, QString& value) {
    // With no owner the value stays as the caller set it.
    if (FDocumentOwner) FDocumentOwner->GetCallbackCustomValues(fieldName, value);
}

void TSpreadSheetControl::GetCallbackCustomParams(const QString& params, QString& values) {
    if (FDocumentOwner) FDocumentOwner->GetCallbackCustomParams(params, values);
}

void TSpreadSheetControl::OnParamFieldsLoaded(QString& name, QString& caption, QString& fieldName,
                                              QString& value) {
    if (FDocumentOwner) FDocumentOwner->OnParamFieldsLoaded(name, caption, fieldName, value);
}

// The text is nested comma text: each item is itself a list with NAME, CAPTION, FIELD and VALUE.
// Unknown names are added as new fields, known ones only get the new value, and their CAPTION and
// FIELD are not used.
void TSpreadSheetControl::updateParamFields(const QString& paramFields) {
    TSpreadSheet* document = SpreadSheet();
    if (!document) return;
    const TStringList known = TStringList::FromCommaText(document->getParams());
    const TStringList items = TStringList::FromCommaText(paramFields);
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const TStringList field = TStringList::FromCommaText(items.Strings(i));
        const QString name = field.Values(QStringLiteral("NAME"));
        if (name.isEmpty()) continue;
        const QString value = field.Values(QStringLiteral("VALUE"));
        // A known parameter may be listed as a plain name or as name=value. IndexOf finds an entry
        // like Year, IndexOfName one like Year=2020, so a name is new only when both fail.
        if (known.IndexOf(name) < 0 && known.IndexOfName(name) < 0)
            document->addParamField(field.Values(QStringLiteral("CAPTION")), name,
                                    field.Values(QStringLiteral("FIELD")), value);
        else
            document->setParamFieldValue(name, value);
    }
}

void TSpreadSheetControl::syncCoords(const QString& coords) {
    TSpreadSheet* document = SpreadSheet();
    if (!document) return;
    const TStringList entries = TStringList::FromCommaText(coords);
    // CELL_TEMPLATES goes to the primary sheet alone. Without one, the extra section below is
    // still synchronised from its own entry.
    if (TSSSheet* primary = document->Sheets().GetPrimarySheet()) {
        primary->syncCoords(entries.Values(QStringLiteral("CELL_TEMPLATES")), document->IsTemplate(),
                            document->IsStdTemplate());
        // Captions are refreshed after the new coordinates are in, and only if the sheet has a
        // page.
        if (primary->Sheet()) refreshSheetCaptions(*primary->Sheet());
    }
    document->ExtraSection().syncCoords(entries.Values(QStringLiteral("EXTRASECTION_TEMPLATES")),
                                        document->IsTemplate(), document->IsStdTemplate());
    syncESGridCaptions();
}

// --- functions -------------------------------------------------------------------------------------

QString TSpreadSheetControl::getNewFunctionName() const {
    const TSSSheet* model = getActiveSheet();
    return model ? getNewFunctionName(*model) : QString();
}

QString TSpreadSheetControl::getNewFunctionName(const TSSSheet& sheet) {
    return TSSHostFunctions::getNewFunctionName(sheet);
}

void TSpreadSheetControl::clearFunctionsCalcVersion() {
    TSpreadSheet* document = SpreadSheet();
    if (!document) return;
    // List and elements are both taken by reference, so the stored functions are changed and not
    // copies.
    const auto clear = [](TSSFunctions& functions) {
        for (TSSFunction& function : functions) function.SetCalcVersion(0);
    };
    for (TSSSheet& model : document->Sheets()) {
        clear(model.Functions());
        clear(model.TotalsFunctions());
        clear(model.SheetFunctions());
    }
    // The extra section is not among Sheets(), so the loop above does not reach its functions.
    clear(document->ExtraSection().Functions());
}

}  // namespace tabulon
