/*
 * Checks the function picker of the formula editor and the registry of clicked controls, the
 * widgets that may be pressed without ending an edit. The fixture supplies two functions through
 * the frame's event, starts a formula in a cell and drives the modal picker from a timer. The
 * tests then look at the formula text, the caret, the focus and whether the editing goes on.
 */
#include "FrameFixture.h"

#include "engine/CellInput.h"
#include "formulas/SSFormulaFunctions_Form.h"
#include "foundation/SSErrors.h"
#include "sheetview/CellEditor.h"
#include "sheetview/EntryReports.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace tabulon;
using namespace tabulon::frame::test;

namespace {

class FramePickerTest : public FrameTest {
protected:
    FramePickerTest() {
        TSSFormulaFunctions functions;
        functions.Add("SUM", "Сумма", "SUM(A1:A3)", "Складывает числа.");
        functions.Add("LARGE", "Наибольшее", "LARGE(A1:A9;2)", "K-е наибольшее значение.");
        // The list is serialised once and kept inside the handler, so it outlives the local object
        // it came from.
        frame.OnGetFormulaFunctions = [this, list = functions.saveToString()](TSpreadSheetFrame& sender,
                                                                              QString& result) {
            EXPECT_EQ(&sender, &frame);
            EXPECT_EQ(result, "");
            result = list;
            ++asked;
        };
    }
    sheetview::CellEditor& editFormula(const char* text) {
        // Typing into the same cell again replaces its content, so a test may call this more than
        // once.
        clickCell(main(), 1, 2);
        QTest::keyClicks(&main(), text);
        QApplication::processEvents();
        sheetview::CellEditor* editor = control().getActiveCellEditor();
        // The function returns a reference, so it cannot use ASSERT; without an open editor there
        // is nothing to return.
        if (!editor || !editor->isEditing()) throw std::runtime_error("not editing");
        return *editor;
    }
    // Clicks the picker button and, once the picker is up, does what `inPicker` says there.
    void pick(const std::function<void(TSSFormulaFunctionsForm&)>& inPicker) {
        bool seen = false;
        // Queued before the click, because the click does not return while the modal picker is
        // open. The picker's own event loop then runs this, and `inPicker` has to close the form.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TSSFormulaFunctionsForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seen = true;
            inPicker(*form);
        });
        QTest::mouseClick(&frame.FormulaFunctionsButton(), Qt::LeftButton);
        // Catches a click that opened no picker.
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The window system gives the frame's window the activation back; offscreen, the test does.
        frame.activateWindow();
        QApplication::processEvents();
    }
    static QTableWidget& list(TSSFormulaFunctionsForm& form) {
        return *form.findChild<QTableWidget*>("lstFunctions");
    }

    int asked = 0;
};

