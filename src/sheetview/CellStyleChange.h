#pragma once

#include "engine/Area.h"
#include "engine/Style.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tabulon::engine {
class Sheet;
}

namespace tabulon::sheetview {

// What a user changed of the look of an area: only the attributes named in `attributes` and the
// border edges that are set replace those of each cell; everything else stays as each cell has
// it, so formatting a mixed area keeps what the user did not touch.
struct CellStyleChange {
    enum Attribute : std::uint32_t {
        FontName = 1u << 0,
        FontSize = 1u << 1,
        FontColor = 1u << 2,
        Bold = 1u << 3,
        Italic = 1u << 4,
        Underline = 1u << 5,
        Strikeout = 1u << 6,
        Fill = 1u << 7,
        Horizontal = 1u << 8,
        Vertical = 1u << 9,
        WordWrap = 1u << 10,
        NumberFormat = 1u << 11,
    };
    // The edges of an area: its outline and the lines between its cells.
    enum Edge { Left, Top, Right, Bottom, InsideVertical, InsideHorizontal, EdgeCount };

    std::uint32_t attributes = 0;
    engine::Style style;  // the values of the changed attributes
    std::array<std::optional<engine::BorderEdge>, EdgeCount> edges;

    bool isEmpty() const;
    void set(Attribute attribute) { attributes |= attribute; }

    // The style of the cell at (row, col) of `area` after the change.
    engine::Style applied(const engine::Style& cell, const engine::Area& area, int row, int col) const;

    // Changes every cell of the area as one undo step named `undoName`, inside one update bracket.
    // A code that the engine cannot compile is refused before anything changes: the answer is
    // false and *error holds the engine's message.
    bool apply(engine::Sheet& sheet, const engine::Area& area, const QString& undoName,
               QString* error = nullptr) const;
};

// The area a format applies to: whole rows or columns (a selection that reaches the sheet's end)
// are cut to the used extent, so that formatting them costs what the used cells cost.
engine::Area formattedArea(const engine::Sheet& sheet, const engine::Area& area);

}  // namespace tabulon::sheetview
