/*
 * Keeps a copied area apart from its sheet and writes it to another place, possibly in another
 * book. copy stores cells and merged areas as offsets from the top left corner, styles as a list
 * of its own and the captions of other sheets that formulas name. paste turns these back into
 * positions, style indexes and sheet ids of the target book, and relocated adapts the formulas.
 */
#include "engine/ClipRecord.h"

#include "engine/Book.h"
#include "engine/EngineError.h"
#include "engine/ReferenceShift.h"

#include <unordered_map>

namespace tabulon::engine {

namespace {
Area moved(const Area& a, int rows, int columns) {
    return {a.top + rows, a.left + columns, a.bottom + rows, a.right + columns};
}
}  // namespace

ClipRecord ClipRecord::copy(const Sheet& sheet, const Area& area) {
    if (!area.isValid() || !isValidPos(area.bottom, area.right))
        throw EngineError(QStringLiteral("Недопустимая область копирования"));
    ClipRecord record;
    record.content_ = sheet.book().contentId();
    record.area_ = area;
    std::unordered_map<std::uint32_t, std::uint32_t> localStyles;
    sheet.forEachCell(area, [&](int row, int col, const Cell& cell) {
        // The entry holds a copy of the cell, but a formula object is shared through its pointer.
        Entry entry{{row - area.top, col - area.left}, cell};
        // Book style indexes are renumbered in order of first use: styles 7, 3, 7 become 0, 1, 0,
        // and styles_ holds two entries.
        const auto [it, added] =
            localStyles.try_emplace(cell.style, static_cast<std::uint32_t>(record.styles_.size()));
        if (added) record.styles_.push_back(sheet.book().styles().at(cell.style));
        entry.cell.style = it->second;
        if (cell.formula)
            for (const Token& t : cell.formula->tokens())
                if (t.isReference() && t.sheet != kOwnSheet) {
                    const Sheet* named = sheet.book().sheetById(t.sheet);
                    record.sheetCaptions_.try_emplace(t.sheet, named ? named->caption() : QString());
                }
        record.cells_.push_back(std::move(entry));
    });
    // Merged areas that reach beyond the copied area are left out.
    for (const Area& m : sheet.mergedAreas())
        if (area.contains(m)) record.merges_.push_back(moved(m, -area.top, -area.left));
    return record;
}

void ClipRecord::paste(Sheet& sheet, CellPos topLeft) const {
    // Both corners are checked before anything is changed, so a paste that doesn't fit leaves the
    // sheet as it was.
    const Area target = moved(area_, topLeft.row - area_.top, topLeft.col - area_.left);
    if (!isValidPos(target.top, target.left) || !isValidPos(target.bottom, target.right))
        throw EngineError(QStringLiteral("Область вставки выходит за пределы листа"));
    Book& book = sheet.book();
    UpdateBracket bracket(book);
    std::vector<std::uint32_t> styles;
    // Position i receives the target book's index for the record's style i, which the loop over
    // the cells looks up.
    for (const Style& s : styles_) styles.push_back(book.styles().intern(s));
    // Sheet ids mean nothing in another book or in content loaded since: references to other
    // pages go by caption there.
    std::unordered_map<int, int> sheetIds;
    if (book.contentId() != content_)
        for (const auto& [id, caption] : sheetCaptions_) {
            const Sheet* named = caption.isEmpty() ? nullptr : book.findSheet(caption);
            sheetIds.emplace(id, named ? named->id() : -1);
        }
    // The areas are gathered first, because removing them changes the list that is being walked.
    std::vector<Area> covered;
    for (const Area& m : sheet.mergedAreas())
        if (m.intersects(target)) covered.push_back(m);
    for (const Area& m : covered) sheet.removeMergedArea(m);
    // Places without an entry in the record must end up empty, so the old cells go before the new
    // ones are written.
    sheet.clearArea(target);
    for (const Entry& e : cells_) {
        const CellPos at{target.top + e.offset.row, target.left + e.offset.col};
        Cell c = e.cell;
        c.style = styles[c.style];
        if (c.formula) c.formula = relocated(c.formula, at, sheetIds);
        sheet.setCell(at.row, at.col, std::move(c));
    }
    for (const Area& m : merges_) sheet.addMergedArea(moved(m, target.top, target.left));
}

// With an empty map the sheet ids stay as they are, which is right only within the same loaded
// content.
std::shared_ptr<const Formula> ClipRecord::relocated(const std::shared_ptr<const Formula>& formula,
                                                     CellPos to) {
    return relocated(formula, to, {});
}

std::shared_ptr<const Formula> ClipRecord::relocated(const std::shared_ptr<const Formula>& formula,
                                                     CellPos to,
                                                     const std::unordered_map<int, int>& sheetIds) {
    std::vector<Token> tokens;
    const bool changed = rewriteReferences(*formula, tokens, [&](Token& t) {
        // The lookup by at() throws for an unknown id. It holds here because copy records a
        // caption, even an empty one, for each other sheet that a copied formula names.
        if (t.sheet != kOwnSheet && !sheetIds.empty()) t.sheet = sheetIds.at(t.sheet);
        // A sheet not found by its caption has the id -1, so its references are answered with
        // false.
        return t.sheet >= 0 && namesCellsAt(t, to);
    });
    // When nothing was rewritten the same object is returned, so pasted cells go on sharing it.
    return changed ? formula->withTokens(std::move(tokens)) : formula;
}

}  // namespace tabulon::engine
