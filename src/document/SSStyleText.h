#pragma once

#include <QString>

namespace tabulon::engine {
class Sheet;
}

namespace tabulon {

// Applies a style text of the host's coordinates to a cell: a comma list of STYLE_FONT_NAME,
// STYLE_FONT_COLOR, STYLE_FONT_SIZE, STYLE_BRUSH_FG_COLOR, STYLE_BRUSH_BK_COLOR (colours are
// palette indexes) and STYLE_FONT_STYLE (a list of STYLE_FONT_STYLE_BOLD, …_ITALIC, …_UNDERLINE,
// …_STRIKEOUT that becomes the font's whole style). Empty values and numbers that do not read
// leave the cell's current setting.
void applyStyleText(engine::Sheet& page, int column, int row, const QString& styleText);

}  // namespace tabulon
