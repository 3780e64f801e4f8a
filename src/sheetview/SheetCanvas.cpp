/*
 * Shows the pages of a book as a scrolling grid and turns keys, mouse and wheel into changes of
 * the active cell, the selection and the first cell in view, which live in each sheet's own view.
 * Most moves pass through moveActive, extendTo and setTopLeft, which bring scroll bars, editor and
 * painting along. One reusable cell editor is bound to a cell by prepareEditor, and its accepted
 * text is written as an undo step. Notices from the book keep the page list valid and repaint,
 * once at the end when the book is updating. The page list holds plain pointers, and active_ is an
 * index into it, or -1 when it is empty.
 */
#include "sheetview/SheetCanvas.h"

#include "engine/CellInput.h"

#include "engine/EngineError.h"
#include "engine/Sheet.h"
#include "sheetview/CellEditor.h"
#include "sheetview/CellStyleDialog.h"
#include "sheetview/CellText.h"
#include "sheetview/EntryGuard.h"
#include "sheetview/PageCaptionBar.h"
#include "sheetview/SheetClipboard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace tabulon::sheetview {

using engine::Area;
using engine::CellPos;
using engine::Sheet;

namespace {

// Qt reports wheel turns in eighths of a degree, so the usual notch of 15 degrees arrives as 120.
constexpr int kWheelNotch = 120;
constexpr int kRowsPerNotch = 3;

// The corners may come in any order: (5, 1) and (2, 4) give rows 2 to 5 and columns 1 to 4.
Area spanning(CellPos a, CellPos b) {
    return {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)};
}

CellPos clampPos(CellPos p) {
    return {std::clamp(p.row, 0, engine::kMaxRows - 1), std::clamp(p.col, 0, engine::kMaxColumns - 1)};
}

}  // namespace

SheetCanvas::SheetCanvas(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // viewport, also when there is no page.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over a header edge.
    viewport()->setMouseTracking(true);
    viewport()->setFocusProxy(this);
    captionBar_ = new PageCaptionBar(this);
    // The canvas's own factory is looked up at each call, so it can be set or replaced after
    // construction. Without one, or for a tab that has no page, the answer is nullptr and no
    // caption editing starts.
    captionBar_->createCaptionEditor = [this](int tab, QWidget* parent) -> CellEditor* {
        Sheet* sheet = page(tab);
        return sheet && createCaptionEditor ? createCaptionEditor(*sheet, parent) : nullptr;
    };
    connect(captionBar_, &QTabBar::currentChanged, this, guarded(this, [this](int tab) {
                if (tab < 0 || tab == active_) return;
                // The bar shows the page that is active in the end, also when the switch failed.
                try {
                    setActivePage(tab);
                } catch (...) {
                    showActiveTab();
                    throw;
                }
                showActiveTab();
            }));
    connect(captionBar_, &PageCaptionBar::captionAccepted, this,
            guarded(this, &SheetCanvas::onCaptionAccepted));
    QFont header = font();
    header.setPixelSize(12);
    setFont(header);
    placeCaptionBar();
}

SheetCanvas::~SheetCanvas() {
    // Listening to the book ends first, so that no notice arrives while the members it would use
    // are going away.
    bookListening_.reset();
    // The editor goes now, wherever it is placed: placed in another parent it would outlive the
    // canvas, and its notice of destruction must reach a canvas that is still whole.
    delete editor_;
}

// --- pages ---------------------------------------------------------------------------------------

void SheetCanvas::attach(engine::Book* book) {
    // An open entry is dropped, not written, even when the same book is attached again. The cached
    // looks go too, because they are found by style numbers, which mean something only within one
    // book.
    finishEditing(false);
    if (book_ != book) {
        book_ = book;
        bookListening_ = book_ ? book_->listen(this) : engine::ListenerRegistration();
    }
    looks_.clear();
}

void SheetCanvas::showBook(engine::Book* book) {
    attach(book);
    followsBook_ = true;
    syncPagesWithBook();
}

// Shows a chosen list of pages in the given order instead of all visible sheets. Null entries and
// sheets of another book are dropped, so with a null book nothing remains. From here on changes of
// the book's sheets only remove pages, and switching pages leaves the book's active sheet alone.
void SheetCanvas::showPages(engine::Book* book, std::vector<Sheet*> pages) {
    attach(book);
    followsBook_ = false;
    std::erase_if(pages, [&](Sheet* s) { return !s || &s->book() != book; });
    pages_ = std::move(pages);
    active_ = pages_.empty() ? -1 : 0;
    refresh();
}

// A sheet of another book or one already shown is ignored. Adding a page by hand also ends the
// following of the book, as otherwise the next change of its sheets would rebuild the list without
// regard to this choice.
void SheetCanvas::addPage(Sheet& sheet) {
    if (&sheet.book() != book_ || pageIndex(sheet) >= 0) return;
    followsBook_ = false;
    pages_.push_back(&sheet);
    if (active_ < 0) active_ = 0;
    refresh();
}

// Answers nullptr for an index out of range, -1 included, so callers can pass a tab number
// unchecked.
Sheet* SheetCanvas::page(int index) const {
    return index >= 0 && index < pageCount() ? pages_[index] : nullptr;
}

