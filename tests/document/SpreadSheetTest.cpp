/*
 * Tests the life of a spreadsheet document: loading from an XML element, saving into one, building
 * captions, and exchanging data through a synchronizer. Most tests fill pages through the fixture,
 * save them and reload the element into a fresh document, because the sheet models are built from
 * the service pages during a load. Small owner, host and synchronizer classes stand in for the
 * application and record what the document asks of them. Failure tests check that a refused load
 * or save leaves the target as it was. The synchronizer factory is shared by the whole class
 * TSpreadSheet, so tests that set it clear it again.
 */
#include "DocumentFixture.h"

#include "engine/BookStream.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"
#include "engine/UndoHistory.h"
#include "foundation/SSErrors.h"
#include "foundation/SSHostServices.h"
#include "foundation/SSUtils.h"

#include <QBuffer>
#include <QDomCDATASection>
#include <QFile>

#include <functional>

using namespace tabulon;
using tabulon::testing::DocumentFixture;

namespace {

class SpreadSheetTest : public DocumentFixture {
protected:
    // Loads a fresh document from the element and answers it.
    std::unique_ptr<TSpreadSheet> reload(const QDomElement& element, TSpreadSheetOwner* owner = nullptr) {
        auto loaded = std::make_unique<TSpreadSheet>(owner, true);
        loaded->LoadFromXML(element);
        return loaded;
    }
    // Both arguments are pasted into the markup unchanged, so callers write quotes, CDATA sections
    // and any escapes themselves.
    QDomElement elementWith(const QString& attributes, const QString& children = {}) {
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent("<DOC " + attributes + ">" + children + "</DOC>"));
        return doc.documentElement();
    }
};

// Answers captions of key values and records the events of a load.
class RecordingOwner : public TSpreadSheetOwner {
public:
    void GetCallbackCustomValues(const QString&, QString&) override {}
    void GetCallbackCustomParams(const QString& params, QString& values) override {
        asked = params;
        values = answer;
    }
    // The value comes by reference: overwriting YEAR lets a test see whether the document takes
    // the owner's change back.
    void OnParamFieldsLoaded(QString& name, QString&, QString&, QString& value) override {
        loaded += name + ';';
        if (name == "YEAR") value = "2027";
    }
    THostServices* HostServices() override { return nullptr; }
    QString asked, answer, loaded;
};

// A missing, empty or "0" ISTEMPLATE reads as false and the other texts tried here as true, even
// "2" and a word. A standard template is one that is its own parent, which is why the last
// document, with a different PARENTTEMPLATE, is not one.
TEST_F(SpreadSheetTest, AttributesReadAsTextsWithTheirDefaults) {
    struct Case {
        QString isTemplate;
        bool expected;
    };
    for (const Case& c :
         {Case{"", false}, Case{"ISTEMPLATE=\"0\"", false}, Case{"ISTEMPLATE=\"\"", false},
          Case{"ISTEMPLATE=\"1\"", true}, Case{"ISTEMPLATE=\"да\"", true}, Case{"ISTEMPLATE=\"2\"", true}}) {
        TSpreadSheet doc(nullptr, true);
        doc.LoadFromXML(elementWith("NAME=\"Бюджет\" " + c.isTemplate));
        EXPECT_EQ(doc.IsTemplate(), c.expected) << c.isTemplate.toStdString();
        EXPECT_EQ(doc.ParentTemplate(), "Бюджет") << "a missing parent template is the document itself";
        EXPECT_EQ(doc.IsStdTemplate(), c.expected);
        EXPECT_TRUE(doc.Sheets().IsEmpty()) << "no SPREADSHEET child: attributes only";
    }
    TSpreadSheet derived(nullptr, true);
    derived.LoadFromXML(elementWith("NAME=\"Бюджет\" ISTEMPLATE=\"1\" PARENTTEMPLATE=\"Общий\""));
    EXPECT_FALSE(derived.IsStdTemplate());
}

