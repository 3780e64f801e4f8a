#include "engine/Recalc.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

namespace tabulon::engine {

namespace {

// Range listeners are filed per column in buckets of this many rows; a range that would need more
// buckets than kMaxBuckets is kept in a short list that every query scans.
constexpr int kBucketRows = 256;
constexpr long long kMaxBuckets = 1024;

std::uint64_t bucketKey(int col, int bucket) {
    return (static_cast<std::uint64_t>(col) << 32) | static_cast<std::uint32_t>(bucket);
}

long long bucketCount(const Area& a) {
    return static_cast<long long>(a.columnCount()) * (a.bottom / kBucketRows - a.top / kBucketRows + 1);
}

// An array formula whose range has cells other than its own: those show its elements.
bool spans(const Formula& f) {
    return f.isArrayFormula() && !f.isArrayMember() && (f.arrayRows() > 1 || f.arrayColumns() > 1);
}

// Stamps are unique in the process, so that what a function kept for one recalculator's pass is
// never taken for another's (a later recalculator may live at the same address).
std::uint64_t freshStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// A slot of a pool: one given back earlier, or a new one at the end.
template <class T>
int allocate(std::vector<T>& pool, std::vector<int>& freeSlots) {
    if (freeSlots.empty()) {
        pool.emplace_back();
        return static_cast<int>(pool.size()) - 1;
    }
    const int slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
}

}  // namespace

// --- CellGrid ---------------------------------------------------------------------------------

int Recalc::CellGrid::get(int row, int col) const {
    if (col >= static_cast<int>(columns_.size())) return -1;
    const auto* page = columns_[col].find(row / kPageRows);
    return page ? (*page)->values[row % kPageRows] : -1;
}

void Recalc::CellGrid::set(int row, int col, int value) {
    if (col >= static_cast<int>(columns_.size())) {
        if (value < 0) return;
        columns_.resize(col + 1);
    }
    auto& pages = columns_[col];
    auto* found = pages.find(row / kPageRows);
    if (!found) {
        if (value < 0) return;
        found = &pages.obtain(row / kPageRows);
        *found = std::make_unique<Page>();
    }
    Page& page = **found;
    int& slot = page.values[row % kPageRows];
    page.count += (value >= 0) - (slot >= 0);
    slot = value;
    if (page.count == 0) pages.erase(row / kPageRows);
}

template <class F>
void Recalc::CellGrid::forEach(const Area& area, F&& fn) const {
    const int lastCol = std::min(area.right, static_cast<int>(columns_.size()) - 1);
    const int top = std::max(area.top, 0);
    for (int col = std::max(area.left, 0); col <= lastCol; ++col) {
        const auto& pages = columns_[col];
        for (auto it = pages.from(top / kPageRows);
             it != pages.end() && it->number <= area.bottom / kPageRows; ++it) {
            const int base = it->number * kPageRows;
            const int from = std::max(top, base) - base,
                      to = std::min(area.bottom, base + kPageRows - 1) - base;
            for (int i = from; i <= to; ++i)
                if (it->block->values[i] >= 0) fn(base + i, col, it->block->values[i]);
        }
    }
}

// --- graph ------------------------------------------------------------------------------------

Recalc::Recalc(Book& book) : book_(book), context_(book, *this), evaluator_(context_) {
    listening_ = book_.listen(this);
    rebuild();
}

Recalc::~Recalc() = default;

void Recalc::rebuild() {
    stamp_ = freshStamp();
    sheets_.clear();
    nodes_.clear();
    state_.clear();
    freeNodes_.clear();
    cellListeners_.clear();
    freeCellListeners_.clear();
    ranges_.clear();
    freeRanges_.clear();
    volatile_.clear();
    arrays_.clear();
    dirty_.clear();
    // Sized once: growing by doubling would hold the old and the new graph at once.
    std::size_t formulas = 0;
    for (int i = 0; i < book_.sheetCount(); ++i)
        book_.sheet(i).forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1},
                                   [&](int, int, const Cell& cell) { formulas += cell.hasFormula(); });
    nodes_.reserve(formulas);
    state_.reserve(formulas);
    // Every page has its graph before the first node is filed: a reference to a later page would
    // otherwise find none and go unheard.
    for (int i = 0; i < book_.sheetCount(); ++i) graphFor(book_.sheet(i));
    for (int i = 0; i < book_.sheetCount(); ++i) {
        Sheet& sheet = book_.sheet(i);
        sheet.forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1}, [&](int row, int col, const Cell& cell) {
            if (cell.formula) addNode(sheet, row, col, cell.formula);
        });
    }
}

