#pragma once

#include "engine/Style.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>

#include <cstdint>
#include <memory>
#include <vector>

namespace tabulon::engine {
class Book;
class NumberFormat;
}  // namespace tabulon::engine

namespace tabulon::sheetview {

// A style turned into what the painter needs: fonts and brushes are costly to build, and a
// viewport paints the same few styles hundreds of times.
struct CellLook {
    engine::Style style;  // a copy: the book's table may grow and move its entries
    QFont font;
    QFontMetrics metrics{QFont()};
    QColor textColor;
    QBrush fill;            // Qt::NoBrush when the cell has no fill
    QColor fillBackground;  // under a patterned fill; invalid otherwise
    bool hasBorders = false;
    std::shared_ptr<const engine::NumberFormat> format;
};

class CellLookCache {
public:
    const CellLook& look(const engine::Book& book, std::uint32_t styleIndex);
    // The look of a style that need not be in the book's table (a preview of one being edited).
    static CellLook make(const engine::Book& book, const engine::Style& style);
    // Styles of a book are never changed in place, but a book may take over another one's table.
    void clear() { looks_.clear(); }

    static QColor color(const engine::Book& book, const engine::Color& color, const QColor& automatic);

private:
    std::vector<std::unique_ptr<CellLook>> looks_;
};

}  // namespace tabulon::sheetview