TEST_F(SpreadSheetTest, SavedElementCarriesNineAttributesAndBase64Lines) {
    buildBudgetBook();
    // This element has no SPREADSHEET child, so only attributes are loaded and the pages built
    // just before stay in place. KEY_FIELDS is loaded as "OLD" to show that the save derives it
    // from the sheet models and does not hand back the loaded text.
    document.LoadFromXML(elementWith("NAME=\"Бюджет\" KEY_FIELDS=\"OLD\" FACT_TABLE=\"F\" BUDGET_ID=\"7\""));
    QDomElement element = saveElement(document);
    for (const char* name : {"CAPTION", "CAPTION_RULE", "ISTEMPLATE", "NAME", "FACT_TABLE", "PARENTTEMPLATE",
                             "BUDGET_ID", "KEY_FIELDS", "PARENT_ID"})
        EXPECT_TRUE(element.hasAttribute(name)) << name;
    EXPECT_EQ(element.attribute("ISTEMPLATE"), "0");
    EXPECT_EQ(element.attribute("KEY_FIELDS"), "") << "no sheet models: no key fields, whatever was loaded";
    EXPECT_EQ(element.attribute("BUDGET_ID"), "7");

    const QString base64 = element.firstChildElement("SPREADSHEET").firstChild().toCDATASection().data();
    const QStringList lines = base64.split("\r\n");
    ASSERT_GT(lines.size(), 2);
    // The text is cut into lines of 76 characters joined by CR LF. The last line is shorter, or
    // empty when the text ends with a line break.
    EXPECT_EQ(lines.first().size(), 76);
    EXPECT_TRUE(lines.last().isEmpty() || lines.last().size() < 76);
}

// The fixture's document has pages but no models. The first reload builds the models from the
// parameter pages, and the second round checks that a save driven by those models writes the same
// structure.
TEST_F(SpreadSheetTest, ReloadRestoresPagesModelsAndStructures) {
    buildBudgetBook();
    const QDomElement element = saveElement(document);
    const auto loaded = reload(element);

    ASSERT_EQ(loaded->Sheets().Count(), 2) << "one model per visible page";
    const TSSSheet& sheet = loaded->Sheets()[0];
    EXPECT_EQ(sheet.SheetName(), "Лист");
    EXPECT_TRUE(sheet.isPrimarySheet());
    EXPECT_EQ(sheet.getKeyFields(), "KD_ID");
    EXPECT_EQ(sheet.getFields(), "KD_ID,SUMMA");
    EXPECT_EQ(sheet.GetColumnCount(), 2);
    EXPECT_FALSE(loaded->getPageByName("$Лист_Параметры")->isVisible());
    EXPECT_TRUE(loaded->getPageByName("Второй")->isVisible());
    EXPECT_EQ(loaded->getPageByName("лист"), nullptr) << "page names are exact";
    // Indexes run from 0, so the sheet count is the first index past the end, and it answers null
    // instead of throwing.
    EXPECT_EQ(loaded->getPageByIndex(static_cast<std::uint16_t>(loaded->Book()->sheetCount())), nullptr);

    // The second save writes the models back: KEY_FIELDS now comes from the first sheet.
    const QDomElement again = saveElement(*loaded);
    EXPECT_EQ(again.attribute("KEY_FIELDS"), "KD_ID");
    const auto second = reload(again);
    EXPECT_EQ(second->Sheets()[0].getFields(), "KD_ID,SUMMA");
    EXPECT_EQ(GetCellText(*second->getPageByName("Лист"), 1, 1), "20");
}

