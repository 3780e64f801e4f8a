/*
 * Lets the user rename a page right on its tab. A double click or a call of editCaption asks the
 * owner's factory for an editor, which is then kept over the tab's rectangle while the tabs move
 * or the bar resizes. Accepting only emits captionAccepted; the editor goes away in
 * finishCaptionEdit, which cancelling reaches as well.
 */
#include "sheetview/PageCaptionBar.h"

#include "sheetview/CellEditor.h"
#include "sheetview/EntryGuard.h"

#include <QMouseEvent>

namespace tabulon::sheetview {

PageCaptionBar::PageCaptionBar(QWidget* parent) : QTabBar(parent) {
    setShape(QTabBar::RoundedSouth);
    setDrawBase(true);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setDocumentMode(true);
    setFocusPolicy(Qt::NoFocus);
}

bool PageCaptionBar::editCaption(int tab) {
    if (tab < 0 || tab >= count() || !createCaptionEditor) return false;
    // Must come before the new editor and tab are stored: it ends in finishCaptionEdit, which
    // clears both.
    cancelCaptionEdit();
    CellEditor* editor = createCaptionEditor(tab, this);
    if (!editor) return false;
    editor_ = editor;
    editedTab_ = tab;
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(editor, &CellEditor::accepted, this,
            [this](const QString& caption) { emit captionAccepted(editedTab_, caption); });
    connect(editor, &CellEditor::cancelled, this, &PageCaptionBar::finishCaptionEdit);
    placeEditor();
    editor->beginEdit(tabText(tab));
    editor->selectAll();
    editor->show();
    editor->setFocus();
    return true;
}

void PageCaptionBar::cancelCaptionEdit() {
    if (editor_ && editor_->isEditing()) editor_->endEdit(false);
    finishCaptionEdit();
}

void PageCaptionBar::finishCaptionEdit() {
    if (editor_) {
        editor_->hide();
        // Deleted later, not at once, because this also runs as the slot of the editor's own
        // cancelled signal, while the editor is still on the call stack.
        editor_->deleteLater();
        editor_ = nullptr;
    }
    editedTab_ = -1;
}

bool PageCaptionBar::isEditingCaption() const {
    return editor_ && editor_->isVisible();
}

void PageCaptionBar::placeEditor() {
    if (editor_ && editedTab_ >= 0 && editedTab_ < count())
        editor_->setGeometry(tabRect(editedTab_).adjusted(2, 2, -2, -2));
}

void PageCaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    guardEntry(this, [&] {
        const int tab = tabAt(event->position().toPoint());
        if (tab >= 0 && editCaption(tab)) return;
        QTabBar::mouseDoubleClickEvent(event);
    });
}

void PageCaptionBar::resizeEvent(QResizeEvent* event) {
    QTabBar::resizeEvent(event);
    placeEditor();
}

void PageCaptionBar::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    placeEditor();
}

}  // namespace tabulon::sheetview
