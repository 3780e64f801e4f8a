/*
 * Feeds boundary numbers, as text, to the places where a document's columns, rows and identifiers
 * are read. Each place is a pair of steps: prepare plants the value in the models or in the host's
 * answer, and act runs the operation that reads it. The sample document is loaded again for every
 * case, so nothing planted or half-done reaches the next one. An accepted case only has to finish
 * without throwing. A refused one has to throw ESSError naming the value and leave a text snapshot
 * of pages and models as it was.
 */
#include "DocumentFixture.h"

#include "document/SSCoord_Object.h"
#include "document/SSHostFunctions.h"
#include "foundation/SSErrors.h"
#include "sync/SSSynchronizer_Object.h"

#include <functional>
#include <limits>

using namespace tabulon;

namespace {

const QString kLargest = QString::number(std::numeric_limits<int>::max());
// One below the limit leaves room for exactly one more identifier, so it separates "no next
// number" from "the next number is the last".
const QString kBelowLargest = QString::number(std::numeric_limits<int>::max() - 1);
const QString kSmallest = QString::number(std::numeric_limits<int>::min());
// Too long even for a 64-bit integer, so it cannot be read as a number. Some sites then behave as
// if no number were given, others refuse it; the table fixes which.
const QString kBeyond64Bits = QStringLiteral("123456789012345678901234567890");

// Identifiers and positions read from documents, coordinates, host answers and row lists, at the
// edges of the integers: a value the page has no room for is refused with a message naming it, and
// nothing changes; one that fits is taken.
class IdentifierLimitsTest : public tabulon::testing::SampleDocumentTest {
protected:
    IdentifierLimitsTest() : functions(document) {
        // Stands in for the host: whatever answer holds at the moment of the call becomes the
        // result, so a case sets answer in its prepare step.
        functions.SetOnFastCalculate(
            [this](const QString&, const QString&, const QString&, QString& result) { result = answer; });
    }

    // Every page's texts and every model's structures.
    QString state() {
        // Flattens the document to one string so that two moments can be compared with a single
        // equality. Only what is appended here is guarded: a changed cell style, for instance,
        // would go unnoticed.
        QString all;
        for (int i = 0; i < document.Book()->sheetCount(); ++i) {
            const engine::Sheet& page = document.Book()->sheet(i);
            // The caption is written even for a page without cells, so an added or renamed empty
            // page changes the snapshot too.
            all += page.caption() + u':';
            page.forEachCell({0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1}, [&](int row, int col,
                                                                                        const engine::Cell&) {
                all += QString("%1,%2=%3;").arg(col).arg(row).arg(GetCellText(page, col, row));
            });
        }
        std::vector<const TSSSheet*> models{&document.ExtraSection()};
        for (const TSSSheet& model : document.Sheets()) models.push_back(&model);
        for (const TSSSheet* model : models) {
            for (const TSSStdCustomProperty& property : model->getProperties())
                all += QString("p%1=%2;").arg(property.ID()).arg(property.Properties());
            for (const TSSCaption& caption : model->Captions())
                all += QString("c%1=%2;").arg(caption.ColumnID()).arg(caption.Caption());
            // The casts give both pointers one type, which the braced list needs for its element
            // type to be deduced.
            for (const TSSFunctions* list : {static_cast<const TSSFunctions*>(&model->Functions()),
                                             static_cast<const TSSFunctions*>(&model->SheetFunctions())})
                for (const TSSFunction& function : *list) all += function.SaveToString() + u';';
        }
        return all;
    }

    // Builds a coordinate set with one entry, a list nested in a list. For "6", "CAPTION", "X" the
    // inner text is COLUMN=6,CAPTION=X and the outer entry is 6=COLUMN=6,CAPTION=X. The second
    // CommaText has to quote that entry, or its inner comma would split it in two.
    static QString coordinate(const QString& column, const QString& name, const QString& value) {
        TStringList entries, set;
        entries.Add("COLUMN=" + column);
        entries.Add(name + u'=' + value);
        set.Add(column + u'=' + entries.CommaText());
        return set.CommaText();
    }

