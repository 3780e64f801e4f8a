// What the sheet models say of the cells, applied to the book: who may edit, what is shaded as
// read-only, which columns and rows show, and how many columns stay frozen.

#include "control/SpreadSheet_Control.h"

#include "document/SpreadSheet_Object.h"
#include "foundation/SSUtils.h"
#include "sheetview/CellLookCache.h"
#include "sheetview/CellStyleDialog.h"
#include "sheetview/EntryGuard.h"
#include "sheetview/HeaderGrid.h"

#include <QAction>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace tabulon {

using engine::Cell;
using engine::Sheet;
using sheetview::guarded;

namespace {

// Both shades are indexes into the color palette, not color values. The read-only one also serves
// as the mark by which isShaded recognizes cells shaded by an earlier pass.
constexpr int kReadOnlyShade = 14;
constexpr int kPlainShade = 57;

// Looks at the fill alone and not at the read-only flag, so a cell that has lost the flag is still
// recognized and can lose its shade.
bool isShaded(const engine::Style& style) {
    return style.fill.pattern == engine::FillPattern::Solid &&
           style.fill.foreground == engine::Color::indexed(kReadOnlyShade);
}

// The shaded and the plain variant of each style, interned once per pass.
class Shades {
public:
    explicit Shades(engine::Book& book) : styles_(book.styles()) {}

    // The two variants differ in more than color: this one also sets the read-only flag, while the
    // plain one leaves the flag as it was.
    std::uint32_t readOnly(std::uint32_t style) { return variant(readOnly_, style, kReadOnlyShade, true); }
    std::uint32_t plain(std::uint32_t style) { return variant(plain_, style, kPlainShade, false); }
    bool isReadOnly(std::uint32_t style) const { return styles_.at(style).readOnly; }
    bool isShaded(std::uint32_t style) const { return tabulon::isShaded(styles_.at(style)); }

    // Every row of a read-only column becomes read-only and shaded.
    void markColumn(Sheet& page, int col) {
        // Empty cells are marked too, with style 0 standing for a cell that does not exist;
        // otherwise the column would show gaps and accept input there.
        for (int row = 0; row < page.rowCount(); ++row) {
            const Cell* cell = page.cell(row, col);
            const std::uint32_t style = cell ? cell->style : 0;
            const std::uint32_t marked = readOnly(style);
            // A style that comes back unchanged is not written, so a repeated pass leaves marked
            // cells alone.
            if (marked != style) page.setStyle(row, col, marked);
        }
    }
    // Elsewhere only used cells can change: their own read-only flag decides when `ownFlag`;
    // otherwise the shade goes.
    void checkColumn(Sheet& page, int col, bool ownFlag) {
        // The changes are gathered first and written after the walk, so that the page's cells are
        // not altered while they are being visited.
        std::vector<std::pair<int, std::uint32_t>> changes;
        page.forEachCell(
            engine::Area{0, col, std::max(page.rowCount() - 1, 0), col}, [&](int row, int, const Cell& cell) {
                // Three outcomes: a cell with the flag is shaded if its own flag counts, a shaded
                // cell without that claim becomes plain, and the rest keep their style. With
                // ownFlag off, a flagged and shaded cell loses its shade but stays read-only.
                const std::uint32_t next = ownFlag && isReadOnly(cell.style) ? readOnly(cell.style)
                                           : isShaded(cell.style)            ? plain(cell.style)
                                                                             : cell.style;
                if (next != cell.style) changes.emplace_back(row, next);
            });
        for (const auto& [row, style] : changes) page.setStyle(row, col, style);
    }

    // The columns of a sheet model in its page and its totals page.
    void markModel(const TSSSheet& model, Sheet* totals) {
        Sheet* page = model.Sheet();
        if (!page) return;
        for (const TSSCaption& caption : model.Captions()) {
            const int col = caption.ColumnID();
            // A negative column means that the caption has no column on the page.
            if (col < 0) continue;
            // Key columns count as read-only whatever their property says, in line with
            // FOnEditing, which refuses input there.
            const bool columnReadOnly =
                model.getProperties().IsReadOnly(col) || model.hasKeyFieldInColumn(col);
            // The totals page has the same columns, so it gets the same marks; it may be null.
            // Where the column is not read-only, the cells' own flags count on the sheet's page
            // alone.
            for (Sheet* p : {page, totals}) {
                if (!p) continue;
                if (columnReadOnly)
                    markColumn(*p, col);
                else
                    checkColumn(*p, col, p == page);
            }
        }
    }

private:
    std::uint32_t variant(QHash<std::uint32_t, std::uint32_t>& cache, std::uint32_t style, int shade,
                          bool readOnlyFlag) {
        // Many cells share a style, so each style is changed and interned once and then answered
        // from the cache. The variants need separate caches because the same index leads to
        // different results.
        auto found = cache.constFind(style);
        if (found != cache.constEnd()) return *found;
        // Works on a copy, because the table's entry is shared by other cells that must keep their
        // look.
        engine::Style changed = styles_.at(style);
        changed.fill.pattern = engine::FillPattern::Solid;
        changed.fill.foreground = engine::Color::indexed(shade);
        changed.fill.background = engine::Color::indexed(shade);
        // The flag is only ever set here, never cleared.
        if (readOnlyFlag) changed.readOnly = true;
        return *cache.insert(style, styles_.intern(changed));
    }

