// The control's cell editors across its three canvases: which editor a canvas uses, references
// picked by mouse while a formula is edited, the editing's way back to the edited page, the saved
// position, the caption editor of the page tabs and the popup menus.

#include "control/SSInplaceTextCaptionEdit.h"
#include "control/SpreadSheet_Control.h"

#include "document/SSSheet_Object.h"
#include "document/SpreadSheet_Object.h"
#include "engine/EngineError.h"
#include "engine/FormulaRenderer.h"
#include "engine/Tokenizer.h"
#include "formulas/SSInplaceTextExtEdit.h"
#include "sheetview/EntryGuard.h"
#include "sheetview/PageCaptionBar.h"
#include "sheetview/SheetLayout.h"

#include <QMenu>
#include <QToolButton>

namespace tabulon {

using engine::Area;
using engine::CellPos;
using engine::Sheet;
using sheetview::CellEditor;
using sheetview::guarded;
using sheetview::SheetCanvas;

// Each canvas should pass through here once, as a second pass would connect its signals again and
// each press would be handled twice. The lambdas look up the control's members when they run, so a
// handler or menu that is set later still takes effect.
void TSpreadSheetControl::attachEditing(SheetCanvas& canvas) {
    canvas.createCellEditor = [this, &canvas](QWidget* parent) -> CellEditor* {
        auto* editor = new TSSInplaceTextExtEdit(parent, &canvas);
        // An unset handler counts as "not pressed", so the editor may ask at any time.
        editor->isClickedControlPressed = [this] {
            return IsClickedControlPressed && IsClickedControlPressed();
        };
        return editor;
    };
    // While one canvas edits a formula, the others pick cells for it instead of taking the focus.
    canvas.otherEditorActive = [this, &canvas] {
        const SheetCanvas* editing = editingCanvas();
        // Only the first character decides: "=A1" keeps the other canvases from taking the focus,
        // while "12" or " =A1" does not. The editing canvas itself gets false, since this rule
        // concerns the others only.
        return editing && editing != &canvas && editing->activeCellEditor()->text().startsWith(u'=');
    };
    // Press and release work as a pair: the press notes which editor and page were current, and
    // the release checks that they still are before it writes a reference.
    connect(&canvas, &SheetCanvas::mousePressed, this,
            guarded(this, [this, &canvas](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) {
                onEditingMousePress(canvas, pos);
            }));
    connect(&canvas, &SheetCanvas::mouseReleased, this,
            guarded(this, [this, &canvas](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) {
                onEditingMouseRelease(canvas, pos);
            }));
    connect(&canvas, &SheetCanvas::cellEditorChangeEnded, this,
            guarded(this, [this, &canvas] { onCellEditorEnded(canvas); }));
    // The canvas hears its viewport's context menu requests, at the viewport's points.
    canvas.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&canvas, &QWidget::customContextMenuRequested, this, guarded(this, [this, &canvas](QPoint pos) {
        // The menu is chosen at each request, and a canvas without a menu of its own shows
        // nothing.
        QMenu* menu = &canvas == FMainBook                  ? FActiveSheetPopupMenu.data()
                      : &canvas == FExtraSectionSheet.get() ? FExtraSectionPopupMenu.data()
                      : &canvas == FTotalsSheet.get()       ? FTotalsPopupMenu.data()
                                                            : nullptr;
        if (menu) menu->popup(canvas.viewport()->mapToGlobal(pos));
    }));
    // Caption editing hangs on the main book alone and is attached along with that canvas, so its
    // hooks and connections are made once, not once per canvas.
    if (&canvas == FMainBook) attachCaptionEditing();
}

// Asks the extra section, the main book and the totals in that order and returns the first that is
// editing, or null. The null test is needed because the extra section and the totals canvas may
// not exist.
SheetCanvas* TSpreadSheetControl::editingCanvas() const {
    for (SheetCanvas* canvas : {static_cast<SheetCanvas*>(FExtraSectionSheet.get()), FMainBook,
                                static_cast<SheetCanvas*>(FTotalsSheet.get())})
        if (canvas && canvas->isEditing()) return canvas;
    return nullptr;
}

