/*
 * Plays a script of one-line commands on a spreadsheet frame: it sends synthetic mouse and key
 * input, runs named operations and prints answers, events and state to stdout as lines.
 * parseScript makes the lines, run() starts the watch timer and enters runLines, which hands them
 * to execute one by one. A line that opens a modal window or menu stays inside execute, so the
 * timer, firing in that window's own event loop, calls runLines again from there. Outer and nested
 * runs share next_, failure_ and failedLine_, so the script goes on where it stood. A script error
 * is stored and thrown only at the end of run().
 */
#include "UiPlayer.h"

#include "Command.h"
#include "EvalCommand.h"
#include "RecordedAnswers.h"

#include "control/SpreadSheet_Control.h"
#include "engine/CellInput.h"
#include "engine/FormulaRenderer.h"
#include "engine/Sheet.h"
#include "foundation/SSUtils.h"
#include "frame/SpreadSheet_Frame.h"
#include "sheetview/CellEditor.h"
#include "sheetview/CellLookCache.h"
#include "sheetview/CellText.h"
#include "sheetview/EntryGuard.h"
#include "sheetview/SheetCanvas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QWindow>

#include <cstdio>
#include <exception>

namespace tabulon::app {

using sheetview::CellEditor;
using sheetview::SheetCanvas;

namespace {

std::string escaped(const QString& text) {
    std::string out;
    appendEscaped(text, out);
    return out;
}

// The quote marks are escaped after appendEscaped has run, so the backslashes added here do not
// pass through it.
QString quoted(const QString& text) {
    return QLatin1Char('"') +
           QString::fromStdString(escaped(text)).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
           QLatin1Char('"');
}

// The count must match exactly: surplus words fail as missing ones do, so a text with spaces has
// to be quoted in the script to count as one argument.
void need(const QStringList& args, qsizetype count, const char* form) {
    if (args.size() != count)
        throw UiScriptError{QStringLiteral("ожидается: %1").arg(QString::fromUtf8(form))};
}

// Rows and columns are zero-based in the engine and one-based in a name: for row 4, column 2 the
// letter of column 3 is asked for and the row prints as 5.
QString cellName(int row, int col) {
    return getColumnLetterByNumber(col + 1) + QString::number(row + 1);
}

QString areaName(const engine::Area& area) {
    const QString first = cellName(area.top, area.left);
    return area.top == area.bottom && area.left == area.right
               ? first
               : first + QLatin1Char(':') + cellName(area.bottom, area.right);
}

// A widget of another kind gives an empty string, which a caller cannot tell from an empty editor.
QString plainText(const QWidget& widget) {
    if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(&widget)) return edit->toPlainText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(&widget)) return edit->toPlainText();
    return {};
}

// The innermost window that a line opened and waits for: a popup menu, else a modal window.
QWidget* openWindow() {
    QWidget* window = QApplication::activePopupWidget();
    if (!window) window = QApplication::activeModalWidget();
    // A window that is already hidden counts as none, so lines after a close go back to the frame.
    return window && window->isVisible() ? window : nullptr;
}

// Input goes through the window system's entry points, as a user's does: to the top-level window
// under the point, where modality and popups have their say, and on to the widget there.
struct WindowPoint {
    // Null while the top-level widget has no native window, so the widget must have been shown
    // before input is sent to it. The point is in that top-level widget's coordinates.
    QWindow* window;
    QPoint point;
};

WindowPoint windowPoint(QWidget& widget, QPoint point) {
    QWidget* top = widget.window();
    return {top->windowHandle(), widget.mapTo(top, point)};
}

// The widget only supplies the position; whatever lies on top there gets the click. If the click
// opens a modal window, this call returns only after that window has closed.
void click(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
    const WindowPoint at = windowPoint(widget, point);
    QTest::mouseClick(at.window, button, {}, at.point);
}

// Keys go to the window a line opened and waits for, as soon as it shows (the window system's
// activation of it may come later); otherwise to the window with the keyboard focus.
QWindow* keyWindow(QWidget& fallback) {
    if (QWidget* window = openWindow()) return window->windowHandle();
    if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
    return fallback.window()->windowHandle();
}

