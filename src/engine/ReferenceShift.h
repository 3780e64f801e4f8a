#pragma once

#include "engine/Formula.h"
#include "engine/LineShift.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace tabulon::engine {

// Copies the formula's tokens into `out` with fn(Token&) applied to every reference; where fn
// answers false the reference turns into #REF!. Answers whether any token changed (`out` is then
// the new token list; otherwise its content is unspecified).
template <class F>
bool rewriteReferences(const Formula& formula, std::vector<Token>& out, F&& fn);

// The #REF! that a reference becomes when the cells it named are gone.
Token brokenReference();
bool sameReference(const Token& a, const Token& b);
// Whether a reference of a formula at `at` lies wholly on the sheet.
bool namesCellsAt(const Token& token, CellPos at);

// Rewrites references for one structure change of one sheet, so that every reference keeps naming
// the same cells: a reference into removed lines becomes #REF!, a range cut at its start, inside or
// at its end shrinks, an insert inside a range grows it, a reference to moved lines follows them.
// Relative parts stay offsets from the formula's own cell, which may have moved as well.
class ReferenceShift {
public:
    ReferenceShift(int sheetId, const LineShift& shift) : sheetId_(sheetId), shift_(shift) {}

    // One reference token of a formula on `formulaSheet` that stood at `before` and stands at
    // `after`; false when it no longer names any cell.
    bool adjust(Token& token, int formulaSheet, CellPos before, CellPos after) const;

    // The formula for such a cell: the very same object when no reference changes (references
    // that move together with their formula keep their offsets). Rewrites are kept per source
    // object, so the cells that shared a formula share its rewrite.
    std::shared_ptr<const Formula> adjust(const std::shared_ptr<const Formula>& formula, int formulaSheet,
                                          CellPos before, CellPos after);

private:
    int sheetId_;
    LineShift shift_;
    std::vector<Token> scratch_;
    std::unordered_map<const Formula*, std::vector<std::shared_ptr<const Formula>>> rewrites_;
};

template <class F>
bool rewriteReferences(const Formula& formula, std::vector<Token>& out, F&& fn) {
    if (!formula.isValid()) return false;  // kept as typed: there are no references to adjust
    const std::vector<Token>& tokens = formula.tokens();
    bool changed = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isReference()) continue;
        Token t = tokens[i];
        if (!fn(t)) t = brokenReference();
        if (sameReference(t, tokens[i])) continue;
        if (!changed) out.assign(tokens.begin(), tokens.end());
        changed = true;
        out[i] = t;
    }
    return changed;
}

}  // namespace tabulon::engine
