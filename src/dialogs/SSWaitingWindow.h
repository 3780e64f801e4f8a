#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace tabulon {

// How a waiting window looks and when it shows.
struct TSSWaitingSettings {
    static inline const QString kDefaultCaption = QStringLiteral("Длительная операция...");
    static inline const QString kDefaultMainText = QStringLiteral("Идет выполнение длительной операции.");
    static constexpr int kDefaultWidth = 350;
    static constexpr int kDefaultHeight = 150;

    QString caption = kDefaultCaption;
    QString mainText = kDefaultMainText;
    bool cancelButton = true;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int showDelayMs = 0;  // a window closed before this never shows

    // As the arguments of the window's program, and back; nothing that does not parse is taken.
    QStringList toArguments() const;
    static std::optional<TSSWaitingSettings> fromArguments(const QStringList& arguments);
};

// The lines that the waiting window's program and its caller exchange over the program's standard
// input and output. Texts are percent-encoded, so that any text is one line.
namespace waitingprotocol {
inline constexpr char kShown[] = "shown";    // program → caller: the window is on the screen
inline constexpr char kCancel[] = "cancel";  // program → caller: the user pressed Отмена
inline constexpr char kClose[] = "close";    // caller → program: the operation is over
QByteArray textLine(const QString& text);    // caller → program: show this text
std::optional<QString> textOf(const QByteArray& line);
}  // namespace waitingprotocol

// The small window that a waiting dialog shows while its caller's UI thread is busy: a caption bar
// without buttons, the text line and, when asked for, the button Отмена. It lives in a program of
// its own (tabulon-wait), so it paints and answers while the caller cannot. The user cannot close
// it; Отмена hides it and tells the caller.
class TSSWaitingWindow : public QWidget {
    Q_OBJECT
public:
    explicit TSSWaitingWindow(const TSSWaitingSettings& settings);

    QString MainText() const;
    void SetMainText(const QString& text);
    QPushButton* CancelButton() const { return FCloseButton; }
    // The place of the window: centred in the work area of the primary screen.
    QRect centredGeometry() const;
    // Closes the window, as only the caller (and Отмена) may; nothing shows it again.
    void CloseDialog();
    // Carries out one line of the caller; answers false for the line that ends the window.
    bool execute(const QByteArray& line);

    bool isClosed() const { return FClosing; }

signals:
    void cancelled();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* FMainLabel = nullptr;
    QPushButton* FCloseButton = nullptr;
    bool FClosing = false;
};

}  // namespace tabulon