// Removes each ampersand, so a script names the button "&Open" simply as Open.
QString withoutMnemonic(const QString& text) {
    return QString(text).remove(QLatin1Char('&'));
}

}  // namespace

// --- script --------------------------------------------------------------------------------------

std::vector<ScriptLine> parseScript(const QString& text, int& failedLine) {
    std::vector<ScriptLine> lines;
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Trimming also drops the carriage return that Windows line ends leave after the split.
        const QString row = rows[r].trimmed();
        // Set before the row is read, so that when a quote is left open the caller finds the
        // one-based number of the bad row here, although no result comes back.
        failedLine = static_cast<int>(r + 1);
        // Only a # at the start of a row makes a comment; further on it is part of a word.
        if (row.isEmpty() || row.startsWith(QLatin1Char('#'))) continue;
        ScriptLine line{failedLine, {}};
        qsizetype i = 0;
        while (i < row.size()) {
            if (row[i].isSpace()) {
                ++i;
                continue;
            }
            QString word;
            // A quote counts only where a word begins: a"b c" gives the two words a"b and c",
            // while "b c" gives the single word b c.
            if (row[i] == QLatin1Char('"')) {
                bool closed = false;
                for (++i; i < row.size(); ++i) {
                    if (row[i] == QLatin1Char('\\') && i + 1 < row.size()) {
                        word += row[++i];
                    } else if (row[i] == QLatin1Char('"')) {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        word += row[i];
                    }
                }
                if (!closed) throw UiScriptError{QStringLiteral("кавычка не закрыта")};
            } else {
                while (i < row.size() && !row[i].isSpace()) word += row[i++];
            }
            // The word is added even when empty, which is how "" passes an empty argument.
            line.words << word;
        }
        // The row was neither empty nor blank, so the line has at least one word; execute relies
        // on that when it takes the first.
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- player --------------------------------------------------------------------------------------

UiPlayer::UiPlayer(TSpreadSheetFrame& frame, QString scriptPath, std::vector<ScriptLine> lines)
    : frame_(frame), scriptPath_(std::move(scriptPath)), lines_(std::move(lines)) {
    // Upper bound, in milliseconds and while an event loop runs, on how long an opened window
    // waits before the script goes on inside it.
    watch_.setInterval(10);
    connect(&watch_, &QTimer::timeout, this, &UiPlayer::onWatch);
}

void UiPlayer::print(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    // Written as UTF-8 bytes whatever the locale, and flushed after each line, so a reader of the
    // pipe sees a line at once, even while a window keeps the script waiting.
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The handlers hold a plain pointer to this player, so it has to outlive the frame's events or the
// handlers must be replaced first. Arguments are escaped one by one and joined by tabs, which
// keeps the fields apart.
void UiPlayer::assignReportingEvents() {
    const auto event = [this](const QString& name, const QStringList& args) {
        QString line = QStringLiteral("event\t") + name;
        for (const QString& arg : args) line += QLatin1Char('\t') + QString::fromStdString(escaped(arg));
        print(line);
    };
    frame_.OnActiveCellChanged = [event](TSpreadSheetFrame&, const QString& sheet, const QString& link,
                                         QPoint cell) {
        event(QStringLiteral("OnActiveCellChanged"),
              {sheet, link, QStringLiteral("%1,%2").arg(cell.x()).arg(cell.y())});
    };
    frame_.OnBeginChangeCellEditor = [event](TSpreadSheetFrame&) {
        event(QStringLiteral("OnBeginChangeCellEditor"), {});
    };
    frame_.OnEndChangeCellEditor = [event](TSpreadSheetFrame&) {
        event(QStringLiteral("OnEndChangeCellEditor"), {});
    };
    // The arguments come by reference and could be changed here; the player only prints them and
    // leaves them as they are.
    frame_.OnParamFieldsLoaded = [event](TSpreadSheetFrame&, QString& name, QString& caption, QString& field,
                                         QString& value) {
        event(QStringLiteral("OnParamFieldsLoaded"), {name, caption, field, value});
    };
}

void UiPlayer::reportEntryFailures() {
    // Nobody could click a message box away here: what the frame's handlers report is a line on
    // stderr, with the script line that caused it.
    const QPointer<UiPlayer> player(this);
    // The reporter is set for the whole program and may outlive the player, hence the guarded
    // pointer: without a player, or between lines when failedLine_ is 0, the message goes out
    // without a script position. simplified() keeps a message with line breaks on one line.
    sheetview::setEntryReporter([player](QObject*, const sheetview::EntryFailure& failure) {
        QString line = QStringLiteral("tabulon: ");
        if (player && player->failedLine_ > 0)
            line += QStringLiteral("%1:%2: ").arg(player->scriptPath_).arg(player->failedLine_);
        if (failure.kind == sheetview::EntryFailure::Kind::Fault) line += QStringLiteral("сбой: ");
        line += failure.message.simplified();
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    });
}

void UiPlayer::run() {
    // The timer must run before the first line does, since that line may already open a modal
    // window and only the timer can then carry the script on.
    watch_.start();
    runLines();
    watch_.stop();
    // Thrown here, after the windows have closed and outside their event loops. As next_ is not
    // reset, a player plays its script once.
    if (failure_) throw *failure_;
}

void UiPlayer::runLines() {
    while (next_ < lines_.size() && !failure_) {
        // The window this run serves is hidden or deleted, so the remaining lines belong to the
        // run outside it. Returning lets the line that opened the window finish.
        if (!served_.empty() && (!served_.back() || !served_.back()->isVisible())) return;
        // The cursor moves on before the line runs: a nested run may start during execute and must
        // take the next line, not this one again.
        const ScriptLine& line = lines_[next_++];
        failedLine_ = line.number;
        lineRunning_ = true;
        try {
            execute(line);
        } catch (const UiScriptError& e) {
            // Kept rather than thrown, because this may be a nested run called from a timer inside
            // an event loop, and Qt does not support exceptions passing through that. The stored
            // error also ends the loops of the outer runs.
            failure_ = e;
        }
        lineRunning_ = false;
        // After a success no line is to blame for later reports; after a failure the number stays
        // for failedLine().
        if (!failure_) failedLine_ = 0;
        // Lets posted events and repaints take effect before the next line looks at the result.
        // lineRunning_ is false by now, so the watch does not start a nested run from here.
        QApplication::processEvents();
    }
    // Nothing more to do inside a window: it closes, so that the line that opened it returns.
    if (!served_.empty() && served_.back() && served_.back()->isVisible()) {
        // Also reached after a failure, as the opening line would otherwise block for good. A
        // dialog is rejected, which ends its loop with the cancel result; a menu or another window
        // is simply closed.
        if (auto* dialog = qobject_cast<QDialog*>(served_.back().data()))
            dialog->reject();
        else
            served_.back()->close();
    }
}

// A line that opened a modal window is still running: the following lines act inside it.
void UiPlayer::onWatch() {
    QWidget* modal = openWindow();
    if (!modal) return;
    // The innermost run already serves this window; a second one would take its lines out of
    // order.
    if (!served_.empty() && served_.back() == modal) return;
    // Only a window that shows while a line is being executed has a blocked line behind it.
    if (!lineRunning_) return;
    const int runningLine = failedLine_;
    served_.push_back(modal);
    runLines();
    served_.pop_back();
    if (!failure_) failedLine_ = runningLine;
    // The nested run left this false, but the line that opened the window is still inside execute.
    lineRunning_ = true;
}

void UiPlayer::execute(const ScriptLine& line) {
    const QString& verb = line.words.first();
    const QStringList args = line.words.mid(1);
    if (verb == QLatin1String("click") || verb == QLatin1String("dblclick") ||
        verb == QLatin1String("rclick") || verb == QLatin1String("drag")) {
        mouse(verb, args);
    } else if (verb == QLatin1String("type")) {
        need(args, 1, "type TEXT");
        typeText(args[0], frame_);
    } else if (verb == QLatin1String("key")) {
        need(args, 1, "key KEYS");
        pressKeys(args[0], frame_);
    } else if (verb == QLatin1String("call")) {
        call(args);
    } else if (verb == QLatin1String("show")) {
        show(args);
    } else if (verb == QLatin1String("host")) {
        host(args);
    } else if (verb == QLatin1String("dialog")) {
        dialog(args);
    } else if (verb == QLatin1String("shot")) {
        need(args, 1, "shot FILE.png");
        shot(args[0]);
    } else {
        throw UiScriptError{QStringLiteral("неизвестная команда «%1»").arg(verb)};
    }
}

// --- input ---------------------------------------------------------------------------------------

void UiPlayer::mouse(const QString& verb, const QStringList& args) {
    if (verb == QLatin1String("drag")) {
        need(args, 2, "drag PLACE PLACE");
        const UiPlace from = resolvePlace(frame_, args[0]);
        // Both places are resolved before the button goes down, so an unknown target fails without
        // leaving a drag half done.
        const UiPlace to = resolvePlace(frame_, args[1]);
        const WindowPoint start = windowPoint(*from.widget, from.point);
        const WindowPoint end = windowPoint(*to.widget, to.point);
        // Press, moves and release all go to one window and their points are relative to it, so an
        // end in another window would have no meaning there.
        if (start.window != end.window)
            throw UiScriptError{QStringLiteral("перетаскивать можно только в одном окне")};
        QTest::mousePress(start.window, Qt::LeftButton, {}, start.point);
        // The way has a stop at the midpoint: a drag from (10, 10) to (110, 50) moves over (60,
        // 30) before it reaches the end, so the receiver gets more than one move.
        QTest::mouseMove(start.window, (start.point + end.point) / 2);
        QTest::mouseMove(start.window, end.point);
        QTest::mouseRelease(start.window, Qt::LeftButton, {}, end.point);
        return;
    }
    need(args, 1, "click PLACE");
    const UiPlace place = resolvePlace(frame_, args[0]);
    if (verb == QLatin1String("dblclick")) {
        const WindowPoint at = windowPoint(*place.widget, place.point);
        QTest::mouseDClick(at.window, Qt::LeftButton, {}, at.point);
    } else {
        click(*place.widget, place.point, verb == QLatin1String("rclick") ? Qt::RightButton : Qt::LeftButton);
    }
}

void UiPlayer::typeText(const QString& text, QWidget& fallback) {
    for (const QChar ch : text) {
        // Each key goes where the focus is at that moment, as a typist's would.
        const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, keyWindow(fallback), key, QString(ch), Qt::NoModifier);
        // The window is looked up again for the release, because the press may have opened a
        // window or moved the focus.
        QTest::sendKeyEvent(QTest::Release, keyWindow(fallback), key, QString(ch), Qt::NoModifier);
    }
}

void UiPlayer::pressKeys(const QString& keys, QWidget& fallback) {
    // Portable text means the English key names whatever the system language. A comma separates
    // chords: "Ctrl+A, Del" presses two, one after the other.
    const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
    if (sequence.isEmpty()) throw UiScriptError{QStringLiteral("неизвестные клавиши «%1»").arg(keys)};
    for (int i = 0; i < sequence.count(); ++i) {
        const QKeyCombination combination = sequence[i];
        // A name that cannot be read may still give a non-empty sequence, so each chord is checked
        // too. Those before a bad one have been pressed by then.
        if (combination.key() == Qt::Key_unknown || combination.key() == 0)
            throw UiScriptError{QStringLiteral("неизвестные клавиши «%1»").arg(keys)};
        QTest::keyClick(keyWindow(fallback), combination.key(), combination.keyboardModifiers());
    }
}

// --- call ----------------------------------------------------------------------------------------

void UiPlayer::call(const QStringList& args) {
    if (args.isEmpty()) throw UiScriptError{QStringLiteral("ожидается: call ОПЕРАЦИЯ АРГУМЕНТ…")};
    const UiArguments arguments(args.mid(1));
    const UiOperation* found = nullptr;
    bool named = false;
    // Operations can share a name and differ in the number of arguments. The name and the full
    // match are tracked apart, so the error can say whether the name or the count is wrong.
    for (const UiOperation& operation : uiOperations()) {
        if (operation.name != args[0]) continue;
        named = true;
        if (operation.arguments == arguments.count()) found = &operation;
    }
    if (!named) throw UiScriptError{QStringLiteral("неизвестная операция «%1»").arg(args[0])};
    if (!found)
        throw UiScriptError{QStringLiteral("у операции «%1» нет варианта с %2 аргументами")
                                .arg(args[0])
                                .arg(arguments.count())};
    try {
        const UiAnswer result = found->run(frame_, arguments);
        // An operation without an answer prints a bare "=", while an empty answer prints "= " with
        // nothing after the space.
        print(result ? QStringLiteral("= ") + QString::fromStdString(escaped(*result)) : QStringLiteral("="));
    } catch (const UiScriptError&) {
        // An error in the script itself ends the play. Another standard exception counts as the
        // operation's outcome: it is printed after "!" and the script goes on.
        throw;
    } catch (const std::exception& e) {
        print(QStringLiteral("! ") + QString::fromUtf8(e.what()).simplified());
    }
}

// --- show ----------------------------------------------------------------------------------------

void UiPlayer::show(const QStringList& args) {
    // value(0) gives an empty string when there are no arguments, so a bare "show" falls through
    // to the usage error.
    if (args.value(0) == QLatin1String("editor") && args.size() == 1) return showEditor();
    if (args.value(0) == QLatin1String("cell") && args.size() == 2) return showCell(args[1]);
    if (args.value(0) == QLatin1String("active") && args.size() == 1) return showActive();
    if (args.value(0) == QLatin1String("dialog") && args.size() == 1) return showDialog();
    throw UiScriptError{
        QStringLiteral("ожидается: show editor | show cell PLACE | show active | show dialog")};
}

void UiPlayer::showEditor() {
    // Without an active cell editor the frame's FormulaColorEdit is described instead, with
    // editing=0 and selection=0,0.
    CellEditor* editor = frame_.SpreadSheetControl().getActiveCellEditor();
    QWidget& shown =
        editor ? static_cast<QWidget&>(*editor) : static_cast<QWidget&>(frame_.FormulaColorEdit());
    const QPoint origin = shown.mapTo(&frame_, QPoint(0, 0));
    int start = 0;
    int length = 0;
    QTextDocument* document = nullptr;
    if (editor) {
        const QTextCursor cursor = editor->textCursor();
        start = cursor.selectionStart();
        length = cursor.selectionEnd() - start;
        document = editor->document();
    } else {
        document = frame_.FormulaColorEdit().document();
    }
    // The text is filled in last: arg() replaces the lowest marker left in the whole string, so a
    // "%1" inside the text would be taken for a marker by any later call.
    print(QStringLiteral("editor visible=%1 x=%2 y=%3 w=%4 h=%5 editing=%6 selection=%7,%8 text=%9")
              .arg(shown.isVisible() ? 1 : 0)
              .arg(origin.x())
              .arg(origin.y())
              .arg(shown.width())
              .arg(shown.height())
              .arg(editor && editor->isEditing() ? 1 : 0)
              .arg(start)
              .arg(length)
              .arg(quoted(plainText(shown))));
    // Coloured stretches, however the editor colours them: formats of the text itself, of its
    // layout (a highlighter) or extra selections.
    struct Span {
        int start, length;
        QTextCharFormat format;
    };
    std::vector<Span> spans;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.hasProperty(QTextFormat::ForegroundBrush) || format.fontWeight() > QFont::Normal)
                spans.push_back({fragment.position(), fragment.length(), format});
        }
        // These ranges count from the start of their block, the other two sources from the start
        // of the document: range start 3 in a block at 10 becomes 13.
        if (block.layout())
            for (const QTextLayout::FormatRange& range : block.layout()->formats())
                spans.push_back({block.position() + range.start, range.length, range.format});
    }
    if (editor)
        for (const QTextEdit::ExtraSelection& selection : editor->extraSelections())
            spans.push_back({selection.cursor.selectionStart(),
                             selection.cursor.selectionEnd() - selection.cursor.selectionStart(),
                             selection.format});
    // The sources were gathered one after the other, so only sorting puts the stretches in text
    // order.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    // A stretch in the editor's own look is no highlight.
    const QColor plain = shown.palette().color(QPalette::Text);
    std::erase_if(spans, [&](const Span& span) {
        // A foreground equal to the palette's text colour does not count as colour; such a stretch
        // stays only if it is bold.
        const bool coloured = span.format.hasProperty(QTextFormat::ForegroundBrush) &&
                              span.format.foreground().color() != plain;
        return span.length <= 0 || (!coloured && span.format.fontWeight() <= QFont::Normal);
    });
    for (const Span& span : spans)
        print(QStringLiteral("span %1 %2 %3 %4")
                  .arg(span.start)
                  .arg(span.length)
                  .arg(span.format.foreground().color().name())
                  .arg(span.format.fontWeight() > QFont::Normal ? QStringLiteral("bold")
                                                                : QStringLiteral("plain")));
}

