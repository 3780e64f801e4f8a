#pragma once

#include "engine/Value.h"

#include <QString>

#include <optional>

namespace tabulon::engine {

// Conversions between value types as formulas apply them.
// The longest text a formula may produce; longer results are #VALUE!, as in the common programs.
constexpr qsizetype kMaxTextLength = 32767;

namespace convert {
// A number from a value: empty 0, Booleans 0/1, texts that read as numbers; else `ok` false.
double toNumber(const Value& v, bool& ok);
// A text read as a number: blanks around, a point or a comma as decimal separator, an exponent,
// a trailing %.
bool textToNumber(const QString& text, double& out);
// A text as formulas read it where they need a number: what textToNumber reads, parenthesised
// negatives ("(5)") and dates and times as the common programs read them (see dateTimeText).
bool readNumber(const QString& text, double& out);
// The serial of a date and/or time text: 2024-01-15, 1/15/2024, 15.01.2024, 15-Jan-2024,
// January 15, 2024, 12:00, 2:30 PM, 2024-01-15 12:00; nothing for anything else.
std::optional<double> dateTimeText(QStringView text);
QString toText(const Value& v);
QString numberToText(double n);
bool toBoolean(const Value& v, bool& ok);
// Orders values as comparisons do: numbers before texts before Booleans, texts without regard to
// case, an empty value as 0, "" or FALSE against the other side. Answers <0, 0, >0.
int compare(const Value& a, const Value& b);
}  // namespace convert

}  // namespace tabulon::engine
