/*
 * Checks how number format codes compile and turn values into text, how the id table stores codes,
 * and how day serials convert to and from dates. The case arrays all feed one parameterised test,
 * which compiles a code and compares its text in the display and the point locale. The plain tests
 * cover what that comparison leaves out: colours and fill, refused codes, the shared cache, id
 * allocation and serial arithmetic. Table tests build their own NumberFormatTable, so the ids they
 * expect depend only on the calls made earlier in the same test.
 */
#include "engine/DateSerial.h"
#include "engine/EngineError.h"
#include "engine/FormatLocale.h"
#include "engine/NumberFormat.h"
#include "engine/NumberFormatTable.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tabulon::engine;

namespace {

// The display locale separates digit groups with a non-breaking space.
#define NB "\u00A0"

// The double parameter converts integer literals before a Value is built, so num(5) and num(5.0)
// give the same input.
Value num(double n) {
    return Value(n);
}
Value txt(const char* s) {
    return Value(QString::fromUtf8(s));
}

// Whole numbers added to this move by days and fractions give the time: + 6 is Sunday 7 January, +
// 40 is 10 February, + 0.75 is 18:00.
constexpr double kNewYear2024 = 45292;  // 2024-01-01, a Monday

// One value shown through one code, with the text expected in each locale. Both texts are spelled
// out even where they agree.
struct FormatCase {
    const char* code;
    Value value;
    const char* display;
    const char* point;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FormatCase. Without it a failing case is printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.code << " / " << c.display;
}

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, ShowsValueInBothLocales) {
    const FormatCase& c = GetParam();
    QString error;
    const auto format = NumberFormat::compile(QString::fromUtf8(c.code), &error);
    // Must be an ASSERT: the lines below dereference the format, which is empty when the code is
    // refused.
    ASSERT_TRUE(format) << error.toStdString();
    EXPECT_EQ(format->format(c.value, FormatLocale::display()).toStdString(), c.display);
    EXPECT_EQ(format->format(c.value, FormatLocale::point()).toStdString(), c.point);
}

// General fits a number into eleven characters, sign and separator included: 1/3 keeps nine
// decimals, -1/3 only eight. 123456789012 has twelve digits and switches to an exponent, and so
// does 99999999999.7, because it rounds up to twelve. In the two-section case the second section
// receives the magnitude and writes its own minus, so -2 doesn't come out as --2.
const FormatCase kGeneral[] = {
    {"General", num(123456789012), "1,23457E+11", "1.23457E+11"},
    {"General", num(0.1 + 0.2), "0,3", "0.3"},
    {"General", num(1.0 / 3), "0,333333333", "0.333333333"},
    {"General", num(-1.0 / 3), "-0,33333333", "-0.33333333"},
    {"General", num(12345678901), "12345678901", "12345678901"},
    {"General", num(-123456789012), "-1,2346E+11", "-1.2346E+11"},
    {"General", num(99999999999.7), "1E+11", "1E+11"},
    {"General", num(1234.5), "1234,5", "1234.5"},
    {"General", num(0.0001), "0,0001", "0.0001"},
    {"General", num(0.0000123456), "1,23456E-05", "1.23456E-05"},
    {"General", num(1e100), "1E+100", "1E+100"},
    {"General", num(0), "0", "0"},
    {"general", num(2.5), "2,5", "2.5"},
    {"", num(2.5), "2,5", "2.5"},
    {"[Red]General;-General", num(-2), "-2", "-2"},
};
// GoogleTest numbers the cases by their position in the array, so inserting a row renames the
// tests after it.
INSTANTIATE_TEST_SUITE_P(General, FormatTable, testing::ValuesIn(kGeneral));

