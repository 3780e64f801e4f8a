#include "engine/ReferenceShift.h"

#include <algorithm>

namespace tabulon::engine {

Token brokenReference() {
    Token t;
    t.op = OpCode::Error;
    t.error = ErrorCode::Ref;
    return t;
}

bool sameReference(const Token& a, const Token& b) {
    return a.op == b.op && a.error == b.error && a.sheet == b.sheet && a.first == b.first && a.last == b.last;
}

bool namesCellsAt(const Token& token, CellPos at) {
    const Area a = token.areaAt(at);
    return isValidPos(a.top, a.left) && isValidPos(a.bottom, a.right);
}

bool ReferenceShift::adjust(Token& token, int formulaSheet, CellPos before, CellPos after) const {
    const Axis axis = shift_.axis;
    const int limit = lineLimit(axis);
    const int own = along(axis, before);
    RefPart* parts[2] = {&token.first, &token.last};
    const int partCount = token.op == OpCode::Range ? 2 : 1;
    auto value = [axis](RefPart& p) -> int& { return axis == Axis::Rows ? p.row : p.col; };
    auto absolute = [axis](const RefPart& p) { return axis == Axis::Rows ? p.rowAbsolute : p.colAbsolute; };
    int lines[2] = {0, 0};
    for (int i = 0; i < partCount; ++i) {
        lines[i] = absolute(*parts[i]) ? value(*parts[i]) : own + value(*parts[i]);
        if (lines[i] < 0 || lines[i] >= limit) return false;
    }
    // A reference to whole columns (A:C) does not change when rows come or go, nor whole rows
    // when columns do.
    const bool wholeAxis = partCount == 2 && absolute(token.first) && absolute(token.last) &&
                           std::min(lines[0], lines[1]) == 0 && std::max(lines[0], lines[1]) == limit - 1;
    if ((token.sheet == kOwnSheet ? formulaSheet : token.sheet) == sheetId_ && !wholeAxis) {
        if (partCount == 1) {
            const std::optional<int> line = shift_.map(lines[0]);
            if (!line || *line >= limit) return false;
            lines[0] = *line;
        } else {
            const bool firstIsLow = lines[0] <= lines[1];
            const auto span = shift_.mapSpan(std::min(lines[0], lines[1]), std::max(lines[0], lines[1]));
            if (!span) return false;
            lines[0] = firstIsLow ? span->first : span->second;
            lines[1] = firstIsLow ? span->second : span->first;
        }
    }
    for (int i = 0; i < partCount; ++i)
        value(*parts[i]) = absolute(*parts[i]) ? lines[i] : lines[i] - along(axis, after);
    return true;
}

std::shared_ptr<const Formula> ReferenceShift::adjust(const std::shared_ptr<const Formula>& formula,
                                                      int formulaSheet, CellPos before, CellPos after) {
    const bool changed = rewriteReferences(*formula, scratch_,
                                           [&](Token& t) { return adjust(t, formulaSheet, before, after); });
    if (!changed) return formula;
    auto& known = rewrites_[formula.get()];
    for (const auto& rewrite : known)
        if (std::equal(rewrite->tokens().begin(), rewrite->tokens().end(), scratch_.begin(), scratch_.end(),
                       sameReference))
            return rewrite;
    known.push_back(formula->withTokens(scratch_));
    return known.back();
}

}  // namespace tabulon::engine
