#pragma once

#include <QtGlobal>

#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tabulon {

class TCollectionBase;

// An item that lives in one collection, which owns it; it knows that collection and its place there.
class TCollectionItem {
public:
    TCollectionItem() = default;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;
    virtual ~TCollectionItem() = default;

    TCollectionBase* Collection() const { return collection_; }
    // -1 until the item is in a collection.
    qsizetype Index() const { return index_; }
    // Moves the item to another place in its collection.
    void SetIndex(qsizetype index);

private:
    friend class TCollectionBase;
    TCollectionBase* collection_ = nullptr;
    qsizetype index_ = -1;
};

// The ownership and numbering that every TCollection shares; items are reached through the typed
// TCollection<Item>.
class TCollectionBase {
public:
    TCollectionBase() = default;
    TCollectionBase(const TCollectionBase&) = delete;
    TCollectionBase& operator=(const TCollectionBase&) = delete;
    virtual ~TCollectionBase() = default;

    qsizetype Count() const { return static_cast<qsizetype>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    // Frees the item.
    void Delete(qsizetype index);
    void Clear();
    void Move(qsizetype from, qsizetype to);

protected:
    TCollectionItem& insertItem(qsizetype index, std::unique_ptr<TCollectionItem> item);
    TCollectionItem& itemAt(qsizetype index) const;
    void checkIndex(qsizetype index) const;

    std::vector<std::unique_ptr<TCollectionItem>> items_;

private:
    void renumber(qsizetype from, qsizetype to);
};

// A collection that owns items of class Item or of classes derived from it.
template <class Item>
class TCollection : public TCollectionBase {
    static_assert(std::is_base_of_v<TCollectionItem, Item>);

public:
    // Creates an item (of Item or a class derived from it) at the end, or at index.
    template <class T = Item, class... Args>
    T& Add(Args&&... args) {
        return Insert<T>(Count(), std::forward<Args>(args)...);
    }
    template <class T = Item, class... Args>
    T& Insert(qsizetype index, Args&&... args) {
        static_assert(std::is_base_of_v<Item, T>);
        return static_cast<T&>(insertItem(index, std::make_unique<T>(std::forward<Args>(args)...)));
    }

    Item& Items(qsizetype index) { return static_cast<Item&>(itemAt(index)); }
    const Item& Items(qsizetype index) const { return static_cast<const Item&>(itemAt(index)); }
    Item& operator[](qsizetype index) { return Items(index); }
    const Item& operator[](qsizetype index) const { return Items(index); }

    // Replaces the items by copies of other's: an item of Item each, filled by Item::Assign.
    void Assign(const TCollection& other) {
        if (&other == this) return;
        Clear();
        for (const Item& source : other) Add().Assign(source);
    }

    template <class Value>
    class basic_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<Value>;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        basic_iterator() = default;
        explicit basic_iterator(std::vector<std::unique_ptr<TCollectionItem>>::const_iterator at) : at_(at) {}
        Value& operator*() const { return static_cast<Value&>(**at_); }
        Value* operator->() const { return &**this; }
        basic_iterator& operator++() {
            ++at_;
            return *this;
        }
        basic_iterator operator++(int) { return basic_iterator(at_++); }
        basic_iterator& operator--() {
            --at_;
            return *this;
        }
        basic_iterator operator--(int) { return basic_iterator(at_--); }
        basic_iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        basic_iterator& operator-=(difference_type n) {
            at_ -= n;
            return *this;
        }
        friend basic_iterator operator+(basic_iterator it, difference_type n) { return it += n; }
        friend basic_iterator operator+(difference_type n, basic_iterator it) { return it += n; }
        friend basic_iterator operator-(basic_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const basic_iterator& a, const basic_iterator& b) {
            return a.at_ - b.at_;
        }
        Value& operator[](difference_type n) const { return *(*this + n); }
        friend auto operator<=>(const basic_iterator&, const basic_iterator&) = default;

    private:
        std::vector<std::unique_ptr<TCollectionItem>>::const_iterator at_;
    };
    using iterator = basic_iterator<Item>;
    using const_iterator = basic_iterator<const Item>;

    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }
};

}  // namespace tabulon
