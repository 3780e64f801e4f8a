/*
 * Exercises the string lists through their public calls: comma text, line text, name=value access,
 * attached objects, reordering, index errors and look-ups. Two helpers turn a list into a
 * QStringList and back, so the expectations compare plain items. The indexed list runs the same
 * tests twice, once on its own and once behind 100 filler entries. A seeded random run at the end
 * changes both list types step by step and compares their look-ups with a plain scan.
 */
#include "foundation/SSErrors.h"
#include "foundation/StringList.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

using namespace tabulon;

namespace {

// Reads entry by entry rather than through CommaText, so a quoting error cannot hide itself in the
// comparison.
QStringList itemsOf(const TStringList& list) {
    QStringList items;
    for (qsizetype i = 0; i < list.Count(); ++i) items << list.Strings(i);
    return items;
}

// Adds the items verbatim, past the comma-text parser, so they may hold commas, quotes and blanks.
TStringList listOf(const QStringList& items) {
    TStringList list;
    for (const QString& item : items) list.Add(item);
    return list;
}

struct ReadCase {
    const char* text;
    QStringList items;
};

}  // namespace

TEST(StringListCommaText, ReadsItemsByTheCommaRules) {
    // Blanks and tabs outside quotes separate items just as commas do, but a no-break space does
    // not. Quotes protect an item only when they open it: NAME=a b gives two items, "NAME=a b"
    // one. A closing quote ends the item, so "ab"cd,e reads as ab, cd, e. Empty text means no
    // items, while a trailing comma adds an empty last one.
    const ReadCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"a, ", {"a", ""}},
        {",", {"", ""}},
        {"\"\"", {""}},
        {"  a ,  b  ", {"a", "b"}},
        {"a b\tc", {"a", "b", "c"}},
        {"NAME=a b", {"NAME=a", "b"}},
        {"\"NAME=a b\",c", {"NAME=a b", "c"}},
        {"\"x,y\"", {"x,y"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"unterminated, still one", {"unterminated, still one"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"Лист,\"Итоги года\",Ё", {"Лист", "Итоги года", "Ё"}},
        {"a\u00A0b", {"a\u00A0b"}},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(itemsOf(TStringList::FromCommaText(QString::fromUtf8(c.text))), c.items) << c.text;
}

TEST(StringListCommaText, WritesQuotingOnlyWhatNeedsIt) {
    // A lone empty item has to be written as a pair of quotes, since empty text reads back as a
    // list without items. Two empty items need no quotes because the comma between them already
    // tells them apart.
    const std::pair<QStringList, const char*> cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"a", ""}, "a,"},
        {{"a", "", "b"}, "a,,b"},
        {{"a b"}, "\"a b\""},
        {{"x,y"}, "\"x,y\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"Итоги", "Лист 1", "K=V"}, "Итоги,\"Лист 1\",K=V"},
        {{"a\u00A0b"}, "a\u00A0b"},
    };
    // The exact text is checked first, then that reading it back gives the same items, so writer
    // and reader cannot drift apart together.
    for (const auto& [items, text] : cases) {
        EXPECT_EQ(listOf(items).CommaText(), QString::fromUtf8(text)) << text;
        EXPECT_EQ(itemsOf(TStringList::FromCommaText(listOf(items).CommaText())), items) << text;
    }
}

TEST(StringListCommaText, NestedListsSurviveAsOneQuotedItem) {
    // The inner list becomes "KD=1 01","say ""x""", with a trailing comma for its empty item. Each
    // further level wraps that text in quotes and doubles the quotes inside, and each read must
    // undo exactly one level.
    const TStringList inner = listOf({"KD=1 01", "say \"x\"", ""});
    const TStringList middle = listOf({"x", inner.CommaText(), ""});
    const TStringList outer = listOf({middle.CommaText(), "last"});

    const TStringList readOuter = TStringList::FromCommaText(outer.CommaText());
    // ASSERT rather than EXPECT, because the next line reads an entry that a wrong count may not
    // provide.
    ASSERT_EQ(readOuter.Count(), 2);
    const TStringList readMiddle = TStringList::FromCommaText(readOuter.Strings(0));
    ASSERT_EQ(readMiddle.Count(), 3);
    EXPECT_EQ(itemsOf(TStringList::FromCommaText(readMiddle.Strings(1))), itemsOf(inner));
}

