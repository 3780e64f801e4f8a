/*
 * Places, deletes and computes function records through a host callback and writes the returned
 * texts into workbook cells. A calculation runs from buildRequest through the FOnFastCalculate
 * callback to readAnswer, which checks the whole answer before applyAnswer changes a cell. Which
 * identifiers a record carries decides where its answer goes: a column alone fills rows of the
 * main page, a row alone fills columns of the extra section, and both name one cell. The adding
 * methods therefore settle the identifiers before they calculate. Records live in the collections
 * of the sheets, while pages are looked up by name in the document whenever they are needed.
 */
#include "document/SSHostFunctions.h"

#include "document/SSCellMarks.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/FormulaRenderer.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"
#include "foundation/SSXml.h"
#include "foundation/StringList.h"
#include "structures/SSPageCells.h"

#include <QDomDocument>

namespace tabulon {

namespace {

const QString kFunctionNamePrefix = QStringLiteral("FUNC_NAME_");
const QString kParameterFunctionPrefix = QStringLiteral("FUNC_P_");
// In a request for a totals or sheet function, this entry carries the row identifier of the
// function's cell.
const QString kColumnIdEntry = QStringLiteral("COLUMN_ID");

bool namesFunction(const TSSFunctions& functions, const QString& name) {
    return functions.getByName(name) != nullptr;
}

// Every cell of the area that the page can hold, columns outer and rows inner.
template <class Visit>
void forEachPosition(const engine::Area& area, Visit visit) {
    // Right and bottom edges are inclusive, negative starts are raised to 0, and an area whose end
    // lies before its start visits nothing. The visitor cannot stop the walk, so callers that only
    // search skip their lookups once they have a hit.
    for (int col = std::max(area.left, 0); col <= area.right; ++col)
        for (int row = std::max(area.top, 0); row <= area.bottom; ++row) visit(col, row);
}

// A selection of whole columns or rows reaches far beyond what the page holds: only its used part
// counts, while a selection that starts beyond it keeps its first row and column.
engine::Area usedPart(const engine::Area& area, const engine::Sheet& page) {
    engine::Area used = area;
    // On a page of 10 rows, an area of rows 2 to 65535 ends at row 9. One that starts at row 20
    // ends at max(20, 9) = 20, so a single row is left rather than none.
    used.bottom = std::min(area.bottom, std::max(area.top, page.rowCount() - 1));
    used.right = std::min(area.right, std::max(area.left, page.columnCount() - 1));
    return used;
}

// A function's position as a cell; a text that is no position of a cell fails as no number does.
int readPosition(const QString& text, int limit) {
    // StrToInt raises for text that is no number; the range test below raises the same error type,
    // so callers have one failure to expect. The limit is exclusive: with a limit of 256 the last
    // accepted position is 255.
    const int value = StrToInt(text);
    if (value < 0 || value >= limit)
        throw EConversionError(
            QStringLiteral("«%1» не является номером строки или столбца листа.").arg(text));
    return value;
}

// A new record of a function in one cell, named and placed.
TSSFunction& addCellFunction(TSSPlainFunctions& functions, const QString& name, const QString& asString,
                             int col, int row) {
    // The stored text is loaded first because it may carry a name and position of its own; the
    // setters afterwards replace them. With the opposite order, a copied record could keep the
    // name and cell of its source.
    TSSFunction& func = functions.Add();
    func.LoadFromString(asString);
    func.SetName(name);
    func.SetColumnID(QString::number(col));
    func.SetRowID(QString::number(row));
    return func;
}

bool holdsFormula(const engine::Sheet& page, int row, int col) {
    const engine::Cell* cell = page.cell(row, col);
    if (!cell) return false;
    // A cell can hold text that begins with an equals sign without having a formula; it counts as
    // a formula here too, so applyAnswer leaves it alone.
    return cell->hasFormula() || engine::cellinput::text(page, row, col).startsWith(u'=');
}

// A text from the host as the value it stands for: a number, a Boolean, a text; never a formula.
engine::Value answeredValue(const engine::Sheet& page, int row, int col, const QString& text) {
    // An empty text becomes an empty value, whatever the format of the cell.
    if (text.isEmpty()) return {};
    const engine::Cell* cell = page.cell(row, col);
    // The "@" number format marks a text cell. There an answer such as "007" stays text, while in
    // other cells parseValue decides what the text stands for.
    const bool textFormat = cell && page.book().styles().at(cell->style).numberFormat == QLatin1String("@");
    return textFormat ? engine::Value(text) : engine::cellinput::parseValue(text);
}

// The result lines of an answer; nothing for an answer that is to be ignored.
std::optional<std::pair<int, TStringList>> readResultLines(const QString& resultData) {
    if (resultData.isEmpty()) return std::nullopt;
    QDomDocument xml;
    try {
        xml = ParseXml(resultData, QStringLiteral("Ответ расчёта функции"));
    } catch (const EConversionError&) {
        return std::nullopt;  // the host had nothing usable to say
    }
    const QDomElement root = xml.documentElement();
    if (root.isNull()) return std::nullopt;
    // A missing or non-numeric version becomes -1 and makes the answer one to ignore; 0 is a valid
    // version.
    const int version = StrToIntDef(root.attribute(QStringLiteral("CALC_VERSION")), -1);
    if (version < 0) return std::nullopt;
    TStringList lines;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // The check covers only the nodes up to the first ROWS element, because the loop ends
        // there. A comment node before ROWS raises, one after it goes unnoticed.
        if (!child.isElement())
            throw EInterfaceError(
                QStringLiteral(
                    "Ответ расчёта функции: в корневом элементе «%1» есть узел, который не является "
                    "элементом.")
                    .arg(root.tagName()));
        if (child.nodeName() != QLatin1String("ROWS")) continue;
        const QDomNode first = child.firstChild();
        // An empty ROWS element raises as well: its first child is a null node, which is no CDATA
        // section. Even whitespace before the section counts as a first child if the parser keeps
        // it.
        if (!first.isCDATASection())
            throw EInterfaceError(QStringLiteral(
                "Ответ расчёта функции: первый узел элемента ROWS не является разделом CDATA."));
        lines.SetText(first.toCDATASection().data());
        break;
    }
    // A root without ROWS still yields its version, with no lines. For a function in one cell,
    // readAnswer turns that into an empty text.
    return std::pair{version, std::move(lines)};
}

}  // namespace

