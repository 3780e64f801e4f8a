/*
 * Drives the formula editor inside a real sheet canvas: typing, bracket and reference colours, the
 * check made on Enter, and the ways an edit ends. The fixture installs a factory on the canvas
 * that creates the editor and diverts its messages into a list, so tests can read what a user
 * would be told. Tests mostly start an edit in B3 through edit(), act on the editor, then look at
 * the highlighted runs, the messages, or the cell after the edit has closed. A1 holds 2, and the
 * expected formula results build on it.
 */
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"
#include "formulas/SSInplaceTextExtEdit.h"
#include "sheetview/SheetCanvas.h"
#include "sheetview/TestApp.h"

#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tabulon;
using tabulon::engine::CellPos;

namespace {

// A canvas whose cells are edited with the formula editor, shown, with the editor's messages
// collected instead of shown in boxes.
class FormulaEditorTest : public sheetview::test::WidgetTest {
protected:
    FormulaEditorTest() {
        sheet.setValue(0, 0, 2.0);
        // Has to be in place before the first edit starts, as the canvas gets its editor from
        // here. The cast to TSSInplaceTextExtEdit in edit() relies on this factory making no other
        // type.
        canvas.createCellEditor = [this](QWidget* parent) -> sheetview::CellEditor* {
            auto* editor = new TSSInplaceTextExtEdit(parent, &canvas);
            editor->showMessage = [this](const QString& message) { messages << message; };
            return editor;
        };
        canvas.showBook(&book);
        canvas.resize(600, 300);
        canvas.show();
        QApplication::setActiveWindow(&canvas);
        canvas.setFocus();
        // Row 2, column 1, counted from zero: B3.
        canvas.setActiveCell({2, 1});
    }
    // Starts editing B3 with a text and puts the caret at `caret` (the end when -1).
    TSSInplaceTextExtEdit& edit(const QString& text, int caret = -1) {
        // The edit starts empty and the text is then typed, so it passes through the editor's own
        // input handling.
        canvas.startEditing(QString());
        auto& editor = *static_cast<TSSInplaceTextExtEdit*>(canvas.activeCellEditor());
        sheetview::test::typeText(&editor, text);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(caret < 0 ? static_cast<int>(text.size()) : caret);
        editor.setTextCursor(cursor);
        return editor;
    }
    // The highlighted runs as "start:length:colour:b" (b for bold).
    static QStringList spans(const TSSInplaceTextExtEdit& editor) {
        QStringList out;
        for (const auto& s : editor.highlightedSpans())
            out << QStringLiteral("%1:%2:%3%4")
                       .arg(s.start)
                       .arg(s.length)
                       .arg(s.color.name(), s.bold ? ":b" : "");
        return out;
    }
    QString cellText(CellPos p) { return engine::cellinput::text(sheet, p.row, p.col); }

    // The order of these members matters: the sheet and the recalculation are built from the book,
    // and the canvas, declared after it, is destroyed before the book it shows.
    engine::Book book;
    engine::Sheet& sheet = book.addSheet(QStringLiteral("Лист"));
    engine::Recalc recalc{book};
    sheetview::SheetCanvas canvas;
    QStringList messages;
};

// The bracket just right of the caret is the one paired. In "=SUM(A1;(B1+C1))" a caret at 4 stands
// before the outer "(" and marks 4 and 15, while at 8 it marks the inner pair 8 and 14. A bracket
// without a partner is red and not bold wherever the caret stands, as the two rows for "=(A1+B1"
// show.
TEST_F(FormulaEditorTest, ParenthesesAreHighlightedAsTheCaretMoves) {
    struct Case {
        const char* text;
        int caret;
        QStringList spans;
    };
    const QString blue = QStringLiteral("#0000ff");
    const QString red = QStringLiteral("#ff0000");
    const Case cases[] = {
        // The caret before the first "(": it and the last ")" are bold and blue.
        {"=SUM(A1;(B1+C1))", 4, {"4:1:" + blue + ":b", "15:1:" + blue + ":b"}},
        {"=SUM(A1;(B1+C1))", 8, {"8:1:" + blue + ":b", "14:1:" + blue + ":b"}},
        // At the end nothing follows the caret: nothing is bold.
        {"=SUM(A1;(B1+C1))", -1, {}},
        {"=(A1+B1", 0, {"1:1:" + red}},
        {"=(A1+B1", 3, {"1:1:" + red}},
        {"=A1+B1)", 6, {"6:1:" + red}},
        // Parentheses inside texts and quoted sheet names are no brackets.
        {"=IF(A1=\")\";1;0)", 3, {"3:1:" + blue + ":b", "14:1:" + blue + ":b"}},
        {"='a(b'!A1+(1", 9, {"10:1:" + red}},
        // A text that is no formula is never highlighted.
        {"12(3", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.text).arg(c.caret).toStdString());
        TSSInplaceTextExtEdit& editor = edit(QString::fromUtf8(c.text), c.caret);
        EXPECT_EQ(spans(editor), c.spans);
        // Formatting is not typing: the editor has nothing to undo.
        EXPECT_FALSE(editor.document()->isUndoAvailable());
        // Discards the text, so the next case starts a new edit on an empty B3.
        canvas.finishEditing(false);
    }
}

