/*
 * Checks the free helper functions for sheet visibility, booleans, column letters, numbers, dates,
 * message lists and Base64. Most tests run a table of inputs with the expected text, and pairs of
 * opposite functions are also run through each other. Number and date texts depend on the format
 * settings, so both the default locale and one with a decimal point appear. Input that cannot be
 * converted either comes back unchanged or raises an error, and the tests fix which.
 */
#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryFile>

#include <cmath>

using namespace tabulon;

TEST(SSUtilsPages, OnlyDollarCaptionsAreHidden) {
    EXPECT_FALSE(IsVisibleSheet("$Поля"));
    EXPECT_FALSE(IsVisibleSheet("$1_Итоги"));
    EXPECT_TRUE(IsVisibleSheet(""));
    EXPECT_TRUE(IsVisibleSheet("Лист"));
    // Only a dollar sign in first place hides a sheet, so a leading space makes it visible.
    EXPECT_TRUE(IsVisibleSheet(" $"));
}

TEST(SSUtilsBooleans, OnlyEmptyAndZeroReadAsFalse) {
    EXPECT_EQ(SSBoolToStr(true), "1");
    EXPECT_EQ(SSBoolToStr(false), "0");
    for (const char* text : {"", "0"}) EXPECT_FALSE(SSStrToBool(text)) << text;
    // Comparison is with the exact text, so even "false", "00" and a single space read as true.
    for (const char* text : {"00", "1", "false", "no", " "}) EXPECT_TRUE(SSStrToBool(text)) << text;
}

TEST(SSUtilsColumns, LettersAndNumbersAreInverse) {
    // Letters count from A = 1 to Z = 26 with no zero digit: AA is 1 * 26 + 1 = 27, ZZ is 26 * 26
    // + 26 = 702, and AAA follows as 703.
    const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [number, letters] : cases) {
        EXPECT_EQ(getColumnLetterByNumber(number), letters);
        EXPECT_EQ(getColumnNumberByLetter(letters), number);
    }
    for (int n = 1; n < 20000; ++n) ASSERT_EQ(getIndexByName(getNameByIndex(n)), n);
    EXPECT_EQ(getNameByIndex(0), "");
    EXPECT_EQ(getNameByIndex(-5), "");
    EXPECT_EQ(getIndexByName(""), 0);
    // The plain character arithmetic gives 97 - 65 + 1 = 33 for a lower-case "a", not 1.
    EXPECT_EQ(getIndexByName("a"), 'a' - 'A' + 1);  // not validated
    // A name whose number runs far past 32 bits raises an error and does not wrap round.
    EXPECT_THROW(getIndexByName("ZZZZZZZZZZZZZZ"), EConversionError);
}

TEST(SSUtilsValues, DoublesReadBackExactlyWithAPointWhateverTheLocale) {
    // The default locale is the Russian display locale, whose decimal separator is ",".
    const std::pair<double, const char*> cases[] = {
        {100, "100"},
        {1.5, "1.5"},
        {2.0, "2"},
        {0.0, "0"},
        {-0.0, "0"},
        {-2.25, "-2.25"},
        {0.000001, "0.000001"},
        {0.1, "0.100000000000000006"},
        {123456789.125, "123456789.125"},
        {1e-19, "0"},
        {999999999999999872.0, "999999999999999872"},
        {1.5e20, "1.5E20"},
        {1e18, "1E18"},
    };
    // Plain notation has up to 18 decimals, so 0.1 shows its binary remainder and 1e-19 rounds to
    // "0". 999999999999999872 is the last double below 1e18 and stays plain; from 1e18 the text
    // has an exponent.
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(getVarDoubleAsString(TVariant::fromDouble(number)), text) << text;
        // Smaller numbers may have been rounded to "0", so they cannot be expected to read back.
        if (std::abs(number) >= 1e-18) {
            EXPECT_EQ(getVarDoubleAsString(TVariant::fromDouble(number)).toDouble(), number) << text;
        }
    }
}

TEST(SSUtilsValues, ShortestNumbersStayPlainWhereAnIntegerFieldReadsThem) {
    const std::pair<double, const char*> cases[] = {
        {2000000, "2000000"}, {100000, "100000"},
        {-3e6, "-3000000"},   {0.1, "0.1"},
        {1.045, "1.045"},     {-0.0, "0"},
        {1e-7, "0.0000001"},  {999999999999999872.0, "999999999999999872"},
        {1e18, "1E+18"},      {1.5e-19, "1.5E-19"},
    };
    // This text uses only the digits needed to read the number back, so 0.1 stays "0.1". Very
    // small numbers keep their value through an exponent, as in "1.5E-19", so the check below
    // needs no lower limit.
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(ShortestNumberText(number), text) << text;
        EXPECT_EQ(ShortestNumberText(number).toDouble(), number) << text;
    }
}

TEST(SSUtilsValues, OtherKindsTakeTheirOrdinaryText) {
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromInteger(7)), "7");
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromInteger(-1234567890123)), "-1234567890123");
    // Currency is held in ten-thousandths: 125000 / 10000 is 12.5, written with the comma of the
    // default locale.
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromCurrency(125000)), "12,5");
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromCurrency(-1)), "-0,0001");
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromCurrency(30000), FormatSettingsWithPoint()), "3");
    // The lowest 64-bit value has no positive counterpart, so dropping the sign by negation would
    // overflow.
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromCurrency(INT64_MIN)), "-922337203685477,5808");
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromText("0,5 р.")), "0,5 р.");
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromBoolean(true)), "TRUE");
    EXPECT_EQ(getVarDoubleAsString(TVariant()), "");
    EXPECT_EQ(getVarDoubleAsString(TVariant::null()), "");
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromError(engine::ErrorCode::Div0)), "");
    // A number from a cell counts as a double and gets a point, unlike the currency values above.
    EXPECT_EQ(getVarDoubleAsString(TVariant::fromCell(engine::Value(0.5))), "0.5");
    EXPECT_EQ(TVariant::fromCell(engine::Value::error(engine::ErrorCode::NA)).type(), TVariant::Type::Error);
}