int SheetCanvas::pageIndex(const Sheet& sheet) const {
    auto it = std::find(pages_.begin(), pages_.end(), &sheet);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void SheetCanvas::syncPagesWithBook() {
    // Taken before the list is emptied, to find the same page again afterwards. Only its address
    // is compared.
    Sheet* previous = activeSheet();
    pages_.clear();
    if (book_)
        for (int i = 0; i < book_->sheetCount(); ++i)
            if (book_->sheet(i).isVisible()) pages_.push_back(&book_->sheet(i));
    // The page to show is chosen in steps: the book's active sheet, then the page shown before,
    // then the first one. The first choice fails when the active sheet is hidden, since only
    // visible sheets are in the list. With no pages at all the index stays -1.
    active_ = -1;
    if (book_ && book_->sheetCount() > 0) active_ = pageIndex(book_->sheet(book_->activeSheet()));
    if (active_ < 0 && previous) active_ = pageIndex(*previous);
    if (active_ < 0 && !pages_.empty()) active_ = 0;
    refresh();
}

// Answers whether the page is active afterwards. The page that is already active counts as success
// but sends no signal. The hook is asked before the editing ends, so a refused switch leaves an
// entry as it was.
bool SheetCanvas::setActivePage(int index) {
    if (!page(index)) return false;
    if (index == active_) return true;
    if (activeSheetChanging && !activeSheetChanging(index)) return false;
    // The editing of a formula goes on across pages, so that references to other pages can be
    // picked; any other editing ends here.
    if (isEditing() && !activeCellEditor()->text().startsWith(QLatin1Char('='))) finishEditing(true);
    active_ = index;
    // Only a canvas that follows its book passes the choice on; one with its own list of pages
    // keeps the switch to itself.
    if (followsBook_) book_->setActiveSheet(book_->indexOf(*pages_[index]));
    // The corner of the last selection belonged to the other page. Starting over at this page's
    // active cell keeps Shift with an arrow key from extending to a cell picked there.
    extendCorner_ = activeCell();
    refresh();
    emit activeSheetChanged(index);
    return true;
}

// --- view ----------------------------------------------------------------------------------------

CellPos SheetCanvas::topLeft() const {
    const Sheet* s = activeSheet();
    return s ? s->view().topLeft : CellPos{};
}

CellPos SheetCanvas::activeCell() const {
    const Sheet* s = activeSheet();
    return s ? s->view().activeCell : CellPos{};
}

Area SheetCanvas::selection() const {
    const Sheet* s = activeSheet();
    return s ? s->view().selection : Area{};
}

// Moves the view so that this cell is the first one after headers and frozen columns. The position
// is clamped before the hook, so that it gets a valid one, and again after it, so that whatever it
// leaves in topLeft is in range too. An unchanged position returns early and sends no signal,
// which also keeps a scroll bar and the view from answering each other.
void SheetCanvas::setTopLeft(CellPos topLeft) {
    Sheet* s = activeSheet();
    if (!s) return;
    topLeft = clampPos(topLeft);
    if (topLeftChanging) topLeftChanging(*s, topLeft);
    topLeft = clampPos(topLeft);
    if (topLeft == s->view().topLeft) return;
    s->view().topLeft = topLeft;
    updateScrollBars();
    placeEditor();
    viewport()->update();
    emit topLeftChanged(s, topLeft);
}

// Works out the layout anew from the viewport's size and the sheet's view at each call. A result
// kept across setTopLeft, a resize or a change of the headers therefore describes the old view;
// callers that scroll must ask again, as dragTo does.
SheetLayout SheetCanvas::currentLayout() const {
    const Sheet* s = activeSheet();
    if (!s) {
        // A layout needs a page; a canvas without pages lays out a blank one.
        static engine::Book blank;
        static const Sheet& sheet = blank.addSheet(QStringLiteral("-"));
        return SheetLayout(sheet, viewport()->size(), {}, rowHeaderWidth_, columnHeaderHeight_);
    }
    // The rows in view do not depend on the header's width: lay out once to find them, and again
    // only where their numbers need more room.
    SheetLayout layout(*s, viewport()->size(), s->view().topLeft, rowHeaderWidth_, columnHeaderHeight_);
    const int fitted = fittedRowHeaderWidth(*s, layout);
    if (fitted == rowHeaderWidth_) return layout;
    return SheetLayout(*s, viewport()->size(), s->view().topLeft, fitted, columnHeaderHeight_);
}

// Widens the header when the row numbers need more room than the width that was set. With digits 7
// pixels wide, row 12345 needs 5 * 7 + 9 = 44, so a set width of 40 grows to 44, while row 999
// needs 30 and the 40 stays. A width of 0 means no header and is never widened.
int SheetCanvas::fittedRowHeaderWidth(const Sheet& sheet, const SheetLayout& layout) const {
    if (rowHeaderWidth_ == 0) return 0;
    // The page's last row counts too, so that the width stays put while scrolling through it.
    int widest = sheet.rowCount();
    // Row indexes count from 0 and the numbers shown from 1, hence the 1 added. The view may reach
    // below the last used row, so its last row counts as well.
    if (!layout.rows().empty()) widest = std::max(widest, layout.rows().back().index + 1);
    const QFontMetrics metrics(font());
    int digit = 0;
    // Digits can differ in width in some fonts; the widest one makes the room enough for any
    // number of that length.
    for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(d)));
    // The painter keeps 2 pixels clear at either side of a number, and a pixel of border.
    constexpr int kMargins = 2 * 2 + 1 + 4;
    const int digits = static_cast<int>(QString::number(std::max(widest, 1)).size());
    return std::max(rowHeaderWidth_, digits * digit + kMargins);
}

// Sets the least width: a layout may be wider to fit its numbers. Negative values become 0, which
// hides the row numbers.
void SheetCanvas::setRowHeaderWidth(int width) {
    rowHeaderWidth_ = std::max(width, 0);
    refresh();
}

void SheetCanvas::setColumnHeaderHeight(int height) {
    columnHeaderHeight_ = std::max(height, 0);
    refresh();
}

void SheetCanvas::setScrollBarsShown(bool horizontal, bool vertical) {
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Scroll bars take their room from the viewport, and the caption bar lies along its lower
    // edge, so it is placed again.
    placeCaptionBar();
}

void SheetCanvas::setCaptionBarShown(bool shown) {
    captionBarShown_ = shown;
    placeCaptionBar();
}