// --- records -------------------------------------------------------------------------------------

QString TSSHostFunctions::getNewFunctionName(const TSSSheet& sheet) {
    // The search starts at 1 each time, so gaps are filled: with FUNC_NAME_1 and FUNC_NAME_3
    // taken, the result is FUNC_NAME_2. All three collections of the sheet are checked, which
    // keeps a name unique across main, totals and sheet functions.
    for (int n = 1;; ++n) {
        const QString name = kFunctionNamePrefix + QString::number(n);
        if (!namesFunction(sheet.Functions(), name) && !namesFunction(sheet.TotalsFunctions(), name) &&
            !namesFunction(sheet.SheetFunctions(), name))
            return name;
    }
}

// The identifier decides, not the record's name; the result selects the background and, for sheet
// functions, the text format.
bool TSSHostFunctions::isParameterFunction(const TSSFunction& func) {
    return func.FunctionID().startsWith(kParameterFunctionPrefix, Qt::CaseInsensitive);
}

int TSSHostFunctions::getColorByFunc(const TSSFunction& func) {
    return isParameterFunction(func) ? kParameterFunctionColor : kFunctionColor;
}

std::unique_ptr<TSSFunction> TSSHostFunctions::createFunctionByFuncName(const QString& funcName,
                                                                        bool extraSection,
                                                                        const TSSSheet* sheet) const {
    auto func = std::make_unique<TSSFunction>();
    func->SetFunctionID(funcName);
    // The extra section takes precedence, so `sheet` is ignored when the flag is set. Without the
    // flag and without a sheet, the record gets its identifier but no generated name.
    const TSSSheet* namesFrom = extraSection ? &FDocument.ExtraSection() : sheet;
    if (namesFrom) func->SetName(getNewFunctionName(*namesFrom));
    return func;
}

int TSSHostFunctions::addMainFunction(TSSSheet& sheet, int columnID, const QString& asString) {
    // The name is chosen before the record joins the collection, so a name loaded from `asString`
    // cannot influence the choice.
    const QString name = getNewFunctionName(sheet);
    TSSFunction& func = sheet.Functions().Add();
    func.LoadFromString(asString);
    func.SetColumnID(QString::number(columnID));
    // An empty row identifier makes this a column function: readAnswer then takes each result
    // line's name as a row number. A row left over from the loaded text would reduce the answer to
    // one cell.
    func.SetRowID({});
    func.SetName(name);
    fastCalculate(sheet, func.ColumnID(), {}, func, false, false);
    return static_cast<int>(func.Index());
}

