/*
 * Scans a range once and keeps the result by value, so that repeated lookups and equality totals
 * over the same cells need no new scan. Values become typed keys, a signature tells which scan and
 * which value stamp a result belongs to, and a small cache per thread either returns the stored
 * result or has it built. The returned references point into that cache and last only until their
 * entry is dropped, so they should not be held across further calls.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace tabulon::engine::builtin {

// Folding makes text keys ignore case, and the kind keeps TRUE apart from 1. Both scans leave out
// empty and error values before they come here.
ValueKey ValueKey::of(const Value& v) {
    if (v.isText()) return {Kind::Text, 0, v.text().toCaseFolded()};
    if (v.isBoolean()) return {Kind::Boolean, v.number(), {}};
    return {Kind::Number, v.number() == 0 ? 0.0 : v.number(), {}};  // -0 and 0 are one key
}

std::size_t ValueKeyHash::operator()(const ValueKey& k) const {
    if (k.kind == ValueKey::Kind::Text) return qHash(k.text);
    return std::hash<double>{}(k.number) ^ static_cast<std::size_t>(k.kind);
}

namespace rangeindex {

namespace {

// Which scan an entry holds. Stamps that differ mean that values may have changed since.
struct Signature {
    const EvaluationContext* context = nullptr;
    std::uint64_t stamp = 0;
    int sheet = 0;
    Area area;
    int sumSheet = 0;
    int rowShift = 0;
    int colShift = 0;
    bool operator==(const Signature&) const = default;
};

// A few recent scans; entries of an older pass are dropped as soon as a new one is stored.
template <class Data>
class PassCache {
public:
    template <class Build>
    const Data& get(const Signature& signature, Build&& build) {
        for (const auto& [s, data] : entries_)
            if (s == signature) return *data;
        // Other contexts keep their entries. If the cache is still full, the entry stored first
        // goes, however recently it was used.
        std::erase_if(entries_, [&](const auto& e) {
            return e.first.context == signature.context && e.first.stamp != signature.stamp;
        });
        if (entries_.size() >= kEntries) entries_.erase(entries_.begin());
        // The separate allocation keeps the data in place when the vector grows or shifts, so
        // references to other entries stay valid.
        auto data = std::make_unique<Data>();
        build(*data);
        entries_.emplace_back(signature, std::move(data));
        return *entries_.back().second;
    }

private:
    static constexpr std::size_t kEntries = 8;
    std::vector<std::pair<Signature, std::unique_ptr<Data>>> entries_;
};

Signature signatureOf(const FunctionCall& call, int sheet, const Area& area) {
    return {&call.context(), call.context().valueStamp(), sheet, area};
}

}  // namespace

const FirstPlaces& firstPlaces(const FunctionCall& call, int sheet, const Area& line) {
    thread_local PassCache<FirstPlaces> cache;
    return cache.get(signatureOf(call, sheet, line), [&](FirstPlaces& places) {
        const bool vertical = line.columnCount() == 1;
        auto visit = [&](int row, int col, const Value& v) {
            if (!v.isEmpty() && !v.isError())
                places.emplace(ValueKey::of(v), vertical ? row - line.top : col - line.left);
            return true;
        };
        call.context().forEachValue(sheet, line, visit);
    });
}

const EqualityTotals& equalityTotals(const FunctionCall& call, int sheet, const Area& range, int sumSheet,
                                     int rowShift, int colShift) {
    thread_local PassCache<EqualityTotals> cache;
    Signature signature = signatureOf(call, sheet, range);
    signature.sumSheet = sumSheet;
    signature.rowShift = rowShift;
    signature.colShift = colShift;
    return cache.get(signature, [&](EqualityTotals& totals) {
        auto addTo = [](Totals& t, const Value& partner) {
            ++t.count;
            if (partner.isError() && t.error == ErrorCode::None) t.error = partner.error();
            if (partner.isNumber()) {
                t.sum += partner.number();
                t.largest = std::max(t.largest, std::abs(partner.number()));
            }
        };
        auto visit = [&](int row, int col, const Value& v) {
            if (v.isEmpty() || v.isError()) return true;  // no equality criterion meets them
            const Value& partner =
                sumSheet < 0 ? v : call.cellValue(sumSheet, row + rowShift, col + colShift);
            addTo(totals[ValueKey::of(v)], partner);
            double n = 0;
            // Text that reads as a number is entered twice: "5" counts under the text and under
            // the number 5, so either criterion finds it.
            if (v.isText() && convert::textToNumber(v.text(), n))
                addTo(totals[ValueKey::of(Value(n))], partner);
            return true;
        };
        call.context().forEachValue(sheet, range, visit);
    });
}

}  // namespace rangeindex

}  // namespace tabulon::engine::builtin
