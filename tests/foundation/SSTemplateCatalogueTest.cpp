/*
 * Checks how TTemplateCatalogue decides whether a function or function parameter may be used with
 * a template. The caller passes a template's display name, which is matched against names that the
 * host holds as system parameters. The identifier is then looked up in a list that depends on the
 * template, the document kind and the flag. The fixture prepares the names, and the last test
 * shows that they are read once and then kept.
 */
#include "foundation/SSTemplateCatalogue.h"

#include "foundation/FakeHostServices.h"

#include <gtest/gtest.h>

using namespace tabulon;

namespace {

// Every template parameter names a template of its own: "T " + the parameter.
class TemplateCatalogueTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so the names are in place before the catalogue first
    // asks for them and no cached state passes between tests.
    void SetUp() override {
        for (const char* param :
             {"ss.templates.expense.goodsbase", "ss.templates.income.nodiff", "ss.templates.income.diffdiff",
              "ss.templates.expense.pl_expenseservice_main",
              "ss.templates.income.planinprogdoc.months.in.row", "ss.templates.expense.pl_expensenorm_3"})
            host.sysParams.insert(param, QString("T ") + param);
    }
    bool check(const char* param, const char* id, const char* kind = "", bool flag = true,
               bool rejectZero = false) {
        return catalogue.checkFunctionByTemplate(QString("T ") + param, id, kind, flag, rejectZero);
    }
    fakes::FakeHostServices host;
    // Declared after host because members are initialised in order and the catalogue is
    // constructed from it.
    TTemplateCatalogue catalogue{host};
};

}  // namespace

TEST_F(TemplateCatalogueTest, FlagChoosesTheList) {
    // Identifiers 23, 28 and 34 are accepted with the flag set and refused without it, while 2 is
    // accepted in the list for a cleared flag.
    EXPECT_TRUE(check("ss.templates.expense.goodsbase", "23", "", true));
    EXPECT_FALSE(check("ss.templates.expense.goodsbase", "23", "", false));
    EXPECT_TRUE(check("ss.templates.income.planinprogdoc.months.in.row", "28", "", true));
    EXPECT_FALSE(check("ss.templates.income.planinprogdoc.months.in.row", "28", "", false));
    EXPECT_TRUE(check("ss.templates.income.planinprogdoc.months.in.row", "2", "", false));
    EXPECT_TRUE(check("ss.templates.expense.pl_expensenorm_3", "34", "", true));
    EXPECT_FALSE(check("ss.templates.expense.pl_expensenorm_3", "34", "", false));
}

TEST_F(TemplateCatalogueTest, DocumentKindsWithEntriesOfTheirOwn) {
    for (const char* param : {"ss.templates.income.nodiff", "ss.templates.income.diffdiff"}) {
        for (bool flag : {true, false}) {
            // For these two templates PLANINDOC and PLANINCHANGEDOC accept 4. Other kinds, the
            // empty one included, refuse it, and 33 is accepted for OTHER but not for
            // PLANINCHANGEDOC. The flag makes no difference.
            EXPECT_TRUE(check(param, "4", "PLANINDOC", flag));
            EXPECT_TRUE(check(param, "4", "PLANINCHANGEDOC", flag));
            EXPECT_FALSE(check(param, "4", "PLANINPROGDOC", flag));
            EXPECT_FALSE(check(param, "4", "OTHER", flag));
            EXPECT_FALSE(check(param, "4", "", flag));
            EXPECT_FALSE(check(param, "33", "PLANINCHANGEDOC", flag));
            EXPECT_TRUE(check(param, "33", "OTHER", flag));
        }
    }
}

TEST_F(TemplateCatalogueTest, IdentifiersMatchWholeEntriesOnly) {
    EXPECT_TRUE(check("ss.templates.expense.goodsbase", "0"));
    // Zero is accepted for a known template unless the last argument rejects it.
    EXPECT_FALSE(check("ss.templates.expense.goodsbase", "0", "", true, true));
    EXPECT_FALSE(check("ss.templates.expense.goodsbase", "3"));  // the list holds 30 and 31
    EXPECT_FALSE(check("ss.templates.expense.goodsbase", "2"));  // and 23, 24
    EXPECT_FALSE(check("ss.templates.expense.goodsbase", ""));
    // The name differs only in its lower-case "t", so template names are compared with regard to
    // case.
    EXPECT_FALSE(catalogue.checkFunctionByTemplate("t ss.templates.expense.goodsbase", "6", "", true, false));
    // Even zero is refused when the template name is unknown.
    EXPECT_FALSE(catalogue.checkFunctionByTemplate("unknown", "0", "", true, false));
}

TEST_F(TemplateCatalogueTest, FunctionParametersOfTheExpenseServiceTemplate) {
    const QString name = "T ss.templates.expense.pl_expenseservice_main";
    EXPECT_TRUE(catalogue.checkFuncParamsByTemplate(name, "1158", ""));
    EXPECT_TRUE(catalogue.checkFuncParamsByTemplate(name, "1070", "PLANINDOC"));
    EXPECT_FALSE(catalogue.checkFuncParamsByTemplate(name, "1157", ""));
    // The same parameter, 1158, is refused for another template.
    EXPECT_FALSE(catalogue.checkFuncParamsByTemplate("T ss.templates.expense.goodsbase", "1158", ""));
}

TEST_F(TemplateCatalogueTest, TemplatesAreReadOnceWhenFirstNeeded) {
    // Constructing the catalogue reads nothing; the first check does.
    EXPECT_EQ(host.sysParamReads, 0);
    EXPECT_TRUE(check("ss.templates.expense.goodsbase", "31"));
    const int reads = host.sysParamReads;
    EXPECT_GT(reads, 0);
    // A rename after the first read goes unnoticed: the old name still matches, the new one does
    // not, and the read count stays the same.
    host.sysParams["ss.templates.expense.goodsbase"] = "renamed";
    EXPECT_TRUE(check("ss.templates.expense.goodsbase", "31"));
    EXPECT_FALSE(catalogue.checkFunctionByTemplate("renamed", "31", "", true, false));
    EXPECT_EQ(host.sysParamReads, reads);
    EXPECT_TRUE(host.calls.contains("param ss.templates.expense.goodsbase 0"));
}