void TSSHostFunctions::deleteMainFunction(TSSSheet& sheet, const TSSFunction& func) {
    if (func.ColumnID().isEmpty()) return;
    // The lookup goes by column identifier, so `func` may be a detached copy. Only the record is
    // removed here; this method does not touch the cells of the column.
    if (TSSFunction* found = sheet.Functions().GetByColumnID(func.ColumnID()))
        sheet.Functions().Delete(found->Index());
}

int TSSHostFunctions::addExtraSectionFunction(int rowID, const QString& asString) {
    TSSFunction& func = FDocument.ExtraSection().Functions().Add();
    func.LoadFromString(asString);
    // With the column empty and the row set, readAnswer takes its extra-section branch. Both
    // identifiers are set after loading so that the text cannot redirect the answer.
    func.SetColumnID({});
    func.SetRowID(QString::number(rowID));
    fastCalculateExtraSection(func.ColumnID(), func.RowID(), func);
    return static_cast<int>(func.Index());
}

void TSSHostFunctions::deleteExtraSectionFunction(const TSSFunction& func) {
    // An empty row identifier names no record of the extra section, so nothing is deleted.
    if (func.RowID().isEmpty()) return;
    TSSFunctions& functions = FDocument.ExtraSection().Functions();
    if (TSSFunction* found = functions.GetByRowID(func.RowID())) functions.Delete(found->Index());
}

// --- totals functions ----------------------------------------------------------------------------

bool TSSHostFunctions::canAddTotalsFunctionAtColumn(const TSSSheet& sheet, int column,
                                                    int columnCount) const {
    // Only the upper bound is tested; callers that walk an area raise its left edge to 0 first.
    return !sheet.hasKeyFieldInColumn(column) && column < columnCount;
}

bool TSSHostFunctions::canAddTotalsFunctionAtRow(const TSSSheet& sheet, int row) const {
    const engine::Sheet* page = totalsPage(sheet);
    return page && row > 0 && row < page->rowCount();
}

bool TSSHostFunctions::canAddTotalsFunction(const TSSSheet& sheet, const engine::Area& area,
                                            int columnCount) const {
    const engine::Sheet* page = totalsPage(sheet);
    if (!page) return false;
    // The bounds and tests are those of addTotalsFunction, so a positive answer means that it
    // finds at least one cell to fill. Keep the two in step when either changes.
    const int lastCol = std::min(area.right, columnCount - 1);
    const int lastRow = std::min(area.bottom, page->rowCount() - 1);
    for (int col = std::max(area.left, 0); col <= lastCol; ++col) {
        if (!canAddTotalsFunctionAtColumn(sheet, col, columnCount)) continue;
        for (int row = std::max(area.top, 1); row <= lastRow; ++row)
            if (canAddTotalsFunctionAtRow(sheet, row)) return true;
    }
    return false;
}

int TSSHostFunctions::addTotalsFunction(TSSSheet& sheet, const engine::Area& area, int columnCount,
                                        const QString& asString) {
    engine::Sheet* page = totalsPage(sheet);
    if (!page) return -1;
    int result = -1;
    const int lastCol = std::min(area.right, columnCount - 1);
    const int lastRow = std::min(area.bottom, page->rowCount() - 1);
    for (int col = std::max(area.left, 0); col <= lastCol; ++col) {
        if (!canAddTotalsFunctionAtColumn(sheet, col, columnCount)) continue;
        // Starting at row 1 leaves the column sums in row 0 untouched, even when the selection
        // includes that row.
        for (int row = std::max(area.top, 1); row <= lastRow; ++row) {
            TSSFunction& func =
                addCellFunction(sheet.TotalsFunctions(), getNewFunctionName(sheet), asString, col, row);
            result = static_cast<int>(func.Index());
            // The cell is marked before the calculation, so it shows its function's background
            // even if the host gives no answer. If the calculation raises, this record and those
            // already added stay, and the remaining cells are not reached.
            markFunctionCell(*page, col, row, func, false);
            fastCalculate(sheet, func.ColumnID(), func.RowID(), func, true, false);
        }
    }
    return result;
}

void TSSHostFunctions::deleteTotalsFunctions(TSSSheet& sheet, const engine::Area& area) {
    engine::Sheet* page = totalsPage(sheet);
    if (!page) return;
    deleteCellFunctions(sheet.TotalsFunctions(), *page, area);
}

