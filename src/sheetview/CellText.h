#pragma once

#include "engine/NumberFormat.h"
#include "engine/Value.h"

#include <QString>

namespace tabulon::sheetview {

// What a cell shows: its value formatted by its number format in the display locale.
struct CellText {
    QString text;
    int paletteColor = -1;  // a colour that the format asks for ([Red] and the like), or -1
};

// `maxCharacters` narrows General below its usual width, for a column too narrow for it.
CellText displayText(const engine::Value& value, const engine::NumberFormat& format,
                     int maxCharacters = engine::NumberFormat::kGeneralWidth);

}  // namespace tabulon::sheetview
