#pragma once

#include <QString>

#include <optional>
#include <string_view>

namespace tabulon::engine {

// Attribute and element texts of the book format's parts.
inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The whole text as an integer, or the fallback.
int parseInt(std::string_view text, int fallback);
// The text (blanks around it allowed) as a finite number. Plain decimals, the usual content of a
// cell, take an exact fast path.
std::optional<double> parseDouble(std::string_view text);
// An on flag: "1" or "true".
inline bool isTrue(std::string_view text) {
    return text == "1" || text == "true";
}

}  // namespace tabulon::engine
