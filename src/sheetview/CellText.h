#pragma once

#include "engine/Value.h"

#include <QString>

namespace tabulon::engine {
class NumberFormat;
}  // namespace tabulon::engine

namespace tabulon::sheetview {

// What a cell shows: its value formatted by its number format in the display locale.
struct CellText {
    QString text;
    int paletteColor = -1;  // a colour that the format asks for ([Red] and the like), or -1
};

CellText displayText(const engine::Value& value, const engine::NumberFormat& format);

}  // namespace tabulon::sheetview
