// Row and column operations of the control: whole lines of the book and the structures of the
// sheet models change together, as one undo step.

#include "control/SpreadSheet_Control.h"

#include "document/SpreadSheet_Object.h"
#include "engine/SheetStructure.h"
#include "foundation/SSErrors.h"
#include "sheetview/HeaderGrid.h"

#include <QAction>

#include <algorithm>

namespace tabulon {

using engine::Axis;
using engine::Sheet;
using engine::SheetStructure;

namespace {

// A line from past the used ones is moved all the same: it holds no cells, but its width and
// hidden flag go with it.
void shiftLine(Sheet& sheet, Axis axis, int from, int to, bool deleteOnly, bool isInsert) {
    // A deletion is tested first and uses only `from`; an insertion uses only `to`. Just a move
    // needs both numbers, so callers may pass -1 or a line past the end for the one that has no
    // meaning.
    if (deleteOnly)
        SheetStructure::removeLines(sheet, axis, from, 1, !isInsert);
    else if (isInsert)
        SheetStructure::insertLines(sheet, axis, to);
    else
        SheetStructure::moveLines(sheet, axis, from, to);
}

// A change that only brings the views up to date when undo or redo passes it.
class RefreshChange : public engine::Change {
public:
    // The callback reads the current state afresh and keeps nothing of the book itself, so the
    // same call serves undo and redo.
    explicit RefreshChange(std::function<void()> refresh) : refresh_(std::move(refresh)) {}
    void toggle(engine::Book&) override { refresh_(); }

private:
    std::function<void()> refresh_;
};

// Here -1 as oldID means an insertion and -1 as newID a deletion, so a caller that has replaced
// the -1 of an insertion must pass it again to get the right name.
QString undoName(Axis axis, int oldID, int newID) {
    const bool rows = axis == Axis::Rows;
    if (oldID == -1) return rows ? QStringLiteral("Вставка строки") : QStringLiteral("Вставка столбца");
    if (newID == -1) return rows ? QStringLiteral("Удаление строки") : QStringLiteral("Удаление столбца");
    return rows ? QStringLiteral("Перемещение строки") : QStringLiteral("Перемещение столбца");
}

}  // namespace

// Moves the lines of this one sheet only: no undo step is opened here and the document model is
// not told. changeLine does both for a whole change.
void TSpreadSheetControl::ShiftColumn(Sheet& sheet, int from, int to, bool deleteOnly, bool isInsert) {
    shiftLine(sheet, Axis::Columns, from, to, deleteOnly, isInsert);
}

void TSpreadSheetControl::ShiftRow(Sheet& sheet, int from, int to, bool deleteOnly, bool isInsert) {
    shiftLine(sheet, Axis::Rows, from, to, deleteOnly, isInsert);
}

void TSpreadSheetControl::changeColumnID(TSSSheet& sheet, int oldColumnID, int newColumnID) {
    changeColumnID(sheet.SheetName(), oldColumnID, newColumnID);
}

// Column numbers count from zero. An old number of -1 inserts an empty column at the new one, a
// new number of -1 deletes the old one, and two real numbers move the column.
void TSpreadSheetControl::changeColumnID(const QString& sheetName, int oldColumnID, int newColumnID) {
    changeLine(Axis::Columns, sheetName, oldColumnID, newColumnID);
}

void TSpreadSheetControl::changeRowID(TSSSheet& sheet, int oldRowID, int newRowID) {
    changeLine(Axis::Rows, sheet.SheetName(), oldRowID, newRowID);
}

// An insertion (-1 as the old row) is ignored here, while a deletion passes through. The row count
// or the place of the rows may differ afterwards, so the move actions are enabled anew.
void TSpreadSheetControl::changeExtraSectionRowID(int oldRowID, int newRowID) {
    if (!FBookObject || oldRowID == -1) return;
    changeLine(Axis::Rows, FBookObject->extraSectionPageName(), oldRowID, newRowID);
    updateExtraSectionActions();
}

// Refuses what would leave the pages and the model out of step, before anything changes.
void TSpreadSheetControl::checkLineChange(Axis axis, const QString& sheetName, int oldID, int newID,
                                          const std::vector<Sheet*>& pages) const {
    // changeLine puts the sheet's own page first; the totals and template pages that follow it
    // matter only for the room check below.
    const Sheet& page = *pages.front();
    const bool columns = axis == Axis::Columns;
    // The page and the model may know different numbers of columns. The larger one counts: with 4
    // on the page and 6 in the model, column 5 can still be moved or deleted.
    const int count =
        columns ? std::max(page.columnCount(), FBookObject->columnCount(sheetName)) : page.rowCount();
    const int limit = engine::lineLimit(axis);
    const QString what = columns ? QStringLiteral("Столбец") : QStringLiteral("Строка");
    // Numbers count from zero inside and from one in the message: with 5 columns, oldID 5 is
    // refused as column 6.
    if (oldID >= count || oldID >= limit)
        throw ESSError(
            QStringLiteral("%1 %2 лежит за пределами листа «%3»").arg(what).arg(oldID + 1).arg(sheetName));
    // An insertion may also go right behind the last line, a move may not: with 5 lines, the
    // targets are 0 to 5 for an insertion and 0 to 4 for a move. A deletion passes this test, as
    // its -1 is below both.
    const int lastTarget = oldID == -1 ? count : count - 1;
    if (newID > lastTarget || newID >= limit)
        throw ESSError(
            QStringLiteral("Позиция %1 лежит за пределами листа «%2»").arg(newID + 1).arg(sheetName));
    const auto full = [&](const Sheet* p) { return (columns ? p->columnCount() : p->rowCount()) >= limit; };
    // An insertion adds a line to each of the pages, so a single full one among them is enough to
    // refuse it.
    if (oldID == -1 && std::any_of(pages.begin(), pages.end(), full))
        throw ESSError(QStringLiteral("На листе «%1» нет места для вставки").arg(sheetName));
    // The key columns are the first ones of the sheet, so with one key column this stops only the
    // deletion of column 0.
    if (columns && newID == -1 && oldID < FBookObject->keyColumnCount(sheetName) &&
        FBookObject->keyColumnCount(sheetName) == 1)
        throw ESSError(
            QStringLiteral("Нельзя удалить единственный ключевой столбец листа «%1»").arg(sheetName));
    if (columns) FBookObject->checkColumnChange(sheetName, oldID, newID);
}

void TSpreadSheetControl::changeLine(Axis axis, const QString& sheetName, int oldID, int newID) {
    // Equal numbers change nothing, which also rules out -1 for both. Past this line a change is
    // exactly one of insertion, deletion or move.
    if (!FBookObject || oldID == newID || oldID < -1 || newID < -1) return;
    const bool extraSection = sheetName == FBookObject->extraSectionPageName();
    if (!extraSection && !FBookObject->hasSheet(sheetName)) return;
    Sheet* page = FBookObject->page(sheetName);
    if (!page) return;
    // The sheet's own page must stay at the front, because checkLineChange takes its counts from
    // there.
    std::vector<Sheet*> pages{page};
    if (axis == Axis::Columns) {
        // The totals and the row templates stand column for column under the page.
        for (const QString& name :
             {FBookObject->totalsPageName(sheetName), FBookObject->templatesPageName(sheetName)})
            if (Sheet* follower = name.isEmpty() ? nullptr : FBookObject->page(name))
                pages.push_back(follower);
    }
    // The check must see the -1 of an insertion. Further down oldID becomes a line past the end,
    // which the check would refuse.
    checkLineChange(axis, sheetName, oldID, newID, pages);

    // Both flags are taken while the numbers are as the caller gave them; once oldID is replaced,
    // it no longer tells an insertion from a move.
    const bool isDelete = newID == -1;
    const bool isInsert = oldID == -1;
    // Cells and styles travel with their lines; an inserted row has none, and is shaded as a load
    // would shade it.
    const bool shadeInsertedRow = axis == Axis::Rows && isInsert && !extraSection;
    // An insert moves an empty line from past the used ones, for the model's renumbering too.
    if (isInsert)
        oldID = (axis == Axis::Rows ? page->rowCount()
                                    : std::max(page->columnCount(), FBookObject->columnCount(sheetName))) +
                1;
    {
        // The inner block ends the undo action first and the update bracket after it, so the
        // refresh that follows sees the finished change.
        const engine::UpdateBracket bracket(*FBook);
        const engine::UndoAction action(FBook->history(), undoName(axis, isInsert ? -1 : oldID, newID));
        // Called inside the action and before the first change, so it meets the model with its old
        // numbering.
        FBookObject->rememberModel(sheetName);
        for (Sheet* p : pages) shiftLine(*p, axis, oldID, newID, isDelete, isInsert);
        // The model gets the same pair of numbers as the pages. For an insertion into 10 rows at
        // row 3 that is 11 and 3, for a deletion of row 3 it is 3 and -1.
        if (axis == Axis::Columns)
            FBookObject->columnChanged(sheetName, oldID, newID);
        else
            FBookObject->rowChanged(sheetName, oldID, newID);
        if (TSSSheet* model = shadeInsertedRow ? getSheetByName(sheetName) : nullptr)
            CheckReadOnlyCells(*model);
        // The call after the block refreshes the views for the change itself; this entry does so
        // when the step is undone or redone. It holds a plain pointer to the control, so it may
        // run only while the control lives.
        if (FBook->history().isRecording())
            FBook->history().record(std::make_unique<RefreshChange>([this] { refreshStructures(); }));
    }
    refreshStructures();
}

// Also reached from the undo history, hence the test for a document. The captions and scroll bars
// need an active sheet, while the last call is made without one too.
void TSpreadSheetControl::refreshStructures() {
    if (!FBookObject) return;
    if (Sheet* page = FMainBook->activeSheet()) {
        refreshSheetCaptions(*page);
        syncScrollBars();
    }
    syncESGridCaptions();
}

// --- the extra section's row actions ---------------------------------------------------------------

engine::CellPos TSpreadSheetControl::extraSectionActiveCell() const {
    // The callers test FExtraSectionSheet first, so the default cell never decides whether an
    // action is enabled.
    return FExtraSectionSheet ? FExtraSectionSheet->activeCell() : engine::CellPos{};
}

// The last row cannot go down: with 4 rows, row 2 enables the action and row 3 does not.
void TSpreadSheetControl::ExtraSectionMoveRowDownActionUpdate() {
    const TSSExtraSection* section = getExtraSectionSheet();
    FExtraSectionMoveRowDownAction->setEnabled(!FLocked && FExtraSectionSheet && section &&
                                               extraSectionActiveCell().row < section->GetRowCount() - 1);
}

void TSpreadSheetControl::ExtraSectionMoveRowUpActionUpdate() {
    FExtraSectionMoveRowUpAction->setEnabled(!FLocked && FExtraSectionSheet && getExtraSectionSheet() &&
                                             extraSectionActiveCell().row >= 1);
}

void TSpreadSheetControl::updateExtraSectionActions() {
    ExtraSectionMoveRowDownActionUpdate();
    ExtraSectionMoveRowUpActionUpdate();
}

// The enabled state is worked out again first, since the cursor or the lock may have changed since
// it was last set.
void TSpreadSheetControl::ExtraSectionMoveRowDownActionExecute() {
    ExtraSectionMoveRowDownActionUpdate();
    if (!FExtraSectionMoveRowDownAction->isEnabled()) return;
    const engine::CellPos cell = extraSectionActiveCell();
    const int rows = FExtraSectionSheet->activeSheet()->rowCount();
    // The action was enabled by the section's row count, while this compares with the page's. On
    // the page's last row the target equals the source, and changeLine then does nothing.
    const int target = cell.row + 1 == rows ? cell.row : cell.row + 1;
    changeExtraSectionRowID(cell.row, target);
    // The cursor goes with the moved row, so repeating the action carries the same row further.
    FExtraSectionSheet->setActiveCell({target, cell.col});
    // The update inside changeExtraSectionRowID still saw the old cursor position, so the actions
    // are set once more.
    updateExtraSectionActions();
}

void TSpreadSheetControl::ExtraSectionMoveRowUpActionExecute() {
    ExtraSectionMoveRowUpActionUpdate();
    if (!FExtraSectionMoveRowUpAction->isEnabled()) return;
    const engine::CellPos cell = extraSectionActiveCell();
    const int target = cell.row == 0 ? 0 : cell.row - 1;
    changeExtraSectionRowID(cell.row, target);
    FExtraSectionSheet->setActiveCell({target, cell.col});
    updateExtraSectionActions();
}

// --- helpers -------------------------------------------------------------------------------------

bool TSpreadSheetControl::isRowBlank(const Sheet& sheet, int row) {
    // A row past the used ones holds no cells and is blank without a scan.
    if (row >= sheet.rowCount()) return true;
    bool blank = true;
    // On a sheet without columns the last column would be -1; the lower bound of 0 keeps the area
    // well formed.
    sheet.forEachCell(engine::Area{row, 0, row, std::max(sheet.columnCount() - 1, 0)},
                      [&](int, int, const engine::Cell& cell) {
                          // A formula counts as content even if its result is empty. A text of
                          // exactly one space counts as blank, a text of two spaces does not.
                          const bool showsNothing =
                              !cell.formula &&
                              (cell.value.isEmpty() ||
                               (cell.value.isText() &&
                                (cell.value.text().isEmpty() || cell.value.text() == QLatin1String(" "))));
                          if (!showsNothing) blank = false;
                      });
    return blank;
}

int TSpreadSheetControl::getRowHeight(const Sheet& sheet, int row) {
    return row < sheet.rowCount() ? sheet.rowHeight(row) : Sheet::kDefaultRowHeight;
}

void TSpreadSheetControl::mergeCells(TSSSheet& sheet) {
    Sheet* page = sheet.Sheet();
    if (!page) return;
    const engine::Area area = page->view().selection;
    // A single cell has nothing to merge, so no undo step is made for it.
    if (!area.isValid() || (area.rowCount() == 1 && area.columnCount() == 1)) return;
    // The merge takes the place of the merges it covers, as merging a selection does.
    std::vector<engine::Area> covered;
    for (const engine::Area& merged : page->mergedAreas()) {
        // With A1:C3 selected, a merge over A1:B2 is replaced, while one over C3:D4 reaches
        // outside and refuses the whole operation. The refusal comes before the undo action opens,
        // so the page is unchanged.
        if (!area.intersects(merged)) continue;
        if (!area.contains(merged))
            throw ESSError(QStringLiteral("Выделение пересекает объединённые ячейки только частично"));
        covered.push_back(merged);
    }
    const engine::UpdateBracket bracket(*FBook);
    const engine::UndoAction action(FBook->history(), QStringLiteral("Объединение ячеек"));
    for (const engine::Area& merged : covered) page->removeMergedArea(merged);
    page->addMergedArea(area);
}

// Here it is enough that the selection touches a merge: it is dissolved as a whole, even where it
// reaches outside the selection.
void TSpreadSheetControl::unmergeCells(TSSSheet& sheet) {
    Sheet* page = sheet.Sheet();
    if (!page) return;
    const engine::Area area = page->view().selection;
    // The merges are gathered first and removed later, so the page's list does not change while
    // the loop walks it.
    std::vector<engine::Area> covered;
    for (const engine::Area& merged : page->mergedAreas())
        if (area.intersects(merged)) covered.push_back(merged);
    // Leaving here keeps an empty step out of the undo history.
    if (covered.empty()) return;
    const engine::UpdateBracket bracket(*FBook);
    const engine::UndoAction action(FBook->history(), QStringLiteral("Отмена объединения ячеек"));
    for (const engine::Area& merged : covered) page->removeMergedArea(merged);
}

}  // namespace tabulon
