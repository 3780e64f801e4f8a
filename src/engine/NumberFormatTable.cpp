#include "engine/NumberFormatTable.h"

#include "engine/EngineError.h"

#include <algorithm>
#include <limits>

namespace tabulon::engine {

namespace {

struct BuiltIn {
    int id;
    const char* code;
};

// The built-in formats that every stored book may refer to without defining them.
constexpr BuiltIn kBuiltIns[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, nullptr},  // the short date
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, nullptr},  // the short date with time
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

}  // namespace

NumberFormatTable::NumberFormatTable() {
    for (const BuiltIn& builtIn : kBuiltIns) {
        const QString code = builtIn.code       ? QString::fromLatin1(builtIn.code)
                             : builtIn.id == 14 ? NumberFormat::shortDateCode()
                                                : NumberFormat::shortDateTimeCode();
        store(builtIn.id, code, NumberFormat::cached(code), true);
    }
}

QString NumberFormatTable::code(int id) const {
    const auto found = entries_.constFind(id);
    return found != entries_.constEnd() ? found->code : NumberFormat::general().code();
}

const NumberFormat& NumberFormatTable::format(int id) const {
    const auto found = entries_.constFind(id);
    return found != entries_.constEnd() ? *found->format : NumberFormat::general();
}

std::optional<int> NumberFormatTable::find(const QString& code) const {
    // "general" in any case is General, as the format code reader takes it.
    const QString key =
        code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QStringLiteral("General") : code;
    const auto found = ids_.constFind(key);
    if (found == ids_.constEnd()) return std::nullopt;
    return *found;
}

std::optional<int> NumberFormatTable::add(const QString& code, QString* error) {
    if (const auto id = find(code)) return id;
    auto format = NumberFormat::compile(code, error);
    if (!format) return std::nullopt;
    // A file may define a format under the largest id there is: no id follows it.
    if (entries_.contains(nextId_))
        throw EngineError(QStringLiteral("Для нового формата чисел не осталось номера"));
    const int id = nextId_;
    store(id, code, NumberFormat::cached(code), false);
    return id;
}

void NumberFormatTable::define(int id, const QString& code) {
    if (const auto old = entries_.constFind(id); old != entries_.constEnd() && ids_.value(old->code) == id)
        ids_.remove(old->code);
    store(id, code, NumberFormat::cached(code), false);
}

std::vector<std::pair<int, QString>> NumberFormatTable::customFormats() const {
    std::vector<std::pair<int, QString>> out;
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it)
        if (!it->builtIn) out.emplace_back(it.key(), it->code);
    std::sort(out.begin(), out.end());
    return out;
}

void NumberFormatTable::store(int id, const QString& code, std::shared_ptr<const NumberFormat> format,
                              bool builtIn) {
    entries_.insert(id, Entry{code, std::move(format), builtIn});
    // A code keeps the first id it was given, so a built-in code keeps its built-in id.
    if (!ids_.contains(code)) ids_.insert(code, id);
    if (id < std::numeric_limits<int>::max()) nextId_ = std::max(nextId_, id + 1);
}

}  // namespace tabulon::engine
