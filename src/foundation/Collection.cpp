/*
 * Keeps owned items in a vector, with each item's stored collection pointer and index in step with
 * its place there. Insert, delete and move change the vector first and then renumber only the
 * stretch whose positions shifted. Indexes are checked before anything is changed, so a refused
 * index leaves the collection as it was.
 */
#include "foundation/Collection.h"

#include "foundation/SSErrors.h"

#include <algorithm>

namespace tabulon {

void TCollectionItem::SetIndex(qsizetype index) {
    if (collection_ && index != index_) collection_->Move(index_, index);
}

void TCollectionBase::checkIndex(qsizetype index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
}

TCollectionItem& TCollectionBase::itemAt(qsizetype index) const {
    checkIndex(index);
    return *items_[index];
}

TCollectionItem& TCollectionBase::insertItem(qsizetype index, std::unique_ptr<TCollectionItem> item) {
    // Count() itself is accepted here, unlike in checkIndex, because inserting there appends.
    if (index < 0 || index > Count()) throw EListIndexError(index);
    TCollectionItem& inserted = *item;
    inserted.collection_ = this;
    items_.insert(items_.begin() + index, std::move(item));
    renumber(index, Count());
    return inserted;
}

void TCollectionBase::Delete(qsizetype index) {
    checkIndex(index);
    // Free the item only once the collection no longer lists it, so that its destructor sees a
    // consistent collection.
    std::unique_ptr<TCollectionItem> removed = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    renumber(index, Count());
    removed->collection_ = nullptr;
    removed->index_ = -1;
}

void TCollectionBase::Clear() {
    std::vector<std::unique_ptr<TCollectionItem>> removed;
    // The swap empties the collection first, so item destructors, run when removed goes out of
    // scope, find it already empty.
    removed.swap(items_);
    for (auto& item : removed) {
        item->collection_ = nullptr;
        item->index_ = -1;
    }
}

void TCollectionBase::Move(qsizetype from, qsizetype to) {
    checkIndex(from);
    checkIndex(to);
    auto first = items_.begin();
    // Moving 1 to 3 turns A B C D into A C D B: the items between shift by one place, so only
    // from..to needs new numbers.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    renumber(std::min(from, to), std::max(from, to) + 1);
}

void TCollectionBase::renumber(qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) items_[i]->index_ = i;
}

}  // namespace tabulon
