/*
 * Edits one cell's text in place and reports the outcome by signals. Typing passes through the
 * text-changed slot, which starts an edit on a presented text, enforces the length limit and then
 * calls the subclass hook. Enter, Tab and Escape go through endEdit(), which validates and
 * announces the text or restores the original. Text set by the editor itself is hidden from the
 * slot by the filtering_ flag, and editing_ tells whether an edit is running.
 */
#include "sheetview/CellEditor.h"

#include "sheetview/EntryGuard.h"

#include <QKeyEvent>
#include <QTextBlock>

namespace tabulon::sheetview {

CellEditor::CellEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
    document()->setDocumentMargin(1);
    connect(this, &QPlainTextEdit::textChanged, this, guarded(this, &CellEditor::onContentsChange));
}

void CellEditor::beginEdit(const QString& text) {
    presenting_ = false;
    originalText_ = text;
    // The text goes in under the filter and before editing_ is set, so loading it does not reach
    // textChangedWhileEditing().
    setText(text);
    setEditing(true);
    emit editingStarted();
}

void CellEditor::present(const QString& text) {
    // An edit still running ends here without accepted or cancelled being emitted.
    setEditing(false);
    presenting_ = true;
    originalText_ = text;
    setText(text);
}

bool CellEditor::endEdit(bool accept) {
    if (!editing_) return true;
    if (accept) {
        const QString problem = validate(text());
        if (!problem.isEmpty()) {
            showRefusal(problem);
            return false;
        }
        // Editing is off before accepted goes out, so a slot that refuses the text can turn it on
        // again with resumeEdit().
        setEditing(false);
        emit accepted(text());
        return true;
    }
    setEditing(false);
    restoreValue();
    emit cancelled();
    return true;
}

void CellEditor::setEditing(bool editing) {
    if (editing_ == editing) return;
    editing_ = editing;
    editingChanged(editing);
}

void CellEditor::showRefusal(const QString& message) {
    if (showMessage)
        showMessage(message);
    else
        reportRefusal(this, message);
    setFocus();
}

void CellEditor::setText(const QString& text) {
    // The previous flag is put back rather than false, so a call made during a filtered change
    // does not lift the filter early.
    const bool wasFiltering = filtering_;
    filtering_ = true;
    setPlainText(maxLength_ > 0 ? text.left(maxLength_) : text);
    moveCursor(QTextCursor::End);
    filtering_ = wasFiltering;
}

void CellEditor::setMaxLength(int length) {
    // A negative length becomes 0, meaning no limit.
    maxLength_ = std::max(length, 0);
    if (maxLength_ > 0 && toPlainText().size() > maxLength_) setText(toPlainText());
}

void CellEditor::insertAtCaret(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

QString CellEditor::validate(const QString& /*text*/) const {
    return {};
}

void CellEditor::restoreValue() {
    setText(originalText_);
}

void CellEditor::replaceText(const QString& text, int caretShift) {
    const int caret = std::max(0, textCursor().position() - caretShift);
    filtering_ = true;
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(caret, static_cast<int>(text.size())));
    setTextCursor(cursor);
    filtering_ = false;
    // A filtered change must not be undone back into the refused text.
    setUndoRedoEnabled(false);
    // Switching undo off clears the document's undo history, so undo reaches back no further than
    // this change.
    setUndoRedoEnabled(true);
}

void CellEditor::onContentsChange() {
    if (filtering_) return;
    const QString current = toPlainText();
    // Only a change of the text starts the editing: colouring a shown formula does not.
    if (presenting_ && !editing_ && current != originalText_) {
        presenting_ = false;
        setEditing(true);
        emit editingStarted();
    }
    if (maxLength_ > 0 && current.size() > maxLength_) {
        // What was typed or pasted last is cut, so the caret shows where the limit bit.
        const int caret = textCursor().position();
        const int excess = static_cast<int>(current.size()) - maxLength_;
        // With a limit of 5, typing XY after the c of "abcde" gives "abcXYde" with the caret at 5;
        // the excess is 2, cutAt is 3, and "abcde" remains with the caret back at 3.
        const int cutAt = std::max(0, caret - excess);
        QString kept = current;
        kept.remove(cutAt, excess);
        replaceText(kept, caret - cutAt);
    }
    if (editing_) textChangedWhileEditing();
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    guardEntry(this, [&] {
        const bool alt = event->modifiers() & Qt::AltModifier;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (alt) {
                    insertAtCaret(QStringLiteral("\n"));
                    return;
                }
                // endEdit() also answers true when no edit is running, so Enter and Tab still ask
                // for a move then; a refused text keeps the active cell where it is.
                if (endEdit(true)) emit moveRequested(shift ? -1 : 1, 0);
                return;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                if (endEdit(true)) emit moveRequested(0, shift || event->key() == Qt::Key_Backtab ? -1 : 1);
                return;
            case Qt::Key_Escape:
                endEdit(false);
                return;
            default:
                QPlainTextEdit::keyPressEvent(event);
        }
    });
}

}  // namespace tabulon::sheetview