Recalc::SheetGraph* Recalc::graph(int sheetId) {
    const auto it = sheets_.find(sheetId);
    return it == sheets_.end() ? nullptr : &it->second;
}

Recalc::SheetGraph& Recalc::graphFor(Sheet& sheet) {
    SheetGraph& g = sheets_[sheet.id()];
    g.sheet = &sheet;
    return g;
}

int Recalc::addNode(Sheet& sheet, int row, int col, std::shared_ptr<const Formula> formula) {
    const int n = allocate(nodes_, freeNodes_);
    state_.resize(nodes_.size(), kClean);
    nodes_[n] = {&sheet, std::move(formula), {row, col}, sheet.id()};
    Node& node = nodes_[n];
    forEachMeaning(node, [&](const Formula& f) { node.isVolatile = node.isVolatile || f.isVolatile(); });
    if (node.isVolatile) volatile_.push_back(n);
    state_[n] = kClean;
    graphFor(sheet).nodes.set(row, col, n);
    listen(n, true);
    return n;
}

void Recalc::removeNode(int n) {
    listen(n, false);
    Node& node = nodes_[n];
    if (SheetGraph* g = graph(node.sheet)) g->nodes.set(node.pos.row, node.pos.col, -1);
    if (node.isVolatile) std::erase(volatile_, n);
    arrays_.erase(n);
    node.formula.reset();
    state_[n] = kClean;
    freeNodes_.push_back(n);
}

template <class F>
void Recalc::forEachMeaning(const Node& node, F&& fn) const {
    fn(*node.formula);
    if (!node.formula->usesNames() || book_.names().empty()) return;
    // The names a formula uses, and the names they use in turn, as far as evaluation follows them.
    constexpr int kMaxDepth = 32;
    std::vector<std::pair<const Formula*, int>> work{{node.formula.get(), 0}};
    while (!work.empty()) {
        const auto [formula, depth] = work.back();
        work.pop_back();
        if (depth >= kMaxDepth) continue;
        for (const Token& t : formula->tokens()) {
            if (t.op != OpCode::Name) continue;
            const DefinedName* d = book_.names().find(formula->texts()[t.text], node.sheet);
            if (!d || !d->formula->isValid()) continue;
            fn(*d->formula);
            work.push_back({d->formula.get(), depth + 1});
        }
    }
}

template <class F>
void Recalc::forEachReference(const Node& node, F&& fn) const {
    // A cell of an array formula's range shows what the formula's own cell computed.
    if (const Formula& f = *node.formula; f.isArrayMember()) {
        const int row = node.pos.row - f.arrayPlace().row, col = node.pos.col - f.arrayPlace().column;
        const auto it = sheets_.find(node.sheet);
        if (it != sheets_.end() && isValidPos(row, col))
            fn(node.sheet, it->second, Area::cell(row, col), true);
        return;
    }
    forEachMeaning(node, [&](const Formula& formula) { forEachReferenceOf(formula, node, fn); });
}

template <class F>
void Recalc::forEachReferenceOf(const Formula& formula, const Node& node, F& fn) const {
    for (const Token& t : formula.tokens()) {
        if (!t.isReference()) continue;
        const int sheet = t.sheet == kOwnSheet ? node.sheet : t.sheet;
        const Area area = t.areaAt(node.pos);
        if (!isValidPos(area.top, area.left) || !isValidPos(area.bottom, area.right)) continue;
        const auto it = sheets_.find(sheet);
        if (it != sheets_.end())
            fn(sheet, it->second, area, area.top == area.bottom && area.left == area.right);
    }
}