void UiPlayer::showCell(const QString& place) {
    const UiCellPlace cell = resolveCellPlace(frame_, place);
    const engine::Sheet& sheet = *cell.canvas->activeSheet();
    const engine::Cell* content = sheet.cell(cell.row, cell.col);
    std::string line = "cell\t" + escaped(place) + '\t';
    QString shown;
    // A missing cell and one with an empty value print alike, as dashes and an empty shown text.
    // The input text that follows is asked for in both cases.
    if (content && !content->value.isEmpty()) {
        appendValue(content->value, line);
        // Made anew for each call, so the format is worked out from the book and the cell's style
        // as they are now.
        sheetview::CellLookCache looks;
        shown = sheetview::displayText(content->value, *looks.look(sheet.book(), content->style).format).text;
    } else {
        line += "-\t-";
    }
    line += '\t' + escaped(engine::cellinput::text(sheet, cell.row, cell.col));
    print(QString::fromStdString(line) + QStringLiteral("\tshown=") + quoted(shown));
}

void UiPlayer::showActive() {
    TSpreadSheetControl& control = frame_.SpreadSheetControl();
    const QWidget* focus = QApplication::focusWidget();
    SheetCanvas* active = nullptr;
    // The canvas with the keyboard focus comes first. Its shown editor is compared separately, so
    // the match does not depend on the editor being a child of the canvas. Failing that, a canvas
    // with a visible editor is taken, and last the main one.
    for (SheetCanvas* canvas : control.canvases())
        if (focus && (canvas->isAncestorOf(focus) || focus == canvas || focus == canvas->shownCellEditor()))
            active = canvas;
    if (!active)
        for (SheetCanvas* canvas : control.canvases())
            if (canvas->shownCellEditor() && canvas->shownCellEditor()->isVisible()) active = canvas;
    if (!active) active = &control.MainBook();
    const QString name = active == &control.MainBook() ? QStringLiteral("main")
                         : active == static_cast<SheetCanvas*>(control.ExtraSectionCanvas())
                             ? QStringLiteral("extra")
                             : QStringLiteral("totals");
    const engine::Sheet* sheet = active->activeSheet();
    // The two dashes stand for the cell and the selection, so the line keeps its fields when no
    // sheet is there.
    if (!sheet) return print(QStringLiteral("active ") + name + QStringLiteral(" - -"));
    const engine::CellPos cell = active->activeCell();
    // All four texts go in with one arg() call, so a percent sign in a sheet's caption is not
    // taken for a marker. A result reads like: active main Sheet1!B3 B3:C5.
    print(QStringLiteral("active %1 %2!%3 %4")
              .arg(name, engine::FormulaRenderer::validSheetName(sheet->caption()),
                   cellName(cell.row, cell.col), areaName(active->selection())));
}

