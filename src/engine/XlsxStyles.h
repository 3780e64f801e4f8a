#pragma once

#include "engine/NumberFormatTable.h"
#include "engine/Palette.h"
#include "engine/Style.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tabulon::engine {

class Book;
class XmlScanner;
class XmlWriter;

// Builds the style part of a book being written: every engine style that a cell uses becomes a
// cell format, its font, fill, border and number format shared with equal ones.
class XlsxStyleWriter {
public:
    explicit XlsxStyleWriter(const Book& book);

    // The cell format index of an engine style, made on first use; the default style is 0.
    int formatOf(std::uint32_t style);
    QByteArray part() const;

private:
    struct Table {
        std::vector<QByteArray> items;
        QHash<QByteArray, int> index;
        int intern(QByteArray xml);
    };
    static void writeColor(XmlWriter& xml, std::string_view element, const Color& color);

    const Book& book_;
    const NumberFormatTable builtinFormats_;
    std::vector<int> formatOfStyle_;
    std::vector<QByteArray> formats_;
    Table fonts_, fills_, borders_;
    std::vector<std::pair<int, QString>> customFormats_;
    QHash<QString, int> customFormatIds_;
};

// Reads a style part (and the theme's colours it may refer to) and gives the engine style of
// each cell format; the read-only flag follows the format's lock on protected pages only.
class XlsxStyleReader {
public:
    // Theme colours in the order cell formats number them.
    using ThemeColors = std::array<std::optional<Rgb>, 12>;
    static ThemeColors readTheme(XmlScanner& xml);

    XlsxStyleReader(XmlScanner& xml, const ThemeColors& theme, Palette& palette);
    XlsxStyleReader();  // a book without a style part: one default format

    int formatCount() const { return static_cast<int>(formats_.size()); }
    // The engine style of a cell format, interned in the table; unknown indexes give the default.
    std::uint32_t styleOf(int format, bool protectedSheet, StyleTable& table);
    // Whether values of the format are dates, so that 1904-based serials need moving.
    bool isDateFormat(int format) const;

private:
    struct Format {
        Style style;
        bool locked = true;
        int numberFormat = 0;
    };
    Color readColor(XmlScanner& xml) const;
    void readFonts(XmlScanner& xml, std::vector<Font>& fonts) const;
    void readFills(XmlScanner& xml, std::vector<Fill>& fills) const;
    void readBorders(XmlScanner& xml, std::vector<Borders>& borders) const;
    void readPalette(XmlScanner& xml);

    ThemeColors theme_;
    Palette* palette_ = nullptr;
    NumberFormatTable numberFormats_;
    std::vector<Format> formats_;
    std::vector<std::array<std::int64_t, 2>> interned_;  // per format: unprotected, protected
};

}  // namespace tabulon::engine
