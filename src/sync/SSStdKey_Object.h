#pragma once

#include "foundation/Collection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace tabulon {

class TSSStdKeyList;

// The key of a row: the values of its key fields in key order. Its text writes every value between
// double quotes, joined by commas, without escaping: "101","","7".
class TSSStdKey : public TCollectionItem {
public:
    TSSStdKey() = default;

    // Copies the elements and the object.
    void Assign(const TSSStdKey& source);

    QString GetKey() const { return makeKey(FElements); }
    // Takes the elements of a key text; a text with another number of elements than the owning
    // list's keys have leaves the key as it was.
    void SetKey(const QString& key);
    QString Key() const { return GetKey(); }

    qsizetype ElementCount() const { return FElements.size(); }
    // The empty text outside the elements.
    QString GetElement(qsizetype index) const;
    // Ignored outside the elements.
    void SetElement(qsizetype index, const QString& value);

    void* Obj() const { return FObject; }
    void SetObj(void* object) { FObject = object; }
    template <class T>
    T* ObjAs() const {
        return static_cast<T*>(FObject);
    }

    // The elements of a key text as a comma list.
    static QString GetKeyAsCommaText(const QString& key);
    // The elements of a key text. An element ends only where a quote, a comma and a quote follow
    // one another, so it may hold commas and quotes of its own.
    static QStringList KeyElements(const QString& key);
    static QString makeKey(const QStringList& elements);

private:
    friend class TSSStdKeyList;
    TSSStdKeyList* ownerList() const;

    QStringList FElements;
    void* FObject = nullptr;
    // The order in which the key entered its list: searches answer keys in this order.
    std::uint64_t serial_ = 0;
};

// Keys with a fixed number of elements, found by their exact text in constant time and by covering
// (an empty element stands for any value, on either side) through one hash index per element
// position: a search walks only the candidates of its most selective position.
class TSSStdKeyList : public TCollection<TSSStdKey> {
public:
    explicit TSSStdKeyList(int elementsCount);
    ~TSSStdKeyList() override;

    int ElementsCount() const { return FElementsCount; }

    // A key without elements, indexed under the empty key text.
    TSSStdKey& Add();
    // A key set from a key text, attached to an object, indexed.
    TSSStdKey& Add(const QString& key, void* object);
    // A copy of another key (elements and object), indexed.
    TSSStdKey& AddCopy(const TSSStdKey& key);
    void Delete(qsizetype index);
    void Clear();
    // Keys enter only through Add, which indexes them.
    template <class T = TSSStdKey, class... Args>
    T& Insert(qsizetype index, Args&&... args) = delete;
    void Assign(const TCollection<TSSStdKey>& other) = delete;

    TSSStdKey& GetItem(qsizetype index) { return Items(index); }
    void SetItem(qsizetype index, const TSSStdKey& value);

    // The key with exactly this text (the one added last when several have it), or nullptr.
    TSSStdKey* GetCoincidence(const QString& key) const;
    // Whether a key has exactly the query's text or covers it.
    bool Contains(const TSSStdKey& value) const;
    bool Contains(const QString& key) const;
    // Copies of the keys that cover the query, in the order in which they were added.
    std::unique_ptr<TSSStdKeyList> GetContained(const TSSStdKey& value) const;
    std::unique_ptr<TSSStdKeyList> GetContained(const QString& key) const;
    // The stored keys that cover the query, in the order in which they were added.
    std::vector<TSSStdKey*> CoveringKeys(const TSSStdKey& query) const;

    // Fills foundList (when given) with copies of the covering keys; answers whether the query's text
    // is stored or some key covers it.
    bool foundByValue(const TSSStdKey& query, TSSStdKeyList* foundList) const;

private:
    friend class TSSStdKey;
    // The keys of one element position: by their non-empty element, and those whose element is
    // empty; every vector in the order in which the keys were added.
    struct ElementIndex {
        QHash<QString, std::vector<TSSStdKey*>> byValue;
        std::vector<TSSStdKey*> empty;
    };

    static std::vector<TSSStdKey*>::iterator placeOf(std::vector<TSSStdKey*>& keys, const TSSStdKey& key);
    TSSStdKey& appendKey(QStringList elements, void* object);
    void AddToHashList(TSSStdKey& key);
    void RemoveFromHashList(TSSStdKey& key);
    void RemoveFromHashList(qsizetype index) { RemoveFromHashList(Items(index)); }
    bool hasElementIndexes(const TSSStdKey& key) const { return key.ElementCount() == FElementsCount; }
    // Walks the covering keys in order until fn answers false.
    template <class F>
    void forEachCovering(const TSSStdKey& query, F&& fn) const;

    int FElementsCount;
    QHash<QString, std::vector<TSSStdKey*>> byText_;
    // The keys with a full set of elements; the others are found by their text only.
    std::vector<TSSStdKey*> indexed_;
    std::vector<ElementIndex> FHashList;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace tabulon
