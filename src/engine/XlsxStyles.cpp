/*
 * Translates cell styles between the engine and the styles part of a workbook, in both directions.
 * The writer turns each style it is asked for into XML fragments, stores equal fonts, fills and
 * borders once and gives back a cell format number; part() then joins what has been collected, so
 * it belongs after the last formatOf call. The reader wants the theme colours first, as they are
 * an argument of its constructor, which gathers the tables and resolves the cell formats once the
 * document has ended. From then on styleOf adds a format to the engine's style table when a cell
 * first needs it.
 */
#include "engine/XlsxStyles.h"

#include "engine/Book.h"
#include "engine/XlsxText.h"
#include "engine/XmlScanner.h"
#include "engine/XmlWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tabulon::engine {

namespace {

// The position of a name is the numeric value of its FillPattern, as both directions cast between
// the two. The order must stay in step with the enum.
constexpr std::array<std::string_view, 19> kPatternNames = {
    "none",           "solid",           "mediumGray",    "darkGray",  "lightGray",
    "darkHorizontal", "darkVertical",    "darkDown",      "darkUp",    "darkGrid",
    "darkTrellis",    "lightHorizontal", "lightVertical", "lightDown", "lightUp",
    "lightGrid",      "lightTrellis",    "gray125",       "gray0625"};

// In the order of BorderLine, by the same rule as the pattern names.
constexpr std::array<std::string_view, 14> kBorderNames = {"none",
                                                           "thin",
                                                           "medium",
                                                           "dashed",
                                                           "dotted",
                                                           "thick",
                                                           "double",
                                                           "hair",
                                                           "mediumDashed",
                                                           "dashDot",
                                                           "mediumDashDot",
                                                           "dashDotDot",
                                                           "mediumDashDotDot",
                                                           "slantDashDot"};

// In the order of HAlign. The reader maps the two further names it accepts, centerContinuous and
// distributed, by itself.
constexpr std::array<std::string_view, 6> kHorizontalNames = {"general", "left", "center",
                                                              "right",   "fill", "justify"};
// In the order of VAlign; index 2, "bottom", is the reader's fallback.
constexpr std::array<std::string_view, 4> kVerticalNames = {"top", "center", "bottom", "justify"};

// The match is exact, including case. The caller picks the fallback: 0 or 2 for a default value,
// -1 to learn that the name is not in the list.
template <std::size_t N>
int nameIndex(const std::array<std::string_view, N>& names, std::string_view name, int fallback) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? fallback : static_cast<int>(it - names.begin());
}

std::optional<Rgb> parseRgb(std::string_view hex) {
    // Either RRGGBB or AARRGGBB; other lengths are refused before any parsing.
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // is compared as well: "12G456" is refused.
    if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    // Drops the alpha byte: FF3366CC becomes 3366CC.
    return v & 0xFFFFFF;
}

// An on/off element such as <b/>, <b val="0"/>.
bool flagValue(XmlScanner& xml) {
    const std::string_view v = xml.attribute("val");
    // The element alone means on; val is only needed to switch it off.
    return v.empty() || isTrue(v);
}

