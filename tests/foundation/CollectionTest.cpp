/*
 * Exercises TCollection as an owning container whose items know where they sit. Add and Insert
 * build items in place from constructor arguments, and Move, SetIndex, Delete, Clear and Assign
 * then change them. After the changes, namesOf shows the order and expectNumbered checks each
 * item's index and its link back to the collection. Counted adds to a caller's counter when
 * destroyed, which makes ownership countable.
 */
#include "foundation/Collection.h"
#include "foundation/SSErrors.h"

#include <gtest/gtest.h>

#include <QString>

using namespace tabulon;

namespace {

struct Counted : TCollectionItem {
    explicit Counted(QString name = {}, int* freed = nullptr) : name(std::move(name)), freed(freed) {}
    // The counter must outlive the item, because it is written during destruction; a null pointer
    // turns counting off.
    ~Counted() override {
        if (freed) ++*freed;
    }
    // Copies the name alone, so the target keeps its own counter.
    void Assign(const Counted& other) { name = other.name; }
    QString name;
    int* freed;
};

struct Special : Counted {
    using Counted::Counted;
};

QString namesOf(const TCollection<Counted>& items) {
    QString names;
    for (const Counted& item : items) names += item.name;
    return names;
}

void expectNumbered(const TCollection<Counted>& items) {
    for (qsizetype i = 0; i < items.Count(); ++i) {
        EXPECT_EQ(items[i].Index(), i);
        EXPECT_EQ(items[i].Collection(), &items);
    }
}

}  // namespace

TEST(Collection, ItemsKnowTheirCollectionAndPlaceThroughChanges) {
    TCollection<Counted> items;
    items.Add("a");
    items.Add("c");
    items.Insert(1, "b");
    items.Add<Special>("d");
    EXPECT_EQ(namesOf(items), "abcd");
    expectNumbered(items);
    EXPECT_NE(dynamic_cast<Special*>(&items[3]), nullptr);

    // Item 0 goes to place 3 and the others close up, so "abcd" becomes "bcda".
    items.Move(0, 3);
    EXPECT_EQ(namesOf(items), "bcda");
    expectNumbered(items);
    items[3].SetIndex(1);
    EXPECT_EQ(namesOf(items), "bacd");
    expectNumbered(items);
    items.Delete(0);
    EXPECT_EQ(namesOf(items), "acd");
    expectNumbered(items);
}

TEST(Collection, OwnsItsItems) {
    int freed = 0;
    {
        TCollection<Counted> items;
        for (int i = 0; i < 4; ++i) items.Add("x", &freed);
        items.Delete(1);
        EXPECT_EQ(freed, 1);
        items.Clear();
        EXPECT_EQ(freed, 4);
        // This item is still held when the block ends, so the fifth count comes from the
        // collection's own destruction.
        items.Add("y", &freed);
    }
    EXPECT_EQ(freed, 5);
}

TEST(Collection, AssignCopiesItemsByTheirAssign) {
    TCollection<Counted> source, target;
    source.Add("a");
    source.Add("b");
    target.Add("old");
    target.Assign(source);
    source[0].name = "changed";
    EXPECT_EQ(namesOf(target), "ab");
    expectNumbered(target);
    target.Assign(target);
    EXPECT_EQ(namesOf(target), "ab");
}

TEST(Collection, IndexesOutsideAreReported) {
    TCollection<Counted> items;
    items.Add("a");
    EXPECT_THROW(items[1], EListIndexError);
    EXPECT_THROW(items.Delete(-1), EListIndexError);
    EXPECT_THROW(items.Insert(2), EListIndexError);
    EXPECT_THROW(items[0].SetIndex(1), EListIndexError);
    EXPECT_EQ(items.Count(), 1);
}