TEST_F(FramePickerTest, ChosenFunctionGoesIntoTheFormulaBetweenItsParentheses) {
    sheetview::CellEditor& editor = editFormula("=1+");
    pick([](TSSFormulaFunctionsForm& form) {
        EXPECT_EQ(list(form).rowCount(), 2);
        // Moves from the first function to the second, LARGE.
        QTest::keyClick(&list(form), Qt::Key_Down);
        QTest::keyClick(&list(form), Qt::Key_Return);
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editor.text(), "=1+LARGE()");
    // Three characters of =1+, five of LARGE and the opening parenthesis put the caret at 9, ready
    // for the arguments.
    EXPECT_EQ(editor.textCursor().position(), 9);
    EXPECT_TRUE(editor.isEditing());
    EXPECT_TRUE(editor.hasFocus());
}

TEST_F(FramePickerTest, CancellingLeavesTheFormulaAndGivesTheEditorTheFocusBack) {
    sheetview::CellEditor& editor = editFormula("=1+");
    // Both ways of leaving without a choice run on the same editor, so the first must leave it fit
    // for the second.
    for (const char* button : {"btnCancel", "btnOK"}) {
        pick([button](TSSFormulaFunctionsForm& form) {
            if (QString(button) == "btnOK") list(form).clearSelection();  // OK with nothing chosen
            form.findChild<QPushButton*>(button)->click();
        });
        EXPECT_EQ(editor.text(), "=1+") << button;
        EXPECT_EQ(editor.textCursor().position(), 3);
        EXPECT_TRUE(editor.isEditing());
        EXPECT_TRUE(editor.hasFocus());
    }
}

TEST_F(FramePickerTest, AHostsFailureIsShownAndLeavesTheFormulaAsItWas) {
    sheetview::CellEditor& editor = editFormula("=1+");
    frame.OnGetFormulaFunctions = [](TSpreadSheetFrame&, QString&) {
        throw TSSException(TErrorType::etError, 1, "Список функций недоступен");
    };
    // Collects the report so that the test can compare it.
    const sheetview::test::RecordedEntryFailures reports;
    QTest::mouseClick(&frame.FormulaFunctionsButton(), Qt::LeftButton);
    EXPECT_EQ(reports.refusals(), QStringList{"Список функций недоступен"});
    EXPECT_EQ(editor.text(), "=1+");
    EXPECT_TRUE(editor.isEditing());
}

TEST_F(FramePickerTest, InsertionReplacesTheSelectedText) {
    sheetview::CellEditor& editor = editFormula("=SUM(A1)");
    // textCursor returns a copy, so moving the caret takes effect only with setTextCursor.
    QTextCursor caret = editor.textCursor();
    // Position 3 lies between U and M. With nothing selected the text goes in right there, even in
    // the middle of a name.
    caret.setPosition(3);
    editor.setTextCursor(caret);
    frame.insertFormulaFunction("LARGE");
    EXPECT_EQ(editor.text(), "=SULARGE()M(A1)");
    editor.setText("=SUM(A1)");
    caret = editor.textCursor();
    // The anchor at 1 and the caret at 4 select SUM, which is replaced, while (A1) stays. The
    // caret ends at 1 + 5 + 1 = 7, inside the new parentheses.
    caret.setPosition(1);
    caret.setPosition(4, QTextCursor::KeepAnchor);
    editor.setTextCursor(caret);
    frame.insertFormulaFunction("LARGE");
    EXPECT_EQ(editor.text(), "=LARGE()(A1)");
    EXPECT_EQ(editor.textCursor().position(), 7);
}

TEST_F(FramePickerTest, ALoadStartsTheRegistryAnewWithThePickerButton) {
    QPushButton hostControl;
    EXPECT_GE(frame.RegisterClickedControl(&hostControl), 0);
    // A control can be registered only once; a second attempt returns -1.
    EXPECT_EQ(frame.RegisterClickedControl(&hostControl), -1);
    frame.LoadFromXML(xml.documentElement());
    EXPECT_EQ(frame.UnregisterClickedControl(&hostControl), -1);  // forgotten by the load
    // Refused because the load has already registered the picker button again by itself.
    EXPECT_EQ(frame.RegisterClickedControl(&frame.FormulaFunctionsButton()), -1);
    frame.ClearClickedControls();
    // Clearing removes the picker button as well, so it now takes the first place, 0.
    EXPECT_EQ(frame.RegisterClickedControl(&frame.FormulaFunctionsButton()), 0);
    EXPECT_FALSE(frame.IsClickedControlPressed());
}

// A host's buttons on the frame's form: one registered as a clicked control, one not.
TEST_F(FramePickerTest, AHostsRegisteredButtonKeepsTheFormulaEditingAndAnotherEndsIt) {
    // The frame is the parent and deletes the buttons, so the test does not.
    auto* registered = new QPushButton("Параметр", &frame);
    auto* other = new QPushButton("Другая", &frame);
    registered->setGeometry(frame.width() - 200, 2, 90, 20);
    other->setGeometry(frame.width() - 100, 2, 90, 20);
    registered->show();
    other->show();
    frame.RegisterClickedControl(registered);
    // Sends the click to the window at the button's position rather than to the button, so the
    // focus changes as it would for a user's click.
    const auto press = [&](QPushButton* button) {
        QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&frame, button->rect().center()));
        QApplication::processEvents();
    };

    sheetview::CellEditor* editor = &editFormula("=1+2");
    press(other);
    // The editing ends by committing: the formula is in the cell afterwards.
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(engine::cellinput::text(*main().activeSheet(), 1, 2), "=1+2");

    editor = &editFormula("=2+3");
    press(registered);
    // The button does take the focus, yet the edit stays open with its text unchanged.
    EXPECT_EQ(QApplication::focusWidget(), registered);
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->text(), "=2+3");
    // The pressed state must not outlast the click.
    EXPECT_FALSE(frame.IsClickedControlPressed());
}

}  // namespace