bool TSSHostFunctions::hasTotalsFunctions(const TSSSheet& sheet, const engine::Area& area) const {
    const engine::Sheet* page = totalsPage(sheet);
    if (!page) return false;
    bool found = false;
    forEachPosition(usedPart(area, *page),
                    [&](int col, int row) { found = found || sheet.TotalsFunctions().Get(col, row); });
    return found;
}

// --- sheet functions -----------------------------------------------------------------------------

int TSSHostFunctions::addSheetFunction(TSSSheet& sheet, engine::Sheet& bookSheet, int x, int y,
                                       const QString& asString) {
    // `x` is the column and `y` the row, while isValidPos takes the row first. An occupied cell is
    // refused, so its record, content and marking remain as they are.
    if (!engine::isValidPos(y, x) || sheet.SheetFunctions().Get(x, y)) return -1;
    TSSFunction& func = addCellFunction(sheet.SheetFunctions(), getNewFunctionName(sheet), asString, x, y);
    const int result = static_cast<int>(func.Index());
    // Marking has to come before calculating: a parameter function's cell receives the "@" format
    // here, and answeredValue reads that format to keep the answer as text.
    markFunctionCell(bookSheet, x, y, func, true);
    fastCalculate(sheet, func.ColumnID(), func.RowID(), func, false, true);
    return result;
}

int TSSHostFunctions::addSheetFunctions(TSSSheet& sheet, engine::Sheet& bookSheet,
                                        const engine::Area& selection, const QString& asString) {
    int result = -1;
    // The used part is determined once, before the first record is added, so cells written during
    // the loop do not extend it. Each call overwrites the result; -1 can therefore mean that just
    // the last cell was occupied, not that nothing was added.
    forEachPosition(usedPart(selection, bookSheet), [&](int col, int row) {
        result = addSheetFunction(sheet, bookSheet, col, row, asString);
    });
    return result;
}

engine::CellPos TSSHostFunctions::sheetFunctionCell(const engine::Area& selection, int index) {
    // Both differences are one less than the number of columns or rows, so a single cell gives 0
    // and 0. Columns 3 to 6 of row 2 give width 3 and height 0, and index 2 goes to row 2, column
    // 5. In a 3 by 3 square starting at (1, 1), index 2 goes to (3, 3). Taller areas run down the
    // left column. The index is not limited to the selection.
    const int width = selection.right - selection.left;
    const int height = selection.bottom - selection.top;
    if (height < width) return {selection.top, selection.left + index};
    if (height == width && width > 0) return {selection.top + index, selection.left + index};
    return {selection.top + index, selection.left};
}

void TSSHostFunctions::deleteSheetFunctions(TSSSheet& sheet, engine::Sheet& bookSheet,
                                            const engine::Area& area) {
    deleteCellFunctions(sheet.SheetFunctions(), bookSheet, area);
}

bool TSSHostFunctions::hasSheetFunctions(const TSSSheet& sheet, const engine::Area& area) const {
    if (!sheet.Sheet()) return false;
    bool found = false;
    forEachPosition(usedPart(area, *sheet.Sheet()),
                    [&](int col, int row) { found = found || sheet.SheetFunctions().Get(col, row); });
    return found;
}

// --- totals page helpers -------------------------------------------------------------------------

QString TSSHostFunctions::getTotalsSumFormula(const QString& sheetName, int columnID) {
    // Column identifiers count from 0 but the letter function counts from 1, so identifier 2 gives
    // column C and the range $C$1:$C$65536. Passing both texts to one arg call keeps a "%2" inside
    // a sheet name from being replaced as a placeholder.
    const QString letters = getColumnLetterByNumber(columnID + 1);
    return QStringLiteral("=SUM(%1!$%2$1:$%2$65536)")
        .arg(engine::FormulaRenderer::validSheetName(sheetName), letters);
}

void TSSHostFunctions::setTotalsSumFormulas(TSSSheet& sheet, const engine::Area& area, bool bounded,
                                            int columnCount) {
    engine::Sheet* page = totalsPage(sheet);
    if (!page) return;
    // The two modes differ for an area that starts beyond the page: usedPart keeps its first row
    // and column, while the bounded limits leave nothing to write.
    engine::Area cells = bounded ? area : usedPart(area, *page);
    if (bounded) {
        cells.right = std::min(cells.right, columnCount - 1);
        cells.bottom = std::min(cells.bottom, page->rowCount() - 1);
    }
    const engine::UpdateBracket bracket(page->book());
    forEachPosition(cells, [&](int col, int row) {
        // Each cell sums the column of the same number on the main sheet, so totals and main
        // columns must stay aligned.
        engine::cellinput::setText(*page, row, col, getTotalsSumFormula(sheet.SheetName(), col));
    });
}

