/*
 * Renders a value through its number format in the display locale, counting dates in the 1900
 * system, and returns the text with the format's colour.
 */
#include "sheetview/CellText.h"

#include "engine/FormatLocale.h"
#include "engine/NumberFormat.h"

namespace tabulon::sheetview {

using engine::Value;

CellText displayText(const Value& value, const engine::NumberFormat& format, int maxCharacters) {
    engine::FormattedText formatted =
        format.render(value, engine::FormatLocale::display(), engine::DateSystem::Date1900, maxCharacters);
    return {std::move(formatted.text), formatted.colour};
}

}  // namespace tabulon::sheetview