// Compares the address of the page each canvas shows at the moment. A sheet that is in the book
// but is not the active page of a canvas gives null, and callers then do nothing.
SheetCanvas* TSpreadSheetControl::canvasShowing(const Sheet& sheet) const {
    for (SheetCanvas* canvas : {static_cast<SheetCanvas*>(FExtraSectionSheet.get()), FMainBook,
                                static_cast<SheetCanvas*>(FTotalsSheet.get())})
        if (canvas && canvas->activeSheet() == &sheet) return canvas;
    return nullptr;
}

bool TSpreadSheetControl::IsEditorActive() const {
    return editingCanvas() != nullptr;
}

void TSpreadSheetControl::DeactivateEditor() {
    // Each canvas is first asked to finish with true. One that answers false is finished with
    // false, so a refused entry does not keep its editor open.
    for (SheetCanvas* canvas : {FMainBook, static_cast<SheetCanvas*>(FTotalsSheet.get()),
                                static_cast<SheetCanvas*>(FExtraSectionSheet.get())})
        if (canvas && !canvas->finishEditing(true)) canvas->finishEditing(false);
}

void TSpreadSheetControl::activateInplaceTextEditor(Sheet& sheet) {
    SheetCanvas* canvas = canvasShowing(sheet);
    if (!canvas) return;
    // Editing on another canvas ends before this one starts, because editingCanvas() reports just
    // one canvas and reference picking relies on that answer. If this canvas is already editing,
    // its editor stays as it is.
    if (SheetCanvas* editing = editingCanvas(); editing && editing != canvas) DeactivateEditor();
    canvas->setFocus();
    if (!canvas->isEditing()) canvas->startEditing();
}

// Hands the focus to the main book if it is visible and accepts focus, otherwise to a visible
// extra section. If neither will do, the focus stays where it is.
void TSpreadSheetControl::clearFocus() {
    if (FMainBook->isVisible() && FMainBook->focusPolicy() != Qt::NoFocus)
        FMainBook->setFocus();
    else if (FExtraSectionSheet && FExtraSectionSheet->isVisible())
        FExtraSectionSheet->setFocus();
}

void TSpreadSheetControl::setActiveCell(Sheet& sheet, const Area& area) {
    SheetCanvas* canvas = canvasShowing(sheet);
    // A sheet that no canvas shows is ignored: this method does not switch pages.
    if (!canvas) return;
    canvas->setFocus();
    canvas->selectArea(area);
}

// --- reference picking -----------------------------------------------------------------------------

void TSpreadSheetControl::onEditingMousePress(SheetCanvas& canvas, QPoint pos) {
    // The old pick goes first, even when this press makes none, so a later release cannot act on
    // an earlier press.
    FPick = {};
    if (!canvas.viewport()->rect().contains(pos)) return;
    // The extra section takes part only in its visible state; the other canvases have no such
    // state and always pass.
    const bool expanded =
        &canvas != FExtraSectionSheet.get() || FExtraSectionState == TExtraSectionState::essVisible;
    SheetCanvas* editing = editingCanvas();
    if (!expanded || !editing) return;
    // The page and the editor are noted here so that the release can tell whether either has
    // changed in between.
    FPick = {true, &canvas, canvas.activeSheet(), editing->activeCellEditor()};
}