// 1.005 is stored slightly below its decimal form, so rounding the binary value would give 1.00. A
// trailing comma divides by 1000: 1234567 becomes 1234.567, then 1,235. 9.999 rounds to 10.00, so
// the mantissa is normalised again to 1.00E+01. Three integer places in ##0.0E+0 keep the exponent
// a multiple of three. A whole number under "# ?/?" leaves four blanks where the fraction would
// stand, which keeps columns aligned. The backslash in "?\?/" stops the compiler from reading a
// trigraph.
const FormatCase kNumbers[] = {
    // rounding follows the 15-digit decimal form, half away from zero
    {"0.00", num(1.005), "1,01", "1.01"},
    {"0.00", num(2.675), "2,68", "2.68"},
    {"0", num(2.5), "3", "3"},
    {"0", num(-2.5), "-3", "-3"},
    {"0.00", num(-0.001), "-0,00", "-0.00"},
    {"0", num(1234567890123456789.0), "1234567890123460000", "1234567890123460000"},
    // groups and places
    {"#,##0.00", num(1234567.891), "1" NB "234" NB "567,89", "1,234,567.89"},
    {"#,##0.00", num(-1234.5), "-1" NB "234,50", "-1,234.50"},
    {"#,##0", num(999.5), "1" NB "000", "1,000"},
    {"#,##0", num(0), "0", "0"},
    {"#.##", num(0.5), ",5", ".5"},
    {"0.0#", num(1.25), "1,25", "1.25"},
    {"0.0#", num(1), "1,0", "1.0"},
    {".00", num(12.5), "12,50", "12.50"},
    {"000", num(7), "007", "007"},
    {"00-00", num(1234), "12-34", "12-34"},
    {"?.??", num(1.5), "1,5 ", "1.5 "},
    // scaling
    {"0%", num(0.125), "13%", "13%"},
    {"0.00%", num(0.00125), "0,13%", "0.13%"},
    {"0.00 \"%\"", num(5), "5,00 %", "5.00 %"},
    {"#,##0,", num(1234567), "1" NB "235", "1,235"},
    {"0.0,,", num(1234567), "1,2", "1.2"},
    // exponents
    {"0.00E+00", num(12345), "1,23E+04", "1.23E+04"},
    {"0.00E+00", num(0.000123), "1,23E-04", "1.23E-04"},
    {"0.00E+00", num(9.999), "1,00E+01", "1.00E+01"},
    {"0.00E+00", num(0), "0,00E+00", "0.00E+00"},
    {"0.00E-00", num(12345), "1,23E04", "1.23E04"},
    {"##0.0E+0", num(12345), "12,3E+3", "12.3E+3"},
    {"##0.0E+0", num(0.012345), "12,3E-3", "12.3E-3"},
    // fractions
    {"# ?/?", num(1.5), "1 1/2", "1 1/2"},
    {"# ?\?/??", num(3.14159265), "3 14/99", "3 14/99"},
    {"# ?/?", num(5), "5    ", "5    "},
    {"# ?/8", num(1.375), "1 3/8", "1 3/8"},
    {"?/?", num(1.5), "3/2", "3/2"},
    {"?/?", num(1e17), "100000000000000000/1", "100000000000000000/1"},
    {"# ?/?", num(-0.5), "- 1/2", "- 1/2"},
};
INSTANTIATE_TEST_SUITE_P(Numbers, FormatTable, testing::ValuesIn(kNumbers));

// Without conditions the sections serve positive, negative, zero and text values in that order; an
// empty section shows nothing. Conditions replace that order: 12345 meets [>=1000], is scaled to
// 12.345 and shows as 12K, while 500 falls to the next section. A number that no section accepts
// shows as hashes. Text without a section of its own passes through unchanged, and booleans and
// errors ignore the numeric code.
const FormatCase kSections[] = {
    {"0.00;(0.00)", num(-1.5), "(1,50)", "(1.50)"},
    {"0.00;(0.00)", num(1.5), "1,50", "1.50"},
    {"0;-0;\"ноль\"", num(0), "ноль", "ноль"},
    {"0;-0;\"ноль\"", num(-3), "-3", "-3"},
    {"0;;", num(-5), "", ""},
    {"[>=1000]#,##0,\"K\";0", num(12345), "12K", "12K"},
    {"[>=1000]#,##0,\"K\";0", num(500), "500", "500"},
    {"[<0]\"минус\";0", num(-5), "минус", "минус"},
    {"[>100]0;[<-100]0;\"мало\"", num(-500), "-500", "-500"},
    {"[>100]0;[<-100]0;\"мало\"", num(5), "мало", "мало"},
    {"[>100]0", num(5), "########", "########"},
    {"0;-0;0;\"[\"@\"]\"", txt("а"), "[а]", "[а]"},
    {"0.00", txt("abc"), "abc", "abc"},
    {"@", txt("0101"), "0101", "0101"},
    {"@", num(-1.5), "-1,5", "-1.5"},
    {"\"Код \"@", txt("7"), "Код 7", "Код 7"},
    {"0.00", Value::boolean(true), "ИСТИНА", "TRUE"},
    {"0.00", Value::boolean(false), "ЛОЖЬ", "FALSE"},
    {"0.00", Value::error(ErrorCode::Div0), "#DIV/0!", "#DIV/0!"},
    {"0.00", Value(), "", ""},
};
INSTANTIATE_TEST_SUITE_P(Sections, FormatTable, testing::ValuesIn(kSections));

