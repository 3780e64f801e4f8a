#pragma once

#include "sheetview/CellEditor.h"

namespace tabulon {

// The editor of a main sheet's caption in its tab. A name has at most 11 characters of Cyrillic
// and Latin letters, digits and "_": any other character typed or pasted is dropped at once, the
// caret staying after the last character kept. An empty name and a name that starts with a digit
// are refused with a message and the editing goes on with the typed text; Escape brings back the
// caption from before the editing. Enter confirms, and so does moving the focus to another widget
// of the window.
class TSSInplaceTextCaptionEdit : public sheetview::CellEditor {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 11;
    static inline const QString kEmptyMessage = QStringLiteral("Имя листа не может быть пустым.");
    static inline const QString kDigitMessage = QStringLiteral("Имя листа не должно начинаться с цифры.");

    explicit TSSInplaceTextCaptionEdit(QWidget* parent = nullptr);

    static bool isAllowed(QChar c);

protected:
    QString validate(const QString& text) const override;
    void textChangedWhileEditing() override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace tabulon
