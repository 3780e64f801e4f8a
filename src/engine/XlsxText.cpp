/*
 * Converts text to numbers without regard to the locale. Doubles first try a cheap integer route
 * and fall back to the general conversion when it declines.
 */
#include "engine/XlsxText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tabulon::engine {

namespace {

// Up to 15 digits are an exact integer; divided by an exact power of ten, the result is rounded
// correctly, as the full conversion would round it.
std::optional<double> plainDecimal(std::string_view text) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    std::uint64_t digits = 0;
    int count = 0, decimals = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            // The sixteenth digit, leading zeros included, hands the text to the full conversion.
            if (++count > 15) return std::nullopt;
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0) return std::nullopt;
    // "-12.50" collects digits 1250 and decimals 2, so 1250 / 100 gives 12.5 before the sign.
    // Without a point decimals is still -1 and the divisor is 1.
    const double magnitude = static_cast<double>(digits) / kPowers[std::max(decimals, 0)];
    return negative ? -magnitude : magnitude;
}

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

}  // namespace

// Blanks, a leading plus, trailing characters and values outside int all lead to the fallback.
int parseInt(std::string_view text, int fallback) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : fallback;
}

std::optional<double> parseDouble(std::string_view text) {
    if (const auto plain = plainDecimal(text)) return plain;
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // from_chars does not accept a leading plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan", hence the check for finite values.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace tabulon::engine