    TSSHostFunctions functions;
    QString answer;
};

TEST_F(IdentifierLimitsTest, ValuesAtTheEdgesOfTheIntegersAreTakenOrRefusedWithoutAChange) {
    using Step = std::function<void(const QString& value)>;
    // What puts the value where the site reads it, and the site's operation.
    struct Site {
        // prepare is left empty where the operation takes the value as its argument. It runs
        // outside the try block, so it must not throw: the refusal has to come from act.
        Step prepare, act;
    };
    // A new column needs an identifier above those in use. With 2147483646 planted on column 0,
    // 2147483647 is still free; with 2147483647 planted there is no next one, and the addition has
    // to be refused.
    const Site propertyIdOfANewColumn{
        [this](const QString& value) { sheet().getProperties().setPropertyValue(0, "PROPERTY_ID", value); },
        [this](const QString&) { sheet().syncCoords(coordinate("6", "CAPTION", "Новый"), true, true); }};
    const Site propertyIdOfAColumnWithout{[this](const QString& value) {
                                              sheet().getProperties().setPropertyValue(0, "PROPERTY_ID",
                                                                                       value);
                                              // Blanking column 2 gives fillPropertyIds a column
                                              // to number. Without it no new identifier would be
                                              // needed and the planted limit would not matter.
                                              sheet().getProperties().setPropertyValue(2, "PROPERTY_ID", "");
                                          },
                                          [this](const QString&) { sheet().fillPropertyIds(true, true); }};
    const Site templatePropertyIdOfAColumnWithout{
        [this](const QString& value) {
            sheet().getProperties().setPropertyValue(0, "TEMPLATE_PROPERTY_ID", value);
            sheet().getProperties().setPropertyValue(2, "TEMPLATE_PROPERTY_ID", "");
        },
        [this](const QString&) { sheet().fillPropertyIds(true, false); }};
    // Here the last argument of syncCoords is false, as it is for fillPropertyIds in the other
    // TEMPLATE_PROPERTY_ID site; the PROPERTY_ID sites pass true.
    const Site templatePropertyIdOfAnExtraSectionRow{
        [this](const QString& value) {
            document.ExtraSection().getProperties().setPropertyValue(0, "TEMPLATE_PROPERTY_ID", value);
        },
        [this](const QString&) {
            // A function with nothing but a caption is enough: its saved text travels as the
            // FUNCTION entry of the coordinate for row 2.
            TSSFunction function;
            function.SetCaption("Новая");
            document.ExtraSection().syncCoords(coordinate("2", "FUNCTION", function.SaveToString()), true,
                                               false);
        }};
    const Site coordinateColumn{{}, [this](const QString& value) {
                                    sheet().syncCoords(coordinate(value, "CAPTION", "Где-то"), true, true);
                                }};
    // The extra section is addressed by rows, so the number passed under the name COLUMN is a row
    // here. That is why 1048570 is taken, far beyond the last column.
    const Site extraSectionCoordinateRow{{}, [this](const QString& value) {
                                             document.ExtraSection().syncCoords(
                                                 coordinate(value, "FORMULA", "=1"), true, true);
                                         }};
    // The setter has to keep the raw text, whatever it is, because the range is judged later, by
    // checkFunctionRecords.
    const Site columnFunctionColumn{
        [this](const QString& value) { sheet().Functions().Add().SetColumnID(value); },
        [this](const QString&) { sheet().checkFunctionRecords(); }};
    const Site rowFunctionRow{
        [this](const QString& value) { document.ExtraSection().Functions().Add().SetRowID(value); },
        [this](const QString&) { document.ExtraSection().checkFunctionRecords(); }};
    // A cell function has both a column and a row. The column is fixed at a valid 0, so the row
    // alone decides the outcome.
    const Site cellFunctionRow{[this](const QString& value) {
                                   TSSFunction& function = sheet("Расчёт").SheetFunctions().Add();
                                   function.SetColumnID("0");
                                   function.SetRowID(value);
                               },
                               [this](const QString&) { sheet("Расчёт").checkFunctionRecords(); }};
    const Site answeredExtraSectionColumn{
        [this](const QString& value) {
            // The answer assigns 5 to the column whose number is under test. A readable number
            // that matches no column, such as -5, is accepted; only text that is no integer is
            // refused.
            answer = QString("<R CALC_VERSION=\"2\"><ROWS><![CDATA[%1=5]]></ROWS></R>").arg(value);
        },
        [this](const QString&) {
            // The sample document must contain an extra-section function for row 1, since the
            // result of the lookup is dereferenced at once.
            TSSFunction& function = *document.ExtraSection().Functions().GetByRowID(1);
            functions.fastCalculateExtraSection(function.ColumnID(), function.RowID(), function);
        }};
    // Parses a standalone row record and touches no document, so for this site the snapshot
    // comparison holds by itself and the exception is the real check. A row number of -1 stands
    // for none; -2 is already refused.
    const Site rowListRowNumber{{}, [](const QString& value) {
                                    TSSSyncRow row;
                                    row.SetAsString("Лист," + value + ",101,SUMMA=1");
                                }};

    struct Case {
        const char* site;
        // Refers to one of the local sites above, which therefore have to outlive the table.
        const Site& run;
        QString value;
        bool refused;
    };
    // Column indexes end at 16383, so 16384 is the first one refused. A negative coordinate column
    // asks for a new one: -2 fits, while -16380 does not. The same text may fare differently by
    // site: the thirty-digit value counts as no coordinate, yet as the position of a function
    // record it is an error.
    const Case cases[] = {
        {"PROPERTY_ID of a new column", propertyIdOfANewColumn, kLargest, true},
        {"PROPERTY_ID of a new column", propertyIdOfANewColumn, kBelowLargest, false},
        {"PROPERTY_ID of a new column", propertyIdOfANewColumn, "-5", false},
        {"PROPERTY_ID of a new column", propertyIdOfANewColumn, kBeyond64Bits, false},
        {"PROPERTY_ID of a column without", propertyIdOfAColumnWithout, kLargest, true},
        {"PROPERTY_ID of a column without", propertyIdOfAColumnWithout, kBelowLargest, false},
        {"PROPERTY_ID of a column without", propertyIdOfAColumnWithout, "-5", false},
        {"PROPERTY_ID of a column without", propertyIdOfAColumnWithout, kBeyond64Bits, false},
        {"TEMPLATE_PROPERTY_ID of a column without", templatePropertyIdOfAColumnWithout, kLargest, true},
        {"TEMPLATE_PROPERTY_ID of a column without", templatePropertyIdOfAColumnWithout, kBelowLargest,
         false},
        {"TEMPLATE_PROPERTY_ID of a column without", templatePropertyIdOfAColumnWithout, "-5", false},
        {"TEMPLATE_PROPERTY_ID of a column without", templatePropertyIdOfAColumnWithout, kBeyond64Bits,
         false},
        {"TEMPLATE_PROPERTY_ID of an extra-section row", templatePropertyIdOfAnExtraSectionRow, kLargest,
         true},
        {"TEMPLATE_PROPERTY_ID of an extra-section row", templatePropertyIdOfAnExtraSectionRow, kBelowLargest,
         false},
        {"TEMPLATE_PROPERTY_ID of an extra-section row", templatePropertyIdOfAnExtraSectionRow, "-5", false},
        {"TEMPLATE_PROPERTY_ID of an extra-section row", templatePropertyIdOfAnExtraSectionRow, kBeyond64Bits,
         false},
        {"coordinate column", coordinateColumn, kLargest, true},
        {"coordinate column", coordinateColumn, kBelowLargest, true},
        {"coordinate column", coordinateColumn, "16384", true},
        {"coordinate column", coordinateColumn, "16383", false},
        {"coordinate column (a new one)", coordinateColumn, "-2", false},
        {"coordinate column (a new one)", coordinateColumn, kSmallest, true},
        {"coordinate column (a new one)", coordinateColumn, "-16380", true},
        {"coordinate column (none: a new one)", coordinateColumn, kBeyond64Bits, false},
        {"extra-section coordinate row", extraSectionCoordinateRow, kLargest, true},
        {"extra-section coordinate row", extraSectionCoordinateRow, kBelowLargest, true},
        {"extra-section coordinate row", extraSectionCoordinateRow, "1048570", false},
        {"extra-section coordinate row", extraSectionCoordinateRow, kSmallest, false},
        {"extra-section coordinate row", extraSectionCoordinateRow, kBeyond64Bits, false},
        {"column function's column", columnFunctionColumn, kLargest, true},
        {"column function's column", columnFunctionColumn, kBelowLargest, true},
        {"column function's column", columnFunctionColumn, "16383", false},
        {"column function's column", columnFunctionColumn, "-1", true},
        {"column function's column", columnFunctionColumn, kBeyond64Bits, true},
        {"row function's row", rowFunctionRow, kLargest, true},
        {"row function's row", rowFunctionRow, kBelowLargest, true},
        {"row function's row", rowFunctionRow, "1048570", false},
        {"row function's row", rowFunctionRow, "-1", true},
        {"row function's row", rowFunctionRow, kBeyond64Bits, true},
        {"cell function's row", cellFunctionRow, kLargest, true},
        {"cell function's row", cellFunctionRow, kBelowLargest, true},
        {"cell function's row", cellFunctionRow, "1048574", false},
        {"cell function's row", cellFunctionRow, "-2", true},
        {"cell function's row", cellFunctionRow, kBeyond64Bits, true},
        {"answered extra-section column (names none)", answeredExtraSectionColumn, kLargest, false},
        {"answered extra-section column (names none)", answeredExtraSectionColumn, kBelowLargest, false},
        {"answered extra-section column (names none)", answeredExtraSectionColumn, "-5", false},
        {"answered extra-section column", answeredExtraSectionColumn, kBeyond64Bits, true},
        {"row list row number", rowListRowNumber, kLargest, false},
        {"row list row number", rowListRowNumber, kBelowLargest, false},
        {"row list row number", rowListRowNumber, kSmallest, true},
        {"row list row number (none)", rowListRowNumber, "-1", false},
        {"row list row number", rowListRowNumber, "-2", true},
        {"row list row number", rowListRowNumber, kBeyond64Bits, true},
    };
    // Copies of a QDomElement refer to the same node, so the repeated loads depend on LoadFromXML
    // leaving the element unchanged.
    const QDomElement sample = source.documentElement();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " = " + c.value.toStdString());
        document.LoadFromXML(sample);
        if (c.run.prepare) c.run.prepare(c.value);
        if (!c.refused) {
            EXPECT_NO_THROW(c.run.act(c.value));
            continue;
        }
        // Taken after prepare, which itself alters the models; an earlier snapshot would differ
        // even when act changes nothing.
        const QString before = state();
        try {
            c.run.act(c.value);
            // Reached only when act returns normally. The failure is not fatal, so the state is
            // still compared and the remaining cases still run.
            ADD_FAILURE() << "taken";
        } catch (const ESSError& e) {
            EXPECT_TRUE(e.message().contains(c.value)) << e.message().toStdString();
        }
        EXPECT_EQ(state(), before);
    }
}

}  // namespace
