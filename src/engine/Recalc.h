#pragma once

#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/Evaluator.h"
#include "engine/SheetBlocks.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tabulon::engine {

// Keeps the formula values of a book up to date. It registers with the book as a listener, keeps
// a dependency graph of the book's formula cells (single-cell references as cell listeners, ranges
// in an index of rectangles), marks what a change reaches as dirty and, while the book's automatic
// recalculation is on, recomputes it after each change (after the outermost update bracket when
// one is open). Order is topological and found without recursion. A cycle is a group of formulas
// that reach one another through their references (or one formula that reads its own cell): every
// formula of it gets #REF!, and a formula that only reads such cells is computed from those #REF!s.
// The graph decides, not the order of evaluation, so a recalculation after any sequence of edits
// gives what a full recalculation gives. Volatile formulas (TODAY) are recomputed on every
// recalculation.
class Recalc : public BookListener {
public:
    explicit Recalc(Book& book);
    ~Recalc() override;
    Recalc(const Recalc&) = delete;
    Recalc& operator=(const Recalc&) = delete;

    // Recomputes every formula of the book, whatever its cached value.
    void recalculate();
    // Recomputes what changes have made dirty (and the volatile formulas).
    void recalculateDirty();
    bool hasDirty() const { return !dirty_.empty(); }

    // The value a formula at (sheetId, at) would have while `cell` of `cellSheet` held `value`:
    // the formulas that depend on that cell are recomputed for it, except the one at `at` itself;
    // nothing in the book changes. Nested deeper than kMaxWhatIfDepth, the answer is #REF!.
    static constexpr int kMaxWhatIfDepth = 8;
    Value whatIf(const Formula& formula, int sheetId, CellPos at, int cellSheet, CellPos cell,
                 const Value& value) const;
    // Evaluates a formula against the book's current values (formula functions reach what-if
    // evaluation through it).
    const EvaluationContext& context() const { return context_; }

    // BookListener
    void cellsChanged(Sheet& sheet, const Area& area) override;
    void sheetsChanged(Book& book) override;
    void sheetRemoving(Sheet& sheet) override;
    void structureChanged(Sheet& sheet, const LineShift& shift) override;
    void namesChanged(Book& book) override;
    void updateEnded(Book& book) override;

private:
    // An int per cell (-1 where none), stored in pages of rows of which only those in use exist,
    // so that memory and scans follow them however far apart they lie.
    class CellGrid {
    public:
        int get(int row, int col) const;
        void set(int row, int col, int value);
        template <class F>
        void forEach(const Area& area, F&& fn) const;

    private:
        static constexpr int kPageRows = 256;
        struct Page {
            Page() { values.fill(-1); }
            std::array<int, kPageRows> values;
            int count = 0;
        };
        std::vector<BlockIndex<std::unique_ptr<Page>>> columns_;
    };

    // One per formula cell: its fields ordered so that it takes no padding.
    struct Node {
        Sheet* page = nullptr;
        std::shared_ptr<const Formula> formula;  // null for a free slot
        CellPos pos;
        int sheet = 0;
        bool isVolatile = false;  // it or a name it uses calls a volatile function
    };
    // A node's value is current (kClean) or to be computed (kDirty); while a pass orders it, its
    // state is the order in which the pass reached it (0, 1, ...) until its value is set.
    using State = std::int32_t;
    static constexpr State kClean = -2, kDirty = -1;
    struct CellListener {
        int node;
        int next;
    };
    struct RangeListener {
        int node = -1;  // -1 for a free slot
        Area area;
    };
    // What the graph knows of one sheet: its formula cells and who listens to its cells.
    struct SheetGraph {
        Sheet* sheet = nullptr;
        CellGrid nodes;
        CellGrid cellListeners;                                            // head of a list in cellListeners_
        std::unordered_map<std::uint64_t, std::vector<int>> rangeBuckets;  // column and block of rows
        std::vector<int> wideRanges;  // ranges that span too many buckets to file
        int rangeCount = 0;
    };
    class WhatIfContext;
    friend class WhatIfContext;

    void rebuild();
    void markAllDirty();
    SheetGraph* graph(int sheetId);
    SheetGraph& graphFor(Sheet& sheet);
    int addNode(Sheet& sheet, int row, int col, std::shared_ptr<const Formula> formula);
    void removeNode(int node);
    // Calls fn(sheetId, graph, area, isCell) for every reference of a node's formula that lies on
    // an existing page, with that page's graph.
    template <class F>
    void forEachReference(const Node& node, F&& fn) const;
    template <class F>
    void forEachReferenceOf(const Formula& formula, const Node& node, F& fn) const;
    // Calls fn(formula) for the node's formula and for the formulas of the defined names it uses.
    template <class F>
    void forEachMeaning(const Node& node, F&& fn) const;
    void listen(int node, bool add);
    void addRangeListener(int node, SheetGraph& graph, const Area& area);
    void removeRangeListener(SheetGraph& g, int node, const Area& area);
    template <class F>
    void forEachBucket(const Area& area, F&& fn) const;
    // Calls fn(node) for every formula that refers to a cell of the area (a node may come twice).
    template <class F>
    void forEachListener(int sheetId, const Area& area, F&& fn) const;
    template <class F>
    void forEachPrecedent(int node, F&& fn) const;
    void markDirty(int node);
    // Marks the dependants of the nodes pushed onto work_ above `base`, and theirs.
    void propagate(std::size_t base);
    void markListenersDirty(int sheetId, const Area& area);
    void evaluate(int node);
    template <class StateOf, class Evaluate, class Fail>
    void inDependencyOrder(const std::vector<int>& starts, StateOf&& stateOf, Evaluate&& evaluate,
                           Fail&& fail) const;
    bool autoRecalcNow() const { return book_.autoRecalc() && !book_.isUpdating(); }

    Book& book_;
    // Formula functions may ask for what-if evaluation through the context; it answers from here.
    class Context : public BookContext {
    public:
        Context(const Book& book, const Recalc& recalc) : BookContext(book), recalc_(recalc) {}
        Value evaluateWithCell(const Formula& formula, int sheetId, CellPos at, int cellSheet, CellPos cell,
                               const Value& value) const override {
            return recalc_.whatIf(formula, sheetId, at, cellSheet, cell, value);
        }
        std::uint64_t valueStamp() const override { return recalc_.stamp_; }
        std::shared_ptr<const ValueMatrix> arrayResult(int sheetId, CellPos anchor) const override;

    private:
        const Recalc& recalc_;
    };
    Context context_;
    Evaluator evaluator_;
    std::unordered_map<int, SheetGraph> sheets_;
    std::vector<Node> nodes_;
    std::vector<State> state_;
    std::vector<int> freeNodes_;
    std::vector<CellListener> cellListeners_;
    std::vector<int> freeCellListeners_;
    std::vector<RangeListener> ranges_;
    std::vector<int> freeRanges_;
    std::vector<int> volatile_;  // nodes whose formula is volatile (may hold freed nodes)
    // The results of the array formulas entered over more than one cell, by node, as last
    // computed: the other cells of their ranges show their elements.
    std::unordered_map<int, std::shared_ptr<const ValueMatrix>> arrays_;
    std::vector<int> dirty_;
    std::vector<int> work_;           // scratch for marking
    std::uint64_t stamp_ = 0;         // new with every change and pass: see EvaluationContext::valueStamp
    ListenerRegistration listening_;  // last, so that it goes first
};

}  // namespace tabulon::engine