void TSpreadSheetControl::onEditingMouseRelease(SheetCanvas& canvas, QPoint pos) {
    // Taking the pick also empties the member, so one press yields at most one reference.
    const ReferencePick pick = std::exchange(FPick, {});
    // The button must come up on the canvas where it went down; a drag from one canvas to another
    // picks nothing.
    if (!pick.editorSaved || pick.canvas != &canvas || !pick.activeEditor) return;
    CellEditor& editor = *pick.activeEditor;
    SheetCanvas* editing = editingCanvas();
    // Only a formula still being edited takes a reference; a click that ended the editing of a
    // value (the canvas took the focus) inserts nothing.
    if (!editing || editing->activeCellEditor() != &editor || !editor.text().startsWith(u'=')) return;
    const Sheet* edited = editing->editedSheet();
    // The canvas must still show the page that was pressed, the editor must be writable and the
    // release must be over a cell. A release over another zone inserts nothing but still reaches
    // the focus call below.
    if (pick.selectedSheet && pick.selectedSheet == canvas.activeSheet() && edited && !editor.isReadOnly() &&
        canvas.currentLayout().hitTest(pos).zone == sheetview::HitTest::Zone::Cell) {
        const QString reference = pickedReference(canvas, *edited);
        if (!reference.isEmpty()) editor.insertAtCaret(reference);
    }
    // The click may have moved the focus to the canvas, so it returns to the formula even when no
    // reference was inserted.
    editor.setFocus();
}

// The reference to the selection of a canvas as the edited cell's formula writes it.
QString TSpreadSheetControl::pickedReference(const SheetCanvas& canvas, const Sheet& edited) const {
    // The caller has already checked that the canvas has an active page; this method relies on it.
    const Sheet& picked = *canvas.activeSheet();
    const Area area = canvas.selection();
    // A formula gets no reference to its own cell. Just the top left corner is compared, so a
    // range that begins at the edited cell gives an empty result too.
    if (&picked == &edited && area.top == canvas.editedCell().row && area.left == canvas.editedCell().col)
        return {};
    // The canvas decides which parts are fixed with a dollar sign. Row index 4 in column C becomes
    // $C$5 from the extra section, C$5 from the totals and C5 from the main book.
    const bool absoluteColumn = &canvas == FExtraSectionSheet.get();
    const bool absoluteRow = absoluteColumn || &canvas == FTotalsSheet.get();
    const auto corner = [&](int row, int col) {
        return (absoluteColumn ? QStringLiteral("$") : QString()) + engine::columnLetters(col) +
               (absoluteRow ? QStringLiteral("$") : QString()) + QString::number(row + 1);
    };
    QString reference;
    // A reference without a sheet name would mean the formula's own page, so a pick from another
    // page carries its name and an exclamation mark.
    if (&picked != &edited) reference = engine::FormulaRenderer::validSheetName(picked.caption()) + u'!';
    reference += corner(area.top, area.left);
    // A single cell is written as one corner; a larger selection adds the second, as in B2:C5.
    if (area.right != area.left || area.bottom != area.top)
        reference += u':' + corner(area.bottom, area.right);
    return reference;
}

// When the editing ends, the canvas shows the page it edited again: the user may have gone to
// other pages to pick references.
void TSpreadSheetControl::onCellEditorEnded(SheetCanvas& canvas) {
    Sheet* edited = canvas.lastEditedSheet();
    if (!edited || canvas.activeSheet() == edited) return;
    // For the totals, the main book goes back as well, so that both canvases show pages of the
    // same sheet. That sheet is found by comparing each sheet's totals page with the edited one.
    if (&canvas == FTotalsSheet.get() && FBookObject) {
        for (const QString& name : FBookObject->sheetNames())
            if (totalsPageOf(name) == edited)
                if (Sheet* main = FBookObject->page(name))
                    FMainBook->setActivePage(FMainBook->pageIndex(*main));
    }
    canvas.setActivePage(canvas.pageIndex(*edited));
}

// --- position ------------------------------------------------------------------------------------

