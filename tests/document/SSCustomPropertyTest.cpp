/*
 * Checks the property lists that attach settings to columns, or to rows in the extra section, by a
 * numeric identifier. The first tests change identifiers in memory and follow each property by a
 * NAME value; the next ones cover lookup by property identifier and the defaults of absent flags.
 * The last two save to a page and load it back, where the identifier becomes a cell position and
 * gaps are filled with empty properties.
 */
#include "document/SSCustomProperty_Object.h"

#include "structures/ServicePageFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tabulon;

namespace {

// Collects identifiers in list order, so a comparison checks both the numbering and the position
// of each property.
std::vector<int> idsOf(const TSSStdCustomProperties& properties) {
    std::vector<int> ids;
    for (const TSSStdCustomProperty& p : properties) ids.push_back(p.ID());
    return ids;
}

// NAME keeps the original identifier as a value, which lets a test recognise a property after its
// ID has changed.
void addIds(TSSStdCustomProperties& properties, int count) {
    for (int id = 0; id < count; ++id) properties.Add(id, QStringLiteral("NAME=%1").arg(id));
}

}  // namespace

TEST(CustomProperties, ShiftMovesOneIdentifierAndClosesTheGap) {
    struct Case {
        int from, to;
        std::vector<int> ids;
    };
    // The list order stays and only identifiers change. For 2 to 5 the property at 2 becomes 5
    // while 3, 4 and 5 each drop by one; for 5 to 2 the property at 5 becomes 2 while 2, 3 and 4
    // each rise by one. Identifier 6 lies outside the range and is kept.
    const Case cases[] = {
        {2, 5, {0, 1, 5, 2, 3, 4, 6}},
        {5, 2, {0, 1, 3, 4, 5, 2, 6}},
        {3, 3, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        TSSCustomProperties properties;
        addIds(properties, 7);
        properties.Shift(c.from, c.to);
        EXPECT_EQ(idsOf(properties), c.ids) << c.from << "->" << c.to;
    }
}

TEST(CustomProperties, DeleteByIDRemovesThatPropertyOnly) {
    TSSCustomProperties properties;
    properties.Add();  // a property that never had a column
    addIds(properties, 4);
    properties.DeleteByID(2);
    // Deleting 2 also renumbers what lies above it: the former 3 becomes 2, as its NAME shows. The
    // identifier -1 belongs to no column and is left alone.
    EXPECT_EQ(idsOf(properties), (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_EQ(properties.getByColumnID(2)->getPropertyValue("NAME"), "3");
    EXPECT_EQ(properties.getByColumnID(1)->getPropertyValue("NAME"), "1");
}

TEST(CustomProperties, TheTemplateIdentifierWinsWhateverTheOrder) {
    for (bool templateFirst : {false, true}) {
        TSSCustomProperties properties;
        properties.Add(0, templateFirst ? "TEMPLATE_PROPERTY_ID=7" : "PROPERTY_ID=7");
        properties.Add(1, templateFirst ? "PROPERTY_ID=7" : "TEMPLATE_PROPERTY_ID=7");
        EXPECT_EQ(properties.getByPropertyID(7)->ID(), templateFirst ? 0 : 1);
        EXPECT_EQ(properties.getByPropertyID(8), nullptr);
    }
    TSSCustomProperties properties;
    // With no template identifier to match, the plain PROPERTY_ID is enough to find the property.
    properties.Add(3, "PROPERTY_ID=9");
    EXPECT_EQ(properties.getByPropertyID(9)->ID(), 3);
}

TEST(CustomProperties, FlagsAndValues) {
    TSSCustomProperties properties;
    // Column 4 has no property yet, so the defaults answer: not read-only, visible, and an empty
    // value.
    EXPECT_FALSE(properties.IsReadOnly(4));
    EXPECT_TRUE(properties.IsVisible(4));
    EXPECT_EQ(properties.getPropertyValue(4, "READONLY"), "");

    // The setters need no prior Add, and both write into the same property, hence a count of one.
    properties.SetReadOnly(4, true);
    properties.SetVisible(4, false);
    ASSERT_EQ(properties.Count(), 1);
    EXPECT_TRUE(properties.IsReadOnly(4));
    EXPECT_FALSE(properties.IsVisible(4));
    EXPECT_EQ(properties.getByColumnID(4)->Properties(), "READONLY=1,VISIBLE=0");

    // An empty value removes the entry altogether, so the flag falls back to its default of
    // visible.
    properties.setPropertyValue(4, "VISIBLE", "");
    EXPECT_TRUE(properties.IsVisible(4));
    EXPECT_EQ(properties.getByColumnID(4)->Properties(), "READONLY=1");
    properties.setPropertyValue(4, "READONLY", "no");  // any text but "" and "0" is true
    EXPECT_TRUE(properties.IsReadOnly(4));
}

using PropertiesPage = tabulon::testing::ServicePageFixture;

TEST_F(PropertiesPage, ColumnPropertiesRoundTripInRowOne) {
    TSSCustomProperties properties;
    properties.Add(0, "READONLY=1");
    properties.Add(3, "PROPERTY_ID=5,\"TOTALS_FIELDNAME=A B\"");
    properties.Add();  // no column: nowhere to go
    properties.SaveToSheet(page);
    EXPECT_EQ(text(0, 1), "READONLY=1");
    EXPECT_EQ(text(3, 1), "PROPERTY_ID=5,\"TOTALS_FIELDNAME=A B\"");

    put(4, 0, "caption");  // five columns in all
    TSSCustomProperties loaded;
    loaded.LoadFromSheet(page);
    EXPECT_EQ(idsOf(loaded), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(loaded.getByColumnID(3)->getPropertyValue("TOTALS_FIELDNAME"), "A B");
    // A column without property text still gets a property with an empty text, which keeps the
    // identifiers free of gaps.
    EXPECT_EQ(loaded.getByColumnID(1)->Properties(), "");
}

TEST_F(PropertiesPage, ExtraSectionPropertiesLiveInColumnOneFromRowFive) {
    TSSExtraSectionCustomProperties properties;
    page.setExtent(5, 3);
    properties.LoadFromSheet(page);
    EXPECT_TRUE(properties.IsEmpty());

    properties.Add(0, "READONLY=1");
    properties.Add(2, "PROPERTY_ID=1");
    properties.SaveToSheet(page);
    // The row is the identifier plus 5, so identifier 2 lands in row 7. Row 6 stays empty and
    // comes back as identifier 1 without any flag.
    EXPECT_EQ(text(1, 5), "READONLY=1");
    EXPECT_EQ(text(1, 7), "PROPERTY_ID=1");

    put(4, engine::kMaxRows - 1, "far");  // not a property: rows reach only to the last property
    TSSExtraSectionCustomProperties loaded;
    loaded.LoadFromSheet(page);
    EXPECT_EQ(idsOf(loaded), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(loaded.getByRowID(0)->IsReadOnly());
    EXPECT_FALSE(loaded.IsReadOnly(1));
}
