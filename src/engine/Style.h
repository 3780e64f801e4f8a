#pragma once

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tabulon::engine {

// A colour as a style refers to it: automatic, an index into the book's palette, or an RGB value
// (colours of foreign files that the palette does not hold).
struct Color {
    enum class Kind : std::uint8_t { Auto, Indexed, Rgb };
    Kind kind = Kind::Auto;
    std::uint32_t value = 0;  // palette index, or 0xRRGGBB

    static Color indexed(int index) { return {Kind::Indexed, static_cast<std::uint32_t>(index)}; }
    static Color rgb(std::uint32_t rgb) { return {Kind::Rgb, rgb & 0xFFFFFF}; }
    bool isAuto() const { return kind == Kind::Auto; }
    bool operator==(const Color&) const = default;
};

struct Font {
    QString name = QStringLiteral("Arial");
    double size = 10;
    Color color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const Font&) const = default;
};

// The .xlsx fill patterns, in the order of their names there.
enum class FillPattern : std::uint8_t {
    None,
    Solid,
    MediumGray,
    DarkGray,
    LightGray,
    DarkHorizontal,
    DarkVertical,
    DarkDown,
    DarkUp,
    DarkGrid,
    DarkTrellis,
    LightHorizontal,
    LightVertical,
    LightDown,
    LightUp,
    LightGrid,
    LightTrellis,
    Gray125,
    Gray0625
};

struct Fill {
    FillPattern pattern = FillPattern::None;
    Color foreground;  // the colour of a solid fill
    Color background;
    bool operator==(const Fill&) const = default;
};

enum class HAlign : std::uint8_t { General = 0, Left, Center, Right, Fill, Justify };
enum class VAlign : std::uint8_t { Top = 0, Center, Bottom, Justify };

// The .xlsx border line styles, in the order of their names there.
enum class BorderLine : std::uint8_t {
    None,
    Thin,
    Medium,
    Dashed,
    Dotted,
    Thick,
    Double,
    Hair,
    MediumDashed,
    DashDot,
    MediumDashDot,
    DashDotDot,
    MediumDashDotDot,
    SlantDashDot
};

struct BorderEdge {
    BorderLine line = BorderLine::None;
    Color color;
    bool operator==(const BorderEdge&) const = default;
};

struct Borders {
    BorderEdge left, top, right, bottom;
    bool operator==(const Borders&) const = default;
};

// A cell's look. Styles are shared values: cells refer to them by their index in the book's style
// table, so a style is never changed in place; a change interns a new one.
struct Style {
    Font font;
    Fill fill;
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wordWrap = false;
    QString numberFormat = QStringLiteral("General");
    Borders borders;
    bool readOnly = false;
    bool operator==(const Style&) const = default;
};

std::size_t hashStyle(const Style& style);

// The book's table of distinct styles; index 0 is the default style and always exists.
class StyleTable {
public:
    StyleTable();

    std::uint32_t intern(const Style& style);
    const Style& at(std::uint32_t index) const {
        return index < styles_.size() ? styles_[index] : styles_[0];
    }
    std::uint32_t size() const { return static_cast<std::uint32_t>(styles_.size()); }

private:
    struct Hash {
        std::size_t operator()(const Style& s) const { return hashStyle(s); }
    };
    std::vector<Style> styles_;
    std::unordered_map<Style, std::uint32_t, Hash> index_;
};

}  // namespace tabulon::engine
