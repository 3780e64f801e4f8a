/*
 * Keeps texts with attached objects in one vector and answers look-ups through four lazily built
 * hashes: by text, name, value and object. Changes go through insertEntry, Put, PutObject and
 * Delete, which update the valid hashes, or they invalidate them when positions shift. A look-up
 * in find scans a short list directly and rebuilds an invalid hash for a longer one. The
 * comma-text and line formats are parsed into entries through Add, so they follow the same path.
 */
#include "foundation/StringList.h"

#include "foundation/SSErrors.h"

#include <algorithm>

namespace tabulon {

namespace {

constexpr QChar kDelimiter = u',';
constexpr QChar kQuote = u'"';
constexpr QChar kNameValueSeparator = u'=';
// Below this many entries a scan is cheaper than building a hash.
constexpr qsizetype kHashedFrom = 8;

// Shares no ownership: the list never frees a borrowed object.
std::shared_ptr<void> borrowedObject(void* object) {
    // The aliasing constructor over an empty shared_ptr keeps the address for get() but has no
    // control block, so no deleter ever runs.
    return std::shared_ptr<void>(std::shared_ptr<void>(), object);
}

bool isBlank(QChar c) {
    // Control characters such as tab, CR and LF count as blanks too, not only the space.
    return c.unicode() <= u' ';
}

// An unquoted item ends at a blank or a comma when read back, so an item holding one needs quotes.
// An empty item does not: it is written as nothing between two commas.
bool needsQuotes(const QString& item) {
    return std::any_of(item.begin(), item.end(),
                       [](QChar c) { return isBlank(c) || c == kDelimiter || c == kQuote; });
}

QString quoted(const QString& item) {
    QString result;
    result.reserve(item.size() + 2);
    result += kQuote;
    for (QChar c : item) {
        // A quote inside the item is doubled: a"b becomes "a""b".
        if (c == kQuote) result += kQuote;
        result += c;
    }
    result += kQuote;
    return result;
}

// Reads a quoted item starting at the opening quote; doubled quotes stand for one. An unterminated
// item runs to the end of the text.
QString readQuoted(QStringView text, qsizetype& pos) {
    QString item;
    ++pos;
    for (;;) {
        const qsizetype quote = text.indexOf(kQuote, pos);
        if (quote < 0) {
            item += text.sliced(pos);
            pos = text.size();
            return item;
        }
        item += text.sliced(pos, quote - pos);
        pos = quote + 1;
        // The character after a quote decides: another quote is a literal one and reading goes on,
        // anything else ends the item with pos just behind the closing quote. For "a""b",c the
        // item is a"b and pos rests on the comma.
        if (pos == text.size() || text[pos] != kQuote) return item;
        item += kQuote;
        ++pos;
    }
}

void skipBlanks(QStringView text, qsizetype& pos) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
}

}  // namespace

TStringList TStringList::FromCommaText(const QString& commaText) {
    TStringList list;
    list.SetCommaText(commaText);
    return list;
}

void TStringList::checkIndex(qsizetype index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
}

void TStringList::checkInsertIndex(qsizetype index) const {
    if (index < 0 || index > Count()) throw EListIndexError(index);
}

const QString& TStringList::Strings(qsizetype index) const {
    checkIndex(index);
    return entries_[index].text;
}

void TStringList::Put(qsizetype index, const QString& text) {
    checkIndex(index);
    QString& current = entries_[index].text;
    for (int kind = 0; kind < IndexKinds; ++kind) {
        auto& lookup = textIndexes_[kind];
        if (!lookup.valid) continue;
        const auto oldKey = keyOf(static_cast<IndexKind>(kind), current);
        const auto newKey = keyOf(static_cast<IndexKind>(kind), text);
        // A hash whose key stays the same is left alone: rewriting A=1 as A=2 moves the position
        // in the text and value hashes but not in the name hash.
        if (oldKey == newKey) continue;
        lookup.remove(oldKey, index);
        lookup.add(newKey, index);
    }
    current = text;
}

