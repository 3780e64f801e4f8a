/*
 * Tests what a drill-down hands over to the host and takes back from it. Key fields of a sheet
 * become a name and value text, client object names are looked up in the host's function
 * catalogue, and document parameters are refreshed from a host object that offers the callback. A
 * fake host and small stub objects stand in for the application.
 */
#include "DocumentFixture.h"

#include "document/SSDrillDown.h"
#include "foundation/FakeHostServices.h"
#include "foundation/SSHostContract.h"

using namespace tabulon;

namespace {

class DrillDownTest : public tabulon::testing::SampleDocumentTest {
protected:
    // No row means all key rows of the sheet, a number means that row alone.
    QString keyFields(std::optional<int> row) {
        return getDrillDownKeyFields(sheet(), *sheet().Sheet(), row);
    }
};

TEST_F(DrillDownTest, KeyFieldsListEachDistinctValueOncePerCaptionForAllRowsOrOne) {
    // An entry with several values contains commas and is quoted as a whole. With a single row, as
    // in the next check, the quotes are not needed.
    EXPECT_EQ(keyFields(std::nullopt),
              "\"NAME_KD=1010201001,1010202001,1050101101,1060101003,1080301001,1110501101\","
              "\"NAME_KFSR=0100,0200,0300,0400,0500\"");
    EXPECT_EQ(keyFields(2), "NAME_KD=1050101101,NAME_KFSR=0300") << "a key row";
    // An empty value is written as a pair of quotes, and quoting the entry doubles them, which
    // gives the run of five.
    EXPECT_EQ(keyFields(9), "\"NAME_KD=\"\"\"\"\",\"NAME_KFSR=\"\"\"\"\"") << "a row below the keys";

    const TSSSheet& noKeys = *document.Sheets().GetSheetByName("Расчёт", false);
    EXPECT_EQ(getDrillDownKeyFields(noKeys, *noKeys.Sheet(), std::nullopt), "");
}

TEST_F(DrillDownTest, ClientObjectsComeFromTheHostsFunctionCatalogueByName) {
    fakes::FakeHostServices host;
    // The keys differ only in the field read, so the two constants below must select different
    // fields of the same catalogue record.
    const auto key = [](const QString& field) {
        return fakes::FakeHostServices::referenceKey(THostDataModule::SpreadSheetDM, "FUNCTIONS", "PLAN_FACT",
                                                     field, "NAME");
    };
    host.references[key("SS_CLIENTOBJECTNAME")] = "FactForm";
    host.references[key("CLIENTOBJECTNAME")] = "FactJournal";
    EXPECT_EQ(getFunctionCatalogueField(&host, "PLAN_FACT", kClientObjectField), "FactForm");
    EXPECT_EQ(getFunctionCatalogueField(&host, "PLAN_FACT", kDrillDownClientObjectField), "FactJournal");
    EXPECT_EQ(getFunctionCatalogueField(&host, "UNKNOWN", kClientObjectField), "");
    EXPECT_EQ(getFunctionCatalogueField(nullptr, "PLAN_FACT", kClientObjectField), "");
}

// Has both interfaces, yet is passed on as a client object; the callback has to be discovered from
// that.
class ParamsObject : public IClientObject, public ISpreadSheetCallback {
public:
    QString GetParamValues(const QString& paramFields) override {
        asked = paramFields;
        return "YEAR=2027,BUDGET=9,VARIANT=2";
    }
    void SetCustomValue(const QString&, const QString&) override {}
    QString asked;
};

TEST_F(DrillDownTest, AHostObjectWithTheCallbackFillsTheParametersAndOthersLeaveThem) {
    // Has no callback, so like the null host it must leave the parameters as they were.
    struct Plain : IClientObject {
    } plain;
    syncParamFields(document, nullptr);
    syncParamFields(document, &plain);
    EXPECT_EQ(document.getParams(), "YEAR=2026,BUDGET=7,VARIANT=1");

    ParamsObject host;
    // Taken before the call, because syncing changes the document the names are read from.
    const QString fields = document.getParamsNamesWithFields();
    syncParamFields(document, &host);
    EXPECT_EQ(host.asked, fields);
    EXPECT_EQ(document.getParams(), "YEAR=2027,BUDGET=9,VARIANT=2");
}

}  // namespace