TEST_F(SpreadSheetTest, RowHeightsAndFrozenColumnsSurviveASave) {
    put("Лист", 0, 0, "1");
    page("Лист").setRowHeight(3, 40);
    page("Лист").setFrozenColumns(1);
    const auto loaded = reload(saveElement(document));
    const engine::Sheet& main = *loaded->getPageByName("Лист");
    EXPECT_EQ(main.rowHeight(3), 40);
    EXPECT_EQ(main.rowHeight(2), engine::Sheet::kDefaultRowHeight);
    EXPECT_EQ(main.frozenColumns(), 1);
}

// SaveToXML appends a SPREADSHEET child and leaves an earlier one alone. Since a load reads the
// first, an element that is saved into twice still yields the old content; a caller who wants the
// new content needs a fresh element.
TEST_F(SpreadSheetTest, ASecondSaveIntoOneElementAddsContentAndLoadTakesTheFirst) {
    put("Лист", 0, 0, "первый");
    QDomElement element = saveElement(document);
    put("Лист", 0, 0, "второй");
    QString messages;
    document.SaveToXML(element, messages);
    EXPECT_EQ(element.elementsByTagName("SPREADSHEET").size(), 2);
    EXPECT_EQ(GetCellText(*reload(element)->getPageByName("Лист"), 0, 0), "первый");
}

TEST_F(SpreadSheetTest, DamagedElementsFailClearlyAndChangeNothing) {
    buildBudgetBook();
    const QDomElement good = saveElement(document);
    TSpreadSheet target(nullptr, true);
    target.LoadFromXML(good);
    const QString garbage = EncodeBase64(QByteArray("not a workbook at all"));
    // The cases are text ahead of the SPREADSHEET child, content that is not CDATA, no content, a
    // character outside the base64 alphabet, three characters where base64 works in groups of
    // four, and valid base64 that holds no workbook. NAME is different in the element, so an
    // attribute assigned before the content was checked would show up in SheetName().
    for (const QString& children : {QString("text first<SPREADSHEET><![CDATA[AAAA]]></SPREADSHEET>"),
                                    QString("<SPREADSHEET>plain</SPREADSHEET>"), QString("<SPREADSHEET/>"),
                                    QString("<SPREADSHEET><![CDATA[AB*D]]></SPREADSHEET>"),
                                    QString("<SPREADSHEET><![CDATA[ABC]]></SPREADSHEET>"),
                                    "<SPREADSHEET><![CDATA[" + garbage + "]]></SPREADSHEET>"}) {
        EXPECT_THROW(target.LoadFromXML(elementWith("NAME=\"Другой\"", children)), ESSError)
            << children.toStdString();
        EXPECT_EQ(target.SheetName(), "") << "attributes stay as they were";
        ASSERT_EQ(target.Sheets().Count(), 2);
        EXPECT_EQ(target.Sheets()[0].Sheet(), target.getPageByName("Лист"));
        EXPECT_EQ(GetCellText(*target.getPageByName("Лист"), 1, 1), "20");
    }
}