// Stops the script with an error when nothing is open, so callers get a visible window; it may be
// a popup menu as well as a dialog.
QWidget& UiPlayer::openDialog() const {
    QWidget* window = openWindow();
    if (!window) throw UiScriptError{QStringLiteral("нет открытого окна")};
    return *window;
}

void UiPlayer::showDialog() {
    QWidget& dialog = openDialog();
    if (auto* menu = qobject_cast<QMenu*>(&dialog)) {
        print(QStringLiteral("menu\t") + QString::fromStdString(escaped(withoutMnemonic(menu->title()))));
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                print(QStringLiteral("item\t") +
                      QString::fromStdString(escaped(withoutMnemonic(action->text()))) +
                      (action->isEnabled() ? QString() : QStringLiteral("\tdisabled")));
        return;
    }
    print(QStringLiteral("dialog\t") + QString::fromStdString(escaped(dialog.windowTitle())));
    // The search goes through all levels of nesting, and hidden children, such as those on a page
    // not shown, are left out.
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        if (!child->isVisible()) continue;
        const auto line = [&](const char* kind, const QString& text) {
            print(QString::fromUtf8(kind) + QLatin1Char('\t') + QString::fromStdString(escaped(text)));
        };
        if (auto* label = qobject_cast<QLabel*>(child)) {
            line("label", label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            // A button without text, such as one with only an icon, has nothing a script could
            // name it by.
            if (!button->text().isEmpty()) line("button", withoutMnemonic(button->text()));
        } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
            line("combo", combo->currentText());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(child)) {
            const QAbstractItemModel* model = view->model();
            for (int r = 0; model && r < model->rowCount(); ++r) {
                // One field per column.
                QString row = QStringLiteral("row");
                for (int c = 0; c < model->columnCount(); ++c)
                    row += QLatin1Char('\t') +
                           QString::fromStdString(escaped(model->index(r, c).data().toString()));
                print(row);
            }
        } else if (qobject_cast<QLineEdit*>(child) || qobject_cast<QTextEdit*>(child) ||
                   qobject_cast<QPlainTextEdit*>(child)) {
            // The edit field inside an editable combo box is skipped, since the combo line already
            // gives its text.
            if (!qobject_cast<QComboBox*>(child->parentWidget())) line("edit", plainText(*child));
        }
    }
}

