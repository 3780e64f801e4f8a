/*
 * Checks the function picker from its stored text to the formula it ends up changing. A function
 * is written as a comma text of KEY=value items, and a list of functions as an outer comma text
 * with one item per function. The window is filled from that list text, and the NAME of the chosen
 * row is the kind of value insertFormulaFunction puts into a cell editor. The window tests share a
 * fixture that loads two functions and shows the form before any key or mouse event is sent.
 */
#include "formulas/SSFormulaFunctions_Form.h"

#include "foundation/SSErrors.h"
#include "foundation/StringList.h"
#include "sheetview/CellEditor.h"
#include "sheetview/TestApp.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace tabulon;

namespace {

// --- text forms ------------------------------------------------------------------------------------

TEST(FormulaFunctionText, WritesTheKeysInOrderAndLeavesOutEmptyValues) {
    struct Case {
        TSSFormulaFunction function;
        const char* text;
    };
    // Quoting covers the whole KEY=value item, not just the value: the comma in the second case
    // puts the quotes before DESCRIPTION. In the last case the first "=" ends the key and the
    // second belongs to the value, while the inner quotes are doubled.
    const Case cases[] = {
        {{"SUM", "СУММ", "SUM(A1:A3)", "Сумма"},
         "NAME=SUM,ALT_NAME=СУММ,EXAMPLE=SUM(A1:A3),DESCRIPTION=Сумма"},
        {{"IF", "", "", "Условие, выбор"}, "NAME=IF,\"DESCRIPTION=Условие, выбор\""},
        {{"", "", "", ""}, ""},
        {{"", "", "=A1 \"x\"", ""}, "\"EXAMPLE==A1 \"\"x\"\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.function.saveToString(), QString::fromUtf8(c.text));
        TSSFormulaFunction read;
        // Saving again after loading compares the four fields at once, through their text.
        read.loadFromString(c.function.saveToString());
        EXPECT_EQ(read.saveToString(), c.function.saveToString());
    }
}

TEST(FormulaFunctionText, ReadsKeysInAnyCaseAndMissingOnesAsEmpty) {
    // The fields start out filled, so an empty AltName or Example afterwards proves that loading
    // clears keys the text lacks. The unknown key OTHER is passed over.
    TSSFormulaFunction function("OLD", "OLD", "OLD", "OLD");
    function.loadFromString("description=Текст,name=MAX,OTHER=1");
    EXPECT_EQ(function.Name(), "MAX");
    EXPECT_EQ(function.AltName(), "");
    EXPECT_EQ(function.Example(), "");
    EXPECT_EQ(function.Description(), "Текст");
}

TEST(FormulaFunctionsText, ListRoundTripsInOrderWithEachEntryQuotedAsAWhole) {
    TSSFormulaFunctions functions;
    // Add returns the index of the new entry. The line break in the example has to survive two
    // levels of quoting, the function's own and the list's.
    EXPECT_EQ(functions.Add("SUM", "СУММ", "SUM(A1:A3)\nSUM(1;2)", "Сумма чисел"), 0);
    EXPECT_EQ(functions.Add(TSSFormulaFunction("MAX", "", "", "")), 1);
    const QString text = functions.saveToString();
    // Each function is one item of the outer list.
    EXPECT_EQ(TStringList::FromCommaText(text).Count(), 2);

    TSSFormulaFunctions read;
    // Loading must replace the contents: with STALE kept, the count would be 3.
    read.Add("STALE", "", "", "");
    read.loadFromString(text);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Get(0).Example(), "SUM(A1:A3)\nSUM(1;2)");
    EXPECT_EQ(read.Get(0).Description(), "Сумма чисел");
    EXPECT_EQ(read.Get(1).Name(), "MAX");
    EXPECT_EQ(read.saveToString(), text);

    // Deleting outside the list changes nothing, whereas Get outside it throws. Deleting entry 0
    // moves MAX down to index 0, which leaves index 1 out of range.
    read.Delete(5);
    read.Delete(-1);
    EXPECT_EQ(read.Count(), 2);
    read.Delete(0);
    EXPECT_EQ(read.Get(0).Name(), "MAX");
    EXPECT_THROW(read.Get(1), EListIndexError);
    read.loadFromString("");
    EXPECT_EQ(read.Count(), 0);
}

// --- the window ------------------------------------------------------------------------------------

// Two functions as a host would answer them: the first with a two-line example.
QString hostList() {
    TSSFormulaFunctions functions;
    functions.Add("SUM", "Сумма", "SUM(A1:A3)\nСумма трёх ячеек", "Складывает числа.");
    functions.Add("LARGE", "Наибольшее", "", "K-е наибольшее значение.");
    return functions.saveToString();
}

// Opens a form with the two functions of hostList for each test. The child widgets are looked up
// by object name, so renaming one in the form makes the lookup return null here.
class PickerTest : public sheetview::test::WidgetTest {
protected:
    PickerTest() {
        // The list is set before the window is shown, because the tests expect the first row to be
        // selected and described on opening.
        form.SetFormulaFunctions(hostList());
        form.show();
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QTableWidget& list() { return *form.findChild<QTableWidget*>("lstFunctions"); }
    QTextDocument& description() { return *form.findChild<QTextEdit*>("edtDescription")->document(); }
    // visualRect is in viewport coordinates, while the mouse events go to the top-level window,
    // hence the mapping to the form.
    QPoint rowCentre(int row) {
        return list().viewport()->mapTo(&form, list().visualRect(list().model()->index(row, 0)).center());
    }

    TSSFormulaFunctionsForm form;
};

TEST_F(PickerTest, FillsTheRowsAndDescribesTheFirstOnOpening) {
    ASSERT_EQ(list().rowCount(), 2);
    EXPECT_EQ(list().item(1, 0)->text(), "LARGE");
    EXPECT_EQ(list().item(1, 1)->text(), "Наибольшее");
    EXPECT_EQ(list().selectedItems().first()->row(), 0);
    EXPECT_EQ(QApplication::focusWidget(), &list());
    EXPECT_EQ(form.windowTitle(), "Выбор функции");
    EXPECT_EQ(form.FormulaFunctions(), hostList());
}

// A row holds its text and the grid line and little more: the style's header margins must not
// pad it (they made the rows look tall next to the sheet's).
TEST_F(PickerTest, RowsAreAsTallAsTheirTextAndTheGridLine) {
    const int text = QFontMetrics(list().font()).height();
    for (int row = 0; row < list().rowCount(); ++row) {
        // One pixel is for the grid line; the upper bound leaves two more as slack.
        EXPECT_GE(list().rowHeight(row), text + 1);
        EXPECT_LE(list().rowHeight(row), text + 3);
    }
}

// Each block of the description with the formats of its text.
struct ShownBlock {
    QString text;
    bool bold;
    bool italic;
    // Lets EXPECT_EQ compare whole vectors of blocks.
    bool operator==(const ShownBlock&) const = default;
};
// Reduces a document to one entry per block. A block counts as bold or italic by its text
// fragments, so an empty block, which has none, comes out as neither.
std::vector<ShownBlock> shownBlocks(const QTextDocument& document) {
    std::vector<ShownBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        ShownBlock shown{block.text(), false, false};
        bool uniform = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const bool bold = format.fontWeight() == QFont::Bold;
            // From the second fragment on, the format is compared with the one before it. A block
            // of mixed formats fails the test, since a single pair of flags could not describe it.
            if (it != block.begin() && (bold != shown.bold || format.fontItalic() != shown.italic))
                uniform = false;
            shown.bold = bold;
            shown.italic = format.fontItalic();
        }
        EXPECT_TRUE(uniform) << block.text().toStdString();
        blocks.push_back(shown);
    }
    return blocks;
}

