/*
 * Rewrites a formula text for another row by changing the row offsets in its parsed tokens and
 * rendering them again. updateFormula takes the parsed formula from a cache, asks movableSheetId
 * which page counts as its own, and adjusts each reference token. Both the cache and the last
 * resolved caption live as long as the object.
 */
#include "sync/SSRowFormulas.h"

#include "engine/Formula.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"

#include <algorithm>

namespace tabulon {

namespace {

constexpr qsizetype kParseCacheLimit = 4096;

// Whether a formula names the page by this caption in a form that row references may be moved
// under: unquoted, upper case, of Latin letters, digits and "_".
bool captionQualifies(const QString& caption) {
    if (caption.isEmpty() || engine::FormulaRenderer::validSheetName(caption) != caption) return false;
    return std::all_of(caption.begin(), caption.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

}  // namespace

const engine::Formula* TSSRowFormulas::parsed(const QString& formula, int row) {
    // The row belongs to the key because relative references are kept as offsets from it.
    const std::pair<QString, int> key(formula, row);
    if (const auto found = parsed_.constFind(key); found != parsed_.constEnd()) return found->get();
    // Ends the life of formulas returned earlier, so a result must be used before the next call.
    if (parsed_.size() >= kParseCacheLimit) parsed_.clear();
    // Parsed at column 0 and rendered at column 0 again, relative columns keep their targets.
    engine::ParseResult result =
        engine::FormulaParser::parse(formula, engine::Dialect::User, {row, 0}, names_);
    std::shared_ptr<const engine::Formula> kept = result.ok() ? std::move(result.formula) : nullptr;
    // A formula that does not parse is kept as null and not parsed again.
    return parsed_.insert(key, std::move(kept))->get();
}

int TSSRowFormulas::movableSheetId(const QString& sheetID) {
    if (!sheetResolved_ || sheetID != sheetID_) {
        sheetResolved_ = true;
        sheetID_ = sheetID;
        sheetIdOfCaption_ = captionQualifies(sheetID) ? names_.sheetIdByCaption(sheetID) : -1;
    }
    return sheetIdOfCaption_;
}

QString TSSRowFormulas::updateFormula(const QString& formula, int fromRow, int toRow, const QString& sheetID,
                                      int maxRow) {
    if (!formula.startsWith(u'=')) return formula;
    const engine::Formula* source = parsed(formula, fromRow);
    if (!source) return formula;
    const int ownPage = movableSheetId(sheetID);
    // Never below 0, since std::clamp needs an upper bound no lower than its lower one.
    const int lastRow = std::max(maxRow, 1) - 1;
    std::vector<engine::Token> tokens = source->tokens();
    bool changed = false;
    const auto place = [&](engine::RefPart& part, bool moves) {
        if (part.rowAbsolute) return;
        const int target = fromRow + part.row;
        // With fromRow 2, toRow 8 and maxRow 10, a target in row 4 would move to 10 and is held at
        // 9.
        const int moved =
            moves && !part.colAbsolute ? std::clamp(target - fromRow + toRow, 0, lastRow) : target;
        // Offsets count from the new row, so a reference that stays put needs a new one: target 2
        // seen from row 5 is -3.
        const int offset = moved - toRow;
        changed = changed || offset != part.row;
        part.row = offset;
    };
    for (engine::Token& token : tokens) {
        if (!token.isReference()) continue;
        const bool moves = token.sheet == engine::kOwnSheet || (ownPage > 0 && token.sheet == ownPage);
        place(token.first, moves);
        if (token.op == engine::OpCode::Range) place(token.last, moves);
    }
    // Unchanged offsets still give a new text, because rendering starts from toRow: "=A3" taken
    // from row 2 to row 5 becomes "=A6".
    const std::shared_ptr<const engine::Formula> rewritten =
        changed ? source->withTokens(std::move(tokens)) : nullptr;
    return engine::FormulaRenderer::render(rewritten ? *rewritten : *source, {toRow, 0},
                                           engine::Dialect::User, names_);
}

}  // namespace tabulon