// --- calculation through the host ----------------------------------------------------------------

TSSCalcRequest TSSHostFunctions::buildRequest(const TSSSheet& sheet, const QString& columnID,
                                              const QString& rowID, const TSSFunction& func,
                                              bool totalsFunction, bool sheetFunction) const {
    TStringList rows;
    if (totalsFunction || sheetFunction) {
        TStringList entries;
        // A totals function sends the parameters of the main function in its column, if there is
        // one. The braces-free nesting matters: the row entry below is set for sheet functions and
        // for columns without a main function too.
        if (totalsFunction)
            if (const TSSFunction* mainFunction = sheet.Functions().GetByColumnID(StrToInt(func.ColumnID())))
                entries.SetCommaText(mainFunction->FuncParams());
        entries.SetValue(kColumnIdEntry, rowID);
        // The entries are folded into one comma text, so the host sees a single row. A sheet
        // function in row 5 sends just COLUMN_ID=5.
        rows.Add(entries.CommaText());
    } else if (!columnID.isEmpty() || !rowID.isEmpty()) {
        // The comma text of key rows is split here and goes out as one line per row. A record with
        // neither identifier sends no rows.
        rows.SetCommaText(sheet.getKeyRows());
    }
    return {func.SaveToString(), rows.Text(), TStringList::FromCommaText(FDocument.getParams()).Text()};
}

std::optional<TSSCalcAnswer> TSSHostFunctions::readAnswer(const TSSSheet& sheet, const QString& columnID,
                                                          const QString& rowID, const TSSFunction& func,
                                                          bool totalsFunction,
                                                          const QString& resultData) const {
    const auto result = readResultLines(resultData);
    if (!result) return std::nullopt;
    const auto& [version, lines] = *result;
    TSSCalcAnswer answer;
    answer.calcVersion = version;
    if (!columnID.isEmpty()) {
        // A missing page leaves the target null; applyAnswer then stores the version and writes
        // nothing.
        answer.target = totalsFunction ? totalsPage(sheet) : sheet.Sheet();
        const int col = readPosition(func.ColumnID(), engine::kMaxColumns);
        if (!rowID.isEmpty()) {
            const int row = readPosition(func.RowID(), engine::kMaxRows);
            // Only the first line counts for a single cell, and its name is ignored. No lines at
            // all give an empty text, which empties the cell unless it holds a formula.
            answer.cells.push_back({row, col, lines.Count() > 0 ? lines.ValueFromIndex(0) : QString()});
        } else if (answer.target) {
            // A line that names no row of the page would add a row without key: it is skipped like
            // one whose name is no number.
            const int rowCount = answer.target->rowCount();
            for (qsizetype i = 0; i < lines.Count(); ++i) {
                const int row = StrToIntDef(lines.Names(i), -1);
                if (row >= 0 && row < rowCount) answer.cells.push_back({row, col, lines.ValueFromIndex(i)});
            }
        }
    } else if (!rowID.isEmpty()) {
        answer.target = extraSectionPage();
        const int row = readPosition(rowID, engine::kMaxRows);
        const int columnCount = std::max(answer.target ? answer.target->columnCount() : 0,
                                         FDocument.ExtraSection().GetColumnCount());
        for (qsizetype i = 0; i < lines.Count(); ++i) {
            // A line names a column counted after the caption column; a number past the page names none.
            const int before = StrToInt(lines.Names(i));
            // The line name "0" means column 1, since column 0 holds the captions. Testing
            // `before` against the column count first also keeps the addition from overflowing for
            // a huge number.
            const int col = before >= 0 && before < columnCount ? before + 1 : -1;
            // The shift by one can reach the column count itself, hence the second bound. Columns
            // that the function does not list are dropped silently.
            if (col > 0 && col < columnCount && func.containsColumnId(col))
                answer.cells.push_back({row, col, lines.ValueFromIndex(i)});
        }
    }
    return answer;
}

void TSSHostFunctions::applyAnswer(const TSSCalcAnswer& answer, TSSFunction& func) const {
    // The version is stored even when there is no cell to write, so an answer without usable lines
    // still updates the record.
    func.SetCalcVersion(answer.calcVersion);
    if (!answer.target || answer.cells.empty()) return;
    engine::Sheet& page = *answer.target;
    const engine::UpdateBracket bracket(page.book());
    const int color = getColorByFunc(func);
    TSSRestyler mark(page, [color](engine::Style& style) { setBackground(style, color); });
    for (const TSSCalcAnswer::CellText& cell : answer.cells) {
        // A formula cell keeps its background as well as its content, because the skip comes
        // before the marking.
        if (holdsFormula(page, cell.row, cell.col)) continue;
        page.setValue(cell.row, cell.col, answeredValue(page, cell.row, cell.col, cell.text));
        mark.apply(cell.row, cell.col);
    }
}

