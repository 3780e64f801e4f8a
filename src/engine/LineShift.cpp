/*
 * Works out how spans of lines change under an insert, removal or move. A move that does not carry
 * the whole span is split into an insert and a removal, each mapped in turn.
 */
#include "engine/LineShift.h"

namespace tabulon::engine {

LineShift LineShift::inverse() const {
    switch (kind) {
        case Kind::Insert:
            return remove(axis, first, count);
        case Kind::Remove:
            return insert(axis, first, count);
        case Kind::Move:
            break;
    }
    return move(axis, to, first, count);
}

std::pair<int, int> LineShift::touched() const {
    if (kind == Kind::Move) return {std::min(first, to), std::max(first, to) + count - 1};
    return {first, lineLimit(axis) - 1};
}

std::pair<LineShift, LineShift> LineShift::asInsertAndRemove() const {
    const int at = to < first ? to : to + count;
    const int source = first >= at ? first + count : first;
    return {insert(axis, at, count), remove(axis, source, count)};
}

std::optional<std::pair<int, int>> LineShift::mapSpan(int lo, int hi) const {
    const int last = lineLimit(axis) - 1;
    switch (kind) {
        case Kind::Insert: {
            const int newLo = *map(lo);
            if (newLo > last) return std::nullopt;
            return std::pair(newLo, std::min(*map(hi), last));
        }
        case Kind::Remove: {
            const int end = first + count - 1;
            if (lo >= first && hi <= end) return std::nullopt;
            // Removing 3..4 turns span 2..3 into 2..2 and span 4..8 into 3..6.
            const int newLo = lo < first ? lo : lo > end ? lo - count : first;
            const int newHi = hi < first ? hi : hi > end ? hi - count : first - 1;
            return std::pair(newLo, newHi);
        }
        case Kind::Move:
            break;
    }
    // Blocks moved whole keep their size; other spans may grow or shrink.
    if (lo >= first && hi < first + count) return std::pair(*map(lo), *map(hi));
    const auto [insertStep, removeStep] = asInsertAndRemove();
    const auto inserted = insertStep.mapSpan(lo, hi);
    return inserted ? removeStep.mapSpan(inserted->first, inserted->second) : std::nullopt;
}

}  // namespace tabulon::engine