void TSpreadSheetControl::SaveCurrentPosition() {
    // Clearing first leaves the fields of absent canvases empty, which is what
    // RestoreCurrentPosition tests before it touches the extra section and the totals.
    FSaved = {};
    FSaved.activeSheet = FMainBook->activePage();
    // The caption is kept beside the page index because the restore decides by name whether the
    // sheet still exists.
    if (const Sheet* page = FMainBook->activeSheet()) FSaved.activeSheetName = page->caption();
    FSaved.activeCell = FMainBook->activeCell();
    FSaved.topLeft = FMainBook->topLeft();
    FSaved.mainSelected = FMainBook->hasFocus();
    if (FExtraSectionSheet) {
        FSaved.extraSectionActiveCell = FExtraSectionSheet->activeCell();
        FSaved.extraSectionSelected = FExtraSectionSheet->hasFocus();
    }
    if (FTotalsSheet) {
        FSaved.totalsActiveSheet = FTotalsSheet->activePage();
        FSaved.totalsActiveCell = FTotalsSheet->activeCell();
        FSaved.totalsSelected = FTotalsSheet->hasFocus();
    }
}

void TSpreadSheetControl::RestoreCurrentPosition() {
    // This one answer governs the main page, its active cell, the totals position and the scroll
    // position. Without the saved sheet, the primary sheet's page is shown instead, or page 0 if
    // there is no document.
    const bool sheetExists = FBookObject && FBookObject->hasSheet(FSaved.activeSheetName);
    if (sheetExists) {
        FMainBook->setActivePage(FSaved.activeSheet);
        FMainBook->setActiveCell(FSaved.activeCell);
    } else if (TSpreadSheet* document = FBookObject ? FBookObject->SpreadSheet() : nullptr) {
        if (const TSSSheet* primary = document->Sheets().GetPrimarySheet())
            if (Sheet* page = FBookObject->page(primary->SheetName()))
                FMainBook->setActivePage(FMainBook->pageIndex(*page));
    } else {
        FMainBook->setActivePage(0);
    }
    if (FExtraSectionSheet && FSaved.extraSectionActiveCell)
        FExtraSectionSheet->setActiveCell(*FSaved.extraSectionActiveCell);
    if (FTotalsSheet && FSaved.totalsActiveCell) {
        if (sheetExists) {
            FTotalsSheet->setActivePage(FSaved.totalsActiveSheet);
            FTotalsSheet->setActiveCell(*FSaved.totalsActiveCell);
        } else if (const Sheet* page = FMainBook->activeSheet()) {
            // The saved totals page belonged to a sheet that is gone, so the totals follow
            // whatever page the main book shows now.
            if (Sheet* totals = totalsPageOf(page->caption()))
                FTotalsSheet->setActivePage(FTotalsSheet->pageIndex(*totals));
        }
    }
    // The scroll position is set after the active cell, so the saved view has the last word.
    if (sheetExists) FMainBook->setTopLeft(FSaved.topLeft);
    SheetCanvas* focused = nullptr;
    if (FSaved.mainSelected)
        focused = FMainBook;
    else if (FSaved.extraSectionSelected)
        focused = FExtraSectionSheet.get();
    else if (FSaved.totalsSelected)
        focused = FTotalsSheet.get();
    // Besides the focus, this opens the cell editor on the chosen canvas. If no canvas had the
    // focus at the save, nothing is opened.
    if (focused && focused->activeSheet()) activateInplaceTextEditor(*focused->activeSheet());
}

// --- the caption editor --------------------------------------------------------------------------

void TSpreadSheetControl::attachCaptionEditing() {
    // The primary sheet keeps its name: its tab is never edited.
    FMainBook->createCaptionEditor = [this](Sheet& sheet, QWidget* parent) -> CellEditor* {
        TSpreadSheet* document = FBookObject ? FBookObject->SpreadSheet() : nullptr;
        const TSSSheet* primary = document ? document->Sheets().GetPrimarySheet() : nullptr;
        // A null result means that no caption editor is opened for this tab.
        if (primary && primary->SheetName() == sheet.caption()) return nullptr;
        // With a document loaded, a page that the book object does not list as a sheet keeps its
        // caption too.
        if (FBookObject && !FBookObject->hasSheet(sheet.caption()) && document) return nullptr;
        return new TSSInplaceTextCaptionEdit(parent);
    };
    FMainBook->sheetCaptionChanging = [this](Sheet& sheet, QString& caption) {
        // The sheet still bears its old caption at this point, which renameSheetModel needs to
        // find the service pages and the model.
        renameSheetModel(sheet.caption(), caption);
    };
    connect(FMainBook, &SheetCanvas::sheetCaptionChanged, this, guarded(this, [this] {
                if (Sheet* page = FMainBook->activeSheet()) refreshSheetCaptions(*page);
                FMainBook->setFocus();
            }));
    FMainBook->captionBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FMainBook->captionBar(), &QWidget::customContextMenuRequested, this,
            guarded(this, [this](QPoint pos) {
                if (FCaptionsBarPopupMenu)
                    FCaptionsBarPopupMenu->popup(FMainBook->captionBar()->mapToGlobal(pos));
            }));
}