// A minus that the code doesn't write itself goes before the leading literal, hence -$5 and not
// $-5. An underscore turns the character after it into one space, and a star takes the character
// after it out of the text as fill.
const FormatCase kLiterals[] = {
    {"\"Итого: \"0", num(5), "Итого: 5", "Итого: 5"},
    {"0 \"dm\"", num(5), "5 dm", "5 dm"},
    {"0\\ \\р\\.", num(5), "5 р.", "5 р."},
    {"\\$0.00", num(1.5), "$1,50", "$1.50"},
    {"$#,##0", num(-5), "-$5", "-$5"},
    {"#,##0.00\\$", num(1234.5), "1" NB "234,50$", "1,234.50$"},
    {"#,##0.00 [$₽-419]", num(1234.5), "1" NB "234,50 ₽", "1,234.50 ₽"},
    {"0_)", num(5), "5 ", "5 "},
    {"_(0_);(0)", num(5), " 5 ", " 5 "},
    {"*-0", num(5), "5", "5"},
    {"[Red]0.00", num(-1), "-1,00", "-1.00"},
};
INSTANTIATE_TEST_SUITE_P(Literals, FormatTable, testing::ValuesIn(kLiterals));

// The first two codes follow the locale's own date order; the others keep the order they spell
// out. An m beside hours or seconds means minutes, otherwise months. Russian month names take the
// genitive when the code also has a day: "1 января" but "январь 2024". Brackets count elapsed
// time, so 1.5 days is 36 hours. 10:59:59.7 without decimals rounds up and carries through to
// 11:00:00. Serials below 0 or above 2958465 show as hashes.
const FormatCase kDates[] = {
    {"mm-dd-yy", num(kNewYear2024), "01.01.2024", "2024-01-01"},
    {"m/d/yy h:mm", num(kNewYear2024 + 0.75), "01.01.2024 18:00", "2024-01-01 18:00"},
    {"dd.mm.yyyy", num(kNewYear2024 + 0.5), "01.01.2024", "01.01.2024"},
    {"DD.MM.YY", num(kNewYear2024), "01.01.24", "01.01.24"},
    {"[$-419]d mmmm yyyy", num(kNewYear2024), "1 января 2024", "1 January 2024"},
    {"mmmm yyyy", num(kNewYear2024), "январь 2024", "January 2024"},
    {"ddd, dd mmm yy", num(kNewYear2024), "пн, 01 янв 24", "Mon, 01 Jan 24"},
    {"dddd", num(kNewYear2024 + 6), "воскресенье", "Sunday"},
    {"mmmmm", num(kNewYear2024), "я", "J"},
    {"m/d/yyyy", num(kNewYear2024 + 40), "2/10/2024", "2/10/2024"},
    {"yyyy-mm-dd hh:mm", num(kNewYear2024 + 0.75), "2024-01-01 18:00", "2024-01-01 18:00"},
    {"h:mm", num(0.75), "18:00", "18:00"},
    {"hh:mm:ss AM/PM", num(0.75), "06:00:00 PM", "06:00:00 PM"},
    {"h AM/PM", num(0), "12 AM", "12 AM"},
    {"h:mm a/p", num(0.75), "6:00 p", "6:00 p"},
    {"mm:ss", num(90.0 / 86400), "01:30", "01:30"},
    {"[h]:mm:ss", num(1.5), "36:00:00", "36:00:00"},
    {"[mm]:ss", num(1.0 / 24), "60:00", "60:00"},
    {"hh:mm:ss.00", num(1.23456 / 86400), "00:00:01,23", "00:00:01.23"},
    {"mmss.0", num(61.25 / 86400), "0101,3", "0101.3"},
    {"h:mm:ss", num((10 * 3600 + 59 * 60 + 59.7) / 86400), "11:00:00", "11:00:00"},
    {"dd.mm.yyyy", num(60), "29.02.1900", "29.02.1900"},
    {"dd.mm.yyyy", num(61), "01.03.1900", "01.03.1900"},
    {"dd.mm.yyyy", num(0), "00.01.1900", "00.01.1900"},
    {"dd.mm.yyyy", num(-1), "########", "########"},
    {"dd.mm.yyyy", num(2958466), "########", "########"},
    {"dd.mm.yyyy", txt("завтра"), "завтра", "завтра"},
};
INSTANTIATE_TEST_SUITE_P(Dates, FormatTable, testing::ValuesIn(kDates));