    engine::StyleTable& styles_;
    QHash<std::uint32_t, std::uint32_t> readOnly_;
    QHash<std::uint32_t, std::uint32_t> plain_;
};

// Rows of the extra section that its properties mark, found in one walk over the properties.
QSet<int> rowsWhere(const TSSStdCustomProperties& properties, bool (TSSStdCustomProperty::*flag)() const,
                    bool value) {
    // A property's ID is the row it describes. A row without a property is not in the result
    // whichever value is asked for, so it counts as editable and as visible.
    QSet<int> rows;
    for (const TSSStdCustomProperty& property : properties)
        if ((property.*flag)() == value) rows.insert(property.ID());
    return rows;
}

bool hasText(const Sheet& page, int col) {
    bool found = false;
    page.forEachCell(engine::Area::columns(col, col), [&](int, int, const Cell& cell) {
        // A formula counts as text even when its result is empty, and so does a number. A cell
        // that holds an empty string does not.
        if (cell.formula || !(cell.value.isEmpty() || (cell.value.isText() && cell.value.text().isEmpty())))
            found = true;
    });
    return found;
}

}  // namespace

// --- editing rules ---------------------------------------------------------------------------------

void TSpreadSheetControl::FOnEditing(Sheet& sender, int col, int row, bool& allow) const {
    // The checks run from general to specific: the lock, the cell's own flag, then the sheet
    // model. A later one is reached only if the earlier ones allow the edit.
    allow = !FLocked;
    if (!allow) return;
    // A read-only cell stays read-only on every page, service pages such as the totals included.
    const Cell* cell = sender.cell(row, col);
    if (cell && FBook->styles().at(cell->style).readOnly) {
        allow = false;
        return;
    }
    // A page that is not a visible sheet, or has no model, is bound only by the lock and its
    // cells' own flags.
    if (!IsVisibleSheet(sender.caption())) return;
    const TSSSheet* model = getSheetByName(sender.caption());
    if (!model) return;
    // Key cells show captions; what is typed there would be replaced by the stored key at the save.
    allow = !model->getProperties().IsReadOnly(col) && !model->hasKeyFieldInColumn(col);
    // Only a custom sheet may be edited past its end. Elsewhere, with 10 rows, row 9 is the last
    // that accepts input.
    if (allow && !IsCustomSheet(*model)) allow = row < sender.rowCount() && col < model->GetColumnCount();
}

void TSpreadSheetControl::FOnExtraSectionEditing(Sheet& sender, int col, int row, bool& allow) const {
    TSSExtraSection* section = getExtraSectionSheet();
    const Cell* cell = sender.cell(row, col);
    // In the extra section the properties describe rows, not columns, hence IsReadOnly(row).
    // Column 0 holds the captions and is never edited, and input cannot extend the page.
    allow = !FLocked && col != 0 && col < sender.columnCount() && row < sender.rowCount() &&
            !(cell && FBook->styles().at(cell->style).readOnly) &&
            !(section && section->getProperties().IsReadOnly(row));
}

// --- read-only shades ------------------------------------------------------------------------------

void TSpreadSheetControl::CheckReadOnlyCells(TSSSheet& model) {
    // The bracket spans the whole pass, so the many style changes reach the book as one update.
    const engine::UpdateBracket bracket(*FBook);
    Shades shades(*FBook);
    shades.markModel(model, totalsPageOf(model.SheetName()));
}

void TSpreadSheetControl::CheckReadOnlyCells() {
    TSpreadSheet* document = SpreadSheet();
    if (!document) return;
    const engine::UpdateBracket bracket(*FBook);
    // One Shades object serves all sheets, so a style used on several pages is interned once.
    Shades shades(*FBook);
    for (TSSSheet& model : document->Sheets()) shades.markModel(model, totalsPageOf(model.SheetName()));
    Sheet* extra = document->getPageByName(kExtraSectionPageName);
    if (!extra) return;
    // The set is built once before the column loop instead of searching the properties again for
    // every cell.
    const QSet<int> readOnlyRows =
        rowsWhere(document->ExtraSection().getProperties(), &TSSStdCustomProperty::IsReadOnly, true);
    for (int col = 0; col < extra->columnCount(); ++col) {
        if (col == 0) {
            shades.markColumn(*extra, col);
            continue;
        }
        // The cells' own flags are settled first, then the read-only rows are marked over them, so
        // a row's property wins over a plain cell.
        shades.checkColumn(*extra, col, true);
        for (int row : readOnlyRows) {
            // A property may name a row that the page does not have.
            if (row < 0 || row >= extra->rowCount()) continue;
            const Cell* cell = extra->cell(row, col);
            const std::uint32_t style = cell ? cell->style : 0;
            if (shades.readOnly(style) != style) extra->setStyle(row, col, shades.readOnly(style));
        }
    }
}

