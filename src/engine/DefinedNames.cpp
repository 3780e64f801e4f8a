/*
 * Keeps defined names in a vector, with a hash from the case-folded spelling to positions in it,
 * so a lookup needs no scan. Each change has to keep the two in step: adding appends to both,
 * replacing keeps the position, and removing rebuilds the hash. A spelling may occur once per
 * scope, and the lookup chooses among those entries.
 */
#include "engine/DefinedNames.h"

#include "engine/EngineError.h"
#include "engine/Tokenizer.h"

#include <algorithm>

namespace tabulon::engine {

namespace {

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A1-style (letters then digits) or R1C1-style names are cells to other programs.
bool looksLikeCell(QStringView name) {
    qsizetype i = 0;
    while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128) ++i;
    const qsizetype letters = i;
    while (i < name.size() && name[i].isDigit()) ++i;
    // Letters followed by digits count as a cell only when columnFromLetters accepts the letters
    // as a column. The value of the digits is not looked at, so "A0" is refused as well.
    if (i == name.size() && letters > 0 && letters < name.size() &&
        columnFromLetters(name.left(letters)) >= 0)
        return true;
    const QString upper = name.toString().toUpper();
    if (upper == u"R" || upper == u"C") return true;
    qsizetype p = 0;
    auto digits = [&] {
        while (p < upper.size() && upper[p].isDigit()) ++p;
    };
    // Each part may lack its digits, so "RC", "R5" and "RC3" are all references. "RATE" stops
    // after the R, short of the end, and stays usable.
    if (p < upper.size() && upper[p] == u'R') ++p, digits();
    if (p < upper.size() && upper[p] == u'C') ++p, digits();
    return p == upper.size() && p > 0;
}

}  // namespace

bool DefinedNames::isValidName(QStringView name) {
    if (name.isEmpty() || name.size() > 255) return false;
    const QChar first = name[0];
    if (!first.isLetter() && first != u'_' && first != u'\\') return false;
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'.' && c != u'\\') return false;
    if (sameName(name, u"TRUE") || sameName(name, u"FALSE")) return false;
    return !looksLikeCell(name);
}

// Checks the name before touching the table, so a throw leaves it unchanged.
void DefinedNames::define(DefinedName name) {
    if (!isValidName(name.name)) throw EngineError(QStringLiteral("Недопустимое имя «%1»").arg(name.name));
    const auto it = std::find_if(names_.begin(), names_.end(), [&](const DefinedName& d) {
        return d.scope == name.scope && sameName(d.name, name.name);
    });
    if (it != names_.end()) {
        *it = std::move(name);
        return;
    }
    // The size before the append is the position the new entry gets, so this must come before
    // push_back.
    byName_[name.name.toCaseFolded()].push_back(static_cast<int>(names_.size()));
    names_.push_back(std::move(name));
}

void DefinedNames::reindex() {
    byName_.clear();
    for (std::size_t i = 0; i < names_.size(); ++i)
        byName_[names_[i].name.toCaseFolded()].push_back(static_cast<int>(i));
}

bool DefinedNames::remove(QStringView name, int scope) {
    const bool removed = std::erase_if(names_, [&](const DefinedName& d) {
                             return d.scope == scope && sameName(d.name, name);
                         }) > 0;
    // Erasing moves the later entries down, which makes their stored positions wrong.
    if (removed) reindex();
    return removed;
}

void DefinedNames::removeScope(int sheetId) {
    if (std::erase_if(names_, [&](const DefinedName& d) { return d.scope == sheetId; }) > 0) reindex();
}

// With "Rate" defined for the book and for sheet 3, a formula on sheet 3 gets its own and one on
// sheet 4 the book's. The pointer leads into the vector, so it must not be kept across a define or
// a removal.
const DefinedName* DefinedNames::find(QStringView name, int sheetId) const {
    if (names_.empty()) return nullptr;
    const auto it = byName_.constFind(name.toString().toCaseFolded());
    if (it == byName_.constEnd()) return nullptr;
    const DefinedName* bookWide = nullptr;
    for (const int i : *it) {
        const DefinedName& d = names_[i];
        if (d.scope == sheetId) return &d;
        if (d.scope == kOwnSheet) bookWide = &d;
    }
    return bookWide;
}

bool DefinedNames::contains(QStringView name) const {
    return !names_.empty() && byName_.contains(name.toString().toCaseFolded());
}

// Returns the formula that stood there, so a second call with it restores the entry. `index`
// counts in the order of all() and shifts when names are removed; one past the end throws
// std::out_of_range.
std::shared_ptr<const Formula> DefinedNames::exchangeFormula(std::size_t index,
                                                             std::shared_ptr<const Formula> formula) {
    std::swap(names_.at(index).formula, formula);
    return formula;
}

}  // namespace tabulon::engine
