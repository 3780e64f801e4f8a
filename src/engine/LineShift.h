#pragma once

#include "engine/Area.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace tabulon::engine {

// Rows and columns are one operation on two axes; code that moves lines names the axis once.
enum class Axis : std::uint8_t { Rows, Columns };

inline int lineLimit(Axis axis) {
    return axis == Axis::Rows ? kMaxRows : kMaxColumns;
}
inline int& along(Axis axis, CellPos& pos) {
    return axis == Axis::Rows ? pos.row : pos.col;
}
inline int along(Axis axis, const CellPos& pos) {
    return axis == Axis::Rows ? pos.row : pos.col;
}
// The whole lines first..last of an axis.
inline Area linesArea(Axis axis, int first, int last) {
    return axis == Axis::Rows ? Area::rows(first, last) : Area::columns(first, last);
}

// Where the lines of one axis of a sheet go when whole rows or columns are inserted, removed or
// moved: the one description that the cell storage, the references of every formula, merges and
// listeners all follow.
struct LineShift {
    enum class Kind : std::uint8_t { Insert, Remove, Move };

    Kind kind = Kind::Insert;
    Axis axis = Axis::Rows;
    int first = 0;  // Insert: the new lines start here; Remove, Move: the first line taken
    int count = 1;
    int to = 0;                 // Move: the first line of the block at its new place
    bool shrinkExtent = false;  // Remove: the used extent loses the removed lines as well

    static LineShift insert(Axis axis, int at, int count) {
        return {Kind::Insert, axis, at, count, 0, false};
    }
    static LineShift remove(Axis axis, int first, int count, bool shrinkExtent = false) {
        return {Kind::Remove, axis, first, count, 0, shrinkExtent};
    }
    static LineShift move(Axis axis, int from, int to, int count) {
        return {Kind::Move, axis, from, count, to, false};
    }

    // The operation that puts every line back.
    LineShift inverse() const;
    // The new place of a line, or nullopt for a removed line. May lie past the sheet's last line
    // for an insert; callers decide what falls off.
    std::optional<int> map(int line) const;  // inline: called for every cell that moves
    // The new span of the lines lo..hi: an insert inside grows it, a removal cuts it at its edges
    // or inside, a span that lies within moved lines follows them; nullopt when all of it is gone.
    // A span that ends on the sheet's last line keeps ending there (the lines pushed off it are
    // empty: inserts refuse to push used cells off).
    std::optional<std::pair<int, int>> mapSpan(int lo, int hi) const;
    // The first and last line whose content may change place.
    std::pair<int, int> touched() const;

private:
    // A move that is not followed as a block: an insert at the target, then the removal of the
    // source, as cutting and inserting lines does.
    std::pair<LineShift, LineShift> asInsertAndRemove() const;
};

inline std::optional<int> LineShift::map(int line) const {
    switch (kind) {
        case Kind::Insert:
            return line >= first ? line + count : line;
        case Kind::Remove:
            if (line < first) return line;
            if (line < first + count) return std::nullopt;
            return line - count;
        case Kind::Move:
            break;
    }
    if (line >= first && line < first + count) return to + (line - first);
    if (first < to && line >= first + count && line < to + count) return line - count;
    if (to < first && line >= to && line < first) return line + count;
    return line;
}

}  // namespace tabulon::engine
