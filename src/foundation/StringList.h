#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tabulon {

// An ordered list of texts, each with an attached object, with the comma-text and name=value rules
// that the whole package exchanges its lists in.
//
// An attached object is either borrowed (a plain pointer: the list never frees it) or owned (a
// shared_ptr: the list frees it when the entry goes, unless a copy of the list still holds it).
// Look-ups by text, name, value and object are hashed once a list grows beyond a few entries; the
// hashes are rebuilt lazily after a change and kept up to date on appends, so building a list and
// looking into it as it grows costs what the entries cost.
class TStringList {
public:
    TStringList() = default;
    static TStringList FromCommaText(const QString& commaText);

    qsizetype Count() const { return static_cast<qsizetype>(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }

    const QString& Strings(qsizetype index) const;
    void Put(qsizetype index, const QString& text);
    void* Objects(qsizetype index) const;
    template <class T>
    T* ObjectAs(qsizetype index) const {
        return static_cast<T*>(Objects(index));
    }
    void PutObject(qsizetype index, void* borrowed);
    void PutObject(qsizetype index, std::shared_ptr<void> owned);

    // Append and answer the new entry's index.
    qsizetype Add(const QString& text);
    qsizetype AddObject(const QString& text, void* borrowed);
    qsizetype AddObject(const QString& text, std::shared_ptr<void> owned);
    void AddStrings(const TStringList& other);
    // index may be Count() (an append).
    void Insert(qsizetype index, const QString& text);
    void InsertObject(qsizetype index, const QString& text, void* borrowed);
    void InsertObject(qsizetype index, const QString& text, std::shared_ptr<void> owned);
    void Delete(qsizetype index);
    void Clear();
    void Move(qsizetype from, qsizetype to);
    void Exchange(qsizetype first, qsizetype second);
    // Stable: entries that compare equal keep their order.
    void CustomSort(const std::function<bool(const QString&, const QString&)>& less);

    // Look-ups answer -1 when nothing matches. Where several entries match, a plain list answers the
    // first of them and a TIndexStringList the last.
    qsizetype IndexOf(const QString& text) const;
    qsizetype IndexOfName(const QString& name) const;
    qsizetype IndexOfValue(const QString& value) const;
    qsizetype IndexOfObject(const void* object) const;

    // An entry NAME=value splits at its first "="; an entry without "=" has an empty name and value
    // and is never found by name.
    QString Names(qsizetype index) const;
    QString ValueFromIndex(qsizetype index) const;
    QString Values(const QString& name) const;
    // Replaces the value of the entry found by name, or appends NAME=value; an empty value removes
    // the entry instead.
    void SetValue(const QString& name, const QString& value);

    QString CommaText() const;
    void SetCommaText(const QString& commaText);
    // One entry per line, each line ended by CR LF; reading accepts CR LF, LF and CR.
    QString Text() const;
    void SetText(const QString& text);

    // Whether texts, names and values are compared with regard to case; off for a new plain list.
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);

    bool operator==(const TStringList& other) const;

protected:
    explicit TStringList(bool caseSensitive, bool lastMatchWins)
        : caseSensitive_(caseSensitive), lastMatchWins_(lastMatchWins) {}

private:
    struct Entry {
        QString text;
        std::shared_ptr<void> object;
    };
    enum IndexKind { ByText, ByName, ByValue, IndexKinds };
    // A lazily built hash from a key to the ascending positions of the entries under it. Appends and
    // rewrites of single entries keep it up to date; changes that shift positions make it rebuild.
    template <class Key>
    struct LookupIndex {
        QHash<Key, std::vector<qsizetype>> positions;
        bool valid = false;
        void add(const std::optional<Key>& key, qsizetype position);
        void remove(const std::optional<Key>& key, qsizetype position);
    };

    void checkIndex(qsizetype index) const;
    void checkInsertIndex(qsizetype index) const;
    void insertEntry(qsizetype index, Entry entry);
    void invalidateAll();
    QString foldCase(const QString& text) const;
    std::optional<QString> keyOf(IndexKind kind, const QString& text) const;
    qsizetype findText(IndexKind kind, const QString& key) const;
    template <class Key, class KeyOfEntry>
    qsizetype find(LookupIndex<Key>& index, const Key& key, KeyOfEntry keyOfEntry) const;

    std::vector<Entry> entries_;
    bool caseSensitive_ = false;
    bool lastMatchWins_ = false;
    mutable LookupIndex<QString> textIndexes_[IndexKinds];
    mutable LookupIndex<const void*> objectIndex_;
};

// A string list whose texts, names and values are compared with regard to case and whose look-ups
// answer the highest index among the matching entries (later entries shadow earlier ones).
class TIndexStringList : public TStringList {
public:
    TIndexStringList() : TStringList(true, true) {}
};

}  // namespace tabulon