// Brings all that is shown in line with the pages. The cached looks go first so that layout and
// painting do not use stale ones; the editor is placed after tabs and bars are up to date.
void SheetCanvas::refresh() {
    looks_.clear();
    refreshTabs();
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetCanvas::refreshTabs() {
    // Adding the first tab or removing the current one makes the bar emit currentChanged, which
    // would switch the page in the middle of the update.
    const QSignalBlocker block(captionBar_);
    while (captionBar_->count() > pageCount()) captionBar_->removeTab(captionBar_->count() - 1);
    // Tabs are reused by position: with 3 tabs and 5 pages, tabs 0 to 2 get new texts and two are
    // added.
    for (int i = 0; i < pageCount(); ++i) {
        if (i < captionBar_->count())
            captionBar_->setTabText(i, pages_[i]->caption());
        else
            captionBar_->addTab(pages_[i]->caption());
    }
    captionBar_->setCurrentIndex(active_);
}

void SheetCanvas::showActiveTab() {
    const QSignalBlocker block(captionBar_);
    captionBar_->setCurrentIndex(active_);
}

// The margin must be set before the viewport's geometry is read: it shrinks the viewport and
// leaves the strip below it in which the bar is placed. QRect::bottom() is the last row inside the
// rectangle, so the bar starts one pixel further down. A hidden bar gets height 0 and gives the
// room back.
void SheetCanvas::placeCaptionBar() {
    const int height = captionBarShown_ ? captionBar_->sizeHint().height() : 0;
    setViewportMargins(0, 0, 0, height);
    captionBar_->setVisible(captionBarShown_);
    const QRect v = viewport()->geometry();
    captionBar_->setGeometry(v.left(), v.bottom() + 1, v.width(), height);
}

void SheetCanvas::updateScrollBars() {
    const Sheet* s = activeSheet();
    // Setting ranges and values calls scrollContentsBy; while this flag is set, such calls are
    // ignored and do not move the view halfway through.
    syncingBars_ = true;
    if (!s) {
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
    } else {
        const SheetLayout layout = currentLayout();
        const CellPos tl = s->view().topLeft;
        const int pageRows = std::max(1, layout.fullyVisibleRowCount());
        // The range reaches past the used rows when the view or the active cell lies beyond them.
        // With 100 rows and the active cell in row 250 it ends at 250, so the bar can show that
        // place.
        verticalScrollBar()->setRange(0, std::max({s->rowCount(), tl.row, s->view().activeCell.row}));
        verticalScrollBar()->setPageStep(pageRows);
        verticalScrollBar()->setValue(tl.row);
        horizontalScrollBar()->setRange(0, std::max({s->columnCount(), tl.col, s->view().activeCell.col}));
        horizontalScrollBar()->setPageStep(std::max<int>(1, static_cast<int>(layout.columns().size()) - 1));
        horizontalScrollBar()->setValue(tl.col);
    }
    syncingBars_ = false;
}

// Replaces the pixel scrolling of the base class: a bar's value is the index of the first row or
// column in view, so the view moves by whole lines. The distances passed in are not needed, since
// both bars are read afresh.
void SheetCanvas::scrollContentsBy(int, int) {
    guardEntry(this, [&] {
        if (syncingBars_) return;
        try {
            setTopLeft({verticalScrollBar()->value(), horizontalScrollBar()->value()});
        } catch (...) {
            updateScrollBars();  // the bars show where the view stayed
            throw;
        }
    });
}

CellPos SheetCanvas::mergeOrigin(CellPos cell) const {
    const Sheet* s = activeSheet();
    const Area* m = s ? s->mergedAreaAt(cell.row, cell.col) : nullptr;
    return m ? CellPos{m->top, m->left} : cell;
}

bool SheetCanvas::setActiveCell(CellPos cell) {
    return moveActive(cell, false);
}

// The active cell goes to the top left of the area and the moving corner to its bottom right, so
// Shift with an arrow key goes on from there. Listeners get selectionChanged twice: from
// moveActive for the single cell, then for the whole area. A refused move leaves the old
// selection.
bool SheetCanvas::selectArea(const Area& area) {
    if (!area.isValid()) return false;
    if (!moveActive({area.top, area.left}, false)) return false;
    extendCorner_ = {area.bottom, area.right};
    activeSheet()->view().selection = area;
    viewport()->update();
    emit selectionChanged(activeSheet());
    return true;
}

// The way in for moves by key, mouse and program. When extending, the active cell stays and only
// the selection changes, so neither the hook is asked nor an entry ended. Otherwise it answers
// false, with nothing moved, when there is no page, the hook refuses or the open entry is not
// accepted.
bool SheetCanvas::moveActive(CellPos target, bool extend) {
    Sheet* s = activeSheet();
    if (!s) return false;
    target = clampPos(target);
    if (extend) {
        extendTo(target);
        return true;
    }
    // Inside a merged area the active cell is its top left one. With rows 1 to 2 and columns 1 to
    // 2 merged, a click on (2, 2) activates (1, 1) and selects the four cells.
    target = mergeOrigin(target);
    if (activeCellChanging && !activeCellChanging(*s, target)) return false;
    // Moving to another cell writes the open entry first, and an entry that does not end keeps the
    // active cell in place. Text that starts with '=' stays open, because such a move picks a cell
    // for the formula.
    if (isEditing() && editedSheet_ == s && !(editedCell_ == target) &&
        !activeCellEditor()->text().startsWith(QLatin1Char('='))) {
        if (!finishEditing(true)) return false;
    }
    s->view().activeCell = target;
    const Area* m = s->mergedAreaAt(target.row, target.col);
    s->view().selection = m ? *m : Area::cell(target.row, target.col);
    extendCorner_ = target;
    ensureVisible(target);
    // Needed even though ensureVisible may have scrolled: setTopLeft returns early when the view
    // stays, yet the range of the bars depends on the active cell as well.
    updateScrollBars();
    viewport()->update();
    emit activeCellChanged(s, target);
    emit selectionChanged(s);
    return true;
}

// Spans the selection from the active cell to a corner that moves. Needs an active sheet, which
// callers have to make sure of.
void SheetCanvas::extendTo(CellPos corner) {
    Sheet* s = activeSheet();
    extendCorner_ = clampPos(corner);
    // Built from the active cell each time and not from the old selection, so that moving the
    // corner back makes the selection smaller again.
    Area area = spanning(s->view().activeCell, extendCorner_);
    // A selection that touches a merged area takes all of it.
    for (const Area& m : s->mergedAreas())
        if (m.intersects(area))
            area = {std::min(area.top, m.top), std::min(area.left, m.left), std::max(area.bottom, m.bottom),
                    std::max(area.right, m.right)};
    s->view().selection = area;
    ensureVisible(extendCorner_);
    viewport()->update();
    emit selectionChanged(s);
}

// Scrolls as little as needed to show a cell in full. A cell above or left of the view becomes the
// first one. For a cell below, rows are added up from it towards the top while they fit, so it
// ends as the last one: with room for 100 pixels, rows of 20 and target row 30, rows 30 to 26 fit
// and 26 becomes the first row. Columns work the same way.
void SheetCanvas::ensureVisible(CellPos cell) {
    Sheet* s = activeSheet();
    if (!s) return;
    const SheetLayout layout = currentLayout();
    CellPos tl = s->view().topLeft;
    if (cell.row < layout.origin().row) {
        tl.row = cell.row;
    } else if (cell.row > layout.lastFullyVisibleRow()) {
        const int room = viewport()->height() - columnHeaderHeight_;
        int used = 0;
        // Set before the loop, so that a row higher than the whole room still becomes the first
        // one in view.
        tl.row = cell.row;
        for (int r = cell.row; r >= 0; --r) {
            if (!isRowShown(*s, r)) continue;
            used += s->rowHeight(r);
            if (used > room) break;
            tl.row = r;
        }
    }
    // Frozen columns are in view wherever the sheet is scrolled to, so a cell in them never moves
    // the view sideways.
    if (cell.col >= layout.frozenColumnCount()) {
        if (cell.col < layout.origin().col) {
            tl.col = cell.col;
        } else if (cell.col > layout.lastFullyVisibleColumn()) {
            const int room = viewport()->width() - layout.scrolledLeft();
            int used = 0;
            tl.col = cell.col;
            for (int c = cell.col; c >= layout.frozenColumnCount(); --c) {
                if (!isColumnShown(*s, c)) continue;
                used += s->columnWidth(c);
                if (used > room) break;
                tl.col = c;
            }
        }
    }
    // One call for both directions, so a move along both axes sends one signal, and a cell already
    // in view sends none.
    setTopLeft(tl);
}

// Works out where a number of steps leads, without moving anything. Needs an active sheet. From a
// merged area over rows 2 to 4, one step down starts at row 4 and leads to 5, and one step up
// starts at 2 and leads to 1.
CellPos SheetCanvas::stepFrom(CellPos from, int rowStep, int colStep) const {
    const Sheet& s = *activeSheet();
    // Steps leave a merged area from its far edge.
    if (const Area* m = s.mergedAreaAt(from.row, from.col)) {
        if (rowStep > 0) from.row = m->bottom;
        if (rowStep < 0) from.row = m->top;
        if (colStep > 0) from.col = m->right;
        if (colStep < 0) from.col = m->left;
    }
    CellPos to = from;
    if (rowStep != 0) {
        int r = from.row;
        // Hidden rows do not use up a step: from row 4 with row 5 hidden, one step down leads to
        // 6. When no shown row is left, the last one reached is kept, so a long step stops at the
        // end instead of failing.
        for (int n = std::abs(rowStep); n > 0; --n) {
            const int next = nextShownRow(s, r + (rowStep > 0 ? 1 : -1), rowStep > 0 ? 1 : -1);
            if (next < 0) break;
            r = next;
        }
        to.row = r;
    }
    if (colStep != 0) {
        int c = from.col;
        for (int n = std::abs(colStep); n > 0; --n) {
            const int next = nextShownColumn(s, c + (colStep > 0 ? 1 : -1), colStep > 0 ? 1 : -1);
            if (next < 0) break;
            c = next;
        }
        to.col = c;
    }
    return to;
}

void SheetCanvas::step(int rowStep, int colStep, bool extend) {
    if (!activeSheet()) return;
    // With Shift held, the steps go on from the moving corner; starting at the active cell would
    // give the same neighbour at every key press.
    const CellPos from = extend ? extendCorner_ : activeCell();
    moveActive(stepFrom(from, rowStep, colStep), extend);
}

// Empties the cells that hold something and may be edited; protected ones in the selection are
// passed over. They are gathered first and written afterwards, so that the sheet is not changed
// while it is being walked through.
void SheetCanvas::clearSelectedContents() {
    Sheet* s = activeSheet();
    std::vector<CellPos> cleared;
    s->forEachCell(s->view().selection, [&](int row, int col, const engine::Cell& c) {
        if ((!c.value.isEmpty() || c.formula) && isCellEditable(*s, {row, col}))
            cleared.push_back({row, col});
    });
    // Returning here keeps a step that changes nothing out of the undo history.
    if (cleared.empty()) return;
    userAction(QStringLiteral("Очистка"), [&] {
        // Makes one update of all the writes: while the book is updating, repaintSoon only notes
        // that a repaint is due.
        const engine::UpdateBracket bracket(*book_);
        for (const CellPos& p : cleared) engine::cellinput::setText(*s, p.row, p.col, QString());
    });
}

// The hook is asked first, then the cell's style. A cell with no entry in the sheet has no style
// of its own to forbid editing. The cast is there only because the hook takes a sheet that is not
// const.
bool SheetCanvas::isCellEditable(const Sheet& sheet, CellPos cell) const {
    if (editingAllowed && !editingAllowed(const_cast<Sheet&>(sheet), cell)) return false;
    const engine::Cell* c = sheet.cell(cell.row, cell.col);
    return !c || !book_->styles().at(c->style).readOnly;
}

// For actions started directly by the user, with the guard around them. Code that must see the
// exception itself, such as onEditorAccepted, calls recordStep instead.
void SheetCanvas::userAction(const QString& name, const std::function<void()>& action) {
    guardEntry(this, [&] { recordStep(name, action); });
}

void SheetCanvas::recordStep(const QString& name, const std::function<void()>& action) {
    if (!book_) return;
    // The step lasts as long as this object, so it has to be a named local that lives through the
    // action; a temporary would end before the first change.
    const engine::UndoAction step(book_->history(), name);
    action();
}

void SheetCanvas::undo() {
    replay(&engine::UndoHistory::undo);
}

void SheetCanvas::redo() {
    replay(&engine::UndoHistory::redo);
}

// Shared by undo and redo, which differ only in the member function passed in. Does nothing while
// a cell is being edited, as the book would change underneath the open entry.
void SheetCanvas::replay(void (engine::UndoHistory::*step)()) {
    if (!book_ || isEditing()) return;
    guardEntry(this, [&] { (book_->history().*step)(); });
}

void SheetCanvas::copySelection() const {
    if (const Sheet* s = activeSheet()) clipboard::copy(*s, s->view().selection);
}

void SheetCanvas::cutSelection() {
    Sheet* s = activeSheet();
    if (!s) return;
    const auto editable = [this](const Sheet& sheet, CellPos cell) { return isCellEditable(sheet, cell); };
    userAction(QStringLiteral("Вырезание"), [&] { clipboard::cut(*s, s->view().selection, editable); });
}

void SheetCanvas::pasteAtSelection() {
    Sheet* s = activeSheet();
    if (!s) return;
    const auto editable = [this](const Sheet& sheet, CellPos cell) { return isCellEditable(sheet, cell); };
    Area pasted;
    userAction(QStringLiteral("Вставка"), [&] {
        const Area& selection = s->view().selection;
        // Only the top left cell of the selection sets the place; its size is not passed on. The
        // area filled comes back in pasted and is selected once the step is over.
        pasted = clipboard::paste(*s, {selection.top, selection.left}, editable);
    });
    if (pasted.isValid()) selectArea(pasted);
}

void SheetCanvas::keyPressEvent(QKeyEvent* event) {
    guardEntry(this, [&] {
        Sheet* s = activeSheet();
        if (!s) return QAbstractScrollArea::keyPressEvent(event);
        const bool printable = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                               !(event->modifiers() & Qt::ControlModifier);
        // An editor in the viewport gets all keys. One placed elsewhere gets only printable keys,
        // so arrows and the like still move the active cell here, for example to pick cells for a
        // formula.
        if (isEditing() && (editor_->parentWidget() == viewport() || printable)) {
            // Keys typed faster than the focus moves to the editor belong to it. A key the editor
            // leaves comes back up here from its parent: it goes no further.
            if (forwardingKey_) return;
            forwardingKey_ = true;
            QApplication::sendEvent(editor_, event);
            forwardingKey_ = false;
            return;
        }
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        if (event->matches(QKeySequence::Undo)) return undo();
        if (event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y)) return redo();
        if (event->matches(QKeySequence::Copy)) return copySelection();
        if (event->matches(QKeySequence::Cut)) return cutSelection();
        if (event->matches(QKeySequence::Paste)) return pasteAtSelection();
        const int pageRows = std::max(1, currentLayout().fullyVisibleRowCount());
        const CellPos active = activeCell();
        switch (event->key()) {
            case Qt::Key_Up:
                // The casts to void are needed because both branches of ?: must have the same
                // type, and step returns nothing. Whether moveActive was refused makes no
                // difference to a key.
                return ctrl ? (void)moveActive({0, active.col}, shift) : step(-1, 0, shift);
            case Qt::Key_Down:
                return ctrl ? (void)moveActive({std::max(s->rowCount() - 1, 0), active.col}, shift)
                            : step(1, 0, shift);
            case Qt::Key_Left:
                return ctrl ? (void)moveActive({active.row, 0}, shift) : step(0, -1, shift);
            case Qt::Key_Right:
                return ctrl ? (void)moveActive({active.row, std::max(s->columnCount() - 1, 0)}, shift)
                            : step(0, 1, shift);
            case Qt::Key_PageDown:
            case Qt::Key_PageUp: {
                const int dir = event->key() == Qt::Key_PageDown ? 1 : -1;
                const CellPos tl = topLeft();
                const CellPos from = shift ? extendCorner_ : active;
                const CellPos target = stepFrom(from, dir * pageRows, 0);
                // Scrolls by as many rows as the cell moves, so that it keeps its place in the
                // window. With the first row 10, the active row 14 and 20 rows to a page, the
                // target is 34 and the first row becomes 30. Scrolling comes first, so moveActive
                // normally finds the target in view.
                setTopLeft({std::max(0, tl.row + (target.row - from.row)), tl.col});
                moveActive(target, shift);
                return;
            }
            case Qt::Key_Home:
                // With Shift the row of the moving corner is kept, so a selection of several rows
                // keeps its height and only reaches out to the first column.
                return (void)moveActive({ctrl ? 0 : (shift ? extendCorner_.row : active.row), 0}, shift);
            case Qt::Key_End:
                if (ctrl)
                    return (void)moveActive(
                        {std::max(s->rowCount() - 1, 0), std::max(s->columnCount() - 1, 0)}, shift);
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                return step(shift ? -1 : 1, 0, false);
            case Qt::Key_Tab:
                return step(0, 1, false);
            case Qt::Key_Backtab:
                return step(0, -1, false);
            case Qt::Key_F2:
                startEditing();
                return;
            case Qt::Key_Delete:
                clearSelectedContents();
                return;
            case Qt::Key_A:
                if (ctrl) {
                    // Takes the full limits of a sheet and not just its used cells. The active
                    // cell goes to row 0 and column 0, and the view follows.
                    selectArea({0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1});
                    return;
                }
                break;
            case Qt::Key_1:
                if (ctrl) {
                    // A hook that is set takes the place of the built-in dialog.
                    if (formatCells)
                        formatCells(*s, selection());
                    else
                        CellStyleDialog(*s, selection(), this).execute();
                    return;
                }
                break;
            default:
                break;
        }
        const QString typed = event->text();
        if (!ctrl && !typed.isEmpty() && typed.at(0).isPrint()) {
            // The key that starts the editing is its first character: nothing typed is lost.
            startEditing(typed);
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
    });
}

// --- mouse ---------------------------------------------------------------------------------------

void SheetCanvas::selectFromHit(const HitTest& hit, bool extend) {
    // Needs an active sheet. Also serves header drags, where dragTo passes a hit whose zone it has
    // set itself.
    Sheet* s = activeSheet();
    const CellPos active = activeCell();
    switch (hit.zone) {
        case HitTest::Zone::Cell:
            moveActive({hit.row, hit.col}, extend);
            break;
        // A plain click on a column header puts the active cell in the first row in view, not in
        // row 0, so the view does not jump to the top. The single cell selected by moveActive is
        // then replaced by the whole column, but only if the move was allowed. Row headers work
        // the same way with the first column in view.
        case HitTest::Zone::ColumnHeader:
            if (extend) {
                extendTo({engine::kMaxRows - 1, hit.col});
                // Smallest and largest allow dragging either way: active column 4 and a hit on
                // column 2 select columns 2 to 4.
                s->view().selection = {0, std::min(active.col, hit.col), engine::kMaxRows - 1,
                                       std::max(active.col, hit.col)};
            } else if (moveActive({currentLayout().origin().row, hit.col}, false)) {
                s->view().selection = Area::columns(hit.col, hit.col);
            }
            break;
        case HitTest::Zone::RowHeader:
            if (extend) {
                extendTo({hit.row, engine::kMaxColumns - 1});
                s->view().selection = {std::min(active.row, hit.row), 0, std::max(active.row, hit.row),
                                       engine::kMaxColumns - 1};
            } else if (moveActive({hit.row, currentLayout().origin().col}, false)) {
                s->view().selection = Area::rows(hit.row, hit.row);
            }
            break;
        case HitTest::Zone::Corner:
            selectArea({0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1});
            break;
        case HitTest::Zone::None:
            break;
    }
    viewport()->update();
}

void SheetCanvas::mousePressEvent(QMouseEvent* event) {
    guardEntry(this, [&] {
        const QPoint pos = event->position().toPoint();
        // Sent before anything else, so listeners hear of each press, also without a page or on a
        // header edge, and still find the old selection.
        emit mousePressed(event->button(), event->modifiers(), pos);
        Sheet* s = activeSheet();
        if (!s) return;
        // While cells are picked for a formula, here or in another editor, the focus has to stay
        // in that editor; otherwise typing could not go on after the click.
        const bool picking = (otherEditorActive && otherEditorActive()) ||
                             (isEditing() && activeCellEditor()->text().startsWith(QLatin1Char('=')));
        if (!picking) setFocus(Qt::MouseFocusReason);
        const HitTest hit = currentLayout().hitTest(pos);
        if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
        // An edge comes before the header it lies on, so grabbing it selects nothing. The start of
        // the line in pixels is kept, and the new size is the pointer's distance from it: start
        // 120 and pointer 200 give 80.
        if (hit.onColumnEdge || hit.onRowEdge) {
            drag_ = hit.onColumnEdge ? Drag::ResizeColumn : Drag::ResizeRow;
            resizeIndex_ = hit.onColumnEdge ? hit.col : hit.row;
            const SheetLayout layout = currentLayout();
            resizeStart_ = hit.onColumnEdge ? layout.column(hit.col)->start : layout.row(hit.row)->start;
            return;
        }
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        // A right click inside the selection keeps it, for a context menu on it.
        if (event->button() == Qt::RightButton && hit.zone == HitTest::Zone::Cell &&
            selection().contains(hit.row, hit.col))
            return;
        selectFromHit(hit, extend);
        if (event->button() == Qt::LeftButton) {
            drag_ = hit.zone == HitTest::Zone::ColumnHeader ? Drag::Columns
                    : hit.zone == HitTest::Zone::RowHeader  ? Drag::Rows
                    : hit.zone == HitTest::Zone::Cell       ? Drag::Cells
                                                            : Drag::None;
        }
    });
}

// Sizes the line grabbed by the mouse; dragging past its start gives 0. The hook runs before the
// size is compared and set. The signal goes out even when the size is the same, so listeners also
// hear of the release of the button.
void SheetCanvas::resizeLine(int index, int size) {
    Sheet* s = activeSheet();
    if (!s || index < 0) return;
    size = std::max(size, 0);
    // The axis comes from drag_, so this works only while a resize is under way.
    const bool column = drag_ == Drag::ResizeColumn;
    if (column) {
        if (columnResizing) columnResizing(*s, index, size);
        if (size != s->columnWidth(index)) s->setColumnWidth(index, size);
        emit columnResized(s, index, size);
    } else {
        if (rowResizing) rowResizing(*s, index, size);
        if (size != s->rowHeight(index)) s->setRowHeight(index, size);
        emit rowResized(s, index, size);
    }
}

void SheetCanvas::dragTo(QPoint pos) {
    const SheetLayout layout = currentLayout();
    // Dragging past an edge scrolls one line on, so that a selection can grow beyond the view.
    CellPos tl = topLeft();
    // Each drag scrolls only where it can grow: dragging over column headers never scrolls rows,
    // and dragging over row headers never scrolls columns. A line is added per mouse move, not by
    // a timer, so holding the pointer still outside the view stops the scrolling.
    if (pos.y() >= viewport()->height() && drag_ != Drag::Columns) tl.row = stepFrom(tl, 1, 0).row;
    if (pos.y() < columnHeaderHeight_ && drag_ == Drag::Cells && tl.row > 0) tl.row = stepFrom(tl, -1, 0).row;
    if (pos.x() >= viewport()->width() && drag_ != Drag::Rows) tl.col = stepFrom(tl, 0, 1).col;
    if (!(tl == topLeft())) setTopLeft(tl);
    // Outside the grid there is no cell to hit, so the point is drawn back to the nearest one
    // inside: in a viewport 400 pixels high, y = 450 becomes 399.
    const QPoint inside(std::clamp(pos.x(), layout.scrolledLeft(), viewport()->width() - 1),
                        std::clamp(pos.y(), columnHeaderHeight_, viewport()->height() - 1));
    // Asks for a new layout because the view may just have scrolled; the one from the start would
    // name the wrong cell. Header drags use the true point, as only its column or row counts.
    HitTest hit = currentLayout().hitTest(drag_ == Drag::Cells ? inside : pos);
    if (drag_ == Drag::Cells && hit.zone == HitTest::Zone::Cell) {
        // Moves within the same cell change nothing, which spares a repaint and a signal for each
        // pixel.
        if (!(CellPos{hit.row, hit.col} == extendCorner_)) extendTo({hit.row, hit.col});
    } else if (drag_ == Drag::Columns && hit.col >= 0) {
        // The pointer may have slipped off the header into the cells while dragging; the hit still
        // counts as one on the header.
        hit.zone = HitTest::Zone::ColumnHeader;
        selectFromHit(hit, true);
    } else if (drag_ == Drag::Rows && hit.row >= 0) {
        hit.zone = HitTest::Zone::RowHeader;
        selectFromHit(hit, true);
    }
}

void SheetCanvas::mouseMoveEvent(QMouseEvent* event) {
    guardEntry(this, [&] {
        const QPoint pos = event->position().toPoint();
        switch (drag_) {
            case Drag::None: {
                const HitTest hit = currentLayout().hitTest(pos);
                viewport()->setCursor(hit.onColumnEdge ? Qt::SplitHCursor
                                      : hit.onRowEdge  ? Qt::SplitVCursor
                                                       : Qt::ArrowCursor);
                return;
            }
            case Drag::ResizeColumn:
                return resizeLine(resizeIndex_, pos.x() - resizeStart_);
            case Drag::ResizeRow:
                return resizeLine(resizeIndex_, pos.y() - resizeStart_);
            default:
                return dragTo(pos);
        }
    });
}

void SheetCanvas::mouseReleaseEvent(QMouseEvent* event) {
    guardEntry(this, [&] {
        const QPoint pos = event->position().toPoint();
        if (drag_ == Drag::ResizeColumn) resizeLine(resizeIndex_, pos.x() - resizeStart_);
        if (drag_ == Drag::ResizeRow) resizeLine(resizeIndex_, pos.y() - resizeStart_);
        // Reset only after the last resize, because resizeLine reads the axis from it.
        drag_ = Drag::None;
        emit mouseReleased(event->button(), event->modifiers(), pos);
    });
}

void SheetCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    guardEntry(this, [&] {
        const HitTest hit = currentLayout().hitTest(event->position().toPoint());
        // The first press of the double click has already made this cell the active one, so
        // startEditing needs no position.
        if (event->button() == Qt::LeftButton && hit.zone == HitTest::Zone::Cell) startEditing();
    });
}

