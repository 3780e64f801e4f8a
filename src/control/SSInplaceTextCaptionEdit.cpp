/*
 * Filters a sheet name while it is typed and judges it as a whole separately: single characters
 * are dropped in textChangedWhileEditing, while emptiness and a leading digit are left to
 * validate.
 */
#include "control/SSInplaceTextCaptionEdit.h"

#include "sheetview/EntryGuard.h"

#include <QFocusEvent>

namespace tabulon {

TSSInplaceTextCaptionEdit::TSSInplaceTextCaptionEdit(QWidget* parent) : sheetview::CellEditor(parent) {
    setMaxLength(kMaxLength);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

// The letters are those of the single-byte Cyrillic code page the names were first written in
// (А to я, and Ё ё), Latin letters, digits and the underscore.
bool TSSInplaceTextCaptionEdit::isAllowed(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' ||
           (u >= u'А' && u <= u'я') || u == u'Ё' || u == u'ё';
}

QString TSSInplaceTextCaptionEdit::validate(const QString& text) const {
    if (text.isEmpty()) return kEmptyMessage;
    if (text.front().isDigit()) return kDigitMessage;
    return {};
}

void TSSInplaceTextCaptionEdit::textChangedWhileEditing() {
    const QString current = text();
    const int caret = textCursor().position();
    QString kept;
    int droppedBeforeCaret = 0;
    for (int i = 0; i < current.size(); ++i) {
        if (isAllowed(current.at(i)))
            kept += current.at(i);
        else if (i < caret)
            ++droppedBeforeCaret;
    }
    // For "a-b" with the caret at 3, kept is "ab" and 1 is passed as the number dropped before the
    // caret. Text with nothing to drop is not written back.
    if (kept.size() != current.size()) replaceText(kept, droppedBeforeCaret);
}

void TSSInplaceTextCaptionEdit::focusOutEvent(QFocusEvent* event) {
    sheetview::guardEntry(this, [&] {
        sheetview::CellEditor::focusOutEvent(event);
        const Qt::FocusReason reason = event->reason();
        // Other reasons, such as a popup menu or another window becoming active, do not end the
        // editing here. The base class has run first, hence the test of isEditing().
        if (isEditing() && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                            reason == Qt::BacktabFocusReason))
            endEdit(true);
    });
}

}  // namespace tabulon
