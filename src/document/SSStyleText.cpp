/*
 * Parses a comma list of name=value entries and lays it over the style a cell already has. A copy
 * of that style is changed entry by entry, interned in the book's style table, and the resulting
 * index is put on the cell. Entries are applied in list order, so a later entry that reads
 * overrides an earlier one of the same name.
 */
#include "document/SSStyleText.h"

#include "engine/Book.h"
#include "engine/Sheet.h"
#include "foundation/StringList.h"

#include <optional>

namespace tabulon {

namespace {

std::optional<int> readInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // " 12 " gives 12; "1.5", "abc" and a number beyond the range of int give no value, which the
    // callers take as "keep the setting".
    return ok ? std::optional<int>(value) : std::nullopt;
}

void applyFontStyle(engine::Font& font, const QString& styles) {
    const TStringList named = TStringList::FromCommaText(styles);
    const auto has = [&](const char* name) { return named.IndexOf(QLatin1String(name)) >= 0; };
    font.bold = has("STYLE_FONT_STYLE_BOLD");
    font.italic = has("STYLE_FONT_STYLE_ITALIC");
    font.underline = has("STYLE_FONT_STYLE_UNDERLINE");
    font.strikeout = has("STYLE_FONT_STYLE_STRIKEOUT");
}

void setBrushColor(engine::Fill& fill, engine::Color engine::Fill::*which, const QString& value) {
    const std::optional<int> index = readInteger(value);
    if (!index) return;
    fill.*which = engine::Color::indexed(*index);
    // A colour given to an unfilled cell makes the fill solid; a pattern already chosen stays.
    if (fill.pattern == engine::FillPattern::None) fill.pattern = engine::FillPattern::Solid;
}

}  // namespace

void applyStyleText(engine::Sheet& page, int column, int row, const QString& styleText) {
    engine::StyleTable& styles = page.book().styles();
    const engine::Cell* cell = page.cell(row, column);
    // A cell that does not exist yet starts from style 0.
    engine::Style style = styles.at(cell ? cell->style : 0);
    const TStringList entries = TStringList::FromCommaText(styleText);
    for (qsizetype i = 0; i < entries.Count(); ++i) {
        const QString name = entries.Names(i);
        const QString value = entries.ValueFromIndex(i);
        if (value.isEmpty()) continue;
        if (name == u"STYLE_FONT_NAME") {
            style.font.name = value;
        } else if (name == u"STYLE_FONT_COLOR") {
            if (const std::optional<int> index = readInteger(value))
                style.font.color = engine::Color::indexed(*index);
        } else if (name == u"STYLE_FONT_SIZE") {
            if (const std::optional<int> size = readInteger(value)) style.font.size = *size;
        } else if (name == u"STYLE_BRUSH_FG_COLOR") {
            setBrushColor(style.fill, &engine::Fill::foreground, value);
        } else if (name == u"STYLE_BRUSH_BK_COLOR") {
            setBrushColor(style.fill, &engine::Fill::background, value);
        } else if (name == u"STYLE_FONT_STYLE") {
            applyFontStyle(style.font, value);
        }
    }
    const std::uint32_t index = styles.intern(style);
    // An existing cell that already has the index is not written again; a missing one gets it even
    // when it is 0.
    if (!cell || cell->style != index) page.setStyle(row, column, index);
}

}  // namespace tabulon