void Recalc::listen(int n, bool add) {
    forEachReference(nodes_[n], [&](int sheet, const SheetGraph&, const Area& area, bool isCell) {
        SheetGraph& g = sheets_.at(sheet);
        if (!isCell) {
            if (add)
                addRangeListener(n, g, area);
            else
                removeRangeListener(g, n, area);
            return;
        }
        const int head = g.cellListeners.get(area.top, area.left);
        if (add) {
            const int e = allocate(cellListeners_, freeCellListeners_);
            cellListeners_[e] = {n, head};
            g.cellListeners.set(area.top, area.left, e);
            return;
        }
        // Unlink one entry of this node (a formula that names a cell twice has two).
        for (int prev = -1, e = head; e >= 0; prev = e, e = cellListeners_[e].next) {
            if (cellListeners_[e].node != n) continue;
            if (prev < 0)
                g.cellListeners.set(area.top, area.left, cellListeners_[e].next);
            else
                cellListeners_[prev].next = cellListeners_[e].next;
            freeCellListeners_.push_back(e);
            break;
        }
    });
}

template <class F>
void Recalc::forEachBucket(const Area& area, F&& fn) const {
    for (int col = area.left; col <= area.right; ++col)
        for (int b = area.top / kBucketRows; b <= area.bottom / kBucketRows; ++b) fn(bucketKey(col, b));
}

void Recalc::addRangeListener(int n, SheetGraph& g, const Area& area) {
    const int id = allocate(ranges_, freeRanges_);
    ranges_[id] = {n, area};
    ++g.rangeCount;
    if (bucketCount(area) > kMaxBuckets)
        g.wideRanges.push_back(id);
    else
        forEachBucket(area, [&](std::uint64_t key) { g.rangeBuckets[key].push_back(id); });
}

void Recalc::removeRangeListener(SheetGraph& g, int n, const Area& area) {
    auto matches = [&](int id) { return ranges_[id].node == n && ranges_[id].area == area; };
    int id = -1;
    if (bucketCount(area) > kMaxBuckets) {
        const auto it = std::find_if(g.wideRanges.begin(), g.wideRanges.end(), matches);
        if (it == g.wideRanges.end()) return;
        id = *it;
        g.wideRanges.erase(it);
    } else {
        forEachBucket(area, [&](std::uint64_t key) {
            auto bucket = g.rangeBuckets.find(key);
            if (bucket == g.rangeBuckets.end()) return;
            auto& ids = bucket->second;
            const auto it = id >= 0 ? std::find(ids.begin(), ids.end(), id)
                                    : std::find_if(ids.begin(), ids.end(), matches);
            if (it == ids.end()) return;
            id = *it;
            ids.erase(it);
            if (ids.empty()) g.rangeBuckets.erase(bucket);
        });
    }
    if (id < 0) return;
    ranges_[id].node = -1;
    freeRanges_.push_back(id);
    --g.rangeCount;
}

template <class F>
void Recalc::forEachListener(int sheetId, const Area& area, F&& fn) const {
    const auto it = sheets_.find(sheetId);
    if (it == sheets_.end()) return;
    const SheetGraph& g = it->second;
    g.cellListeners.forEach(area, [&](int, int, int head) {
        for (int e = head; e >= 0; e = cellListeners_[e].next) fn(cellListeners_[e].node);
    });
    if (g.rangeCount == 0) return;
    auto visit = [&](int id) {
        if (ranges_[id].area.intersects(area)) fn(ranges_[id].node);
    };
    for (int id : g.wideRanges) visit(id);
    if (bucketCount(area) > static_cast<long long>(g.rangeBuckets.size())) {
        // A large change: walking the filed buckets is cheaper than walking the area's.
        for (const auto& [key, ids] : g.rangeBuckets) {
            const int col = static_cast<int>(key >> 32), b = static_cast<int>(key & 0xffffffff);
            if (col >= area.left && col <= area.right && b >= area.top / kBucketRows &&
                b <= area.bottom / kBucketRows)
                for (int id : ids) visit(id);
        }
        return;
    }
    forEachBucket(area, [&](std::uint64_t key) {
        const auto bucket = g.rangeBuckets.find(key);
        if (bucket != g.rangeBuckets.end())
            for (int id : bucket->second) visit(id);
    });
}

template <class F>
void Recalc::forEachPrecedent(int n, F&& fn) const {
    forEachReference(nodes_[n], [&](int, const SheetGraph& g, const Area& area, bool isCell) {
        if (isCell) {
            const int p = g.nodes.get(area.top, area.left);
            if (p >= 0) fn(p);
        } else {
            g.nodes.forEach(area, [&](int, int, int p) { fn(p); });
        }
    });
}

// --- dirty marking and recalculation -----------------------------------------------------------

void Recalc::markDirty(int n) {
    if (state_[n] != kClean) return;
    state_[n] = kDirty;
    dirty_.push_back(n);
    work_.push_back(n);
}