// A load fails at one of its stages: the element, the base64 text, the book stream, or the service
// pages of a book that did load. Each time the host meets a package error and the document keeps its
// pages, its models and the steps the user can still undo.
TEST_F(SpreadSheetTest, ALoadFailingAtAnyStageKeepsPagesModelsAndHistory) {
    buildBudgetBook();
    TSpreadSheet target(nullptr, true);
    target.LoadFromXML(saveElement(document));
    engine::Sheet& main = *target.getPageByName("Лист");
    {
        // The action ends with this block, which leaves one finished step in the history: the cell
        // goes from 20 to 25. The undo at the end of the test must bring 20 back.
        engine::UndoAction typing(target.Book()->history(), "Ввод");
        engine::cellinput::setText(main, 1, 1, "25");
    }

    // Builds a real book and wraps its stream as a load expects it, so a failure can come from the
    // content of the pages and not from the encoding or the stream.
    auto elementOfBook = [&](const std::function<void(engine::Book&)>& build) {
        engine::Book book;
        build(book);
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        engine::BookStream::save(book, bytes);
        return "<SPREADSHEET><![CDATA[" + EncodeBase64(bytes.data()) + "]]></SPREADSHEET>";
    };
    // Row 2 of the parameter page describes key fields as quoted triples such as "KD,KD_ID,KD_ID".
    // A lone KD is incomplete, so the book stream loads and the failure comes only when the
    // service pages are read.
    const QString incompleteKeyField = elementOfBook([](engine::Book& book) {
        engine::cellinput::setText(book.addSheet("Лист"), 0, 0, "101");
        engine::cellinput::setText(book.addSheet("$Лист_Параметры"), 2, 0, "KD");
    });
    struct Stage {
        const char* name;
        QString children;
    };
    for (const Stage& stage :
         {Stage{"element", "<SPREADSHEET/>"}, Stage{"base64", "<SPREADSHEET><![CDATA[AB*D]]></SPREADSHEET>"},
          Stage{"book stream", "<SPREADSHEET><![CDATA[" + EncodeBase64("PK no zip") + "]]></SPREADSHEET>"},
          Stage{"service pages", incompleteKeyField}}) {
        EXPECT_THROW(target.LoadFromXML(elementWith("NAME=\"Другой\"", stage.children)), ESSError)
            << stage.name;
        // The page must be the same object, not an equal copy. The check is fatal because main is
        // read again after the loop, and that reference is good only while the page lives.
        ASSERT_EQ(target.getPageByName("Лист"), &main) << stage.name;
        ASSERT_EQ(target.Sheets().Count(), 2) << stage.name;
        EXPECT_EQ(target.Sheets()[0].Sheet(), &main) << stage.name;
        EXPECT_EQ(target.SheetName(), "") << stage.name;
        EXPECT_TRUE(target.Book()->history().canUndo()) << stage.name;
    }
    target.Book()->history().undo();
    EXPECT_EQ(GetCellText(main, 1, 1), "20");
}