void TSSHostFunctions::fastCalculate(TSSSheet& sheet, const QString& columnID, const QString& rowID,
                                     TSSFunction& func, bool totalsFunction, bool sheetFunction) {
    // The request is built before the event is checked, so an error in the record's identifiers is
    // raised even when no event is set.
    const TSSCalcRequest request = buildRequest(sheet, columnID, rowID, func, totalsFunction, sheetFunction);
    if (!FOnFastCalculate) return;
    QString resultData;
    FOnFastCalculate(request.FuncAsString, request.Rows, request.Params, resultData);
    // readAnswer finishes before applyAnswer starts, so an answer that raises or is ignored leaves
    // both version and cells unchanged.
    if (const auto answer = readAnswer(sheet, columnID, rowID, func, totalsFunction, resultData))
        applyAnswer(*answer, func);
}

void TSSHostFunctions::fastCalculateExtraSection(const QString& columnID, const QString& rowID,
                                                 TSSFunction& func) {
    fastCalculate(FDocument.ExtraSection(), columnID, rowID, func, false, false);
}

void TSSHostFunctions::calculateAll() {
    // The flags must match the collection, since they choose the rows sent and the page written.
    // The host's event runs inside these loops, so its handler must not add or delete records in
    // the collections being walked. After an error, values already written by earlier functions
    // remain.
    for (TSSSheet& sheet : FDocument.Sheets()) {
        for (TSSFunction& func : sheet.Functions())
            fastCalculate(sheet, func.ColumnID(), func.RowID(), func, false, false);
        for (TSSFunction& func : sheet.TotalsFunctions())
            fastCalculate(sheet, func.ColumnID(), func.RowID(), func, true, false);
        for (TSSFunction& func : sheet.SheetFunctions())
            fastCalculate(sheet, func.ColumnID(), func.RowID(), func, false, true);
    }
    for (TSSFunction& func : FDocument.ExtraSection().Functions())
        fastCalculateExtraSection(func.ColumnID(), func.RowID(), func);
}

void TSSHostFunctions::markFunctionCell(engine::Sheet& page, int col, int row, const TSSFunction& func,
                                        bool sheetFunction) {
    const int color = getColorByFunc(func);
    // Totals functions never get the text layout, even with a parameter identifier; for them only
    // the background changes.
    const bool parameterCell = sheetFunction && isParameterFunction(func);
    TSSRestyler(page, [&](engine::Style& style) {
        setBackground(style, color);
        if (!parameterCell) return;
        style.numberFormat = QStringLiteral("@");
        style.horizontal = engine::HAlign::Center;
        style.vertical = engine::VAlign::Center;
        style.wordWrap = true;
    }).apply(row, col);
}

void TSSHostFunctions::unmarkFunctionCell(engine::Sheet& page, int col, int row) {
    engine::cellinput::setText(page, row, col, {});
    // Only the background is replaced: a number format and alignment given by markFunctionCell
    // stay on the cell.
    TSSRestyler(page, [](engine::Style& style) {
        setBackground(style, kDeletedFunctionColor);
    }).apply(row, col);
}

void TSSHostFunctions::deleteCellFunctions(TSSPlainFunctions& functions, engine::Sheet& page,
                                           const engine::Area& area) {
    const engine::UpdateBracket bracket(page.book());
    forEachPosition(usedPart(area, page), [&](int col, int row) {
        // The record is looked up afresh for each cell and its index is used at once, so earlier
        // deletions cannot leave a stale index. `func` must not be used after the Delete call.
        const TSSFunction* func = functions.Get(col, row);
        if (!func) return;
        functions.Delete(func->Index());
        unmarkFunctionCell(page, col, row);
    });
}

// Gives a null pointer when the document has no page of that name, so callers test the result
// before using it.
engine::Sheet* TSSHostFunctions::totalsPage(const TSSSheet& sheet) const {
    return FDocument.getPageByName(sheet.getTotalsSheetName());
}

engine::Sheet* TSSHostFunctions::extraSectionPage() const {
    return FDocument.getPageByName(kExtraSectionPageName);
}

}  // namespace tabulon