void Recalc::propagate(std::size_t base) {
    // Worklist instead of recursion: a change at the head of a long chain reaches every link.
    while (work_.size() > base) {
        const Node& node = nodes_[work_.back()];
        work_.pop_back();
        forEachListener(node.sheet, Area::cell(node.pos.row, node.pos.col), [this](int n) { markDirty(n); });
    }
}

void Recalc::markListenersDirty(int sheetId, const Area& area) {
    const std::size_t base = work_.size();
    forEachListener(sheetId, area, [this](int n) { markDirty(n); });
    propagate(base);
}

void Recalc::cellsChanged(Sheet& sheet, const Area& area) {
    stamp_ = freshStamp();
    SheetGraph& g = graphFor(sheet);
    // Formula cells in the area: drop the nodes whose formula went or changed, add the new ones.
    // A cell written again with the same formula (formulas alike are one object) keeps its node,
    // but its value was written with it and is computed again.
    std::vector<int> gone;
    std::vector<int> added;
    g.nodes.forEach(area, [&](int row, int col, int n) {
        const Cell* c = sheet.cell(row, col);
        (!c || c->formula != nodes_[n].formula ? gone : added).push_back(n);
    });
    for (int n : gone) removeNode(n);
    sheet.forEachCell(area, [&](int row, int col, const Cell& cell) {
        if (cell.formula && g.nodes.get(row, col) < 0)
            added.push_back(addNode(sheet, row, col, cell.formula));
    });
    const std::size_t base = work_.size();
    for (int n : added) markDirty(n);
    forEachListener(sheet.id(), area, [this](int n) { markDirty(n); });
    propagate(base);
    if (autoRecalcNow()) recalculateDirty();
}

void Recalc::sheetsChanged(Book&) {
    // Renames and moves change nothing (references hold ids). New pages join the graph; when a
    // known page is gone or another object (the book's content was swapped), everything is rebuilt.
    int known = 0;
    std::vector<Sheet*> added;
    for (int i = 0; i < book_.sheetCount(); ++i) {
        Sheet& sheet = book_.sheet(i);
        const SheetGraph* g = graph(sheet.id());
        if (!g)
            added.push_back(&sheet);
        else if (g->sheet == &sheet)
            ++known;
    }
    if (known != static_cast<int>(sheets_.size())) {
        rebuild();
        if (book_.autoRecalc()) recalculate();
        return;
    }
    const std::size_t base = work_.size();
    for (Sheet* sheet : added) graphFor(*sheet);
    for (Sheet* sheet : added) {
        sheet->forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1},
                           [&](int row, int col, const Cell& cell) {
                               if (cell.formula) markDirty(addNode(*sheet, row, col, cell.formula));
                           });
    }
    propagate(base);
    if (autoRecalcNow() && hasDirty()) recalculateDirty();
}

void Recalc::sheetRemoving(Sheet& sheet) {
    stamp_ = freshStamp();
    SheetGraph* g = graph(sheet.id());
    if (!g) return;
    std::vector<int> own;
    g->nodes.forEach(Area{0, 0, kMaxRows - 1, kMaxColumns - 1}, [&](int, int, int n) { own.push_back(n); });
    for (int n : own) removeNode(n);
    // Formulas elsewhere that read this page now read #REF!.
    markListenersDirty(sheet.id(), Area{0, 0, kMaxRows - 1, kMaxColumns - 1});
    // The listeners filed on this page go with it; references to it are skipped from now on.
    std::vector<int> ids = g->wideRanges;
    for (const auto& [key, bucket] : g->rangeBuckets) ids.insert(ids.end(), bucket.begin(), bucket.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids) {
        ranges_[id].node = -1;
        freeRanges_.push_back(id);
    }
    g->cellListeners.forEach(Area{0, 0, kMaxRows - 1, kMaxColumns - 1}, [&](int, int, int head) {
        for (int e = head; e >= 0; e = cellListeners_[e].next) freeCellListeners_.push_back(e);
    });
    sheets_.erase(sheet.id());
}

void Recalc::updateEnded(Book&) {
    if (book_.autoRecalc() && (!dirty_.empty() || !volatile_.empty())) recalculateDirty();
}

