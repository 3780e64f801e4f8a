/*
 * Exercises the cell-format dialog on two levels. Its static functions first classify, measure and
 * build number-format codes from plain strings; then the form itself is opened on a sheet of an
 * in-memory book. A form test prepares the cells before it constructs the form, because the
 * opening kind and decimal places come from the cell's format. It then changes the choice through
 * setters or named child widgets, calls accept(), and reads the outcome from the stored style and
 * the book's undo history.
 */
#include "dialogs/SpreadSheetDesigner_Form.h"
#include "engine/Book.h"

#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "sheetview/TestApp.h"

using namespace tabulon;
using namespace tabulon::engine;
using Form = TSpreadSheetDesignerForm;

namespace {

TEST(DesignerFormats, CodesAreClassedAndMeasuredByTheirCharacters) {
    struct Case {
        QString code;
        bool number, percent, currency;
        int precision;
    };
    // The classes overlap and leave gaps: "0.00" is both number and currency, while "0.00E+00" is
    // none of the three. Precision counts zeros and points after the first point and skips other
    // characters, so "00E+00" measures 4 and the "0.0" left of "0.0.0" measures 3.
    const Case cases[] = {
        {"0", true, false, true, 0},
        {"0.00", true, false, true, 2},
        {"0.0.0", false, false, false, 3},  // what follows the first point
        {"0%", false, true, false, 0},
        {"0.0%", false, true, false, 1},
        {"#,##0.00\\$", false, false, true, 2},
        {"#,##0 ", false, false, true, 0},
        {"0.00E+00", false, false, false, 4},
        {"", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(Form::isNumber(c.code), c.number);
        EXPECT_EQ(Form::isPercent(c.code), c.percent);
        EXPECT_EQ(Form::isCurrency(c.code), c.currency);
        EXPECT_EQ(Form::getFormatPrecision(c.code), c.precision);
    }
}

TEST(DesignerFormats, KindsAndDecimalPlacesMakeTheCode) {
    // A negative precision builds the same code as 0, without a point. A date kind has no code
    // made of decimal places, so its result is empty whatever precision is passed.
    const std::tuple<int, int, QString> cases[] = {
        {Form::ftNumber, 3, "0.000"},
        {Form::ftNumber, 0, "0"},
        {Form::ftNumber, -1, "0"},
        {Form::ftCurrency, 2, "#,##0.00\\$"},
        {Form::ftCurrency, -1, "#,##0\\$"},
        {Form::ftPercent, 1, "0.0%"},
        {Form::ftPercent, 18, "0." + QString(18, '0') + "%"},
        {Form::ftDateTime, 2, ""},
    };
    for (const auto& [type, precision, code] : cases) EXPECT_EQ(Form::buildFormat(type, precision), code);
}

class DesignerFormTest : public tabulon::sheetview::test::WidgetTest {
protected:
    DesignerFormTest() : sheet(book.addSheet("Лист1")) {}
    // A cell at A1 with this value and format.
    void cell(const QString& code, Value value = Value(1234.5)) {
        Style style;
        style.numberFormat = code;
        sheet.setValue(0, 0, std::move(value));
        sheet.setStyle(0, 0, book.styles().intern(style));
    }
    // Follows the cell's style id back to the book's style table. A1 must already hold a cell,
    // since the pointer is dereferenced directly.
    QString format() const { return book.styles().at(sheet.cell(0, 0)->style).numberFormat; }

    // Must stay declared before sheet: members are initialised in declaration order, and sheet is
    // bound to what book.addSheet() returns.
    Book book;
    Sheet& sheet;
    const Area a1{0, 0, 0, 0};
};

TEST_F(DesignerFormTest, OpensOnTheKindOfTheCellsFormatAndConfirmsTheChosenPlaces) {
    struct Case {
        QString code;
        int type;
        const char* panel;
        int opened, chosen;
        QString result, sample;
    };
    // The samples show 1234.5 under the resulting code: percent multiplies by 100 to give
    // 123450,0%, and zero decimals round up to 1235, grouped by a no-break space in the currency
    // code. The last row chooses -1 places, which leaves "0" as it was.
    const Case cases[] = {
        {"0.00", Form::ftNumber, "pnlDigitFormatChildDigit", 2, 3, "0.000", "1234,500"},
        {"#,##0.00\\$", Form::ftCurrency, "pnlDigitFormatChildMoney", 2, 0, "#,##0\\$", "1\u00A0235$"},
        {"0%", Form::ftPercent, "pnlDigitFormatChildPercent", 0, 1, "0.0%", "123450,0%"},
        {"0", Form::ftNumber, "pnlDigitFormatChildDigit", 0, -1, "0", "1235"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        cell(c.code);
        Form form(sheet, a1);
        // "0.00" and "0" also pass isCurrency, so the form has to prefer number over currency to
        // open on the expected kind.
        EXPECT_EQ(form.formatType(), c.type);
        EXPECT_EQ(form.currentStyleFormat(), c.code);
        // The form is never shown, so isVisible() would be false for every child; isVisibleTo()
        // asks whether the panel would appear along with the form.
        EXPECT_TRUE(form.findChild<QFrame*>(c.panel)->isVisibleTo(&form));
        EXPECT_EQ(form.precision(c.type), c.opened);
        form.setPrecision(c.type, c.chosen);
        EXPECT_EQ(form.getCurrentFormat(), c.result);
        EXPECT_EQ(form.sampleText(), QString::fromUtf8(c.sample.toUtf8()));
        form.accept();
        EXPECT_EQ(format(), c.result);
    }
}

TEST_F(DesignerFormTest, GeneralDateAndTextLeaveTheFormatToTheList) {
    const std::tuple<QString, int> cases[] = {
        {"General", Form::ftGeneral},
        {"dd.mm.yyyy", Form::ftDateTime},
        {"@", Form::ftText},
        {"0.00E+00", Form::ftAllFormats},  // no kind with decimal places writes it: it stays visible
    };
    for (const auto& [code, type] : cases) {
        SCOPED_TRACE(code.toStdString());
        cell(code, Value(45000.0));
        Form form(sheet, a1);
        EXPECT_EQ(form.formatType(), type);
        // Empty here means that no code is built from a kind and its places; currentFormat() still
        // has to return the cell's own code.
        EXPECT_TRUE(form.getCurrentFormat().isEmpty());
        EXPECT_EQ(form.currentFormat(), code);
    }
    cell("0.00");
    Form form(sheet, a1);
    form.findChild<QRadioButton*>("formatType3")->click();
    EXPECT_TRUE(form.getCurrentFormat().isEmpty());
    // With 30 December 1899 as day 0, 1 January 1903 is day 1097, and 137 days later is 18 May.
    // The half day is a time, which this code does not show.
    EXPECT_EQ(form.sampleText(), QString("18.05.1903"));  // 1234.5 as the first date code of the list
}

TEST_F(DesignerFormTest, ACodeTypedUnderAllFormatsThatDoesNotCompileIsRefused) {
    cell("0.00");
    Form form(sheet, a1);
    form.findChild<QRadioButton*>("rbAllFormats")->click();
    form.findChild<QLineEdit*>("formatCode")->setText("[Red0.00");
    // The typed code lacks its closing bracket. It has to be rejected before anything is written,
    // so the style stays "0.00" and the history stays empty.
    form.accept();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.refusal().contains("нет закрывающей скобки")) << form.refusal().toStdString();
    EXPECT_EQ(format(), "0.00");
    // The fixture's direct writes to the sheet record no undo step, so one found here could only
    // come from the form.
    EXPECT_FALSE(book.history().canUndo());
}

TEST_F(DesignerFormTest, ApplyingIsOneUndoStepOfTheBook) {
    Style plain;
    for (int row = 0; row < 4; ++row) sheet.setValue(row, 0, Value(row + 0.5));
    Form form(sheet, Area::columns(0, 0));
    // A whole-column selection is cut down to the rows in use. Area lists first row, first column,
    // last row, last column, all inclusive, so four filled rows end at 3.
    EXPECT_EQ(form.area(), (Area{0, 0, 3, 0}));
    form.findChild<QRadioButton*>("rbPercent")->click();
    form.setPrecision(Form::ftPercent, 2);
    form.accept();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(book.styles().at(sheet.cell(row, 0)->style).numberFormat, "0.00%");
    // One undo has to return all four cells to style 0, which they had because only values were
    // set. With a step per cell, three would keep the percent format and canUndo() would remain
    // true.
    book.history().undo();
    for (int row = 0; row < 4; ++row) EXPECT_EQ(sheet.cell(row, 0)->style, 0u);
    EXPECT_FALSE(book.history().canUndo());
}

TEST_F(DesignerFormTest, DescribesItsSevenKinds) {
    Form form(sheet, a1);
    EXPECT_EQ(form.GetFormatTypeDescription(5), "Все форматы.");
    EXPECT_TRUE(form.GetFormatTypeDescription(6).startsWith("В процентном формате"));
    EXPECT_TRUE(form.GetFormatTypeDescription(0).startsWith("Общий формат"));
    // Kinds run from 0 to 6; 7 and -1 are the nearest values outside and give an empty text.
    EXPECT_TRUE(form.GetFormatTypeDescription(7).isEmpty());
    EXPECT_TRUE(form.GetFormatTypeDescription(-1).isEmpty());
    EXPECT_EQ(form.windowTitle(), "Формат ячеек");
}

}  // namespace
