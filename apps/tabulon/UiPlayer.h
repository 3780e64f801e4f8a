#pragma once

#include "UiOperations.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

class QWidget;

namespace tabulon {
class TSpreadSheetFrame;
namespace sheetview {
class SheetCanvas;
}
}  // namespace tabulon

namespace tabulon::app {

// One line of a script: its number in the file and its words.
struct ScriptLine {
    int number = 0;
    QStringList words;
};

// Splits a script into lines of words; raises UiScriptError (with the line) for an open quote.
std::vector<ScriptLine> parseScript(const QString& text, int& failedLine);

// Where a PLACE of a script lies: the widget that gets the mouse and the point in it.
struct UiPlace {
    QWidget* widget = nullptr;
    QPoint point;
};
UiPlace resolvePlace(TSpreadSheetFrame& frame, const QString& place);
// A cell place (main!A1, extra!B2, totals!C1): its canvas and cell.
struct UiCellPlace {
    sheetview::SheetCanvas* canvas = nullptr;
    int row = 0;
    int col = 0;
};
UiCellPlace resolveCellPlace(TSpreadSheetFrame& frame, const QString& place);

// Plays a script on a frame. A line that opens a modal window or a popup menu does not return
// until it closes; meanwhile the player goes on with the following lines inside its loop, until one
// of them closes it. A script that ends with a window open closes it.
class UiPlayer : public QObject {
public:
    UiPlayer(TSpreadSheetFrame& frame, QString scriptPath, std::vector<ScriptLine> lines);

    // Raises UiScriptError, with the number of the failing line in failedLine().
    void run();
    int failedLine() const { return failedLine_; }

    // The frame's events as the player prints them.
    void assignReportingEvents();
    // What the frame's entry points report (refusals, faults) as lines on stderr.
    void reportEntryFailures();

private:
    void runLines();
    void execute(const ScriptLine& line);
    void onWatch();
    void print(const QString& line);

    void mouse(const QString& verb, const QStringList& args);
    // Keys go to the window with the keyboard focus; `fallback`'s window while none has it.
    void typeText(const QString& text, QWidget& fallback);
    void pressKeys(const QString& keys, QWidget& fallback);
    void call(const QStringList& args);
    void show(const QStringList& args);
    void showEditor();
    void showCell(const QString& place);
    void showActive();
    void showDialog();
    void host(const QStringList& args);
    void dialog(const QStringList& args);
    void shot(const QString& path);
    QWidget& openDialog() const;

    TSpreadSheetFrame& frame_;
    QString scriptPath_;
    std::vector<ScriptLine> lines_;
    std::size_t next_ = 0;
    int failedLine_ = 0;
    // The modal windows that nested runs serve, innermost last.
    std::vector<QPointer<QWidget>> served_;
    bool lineRunning_ = false;
    std::optional<UiScriptError> failure_;
    QTimer watch_;
    QMap<QString, QString> customValues_;
};

}  // namespace tabulon::app
