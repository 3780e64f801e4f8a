/*
 * Checks the host objects behind the demo against a real database: filling it, captions from
 * reference books, system parameters, server requests, recalculation and parameter values. The
 * free functions under test take the services object and reach the database through it. Expected
 * values are written out, or counted from the CSV files. Some tests change SYS_PARAMS or close the
 * fixture's objects part way, which does not disturb the others because SetUp makes a new database
 * for each.
 */
#include "DemoHostFixture.h"

#include "foundation/SSErrors.h"
#include "foundation/SSParamCaptions.h"
#include "foundation/SSServerRequests.h"
#include "foundation/SSTemplateCatalogue.h"
#include "host/DemoSql.h"

#include <QDir>
#include <QFileInfo>

namespace tabulon::demo::testing {
namespace {

using DemoServices = DemoHost;

TEST_P(DemoServices, FillsTheDatabaseOnceFromTheDataFilesOfItsVersion) {
    EXPECT_TRUE(database->Filled());
    EXPECT_EQ(QueryValue(database->database(), "SELECT COUNT(*) FROM F_BUDGET_PLAN").toInt(),
              DataFile("F_BUDGET_PLAN")->RecordCount());
    // Guards the comparison above, which two empty sides would also satisfy.
    EXPECT_GT(DataFile("F_BUDGET_PLAN")->RecordCount(), 200);
    // The objects over the database go before it, the calculator ahead of the services whose
    // server it uses. The file or server database itself stays, ready for the second start.
    calculator.reset();
    services.reset();
    parameters.reset();
    database.reset();
    // A second start finds its tables and adds nothing.
    database = std::make_unique<TDemoDatabase>(where, SourceDataFolder());
    // False means that this start found the tables already there; the count below would be doubled
    // had the files been read in again.
    EXPECT_FALSE(database->Filled());
    EXPECT_EQ(QueryValue(database->database(), "SELECT COUNT(*) FROM REF_KD").toInt(), DataFile("REF_KD")->RecordCount());

    // A database that older files made is not used.
    RunQuery(database->database(), "UPDATE SYS_PARAMS SET VALUE = '1' WHERE NAME = 'demo.schema_version'");
    database.reset();
    EXPECT_THROW(TDemoDatabase(where, SourceDataFolder()), ESSError);
}

TEST_P(DemoServices, CaptionsOfParametersComeFromTheReferenceBooks) {
    // Identifiers are looked up in reference books, while codes are only formatted by a mask:
    // "1010201001" loses its outer spaces and becomes "1 01 02010 01", and "0409" becomes "04 09".
    // A code that does not fit, such as the five digits of "04091", comes back unchanged, and an
    // unknown identifier gives an empty caption, not an error.
    const struct {
        const char* kind;
        const char* value;
        const char* caption;
    } cases[] = {
        {"NAME_BUDGET", "7", "Бюджет Центрального района"},
        {"NAME_TERRITORY", "2", "Северное сельское поселение"},
        {"NAME_ESTIMATE", "103", "Смета управления образования"},
        {"NAME_PAYER", "202", "Финансовое управление администрации Центрального района"},
        {"NAME_VARPARAM2", "2", "Консервативный вариант"},
        {"NAME_BUDGET", "99", ""},          // no such record
        {"NAME_BUDGET", "7 OR 1=1", ""},    // not an identifier: no record, no statement changed
        {"NAME_IB_VER", "1", ""},           // a reference book the demo does not have
        {"NAME_KD", " 1010201001 ", "1 01 02010 01"},
        {"NAME_KFSR", "0409", "04 09"},
        {"NAME_KFSR", "04091", "04091"},    // digits that do not fill the mask
        {"NAME_KCSR", "", ""},
        {"NAME_KVR", "244", "244"},
        {"NAME_TERM", "13", "Итого, I квартал"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getCaptionByFuncParam(*services, c.kind, QString::fromUtf8(c.value)), QString::fromUtf8(c.caption))
            << c.kind << " " << c.value;
    EXPECT_EQ(getFuncParamCaption(*services, "KIND"), "Вид суммы");
    EXPECT_EQ(getFuncParamCaption(*services, "NOTHING"), "");
    // Finds the record whose NAME is CPI and returns its CAPTION; a field that does not exist
    // gives an empty string.
    EXPECT_EQ(services->Lookup(FunctionCatalogue(), "NAME", "CPI", "CAPTION"), "Индекс потребительских цен");
    EXPECT_EQ(services->Lookup(FunctionCatalogue(), "NAME", "CPI", "NO_SUCH_FIELD"), "");
}

TEST_P(DemoServices, SystemParametersNameTheTemplatesOfTheCatalogue) {
    EXPECT_EQ(services->GetSysParamValue("ss.templates.income.nodiff", false, ""), "Бюджетный план");
    // The last argument is the fallback, returned when the parameter is not stored.
    EXPECT_EQ(services->GetSysParamValue("no.such.parameter", false, "x"), "x");
    TTemplateCatalogue catalogue(*services);
    // The function is accepted only together with its template: the next two checks change first
    // the function, then the template, and both are refused.
    EXPECT_TRUE(catalogue.checkFunctionByTemplate("Бюджетный план", "4", "PLANINDOC", true, false));
    EXPECT_FALSE(catalogue.checkFunctionByTemplate("Бюджетный план", "4", "PLANINPROGDOC", true, false));
    EXPECT_FALSE(catalogue.checkFunctionByTemplate("Другой шаблон", "4", "PLANINDOC", true, false));
}

TEST_P(DemoServices, ServerAnswersTheCatalogueRequests) {
    // The answer is a list of quoted number=name items, here with a single item.
    EXPECT_EQ(GetListTemplates(*services, "get_templates", "", ""), "\"1=Бюджетный план\"");
    EXPECT_EQ(getRootCategory(*services, "7"), "100");
    // Unlike the caption lookups, a request for an unknown budget throws.
    EXPECT_THROW(getRootCategory(*services, "99"), ESSError);
    // The quotation mark would end the attribute and begin a second one if the value went into the
    // request text as it is; the call has to fail like that of an unknown budget.
    EXPECT_THROW(getRootCategory(*services, "7\" action=\"recalc_by_facttable"), ESSError);
    EXPECT_THROW(GetListTemplates(*services, "drop_everything", "", ""), ESSError);
}

TEST_P(DemoServices, RecalculationRaisesTheDataVersionOnlyWhenAllowed) {
    // One reference serves the whole test, as the services that own the server are not rebuilt.
    // The version is followed from 1 to 2 and has to stay there through the declined, failed and
    // locked calls.
    TDemoServer& server = services->Server();
    ASSERT_EQ(server.DataVersion(), 1);
    RecalcFactTable(*services, "F_AMOUNTS");
    EXPECT_EQ(server.DataVersion(), 2);
    // The question comes first and the notice of completion last, which shows that the user was
    // asked before the work.
    EXPECT_EQ(messages, QStringList({"Произвести пересчет зависимых данных?", "Пересчет произведен"}));
    EXPECT_EQ(waits, 0);

    // Declining the question leaves the version at 2.
    answer = TMessageResult::Cancel;
    RecalcFactTableRecords(*services, "F_AMOUNTS", "7");
    EXPECT_EQ(server.DataVersion(), 2);

    answer = TMessageResult::Ok;
    // The user agrees this time, but the table is unknown, so the request fails after the
    // question.
    EXPECT_THROW(RecalcFactTable(*services, "NO_SUCH_TABLE"), ESSError);
    EXPECT_EQ(server.DataVersion(), 2);
    EXPECT_EQ(waits, 0) << "the wait indication goes off also when the request fails";

    RunQuery(database->database(), "UPDATE SYS_PARAMS SET VALUE = '1' WHERE NAME = 'pl_spreadsheet_autorecalc_lock'");
    // Emptied so that the last check sees this call alone: with the lock set there is not even a
    // question.
    messages.clear();
    RecalcFactTable(*services, "F_AMOUNTS");
    EXPECT_EQ(server.DataVersion(), 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(DemoServices, ParametersAndCustomValuesComeFromTheDatabase) {
    QString caption;
    QString value;
    // Both strings go in empty and are filled from the database.
    parameters->ParamFieldLoaded("BUDGET", caption, value);
    EXPECT_EQ(caption, "Бюджет");
    EXPECT_EQ(value, "7");
    // A caption and value that the document already has are left as they are.
    caption = "Год планирования";
    value = "2025";
    parameters->ParamFieldLoaded("YEAR", caption, value);
    EXPECT_EQ(caption, "Год планирования");
    EXPECT_EQ(value, "2025");

    // The value is passed in and overwritten in place when the field is found, so "0" becomes the
    // figure for budget 8.
    QString population = "0";
    parameters->CustomValue("YEAR=2026,BUDGET=8", "POPULATION", population);
    EXPECT_EQ(population, "2310");
    // An unknown field and an empty year both leave the caller's value untouched; one variable
    // serves for the two calls.
    QString unknown = "as it was";
    parameters->CustomValue("YEAR=2026,BUDGET=8", "NO_SUCH_FIELD", unknown);
    parameters->CustomValue("YEAR=,BUDGET=8", "POPULATION", unknown);
    EXPECT_EQ(unknown, "as it was");

    // A name that has no value is left out of the answer, so only REGION comes back.
    EXPECT_EQ(parameters->CustomParams("REGION=REGION,NOBODY=NOBODY"), "\"REGION=Центральный район\"");
}

TEST_P(DemoServices, AFailedFillLeavesNoDatabaseBehind) {
    // The schema is good but the first record file names a column that the table lacks, so the
    // fill fails after the tables have been created.
    const QString broken = dir.filePath("broken");
    ASSERT_TRUE(QDir().mkpath(broken));
    ASSERT_TRUE(QFile::copy(SourceDataFolder() + "/schema.sql", broken + "/schema.sql"));
    QFile bad(broken + "/REF_KD.csv");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("CODE,CAPTION,NO_SUCH_COLUMN\n1,a,b\n");
    bad.close();
    if (GetParam() == Backend::PostgreSQL) {
        // A separate database is needed, because the fixture's own is already filled and would not
        // be filled again.
        tabulon::testing::PostgreSQLTestDatabase other;
        EXPECT_THROW(TDemoDatabase(other.Address(), broken), ESSError);
        // The transaction took the tables back: the next start fills the database whole.
        TDemoDatabase again(other.Address(), SourceDataFolder());
        EXPECT_TRUE(again.Filled());
    } else {
        // A path that does not exist yet, so a file found there afterwards could only be left over
        // from the failed fill.
        const QString path = dir.filePath("other/demo.db");
        EXPECT_THROW(TDemoDatabase(path, broken), ESSError);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TABULON_DEMO_BACKENDS(DemoServices);

}  // namespace
}  // namespace tabulon::demo::testing
