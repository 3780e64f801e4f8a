#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace tabulon::sheetview {

// The in-place text editor of the sheet views, also placeable in another parent (a formula bar).
// It knows whether it is editing and what the text was when the editing began; Enter and Tab
// accept, Escape cancels, Alt+Enter starts a new line. Subclasses refine the checks and the
// restoring of the value.
class CellEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CellEditor(QWidget* parent = nullptr);

    bool isEditing() const { return editing_; }
    void beginEdit(const QString& text);
    // Shows a text without editing it (a formula bar showing the selected cell): the first change
    // the user makes starts the editing, with this text as the original.
    void present(const QString& text);
    bool isPresenting() const { return presenting_; }
    // Accepting runs validate() first; a refused text keeps the editing going with a message.
    // Answers whether the editing ended.
    bool endEdit(bool accept);
    // Goes on editing after an accepted text was refused by the owner, keeping the text.
    void resumeEdit() { setEditing(true); }

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    const QString& originalText() const { return originalText_; }
    // 0: no limit. Longer input is cut at the limit, pasted text too.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);
    // Replaces the selected text, or inserts at the caret, and puts the caret after the insertion.
    void insertAtCaret(const QString& text);

    // Shows a refusal; by default as every entry point reports one (EntryGuard.h).
    std::function<void(const QString& message)> showMessage;
    // Shows a refusal through showMessage and gives the editor the focus back.
    void showRefusal(const QString& message);

signals:
    void editingStarted();
    void accepted(const QString& text);
    void cancelled();
    // After an accepting key: the direction in which the active cell should move.
    void moveRequested(int rowStep, int colStep);

protected:
    // A message when the text cannot be accepted, or an empty string.
    virtual QString validate(const QString& text) const;
    // Called when the editing is cancelled: by default puts the original text back.
    virtual void restoreValue();
    // Called for every change of the text while editing, after the length limit is applied.
    virtual void textChangedWhileEditing() {}
    // Called when the editing starts or ends (also when it resumes after a refusal).
    virtual void editingChanged(bool /*editing*/) {}
    // Changes the text as a filter would and keeps the caret where it was, less `caretShift`.
    void replaceText(const QString& text, int caretShift);

    void keyPressEvent(QKeyEvent* event) override;

private:
    void onContentsChange();
    void setEditing(bool editing);

    bool editing_ = false;
    bool presenting_ = false;
    bool filtering_ = false;
    int maxLength_ = 0;
    QString originalText_;
};

}  // namespace tabulon::sheetview
