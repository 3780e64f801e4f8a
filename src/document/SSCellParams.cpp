/*
 * Describes a cell as text for a reader outside the document and answers whether it is a key or
 * read-only cell. `GetFormatParamsByCell` gathers name and text pairs from the value, the number
 * format and the style, then joins those worth keeping into one comma list. The two questions
 * consult the sheet model found by the page's caption first and fall back to column or style. A
 * cell that does not exist counts as empty with style 0 throughout.
 */
#include "document/SSCellParams.h"

#include "document/SSSheet_Object.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/FormatLocale.h"
#include "engine/NumberFormat.h"
#include "engine/Palette.h"
#include "engine/Sheet.h"
#include "foundation/SSUtils.h"
#include "foundation/StringList.h"

#include <utility>
#include <vector>

namespace tabulon {

namespace {

// Its long run of nonzero decimals makes optional places show as well: "0.##" gives 1.23, hence 2
// decimals.
constexpr double kSampleNumber = 1.23456789123456;
constexpr int kPaletteColors = 56;

QString valueText(const engine::Value& value) {
    switch (value.type()) {
        case engine::Value::Type::Number:
            return ShortestNumberText(value.number());
        case engine::Value::Type::Text:
            return value.text().trimmed();
        case engine::Value::Type::Boolean:
            return value.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case engine::Value::Type::Error:
            return engine::errorText(value.error());
        case engine::Value::Type::Empty:
            break;
    }
    return {};
}

// What the cell shows: its value in its format, in the display locale.
QString shownText(const engine::Value& value, const engine::NumberFormat& format) {
    if (value.isEmpty()) return {};
    // A text goes through the format only if that is a text format; otherwise it is returned
    // unchanged.
    if (value.type() == engine::Value::Type::Text && !format.isText()) return value.text();
    return format.format(value, engine::FormatLocale::display());
}

// The decimals a format shows of the sample number; nothing when its output reads as no number.
std::optional<int> sampleDecimals(const engine::NumberFormat& format) {
    // Signs around the number are dropped, so "1.23$" leaves "1.23" and counts 2. Output without
    // digits leaves an empty string, which fails the conversion below and yields no count.
    QString digits;
    for (const QChar c : format.format(engine::Value(kSampleNumber), engine::FormatLocale::point()))
        if (c.isDigit() || c == u'.') digits += c;
    bool ok = false;
    digits.toDouble(&ok);
    if (!ok) return std::nullopt;
    const qsizetype point = digits.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int>(digits.size() - point - 1);
}

QString formatKind(int kind, int decimals) {
    return QStringLiteral("%1;%2;0").arg(kind).arg(decimals);
}

// The bits add up: bold and underline together give 5.
int fontStyleBits(const engine::Font& font) {
    return (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) | (font.strikeout ? 8 : 0);
}

}  // namespace

QString getCellValueText(const engine::Sheet& page, int col, int row) {
    return valueText(page.value(row, col));
}

// Accepts 0 as well, although `colorIndexOf` answers either 1 to 56 or -1.
QString getColorIndex(int index) {
    return index >= 0 && index <= kPaletteColors ? QString::number(index) : QStringLiteral("-1");
}

int colorIndexOf(const engine::Color& color, const engine::Palette& palette) {
    int p = -1;
    if (color.kind == engine::Color::Kind::Indexed) p = static_cast<int>(color.value);
    // The alpha byte is forced to opaque before the palette is searched, so the colour's own alpha
    // bits play no part in the match.
    if (color.kind == engine::Color::Kind::Rgb) p = palette.indexOf(0xFF000000u | color.value);
    // Shifts from counting at 0 to counting at 1: entry 0 becomes 1, entry 55 becomes 56, and
    // entry 56 is already refused.
    return p >= 0 && p + 1 <= kPaletteColors ? p + 1 : -1;
}

// Column comes before row here, while `cell` and `value` of the page take the row first.
QString GetFormatParamsByCell(const engine::Sheet& bookSheet, int col, int row, const TSSSheet* activeSheet) {
    const engine::Cell* cell = bookSheet.cell(row, col);
    const engine::Book& book = bookSheet.book();
    const engine::Style& style = book.styles().at(cell ? cell->style : 0);
    const engine::Value value = cell ? cell->value : engine::Value();
    const std::shared_ptr<const engine::NumberFormat> format =
        engine::NumberFormat::cached(style.numberFormat);

    // AMOUNT has to stay first: the key column branch rewrites `front()`, and the final filter
    // keeps that entry even when it is empty.
    std::vector<std::pair<const char*, QString>> entries;
    entries.emplace_back("AMOUNT", valueText(value));
    if (cell && cell->hasFormula())
        entries.emplace_back("FORMULA", engine::cellinput::text(bookSheet, row, col));

    QString formatText;
    // Dates are tested before key columns, so a date in a key column keeps its format code and its
    // plain value as AMOUNT.
    if (format->isDateTime()) {
        formatText = style.numberFormat;
    } else if (bookSheet.caption() != kExtraSectionPageName && activeSheet &&
               activeSheet->hasKeyFieldInColumn(col)) {
        entries.front().second = shownText(value, *format).trimmed();
        formatText = formatKind(3, 0);
    } else {
        // For "0.00%" the sample shows as 123.46%, which counts 2 decimals and gives "4;2;0". "$"
        // is tested before "%", so a code with both counts as currency.
        const std::optional<int> decimals = sampleDecimals(*format);
        const QString& code = style.numberFormat;
        if (decimals && code.contains(u'$'))
            formatText = formatKind(2, *decimals);
        else if (decimals && code.contains(u'%'))
            formatText = formatKind(4, *decimals);
        else
            formatText = decimals ? formatKind(1, *decimals) : formatKind(0, 0);
    }
    entries.emplace_back("FORMAT", formatText);

    const engine::Palette& palette = book.palette();
    entries.emplace_back("FONT_NAME", style.font.name);
    entries.emplace_back("FONT_SIZE", ShortestNumberText(style.font.size));
    entries.emplace_back("FONT_COLOR", getColorIndex(colorIndexOf(style.font.color, palette)));
    entries.emplace_back("FONT_STYLE", QString::number(fontStyleBits(style.font)));
    entries.emplace_back("H_ALIGN", QString::number(static_cast<int>(style.horizontal)));
    entries.emplace_back("V_ALIGN", QString::number(static_cast<int>(style.vertical)));
    if (!style.readOnly) {
        // A solid fill shows its foreground colour; a pattern draws its foreground over its background.
        const engine::Fill& fill = style.fill;
        const bool solid = fill.pattern == engine::FillPattern::Solid;
        // For a solid fill the background is then reported as the pattern colour; for other fills
        // the roles swap.
        const engine::Color& shown = solid ? fill.foreground : fill.background;
        const engine::Color& pattern = solid ? fill.background : fill.foreground;
        entries.emplace_back("INTERIOR_COLORINDEX", getColorIndex(colorIndexOf(shown, palette)));
        entries.emplace_back("INTERIOR_PATTERNCOLORINDEX", getColorIndex(colorIndexOf(pattern, palette)));
        if (!solid && fill.pattern != engine::FillPattern::None)
            entries.emplace_back("INTERIOR_PATTERN", QString::number(static_cast<int>(fill.pattern)));
    }

    TStringList list;
    for (const auto& [name, text] : entries)
        if (!text.isEmpty() || name == entries.front().first) list.Add(QLatin1String(name) + u'=' + text);
    return list.CommaText();
}

bool IsKeyCell(const TSSSheets& sheets, const engine::Sheet* page, int col) {
    if (!page) return true;
    const TSSSheet* sheet = sheets.GetSheetByName(page->caption(), true);
    // A page with a model trusts the model alone, even for column 0.
    return sheet ? sheet->hasKeyFieldInColumn(col) : col == 0;
}

bool IsReadOnlyCell(const TSSSheets& sheets, const engine::Sheet* page, int col, int row) {
    if (!page) return true;
    // The model can only add protection: when it does not claim the column, the cell's style still
    // decides.
    if (const TSSSheet* sheet = sheets.GetSheetByName(page->caption(), false))
        if (sheet->getProperties().IsReadOnly(col) || sheet->hasKeyFieldInColumn(col)) return true;
    const engine::Cell* cell = page->cell(row, col);
    return page->book().styles().at(cell ? cell->style : 0).readOnly;
}

}  // namespace tabulon
