/*
 * Gives equal styles one shared index: intern() finds a style through hashStyle() and operator==,
 * and appends it to styles_ only when it is new, so an index once handed out stays valid.
 */
#include "engine/Style.h"

#include <QHash>

namespace tabulon::engine {

namespace {
void mix(std::size_t& seed, std::size_t v) {
    seed ^= v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
std::size_t colorKey(const Color& c) {
    return (static_cast<std::size_t>(c.kind) << 32) | c.value;
}
std::size_t edgeKey(const BorderEdge& e) {
    return colorKey(e.color) * 31 + static_cast<std::size_t>(e.line);
}
}  // namespace

std::size_t hashStyle(const Style& s) {
    std::size_t h = qHash(s.font.name);
    mix(h, std::hash<double>()(s.font.size));
    mix(h, colorKey(s.font.color));
    mix(h, (s.font.bold << 0) | (s.font.italic << 1) | (s.font.underline << 2) | (s.font.strikeout << 3) |
               (s.wordWrap << 4) | (s.readOnly << 5));
    mix(h, static_cast<std::size_t>(s.fill.pattern));
    mix(h, colorKey(s.fill.foreground));
    mix(h, colorKey(s.fill.background));
    // Vertical values stay below 8, so each pair gets its own number: Center with Bottom is 2 * 8
    // + 2 = 18.
    mix(h, static_cast<std::size_t>(s.horizontal) * 8 + static_cast<std::size_t>(s.vertical));
    mix(h, qHash(s.numberFormat));
    for (const BorderEdge* e : {&s.borders.left, &s.borders.top, &s.borders.right, &s.borders.bottom})
        mix(h, edgeKey(*e));
    return h;
}

StyleTable::StyleTable() {
    intern(Style{});
}

std::uint32_t StyleTable::intern(const Style& style) {
    // The size before the append is the index the new style will have; for a known style nothing
    // is inserted and its old index comes back.
    auto [it, inserted] = index_.try_emplace(style, static_cast<std::uint32_t>(styles_.size()));
    if (inserted) styles_.push_back(style);
    return it->second;
}

}  // namespace tabulon::engine
