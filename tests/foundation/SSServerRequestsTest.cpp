/*
 * Checks the functions that build SPREADSHEET requests, send them through the host and read the
 * replies. The fake host keeps each request as text, so tests compare it exactly or parse it again
 * to see its structure. For recalculations the call log matters most, since it shows the order of
 * lock check, question, wait indication, server call and confirmation. Failures of the reply and
 * of the server are covered too.
 */
#include "foundation/SSErrors.h"
#include "foundation/SSServerRequests.h"
#include "foundation/SSTemplateCatalogue.h"

#include "foundation/FakeHostServices.h"

#include <gtest/gtest.h>

#include <QDomDocument>

using namespace tabulon;

namespace {

// Joins a quote, a tag end, a comment opening, an entity, a CDATA end, a tab and a line break,
// each of which could alter a request if written raw.
const QString kHostile = QStringLiteral("a\" evil=\"1\"/><X y='2'>&amp;<!-- ]]> \t\n");

QDomElement parsed(const QString& request) {
    QDomDocument document;
    EXPECT_TRUE(document.setContent(request)) << request.toStdString();
    return document.documentElement();
}

}  // namespace

TEST(ServerRequests, ListRequestPassesMarkupAndReadsEveryReplyElement) {
    fakes::FakeHostServices host;
    host.reply = "<R><T BASIC=\"1\" NAME=\"Шаблон 1\"/><T BASIC=\"2\"/><T NAME=\"x\"><C/></T></R>";
    // Each reply element becomes BASIC=NAME, and a missing attribute leaves its side empty, as in
    // "2=" and "=x". The entry containing a space is quoted, and the nested C element is not
    // listed.
    EXPECT_EQ(GetListTemplates(host, "get_templates", "TYPE=\"1\"", "<F/>"), "\"1=Шаблон 1\",2=,=x");
    // The last two arguments go in as ready markup, one among the attributes and one as the body,
    // so the caller must supply valid XML there.
    EXPECT_EQ(host.requests.value(0), "<SPREADSHEET action=\"get_templates\" TYPE=\"1\"><F/></SPREADSHEET>");
    GetListTemplates(host, "a", "", "");
    // The space before the attribute text stays even when that text is empty.
    EXPECT_EQ(host.requests.value(1), "<SPREADSHEET action=\"a\" ></SPREADSHEET>");
    host.reply = "<R/>";
    EXPECT_EQ(GetListTemplates(host, "a", "", ""), "");
}

TEST(ServerRequests, ListReplyWithANodeThatIsNoElementIsRefused) {
    fakes::FakeHostServices host;
    // Text and comments beside the elements make a well-formed reply unacceptable and raise
    // EInterfaceError, while broken XML raises EConversionError.
    host.reply = "<R><T BASIC=\"1\"/>text</R>";
    EXPECT_THROW(GetListTemplates(host, "a", "", ""), EInterfaceError);
    host.reply = "<R><!-- note --></R>";
    EXPECT_THROW(GetListTemplates(host, "a", "", ""), EInterfaceError);
    host.reply = "<R><unclosed></R>";
    EXPECT_THROW(GetListTemplates(host, "a", "", ""), EConversionError);
}

TEST(ServerRequests, RootCategory) {
    fakes::FakeHostServices host;
    host.reply = "<R ROOT_CATEGORY_ID=\"17\"/>";
    EXPECT_EQ(getRootCategory(host, "42"), "17");
    EXPECT_EQ(host.requests.value(0), "<SPREADSHEET action=\"get_root_category\" SPREADSHEET_ID=\"42\"/>");
}

TEST(ServerRequests, CallerValuesCannotChangeTheStructureOfARequest) {
    fakes::FakeHostServices host;
    getRootCategory(host, kHostile);
    RecalcFactTable(host, kHostile);
    // A CDATA section cannot contain its own end mark, so the extra marks at the end test that the
    // value is split and joined again without loss.
    RecalcFactTableRecords(host, kHostile, kHostile + "]]>]]>");
    GetListTemplates(host, kHostile, "", "");
    ASSERT_EQ(host.requests.size(), 4);
    const QDomElement root = parsed(host.requests[0]);
    // The two attributes are action and SPREADSHEET_ID; a third would mean that part of the value
    // had become markup.
    EXPECT_EQ(root.attributes().count(), 2);
    // XML readers turn raw tabs and line breaks in attributes into spaces, so an exact match needs
    // them written as character references.
    EXPECT_EQ(root.attribute("SPREADSHEET_ID"), kHostile);
    EXPECT_FALSE(root.hasChildNodes());
    const QDomElement recalc = parsed(host.requests[1]);
    EXPECT_EQ(recalc.attribute("tablename"), kHostile);
    EXPECT_FALSE(recalc.hasChildNodes());
    const QDomElement records = parsed(host.requests[2]);
    EXPECT_EQ(records.attribute("tablename"), kHostile);
    const QDomElement value = records.firstChildElement("LINKS").firstChildElement("VALUE");
    EXPECT_EQ(value.text(), kHostile + "]]>]]>");
    EXPECT_TRUE(value.nextSiblingElement().isNull());
    EXPECT_EQ(parsed(host.requests[3]).attribute("action"), kHostile);
}

