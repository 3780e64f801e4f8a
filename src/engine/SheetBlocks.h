#pragma once

#include "engine/Cell.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tabulon::engine {

// The blocks of one column, kept by block number in a sorted vector, so that memory follows the
// blocks that exist however far apart they lie. A look-up is direct while the blocks follow one
// another without a gap from the first, and a binary search otherwise. Inserting or erasing a
// block moves the entries after it, so blocks must be cheap to move; a reference to a block lasts
// until the next insertion or erasure.
template <class T>
class BlockIndex {
public:
    struct Entry {
        int number;
        T block;
    };
    using const_iterator = typename std::vector<Entry>::const_iterator;

    bool empty() const { return entries_.empty(); }

    T* find(int number) {
        const std::size_t at = position(number);
        return at < entries_.size() && entries_[at].number == number ? &entries_[at].block : nullptr;
    }
    const T* find(int number) const { return const_cast<BlockIndex*>(this)->find(number); }

    // The block with this number; a value-initialised one is made where there is none.
    T& obtain(int number) {
        const std::size_t at = position(number);
        if (at < entries_.size() && entries_[at].number == number) return entries_[at].block;
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{number, T{}});
        first_ = entries_.front().number;
        return entries_[at].block;
    }

    // Removes the block with this number, if there is one.
    void erase(int number) {
        const std::size_t at = position(number);
        if (at >= entries_.size() || entries_[at].number != number) return;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        first_ = entries_.empty() ? 0 : entries_.front().number;
    }

    // The blocks from the first whose number is at least `number`, in the order of their numbers.
    const_iterator from(int number) const {
        return entries_.begin() + static_cast<std::ptrdiff_t>(position(number));
    }
    const_iterator end() const { return entries_.end(); }

private:
    // The place of the first block whose number is at least `number`.
    std::size_t position(int number) const {
        const auto guess = static_cast<std::size_t>(static_cast<unsigned>(number - first_));
        if (guess < entries_.size() && entries_[guess].number == number) return guess;
        if (entries_.empty() || number > entries_.back().number) return entries_.size();
        return static_cast<std::size_t>(std::lower_bound(entries_.begin(), entries_.end(), number,
                                                         [](const Entry& e, int n) { return e.number < n; }) -
                                        entries_.begin());
    }

    std::vector<Entry> entries_;
    int first_ = 0;  // the number of the first block, for the direct look-up
};

// The cells of one block of rows of a column. While few of its rows are used it holds just their
// cells, in row order, found by counting the used rows above; once many are, it holds a cell for
// every row, found directly. A reference to a cell lasts until the next `obtain` or `take` on the
// block.
class CellBlock {
public:
    static constexpr int kRows = 256;

    int count() const { return count_; }

    const Cell* find(int offset) const {
        if (!isUsed(offset)) return nullptr;
        if (dense_) return &cells_[offset];
        return &cells_[rank(offset)];
    }
    Cell* find(int offset) { return const_cast<Cell*>(std::as_const(*this).find(offset)); }

    // The cell of the row, made empty and counted as used where the row was not.
    Cell& obtain(int offset) {
        if (Cell* used = find(offset)) return *used;
        if (!dense_ && count_ == kDenseFrom) spread();
        used_[offset / 64] |= bit(offset);
        ++count_;
        if (dense_) return cells_[offset];
        return *cells_.emplace(cells_.begin() + rank(offset));
    }

    // Takes the cell out of a used row, which then counts as unused.
    Cell take(int offset) {
        int at = offset;
        if (!dense_) at = rank(offset);
        Cell taken = std::exchange(cells_[at], Cell{});
        used_[offset / 64] &= ~bit(offset);
        --count_;
        if (!dense_)
            cells_.erase(cells_.begin() + at);
        else if (count_ == kSparseBelow)
            gather();
        return taken;
    }

    // Calls fn(offset, cell) for the used rows from `first` to `last`, top to bottom.
    template <class F>
    void forEach(int first, int last, F&& fn) const {
        if (dense_) {
            forEachUsed(first, last, [&](int offset) { fn(offset, cells_[offset]); });
        } else {
            int index = rank(first);
            forEachUsed(first, last, [&](int offset) { fn(offset, cells_[index++]); });
        }
    }

private:
    // Beyond this many cells a block holds one per row; below the second it packs them again (a
    // gap between the two keeps a block that fills and empties around one count from switching).
    static constexpr int kDenseFrom = kRows / 4;
    static constexpr int kSparseBelow = kRows / 16;

    static std::uint64_t bit(int offset) { return 1ULL << (offset % 64); }
    bool isUsed(int offset) const { return used_[offset / 64] & bit(offset); }

    // Calls fn(offset) for the used rows from `first` to `last`, top to bottom.
    template <class F>
    void forEachUsed(int first, int last, F&& fn) const {
        for (int w = first / 64; w <= last / 64; ++w) {
            std::uint64_t bits = used_[w];
            const int lo = w * 64;
            if (first > lo) bits &= ~0ULL << (first - lo);
            if (last < lo + 63) bits &= ~0ULL >> (63 - (last - lo));
            for (; bits; bits &= bits - 1) fn(lo + std::countr_zero(bits));
        }
    }

    // The number of used rows above the offset.
    int rank(int offset) const;
    void spread();
    void gather();

    std::array<std::uint64_t, kRows / 64> used_{};
    int count_ = 0;
    bool dense_ = false;
    std::vector<Cell> cells_;
};

}  // namespace tabulon::engine