void SheetCanvas::wheelEvent(QWheelEvent* event) {
    guardEntry(this, [&] {
        const int delta = event->angleDelta().y();
        // Sent even when the canvas does not scroll by wheel, so that an owner can act on the turn
        // itself.
        emit wheelTurned(delta);
        if (!wheelScrolls_ || !activeSheet()) return;
        // Fine wheels and touchpads send parts of a notch, which are saved up: three turns of 50
        // make 150, which gives one notch and leaves 30. Division rounds towards zero, so turning
        // the other way works alike: -150 gives -1 and leaves -30.
        wheelRemainder_ += delta;
        const int notches = wheelRemainder_ / kWheelNotch;
        wheelRemainder_ -= notches * kWheelNotch;
        if (notches == 0) return;
        const CellPos tl = topLeft();
        // A positive turn goes up: one notch from row 10 leads to row 7, and near the top it stops
        // at 0.
        setTopLeft({std::max(0, tl.row - notches * kRowsPerNotch), tl.col});
        event->accept();
    });
}

void SheetCanvas::setSelectionShownWithoutFocus(bool shown) {
    selectionWithoutFocus_ = shown;
    viewport()->update();
}

void SheetCanvas::focusInEvent(QFocusEvent* event) {
    guardEntry(this, [&] {
        QAbstractScrollArea::focusInEvent(event);
        // Focus changes the look of the selection only when it is not shown without focus;
        // otherwise there is nothing to repaint.
        if (!selectionWithoutFocus_) viewport()->update();
    });
}

