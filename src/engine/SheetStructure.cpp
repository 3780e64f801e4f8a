#include "engine/SheetStructure.h"

#include "engine/Book.h"
#include "engine/ReferenceShift.h"

#include <unordered_map>

namespace tabulon::engine {

namespace {

const Area kWholeSheet{0, 0, kMaxRows - 1, kMaxColumns - 1};

// What the listeners hear of a structure change, gathered before they hear it: a listener may
// fail, and the change must be whole (and recorded) by then.
struct StructureNotice {
    int sheetId;
    LineShift shift;
    std::unordered_map<int, Area> rewritten;  // by page: the cells of other pages whose formulas changed

    // Listeners that keep cells by position (the recalculator) learn of the structure; views
    // repaint the page on its layout change and see the rewritten formulas of other pages.
    void tell(Book& book) const {
        Sheet* sheet = book.sheetById(sheetId);
        if (!sheet) return;
        book.notifyStructureChanged(*sheet, shift);
        for (const auto& [id, area] : rewritten)
            if (Sheet* s = book.sheetById(id)) book.notifyCellsChanged(*s, area);
        book.notifyLayoutChanged(*sheet);
    }
};

// One structure operation as an undoable change. It keeps what the lines took away and, for every
// formula it rewrote, the other version at the cell's place after the operation; a toggle swaps
// the formulas and moves the lines the other way, in the order that finds each at its place.
class StructureChange : public Change {
public:
    StructureChange(int sheetId, const LineShift& shift) : sheetId_(sheetId), shift_(shift) {}

    void apply(Sheet& sheet) {
        const int used = shift_.axis == Axis::Rows ? sheet.rowCount() : sheet.columnCount();
        movesNothing_ = shift_.kind == LineShift::Kind::Remove && shift_.first + shift_.count >= used;
        snapshot_ = sheet.shiftLines(shift_);
        rewriteFormulas(sheet);
    }

    void toggle(Book& book) override {
        Sheet* sheet = book.sheetById(sheetId_);
        if (!sheet) return;
        if (applied_) {
            swapFormulas(book);
            sheet->unshiftLines(shift_, std::move(snapshot_));
        } else {
            snapshot_ = sheet->shiftLines(shift_);
            swapFormulas(book);
        }
        applied_ = !applied_;
        notice(applied_ ? shift_ : shift_.inverse()).tell(book);
    }

    StructureNotice notice(const LineShift& shift) const {
        StructureNotice notice{sheetId_, shift, {}};
        for (const Rewrite& r : rewrites_) {
            if (r.sheetId == sheetId_) continue;
            const Area cell = Area::cell(r.pos.row, r.pos.col);
            const auto [it, added] = notice.rewritten.try_emplace(r.sheetId, cell);
            if (!added) it->second = it->second.united(cell);
        }
        return notice;
    }

    // Lines that move take cells away from the places that older steps (and the formulas their
    // cells kept, which nobody rewrites) speak of, on any page: such a change reaches every page.
    // Removing the last used lines moves nothing; it reaches its page and the pages whose formulas
    // it rewrote.
    Reach reach() const override {
        if (!movesNothing_ || !nameRewrites_.empty()) return Reach::all();
        Reach reach = Reach::page(sheetId_);
        for (const Rewrite& r : rewrites_) reach.add(Reach::page(r.sheetId));
        return reach;
    }

private:
    struct Rewrite {
        int sheetId;
        CellPos pos;
        std::shared_ptr<const Formula> formula;
    };

    void rewriteFormulas(Sheet& shifted) {
        Book& book = shifted.book();
        ReferenceShift references(sheetId_, shift_);
        const LineShift back = shift_.inverse();
        for (int i = 0; i < book.sheetCount(); ++i) {
            const Sheet& sheet = book.sheet(i);
            const bool moved = &sheet == &shifted;
            sheet.forEachCell(kWholeSheet, [&](int row, int col, const Cell& cell) {
                if (!cell.formula) return;
                const CellPos after{row, col};
                CellPos before = after;
                // Every used cell of the shifted page came from somewhere: inserted lines are empty.
                if (moved) along(shift_.axis, before) = *back.map(along(shift_.axis, after));
                auto adjusted = references.adjust(cell.formula, sheet.id(), before, after);
                if (adjusted != cell.formula) rewrites_.push_back({sheet.id(), after, std::move(adjusted)});
            });
        }
        // Names stand in A1 of their sheet and do not move; what they name does.
        const std::span<const DefinedName> names = book.names().all();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const CellPos origin{0, 0};
            auto adjusted = references.adjust(names[i].formula, names[i].scope, origin, origin);
            if (adjusted != names[i].formula) nameRewrites_.push_back({i, std::move(adjusted)});
        }
        swapFormulas(book);
    }