TEST(NumberFormat, ReportsSectionColourAndFill) {
    const auto format = NumberFormat::compile("[Red]0;[Blue]-0;[Color10]0");
    ASSERT_TRUE(format);
    // Colours are zero-based, so Color10 gives 9; -1 means that the section names none.
    EXPECT_EQ(format->render(num(5), FormatLocale::display()).colour, 2);
    EXPECT_EQ(format->render(num(-5), FormatLocale::display()).colour, 4);
    EXPECT_EQ(format->render(num(0), FormatLocale::display()).colour, 9);
    EXPECT_EQ(NumberFormat::compile("0")->render(num(5), FormatLocale::display()).colour, -1);

    const FormattedText filled =
        NumberFormat::compile("\"₽\"* #,##0")->render(num(5), FormatLocale::display());
    EXPECT_EQ(filled.text, "₽5");
    // An index into the text, right after the currency sign, where the fill character is to be
    // repeated. The fill itself isn't part of the text.
    EXPECT_EQ(filled.fillPosition, 1);
    EXPECT_EQ(filled.fillChar, u' ');
    EXPECT_EQ(NumberFormat::compile("0*x")->render(num(5), FormatLocale::display()).fillPosition, 1);
}

TEST(NumberFormat, RefusesMalformedCodesWithAMessage) {
    // In order: an open quote, an open bracket, a fifth section, three codes that end where a
    // character must follow, a condition without a number, an unknown name, empty brackets and a
    // colour number out of range.
    for (const char* code :
         {"\"abc", "[Red", "0;0;0;@;0", "0\\", "0_", "0*", "[<abc]0", "[Foo]0", "[]0", "[Color57]0"}) {
        QString error;
        EXPECT_FALSE(NumberFormat::compile(code, &error)) << code;
        EXPECT_TRUE(error.startsWith("Неверный формат числа")) << code;
    }
    // The cache never fails: a malformed code formats as General; find tells it apart.
    EXPECT_EQ(NumberFormat::cached("\"abc")->format(num(2.5), FormatLocale::point()), "2.5");
    EXPECT_EQ(NumberFormat::find("\"abc"), nullptr);
    // Compares pointers. C++ doesn't fix which argument runs first, so find can't rely on cached
    // having stored the code before.
    EXPECT_EQ(NumberFormat::find("0.0"), NumberFormat::cached("0.0"));
}

TEST(NumberFormat, CacheHandsOutOneFormatPerCode) {
    const auto a = NumberFormat::cached("#,##0.00");
    EXPECT_EQ(a, NumberFormat::cached("#,##0.00"));
    EXPECT_EQ(a->code(), "#,##0.00");
    EXPECT_NE(a, NumberFormat::cached("#,##0.000"));
}

TEST(NumberFormat, TellsDateAndTimeFormats) {
    for (const char* code : {"dd.mm.yyyy", "h:mm", "[h]:mm:ss", "mmss.0", "mm-dd-yy", "[$-419]d mmm",
                             "[Red]yyyy", "hh:mm AM/PM", "dd.mm.yyyy;@"})
        EXPECT_TRUE(NumberFormat::compile(code)->isDateTime()) << code;
    // Date letters don't count inside quotes, after a backslash or in a colour name, and the E of
    // an exponent isn't a date part.
    for (const char* code :
         {"General", "0.00", "@", "\"d\"0", "0 \\h", "#,##0.00\\$", "0%", "[Red]0", "0.00E+00"})
        EXPECT_FALSE(NumberFormat::compile(code)->isDateTime()) << code;
    EXPECT_TRUE(NumberFormat::compile("@")->isText());
    EXPECT_FALSE(NumberFormat::compile("0")->isText());
}

TEST(NumberFormatTable, KnowsBuiltInIds) {
    const NumberFormatTable table;
    EXPECT_EQ(table.code(0), "General");
    EXPECT_EQ(table.code(2), "0.00");
    EXPECT_EQ(table.code(4), "#,##0.00");
    EXPECT_EQ(table.code(10), "0.00%");
    EXPECT_EQ(table.code(49), "@");
    EXPECT_EQ(table.code(13), "# ?\?/??");
    EXPECT_EQ(table.format(14).format(num(kNewYear2024), FormatLocale::display()), "01.01.2024");
    EXPECT_TRUE(table.isDateTime(14));
    EXPECT_TRUE(table.isDateTime(22));
    EXPECT_TRUE(table.isDateTime(46));
    EXPECT_FALSE(table.isDateTime(4));
    // An id without a format still answers as General, so only contains tells it apart from a real
    // one.
    EXPECT_FALSE(table.contains(5));
    EXPECT_EQ(table.code(5), "General");
    EXPECT_EQ(table.format(5).format(num(0.5), FormatLocale::display()), "0,5");
}

