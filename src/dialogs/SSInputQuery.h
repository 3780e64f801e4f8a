#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tabulon {

// The border of a dialog window: none, a fixed frame, a resizable one, a dialog frame, and the
// fixed and resizable frames of a tool window.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// A small modal dialog that asks for one line of text: a caption, a prompt (wrapped when long)
// over an edit box, and the buttons ОК (Enter) and Отмена (Escape). Sizes are dialog units of the
// dialog's font, as dialogs of the desktop are laid out: a horizontal unit is a quarter of the
// average width of the letters A–Z and a–z, a vertical one an eighth of their height. A resizable
// dialog grows only in width, never narrower than at the start and never taller or shorter; the
// edit box grows with it and the buttons keep their distance to the right edge.
class TSSInputQuery : public QDialog {
    Q_OBJECT
public:
    // `maxLength` characters at most (0 or less: no limit); a longer `value` shows cut to it.
    TSSInputQuery(const QString& caption, const QString& prompt, const QString& value, int maxLength,
                  TFormBorderStyle borderStyle, QWidget* parent = nullptr);

    QString Value() const;
    QLabel& Prompt() const { return *FPrompt; }
    QLineEdit& Edit() const { return *FEdit; }
    QPushButton& OkButton() const { return *FOkButton; }
    QPushButton& CancelButton() const { return *FCancelButton; }
    bool isResizable() const;

    // n horizontal or vertical dialog units in pixels of this dialog's font.
    int horizontalUnits(int n) const;
    int verticalUnits(int n) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* FPrompt = nullptr;
    QLineEdit* FEdit = nullptr;
    QPushButton* FOkButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    TFormBorderStyle FBorderStyle;
    int FAverageWidth = 0;
    int FCharHeight = 0;
    // What stays between the right edge and the edit box and the buttons while the width changes.
    int FEditRightMargin = 0;
    int FOkRightMargin = 0;
    int FCancelRightMargin = 0;
};

// Asks for a line of text; answers true when the user confirmed with ОК, and only then is `Value`
// changed to what the edit box holds.
bool InputQueryEx(const QString& ACaption, const QString& APrompt, QString& Value, int MaxLength,
                  TFormBorderStyle BorderStyle = TFormBorderStyle::bsDialog, QWidget* parent = nullptr);

}  // namespace tabulon