void SheetCanvas::focusOutEvent(QFocusEvent* event) {
    guardEntry(this, [&] {
        QAbstractScrollArea::focusOutEvent(event);
        if (!selectionWithoutFocus_) viewport()->update();
    });
}

bool SheetCanvas::viewportEvent(QEvent* event) {
    return guardEntry(this, [&] {
        // Tab and Backtab move the active cell instead of the focus.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                keyPressEvent(key);
                return true;
            }
        }
        return QAbstractScrollArea::viewportEvent(event);
    });
}

// --- painting ------------------------------------------------------------------------------------

void SheetCanvas::paintEvent(QPaintEvent*) {
    guardEntry(this, [&] {
        QPainter p(viewport());
        const Sheet* s = activeSheet();
        if (!s) {
            p.fillRect(viewport()->rect(), colors_.background);
            return;
        }
        const SheetLayout layout = currentLayout();
        SheetPainter painter(*s, layout, looks_, colors_, font());
        painter.setHeaderText(&headerText);
        // Editing counts like focus here, because the focus is then usually in the editor, and the
        // selection should not vanish for that.
        painter.setSelection(
            {s->view().selection, s->view().activeCell, selectionWithoutFocus_ || hasFocus() || isEditing()});
        painter.paint(p);
        // The width is settled only while laying out, so a change is noticed here. The signal is
        // queued, because a listener that resizes or lays out again must not do so in the middle
        // of painting. It carries the width stored at the time of delivery.
        if (std::exchange(paintedRowHeaderWidth_, layout.rowHeaderWidth()) != layout.rowHeaderWidth())
            QMetaObject::invokeMethod(
                this, [this] { emit rowHeaderWidthChanged(paintedRowHeaderWidth_); }, Qt::QueuedConnection);
    });
}