void Recalc::markAllDirty() {
    dirty_.clear();
    for (int n = 0; n < static_cast<int>(nodes_.size()); ++n) {
        state_[n] = nodes_[n].formula ? kDirty : kClean;
        if (nodes_[n].formula) dirty_.push_back(n);
    }
}

void Recalc::recalculate() {
    markAllDirty();
    recalculateDirty();
}

void Recalc::namesChanged(Book&) {
    rebuild();
    markAllDirty();
    if (autoRecalcNow()) recalculateDirty();
}

void Recalc::structureChanged(Sheet&, const LineShift&) {
    // Cells moved with their lines and formulas were rewritten all over the book: every position
    // the graph keeps is stale. Rows and columns change seldom; the graph is built anew.
    rebuild();
    markAllDirty();
    if (autoRecalcNow()) recalculateDirty();
}

void Recalc::evaluate(int n) {
    const Node& node = nodes_[n];
    if (node.formula->namesOtherBook() && !node.page->value(node.pos.row, node.pos.col).isEmpty()) return;
    if (spans(*node.formula)) [[unlikely]] {
        auto array = evaluator_.evaluateArray(*node.formula, node.sheet, node.pos);
        const bool empty = array->values.empty() || array->values.front().isEmpty();
        node.page->setCellValueOnly(node.pos.row, node.pos.col, empty ? Value(0.0) : array->values.front());
        arrays_[n] = std::move(array);
        return;
    }
    node.page->setCellValueOnly(node.pos.row, node.pos.col,
                                evaluator_.evaluate(*node.formula, node.sheet, node.pos));
}

std::shared_ptr<const ValueMatrix> Recalc::Context::arrayResult(int sheetId, CellPos anchor) const {
    if (const auto g = recalc_.sheets_.find(sheetId); g != recalc_.sheets_.end()) {
        const auto it = recalc_.arrays_.find(g->second.nodes.get(anchor.row, anchor.col));
        if (it != recalc_.arrays_.end()) return it->second;
    }
    return BookContext::arrayResult(sheetId, anchor);
}

// Tarjan's strongly connected components, depth-first with explicit stacks: a component is
// complete once every node it reaches through pending precedents is done, so components come out
// precedents first. A component of one node that does not read itself is evaluated; every node of
// any other component is on a cycle and fails. Which nodes fail depends on the graph only, never on
// where the walk starts. `stateOf` answers a node's state in this pass, or nullptr for a node
// outside it (it counts as done); a node that starts Dirty ends Clean.
template <class StateOf, class Evaluate, class Fail>
void Recalc::inDependencyOrder(const std::vector<int>& starts, StateOf&& stateOf, Evaluate&& evaluate,
                               Fail&& fail) const {
    struct Step {
        int node;
        int low;              // the earliest reached node still open that it reaches
        std::size_t pending;  // where its precedents begin in `pending`
        bool readsItself;
    };
    std::vector<Step> path;    // the walk's current path
    std::vector<int> pending;  // precedents not yet walked, of every node on the path in turn
    std::vector<int> open;     // reached nodes whose component is not complete, in order reached
    State reached = 0;
    auto enter = [&](int n) {
        *stateOf(n) = reached;
        Step step{n, reached++, pending.size(), false};
        open.push_back(n);
        forEachPrecedent(n, [&](int p) {
            const State* precedent = stateOf(p);
            if (p == n)
                step.readsItself = true;
            else if (precedent && *precedent != kClean)
                pending.push_back(p);
        });
        path.push_back(step);
    };
    for (int start : starts) {
        const State* state = stateOf(start);
        if (!state || *state != kDirty) continue;
        enter(start);
        while (!path.empty()) {
            Step& step = path.back();
            if (pending.size() > step.pending) {
                const int p = pending.back();
                pending.pop_back();
                const State precedent = *stateOf(p);
                if (precedent == kDirty)
                    enter(p);
                else if (precedent >= 0)
                    step.low = std::min(step.low, precedent);
                continue;
            }
            const Step done = step;
            path.pop_back();
            if (!path.empty()) path.back().low = std::min(path.back().low, done.low);
            if (done.low < *stateOf(done.node)) continue;  // part of a component opened earlier
            std::size_t from = open.size() - 1;
            while (open[from] != done.node) --from;
            const bool cycle = from + 1 < open.size() || done.readsItself;
            for (std::size_t k = from; k < open.size(); ++k) {
                cycle ? fail(open[k]) : evaluate(open[k]);
                *stateOf(open[k]) = kClean;
            }
            open.resize(from);
        }
    }
}

