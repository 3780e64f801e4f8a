#include "document/SSKeyCaptionRows.h"

#include <algorithm>

namespace tabulon {

std::vector<TSSKeyCaptionRows::Entry>::const_iterator TSSKeyCaptionRows::find(int row) const {
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), row,
                                        [](const Entry& entry, int wanted) { return entry.row < wanted; });
    return found != entries_.end() && found->row == row ? found : entries_.end();
}

std::vector<TSSKeyCaptionRows::Entry>::iterator TSSKeyCaptionRows::find(int row) {
    return entries_.begin() + (std::as_const(*this).find(row) - entries_.cbegin());
}

bool TSSKeyCaptionRows::isKnown(int row) const {
    if (row < 0) return false;
    const auto found = find(row);
    return found != entries_.end() ? found->known : knownByDefault(row);
}

const TSSKeyCaptionRow* TSSKeyCaptionRows::held(int row) const {
    const auto found = find(row);
    // A row known without a key text is kept as an empty entry only past the extent.
    return found != entries_.end() && found->known && !found->cell.value.isEmpty() ? &found->cell : nullptr;
}

int TSSKeyCaptionRows::size() const {
    const auto lastKnown =
        std::find_if(entries_.rbegin(), entries_.rend(), [](const Entry& entry) { return entry.known; });
    return lastKnown == entries_.rend() ? extent_ : std::max(extent_, lastKnown->row + 1);
}

// Removes the row, the rows below it moving up one.
TSSKeyCaptionRows::Entry TSSKeyCaptionRows::take(int row) {
    Entry taken{row, knownByDefault(row), {}};
    if (const auto found = find(row); found != entries_.end()) {
        taken = std::move(*found);
        entries_.erase(found);
    }
    for (Entry& entry : entries_)
        if (entry.row > row) --entry.row;
    if (row < extent_) --extent_;
    return taken;
}

// Inserts the row, the rows from it on moving down one.
void TSSKeyCaptionRows::put(int row, Entry entry) {
    for (Entry& other : entries_)
        if (other.row >= row) ++other.row;
    if (row < extent_) ++extent_;
    const bool emptyKnown = entry.known && entry.cell.value.isEmpty();
    const bool asByDefault = knownByDefault(row) ? emptyKnown : !entry.known;
    if (!asByDefault) {
        entry.row = row;
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), row,
                                         [](const Entry& e, int wanted) { return e.row < wanted; });
        entries_.insert(at, std::move(entry));
    }
    // Unknown rows at the end of the extent are rows past it.
    for (auto last = find(extent_ - 1); last != entries_.end() && !last->known; last = find(extent_ - 1)) {
        entries_.erase(last);
        --extent_;
    }
}

void TSSKeyCaptionRows::move(int from, int to) {
    if (from == to || from < -1 || to < -1) return;
    if (to == -1) {
        take(from);
        return;
    }
    put(to, from == -1 ? Entry{to, false, {}} : take(from));
}

}  // namespace tabulon
