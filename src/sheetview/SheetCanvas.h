#pragma once

#include "engine/Area.h"
#include "engine/Book.h"
#include "sheetview/CellLookCache.h"
#include "sheetview/SheetLayout.h"
#include "sheetview/SheetPainter.h"

#include <QAbstractScrollArea>

#include <functional>
#include <optional>
#include <vector>

namespace tabulon::sheetview {

class CellEditor;
class PageCaptionBar;

// A view of the pages of a book: cells painted with the book's styles, row and column headers,
// selection and active cell driven by keyboard and mouse, scrolling by whole lines, tabs of the
// pages in a caption bar, and an in-place editor. The canvas never owns the book: it may show
// every visible page of a book or only some pages of a book that belongs to somebody else, whose
// formulas stay the book's own. The view state of a page (active cell, selection, top-left) is
// kept in the page, so that it survives switching pages and views.
//
// The book must outlive the canvas (or be detached with showBook(nullptr) first).
//
// Owners steer the canvas through plain hooks (asked before something happens, and able to
// refuse or adjust it) and learn what happened from signals.
class SheetCanvas : public QAbstractScrollArea, private engine::BookListener {
    Q_OBJECT
public:
    explicit SheetCanvas(QWidget* parent = nullptr);
    ~SheetCanvas() override;