TEST(StringListCommaText, ReplacesTheWholeContentAndKeepsNoObjects) {
    int object = 0;
    TStringList list;
    list.AddObject("old", &object);
    list.SetCommaText("a,b");
    EXPECT_EQ(itemsOf(list), QStringList({"a", "b"}));
    EXPECT_EQ(list.IndexOfObject(&object), -1);
}

TEST(StringListText, OneEntryPerLine) {
    // Each entry is written with a closing CR LF, the last one too, so the empty middle entry
    // shows as two line ends in a row.
    EXPECT_EQ(listOf({"a", "", "б"}).Text(), "a\r\n\r\nб\r\n");
    TStringList list;
    // LF, CR LF and a lone CR each end a line when reading. The line end after d closes that entry
    // and does not open an empty fifth one.
    list.SetText("a\nb\r\nc\rd\r\n");
    EXPECT_EQ(itemsOf(list), QStringList({"a", "b", "c", "d"}));
    // CR LF counts as one line end and the LF after it as a second, which gives two empty entries,
    // not three.
    list.SetText("\r\n\n");
    EXPECT_EQ(itemsOf(list), QStringList({"", ""}));
    list.SetText("");
    EXPECT_TRUE(list.IsEmpty());
}

TEST(StringListNames, SplitAtTheFirstSeparatorAndIgnoreCaseByDefault) {
    // The blank in "=empty name" splits it, so the list has five entries: Key=a=b, plain, =empty,
    // name and Сумма=5.
    TStringList list = TStringList::FromCommaText("Key=a=b,plain,=empty name,Сумма=5");
    EXPECT_EQ(list.Names(0), "Key");
    EXPECT_EQ(list.ValueFromIndex(0), "a=b");
    EXPECT_EQ(list.Names(1), "");
    EXPECT_EQ(list.ValueFromIndex(1), "");
    EXPECT_EQ(list.IndexOfName("plain"), -1);
    // Entry 1 has no separator and so no name at all. Names returns an empty string for it, yet a
    // search for the empty name passes over it and finds =empty.
    EXPECT_EQ(list.IndexOfName(""), 2);
    EXPECT_EQ(list.Values("KEY"), "a=b");
    EXPECT_EQ(list.Values("сУММА"), "5");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.IndexOf("PLAIN"), 1);

    // The switch applies to entries already in the list; nothing is added again.
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.Values("KEY"), "");
    EXPECT_EQ(list.IndexOf("PLAIN"), -1);
    EXPECT_EQ(list.Values("Key"), "a=b");
}

TEST(StringListNames, SettingValuesReplacesAppendsAndRemoves) {
    TStringList list = TStringList::FromCommaText("A=1,B=2");
    // The name is matched without regard to case, but the whole entry is rewritten, so A=1 becomes
    // a=10 in its old place.
    list.SetValue("a", "10");
    list.SetValue("C", "3");
    EXPECT_EQ(list.CommaText(), "a=10,B=2,C=3");
    // An empty value removes the entry instead of storing B= with nothing after it. For a name
    // that is not there, the same call adds nothing.
    list.SetValue("B", "");
    list.SetValue("absent", "");
    EXPECT_EQ(list.CommaText(), "a=10,C=3");
}

TEST(StringListObjects, OwnedObjectsGoWithTheirEntryBorrowedOnesStay) {
    int freed = 0;
    // The deleter casts back to int because a void pointer cannot be deleted, and counts each
    // release so the test can tell when it happens.
    auto ownedObject = [&freed] {
        return std::shared_ptr<void>(new int(1), [&freed](void* p) {
            delete static_cast<int*>(p);
            ++freed;
        });
    };
    int borrowed = 7;
    {
        TStringList list;
        list.AddObject("owned 1", ownedObject());
        list.AddObject("owned 2", ownedObject());
        list.AddObject("borrowed", &borrowed);
        EXPECT_EQ(*list.ObjectAs<int>(2), 7);
        list.Delete(0);
        EXPECT_EQ(freed, 1);
        // Copying the list shares the owned objects. Clearing the original therefore frees
        // nothing, and the second object goes only when the copy leaves the block.
        TStringList copy = list;
        list.Clear();
        EXPECT_EQ(freed, 1);  // the copy still holds the second one
        EXPECT_EQ(copy.IndexOfObject(&borrowed), 1);
    }
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(borrowed, 7);
}

