/*
 * Turns the styles of a book into ready fonts, brushes and colours and keeps them for the painter.
 * look() finds a style by its index and builds a missing entry through make(), which resolves
 * colours against the book's palette. Entries are keyed by the index alone, so one cache must not
 * serve two books without clear() in between.
 */
#include "sheetview/CellLookCache.h"

#include "engine/Book.h"
#include "engine/NumberFormat.h"

#include <array>
#include <cmath>

namespace tabulon::sheetview {

using engine::FillPattern;

namespace {

// Points at the usual 96 pixels per inch: the sheet's row heights and column widths are pixels,
// so fonts must not grow or shrink with the screen's resolution.
int pixelSize(double points) {
    // 11 points give 14.67 and round to 15 pixels; the lower bound of 1 is there because Qt wants
    // a pixel size above zero.
    return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

Qt::BrushStyle brushStyle(FillPattern pattern) {
    // The pattern's numeric value is the index here, so the order must follow the enum. Several
    // patterns share a brush, and a value past the end is painted solid.
    static constexpr std::array<Qt::BrushStyle, 19> kStyles = {
        Qt::NoBrush,          Qt::SolidPattern,     Qt::Dense4Pattern, Qt::Dense2Pattern, Qt::Dense6Pattern,
        Qt::HorPattern,       Qt::VerPattern,       Qt::FDiagPattern,  Qt::BDiagPattern,  Qt::CrossPattern,
        Qt::DiagCrossPattern, Qt::HorPattern,       Qt::VerPattern,    Qt::FDiagPattern,  Qt::BDiagPattern,
        Qt::CrossPattern,     Qt::DiagCrossPattern, Qt::Dense6Pattern, Qt::Dense7Pattern};
    const auto i = static_cast<std::size_t>(pattern);
    return i < kStyles.size() ? kStyles[i] : Qt::SolidPattern;
}

}  // namespace

QColor CellLookCache::color(const engine::Book& book, const engine::Color& c, const QColor& automatic) {
    switch (c.kind) {
        case engine::Color::Kind::Auto:
            return automatic;
        case engine::Color::Kind::Indexed:
            return QColor::fromRgba(book.palette().color(static_cast<int>(c.value)));
        case engine::Color::Kind::Rgb:
            // fromRgb ignores the alpha bits and gives an opaque colour, while the palette branch
            // keeps its alpha.
            return QColor::fromRgb(c.value);
    }
    return automatic;
}

CellLook CellLookCache::make(const engine::Book& book, const engine::Style& style) {
    CellLook look;
    look.style = style;
    look.font = QFont(style.font.name);
    look.font.setStyleHint(QFont::SansSerif);
    look.font.setPixelSize(pixelSize(style.font.size));
    look.font.setBold(style.font.bold);
    look.font.setItalic(style.font.italic);
    look.font.setUnderline(style.font.underline);
    look.font.setStrikeOut(style.font.strikeout);
    // Metrics are a snapshot of the font, so they are taken after its last attribute is set.
    look.metrics = QFontMetrics(look.font);
    look.textColor =
        color(book, style.font.color, QColor::fromRgba(book.palette().color(engine::Palette::kWindowText)));
    const engine::Fill& fill = style.fill;
    // A solid fill paints its foreground colour, white when automatic; in a pattern the foreground
    // is the lines, black when automatic, over a separate background.
    if (fill.pattern == FillPattern::Solid) {
        look.fill = QBrush(color(book, fill.foreground, Qt::white));
    } else if (fill.pattern != FillPattern::None) {
        look.fill = QBrush(color(book, fill.foreground, Qt::black), brushStyle(fill.pattern));
        look.fillBackground = color(book, fill.background, Qt::white);
    }
    look.hasBorders = style.borders != engine::Borders{};
    look.format = engine::NumberFormat::cached(style.numberFormat);
    return look;
}

const CellLook& CellLookCache::look(const engine::Book& book, std::uint32_t styleIndex) {
    // An index outside the book's table falls back to style 0. The looks are held by pointer, so a
    // returned reference survives the vector's growth and lasts until clear().
    if (styleIndex >= book.styles().size()) styleIndex = 0;
    if (styleIndex >= looks_.size()) looks_.resize(styleIndex + 1);
    auto& slot = looks_[styleIndex];
    if (!slot) slot = std::make_unique<CellLook>(make(book, book.styles().at(styleIndex)));
    return *slot;
}

}  // namespace tabulon::sheetview
