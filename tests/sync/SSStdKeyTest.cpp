/*
 * Tests a list of keys, each a text of quoted elements with an object pointer attached. Two kinds
 * of search are set against each other: coincidence compares the whole text, while covering goes
 * element by element and lets an empty one on either side match. Deleting, rekeying and changing
 * an element are followed by searches, which have to see the change.
 */
#include "sync/SSStdKey_Object.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

// Names the found keys through their objects, so each key in the list must carry a non-null
// QString.
QStringList objectsOf(const TSSStdKeyList& list) {
    QStringList names;
    for (const TSSStdKey& key : list) names << *key.ObjAs<QString>();
    return names;
}

// Holds two keys that share the first element, one of them with an empty second, and whose objects
// spell the key. The list stores the addresses of the strings, which are declared before it and so
// outlive it.
class TwoFieldKeys : public ::testing::Test {
protected:
    QString first = QStringLiteral("1A");
    QString second = QStringLiteral("1-");
    TSSStdKeyList keys{2};

    void SetUp() override {
        keys.Add(QStringLiteral("\"1\",\"A\""), &first);
        keys.Add(QStringLiteral("\"1\",\"\""), &second);
    }
};

TEST_F(TwoFieldKeys, CoveringTreatsEmptyElementsAsAnyValueOnBothSides) {
    // The query 1,B finds only the key with the empty second element, since A and B differ. An
    // empty first element in the query lets both keys through, and 2 fits neither.
    const struct {
        const char* query;
        QStringList found;
    } cases[] = {
        {"\"1\",\"A\"", {"1A", "1-"}}, {"\"1\",\"B\"", {"1-"}},     {"\"\",\"A\"", {"1A", "1-"}},
        {"\"2\",\"A\"", {}},           {"\"\",\"\"", {"1A", "1-"}},
    };
    for (const auto& c : cases) {
        const QString query = QString::fromUtf8(c.query);
        EXPECT_EQ(objectsOf(*keys.GetContained(query)), c.found) << c.query;
        EXPECT_EQ(keys.Contains(query), !c.found.isEmpty()) << c.query;
    }
}

TEST_F(TwoFieldKeys, CoincidenceIsExactAndCaseSensitive) {
    ASSERT_NE(keys.GetCoincidence(QStringLiteral("\"1\",\"A\"")), nullptr);
    EXPECT_EQ(keys.GetCoincidence(QStringLiteral("\"1\",\"A\""))->Obj(), &first);
    EXPECT_EQ(keys.GetCoincidence(QStringLiteral("\"1\",\"a\"")), nullptr);

    QString later;
    // A second key with the same text is accepted, and the exact search then returns the one added
    // last.
    keys.Add(QStringLiteral("\"1\",\"A\""), &later);
    EXPECT_EQ(keys.GetCoincidence(QStringLiteral("\"1\",\"A\""))->Obj(), &later);
}

TEST_F(TwoFieldKeys, KeysWithAnotherElementCountAreRefused) {
    TSSStdKey& key = keys.GetItem(0);
    // Three elements do not fit a list of two, so the call leaves the old key in place without an
    // error.
    key.SetKey(QStringLiteral("\"1\",\"2\",\"3\""));
    EXPECT_EQ(key.GetKey(), QStringLiteral("\"1\",\"A\""));

    // A malformed key is stored under its (empty) text and covers nothing.
    QString malformed;
    keys.Add(QStringLiteral("\"9\""), &malformed);
    EXPECT_EQ(keys.GetCoincidence(QString())->Obj(), &malformed);
    EXPECT_EQ(objectsOf(*keys.GetContained(QStringLiteral("\"2\",\"B\""))), QStringList());
}