TEST(SSUtilsDates, IsoLikeDatesBecomeTheShortDate) {
    EXPECT_EQ(DecodeDateValue("2015-03-01"), "01.03.2015");
    // The output follows the short date of the given locale, which here puts the year first and
    // pads month and day to two digits.
    EXPECT_EQ(DecodeDateValue("2015-3-1", engine::FormatLocale::point()), "2015-03-01");
    EXPECT_EQ(DecodeDateValue("1900-02-28"), "28.02.1900");
    EXPECT_EQ(DecodeDateValue("2015-03-01-"), "2015-03-01-");  // four parts
    for (const char* unchanged : {"2015-03", "abc", "2015-00-01", "2015-xx-01", "01.03.2015", "", "--"})
        EXPECT_EQ(DecodeDateValue(unchanged), unchanged) << unchanged;
    // Parts are taken as 16-bit numbers: 65537 is 1.
    EXPECT_EQ(DecodeDateValue("2015-65537-01"), "01.01.2015");
    // Three usable numbers that form no date, or one outside the supported years, raise an error.
    // Text with a zero or non-numeric part comes back unchanged instead.
    for (const char* impossible : {"2015-13-01", "2015-02-30", "10000-01-01", "1899-12-31"})
        EXPECT_THROW(DecodeDateValue(impossible), EConversionError) << impossible;
}

TEST(SSUtilsMessages, EntriesOfOneCodeInTheirOrder) {
    QString messages;
    addMessage(messages, 5, "a b");
    addMessage(messages, 10, "Лист!C");
    addMessage(messages, 5, "c");
    addMessage(messages, 5, "c");
    // Entries are added at the end and repeated ones are kept. The entry with a space is quoted as
    // a whole, and getMessages keeps that form.
    EXPECT_EQ(messages, "\"5=a b\",10=Лист!C,5=c,5=c");
    EXPECT_EQ(getMessages(messages, 5), "\"5=a b\",5=c,5=c");
    EXPECT_TRUE(hasMessages(messages, 10));
    EXPECT_FALSE(hasMessages(messages, 6));
    EXPECT_FALSE(hasMessages(messages, 1));  // "10" is not "1"
    EXPECT_EQ(getMessages("", 5), "");
}

TEST(SSUtilsBase64, LinesOf76CharactersEachEndedByCrLf) {
    EXPECT_TRUE(EncodeBase64(QByteArray(57, 'x')).endsWith("\r\n"));
    // 57 bytes make 57 / 3 * 4 = 76 characters, one full line, and CR LF brings it to 78. A 58th
    // byte starts a new line, which gets no line end because it is not full.
    EXPECT_EQ(EncodeBase64(QByteArray(57, 'x')).size(), 78);
    const QString two = EncodeBase64(QByteArray(58, 'x'));
    EXPECT_TRUE(two.endsWith("\r\neA=="));
    EXPECT_EQ(EncodeBase64(QByteArray()), "");
    EXPECT_EQ(EncodeBase64("Man"), "TWFu");

    QByteArray all;
    // Since 7 is odd, i * 7 cut to one byte runs through all 256 byte values, so the round trip
    // covers each of them.
    for (int i = 0; i < 1000; ++i) all.append(static_cast<char>(i * 7));
    const QString encoded = EncodeBase64(all);
    for (const QString& line : encoded.split("\r\n", Qt::SkipEmptyParts)) EXPECT_LE(line.size(), 76);
    EXPECT_EQ(DecodeBase64(encoded), all);
    // Characters outside the Base64 alphabet are skipped, not refused.
    EXPECT_EQ(DecodeBase64(" T W\tF\nu*"), "Man");
    EXPECT_EQ(DecodeBase64("TQ=="), "M");
}

TEST(SSUtilsBase64, StreamsAreReadFromTheirStartAndReplacedWhenWritten) {
    EXPECT_EQ(EncodeBase64(static_cast<QIODevice*>(nullptr)), "");
    // A null device makes this call do nothing.
    DecodeBase64("TWFu", static_cast<QIODevice*>(nullptr));

    QBuffer source;
    source.setData("Man");
    source.open(QIODevice::ReadOnly);
    // Encoding must start from the beginning, not from here, and put the position back to 2
    // afterwards.
    source.seek(2);
    EXPECT_EQ(EncodeBase64(&source), "TWFu");
    EXPECT_EQ(source.pos(), 2);

    QBuffer target;
    target.setData("a much longer old content");
    target.open(QIODevice::ReadWrite);
    target.seek(5);
    // The old content is longer than the new, so without truncation its tail would follow "Man".
    // The position ends at 0, ready for reading.
    DecodeBase64("TWFu", &target);
    EXPECT_EQ(target.pos(), 0);
    EXPECT_EQ(target.readAll(), "Man");

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("a much longer old content");
    // The write above left the position at the end of a real file, so decoding has to go back and
    // shorten the file as it does the buffer.
    DecodeBase64("TWFu", &file);
    EXPECT_EQ(file.pos(), 0);
    EXPECT_EQ(file.readAll(), "Man");

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A device that cannot be written raises an error, so the caller learns that nothing was
    // stored.
    EXPECT_THROW(DecodeBase64("TWFu", &readOnly), ESSError);
}