TEST_F(PickerTest, ExampleShowsItsFirstLineBoldAndTheRestItalicAboveThePlainDescription) {
    // The empty block separates the example from the description and stays even when there is no
    // example.
    EXPECT_EQ(shownBlocks(description()), (std::vector<ShownBlock>{{"SUM(A1:A3)", true, false},
                                                                   {"Сумма трёх ячеек", false, true},
                                                                   {"", false, false},
                                                                   {"Складывает числа.", false, false}}));
    // Without an example: the empty line and the description, nothing formatted.
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(shownBlocks(description()),
              (std::vector<ShownBlock>{{"", false, false}, {"K-е наибольшее значение.", false, false}}));
}

TEST_F(PickerTest, EnterChoosesTheSelectedFunction) {
    // Down moves from the first row to LARGE. The choice is its NAME, not the alternative name
    // shown in the second column.
    QTest::keyClick(&list(), Qt::Key_Down);
    QTest::keyClick(&list(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ChosenFunction(), "LARGE");
}

TEST_F(PickerTest, EscapeAndCancelChooseNothing) {
    QTest::keyClick(&list(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.ChosenFunction(), "");

    // The same form is shown again, so Cancel is also tried on a window that was closed once
    // before.
    form.show();
    QTest::mouseClick(form.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ChosenFunction(), "");
}

TEST_F(PickerTest, DoubleClickChoosesTheRowOnTheRelease) {
    // The events go to the window and not to the viewport, so Qt itself finds the widget under the
    // point, as with a real mouse.
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.ChosenFunction(), "LARGE");
}

TEST_F(PickerTest, SingleClicksOnlySelect) {
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(list().selectedItems().first()->row(), 1);
    // The choice stays empty while the form is open, even though a row is selected.
    EXPECT_EQ(form.ChosenFunction(), "");
}

// Accepted does not mean that a function was chosen: with no rows, or with an entry that has no
// NAME, OK still accepts. A caller has to look at ChosenFunction as well.
TEST(PickerWithoutFunctions, OkClosesWithAnEmptyChoice) {
    sheetview::test::ensureApp();
    for (const QString& listText : {QString(), QStringLiteral("\"ALT_NAME=без имени\"")}) {
        TSSFormulaFunctionsForm form;
        form.SetFormulaFunctions(listText);
        form.show();
        QTest::mouseClick(form.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.ChosenFunction(), "") << listText.toStdString();
    }
}

// --- insertion into the edited formula ------------------------------------------------------------

TEST(InsertFormulaFunction, ReplacesTheSelectionAndPutsTheCaretBetweenTheParentheses) {
    sheetview::test::ensureApp();
    struct Case {
        int anchor, position;
        const char* name;
        const char* text;
        int caret;
    };
    // The text is "=SUM(A1)" each time. With the caret at 3, LARGE() goes between "=SU" and
    // "M(A1)", and the caret ends at 3 + 5 + 1 = 9, just after the "(". With SUM selected the
    // insertion starts at 1, so the caret ends at 7, whichever way the selection was made.
    const Case cases[] = {
        {3, 3, "LARGE", "=SULARGE()M(A1)", 9},  // caret after =SU
        {1, 4, "LARGE", "=LARGE()(A1)", 7},     // SUM selected
        {4, 1, "LARGE", "=LARGE()(A1)", 7},     // selected backwards
        {3, 3, "", "=SUM(A1)", 3},              // nothing chosen
    };
    for (const Case& c : cases) {
        QWidget window;
        // Declared after the window, so it is destroyed first and the window does not delete it as
        // a child.
        sheetview::CellEditor editor(&window);
        auto* other = new QPushButton(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        editor.beginEdit("=SUM(A1)");
        QTextCursor selection = editor.textCursor();
        // The first call sets the anchor and the second moves only the position, so an anchor of 4
        // with a position of 1 makes a backward selection.
        selection.setPosition(c.anchor);
        selection.setPosition(c.position, QTextCursor::KeepAnchor);
        editor.setTextCursor(selection);
        // Takes the focus away, as an opened picker would; the insertion has to bring it back
        // without ending the edit.
        other->setFocus();

        insertFormulaFunction(editor, c.name);
        EXPECT_EQ(editor.text(), c.text);
        EXPECT_EQ(editor.textCursor().position(), c.caret) << c.text;
        EXPECT_FALSE(editor.textCursor().hasSelection());
        EXPECT_TRUE(editor.hasFocus());
        EXPECT_TRUE(editor.isEditing());
    }
}

}  // namespace