// --- host ----------------------------------------------------------------------------------------

void UiPlayer::host(const QStringList& args) {
    const QString kind = args.value(0);
    // The file is read when the host line runs; later changes to it do not reach the handler,
    // which keeps its own copy of the text.
    const auto fileText = [&]() {
        need(args, 2, "host functions|calc FILE");
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly))
            throw UiScriptError{QStringLiteral("%1: %2").arg(args[1], file.errorString())};
        return QString::fromUtf8(file.readAll());
    };
    const auto event = [this](const QString& name, const QStringList& values) {
        QString line = QStringLiteral("event\t") + name;
        for (const QString& value : values)
            line += QLatin1Char('\t') + QString::fromStdString(escaped(value));
        print(line);
    };
    if (kind == QLatin1String("functions")) {
        const QString text = fileText();
        frame_.OnGetFormulaFunctions = [text, event](TSpreadSheetFrame&, QString& result) {
            event(QStringLiteral("OnGetFormulaFunctions"), {});
            result = text;
        };
    } else if (kind == QLatin1String("calc")) {
        // The answers file of `doc calc`: each request gets its recorded answer.
        need(args, 2, "host calc FILE");
        // The handler stays on the frame after this call returns, so it shares ownership of the
        // answers and keeps them alive while it may be called.
        std::shared_ptr<TRecordedAnswers> answers;
        try {
            answers = std::make_shared<TRecordedAnswers>(TRecordedAnswers::load(args[1]));
        } catch (const BadInput& e) {
            // runLines catches only UiScriptError, so an unreadable answers file has to be turned
            // into one to be reported with its script line.
            throw UiScriptError{e.message};
        }
        TFastCalculateEvent answer = answers->event([this](const QString& note) {
            print(QStringLiteral("note\t") + QString::fromStdString(escaped(note)));
        });
        frame_.OnFastCalculate = [answers, answer, event](TSpreadSheetFrame&, const QString& function,
                                                          const QString& rows, const QString& params,
                                                          QString& result) {
            event(QStringLiteral("OnFastCalculate"), {function, rows, params});
            answer(function, rows, params, result);
        };
    } else if (kind == QLatin1String("value")) {
        need(args, 3, "host value NAME VALUE");
        // Values add up over several host lines, and a repeated name replaces its value. The
        // handler reads the map when it is called, so it also knows names added later.
        customValues_[args[1]] = args[2];
        frame_.OnCallbackGetCustomValue = [this, event](TSpreadSheetFrame&, const QString& name,
                                                        QString& value) {
            event(QStringLiteral("OnCallbackGetCustomValue"), {name});
            const auto it = customValues_.constFind(name);
            // For a name the script did not give, the value stays as the frame passed it in.
            if (it != customValues_.constEnd()) value = *it;
        };
    } else {
        throw UiScriptError{
            QStringLiteral("ожидается: host functions FILE | host calc FILE | host value NAME VALUE")};
    }
}