TEST(ServerRequests, FactTableRecalculationAsksSendsAndConfirms) {
    fakes::FakeHostServices host;
    RecalcFactTable(host, "FACT_INCOME");
    // The confirmation appears before the wait indication ends, so "wait off" is the last call.
    EXPECT_EQ(host.calls, QStringList({"param pl_spreadsheet_autorecalc_lock 1",
                                       "message 49 Произвести пересчет зависимых данных?", "wait on", "exec",
                                       "message 64 Пересчет произведен", "wait off"}));
    EXPECT_EQ(host.requests.value(0),
              "<SPREADSHEET action=\"recalc_by_facttable\" tablename=\"FACT_INCOME\"/>");
}

TEST(ServerRequests, FactTableRecalculationStopsWhenLockedOrCancelled) {
    fakes::FakeHostServices locked;
    // A lock value of "1" ends the call right after the parameter is read, before any question is
    // asked.
    locked.sysParams["pl_spreadsheet_autorecalc_lock"] = "1";
    RecalcFactTable(locked, "T");
    EXPECT_EQ(locked.calls, QStringList({"param pl_spreadsheet_autorecalc_lock 1"}));

    fakes::FakeHostServices cancelled;
    cancelled.answer = TMessageResult::Cancel;
    RecalcFactTable(cancelled, "T");
    RecalcFactTableRecords(cancelled, "T", "1,2");
    EXPECT_TRUE(cancelled.requests.isEmpty());
    EXPECT_FALSE(cancelled.calls.contains("wait on"));
}

TEST(ServerRequests, RecordRecalculationIgnoresTheLockAndSendsTheLinks) {
    fakes::FakeHostServices host;
    host.sysParams["pl_spreadsheet_autorecalc_lock"] = "1";
    RecalcFactTableRecords(host, "REF_KD", "<LINK ID=\"1\"/>");
    // No "param" entry comes first, so the lock set above is not even read on this path.
    EXPECT_EQ(host.calls, QStringList({"message 49 Произвести пересчет данных справочника?", "wait on",
                                       "exec", "message 64 Пересчет произведен", "wait off"}));
    // The links travel inside CDATA, so the server receives them as text and not as child
    // elements. The spaces between the tags belong to the expected request.
    EXPECT_EQ(host.requests.value(0),
              "<SPREADSHEET action=\"recalc_facttable\" tablename=\"REF_KD\">   <LINKS>     "
              "<VALUE><![CDATA[<LINK ID=\"1\"/>]]></VALUE>   </LINKS> </SPREADSHEET> ");
}

TEST(ServerRequests, WaitIndicationEndsWhenTheServerFails) {
    fakes::FakeHostServices host;
    // The exception leaves ExecXML after "wait on". It must reach the caller, yet "wait off" still
    // has to be called and the confirmation skipped.
    host.failOnExec = [] { throw ESSError("нет связи с сервером"); };
    EXPECT_THROW(RecalcFactTableRecords(host, "T", ""), ESSError);
    EXPECT_EQ(host.calls.last(), "wait off");
    EXPECT_FALSE(host.calls.contains("message 64 Пересчет произведен"));
}

TEST(ServerRequests, LookupsThroughTheHost) {
    fakes::FakeHostServices host;
    host.sysParams["ss.templates.expense.coefbase"] = "Коэффициенты";
    // Function parameters are found by NAME, so the default key field ID has to be replaced here.
    host.references[host.referenceKey(THostDataModule::SpreadSheetDM, "FUNC_PARAMS", "KD", "CAPTION",
                                      "NAME")] = "Код дохода";
    EXPECT_EQ(getTemplateNameBySysParam(host, "ss.templates.expense.coefbase"), "Коэффициенты");
    EXPECT_EQ(getFuncParamCaption(host, "KD"), "Код дохода");
    EXPECT_EQ(getFuncParamCaption(host, "KFSR"), "");
    EXPECT_TRUE(IsCustomCalcEnabled());
}