void* TStringList::Objects(qsizetype index) const {
    checkIndex(index);
    return entries_[index].object.get();
}

void TStringList::PutObject(qsizetype index, void* borrowed) {
    PutObject(index, borrowedObject(borrowed));
}

void TStringList::PutObject(qsizetype index, std::shared_ptr<void> owned) {
    checkIndex(index);
    // The hash is updated before the assignment below, because it needs the old pointer from the
    // entry and the new one from owned, which is null once moved.
    if (objectIndex_.valid) {
        objectIndex_.remove(entries_[index].object.get(), index);
        objectIndex_.add(owned.get(), index);
    }
    entries_[index].object = std::move(owned);
}

qsizetype TStringList::Add(const QString& text) {
    // nullptr selects the void* overload, so an entry without an object carries a borrowed null.
    return AddObject(text, nullptr);
}

qsizetype TStringList::AddObject(const QString& text, void* borrowed) {
    return AddObject(text, borrowedObject(borrowed));
}

qsizetype TStringList::AddObject(const QString& text, std::shared_ptr<void> owned) {
    // The temporary Entry copies the text before the vector can grow, so text may refer to an
    // entry of this same list.
    insertEntry(Count(), Entry{text, std::move(owned)});
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other) {
    entries_.reserve(entries_.size() + other.entries_.size());
    // The loop runs over a copy, so a list can be added to itself without walking a vector that
    // grows. Copied entries share ownership of owned objects.
    for (const Entry& entry : std::vector<Entry>(other.entries_)) insertEntry(Count(), entry);
}

void TStringList::Insert(qsizetype index, const QString& text) {
    InsertObject(index, text, nullptr);
}

void TStringList::InsertObject(qsizetype index, const QString& text, void* borrowed) {
    InsertObject(index, text, borrowedObject(borrowed));
}

void TStringList::InsertObject(qsizetype index, const QString& text, std::shared_ptr<void> owned) {
    checkInsertIndex(index);
    insertEntry(index, Entry{text, std::move(owned)});
}

template <class Key>
void TStringList::LookupIndex<Key>::add(const std::optional<Key>& key, qsizetype position) {
    // An invalid hash is skipped because find rebuilds it anyway; a missing key means an entry
    // without "=", which has no name or value.
    if (!valid || !key) return;
    std::vector<qsizetype>& at = positions[*key];
    // Positions stay ascending, so find can take the first or last match from the ends of the
    // vector.
    at.insert(std::lower_bound(at.begin(), at.end(), position), position);
}

template <class Key>
void TStringList::LookupIndex<Key>::remove(const std::optional<Key>& key, qsizetype position) {
    if (!valid || !key) return;
    auto found = positions.find(*key);
    if (found == positions.end()) return;
    std::vector<qsizetype>& at = *found;
    // The position must be listed under this key, since lower_bound would otherwise point at a
    // different element or the end.
    at.erase(std::lower_bound(at.begin(), at.end(), position));
    if (at.empty()) positions.erase(found);
}

void TStringList::insertEntry(qsizetype index, Entry entry) {
    // Inserting before the end shifts the later positions, so all hashes are dropped; an append
    // only adds to them.
    if (index != Count()) {
        entries_.insert(entries_.begin() + index, std::move(entry));
        invalidateAll();
        return;
    }
    entries_.push_back(std::move(entry));
    const Entry& added = entries_.back();
    for (int kind = 0; kind < IndexKinds; ++kind)
        if (textIndexes_[kind].valid)
            textIndexes_[kind].add(keyOf(static_cast<IndexKind>(kind), added.text), index);
    // The hash checks its own validity; the test in the loop above merely saves computing folded
    // keys for nothing.
    objectIndex_.add(added.object.get(), index);
}