void Recalc::recalculateDirty() {
    stamp_ = freshStamp();
    const std::size_t base = work_.size();
    for (int n : volatile_) markDirty(n);
    propagate(base);
    inDependencyOrder(
        dirty_, [this](int n) { return &state_[n]; }, [this](int n) { evaluate(n); },
        [this](int n) {
            const Node& node = nodes_[n];
            node.page->setCellValueOnly(node.pos.row, node.pos.col, Value::error(ErrorCode::Ref));
            if (!spans(*node.formula)) return;
            auto failed = std::make_shared<ValueMatrix>(1, 1);
            failed->at(0, 0) = Value::error(ErrorCode::Ref);
            arrays_[n] = std::move(failed);
        });
    dirty_.clear();
}

// --- what-if ------------------------------------------------------------------------------------

// The book with one cell holding another value and the formulas that depend on it holding the
// values computed for that.
class Recalc::WhatIfContext : public CellOverlay {
public:
    WhatIfContext(const Recalc& recalc, int sheet, CellPos cell, const Value& value)
        : CellOverlay(recalc.context_, sheet, cell, value), recalc_(recalc) {}

    void substitute(const Node& node, Value v) {
        CellOverlay::substitute(node.sheet, node.pos, std::move(v));
    }
    Value evaluateWithCell(const Formula& formula, int sheetId, CellPos at, int cellSheet, CellPos cell,
                           const Value& value) const override {
        return recalc_.whatIf(formula, sheetId, at, cellSheet, cell, value);
    }

private:
    const Recalc& recalc_;
};

Value Recalc::whatIf(const Formula& formula, int sheetId, CellPos at, int cellSheet, CellPos cell,
                     const Value& value) const {
    // A function that asks for what-if values (AUTOFIT) usually depends on the very cell it varies:
    // its own cell is left out, and nesting through other such cells is bounded.
    static thread_local int depth = 0;
    if (depth >= kMaxWhatIfDepth) return Value::error(ErrorCode::Ref);
    struct DepthGuard {
        DepthGuard() { ++depth; }
        ~DepthGuard() { --depth; }
    } guard;
    WhatIfContext overlay(*this, cellSheet, cell, value);
    // Only what the formula depends on matters: the formula cells it reaches through its
    // references, found backwards with a worklist.
    std::unordered_set<int> needed;
    {
        std::vector<int> pending;
        auto need = [&](int n) {
            if (needed.insert(n).second) pending.push_back(n);
        };
        Node probe{nullptr, std::shared_ptr<const Formula>(std::shared_ptr<const Formula>{}, &formula), at,
                   sheetId};
        forEachReference(probe, [&](int, const SheetGraph& g, const Area& area, bool) {
            g.nodes.forEach(area, [&](int, int, int p) { need(p); });
        });
        while (!pending.empty()) {
            const int n = pending.back();
            pending.pop_back();
            forEachPrecedent(n, need);
        }
    }
    // Of those, the dependants of the cell, found with a worklist, then computed in dependency order.
    std::unordered_map<int, State> reached;
    std::vector<int> work;
    auto reach = [&](int n) {
        const Node& node = nodes_[n];
        if (node.sheet == sheetId && node.pos == at) return;
        if (!needed.contains(n)) return;
        if (reached.emplace(n, kDirty).second) work.push_back(n);
    };
    forEachListener(cellSheet, Area::cell(cell.row, cell.col), reach);
    for (std::size_t i = 0; i < work.size(); ++i) {
        const Node& node = nodes_[work[i]];
        forEachListener(node.sheet, Area::cell(node.pos.row, node.pos.col), reach);
    }
    Evaluator evaluator(overlay);
    inDependencyOrder(
        work,
        [&reached](int n) -> State* {
            const auto it = reached.find(n);
            return it == reached.end() ? nullptr : &it->second;
        },
        [&](int n) {
            overlay.substitute(nodes_[n],
                               evaluator.evaluate(*nodes_[n].formula, nodes_[n].sheet, nodes_[n].pos));
        },
        [&](int n) { overlay.substitute(nodes_[n], Value::error(ErrorCode::Ref)); });
    Evaluator result(overlay);
    return result.evaluate(formula, sheetId, at);
}

}  // namespace tabulon::engine
