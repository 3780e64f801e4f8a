/*
 * Changes cells' styles by exchanging style ids, with `FMade` mapping each id met to the id made
 * from it.
 */
#include "document/SSCellMarks.h"

#include "engine/Book.h"
#include "engine/Sheet.h"

namespace tabulon {

void TSSRestyler::apply(int row, int col) {
    const engine::Cell* cell = FPage.cell(row, col);
    const std::uint32_t current = cell ? cell->style : 0;
    // The 0 is a placeholder until the changed copy is interned; later cells of the same style
    // take the finished id.
    auto [at, added] = FMade.try_emplace(current, 0);
    if (added) {
        engine::Style style = FPage.book().styles().at(current);
        FChange(style);
        at->second = FPage.book().styles().intern(style);
    }
    if (at->second != current) FPage.setStyle(row, col, at->second);
}

void setBackground(engine::Style& style, int paletteIndex) {
    style.fill.pattern = engine::FillPattern::Solid;
    style.fill.foreground = engine::Color::indexed(paletteIndex);
    style.fill.background = engine::Color::indexed(paletteIndex);
}

}  // namespace tabulon