TEST(StringListOrder, MoveExchangeAndSortCarryObjects) {
    // Only the addresses are used as identities, so the values stay unset.
    int o[4];
    TStringList list;
    for (int i = 0; i < 4; ++i) list.AddObject(QString("d c b a").split(' ')[i], &o[i]);
    list.Move(0, 3);      // c b a d
    list.Exchange(0, 1);  // b c a d
    EXPECT_EQ(list.CommaText(), "b,c,a,d");
    EXPECT_EQ(list.Objects(3), &o[0]);
    list.CustomSort([](const QString& a, const QString& b) { return a < b; });
    EXPECT_EQ(list.CommaText(), "a,b,c,d");
    // The objects were attached in the order d, c, b, a, so after sorting o[0] is at 3 and o[3] at
    // 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.IndexOfObject(&o[i]), 3 - i);
    list.Insert(1, "x");
    // A list added to itself must append just the five entries it had at the start; a loop that
    // followed the growing count would not end.
    list.AddStrings(list);
    EXPECT_EQ(list.CommaText(), "a,x,b,c,d,a,x,b,c,d");
}

TEST(StringListErrors, IndexesOutsideTheListAreReported) {
    TStringList list = TStringList::FromCommaText("a,b");
    EXPECT_THROW(list.Strings(2), EListIndexError);
    EXPECT_THROW(list.Strings(-1), EListIndexError);
    EXPECT_THROW(list.Put(2, "x"), EListIndexError);
    EXPECT_THROW(list.Delete(2), EListIndexError);
    // Inserting at 2, the count, would be a legal append, so the first index out of range here is
    // 3, not 2 as for the other calls.
    EXPECT_THROW(list.Insert(3, "x"), EListIndexError);
    EXPECT_THROW(list.Move(0, 2), EListIndexError);
    try {
        list.Objects(5);
        FAIL();
    } catch (const EListIndexError& e) {
        EXPECT_TRUE(e.message().contains("(5)"));
    }
    // The refused calls must leave the entries as they were.
    EXPECT_EQ(list.CommaText(), "a,b");
}

// The rules of the indexed list hold for short lists (scanned) and long ones (hashed) alike.
class IndexStringListTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The filler names and values cannot match what the tests search for, and each filler
        // carries an object, so a search for a null object does not stop at one.
        for (int i = 0; i < GetParam(); ++i) list.AddObject(QString("filler%1=f%1").arg(i), &filler);
    }
    // Turns a position among the entries a test adds into an index of the whole list: behind 100
    // fillers, at(2) is 102.
    qsizetype at(qsizetype i) const { return GetParam() + i; }
    TIndexStringList list;
    int filler = 0;
};

TEST_P(IndexStringListTest, LaterEntriesShadowEarlierOnes) {
    list.Add("A=1");
    list.Add("B=1");
    list.Add("A=2");
    EXPECT_EQ(list.IndexOfValue("1"), at(1));
    EXPECT_EQ(list.IndexOfName("A"), at(2));
    // With the middle entry gone, the value 1 is left only in the first A=1, and A=2 moves up to
    // at(1). An index kept from before the deletion would give a wrong answer.
    list.Delete(at(1));
    EXPECT_EQ(list.IndexOfValue("1"), at(0));
    list.Add("A=1");
    EXPECT_EQ(list.IndexOf("A=1"), at(2));
    EXPECT_EQ(list.IndexOfValue("missing"), -1);
}