// --- visibility ------------------------------------------------------------------------------------

void TSpreadSheetControl::CheckColumnsVisibility() {
    TSpreadSheet* document = SpreadSheet();
    if (!document) return;
    {
        // The block closes the bracket before the canvases are refreshed and the selections moved
        // below.
        const engine::UpdateBracket bracket(*FBook);
        for (TSSSheet& model : document->Sheets()) {
            Sheet* page = model.Sheet();
            if (!page) continue;
            Sheet* totals = totalsPageOf(model.SheetName());
            for (const TSSCaption& caption : model.Captions()) {
                const int col = caption.ColumnID();
                if (col < 0) continue;
                bool visible = model.getProperties().IsVisible(col);
                // A key column that no row fills tells nothing.
                if (visible && model.hasKeyFieldInColumn(col)) visible = hasText(*page, col);
                // Hidden equal to visible means that the page disagrees with the rule: hidden but
                // wanted, or shown but unwanted. Only then is the column changed. The totals page
                // follows the same decision, which rests on the text in the sheet's page, not in
                // the totals.
                if (page->isColumnHidden(col) == visible) page->setColumnHidden(col, !visible);
                if (totals && totals->isColumnHidden(col) == visible) totals->setColumnHidden(col, !visible);
            }
        }
        if (Sheet* extra = document->getPageByName(kExtraSectionPageName)) {
            const QSet<int> hiddenRows =
                rowsWhere(document->ExtraSection().getProperties(), &TSSStdCustomProperty::IsVisible, false);
            // Rows outside the set are shown again, so a row whose property has become visible
            // returns.
            for (int row = 0; row < extra->rowCount(); ++row)
                if (extra->isRowHidden(row) != hiddenRows.contains(row))
                    extra->setRowHidden(row, hiddenRows.contains(row));
        }
    }
    Sheet* active = FMainBook->activeSheet();
    if (!active) return;
    refreshSheetCaptions(*active);
    // The selection leaves columns that may have gone: it starts at the first column shown.
    int shown = 0;
    // Grid column 0 stands for the row headers, so the second visible grid column is the first
    // sheet column shown, and grid column c is sheet column c - 1. With grid column 1 hidden,
    // column 0 counts as one, column 2 as two, and the selection goes to sheet column 1.
    for (int c = 0; c < FCaptionsGrid->columnCount(); ++c) {
        if (!FCaptionsGrid->column(c).visible || ++shown < 2) continue;
        const int first = c - 1;
        const engine::Area selection = active->view().selection;
        // The selected rows stay and the columns shrink to one. If no sheet column is visible, the
        // loop ends without touching the selection.
        FMainBook->selectArea({selection.top, first, selection.bottom, first});
        // The totals selection moves along only if that canvas shows the totals of the active
        // sheet.
        if (Sheet* totals = FTotalsSheet ? FTotalsSheet->activeSheet() : nullptr;
            totals && totals == totalsPageOf(active->caption())) {
            const engine::Area totalsSelection = totals->view().selection;
            FTotalsSheet->selectArea({totalsSelection.top, first, totalsSelection.bottom, first});
        }
        break;
    }
}

void TSpreadSheetControl::SetWordBreakInExtraSheetCells() {
    TSpreadSheet* document = SpreadSheet();
    Sheet* extra = document ? document->getPageByName(kExtraSectionPageName) : nullptr;
    if (!extra) return;
    const engine::UpdateBracket bracket(*FBook);
    engine::StyleTable& styles = FBook->styles();
    sheetview::CellLookCache looks;
    constexpr int kPadding = 3;
    for (int row = 0; row < extra->rowCount(); ++row) {
        const Cell* cell = extra->cell(row, 0);
        // A copy again, with style 0 for a missing cell; the caption keeps its other formatting
        // and gains wrapping and the read-only flag.
        engine::Style style = styles.at(cell ? cell->style : 0);
        style.wordWrap = true;
        style.readOnly = true;
        const std::uint32_t index = styles.intern(style);
        if (!cell || cell->style != index) extra->setStyle(row, 0, index);
        // The row grows until the wrapped caption fits.
        const QString text = extra->value(row, 0).isText() ? extra->value(row, 0).text() : QString();
        // A value that is not text was turned into an empty string above, so such a row keeps its
        // height.
        if (text.isEmpty()) continue;
        const QFontMetrics& metrics = looks.look(*FBook, index).metrics;
        // The padding is taken from both sides: a column 100 wide leaves 94 for the text. The
        // lower bound of 1 keeps the width positive in a very narrow column.
        const int width = std::max(extra->columnWidth(0) - 2 * kPadding, 1);
        // The rectangle is far taller than a caption needs, so the width alone decides where lines
        // break.
        const int needed =
            metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() + 2;
        // Rows only grow here; a taller height is kept.
        if (needed > extra->rowHeight(row)) extra->setRowHeight(row, needed);
    }
}