void TStringList::Delete(qsizetype index) {
    checkIndex(index);
    // The entry's owned object may own this list's owner; let it go only after the list is consistent.
    Entry removed = std::move(entries_[index]);
    entries_.erase(entries_.begin() + index);
    // After the erase this holds only if another entry followed the deleted one, whose position
    // has now shifted.
    if (index < Count()) {
        invalidateAll();
        return;
    }
    for (int kind = 0; kind < IndexKinds; ++kind)
        if (textIndexes_[kind].valid)
            textIndexes_[kind].remove(keyOf(static_cast<IndexKind>(kind), removed.text), index);
    objectIndex_.remove(removed.object.get(), index);
}

void TStringList::Clear() {
    // The old entries die with this local when the method returns, so destructors of owned objects
    // already see an empty list.
    std::vector<Entry> removed;
    removed.swap(entries_);
    invalidateAll();
}

void TStringList::Move(qsizetype from, qsizetype to) {
    checkIndex(from);
    checkIndex(to);
    if (from == to) return;
    // Only the range between the two positions rotates. In A B C D, moving 1 to 3 gives A C D B,
    // and moving 3 to 1 gives A D B C.
    auto first = entries_.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    invalidateAll();
}

void TStringList::Exchange(qsizetype first, qsizetype second) {
    checkIndex(first);
    checkIndex(second);
    std::swap(entries_[first], entries_[second]);
    invalidateAll();
}

void TStringList::CustomSort(const std::function<bool(const QString&, const QString&)>& less) {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&less](const Entry& a, const Entry& b) { return less(a.text, b.text); });
    invalidateAll();
}

void TStringList::invalidateAll() {
    // Only the flags are dropped; the stale positions stay in place until find clears them for a
    // rebuild.
    for (auto& index : textIndexes_) index.valid = false;
    objectIndex_.valid = false;
}

QString TStringList::foldCase(const QString& text) const {
    return caseSensitive_ ? text : text.toCaseFolded();
}

std::optional<QString> TStringList::keyOf(IndexKind kind, const QString& text) const {
    if (kind == ByText) return foldCase(text);
    // The first "=" splits, so A=b=c has the name A and the value b=c.
    const qsizetype separator = text.indexOf(kNameValueSeparator);
    if (separator < 0) return std::nullopt;
    return foldCase(kind == ByName ? text.left(separator) : text.mid(separator + 1));
}

// The key must already be folded like the entries' keys. The hashes are mutable, so even a const
// look-up may write to them.
template <class Key, class KeyOfEntry>
qsizetype TStringList::find(LookupIndex<Key>& index, const Key& key, KeyOfEntry keyOfEntry) const {
    if (Count() < kHashedFrom) {
        for (qsizetype i = 0; i < Count(); ++i) {
            // With five entries and last-match-wins, the scan tests position 4 first, so it agrees
            // with what the hash would answer.
            const qsizetype at = lastMatchWins_ ? Count() - 1 - i : i;
            if (keyOfEntry(entries_[at]) == key) return at;
        }
        return -1;
    }
    if (!index.valid) {
        index.positions.clear();
        index.positions.reserve(Count());
        // Must be set before the loop, because add ignores an invalid hash.
        index.valid = true;
        for (qsizetype i = 0; i < Count(); ++i) index.add(keyOfEntry(entries_[i]), i);
    }
    const auto found = index.positions.constFind(key);
    if (found == index.positions.cend()) return -1;
    // The vector is never empty here: remove drops a key together with its last position.
    return lastMatchWins_ ? found->back() : found->front();
}

qsizetype TStringList::findText(IndexKind kind, const QString& key) const {
    return find(textIndexes_[kind], foldCase(key),
                [this, kind](const Entry& entry) { return keyOf(kind, entry.text); });
}

qsizetype TStringList::IndexOf(const QString& text) const {
    return findText(ByText, text);
}

qsizetype TStringList::IndexOfName(const QString& name) const {
    return findText(ByName, name);
}