TEST_F(SpreadSheetTest, AnEngineRefusalReachesTheHostAsAPackageError) {
    try {
        document.LoadFromXML(
            elementWith("", "<SPREADSHEET><![CDATA[" + EncodeBase64("no book") + "]]></SPREADSHEET>"));
        // Reaching this line means nothing was thrown. Without it the test would pass silently,
        // since the only other check sits in the handler.
        ADD_FAILURE() << "the load went through";
    } catch (const EEngineError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

// One cell at the last address of a page: the save reads the pages by the cells they hold, and
// writes no cell for the million rows in between.
TEST_F(SpreadSheetTest, AFarCellCostsWhatANearOneCosts) {
    buildBudgetBook();
    constexpr int kLastRow = engine::kMaxRows - 1;
    put("$Лист_Шаблоны", engine::kMaxColumns - 1, kLastRow, "далеко");
    put("Лист", engine::kMaxColumns - 1, kLastRow, "далеко");
    // The leading apostrophe makes the entry a text, as with a code typed by hand, so the key
    // column has a value in the very last row.
    put("Лист", 0, kLastRow, "'999");
    // Taken before the save, this count is the yardstick below: after a load and another save the
    // page may hold at most one cell more, which rules out filling the empty rows between the data
    // and the last row.
    const int mainCells = page("Лист").usedCellCount();
    const auto loaded = reload(saveElement(document));
    EXPECT_EQ(GetCellText(*loaded->getPageByName("Лист"), engine::kMaxColumns - 1, kLastRow), "далеко");
    const TSSSheet& sheet = loaded->Sheets()[0];
    EXPECT_EQ(sheet.CellTemplates().Count(), 2) << "the default row and the far row";
    EXPECT_EQ(sheet.getKeyValue(0, kLastRow), "999");
    // Asking for a key in the empty stretch answers an empty text.
    EXPECT_EQ(sheet.getKeyValue(0, 500000), "");
    const QDomElement again = saveElement(*loaded);
    EXPECT_LE(loaded->getPageByName("Лист")->usedCellCount(), mainCells + 1);
    const auto reloaded = reload(again);
    EXPECT_EQ(GetCellText(*reloaded->getPageByName("Лист"), 1, 1), "20");
    EXPECT_EQ(GetCellText(*reloaded->getPageByName("Лист"), 0, kLastRow), "999");
}

TEST_F(SpreadSheetTest, ARecordThatCannotBeStoredStopsTheSaveBeforeAnythingIsWritten) {
    buildBudgetBook();
    struct Case {
        QString column, params;
        bool tooLong;
    };
    // The first record is two characters over the limit, because "P=" stands before kMaxTextLength
    // letters. The second has a short text but a column identifier that is not a number. They fail
    // with different exception types, and tooLong tells the handlers which one is due.
    for (const Case& c :
         {Case{"1", "P=" + QString(TSSFunction::kMaxTextLength, u'x'), true}, Case{"abc", "P=1", false}}) {
        auto loaded = reload(saveElement(document));
        TSSFunction& function = loaded->Sheets()[0].Functions().Add();
        function.SetColumnID(c.column);
        function.SetFuncParams(c.params);
        QDomElement element = xml.createElement("DOC");
        // Text from an earlier call is put in so that a failed save can be seen neither to clear
        // the messages nor to add to them.
        QString messages = "1=старое";
        try {
            loaded->SaveToXML(element, messages);
            ADD_FAILURE() << "the save went through";
        } catch (const TSSException& e) {
            EXPECT_TRUE(c.tooLong);
            EXPECT_EQ(e.ErrorCode(), 1211);
        } catch (const EConversionError&) {
            EXPECT_FALSE(c.tooLong);
        }
        EXPECT_TRUE(element.firstChild().isNull());
        EXPECT_FALSE(element.hasAttribute("NAME"));
        EXPECT_EQ(messages, "1=старое");
        // The parameter page is checked as well as the element: a save writes the models back into
        // the service pages, so a record refused halfway could leave them half rewritten. Heading,
        // key triple and section title must still stand in rows 0, 2 and 4.
        const engine::Sheet& parameters = *loaded->getPageByName("$Лист_Параметры");
        EXPECT_EQ(GetCellText(parameters, 0, 0), "Код");
        EXPECT_EQ(GetCellText(parameters, 0, 2), "\"KD,KD_ID,KD_ID\"");
        EXPECT_EQ(GetCellText(parameters, 0, 4), "COLUMN FUNCTIONS");
    }
}

// Both settings are tried because a save that simply left recalculation on, or off, would pass
// with one of them.
TEST_F(SpreadSheetTest, SaveKeepsAutomaticRecalculationAsItFoundIt) {
    for (bool on : {true, false}) {
        book.setAutoRecalc(on);
        saveElement(document);
        EXPECT_EQ(book.autoRecalc(), on);
    }
}

TEST_F(SpreadSheetTest, CaptionRuleReplacesParametersAndAsksTheHostForOtherNames) {
    RecordingOwner owner;
    TSpreadSheet doc(&owner, true);
    doc.addParamField("Год", "YEAR", "YEAR_FIELD", "2026");
    doc.addParamField("Бюджет", "BUDGET", "BUDGET_ID", "7");
    struct Case {
        QString rule, hostAnswer, expected;
    };
    // A vertical bar becomes CR LF and a lone percent sign stays. Parameter names match in any
    // letter case, but names answered by the host match exactly, so %noparam% is left standing.
    // Inserted text is not searched again: with A=%B% and B=б, the rule "%A%|%B%" gives "%B%" on
    // the first line and "б" on the second.
    for (const Case& c : {
             Case{"", "", ""},
             Case{"План на %YEAR% год", "", "План на 2026 год"},
             Case{"План %year%", "", "План 2026"},
             Case{"%YEAR%|%BUDGET%", "", "2026\r\n7"},
             Case{"Один|два", "", "Один\r\nдва"},
             Case{"Итого %NOPARAM%", "", "Итого %NOPARAM%"},
             Case{"Итого %NOPARAM%", "NOPARAM=сто", "Итого сто"},
             Case{"Сто % процентов", "", "Сто % процентов"},
             Case{"%YEAR% и %YEAR%", "", "2026 и 2026"},
             Case{"%NOPARAM% и %noparam%", "NOPARAM=сто", "сто и %noparam%"},
             Case{"%A%|%B%", "A=%B%,B=б", "%B%\r\nб"},
         }) {
        owner.answer = c.hostAnswer;
        doc.SetCaptionRule(c.rule);
        EXPECT_EQ(doc.getCaption(), c.expected) << c.rule.toStdString();
    }
    doc.SetCaptionRule("%A% %YEAR% %B%");
    owner.answer.clear();
    // The caption itself is ignored here; the call is made for the question it sends to the owner.
    // YEAR is a parameter and is answered by the document, so only A and B are asked for, each as
    // name=name.
    doc.getCaption();
    EXPECT_EQ(owner.asked, "A=A,B=B") << "only names that are not parameters go to the host";

    // Built in one pass: many placeholders cost what their length costs.
    doc.SetCaptionRule(QStringLiteral("%YEAR%").repeated(120000));
    EXPECT_EQ(doc.getCaption(), QStringLiteral("2026").repeated(120000));
}

// A row of the field page holds the caption, name, field and value of a parameter in columns 0, 1,
// 2 and 4. The load reports each row to the owner, whose RecordingOwner version turns 2026 into
// 2027.
TEST_F(SpreadSheetTest, ParametersAreAnnouncedToTheOwnerAfterALoad) {
    put("$Поля", 0, 0, "Год");
    put("$Поля", 1, 0, "YEAR");
    put("$Поля", 2, 0, "YEAR_FIELD");
    put("$Поля", 4, 0, "2026");
    put("Лист", 0, 0, "1");
    RecordingOwner owner;
    const auto loaded = reload(saveElement(document), &owner);
    EXPECT_EQ(owner.loaded, "YEAR;");
    EXPECT_EQ(loaded->getParams(), "YEAR=2027") << "the host's change goes back into the field";
    EXPECT_EQ(loaded->getParamsNamesWithFields(), "YEAR=YEAR_FIELD");
    EXPECT_FALSE(loaded->getPageByName("$Поля")->isVisible());
}

// Formats budget codes as "<kind> <code>"; nothing else is asked in these tests.
class CodeHost : public THostServices {
public:
    QString ExecXML(const QString&) override { return {}; }
    QString GetSysParamValue(const QString&, bool, const QString& d) override { return d; }
    TMessageResult ShowMessage(const QString&, TMessageStyle) override { return TMessageResult::Ok; }
    void WaitOn() override {}
    void WaitOff() override {}
    QString GetFormattedCode(const QString& kind, const QString& code) override { return kind + ' ' + code; }
    QString Lookup(const THostReference&, const QString&, const QString&, const QString&) override {
        return {};
    }
};

class HostOwner : public RecordingOwner {
public:
    // The base class answers null here; returning a host is what lets key codes be shown as
    // captions.
    THostServices* HostServices() override { return &host; }
    CodeHost host;
};

TEST_F(SpreadSheetTest, KeyColumnsShowCaptionsWhileTheStreamKeepsRawValues) {
    put("Лист", 0, 0, "'0400");
    put("Лист", 0, 1, "'0500");
    put("Лист", 0, 2, "=C1");
    put("Лист", 1, 0, "5");
    put("Лист", 2, 0, "'0700");
    // Row 2, column 0 makes column A a key column of kind KFSR, so 0400 is shown as "KFSR 0400".
    put("$Лист_Параметры", 0, 2, "\"NAME_KFSR,KFSR,KFSR\"");
    // Declared before the document that uses it, the owner is destroyed after it.
    HostOwner owner;
    const auto shown = reload(saveElement(document), &owner);
    const engine::Sheet& main = *shown->getPageByName("Лист");
    EXPECT_EQ(GetCellText(main, 0, 0), "KFSR 0400");
    EXPECT_TRUE(shown->Book()->styles().at(main.cell(0, 0)->style).readOnly);
    EXPECT_EQ(shown->Sheets()[0].getKeyValue(0, 1), "0500");

    // This reload has no owner and so no host to format codes. What it shows is what the stream
    // holds, which proves that the save wrote 0400 and not the caption.
    const auto raw = reload(saveElement(*shown));
    EXPECT_EQ(GetCellText(*raw->getPageByName("Лист"), 0, 0), "0400") << "the stream holds the raw codes";
    EXPECT_TRUE(raw->getPageByName("Лист")->value(0, 0).isText()) << "a code stays a text";
    EXPECT_EQ(GetCellText(*raw->getPageByName("Лист"), 0, 2), "=C1") << "a key formula stays a formula";
    EXPECT_EQ(GetCellText(main, 0, 1), "KFSR 0500") << "the saved document shows captions again";
}

// Records what the document hands over, and adds a row as a merge would.
class RecordingSynchronizer : public TSSDocumentSynchronizer {
public:
    // Keeps a reference to the caller's list, because the document creates and owns the
    // synchronizer and the test could not reach a list inside it.
    explicit RecordingSynchronizer(QStringList& calls) : calls_(calls) {}
    void syncFromDataSet(engine::Sheet*, const QString&, const QString&, engine::Sheet*,
                         TNDataSet&) override {}
    void syncFromCSV(engine::Sheet* page, const QString& keys, const QString& fields,
                     engine::Sheet* templates, const QString& rows) override {
        // The first cell is noted at the moment of the call, which shows whether the page holds
        // raw codes or captions while data is exchanged.
        calls_ << "csv " + page->caption() + " " + keys + " " + fields + " " + templates->caption() + " " +
                      rows + " shows " + GetCellText(*page, 0, 0);
        // The cell input functions take row then column, so this is A3: the new key lands in row
        // 2.
        engine::cellinput::setText(*page, 2, 0, "'0600");
    }
    void syncTotalsWithDocument(TSSSheet& sheet, engine::Sheet* totals) override {
        calls_ << "totals " + sheet.SheetName() + " " + (totals ? totals->caption() : "-");
    }
    void syncDataSetWithSheet(engine::Sheet*, const QString&, const QString&, TNDataSet&,
                              ISpreadSheetCallback*) override {}
    void syncDocumentWithTotals(TSSSheet&, engine::Sheet*, ISpreadSheetCallback*) override {}
    void syncSheetWithDocument(TSSExtraSection&) override { calls_ << "extra"; }
    void syncDocumentWithSheet(TSSExtraSection&, ISpreadSheetCallback*) override {}

private:
    QStringList& calls_;
};

TEST_F(SpreadSheetTest, DataExchangeHandsTheRawPrimarySheetToTheSynchronizer) {
    EXPECT_THROW(document.syncFromDataSet(QString("rows")), ESSError) << "no synchronizer registered";

    put("Лист", 0, 0, "'0400");
    put("$Лист_Параметры", 0, 2, "\"NAME_KFSR,KFSR,KFSR\"");
    // These calls are made for the pages themselves, whose names the expected list contains.
    page("$Лист_Шаблоны");
    page("$Лист_Итоги");
    HostOwner owner;
    const auto loaded = reload(saveElement(document), &owner);
    QStringList calls;
    // The factory is static and its lambda refers to the local list. It is cleared right after the
    // exchange, since a later test that used it would write into a list that is gone.
    TSpreadSheet::SetSynchronizerFactory(
        [&](TSpreadSheet&) { return std::make_unique<RecordingSynchronizer>(calls); });
    loaded->syncFromDataSet(QString("ROWS"));
    TSpreadSheet::SetSynchronizerFactory({});
    // The order counts: rows first, then totals, then the extra section. The page shows 0400
    // although the user saw "KFSR 0400", so captions are taken off before the exchange and put
    // back afterwards, also for the new row.
    EXPECT_EQ(calls, QStringList({"csv Лист KFSR KFSR $Лист_Шаблоны ROWS shows 0400",
                                  "totals Лист $Лист_Итоги", "extra"}));
    EXPECT_EQ(GetCellText(*loaded->getPageByName("Лист"), 0, 2), "KFSR 0600") << "captions for the new rows";
    EXPECT_EQ(loaded->Sheets()[0].getKeyValue(0, 2), "0600");
}

// Books made elsewhere may hold key fields that do not stand first, one to a column.
TEST_F(SpreadSheetTest, NoDataIsExchangedWithASheetWhoseKeyFieldsStandOutOfPlace) {
    // Key columns must come first without a gap, one field to a column. In the first case A holds
    // the plain field SUMMA and the key stands in B; in the second, B carries two keys.
    const struct {
        const char* keysOfColumn1;
        const char* message;
    } cases[] = {
        {"\"NAME_KFSR,KFSR,KFSR\"",
         "Обмен данными с листом «Лист» невозможен: ключевое поле «KFSR» стоит в столбце B: ключевые столбцы "
         "стоят первыми, а столбец A перед ним без ключа"},
        {"\"NAME_KD,KD,KD\",\"NAME_KFSR,KFSR,KFSR\"",
         "Обмен данными с листом «Лист» невозможен: ключевое поле «KD» стоит в столбце B: в этом столбце уже "
         "стоит ключевое поле «KFSR», а у каждого ключевого поля столбец свой"},
    };
    put("Лист", 0, 0, "10");
    put("Лист", 1, 0, "'0400");
    put("$Лист_Параметры", 0, 3, "SUMMA");
    page("$Лист_Шаблоны");
    page("$Лист_Итоги");
    QStringList calls;
    TSpreadSheet::SetSynchronizerFactory(
        [&](TSpreadSheet&) { return std::make_unique<RecordingSynchronizer>(calls); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysOfColumn1);
        // Each pass overwrites the same parameter cell in column B, so the rest of the book is the
        // same for both cases.
        put("$Лист_Параметры", 1, 2, c.keysOfColumn1);
        const auto loaded = reload(saveElement(document));
        try {
            loaded->syncFromDataSet(QString("ROWS"));
            ADD_FAILURE() << "exchanged";
        } catch (const ESSError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
        // An empty list shows that the sheet is refused before the synchronizer sees it.
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_EQ(GetCellText(*loaded->getPageByName("Лист"), 1, 0), "0400");
    }
    TSpreadSheet::SetSynchronizerFactory({});
}

}  // namespace

TEST_F(SpreadSheetTest, TheSavedBookCarriesTheValuesOfTheRowTemplateItCopies) {
    QFile file(QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument source;
    ASSERT_TRUE(source.setContent(&file));
    const auto budget = reload(source.documentElement());
    // Nothing calls this object again, but it has to live through the save, where the copied
    // formulas get their values.
    engine::Recalc recalc(*budget->Book());
    // The save copies the first row's formulas, with the values they have there, into the row
    // template, whose amount cells are empty: the book must be saved with the template's values.
    const auto loaded = reload(saveElement(*budget));
    const engine::Sheet& templates = *loaded->getPageByName("$Лист_Шаблоны");
    ASSERT_NE(templates.cell(0, 4), nullptr);
    EXPECT_TRUE(templates.cell(0, 4)->hasFormula());
    EXPECT_EQ(templates.value(0, 4), engine::Value(0.0));
}