// --- frozen columns --------------------------------------------------------------------------------

int TSpreadSheetControl::gridFrozenColumns(int sheetFrozen) const {
    // Grid column 0 stands for the row headers; the last sheet column and the filler always scroll.
    return std::clamp(sheetFrozen + 1, std::min(1, FCaptionsGrid->columnCount()),
                      std::max(FCaptionsGrid->columnCount() - 2, 1));
}

void TSpreadSheetControl::setFrozenColumns(int count) {
    // Without an active sheet model there is nothing to freeze.
    if (TSSSheet* model = getActiveSheet()) setFrozenColumns(*model, count);
}

void TSpreadSheetControl::setFrozenColumns(TSSSheet& sheet, int count) {
    // A negative count means no frozen columns.
    count = std::max(count, 0);
    {
        const engine::UpdateBracket bracket(*FBook);
        const engine::UndoAction action(FBook->history(), QStringLiteral("Закрепление столбцов"));
        // The model is remembered before the count changes, so that an undo finds the old count.
        FBookObject->rememberModel(sheet.SheetName());
        sheet.SetFrozenColumns(count);
        // The totals page scrolls under the same columns and must freeze as many.
        if (Sheet* totals = totalsPageOf(sheet.SheetName())) totals->setFrozenColumns(count);
    }
    // The caption grid shows the active sheet alone, so changes to other sheets leave it
    // untouched. In a grid of 10 columns, a count of 2 freezes 3 grid columns, because the row
    // headers add one, and a count of 20 is cut to 8.
    if (sheet.Sheet() && sheet.Sheet() == FMainBook->activeSheet())
        FCaptionsGrid->setFrozenColumns(gridFrozenColumns(count));
}

int TSpreadSheetControl::getFrozenColumns() const {
    const TSSSheet* model = getActiveSheet();
    return model ? getFrozenColumns(*model) : 0;
}

int TSpreadSheetControl::getFrozenColumns(const TSSSheet& sheet) const {
    return sheet.FrozenColumns();
}

bool TSpreadSheetControl::IsCustomSheet(const TSSSheet& sheet) {
    // A sheet whose functions type is ftNone is custom; FOnEditing lets such a sheet be edited
    // beyond its present rows and columns.
    return sheet.Functions().FunctionsType() == TSSFunctionsType::ftNone;
}

// --- format dialog ---------------------------------------------------------------------------------

void TSpreadSheetControl::FOnFormatCells(Sheet& sender, const engine::Area& area) {
    if (FLocked) return;
    // A designer that has been set replaces the built-in dialog and receives the same page and
    // area.
    if (FDesignerClass)
        FDesignerClass(this, sender, area);
    else
        sheetview::CellStyleDialog(sender, area, this).execute();
}

// --- after a load ----------------------------------------------------------------------------------

void TSpreadSheetControl::applyModelRules() {
    if (!FBookObject) return;
    // When the book object restores a model, as after an undo, the control rebuilds what it
    // derives from the models.
    FBookObject->modelRestored = [this] { refreshStructures(); };
    if (FExtraSectionSheet)
        connect(FExtraSectionSheet.get(), &sheetview::SheetCanvas::activeCellChanged, this,
                guarded(this, [this] { updateExtraSectionActions(); }));
    // Runs before the document test, so the actions are brought up to date even when there is no
    // document.
    updateExtraSectionActions();
    TSpreadSheet* document = SpreadSheet();
    if (!document) return;
    // What a load shows is no step to undo.
    FBook->history().suspend();
    try {
        SetWordBreakInExtraSheetCells();
        CheckReadOnlyCells();
        CheckColumnsVisibility();
        // Each model is given the count it already has; the point is to carry it over to the
        // totals page and, for the active sheet, to the caption grid.
        for (TSSSheet& model : document->Sheets()) setFrozenColumns(model, model.FrozenColumns());
    } catch (...) {
        // The history must resume on this path as well, or later edits would go unrecorded; the
        // error then travels on to the caller.
        FBook->history().resume();
        throw;
    }
    FBook->history().resume();
}

}  // namespace tabulon
