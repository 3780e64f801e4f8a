#include "DemoHostFixture.h"

#include "foundation/SSErrors.h"
#include "foundation/StringList.h"
#include "structures/SSFunction_Object.h"

#include <QDomDocument>

namespace tabulon::demo::testing {
namespace {

using DemoCalculation = DemoHost;

// An answer of the host as the frame reads it: the version and the result lines.
struct Answer {
    int version = -1;
    QStringList lines;
};

Answer read(const QString& xml) {
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml)) << xml.toStdString();
    Answer answer;
    const QDomElement root = document.documentElement();
    answer.version = root.attribute("CALC_VERSION", "-1").toInt();
    const QDomNode data = root.firstChildElement("ROWS").firstChild();
    EXPECT_TRUE(data.isCDATASection());
    answer.lines = data.toCDATASection().data().split(u'\n');
    return answer;
}

// The sum of the amounts of the data file that match, as the oracle of the calculation.
double factSum(const QString& budget, const QString& year, const QString& kind, const QString& kd, const QString& kfsr) {
    const auto amounts = DataFile("F_AMOUNTS");
    double sum = 0;
    for (qsizetype r = 0; r < amounts->RecordCount(); ++r) {
        const QStringList& v = amounts->RecordValues(r);
        if (v[0] == budget && v[1] == year && v[2] == kind && (kd.isEmpty() || v[3] == kd) && (kfsr.isEmpty() || v[4] == kfsr))
            sum += v[5].toDouble();
    }
    return sum;
}

QString money(double amount) {
    return QString::number(amount, 'f', 2);
}

const QString kParams = "YEAR=2026\r\nBUDGET=7\r\nVARIANT=1\r\n";

// A function's text form as the frame sends it.
QString function(const char* id, const char* params = "") {
    TSSFunction record;
    record.SetName("FUNC_NAME_1");
    record.SetCaption("Функция");
    record.SetFunctionID(id);
    record.SetFuncParams(params);
    record.SetColumnID("2");
    return record.SaveToString();
}

TEST_P(DemoCalculation, KeyRowsGetLastYearsAmountsOfTheirCodes) {
    const QString rows = "NAME_KD=1010201001,NAME_KFSR=0104\r\n"
                         "NAME_KD=1050101101,NAME_KFSR=0409\r\n"
                         "NAME_KD=9999999999,NAME_KFSR=0104\r\n"   // no such code: nothing was collected
                         "NAME_KD=,NAME_KFSR=0701\r\n";           // an empty value matches every code
    const Answer answer = read(calculator->FastCalculate(function("12", "YEAR=%YEAR%,KIND=FACT"), rows, kParams));
    EXPECT_EQ(answer.version, 1);
    ASSERT_EQ(answer.lines.size(), 4);
    EXPECT_GT(factSum("7", "2025", "FACT", "1010201001", "0104"), 0);
    EXPECT_EQ(answer.lines[0], "0=" + money(factSum("7", "2025", "FACT", "1010201001", "0104")));
    EXPECT_EQ(answer.lines[1], "1=" + money(factSum("7", "2025", "FACT", "1050101101", "0409")));
    EXPECT_EQ(answer.lines[2], "2=0.00");
    EXPECT_EQ(answer.lines[3], "3=" + money(factSum("7", "2025", "FACT", "", "0701")));

    // The function's own parameters win over the document's; the version follows the data.
    services->Server().Handle("<SPREADSHEET action=\"recalc_by_facttable\" tablename=\"F_AMOUNTS\"/>");
    const Answer plan = read(calculator->FastCalculate(function("13", "YEAR=2024,BUDGET=8,KIND=PLAN"),
                                                       "NAME_KD=1010201001,NAME_KFSR=0104\r\n", kParams));
    EXPECT_EQ(plan.version, 2);
    EXPECT_EQ(plan.lines, QStringList({"0=" + money(factSum("8", "2024", "PLAN", "1010201001", "0104"))}));
}

TEST_P(DemoCalculation, OneCellFunctionsAnswerTheirFirstLine) {
    const auto limits = DataFile("BUDGET_LIMITS");
    QString limit;
    for (qsizetype r = 0; r < limits->RecordCount(); ++r)
        if (limits->RecordValues(r)[0] == "7" && limits->RecordValues(r)[1] == "2026") limit = limits->RecordValues(r)[2];
    ASSERT_FALSE(limit.isEmpty());
    EXPECT_EQ(read(calculator->FastCalculate(function("21", "BUDGET=%BUDGET%"), "COLUMN_ID=1\r\n", kParams)).lines,
              QStringList({"0=" + limit}));
    EXPECT_EQ(read(calculator->FastCalculate(function("22"), "COLUMN_ID=1\r\n", kParams)).lines,
              QStringList({"0=" + money(limit.toDouble() - factSum("7", "2026", "PLAN", "", ""))}));
    EXPECT_EQ(read(calculator->FastCalculate(function("31", "YEAR=%YEAR%"), "COLUMN_ID=2\r\n", kParams)).lines,
              QStringList({"0=" + money(factSum("7", "2025", "FACT", "", "") * 1.045)}));
    // An extra-section row: one answer per column asked.
    EXPECT_EQ(read(calculator->FastCalculate(function("42"), "COLUMN_ID=1\r\nCOLUMN_ID=2\r\n", kParams)).lines,
              QStringList({"0=1.045", "1=1.045"}));
    // A year without data answers empty values, which empty the cells.
    EXPECT_EQ(read(calculator->FastCalculate(function("21", "YEAR=1990"), "", kParams)).lines, QStringList({"0="}));
}

TEST_P(DemoCalculation, RefusesWhatItCannotCompute) {
    EXPECT_THROW(calculator->FastCalculate(function("77"), "", kParams), ESSError);
    EXPECT_THROW(calculator->FastCalculate(function("12 OR 1=1"), "", kParams), ESSError);
    EXPECT_THROW(calculator->FastCalculate(function("21"), "", "YEAR=2026\r\nBUDGET=7 OR 1=1\r\n"), ESSError);
    EXPECT_THROW(calculator->FastCalculate(function("21", "YEAR=%NOBODY%"), "", kParams), ESSError);
}

TEST_P(DemoCalculation, FormulaFunctionsAreListedForThePicker) {
    const TStringList list = TStringList::FromCommaText(calculator->FormulaFunctions());
    ASSERT_EQ(list.Count(), DataFile("FORMULA_FUNCTIONS")->RecordCount());
    const TStringList first = TStringList::FromCommaText(list.Strings(0));
    EXPECT_EQ(first.Values("NAME"), "SUM");
    EXPECT_EQ(first.Values("ALT_NAME"), "Сумма");
    EXPECT_FALSE(first.Values("DESCRIPTION").isEmpty());
}

TABULON_DEMO_BACKENDS(DemoCalculation);

}  // namespace
}  // namespace tabulon::demo::testing