void SheetCanvas::resizeEvent(QResizeEvent* event) {
    guardEntry(this, [&] {
        QAbstractScrollArea::resizeEvent(event);
        // Has to come first: it sets the viewport's margins, and both the scroll bars and the
        // editor are worked out from the viewport's size.
        placeCaptionBar();
        updateScrollBars();
        placeEditor();
    });
}

// --- book notifications --------------------------------------------------------------------------

void SheetCanvas::repaintSoon() {
    // During an update many notices can come in a row. They leave one mark here, and updateEnded
    // does the work once.
    if (book_ && book_->isUpdating()) {
        repaintPending_ = true;
        return;
    }
    updateScrollBars();
    viewport()->update();
}

// Refreshes an editor that merely shows a cell, as openEditor leaves it. Text being typed is not
// touched, so a recalculation cannot overwrite an entry.
void SheetCanvas::cellsChanged(Sheet& sheet, const Area& area) {
    // A cell shown in the editor shows what it holds now.
    if (&sheet == editedSheet_ && !isEditing() && area.contains(editedCell_.row, editedCell_.col))
        editor_->present(engine::cellinput::text(sheet, editedCell_.row, editedCell_.col));
    if (&sheet == activeSheet()) repaintSoon();
}

void SheetCanvas::layoutChanged(Sheet& sheet) {
    if (&sheet == activeSheet()) repaintSoon();
}