// --- dialog --------------------------------------------------------------------------------------

void UiPlayer::dialog(const QStringList& args) {
    QWidget& window = openDialog();
    const QString kind = args.value(0);
    if (args.size() != 2)
        throw UiScriptError{QStringLiteral("ожидается: dialog click|type|key|select ТЕКСТ")};
    const QString& text = args[1];
    if (kind == QLatin1String("click")) {
        if (auto* menu = qobject_cast<QMenu*>(&window)) {
            for (QAction* action : menu->actions())
                if (action->isVisible() && !action->isSeparator() &&
                    withoutMnemonic(action->text()) == text) {
                    // Nothing of the window is touched after the click, since the click may have
                    // closed and destroyed it. The button case below returns at once for the same
                    // reason.
                    click(*menu, menu->actionGeometry(action).center());
                    return;
                }
            throw UiScriptError{QStringLiteral("в меню нет пункта «%1»").arg(text)};
        }
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            if (button->isVisible() && withoutMnemonic(button->text()) == text) {
                click(*button, button->rect().center());
                return;
            }
        throw UiScriptError{QStringLiteral("в окне нет кнопки «%1»").arg(text)};
    }
    if (kind == QLatin1String("type")) return typeText(text, window);
    if (kind == QLatin1String("key")) return pressKeys(text, window);
    if (kind == QLatin1String("select")) {
        // Only the first column of top-level rows is compared, and the whole text must match; the
        // first hit in a visible view wins.
        for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model()) continue;
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QModelIndex index = view->model()->index(r, 0);
                if (index.data().toString() != text) continue;
                // Has to come before visualRect: a row scrolled out of view has no position in the
                // viewport that a click could reach.
                view->scrollTo(index);
                click(*view->viewport(), view->visualRect(index).center());
                return;
            }
        }
        throw UiScriptError{QStringLiteral("в окне нет строки «%1»").arg(text)};
    }
    throw UiScriptError{QStringLiteral("ожидается: dialog click|type|key|select ТЕКСТ")};
}

// --- shot ----------------------------------------------------------------------------------------

void UiPlayer::shot(const QString& path) {
    // Lets pending layout and updates from the lines before take effect, so the picture shows
    // their result.
    QApplication::processEvents();
    // A window open over the frame is part of the picture.
    QWidget* top = openWindow();
    QPixmap picture = frame_.grab();
    if (top && top->isVisible() && top != &frame_) {
        QPainter painter(&picture);
        // grab() renders only the frame's own widgets, so the open window is drawn over it at its
        // place on screen: with the frame at (100, 100) and the window at (150, 180) it lands at
        // (50, 80). What reaches beyond the frame is cut off.
        painter.drawPixmap(frame_.mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), top->grab());
    }
    QSaveFile file(path);
    // The file is replaced only by commit(), which runs only after the picture was written in
    // full, so a failed shot leaves an earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        throw UiScriptError{QStringLiteral("%1: не удалось записать снимок").arg(path)};
}

}  // namespace tabulon::app
