/*
 * Turns error codes into their literals and back through one table, and owns the empty text that
 * values without a text hand out by reference.
 */
#include "engine/Value.h"

#include <array>

namespace tabulon::engine {

namespace {
// Indexed by the number of the ErrorCode, so the order must follow the enum.
constexpr std::array<const char*, 8> kErrorTexts = {"",      "#NULL!", "#DIV/0!", "#VALUE!",
                                                    "#REF!", "#NAME?", "#NUM!",   "#N/A"};
}

const QString& Value::noText() {
    static const QString none;
    return none;
}

QString errorText(ErrorCode code) {
    return QString::fromLatin1(kErrorTexts[static_cast<int>(code)]);
}

ErrorCode errorFromText(const QString& text) {
    for (std::size_t i = 1; i < kErrorTexts.size(); ++i)
        if (text.compare(QLatin1String(kErrorTexts[i]), Qt::CaseInsensitive) == 0)
            return static_cast<ErrorCode>(i);
    return ErrorCode::None;
}

}  // namespace tabulon::engine