TEST_P(IndexStringListTest, ObjectsAreFoundByIdentity) {
    int first = 0, second = 0, absent = 0;
    list.AddObject("x", &first);
    list.AddObject("y", &second);
    list.AddObject("z", &first);
    list.Add("no object");
    EXPECT_EQ(list.IndexOfObject(&first), at(2));
    EXPECT_EQ(list.IndexOfObject(&absent), -1);
    EXPECT_EQ(list.IndexOfObject(nullptr), at(3));
    // Taking the later of the two entries away from first must bring the earlier one back as the
    // match.
    list.PutObject(at(2), &second);
    EXPECT_EQ(list.IndexOfObject(&first), at(0));
}

TEST_P(IndexStringListTest, CaseMattersUntilSwitchedOff) {
    list.Add("X=ABC");
    list.Add("Имя=Значение");
    EXPECT_EQ(list.IndexOfValue("abc"), -1);
    EXPECT_EQ(list.IndexOfName("имя"), -1);
    // Look-ups run before and after the switch, so an index built for exact case must not be used
    // again.
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.IndexOfValue("abc"), at(0));
    EXPECT_EQ(list.IndexOfName("ИМЯ"), at(1));
    EXPECT_EQ(list.IndexOfValue("значение"), at(1));
}

INSTANTIATE_TEST_SUITE_P(ShortAndLong, IndexStringListTest, ::testing::Values(0, 100));

// Look-ups stay right while the list changes under them, whatever the mix of changes.
TEST(StringListLookups, AgreeWithAPlainScanThroughAnyChanges) {
    // Serves as the reference: the last match for the indexed list, the first for the plain one.
    auto scan = [](const TStringList& list, bool lastWins, auto matches) -> qsizetype {
        qsizetype found = -1;
        for (qsizetype i = 0; i < list.Count(); ++i)
            if (matches(i)) {
                found = i;
                if (!lastWins) break;
            }
        return found;
    };
    // The fixed seed repeats the same sequence of changes in each run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    int objects[5];
    for (bool indexed : {false, true}) {
        std::unique_ptr<TStringList> list =
            indexed ? std::make_unique<TIndexStringList>() : std::make_unique<TStringList>();
        for (int step = 0; step < 3000; ++step) {
            const QString name = QString("n%1").arg(pick(30));
            const QString text = name + "=" + QString::number(pick(10));
            // Taken before the change: Insert may use 0 to n, the other positions only 0 to n - 1.
            // The checks on n also keep pick from dividing by zero.
            const qsizetype n = list->Count();
            switch (pick(8)) {
                case 0:
                    list->Insert(pick(n + 1), text);
                    break;
                case 1:
                    if (n > 0) list->Delete(pick(n));
                    break;
                case 2:
                    if (n > 0) list->Put(pick(n), text);
                    break;
                case 3:
                    // About one draw in four passes an empty value, which removes the entry.
                    list->SetValue(name, pick(4) ? QString::number(pick(10)) : QString());
                    break;
                case 4:
                    if (n > 0) list->PutObject(pick(n), &objects[pick(5)]);
                    break;
                case 5:
                    if (n > 1) list->Exchange(pick(n), pick(n));
                    break;
                default:
                    // Draws 6 and 7 both land here, so adding outweighs deleting and the list
                    // grows long.
                    list->AddObject(text, &objects[pick(5)]);
                    break;
            }
            const TStringList& l = *list;
            const bool last = indexed;
            const QString probe = QString("n%1").arg(pick(30));
            const QString value = QString::number(pick(10));
            // The plain list ignores case and this comparison does not, but the generated names
            // use only a small n, so both agree.
            ASSERT_EQ(l.IndexOfName(probe), scan(l, last, [&](qsizetype i) { return l.Names(i) == probe; }));
            ASSERT_EQ(l.IndexOf(probe + "=" + value),
                      scan(l, last, [&](qsizetype i) { return l.Strings(i) == probe + "=" + value; }));
            ASSERT_EQ(l.IndexOfValue(value),
                      scan(l, last, [&](qsizetype i) { return l.ValueFromIndex(i) == value; }));
            const void* object = &objects[pick(5)];
            ASSERT_EQ(l.IndexOfObject(object),
                      scan(l, last, [&](qsizetype i) { return l.Objects(i) == object; }));
        }
    }
}