    void swapFormulas(Book& book) {
        for (Rewrite& r : rewrites_)
            if (Sheet* sheet = book.sheetById(r.sheetId))
                r.formula = sheet->exchangeFormula(r.pos.row, r.pos.col, std::move(r.formula));
        for (NameRewrite& r : nameRewrites_)
            if (r.index < book.names().all().size())
                r.formula = book.exchangeNameFormula(r.index, std::move(r.formula));
    }

    struct NameRewrite {
        std::size_t index;
        std::shared_ptr<const Formula> formula;
    };

    int sheetId_;
    LineShift shift_;
    Sheet::LinesSnapshot snapshot_;
    std::vector<Rewrite> rewrites_;
    std::vector<NameRewrite> nameRewrites_;
    bool applied_ = true;
    bool movesNothing_ = false;
};

// Rewrites the formulas of `area` (every formula of the book when `area` is null) through fn,
// recorded and announced like any cell edit.
template <class F>
void rewriteFormulas(Book& book, const Sheet* areaSheet, const Area& area, F fn) {
    UpdateBracket bracket(book);
    std::vector<Token> tokens;
    for (int i = 0; i < book.sheetCount(); ++i) {
        Sheet& sheet = book.sheet(i);
        if (areaSheet && areaSheet != &sheet) continue;
        std::vector<std::pair<CellPos, std::shared_ptr<const Formula>>> rewritten;
        sheet.forEachCell(areaSheet ? area : kWholeSheet, [&](int row, int col, const Cell& cell) {
            if (cell.formula && rewriteReferences(*cell.formula, tokens, [&](Token& t) {
                    return fn(t, sheet, CellPos{row, col});
                }))
                rewritten.push_back({{row, col}, cell.formula->withTokens(tokens)});
        });
        for (auto& [pos, formula] : rewritten)
            sheet.setFormula(pos.row, pos.col, std::move(formula), sheet.value(pos.row, pos.col));
    }
}

void offsetReference(Token& t, int rows, int columns, bool relativeOnly) {
    for (RefPart* part : {&t.first, &t.last}) {
        if (!relativeOnly || !part->rowAbsolute) part->row += rows;
        if (!relativeOnly || !part->colAbsolute) part->col += columns;
        if (t.op != OpCode::Range) break;
    }
}

}  // namespace

void SheetStructure::apply(Sheet& sheet, const LineShift& shift) {
    Book& book = sheet.book();
    UpdateBracket bracket(book);
    auto change = std::make_unique<StructureChange>(sheet.id(), shift);
    change->apply(sheet);
    const StructureNotice notice = change->notice(shift);
    // Recorded before anybody hears of it: an action that fails in a listener takes it back.
    book.history().record(std::move(change));
    notice.tell(book);
}

void SheetStructure::shiftInnerReferences(Sheet& sheet, const Area& area, int rows, int columns) {
    rewriteFormulas(sheet.book(), &sheet, area, [&](Token& t, const Sheet&, CellPos at) {
        offsetReference(t, rows, columns, true);
        return namesCellsAt(t, at);
    });
}

void SheetStructure::shiftOuterReferences(Sheet& sheet, const Area& area, int rows, int columns) {
    rewriteFormulas(sheet.book(), nullptr, area, [&](Token& t, const Sheet& holder, CellPos at) {
        const int target = t.sheet == kOwnSheet ? holder.id() : t.sheet;
        if (target != sheet.id() || !namesCellsAt(t, at) || !area.contains(t.areaAt(at))) return true;
        offsetReference(t, rows, columns, false);
        return namesCellsAt(t, at);
    });
}

}  // namespace tabulon::engine