    // --- pages -------------------------------------------------------------------------------
    // Shows every visible page of the book and follows the book's active page.
    void showBook(engine::Book* book);
    // Shows only these pages of the book, in this order, with an active page of the canvas's own.
    void showPages(engine::Book* book, std::vector<engine::Sheet*> pages);
    void addPage(engine::Sheet& sheet);
    engine::Book* book() const { return book_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    engine::Sheet* page(int index) const;
    int pageIndex(const engine::Sheet& sheet) const;
    int activePage() const { return active_; }
    engine::Sheet* activeSheet() const { return page(active_); }
    // Asks `activeSheetChanging`; answers whether the page is now active.
    bool setActivePage(int index);

    // --- view --------------------------------------------------------------------------------
    engine::CellPos topLeft() const;
    void setTopLeft(engine::CellPos topLeft);
    engine::CellPos activeCell() const;
    engine::Area selection() const;
    // Moves the active cell (asking `activeCellChanging`) and selects it; answers whether it moved.
    bool setActiveCell(engine::CellPos cell);
    // Selects an area with its top-left cell active.
    bool selectArea(const engine::Area& area);
    // The width of the row numbers as shown: the width set, or more where the widest number that
    // can show (of the rows in view and of the page's last row) needs more in the canvas's font.
    // A width of 0 hides the row numbers.
    int rowHeaderWidth() const { return currentLayout().rowHeaderWidth(); }
    void setRowHeaderWidth(int width);
    int columnHeaderHeight() const { return columnHeaderHeight_; }
    void setColumnHeaderHeight(int height);
    void setScrollBarsShown(bool horizontal, bool vertical);
    void setCaptionBarShown(bool shown);
    bool isCaptionBarShown() const { return captionBarShown_; }
    PageCaptionBar* captionBar() const { return captionBar_; }
    // The canvas scrolls three rows per wheel notch unless the owner scrolls it from outside.
    void setWheelScrolls(bool scrolls) { wheelScrolls_ = scrolls; }
    // A view beside others may show its selection only while it has the focus (or edits), so that
    // one of several views shows where the user is.
    void setSelectionShownWithoutFocus(bool shown);
    SheetLayout currentLayout() const;
    SheetColors& colors() { return colors_; }
    // Repaints and re-reads the geometry, e.g. after the owner changed pages behind the canvas.
    void refresh();

    // --- editing -----------------------------------------------------------------------------
    // Starts editing the active cell, with `initial` replacing its text when given (a typed key).
    bool startEditing(const std::optional<QString>& initial = std::nullopt);
    // Ends the editing: accepted text goes into the edited cell. Answers whether it ended.
    bool finishEditing(bool accept);
    bool isEditing() const;
    // The editor while it edits a cell of this canvas, or nullptr.
    CellEditor* activeCellEditor() const;
    // Shows the active cell's text in the editor without editing it, for an editor that lives
    // outside the canvas (a formula bar): a change the user makes there starts the editing of
    // that cell, as far as `editingAllowed` lets it (else the editor is read-only). Nothing
    // happens while a cell is being edited.
    void openEditor();
    // Forgets a cell shown by openEditor() while it is not being edited.
    void closeEditor();
    // The editor while it shows or edits a cell of this canvas, or nullptr.
    CellEditor* shownCellEditor() const { return editor_ && editedSheet_ ? editor_ : nullptr; }
    engine::Sheet* editedSheet() const { return editedSheet_; }
    engine::CellPos editedCell() const { return editedCell_; }
    // The page of the last editing that began here, also after it ended (nullptr once removed).
    engine::Sheet* lastEditedSheet() const { return lastEditedSheet_; }
    // Tells the views that the book was recalculated.
    void notifyCalculated();

    // --- user actions ------------------------------------------------------------------------
    // Each edit of the user (a typed value, a deletion, a cut, a paste) is one step of the book's
    // undo history. Undo and redo are the book's; they change nothing while a cell is edited.
    // Refusals (protected cells, an area off the sheet, a step that cannot be applied) are
    // reported as at every entry point (EntryGuard.h), and these calls raise nothing.
    void undo();
    void redo();
    void copySelection() const;
    void cutSelection();
    void pasteAtSelection();
    // Whether the user may change a cell: the owner's editingAllowed and the style's protection.
    bool isCellEditable(const engine::Sheet& sheet, engine::CellPos cell) const;

    // --- hooks -------------------------------------------------------------------------------
    std::function<bool(int page)> activeSheetChanging;
    std::function<void(engine::Sheet& sheet, engine::CellPos& topLeft)> topLeftChanging;
    std::function<void(engine::Sheet& sheet, int col, int& width)> columnResizing;
    std::function<void(engine::Sheet& sheet, int row, int& height)> rowResizing;
    std::function<bool(engine::Sheet& sheet, engine::CellPos cell)> activeCellChanging;
    std::function<bool(engine::Sheet& sheet, engine::CellPos cell)> editingAllowed;
    // Ctrl+1 on a selection; without a hook the canvas opens its own cell format dialog.
    std::function<void(engine::Sheet& sheet, const engine::Area& area)> formatCells;
    std::function<CellEditor*(QWidget* parent)> createCellEditor;
    std::function<QWidget*()> cellEditorParent;
    // Places an editor that `cellEditorParent` put outside the canvas.
    std::function<void(CellEditor& editor)> placeCellEditor;
    // An editor for a page's caption, or nullptr when the page cannot be renamed in place.
    std::function<CellEditor*(engine::Sheet& sheet, QWidget* parent)> createCaptionEditor;
    // Whether an editor of another view is editing: clicks then pick cells without ending it.
    std::function<bool()> otherEditorActive;
    // A page is about to get a new caption, which the hook may still change.
    std::function<void(engine::Sheet& sheet, QString& caption)> sheetCaptionChanging;
    HeaderTextHook headerText;

signals:
    void activeSheetChanged(int page);
    void topLeftChanged(tabulon::engine::Sheet* sheet, tabulon::engine::CellPos topLeft);
    void columnResized(tabulon::engine::Sheet* sheet, int col, int width);
    void rowResized(tabulon::engine::Sheet* sheet, int row, int height);
    void activeCellChanged(tabulon::engine::Sheet* sheet, tabulon::engine::CellPos cell);
    void selectionChanged(tabulon::engine::Sheet* sheet);
    void calculated();
    void cellEditorChangeBegun();
    void cellEditorChangeEnded();
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void wheelTurned(int angleDelta);
    void sheetCaptionChanged(tabulon::engine::Sheet* sheet);
    // The row numbers were painted wider or narrower than before (told once the paint is done),
    // so that what stands in line with the canvas can follow.
    void rowHeaderWidthChanged(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    enum class Drag { None, Cells, Rows, Columns, ResizeRow, ResizeColumn };

    // BookListener
    void cellsChanged(engine::Sheet& sheet, const engine::Area& area) override;
    void sheetsChanged(engine::Book& book) override;
    void layoutChanged(engine::Sheet& sheet) override;
    void sheetRemoving(engine::Sheet& sheet) override;
    void updateEnded(engine::Book& book) override;

    void attach(engine::Book* book);
    void repaintSoon();
    void syncPagesWithBook();
    void refreshTabs();
    // Puts the bar's current tab back on the active page.
    void showActiveTab();
    void updateScrollBars();
    void placeCaptionBar();
    void ensureVisible(engine::CellPos cell);
    bool moveActive(engine::CellPos target, bool extend);
    void step(int rowStep, int colStep, bool extend);
    engine::CellPos stepFrom(engine::CellPos from, int rowStep, int colStep) const;
    void extendTo(engine::CellPos corner);
    void clearSelectedContents();
    // Runs a user action as one undo step; what it raises is reported.
    void userAction(const QString& name, const std::function<void()>& action);
    // Runs an action as one undo step, which is closed also when the action raises.
    void recordStep(const QString& name, const std::function<void()>& action);
    void replay(void (engine::UndoHistory::*step)());
    void selectFromHit(const HitTest& hit, bool extend);
    void dragTo(QPoint pos);
    void resizeLine(int index, int size);
    CellEditor& editor();
    // Puts the editor into its parent for the active cell and places it there.
    CellEditor& prepareEditor(engine::Sheet& sheet, engine::CellPos cell);
    void placeEditor();
    void onEditorAccepted(const QString& text);
    void onEditorClosed();
    void onCaptionAccepted(int tab, const QString& caption);
    engine::CellPos mergeOrigin(engine::CellPos cell) const;
    int fittedRowHeaderWidth(const engine::Sheet& sheet, const SheetLayout& layout) const;

    engine::Book* book_ = nullptr;
    engine::ListenerRegistration bookListening_;
    bool followsBook_ = false;
    std::vector<engine::Sheet*> pages_;
    int active_ = -1;
    int rowHeaderWidth_ = 50;
    int paintedRowHeaderWidth_ = 50;
    int columnHeaderHeight_ = 20;
    bool captionBarShown_ = true;
    bool wheelScrolls_ = true;
    bool selectionWithoutFocus_ = true;
    bool repaintPending_ = false;
    bool syncingBars_ = false;
    bool forwardingKey_ = false;
    int wheelRemainder_ = 0;
    engine::CellPos extendCorner_;
    Drag drag_ = Drag::None;
    engine::CellPos dragAnchor_;
    int resizeIndex_ = -1;
    int resizeStart_ = 0;
    CellLookCache looks_;
    SheetColors colors_;
    PageCaptionBar* captionBar_ = nullptr;
    CellEditor* editor_ = nullptr;
    engine::Sheet* editedSheet_ = nullptr;
    engine::Sheet* lastEditedSheet_ = nullptr;
    engine::CellPos editedCell_;
};

}  // namespace tabulon::sheetview