qsizetype TStringList::IndexOfValue(const QString& value) const {
    return findText(ByValue, value);
}

qsizetype TStringList::IndexOfObject(const void* object) const {
    // Null is a key like any other address, so it finds an entry without an object.
    return find(objectIndex_, object,
                [](const Entry& entry) { return std::optional<const void*>(entry.object.get()); });
}

QString TStringList::Names(qsizetype index) const {
    const QString& text = Strings(index);
    const qsizetype separator = text.indexOf(kNameValueSeparator);
    return separator < 0 ? QString() : text.left(separator);
}

QString TStringList::ValueFromIndex(qsizetype index) const {
    const QString& text = Strings(index);
    const qsizetype separator = text.indexOf(kNameValueSeparator);
    return separator < 0 ? QString() : text.mid(separator + 1);
}

QString TStringList::Values(const QString& name) const {
    const qsizetype index = IndexOfName(name);
    return index < 0 ? QString() : ValueFromIndex(index);
}

// Only the one entry that the look-up answers is changed, even if the name occurs several times.
// Rewriting keeps the attached object but takes the caller's spelling of the name; an empty value
// for an unknown name does nothing.
void TStringList::SetValue(const QString& name, const QString& value) {
    const qsizetype index = IndexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0) Delete(index);
    } else if (index < 0) {
        Add(name + kNameValueSeparator + value);
    } else {
        Put(index, name + kNameValueSeparator + value);
    }
}

QString TStringList::CommaText() const {
    // A single empty item must stay distinguishable from an empty list.
    if (Count() == 1 && entries_[0].text.isEmpty()) return QString(2, kQuote);
    QString result;
    for (qsizetype i = 0; i < Count(); ++i) {
        if (i > 0) result += kDelimiter;
        const QString& item = entries_[i].text;
        result += needsQuotes(item) ? quoted(item) : item;
    }
    return result;
}

// A blank separates items just as a comma does, and two commas in a row enclose an empty item. The
// text a, "b c", gives three entries: a, then b c, then an empty one.
void TStringList::SetCommaText(const QString& commaText) {
    Clear();
    const QStringView text(commaText);
    qsizetype pos = 0;
    skipBlanks(text, pos);
    while (pos < text.size()) {
        if (text[pos] == kQuote) {
            Add(readQuoted(text, pos));
        } else {
            const qsizetype start = pos;
            while (pos < text.size() && !isBlank(text[pos]) && text[pos] != kDelimiter) ++pos;
            Add(text.sliced(start, pos - start).toString());
        }
        skipBlanks(text, pos);
        if (pos < text.size() && text[pos] == kDelimiter) {
            ++pos;
            skipBlanks(text, pos);
            // A delimiter that ends the text still separates: an empty last item follows it.
            if (pos == text.size()) Add(QString());
        }
    }
}

QString TStringList::Text() const {
    QString result;
    for (const Entry& entry : entries_) result += entry.text + QStringLiteral("\r\n");
    return result;
}

void TStringList::SetText(const QString& text) {
    Clear();
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        Add(text.sliced(start, end - start));
        // CR followed by LF is consumed as one line end. A final line end adds no extra entry,
        // while an empty line between two others does.
        if (end < text.size() && text[end] == u'\r') ++end;
        if (end < text.size() && text[end] == u'\n') ++end;
        start = end;
    }
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive_ == caseSensitive) return;
    caseSensitive_ = caseSensitive;
    // The object hash does not depend on case and stays valid.
    for (auto& index : textIndexes_) index.valid = false;
}

bool TStringList::operator==(const TStringList& other) const {
    // Texts are compared exactly, whatever the case setting, and objects by address.
    return std::equal(
        entries_.begin(), entries_.end(), other.entries_.begin(), other.entries_.end(),
        [](const Entry& a, const Entry& b) { return a.text == b.text && a.object.get() == b.object.get(); });
}

}  // namespace tabulon