void SheetCanvas::sheetsChanged(engine::Book&) {
    if (followsBook_) {
        syncPagesWithBook();
    } else {
        // A book that took over another one's content no longer holds the pages shown here.
        Sheet* previous = activeSheet();
        std::erase_if(pages_, [&](Sheet* p) { return &p->book() != book_; });
        // Indexes shift when pages are dropped, so the active page is looked up again by its
        // address; if it is gone, the first one left takes its place.
        active_ = previous ? pageIndex(*previous) : -1;
        if (active_ < 0 && !pages_.empty()) active_ = 0;
        refreshTabs();
        repaintSoon();
    }
}

// Comes while the sheet still exists, the last chance to let go of pointers to it. An entry in one
// of its cells is dropped, not written.
void SheetCanvas::sheetRemoving(Sheet& sheet) {
    if (editedSheet_ == &sheet) {
        finishEditing(false);
        // Set here as well, because finishEditing does nothing when the editor only shows the
        // cell.
        editedSheet_ = nullptr;
    }
    if (lastEditedSheet_ == &sheet) lastEditedSheet_ = nullptr;
    const int index = pageIndex(sheet);
    if (index < 0) return;
    pages_.erase(pages_.begin() + index);
    // Keeps the same page active where possible. With pages A, B, C and C active at 2, removing A
    // makes it 1, which is still C; removing C makes it 1, which is B. Removing an active A leaves
    // 0, and B takes its place.
    if (active_ >= pageCount() || index < active_) active_ = std::max(active_ - 1, 0);
    if (pages_.empty()) active_ = -1;
    refreshTabs();
    repaintSoon();
}

void SheetCanvas::updateEnded(engine::Book&) {
    if (!repaintPending_) return;
    // Cleared first, since repaintSoon sets it again if the book is still updating.
    repaintPending_ = false;
    repaintSoon();
}

void SheetCanvas::notifyCalculated() {
    repaintSoon();
    emit calculated();
}

// --- editing -------------------------------------------------------------------------------------

CellEditor& SheetCanvas::editor() {
    // Makes the editor at first use and keeps it for later cells. The parent is asked for each
    // time, so the editor can move between the grid and a place of the owner's. QWidget::setParent
    // hides a widget, which is why callers show it afterwards.
    QWidget* parent = cellEditorParent ? cellEditorParent() : nullptr;
    if (!parent) parent = viewport();
    if (editor_ && editor_->parentWidget() != parent) {
        editor_->setParent(parent);
    }
    if (!editor_) {
        editor_ = createCellEditor ? createCellEditor(parent) : nullptr;
        if (!editor_) editor_ = new CellEditor(parent);
        // A factory may have used another parent than the one it was given. The parent decides
        // about keys, placing and closing, so it is put right.
        if (editor_->parentWidget() != parent) editor_->setParent(parent);
        connect(editor_, &CellEditor::accepted, this, guarded(this, &SheetCanvas::onEditorAccepted));
        connect(editor_, &CellEditor::cancelled, this, guarded(this, &SheetCanvas::onEditorClosed));
        connect(editor_, &QPlainTextEdit::textChanged, this, guarded(this, &SheetCanvas::placeEditor));
        connect(editor_, &CellEditor::editingStarted, this, &SheetCanvas::cellEditorChangeBegun);
        connect(editor_, &CellEditor::moveRequested, this, guarded(this, [this](int rows, int cols) {
                    // A step is taken only once the entry has ended; while text is still open, the
                    // request is dropped.
                    if (isEditing() || !activeSheet()) return;
                    // Cells picked for references while editing moved the selection: the step
                    // starts from the edited cell again.
                    if (activeSheet() == lastEditedSheet_ && !(activeCell() == editedCell_))
                        moveActive(editedCell_, false);
                    step(rows, cols, false);
                }));
        // An editor in another parent can be deleted along with it. Forgetting it here lets the
        // next call of editor() make a new one.
        connect(editor_, &QObject::destroyed, this, [this] {
            editor_ = nullptr;
            editedSheet_ = nullptr;
        });
    }
    return *editor_;
}

