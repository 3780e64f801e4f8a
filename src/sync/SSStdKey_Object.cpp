/*
 * Holds keys made of several text elements and finds those that cover a query, where an empty
 * element on either side matches anything. The list indexes its keys by whole text and, position
 * by position, by element, so a search visits only the smallest group of candidates. Each change
 * to a listed key must take it out of the indexes under its old elements and put it back under the
 * new ones. Serial numbers given on adding fix the order of results, and a changed key keeps its
 * number.
 */
#include "sync/SSStdKey_Object.h"

#include "foundation/StringList.h"

#include <algorithm>

namespace tabulon {

// --- TSSStdKey ---------------------------------------------------------------------------------

TSSStdKeyList* TSSStdKey::ownerList() const {
    // Null for a key that stands alone, which then needs no index upkeep.
    return dynamic_cast<TSSStdKeyList*>(Collection());
}

void TSSStdKey::Assign(const TSSStdKey& source) {
    if (&source == this) return;
    TSSStdKeyList* list = ownerList();
    // Has to come before the elements change, because the index entries are looked up by the old
    // ones. The serial is not copied, so the key keeps its own place.
    if (list) list->RemoveFromHashList(*this);
    FElements = source.FElements;
    FObject = source.FObject;
    if (list) list->AddToHashList(*this);
}

void TSSStdKey::SetKey(const QString& key) {
    QStringList elements = KeyElements(key);
    TSSStdKeyList* list = ownerList();
    // In a list, a text with the wrong number of elements leaves the key as it was; a key outside
    // a list takes any number.
    if (list && elements.size() != list->ElementsCount()) return;
    // A key keeps its place in the search order, so a rekeyed key is found where it was.
    if (list) list->RemoveFromHashList(*this);
    FElements = std::move(elements);
    if (list) list->AddToHashList(*this);
}

QString TSSStdKey::GetElement(qsizetype index) const {
    return index >= 0 && index < FElements.size() ? FElements[index] : QString();
}

void TSSStdKey::SetElement(qsizetype index, const QString& value) {
    // An index outside the key is ignored, so this cannot lengthen it.
    if (index < 0 || index >= FElements.size()) return;
    TSSStdKeyList* list = ownerList();
    if (list) list->RemoveFromHashList(*this);
    FElements[index] = value;
    if (list) list->AddToHashList(*this);
}

// Splits a key text such as "a","b" into its elements. Quotes inside an element are not doubled: a
// quote is a delimiter only by its place, at either end of the text or next to a comma and another
// quote, and otherwise belongs to the element, so "a"b" is the one element a"b. A text without
// quotes gives no elements.
QStringList TSSStdKey::KeyElements(const QString& key) {
    QStringList elements;
    const qsizetype length = key.size();
    // Positions outside the text give a null character, so the looks ahead and back below need no
    // bounds checks.
    auto at = [&](qsizetype p) { return p >= 1 && p <= length ? key[p - 1] : QChar(); };
    const QChar quote(u'"');
    const QChar comma(u',');
    QString current;
    // Positions count from 1, as the rules of the key text are stated.
    for (qsizetype p = 1; p <= length; ++p) {
        const QChar c = at(p);
        bool opening = false;
        bool closing = false;
        if (c == quote) {
            if (p == 1) {
                opening = true;
            } else if (p == length) {
                closing = true;
            } else {
                // Closes before a comma and a quote, unless that quote is the last character,
                // which itself closes: the five characters "a"," are one element, a",
                closing = at(p + 1) == comma && at(p + 2) == quote && p != length - 1 && p != length - 2;
                // Positions 2 and 3 are ruled out because the quote before the comma would be the
                // one at position 1 or earlier, which opens and does not close.
                opening = !closing && p != 2 && p != 3 && at(p - 1) == comma && at(p - 2) == quote;
            }
        }
        // Clearing also drops the separating comma, which was appended to current after the
        // previous element closed.
        if (opening)
            current.clear();
        else if (closing)
            elements << current;
        else
            current += c;
    }
    return elements;
}

QString TSSStdKey::GetKeyAsCommaText(const QString& key) {
    TStringList list;
    for (const QString& element : KeyElements(key)) list.Add(element);
    return list.CommaText();
}

QString TSSStdKey::makeKey(const QStringList& elements) {
    QString key;
    for (const QString& element : elements) {
        // After the first element the key holds at least its two quotes, so this test finds the
        // first element even when that element is empty.
        if (!key.isEmpty()) key += u',';
        key += u'"';
        key += element;
        key += u'"';
    }
    return key;
}

// --- TSSStdKeyList -----------------------------------------------------------------------------

TSSStdKeyList::TSSStdKeyList(int elementsCount)
    : FElementsCount(std::max(elementsCount, 0)), FHashList(static_cast<std::size_t>(FElementsCount)) {}

TSSStdKeyList::~TSSStdKeyList() = default;

TSSStdKey& TSSStdKeyList::appendKey(QStringList elements, void* object) {
    TSSStdKey& key = TCollection<TSSStdKey>::Add();
    // Serial and elements must be set before AddToHashList, which files the key by both. Growing
    // serials put a new key at the end of each vector.
    key.serial_ = nextSerial_++;
    key.FElements = std::move(elements);
    key.FObject = object;
    AddToHashList(key);
    return key;
}

TSSStdKey& TSSStdKeyList::Add() {
    return appendKey({}, nullptr);
}

TSSStdKey& TSSStdKeyList::Add(const QString& keyText, void* object) {
    QStringList elements = TSSStdKey::KeyElements(keyText);
    // A text with the wrong number of elements still adds a key, but one without elements, whereas
    // SetKey would ignore such a text.
    if (elements.size() != FElementsCount) elements.clear();
    return appendKey(std::move(elements), object);
}

TSSStdKey& TSSStdKeyList::AddCopy(const TSSStdKey& source) {
    // The copy gets a new serial here and points to the same object as its source.
    return appendKey(source.FElements, source.FObject);
}

void TSSStdKeyList::Delete(qsizetype index) {
    // The indexes hold pointers to the key, so it must leave them before the collection drops it.
    RemoveFromHashList(index);
    TCollection<TSSStdKey>::Delete(index);
}

void TSSStdKeyList::Clear() {
    byText_.clear();
    indexed_.clear();
    // Each position gets a fresh index; FHashList itself keeps one entry per element position.
    for (ElementIndex& index : FHashList) index = ElementIndex();
    TCollection<TSSStdKey>::Clear();
}

void TSSStdKeyList::SetItem(qsizetype index, const TSSStdKey& value) {
    // Goes through Assign, which also brings the indexes up to date.
    Items(index).Assign(value);
}

// The vectors of an index hold keys in ascending serial order; a key that is indexed again keeps
// its serial and so its place.
std::vector<TSSStdKey*>::iterator TSSStdKeyList::placeOf(std::vector<TSSStdKey*>& keys,
                                                         const TSSStdKey& key) {
    // The usual case of a newly added key, which has the highest serial, needs no search.
    if (keys.empty() || keys.back()->serial_ < key.serial_) return keys.end();
    return std::lower_bound(keys.begin(), keys.end(), key.serial_,
                            [](const TSSStdKey* k, std::uint64_t s) { return k->serial_ < s; });
}

void TSSStdKeyList::AddToHashList(TSSStdKey& key) {
    const auto place = [&key](std::vector<TSSStdKey*>& keys) { keys.insert(placeOf(keys, key), &key); };
    // Keys are filed by text even when they get no element indexes, so an exact search still finds
    // them.
    place(byText_[key.GetKey()]);
    if (!hasElementIndexes(key)) return;
    place(indexed_);
    for (int i = 0; i < FElementsCount; ++i) {
        const QString& element = key.FElements[i];
        // Empty elements are kept apart because they match any query at this position and join
        // every candidate group.
        place(element.isEmpty() ? FHashList[i].empty : FHashList[i].byValue[element]);
    }
}

void TSSStdKeyList::RemoveFromHashList(TSSStdKey& key) {
    const auto remove = [&key](std::vector<TSSStdKey*>& keys) {
        const auto at = placeOf(keys, key);
        // placeOf gives the place where the key would belong, so the entry there may be another
        // key.
        if (at != keys.end() && *at == &key) keys.erase(at);
    };
    const QString text = key.GetKey();
    auto found = byText_.find(text);
    if (found != byText_.end()) {
        remove(*found);
        // Empty groups are dropped, so the hash does not grow with texts no longer in use.
        if (found->empty()) byText_.erase(found);
    }
    if (!hasElementIndexes(key)) return;
    remove(indexed_);
    for (int i = 0; i < FElementsCount; ++i) {
        const QString& element = key.FElements[i];
        if (element.isEmpty()) {
            remove(FHashList[i].empty);
            continue;
        }
        auto values = FHashList[i].byValue.find(element);
        if (values == FHashList[i].byValue.end()) continue;
        remove(*values);
        if (values->empty()) FHashList[i].byValue.erase(values);
    }
}

TSSStdKey* TSSStdKeyList::GetCoincidence(const QString& key) const {
    const auto found = byText_.constFind(key);
    // Of several keys with the same text, the one with the highest serial is returned.
    return found == byText_.constEnd() || found->empty() ? nullptr : found->back();
}

// Calls fn for the covering keys in serial order until fn returns false. Take the keys (a,x),
// (empty,y) and (a,empty) and the query (a,y): position 0 has 2 + 1 candidates and position 1 has
// 1 + 1, so position 1 is chosen, and both of its candidates pass the check of position 0. The
// loops run over the index vectors themselves, so fn must not add, remove or change keys of this
// list.
template <class F>
void TSSStdKeyList::forEachCovering(const TSSStdKey& query, F&& fn) const {
    if (FElementsCount == 0 || query.ElementCount() != FElementsCount) return;
    // The most selective position: the keys with the query's element there plus those with an
    // empty one; a position where the query is empty admits every key.
    int chosen = -1;
    std::size_t smallest = indexed_.size();
    static const std::vector<TSSStdKey*> none;
    for (int i = 0; i < FElementsCount; ++i) {
        const QString& element = query.FElements[i];
        if (element.isEmpty()) continue;
        const auto values = FHashList[i].byValue.constFind(element);
        const std::size_t size =
            (values == FHashList[i].byValue.constEnd() ? 0 : values->size()) + FHashList[i].empty.size();
        if (chosen < 0 || size < smallest) {
            smallest = size;
            chosen = i;
        }
    }
    const auto visit = [&](TSSStdKey* key) {
        for (int i = 0; i < FElementsCount; ++i) {
            // Membership in the chosen group already settles this position.
            if (i == chosen) continue;
            const QString& asked = query.FElements[i];
            const QString& mine = key->FElements[i];
            // A mismatch returns true, which means go on with the next key; only fn can end the
            // search.
            if (!asked.isEmpty() && !mine.isEmpty() && asked != mine) return true;
        }
        return fn(key);
    };
    // Every element of the query is empty, so all keys with element indexes cover it.
    if (chosen < 0) {
        for (TSSStdKey* key : indexed_)
            if (!visit(key)) return;
        return;
    }
    const auto valuesIt = FHashList[chosen].byValue.constFind(query.FElements[chosen]);
    const std::vector<TSSStdKey*>& equal =
        valuesIt == FHashList[chosen].byValue.constEnd() ? none : *valuesIt;
    const std::vector<TSSStdKey*>& empty = FHashList[chosen].empty;
    // Both lists are in serial order: merge them.
    auto a = equal.begin();
    auto b = empty.begin();
    while (a != equal.end() || b != empty.end()) {
        TSSStdKey* next;
        // Serials cannot tie, since a key's element at this position is either empty or not and
        // puts it in just one of the two lists.
        if (b == empty.end() || (a != equal.end() && (*a)->serial_ < (*b)->serial_))
            next = *a++;
        else
            next = *b++;
        if (!visit(next)) return;
    }
}

bool TSSStdKeyList::foundByValue(const TSSStdKey& query, TSSStdKeyList* foundList) const {
    // The exact text is tried first; it also finds a query with another number of elements, for
    // which forEachCovering visits nothing.
    bool found = GetCoincidence(query.GetKey()) != nullptr;
    if (found && !foundList) return true;
    if (FElementsCount == 0) return found;
    if (foundList) foundList->Clear();
    forEachCovering(query, [&](TSSStdKey* key) {
        found = true;
        // Without a list to fill, the first hit is enough.
        if (!foundList) return false;
        foundList->AddCopy(*key);
        return true;
    });
    return found;
}

// The pointers lead to the list's own keys, in serial order, whereas GetContained hands out
// copies.
std::vector<TSSStdKey*> TSSStdKeyList::CoveringKeys(const TSSStdKey& query) const {
    std::vector<TSSStdKey*> keys;
    forEachCovering(query, [&](TSSStdKey* key) {
        keys.push_back(key);
        return true;
    });
    return keys;
}

bool TSSStdKeyList::Contains(const TSSStdKey& value) const {
    return foundByValue(value, nullptr);
}

// A query outside any list keeps every element of its text, so that a text of another length is still
// found exactly.
bool TSSStdKeyList::Contains(const QString& key) const {
    TSSStdKey query;
    query.SetKey(key);
    return Contains(query);
}

std::unique_ptr<TSSStdKeyList> TSSStdKeyList::GetContained(const TSSStdKey& value) const {
    // The copies are added in search order and so keep the relative order of their sources.
    auto found = std::make_unique<TSSStdKeyList>(FElementsCount);
    foundByValue(value, found.get());
    return found;
}

std::unique_ptr<TSSStdKeyList> TSSStdKeyList::GetContained(const QString& key) const {
    TSSStdKey query;
    query.SetKey(key);
    return GetContained(query);
}

}  // namespace tabulon