TEST_F(TwoFieldKeys, DeletingAndRekeyingKeepTheIndexesInStep) {
    keys.Delete(0);
    EXPECT_EQ(keys.GetCoincidence(QStringLiteral("\"1\",\"A\"")), nullptr);
    // The exact text is gone, but 1,A is still covered by the remaining key, which has moved up to
    // position 0.
    EXPECT_EQ(objectsOf(*keys.GetContained(QStringLiteral("\"1\",\"A\""))), QStringList({"1-"}));

    keys.GetItem(0).SetKey(QStringLiteral("\"2\",\"B\""));
    EXPECT_FALSE(keys.Contains(QStringLiteral("\"1\",\"A\"")));
    EXPECT_TRUE(keys.Contains(QStringLiteral("\"2\",\"\"")));
    keys.Clear();
    EXPECT_FALSE(keys.Contains(QStringLiteral("\"\",\"\"")));
}

TEST(SSStdKeyList, ResultsFollowTheOrderOfAdding) {
    TSSStdKeyList keys(2);
    std::vector<QString> names;
    names.reserve(300);
    // All strings are in place before the list takes their addresses; growing the vector
    // afterwards could leave the keys with dangling pointers.
    for (int i = 0; i < 300; ++i) names.push_back(QString::number(i));
    // Many keys, so that a text order of positions would differ from the order of adding.
    for (int i = 299; i >= 0; --i)
        keys.Add(TSSStdKey::makeKey({QString::number(i % 3), i % 2 ? QString() : QStringLiteral("x")}),
                 &names[i]);
    // Covers each i with i % 3 = 1, the odd ones through their empty element and the even ones
    // through x: 298, 295 and so on down to 1.
    const auto found = keys.GetContained(QStringLiteral("\"1\",\"x\""));
    QStringList expected;
    for (int i = 299; i >= 0; --i)
        if (i % 3 == 1) expected << QString::number(i);
    EXPECT_EQ(objectsOf(*found), expected);
    // The copies are searchable lists of their own.
    EXPECT_TRUE(found->Contains(QStringLiteral("\"1\",\"x\"")));
    EXPECT_EQ(found->ElementsCount(), 2);
}

TEST(SSStdKeyList, WithoutElementsOnlyExactTextsAreContained) {
    TSSStdKeyList keys(0);
    keys.Add(QString(), nullptr);
    EXPECT_TRUE(keys.Contains(QString()));
    EXPECT_FALSE(keys.Contains(QStringLiteral("\"1\"")));
}

TEST(SSStdKey, KeyTextsSplitIntoTheirElements) {
    // Elements are separated by quote, comma, quote, and inner quotes are not doubled, so say "hi"
    // keeps its quotes and a,b its comma.
    const struct {
        const char* key;
        QStringList elements;
    } cases[] = {
        {"\"a,b\",\"c\"", {"a,b", "c"}},
        {"\"x\"", {"x"}},
        {"\"\"", {""}},
        {"\"a\",\"\",\"c\"", {"a", "", "c"}},
        {"\"say \"hi\"\",\"2\"", {"say \"hi\"", "2"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(TSSStdKey::KeyElements(key), c.elements) << c.key;
        if (!c.elements.isEmpty()) {
            EXPECT_EQ(TSSStdKey::makeKey(c.elements), key);
        }
    }
    EXPECT_EQ(TSSStdKey::GetKeyAsCommaText(QStringLiteral("\"a,b\",\"c\"")), QStringLiteral("\"a,b\",c"));
    EXPECT_EQ(TSSStdKey::GetKeyAsCommaText(QStringLiteral("\"x\"")), QStringLiteral("x"));
}

TEST(SSStdKey, ElementsOutsideTheKeyReadEmptyAndIgnoreWrites) {
    TSSStdKeyList keys(2);
    TSSStdKey& key = keys.Add(QStringLiteral("\"1\",\"2\""), nullptr);
    EXPECT_EQ(key.GetElement(5), QString());
    key.SetElement(5, QStringLiteral("z"));
    // Elements count from 0, so this changes 2 to 3, and the searches below must already go by the
    // new text.
    key.SetElement(1, QStringLiteral("3"));
    EXPECT_EQ(key.GetKey(), QStringLiteral("\"1\",\"3\""));
    EXPECT_NE(keys.GetCoincidence(QStringLiteral("\"1\",\"3\"")), nullptr);
    EXPECT_FALSE(keys.Contains(QStringLiteral("\"1\",\"2\"")));
}

}  // namespace
}  // namespace tabulon