// A sheet's service pages carry names derived from its own, and its model answers to it: a new
// caption renames them all. The pages' captions change through the book, which rewrites every
// formula that refers to them. Nothing is renamed when one of the new names is taken.
void TSpreadSheetControl::renameSheetModel(const QString& oldCaption, const QString& newCaption) {
    using Derive = QString (*)(const QString&);
    static constexpr Derive kServicePages[] = {
        &TSSSheet::getTotalsSheetName, &TSSSheet::getParametersSheetName, &TSSSheet::getTemplatesSheetName,
        &TSSSheet::getTotalsFunctionsSheetName, &TSSSheet::getSheetFunctionsSheetName};
    // Two passes: the first finds the pages and has every new name checked, the second renames. A
    // name refused by the check therefore stops the work before the first page has changed.
    std::vector<std::pair<Sheet*, QString>> renames;
    for (Derive derive : kServicePages) {
        Sheet* page = FBook->findSheet(derive(oldCaption));
        // A sheet need not have all of its service pages; those it lacks are skipped.
        if (!page) continue;
        const QString name = derive(newCaption);
        FBook->checkCaption(name, page);
        renames.emplace_back(page, name);
    }
    for (auto& [page, name] : renames) FBook->renameSheet(FBook->indexOf(*page), name);
    // The model is looked up by the old caption, since it takes the new one only in the last line.
    // Without a document the service pages are still renamed.
    if (TSpreadSheet* document = FBookObject ? FBookObject->SpreadSheet() : nullptr)
        if (TSSSheet* model = document->Sheets().GetSheetByName(oldCaption, false))
            model->setNewSheetName(newCaption);
}

void TSpreadSheetControl::activateCaptionEditor() {
    FMainBook->captionBar()->editCaption(FMainBook->activePage());
}

void TSpreadSheetControl::DeactivateCaptionBarEditor() {
    FMainBook->captionBar()->cancelCaptionEdit();
    FMainBook->setFocus();
}

bool TSpreadSheetControl::IsCaptionBarEditorActive() const {
    return FMainBook->captionBar()->isEditingCaption();
}

// --- popup menus ---------------------------------------------------------------------------------

void TSpreadSheetControl::SetActiveSheetPopupMenu(QMenu* menu) {
    // The menu is read when a context menu is requested, so it can be replaced at any time, and
    // null turns it off.
    FActiveSheetPopupMenu = menu;
}

void TSpreadSheetControl::SetCaptionsBarPopupMenu(QMenu* menu) {
    FCaptionsBarPopupMenu = menu;
}

void TSpreadSheetControl::SetExtraSectionPopupMenu(QMenu* menu) {
    FExtraSectionPopupMenu = menu;
}

void TSpreadSheetControl::SetExtraSectionFunctionsMenu(QMenu* menu) {
    FExtraSectionFunctionsMenu = menu;
    // This menu opens from a button, so the button must be told as well. Qt does not pass
    // ownership of the menu to the button.
    FbtnExtraSectionFunctions->setMenu(menu);
}

void TSpreadSheetControl::SetTotalsPopupMenu(QMenu* menu) {
    FTotalsPopupMenu = menu;
}

}  // namespace tabulon