// A file may name a format by the largest id there is; the table keeps it and refuses a new code
// clearly instead of counting past the end.
TEST(NumberFormatTable, TheLargestIdIsKeptAndNothingCountsPastIt) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    NumberFormatTable table;
    // Leaves one free id above the largest in use. The next new code takes it, and the one after
    // would overflow int.
    table.define(kLargest - 1, "0.0000");
    EXPECT_EQ(table.find("0.0000"), kLargest - 1);
    EXPECT_EQ(table.add("0.00000"), kLargest);
    EXPECT_THROW(table.add("0.000000"), EngineError);
    EXPECT_EQ(table.add("0.00"), 2) << "known codes still answer";
}

TEST(NumberFormatTable, AddsCustomCodesFrom164) {
    NumberFormatTable table;
    EXPECT_EQ(table.add("0.00"), 2);
    // General is matched without regard to case and doesn't take a new id.
    EXPECT_EQ(table.add("GENERAL"), 0);
    EXPECT_EQ(table.add("0.000"), 164);
    EXPECT_EQ(table.add("0.000"), 164);
    EXPECT_EQ(table.add("#,##0.00\\$"), 165);
    EXPECT_EQ(table.find("0.000"), 164);
    EXPECT_EQ(table.format(165).format(num(2), FormatLocale::display()), "2,00$");

    QString error;
    EXPECT_EQ(table.add("\"open", &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(table.find("\"open"), std::nullopt);
    // The refused code used up no id, so numbering goes on from 165.
    EXPECT_EQ(table.add("0.0"), 166);

    const std::vector<std::pair<int, QString>> expected = {
        {164, "0.000"}, {165, "#,##0.00\\$"}, {166, "0.0"}};
    EXPECT_EQ(table.customFormats(), expected);
}

TEST(NumberFormatTable, TakesIdsThatAStoredBookDefines) {
    NumberFormatTable table;
    table.define(200, "0.0000");
    // An id below 164 is accepted as given; only add starts its own numbering there.
    table.define(7, "#,##0.0");
    table.define(201, "\"broken");  // kept for saving, shown as General
    EXPECT_EQ(table.find("0.0000"), 200);
    EXPECT_EQ(table.code(201), "\"broken");
    EXPECT_EQ(table.format(201).format(num(1.5), FormatLocale::point()), "1.5");
    EXPECT_EQ(table.format(7).format(num(1234), FormatLocale::point()), "1,234.0");
    // New ids follow the largest one in use, here 201, rather than filling the gap from 164.
    EXPECT_EQ(table.add("0.00000"), 202);

    table.define(14, "yyyy");
    // Redefining an id also removes its former code from the lookup, otherwise find would return
    // 14 for a code it no longer holds.
    EXPECT_EQ(table.find("mm-dd-yy"), std::nullopt);
    EXPECT_EQ(table.find("yyyy"), 14);
    // Sorted by id, not by order of definition: 7 was defined after 200.
    EXPECT_EQ(table.customFormats().front(), std::make_pair(7, QString("#,##0.0")));
}

// Month and day may lie outside the calendar, such as month 13 or day 0.
struct DateCase {
    int year, month, day;
    DateSystem system;
    double serial;
};

TEST(DateSerial, CountsDaysAsStoredBooksDo) {
    // The 1900 system counts a 29 February 1900 that never existed, so from 61 on its serials run
    // one day ahead. The 1904 system starts at 0 on its first day, which puts it 1462 behind:
    // 45292 - 43830.
    const DateCase cases[] = {
        {1900, 1, 1, DateSystem::Date1900, 1},         {1900, 2, 28, DateSystem::Date1900, 59},
        {1900, 2, 29, DateSystem::Date1900, 60},       {1900, 3, 1, DateSystem::Date1900, 61},
        {1900, 1, 0, DateSystem::Date1900, 0},         {2024, 1, 1, DateSystem::Date1900, 45292},
        {2024, 13, 1, DateSystem::Date1900, 45658},  // months carry into the next year
        {2024, 3, 0, DateSystem::Date1900, 45351},   // day 0 is the last day of the month before
        {9999, 12, 31, DateSystem::Date1900, 2958465}, {1904, 1, 1, DateSystem::Date1904, 0},
        {2024, 1, 1, DateSystem::Date1904, 43830},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(serialFromDate(c.year, c.month, c.day, c.system), c.serial)
            << c.year << "-" << c.month << "-" << c.day;
        const auto parts = partsFromSerial(c.serial, c.system);
        ASSERT_TRUE(parts);
        // Compares serials and not the date fields, because 2024-13-1 comes back as 2025-01-01.
        EXPECT_EQ(serialFromDate(parts->date.year, parts->date.month, parts->date.day, c.system), c.serial);
    }
    EXPECT_EQ(serialFromDate(1899, 12, 30, DateSystem::Date1900), std::nullopt);
    EXPECT_EQ(serialFromDate(10000, 1, 1, DateSystem::Date1900), std::nullopt);
    EXPECT_EQ(serialFromDate(1903, 12, 31, DateSystem::Date1904), std::nullopt);
    EXPECT_EQ(serialFromDate(QDate(), DateSystem::Date1900), std::nullopt);
}

TEST(DateSerial, ConvertsToAndFromQtValues) {
    EXPECT_EQ(serialFromDate(QDate(2024, 1, 1), DateSystem::Date1900), 45292);
    EXPECT_EQ(serialFromDateTime(QDateTime(QDate(2024, 1, 1), QTime(18, 0)), DateSystem::Date1900), 45292.75);
    EXPECT_EQ(dateTimeFromSerial(45292.75, DateSystem::Date1900), QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
    EXPECT_EQ(dateFromSerial(43830, DateSystem::Date1904), QDate(2024, 1, 1));
    // The phantom 1900-02-29 and day 0 have parts but no calendar date.
    EXPECT_FALSE(dateFromSerial(60, DateSystem::Date1900).isValid());
    EXPECT_FALSE(dateFromSerial(0, DateSystem::Date1900).isValid());
    EXPECT_EQ(dateFromSerial(61, DateSystem::Date1900), QDate(1900, 3, 1));
    EXPECT_FALSE(dateFromSerial(-1, DateSystem::Date1900).isValid());
    EXPECT_FALSE(dateFromSerial(2958466, DateSystem::Date1900).isValid());

    // The quotient has no exact binary form, so the time must be rounded to the nearest
    // millisecond; cutting it off could give 499. Seconds stay at 15 here, as the half is reported
    // separately.
    const auto parts = partsFromSerial(45292 + (13 * 3600 + 14 * 60 + 15.5) / 86400, DateSystem::Date1900);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->hour, 13);
    EXPECT_EQ(parts->minute, 14);
    EXPECT_EQ(parts->second, 15);
    EXPECT_EQ(parts->millisecond, 500);
    EXPECT_EQ(parts->date.dayOfWeek, 2);  // Monday
    // Weekdays count from Sunday as 1. The phantom leap day shifts those before it: the real 1
    // January 1900 was a Monday.
    EXPECT_EQ(partsFromSerial(1, DateSystem::Date1900)->date.dayOfWeek, 1);
    EXPECT_EQ(partsFromSerial(0, DateSystem::Date1904)->date.dayOfWeek, 6);  // 1904-01-01, a Friday
    EXPECT_EQ(
        NumberFormat::cached("dd.mm.yyyy")->format(num(0), FormatLocale::display(), DateSystem::Date1904),
        "01.01.1904");
}

}  // namespace

TEST(NumberFormat, GeneralNarrowsToTheCharactersItIsGiven) {
    const NumberFormat& general = NumberFormat::general();
    const FormatLocale& ru = FormatLocale::display();
    // The width counts the sign and the separator. 56810,8 just fits seven characters, but its
    // negative would need eight and drops the decimal. 1234567 can't fit five as digits and turns
    // to an exponent. At width 0 nothing fits, and 0.5 still shows as a rounded whole number.
    const struct {
        double value;
        int width;
        const char* shown;
    } cases[] = {
        {56810.75, 11, "56810,75"}, {56810.75, 7, "56810,8"}, {56810.75, 5, "56811"},
        {-56810.75, 7, "-56811"},   {1234567.0, 5, "1E+06"},  {0.5, 0, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(general.render(Value(c.value), ru, DateSystem::Date1900, c.width).text, QString(c.shown))
            << c.value << " in " << c.width;
    // Other formats keep their digits: the view shows that the column is too narrow instead.
    EXPECT_EQ(NumberFormat::cached("0.00")->render(Value(56810.75), ru, DateSystem::Date1900, 3).text,
              "56810,75");
}
