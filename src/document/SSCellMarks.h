#pragma once

#include "engine/Style.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace tabulon::engine {
class Sheet;
}

namespace tabulon {

// Gives cells of one page styles made from their current ones by one change, each distinct style
// made once, so that marking a column of many rows interns a handful of styles. The page must
// outlive the restyler.
class TSSRestyler {
public:
    TSSRestyler(engine::Sheet& page, std::function<void(engine::Style&)> change)
        : FPage(page), FChange(std::move(change)) {}

    void apply(int row, int col);

private:
    engine::Sheet& FPage;
    std::function<void(engine::Style&)> FChange;
    std::unordered_map<std::uint32_t, std::uint32_t> FMade;
};

// A solid background of a palette colour, as the read-only shading of the control draws it.
void setBackground(engine::Style& style, int paletteIndex);

}  // namespace tabulon