// Lightens or darkens a colour the way the book format defines a tint: in HLS, towards white for
// a positive tint and towards black for a negative one.
Rgb applyTint(Rgb rgb, double tint) {
    if (tint == 0) return rgb;
    const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Lightness is the mean of the strongest and the weakest channel. Hue and saturation stay 0
    // for a grey, where the divisions below would be by zero.
    double h = 0, s = 0, l = (mx + mn) / 2;
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        // The hue is first counted in sixths of the circle from the strongest channel; adding 6
        // when green is below blue keeps it from going negative.
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    // A negative tint scales lightness down, a positive one moves it that share of the way to 1:
    // from 0.4 a tint of -0.25 gives 0.3 and one of 0.5 gives 0.7.
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    auto hue = [](double p, double q, double t) {
        // One step of wrapping is enough, since the callers pass a hue between 0 and 1 moved by at
        // most a third.
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    // Without saturation the three channels equal the lightness: white with a tint of -0.5 has
    // lightness 0.5 and ends as 808080.
    double rr = l, gg = l, bb = l;
    if (s != 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        rr = hue(p, q, h + 1.0 / 3);
        gg = hue(p, q, h);
        bb = hue(p, q, h - 1.0 / 3);
    }
    // Rounds to the nearest value and clamps, so that a small floating-point excess cannot spill
    // into the neighbouring channel.
    auto byte = [](double v) { return static_cast<Rgb>(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return (byte(rr) << 16) | (byte(gg) << 8) | byte(bb);
}

}  // namespace

// --- writing -----------------------------------------------------------------------------------

int XlsxStyleWriter::Table::intern(QByteArray xml) {
    // The serialised text is the key, so two fonts are the same when they are written the same.
    const auto it = index.constFind(xml);
    if (it != index.constEnd()) return it.value();
    // The id is the position in items and is what the cell formats refer to. Entries must not be
    // removed or reordered.
    const int id = static_cast<int>(items.size());
    // The index takes its copy before the text is moved into the list; the other way round it
    // would store a moved-from key.
    index.insert(xml, id);
    items.push_back(std::move(xml));
    return id;
}

XlsxStyleWriter::XlsxStyleWriter(const Book& book) : book_(book), formatOfStyle_(book.styles().size(), -1) {
    // The format reserves the first two fills.
    fills_.intern("<fill><patternFill patternType=\"none\"/></fill>");
    fills_.intern("<fill><patternFill patternType=\"gray125\"/></fill>");
    // Style 0 goes first so that it becomes cell format 0, with font 0 and border 0. The fixed
    // cellStyleXfs record in part() refers to those numbers.
    formatOf(0);
}

void XlsxStyleWriter::writeColor(XmlWriter& xml, std::string_view element, const Color& color) {
    // An automatic colour is expressed by leaving the element out.
    if (color.isAuto()) return;
    xml.raw("<").raw(element);
    if (color.kind == Color::Kind::Indexed) {
        // The file's table has eight basic colours ahead of the palette, so palette entry 0 is
        // written as 8. readColor takes the 8 off again.
        xml.attribute("indexed", static_cast<long long>(color.value) + 8);
    } else {
        char hex[16];
        // FF is the alpha byte, full opacity. The mask keeps the number to six digits, so text and
        // terminator fit the buffer.
        std::snprintf(hex, sizeof hex, "FF%06X", static_cast<unsigned>(color.value & 0xFFFFFF));
        xml.attribute("rgb", std::string_view(hex));
    }
    xml.raw("/>");
}

int XlsxStyleWriter::formatOf(std::uint32_t styleIndex) {
    // An index past the table as it was at construction is treated as style 0.
    if (styleIndex >= formatOfStyle_.size()) styleIndex = 0;
    // Each style is serialised once; later calls return the number found then.
    if (formatOfStyle_[styleIndex] >= 0) return formatOfStyle_[styleIndex];
    const Style& s = book_.styles().at(styleIndex);

    XmlWriter font;
    font.raw("<font>");
    if (s.font.bold) font.raw("<b/>");
    if (s.font.italic) font.raw("<i/>");
    if (s.font.strikeout) font.raw("<strike/>");
    if (s.font.underline) font.raw("<u/>");
    font.raw("<sz").attributeNumber("val", s.font.size).raw("/>");
    writeColor(font, "color", s.font.color);
    font.raw("<name").attribute("val", s.font.name).raw("/></font>");
    const int fontId = fonts_.intern(font.take());

    XmlWriter fill;
    fill.raw("<fill><patternFill").attribute("patternType", kPatternNames[static_cast<int>(s.fill.pattern)]);
    // With no colours the element is closed at once, the same form as the two reserved fills.
    if (s.fill.foreground.isAuto() && s.fill.background.isAuto()) {
        fill.raw("/></fill>");
    } else {
        fill.raw(">");
        writeColor(fill, "fgColor", s.fill.foreground);
        writeColor(fill, "bgColor", s.fill.background);
        fill.raw("</patternFill></fill>");
    }
    const int fillId = fills_.intern(fill.take());

    XmlWriter border;
    border.raw("<border>");
    // The edges go out in the order the schema prescribes, and the diagonal follows after the
    // loop.
    const std::pair<std::string_view, const BorderEdge*> edges[] = {{"left", &s.borders.left},
                                                                    {"right", &s.borders.right},
                                                                    {"top", &s.borders.top},
                                                                    {"bottom", &s.borders.bottom}};
    for (const auto& [name, edge] : edges) {
        border.raw("<").raw(name);
        // An edge without a line is still written, as an empty element; its colour, if it has one,
        // is not saved.
        if (edge->line == BorderLine::None) {
            border.raw("/>");
            continue;
        }
        border.attribute("style", kBorderNames[static_cast<int>(edge->line)]).raw(">");
        writeColor(border, "color", edge->color);
        border.raw("</").raw(name).raw(">");
    }
    border.raw("<diagonal/></border>");
    const int borderId = borders_.intern(border.take());

    const std::optional<int> builtIn = builtinFormats_.find(s.numberFormat);
    int numFmtId = builtIn.value_or(-1);
    // Not a built-in code: the text gets an id of its own, counted up from kFirstCustomId in order
    // of first use, so the third distinct code gets kFirstCustomId + 2. The hash finds the id
    // again, the list keeps the order for part().
    if (numFmtId < 0) {
        auto it = customFormatIds_.constFind(s.numberFormat);
        if (it == customFormatIds_.constEnd()) {
            const int id = NumberFormatTable::kFirstCustomId + static_cast<int>(customFormats_.size());
            customFormats_.emplace_back(id, s.numberFormat);
            it = customFormatIds_.insert(s.numberFormat, id);
        }
        numFmtId = it.value();
    }

    XmlWriter xf;
    xf.raw("<xf")
        .attribute("numFmtId", numFmtId)
        .attribute("fontId", fontId)
        .attribute("fillId", fillId)
        .attribute("borderId", borderId)
        .raw(" xfId=\"0\"");
    // Id 0 is what the base record in cellStyleXfs already has, so only a differing part is marked
    // as applied.
    if (numFmtId != 0) xf.raw(" applyNumberFormat=\"1\"");
    if (fontId != 0) xf.raw(" applyFont=\"1\"");
    if (fillId != 0) xf.raw(" applyFill=\"1\"");
    if (borderId != 0) xf.raw(" applyBorder=\"1\"");
    // General and Bottom are the defaults of the format, and the reader starts from the same ones.
    // Only a deviation needs an alignment element.
    const bool aligned = s.horizontal != HAlign::General || s.vertical != VAlign::Bottom || s.wordWrap;
    if (aligned) xf.raw(" applyAlignment=\"1\"");
    xf.raw(" applyProtection=\"1\">");
    if (aligned) {
        xf.raw("<alignment");
        if (s.horizontal != HAlign::General)
            xf.attribute("horizontal", kHorizontalNames[static_cast<int>(s.horizontal)]);
        if (s.vertical != VAlign::Bottom)
            xf.attribute("vertical", kVerticalNames[static_cast<int>(s.vertical)]);
        if (s.wordWrap) xf.raw(" wrapText=\"1\"");
        xf.raw("/>");
    }
    // Written in both cases, because a cell without this element counts as locked.
    xf.raw(s.readOnly ? "<protection locked=\"1\"/>" : "<protection locked=\"0\"/>").raw("</xf>");

    // Cell formats are not interned: two styles that are written alike still get a number each.
    // The number is the position in formats_, so the list may only grow at the end.
    const int format = static_cast<int>(formats_.size());
    formats_.push_back(xf.take());
    formatOfStyle_[styleIndex] = format;
    return format;
}

// Joins what has been collected so far; a format added later is not in the returned bytes. The
// schema fixes the order of the sections, from number formats through fonts, fills, borders and
// cell formats to colours.
QByteArray XlsxStyleWriter::part() const {
    XmlWriter xml;
    xml.raw(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    // The element is left out when there is nothing to list.
    if (!customFormats_.empty()) {
        xml.raw("<numFmts").attribute("count", static_cast<long long>(customFormats_.size())).raw(">");
        for (const auto& [id, code] : customFormats_)
            xml.raw("<numFmt").attribute("numFmtId", id).attribute("formatCode", code).raw("/>");
        xml.raw("</numFmts>");
    }
    const std::pair<std::string_view, const std::vector<QByteArray>*> tables[] = {
        {"fonts", &fonts_.items}, {"fills", &fills_.items}, {"borders", &borders_.items}};
    for (const auto& [name, items] : tables) {
        xml.raw("<").raw(name).attribute("count", static_cast<long long>(items->size())).raw(">");
        // The items are finished XML and go out raw; escaping them again would spoil them.
        for (const QByteArray& item : *items) xml.raw(std::string_view(item.constData(), item.size()));
        xml.raw("</").raw(name).raw(">");
    }
    xml.raw(
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>");
    xml.raw("<cellXfs").attribute("count", static_cast<long long>(formats_.size())).raw(">");
    for (const QByteArray& f : formats_) xml.raw(std::string_view(f.constData(), f.size()));
    xml.raw(
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles>");
    const Palette& palette = book_.palette();
    bool ownPalette = false;
    // The palette is written only when an entry before kWindowText differs from the defaults.
    for (int i = 0; i < Palette::kWindowText; ++i) ownPalette |= palette.color(i) != Palette::defaults()[i];
    if (ownPalette) {
        // The first eight entries repeat the basic colours, as the format's table has them.
        xml.raw("<colors><indexedColors>");
        // File entries 0 to 7 and 8 to 15 both get palette colours 0 to 7, and the last one, 63,
        // gets colour 55. readPalette passes over the first eight and so recovers the same
        // palette.
        for (int i = 0; i < 64; ++i) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "FF%06X",
                          static_cast<unsigned>(palette.color(i < 8 ? i : i - 8) & 0xFFFFFF));
            xml.raw("<rgbColor").attribute("rgb", std::string_view(hex)).raw("/>");
        }
        xml.raw("</indexedColors></colors>");
    }
    xml.raw("</styleSheet>");
    return xml.take();
}

// --- reading -----------------------------------------------------------------------------------

XlsxStyleReader::ThemeColors XlsxStyleReader::readTheme(XmlScanner& xml) {
    // The scheme lists dark 1, light 1, dark 2, light 2; cell formats count light before dark.
    static const std::array<std::string_view, 12> names = {"lt1",     "dk1",     "lt2",     "dk2",
                                                           "accent1", "accent2", "accent3", "accent4",
                                                           "accent5", "accent6", "hlink",   "folHlink"};
    ThemeColors colors;
    int slot = -1;
    bool inScheme = false;
    // Walks single tokens instead of start elements, because the end of clrScheme has to be seen:
    // elements after it must not fill slots.
    for (auto t = xml.next(); t != XmlScanner::Token::EndDocument; t = xml.next()) {
        if (t == XmlScanner::Token::EndElement) {
            if (xml.name() == "clrScheme") inScheme = false;
            continue;
        }
        if (t != XmlScanner::Token::StartElement) continue;
        if (xml.name() == "clrScheme") {
            inScheme = true;
            continue;
        }
        if (!inScheme) continue;
        // A named element only selects the slot; its colour comes in a child element that follows.
        // So dk1 selects slot 1 and the srgbClr or sysClr inside it fills that slot.
        const int named = nameIndex(names, xml.name(), -1);
        if (named >= 0) {
            slot = named;
        } else if (slot >= 0 && !colors[slot]) {
            // The first colour that parses stays. A system colour is taken from lastClr, the RGB
            // value stored beside its name; a slot without a readable colour stays empty.
            if (xml.name() == "srgbClr")
                colors[slot] = parseRgb(xml.attribute("val"));
            else if (xml.name() == "sysClr")
                colors[slot] = parseRgb(xml.attribute("lastClr"));
        }
    }
    return colors;
}

XlsxStyleReader::XlsxStyleReader() {
    // A reader without a styles part still has format 0, which styleOf falls back to.
    formats_.push_back({});
    // One pair for each format, with -1 for not interned yet.
    interned_.push_back({-1, -1});
}

Color XlsxStyleReader::readColor(XmlScanner& xml) const {
    if (isTrue(xml.attribute("auto"))) return {};
    Color color;
    // The first attribute present decides, in the order rgb, theme, indexed. One that cannot be
    // read gives the default colour and does not fall through to the next.
    if (const std::string_view rgb = xml.attribute("rgb"); !rgb.empty()) {
        if (const auto v = parseRgb(rgb)) color = Color::rgb(*v);
    } else if (const std::string_view theme = xml.attribute("theme"); !theme.empty()) {
        const int t = parseInt(theme, -1);
        if (t >= 0 && t < static_cast<int>(theme_.size()) && theme_[t]) color = Color::rgb(*theme_[t]);
    } else if (const std::string_view indexed = xml.attribute("indexed"); !indexed.empty()) {
        const int i = parseInt(indexed, -1);
        // The basic colours and the first eight of the palette are the same here: 2 and 10 both
        // become palette entry 2. The highest accepted index, 65, becomes 57.
        if (i >= 0 && i < 8)
            color = Color::indexed(i);
        else if (i >= 8 && i < 66)
            color = Color::indexed(i - 8);
    }
    // A tint works on a known RGB value. An indexed colour stays a reference into the palette, and
    // its tint is dropped.
    if (color.kind == Color::Kind::Rgb)
        if (const double tint = parseDouble(xml.attribute("tint")).value_or(0); tint != 0)
            color = Color::rgb(applyTint(color.value, std::clamp(tint, -1.0, 1.0)));
    return color;
}

void XlsxStyleReader::readFonts(XmlScanner& xml, std::vector<Font>& fonts) const {
    const int level = xml.depth();
    Font* font = nullptr;
    while (xml.nextStartWithin(level)) {
        const std::string_view n = xml.name();
        if (n == "font") {
            // The pointer is good until the next emplace_back, which may move the vector, and it
            // is replaced right there.
            font = &fonts.emplace_back();
            // The size that holds when the font has no <sz>; a <sz> with an unreadable value falls
            // back to 11 as well.
            font->size = 11;
        } else if (!font) {
            continue;
        } else if (n == "b") {
            font->bold = flagValue(xml);
        } else if (n == "i") {
            font->italic = flagValue(xml);
        } else if (n == "strike") {
            font->strikeout = flagValue(xml);
        } else if (n == "u") {
            // Any style of underline counts, a bare <u/> included, so a double one is read as a
            // plain one.
            font->underline = xml.attribute("val") != "none";
        } else if (n == "sz") {
            // Limits the size to 1 to 409 points, whatever the file says.
            font->size = std::clamp(parseDouble(xml.attribute("val")).value_or(11), 1.0, 409.0);
        } else if (n == "color") {
            font->color = readColor(xml);
        } else if (n == "name" || n == "rFont") {
            font->name = toQString(xml.attribute("val"));
        }
    }
}

void XlsxStyleReader::readFills(XmlScanner& xml, std::vector<Fill>& fills) const {
    const int level = xml.depth();
    Fill* fill = nullptr;
    while (xml.nextStartWithin(level)) {
        // A <fill> adds an entry even if nothing inside it is understood, for instance a gradient.
        // Cell formats refer to fills by position, so leaving one out would shift those after it.
        const std::string_view n = xml.name();
        if (n == "fill")
            fill = &fills.emplace_back();
        else if (!fill)
            continue;
        else if (n == "patternFill")
            fill->pattern =
                static_cast<FillPattern>(nameIndex(kPatternNames, xml.attribute("patternType"), 0));
        else if (n == "fgColor")
            fill->foreground = readColor(xml);
        else if (n == "bgColor")
            fill->background = readColor(xml);
    }
}

void XlsxStyleReader::readBorders(XmlScanner& xml, std::vector<Borders>& borders) const {
    const int level = xml.depth();
    Borders* border = nullptr;
    BorderEdge* edge = nullptr;
    while (xml.nextStartWithin(level)) {
        const std::string_view n = xml.name();
        if (n == "border") {
            border = &borders.emplace_back();
            // Without the reset a colour at the start of this border would go to an edge of the
            // one before.
            edge = nullptr;
            continue;
        }
        if (!border) continue;
        if (n == "color") {
            // A colour belongs to the edge element opened last.
            if (edge) edge->color = readColor(xml);
            continue;
        }
        // start and end are other names for left and right. Other elements, such as diagonal,
        // clear the edge, so that their colour is not given to the previous one.
        edge = n == "left" || n == "start"  ? &border->left
               : n == "right" || n == "end" ? &border->right
               : n == "top"                 ? &border->top
               : n == "bottom"              ? &border->bottom
                                            : nullptr;
        // A missing or unknown style is index 0, no line.
        if (edge) edge->line = static_cast<BorderLine>(nameIndex(kBorderNames, xml.attribute("style"), 0));
    }
}

void XlsxStyleReader::readPalette(XmlScanner& xml) {
    const int level = xml.depth();
    int entry = 0;
    while (xml.nextStartWithin(level)) {
        if (xml.name() != "rgbColor") continue;
        // Entries 8 to 63 set palette colours 0 to 55; the eight basic ones before them and those
        // past 63 are ignored.
        if (const auto rgb = parseRgb(xml.attribute("rgb")); rgb && entry >= 8 && entry < 64)
            palette_->setColor(entry - 8, *rgb);
        // Counted even when the colour could not be read, so that the entries after it keep their
        // places.
        ++entry;
    }
}

XlsxStyleReader::XlsxStyleReader(XmlScanner& xml, const ThemeColors& theme, Palette& palette)
    : theme_(theme), palette_(&palette) {
    std::vector<Font> fonts;
    std::vector<Fill> fills;
    std::vector<Borders> borders;
    // Holds ids as they stand in the file. They are resolved only after the whole document is
    // read, so the order of the tables in it does not matter.
    struct RawFormat {
        int numFmt = 0, font = 0, fill = 0, border = 0;
        HAlign horizontal = HAlign::General;
        VAlign vertical = VAlign::Bottom;
        // Locked is the format's default for a cell that says nothing about protection.
        bool wrap = false, locked = true;
    };
    std::vector<RawFormat> raw;
    // xf elements also occur in cellStyleXfs. Counting those would shift the numbers by which
    // cells refer to their formats.
    bool inCellFormats = false;
    for (auto t = xml.next(); t != XmlScanner::Token::EndDocument; t = xml.next()) {
        if (t == XmlScanner::Token::EndElement) {
            if (xml.name() == "cellXfs") inCellFormats = false;
            continue;
        }
        if (t != XmlScanner::Token::StartElement) continue;
        const std::string_view n = xml.name();
        if (n == "numFmts") {
            // Differential formats have number formats of their own; only these are the book's.
            const int level = xml.depth();
            while (xml.nextStartWithin(level)) {
                const int id = parseInt(xml.attribute("numFmtId"), -1);
                if (xml.name() == "numFmt" && id >= 0)
                    numberFormats_.define(id, toQString(xml.attribute("formatCode")));
            }
        } else if (n == "dxfs") {
            // Differential formats contain fonts, fills and borders as well; they are skipped
            // whole because they are not part of the tables that cell formats index.
            xml.skipElement();
        } else if (n == "fonts") {
            readFonts(xml, fonts);
        } else if (n == "fills") {
            readFills(xml, fills);
        } else if (n == "borders") {
            readBorders(xml, borders);
        } else if (n == "indexedColors") {
            readPalette(xml);
        } else if (n == "cellXfs") {
            inCellFormats = true;
        } else if (inCellFormats && n == "xf") {
            RawFormat& f = raw.emplace_back();
            f.numFmt = parseInt(xml.attribute("numFmtId"), 0);
            f.font = parseInt(xml.attribute("fontId"), 0);
            f.fill = parseInt(xml.attribute("fillId"), 0);
            f.border = parseInt(xml.attribute("borderId"), 0);
        } else if (inCellFormats && n == "alignment" && !raw.empty()) {
            // Alignment and protection are children of an xf and so apply to the one added last.
            // Continuous centring is reduced to plain centring and distributed to justified; other
            // unknown names mean general.
            const std::string_view h = xml.attribute("horizontal");
            raw.back().horizontal = h == "centerContinuous" ? HAlign::Center
                                    : h == "distributed"
                                        ? HAlign::Justify
                                        : static_cast<HAlign>(nameIndex(kHorizontalNames, h, 0));
            const std::string_view v = xml.attribute("vertical");
            raw.back().vertical =
                v == "distributed" ? VAlign::Justify : static_cast<VAlign>(nameIndex(kVerticalNames, v, 2));
            raw.back().wrap = isTrue(xml.attribute("wrapText"));
        } else if (inCellFormats && n == "protection" && !raw.empty()) {
            const std::string_view l = xml.attribute("locked");
            // Only an explicit 0 or false unlocks; a missing attribute leaves the cell locked.
            raw.back().locked = !(l == "0" || l == "false");
        }
    }
    // Keeps at least one format, so that format 0 exists even if the part lists none.
    if (raw.empty()) raw.emplace_back();
    for (const RawFormat& r : raw) {
        Format& f = formats_.emplace_back();
        auto pick = [](const auto& table, int index) {
            using T = typename std::decay_t<decltype(table)>::value_type;
            // An id outside its table gives a default-constructed part instead of failing the
            // file.
            return index >= 0 && index < static_cast<int>(table.size()) ? table[index] : T{};
        };
        f.style.font = pick(fonts, r.font);
        f.style.fill = pick(fills, r.fill);
        f.style.borders = pick(borders, r.border);
        // The style gets the text of the number format, while the id is kept beside it for
        // isDateFormat.
        f.style.numberFormat = numberFormats_.code(r.numFmt);
        f.numberFormat = r.numFmt;
        f.style.horizontal = r.horizontal;
        f.style.vertical = r.vertical;
        f.style.wordWrap = r.wrap;
        f.locked = r.locked;
    }
    // Parallel to formats_, so it must be sized after the loop has added the last one.
    interned_.assign(formats_.size(), {-1, -1});
}

std::uint32_t XlsxStyleReader::styleOf(int format, bool protectedSheet, StyleTable& table) {
    // A number outside the table is treated as format 0, which both constructors make sure of.
    if (format < 0 || format >= formatCount()) format = 0;
    // Two slots for a format, one for open and one for protected pages, because the same format
    // gives styles that differ in readOnly. The slot is a 64-bit number so that -1 cannot collide
    // with a 32-bit index. It does not record the table it belongs to, so a reader must be used
    // with the same table throughout.
    std::int64_t& slot = interned_[format][protectedSheet ? 1 : 0];
    if (slot < 0) {
        Style style = formats_[format].style;
        // A locked cell is read-only just on a page whose protection is on.
        style.readOnly = protectedSheet && formats_[format].locked;
        slot = table.intern(style);
    }
    return static_cast<std::uint32_t>(slot);
}

bool XlsxStyleReader::isDateFormat(int format) const {
    // Unlike styleOf there is no fallback to format 0: an unknown format is no date.
    if (format < 0 || format >= formatCount()) return false;
    return numberFormats_.isDateTime(formats_[format].numberFormat);
}

}  // namespace tabulon::engine