TEST_F(FormulaEditorTest, ArrowKeysAndDeletionsMoveTheHighlight) {
    // At 0 the caret stands before "=", so nothing is marked; one step right it stands before the
    // "(" at 1, whose partner is at 7.
    TSSInplaceTextExtEdit& editor = edit(QStringLiteral("=(1+(2))"), 0);
    EXPECT_EQ(spans(editor), QStringList{});
    QTest::keyClick(&editor, Qt::Key_Right);
    EXPECT_EQ(spans(editor), QStringList({"1:1:#0000ff:b", "7:1:#0000ff:b"}));
    QTest::keyClick(&editor, Qt::Key_End);
    // Removes the last ")". The inner brackets at 4 and 6 still match each other, which leaves the
    // "(" at 1 alone and red.
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(spans(editor), QStringList({"1:1:#ff0000"}));
}

TEST_F(FormulaEditorTest, PairOfAPositionAndReferenceColours) {
    TSSInplaceTextExtEdit& editor = edit(QStringLiteral("=SUM(A1;$B$2)+LOG10(C3)"));
    TSSStdFormulaAnalyser& analyser = editor.getFormulaAnalyser();
    // Positions count from zero, and the partner is found from either end. A character that is no
    // bracket and a position past the end both give -1.
    EXPECT_EQ(analyser.getPairBracket(4), 12);
    EXPECT_EQ(analyser.getPairBracket(12), 4);
    EXPECT_EQ(analyser.getPairBracket(1), -1);  // a letter
    EXPECT_EQ(analyser.getPairBracket(99), -1);
    const TMatches matches =
        analyser.getRegExprMatches(TSSStdFormulaAnalyser::kCellReferenceExpression, editor.text());
    ASSERT_EQ(matches.size(), 4u);  // A1, $B$2, OG10 of LOG10, C3: the expression's own reading
    EXPECT_EQ(matches[1].beginIndex, 8);
    EXPECT_EQ(matches[1].Value, "$B$2");
    // The caret is at the end and the brackets match, so no bracket run is mixed in: the four runs
    // agree in number with the four matches above.
    analyser.setCellsHighlight();
    const auto runs = editor.highlightedSpans();
    ASSERT_EQ(runs.size(), 4u);
    // The hexadecimal values beside these lines are in blue, green, red order, the reverse of the
    // QColor arguments: $CC0099 is blue CC and red 99.
    EXPECT_EQ(runs[0].color, QColor(0, 0, 0xFF));     // $FF0000
    EXPECT_EQ(runs[1].color, QColor(0, 0x80, 0));     // $008000
    EXPECT_EQ(runs[2].color, QColor(0x99, 0, 0xCC));  // $CC0099
    EXPECT_EQ(runs[3].color, QColor(0x80, 0, 0));     // $000080
}