// Binds the editor to a cell, and sets its font and place, before any text goes in. Starting to
// edit is left to the caller.
CellEditor& SheetCanvas::prepareEditor(Sheet& s, CellPos cell) {
    CellEditor& e = editor();
    editedSheet_ = &s;
    // Outlives the entry: onEditorClosed clears editedSheet_, but a step requested afterwards
    // still has to know where the entry was made. editedCell_ is kept for the same reason.
    lastEditedSheet_ = &s;
    editedCell_ = cell;
    e.setFont(looks_.look(*book_, s.cell(cell.row, cell.col) ? s.cell(cell.row, cell.col)->style : 0).font);
    // Outside the viewport the owner's hook does the placing. Without a hook placeEditor is
    // called, which leaves such an editor where it is.
    if (e.parentWidget() != viewport() && placeCellEditor)
        placeCellEditor(e);
    else
        placeEditor();
    return e;
}

// Answers whether an entry is open afterwards; one that is already open stays as it is, and the
// initial text is then ignored. Without an initial text the cell's present content is edited; with
// one, as when typing starts the entry, it replaces that content.
bool SheetCanvas::startEditing(const std::optional<QString>& initial) {
    Sheet* s = activeSheet();
    if (!s) return false;
    if (isEditing()) return true;
    const CellPos cell = activeCell();
    if (editingAllowed && !editingAllowed(*s, cell)) return false;
    CellEditor& e = prepareEditor(*s, cell);
    e.setReadOnly(false);
    e.beginEdit(initial ? *initial : engine::cellinput::text(*s, cell.row, cell.col));
    e.show();
    e.setFocus();
    return true;
}

// Shows the active cell's content in the editor without starting an entry or taking the focus.
// Where editing is not allowed the editor still opens, but read-only.
void SheetCanvas::openEditor() {
    Sheet* s = activeSheet();
    if (!s || isEditing()) return;
    const CellPos cell = activeCell();
    CellEditor& e = prepareEditor(*s, cell);
    e.setReadOnly(editingAllowed && !editingAllowed(*s, cell));
    e.present(engine::cellinput::text(*s, cell.row, cell.col));
    e.show();
}

// Only lets go of the cell, so that changes of it are no longer shown; the editor itself is not
// hidden. An entry under way is left alone.
void SheetCanvas::closeEditor() {
    if (!isEditing()) editedSheet_ = nullptr;
}

void SheetCanvas::placeEditor() {
    if (!editor_ || !editedSheet_ || editor_->parentWidget() != viewport()) return;
    // A formula can stay open while another page is shown. Its cell has no place on that page, so
    // the editor stays where it was.
    if (editedSheet_ != activeSheet()) return;
    const Area* m = editedSheet_->mergedAreaAt(editedCell_.row, editedCell_.col);
    const QRect r = currentLayout().areaRect(m ? *m : Area::cell(editedCell_.row, editedCell_.col));
    if (r.isEmpty()) {
        editor_->move(-10000, -10000);  // scrolled away: the editing goes on out of sight
        return;
    }
    // The editor grows with its text beyond the cell but stops at the viewport's right edge. A
    // cell 80 wide with text 100 wide gives the larger of 79 and 112, so 112; starting at 350 in a
    // viewport of 400, only 50 remain.
    const int width = std::max(r.width() - 1, editor_->fontMetrics().horizontalAdvance(editor_->text()) + 12);
    editor_->setGeometry(r.left(), r.top(), std::min(width, viewport()->width() - r.left()), r.height() - 1);
}

bool SheetCanvas::isEditing() const {
    return editor_ && editedSheet_ && editor_->isEditing();
}

CellEditor* SheetCanvas::activeCellEditor() const {
    return isEditing() ? editor_ : nullptr;
}

// Answers whether no entry stands in the way afterwards. With nothing open that is true at once,
// so callers need not check first.
bool SheetCanvas::finishEditing(bool accept) {
    if (!isEditing()) return true;
    return editor_->endEdit(accept);
}

void SheetCanvas::onEditorAccepted(const QString& text) {
    // Copied first, as writing the value sends notices that may change these members.
    Sheet* sheet = editedSheet_;
    const CellPos cell = editedCell_;
    // Leaving a cell unchanged writes nothing: no recalculation, no undo step.
    if (sheet && text != engine::cellinput::text(*sheet, cell.row, cell.col)) {
        try {
            recordStep(QStringLiteral("Ввод"),
                       [&] { engine::cellinput::setText(*sheet, cell.row, cell.col, text); });
        } catch (...) {
            // A value that could not go in stays in the editor, to be corrected or cancelled;
            // taking back the failed step has shown the cell's old text there.
            if (editor_) {
                editor_->setText(text);
                editor_->resumeEdit();
            }
            // Passing the exception on also skips onEditorClosed, so the editor stays bound to its
            // cell.
            throw;
        }
    }
    onEditorClosed();
}

// Ends an entry, whether written or cancelled. An editor in the grid is hidden and the focus
// returns to the canvas, so the next key moves the active cell. One placed elsewhere stays visible
// and keeps the focus.
void SheetCanvas::onEditorClosed() {
    const bool inCell = editor_ && editor_->parentWidget() == viewport();
    if (inCell) editor_->hide();
    editedSheet_ = nullptr;
    emit cellEditorChangeEnded();
    if (inCell) setFocus();
    viewport()->update();
}

void SheetCanvas::onCaptionAccepted(int tab, const QString& typed) {
    Sheet* sheet = page(tab);
    // The page can be gone by the time the caption is accepted; then there is nothing to rename
    // and the editor just closes.
    if (!sheet) return captionBar_->finishCaptionEdit();
    // A copy of its own, since the text passed in is const and both the check and the hook work on
    // this variable before the sheet is renamed.
    QString caption = typed;
    try {
        book_->checkCaption(caption, sheet);
        if (sheetCaptionChanging) sheetCaptionChanging(*sheet, caption);
        book_->renameSheet(book_->indexOf(*sheet), caption);
    } catch (...) {
        // The caption is refused: the editing goes on with what was typed.
        if (CellEditor* editor = captionBar_->captionEditor()) editor->resumeEdit();
        throw;
    }
    // Reached only after the renaming went through. The bar leaves its editor open on acceptance,
    // so it has to be closed here before the tabs take the new text.
    captionBar_->finishCaptionEdit();
    refreshTabs();
    emit sheetCaptionChanged(sheet);
}

}  // namespace tabulon::sheetview
