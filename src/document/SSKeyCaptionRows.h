#pragma once

#include "engine/Value.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace tabulon::engine {
class Formula;
}

namespace tabulon {

// A key cell as it was loaded: its content exactly (a code "0400" stays a text, a formula stays a
// formula), its text and its caption.
struct TSSKeyCaptionRow {
    engine::Value content;
    std::shared_ptr<const engine::Formula> formula;
    QString value;
    QString caption;
};

// The loaded rows of one key column, kept for the rows that held a key text only, so that a page
// with one far row costs what its key cells cost. Every other row below the loaded extent held no
// key text. Rows that came after the load (inserted, or moved in from past the loaded rows) are
// unknown: the key columns leave their cells alone. Rows follow the row operations of the page.
class TSSKeyCaptionRows {
public:
    TSSKeyCaptionRows() = default;
    // Rows 0 to extent - 1 were loaded; the rows among them that held a key text are added next.
    // Room for `held` rows is made at once.
    TSSKeyCaptionRows(int extent, std::size_t held) : extent_(extent) { entries_.reserve(held); }
    // A loaded row that held a key text, below the extent and below every row added before.
    void addHeld(int row, TSSKeyCaptionRow cell) { entries_.push_back({row, true, std::move(cell)}); }

    // Whether the row is one of the load (held a key text or none).
    bool isKnown(int row) const;
    // The loaded key cell of the row; nullptr where the row held no key text or is unknown.
    const TSSKeyCaptionRow* held(int row) const;
    // Visits in ascending rows every loaded key cell as fn(row, &cell), and every row of `rows`
    // (ascending) that is known but held no key text as fn(row, nullptr).
    template <class F>
    void forEachKnown(const std::vector<int>& rows, F&& fn) const {
        auto row = rows.begin();
        for (const Entry& entry : entries_) {
            for (; row != rows.end() && *row < entry.row; ++row)
                if (knownByDefault(*row)) fn(*row, nullptr);
            const bool listed = row != rows.end() && *row == entry.row;
            if (listed) ++row;
            if (!entry.known) continue;
            if (!entry.cell.value.isEmpty())
                fn(entry.row, &entry.cell);
            else if (listed)
                fn(entry.row, nullptr);
        }
        for (; row != rows.end(); ++row)
            if (knownByDefault(*row)) fn(*row, nullptr);
    }
    // One past the last known row.
    int size() const;

    // The row `from` moves to `to`, the rows between closing up; `to` = -1 deletes the row and
    // `from` = -1 inserts an unknown row at `to`. Other negative rows change nothing.
    void move(int from, int to);

private:
    // A loaded key cell, or (not known) a row that came after the load.
    struct Entry {
        int row;
        bool known;
        TSSKeyCaptionRow cell;
    };
    // Known rows below the extent and unknown ones from it on, where no entry says otherwise.
    bool knownByDefault(int row) const { return row < extent_; }
    std::vector<Entry>::const_iterator find(int row) const;
    std::vector<Entry>::iterator find(int row);
    Entry take(int row);
    void put(int row, Entry entry);

    int extent_ = 0;
    // Ascending rows.
    std::vector<Entry> entries_;
};

}  // namespace tabulon