TEST_F(FormulaEditorTest, EnterRefusesWhatTheAnalyserRefusesAndAltEnterPassesOn) {
    struct Case {
        const char* typed;
        const char* message;  // empty: accepted
    };
    // The refused texts come first because they expect B3 to be still empty, and the accepted ones
    // write to it. "12(3" does not begin with "=", so its bracket is not checked.
    const Case cases[] = {
        {"=(1+2", "В формуле неверно расставлены скобки!"},
        {"=SUM(1;2))", "В формуле неверно расставлены скобки!"},
        {"=SUMM(1)", "Неизвестная функция «SUMM»"},
        {"=Нет!A1", "Нет листа «Нет»"},
        {"=A1*(2+3)", ""},
        {"12(3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        TSSInplaceTextExtEdit& editor = edit(QString::fromUtf8(c.typed));
        QTest::keyClick(&editor, Qt::Key_Return);
        if (*c.message) {
            EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
            // A refusal keeps the edit open with the typed text intact and leaves the cell
            // untouched.
            EXPECT_TRUE(canvas.isEditing());
            EXPECT_EQ(editor.text(), QString::fromUtf8(c.typed));
            EXPECT_EQ(cellText({2, 1}), QString());
            // Alt+Enter is the base editor's new line; no check runs.
            messages.clear();
            QTest::keyClick(&editor, Qt::Key_Return, Qt::AltModifier);
            EXPECT_EQ(messages, QStringList{});
            EXPECT_EQ(editor.text(), QString::fromUtf8(c.typed) + "\n");
            canvas.finishEditing(false);
        } else {
            EXPECT_EQ(messages, QStringList{});
            EXPECT_FALSE(canvas.isEditing());
            // Returns to B3 wherever Enter has left the active cell, so the next case edits the
            // same cell.
            canvas.setActiveCell({2, 1});
            EXPECT_EQ(cellText({2, 1}), QString::fromUtf8(c.typed));
            if (c.typed[0] == '=') {
                // A1 is 2, so =A1*(2+3) gives 10.
                EXPECT_EQ(sheet.value(2, 1).number(), 10.0);
            }
        }
    }
}

TEST_F(FormulaEditorTest, EditingShowsSkyBlueAndARedFrameAndEscapeRestores) {
    sheet.setValue(2, 1, 7.0);
    // Copied before the edit starts, since the canvas colours themselves change while editing.
    const QColor plainFrame = canvas.colors().selectionFrame;
    canvas.setFocus();
    QTest::keyClick(&canvas, Qt::Key_F2);
    auto& editor = *static_cast<TSSInplaceTextExtEdit*>(canvas.activeCellEditor());
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(canvas.colors().selectionFrame, QColor(0xFF, 0, 0));
    QTest::keyClicks(&editor, "=(1");
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(canvas.isEditing());
    EXPECT_EQ(sheet.value(2, 1).number(), 7.0);
    // The editor is read after the edit has ended, so the canvas has to keep the object alive
    // beyond that point.
    EXPECT_EQ(editor.text(), "7");
    EXPECT_EQ(canvas.colors().selectionFrame, plainFrame);
    EXPECT_NE(editor.palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
}

TEST_F(FormulaEditorTest, LosingTheFocusConfirmsUnlessARegisteredControlIsPressed) {
    // A child of the canvas on the stack: it goes out of scope before the canvas, which therefore
    // does not delete it.
    QWidget other(&canvas);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    bool pressed = true;
    TSSInplaceTextExtEdit& editor = edit(QStringLiteral("=A1+1"));
    // The hook reads `pressed` by reference, so changing the variable later is enough to change
    // its answer.
    editor.isClickedControlPressed = [&] { return pressed; };
    QApplication::setActiveWindow(&canvas);
    editor.setFocus();
    other.setFocus(Qt::MouseFocusReason);
    // Lets queued events run before the state is read, in case the editor reacts to the focus
    // change later.
    QApplication::processEvents();
    EXPECT_TRUE(canvas.isEditing());
    pressed = false;
    // The editor needs the focus back first; otherwise giving it to `other` again would change
    // nothing and no focus loss would occur.
    editor.setFocus();
    other.setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(canvas.isEditing());
    EXPECT_EQ(sheet.value(2, 1).number(), 3.0);
}

}  // namespace
