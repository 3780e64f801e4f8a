#pragma once

#include "engine/Value.h"

#include <QString>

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
QString toText(const Value& v);
QString numberToText(double n);
bool toBoolean(const Value& v, bool& ok);
// Orders values as comparisons do: numbers before texts before Booleans, texts without regard to
// case, an empty value as 0, "" or FALSE against the other side. Answers <0, 0, >0.
int compare(const Value& a, const Value& b);
}  // namespace convert

}  // namespace tabulon::engine
