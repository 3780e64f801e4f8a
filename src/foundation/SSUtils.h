#pragma once

#include "engine/FormatLocale.h"
#include "foundation/SSVariant.h"
#include "foundation/StringList.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tabulon {

// Page names: pages whose caption begins with "$" keep the document's structure and stay hidden.
bool IsVisibleSheet(const QString& caption);

// Booleans as stored in pages and requests: "1" and "0"; any text but "" and "0" reads as true.
QString SSBoolToStr(bool value);
bool SSStrToBool(const QString& text);

// Column letters of the A1 names, for column numbers counted from 1 (1 is A, 27 is AA); a number
// below 1 gives the empty text.
QString getNameByIndex(int columnNumber);
inline QString getColumnLetterByNumber(int columnNumber) {
    return getNameByIndex(columnNumber);
}
// The inverse, without validation: every character adds its distance from "A" plus one, weighted by
// powers of 26 from the right; the empty text gives 0. A name too long for a column number raises
// EConversionError.
int getIndexByName(const QString& letters);
inline int getColumnNumberByLetter(const QString& letters) {
    return getIndexByName(letters);
}

// The user's format settings (the engine's display locale) with "." as decimal separator: for numbers
// that machines read.
const engine::FormatLocale& FormatSettingsWithPoint();

// A cell value as text. A double comes out in fixed notation with a point, exact to 18 significant
// digits (and at most 18 decimals), trailing zeros dropped, so it always reads back to the same
// double: 0.1 gives 0.100000000000000006; from 1e18 on in exponent notation ("1.5E20"). An error
// gives the empty text; a Boolean TRUE or FALSE; anything else its ordinary text, currency with the
// locale's decimal separator.
QString getVarDoubleAsString(const TVariant& value,
                             const engine::FormatLocale& locale = engine::FormatLocale::display());

// A number as datasets and the host exchange it: the shortest text with a point that reads back as
// the same double, in plain notation from 1e-18 up to below 1e18 (2000000, not 2E+06), so that an
// integer field takes it; beyond, in exponent notation ("1E+20").
QString ShortestNumberText(double value);

// A date written year-month-day with hyphens ("2015-03-01") as the locale's short date; any other
// text comes back unchanged. An impossible date (month 13, day 32) or one outside the book's years
// 1900 to 9999 raises EConversionError.
QString DecodeDateValue(const QString& text,
                        const engine::FormatLocale& locale = engine::FormatLocale::display());

// Message lists: comma texts of CODE=text entries.
void addMessage(QString& messages, int code, const QString& text);
// The comma text of the entries with this code, in their order.
QString getMessages(const QString& messages, int code);
bool hasMessages(const QString& messages, int code);

// Base64 with the standard alphabet and "=" padding, a CR LF after every full line of 76 characters
// (the last line included). Decoding skips every character outside the alphabet.
QString EncodeBase64(const QByteArray& data);
QByteArray DecodeBase64(const QString& text);
// The whole stream from its start (its position is kept); a null stream gives the empty text.
QString EncodeBase64(QIODevice* stream);
// Replaces the stream's content by the decoded bytes and leaves it at its start; a null stream does
// nothing.
void DecodeBase64(const QString& text, QIODevice* stream);

}  // namespace tabulon
