/*
 * Times loading, saving and a host-calculated main function on a document of 20,000 data rows. All
 * three start from grownTemplate, which fills the sample template through the engine once, saves
 * it to XML and keeps that XML for the rest of the run. HostOwner and CodeHost stand in for the
 * surrounding application, so no database or dialog takes part. In each benchmark the owner is
 * declared before the document that points to it and is therefore destroyed after it.
 */
#include "document/SSHostFunctions.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/CellInput.h"
#include "engine/FormulaParser.h"
#include "engine/Recalc.h"
#include "engine/Sheet.h"
#include "foundation/SSHostServices.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace tabulon;

namespace {

constexpr int kRows = 20000;

// A host that formats budget codes, so that loading builds real key captions.
class CodeHost : public THostServices {
public:
    // Apart from code formatting, the host answers with nothing, with Ok or with the caller's
    // fallback, so its share of the measured time stays small.
    QString ExecXML(const QString&) override { return {}; }
    QString GetSysParamValue(const QString&, bool, const QString& fallback) override { return fallback; }
    TMessageResult ShowMessage(const QString&, TMessageStyle) override { return TMessageResult::Ok; }
    void WaitOn() override {}
    void WaitOff() override {}
    QString GetFormattedCode(const QString& kind, const QString& code) override { return kind + u' ' + code; }
    QString Lookup(const THostReference&, const QString&, const QString&, const QString&) override {
        return {};
    }
};

// The document reaches its host through this owner; the pointer refers to a member, so it is valid
// just as long as the owner lives.
class HostOwner : public TSpreadSheetOwner {
public:
    void GetCallbackCustomValues(const QString&, QString&) override {}
    void GetCallbackCustomParams(const QString&, QString&) override {}
    void OnParamFieldsLoaded(QString&, QString&, QString&, QString&) override {}
    THostServices* HostServices() override { return &host; }
    CodeHost host;
};

QDomDocument readTemplate() {
    // Located from the path of this source file, two folders up and then into samples.
    QFile file(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../samples/budget-template.xml");
    QDomDocument xml;
    if (!file.open(QIODevice::ReadOnly) || !xml.setContent(&file))
        throw std::runtime_error("the sample template cannot be read");
    return xml;
}

// The sample budget template with 20,000 data rows: distinct income codes, five sections, amounts
// and the row template's total formula.
const QDomDocument& grownTemplate() {
    // The lambda runs on the first call only. Callers ask for the result before their loop or
    // while the clock is stopped, so growing the template is never measured.
    static const QDomDocument grown = [] {
        const QDomDocument source = readTemplate();
        HostOwner owner;
        TSpreadSheet document(&owner, true);
        document.LoadFromXML(source.documentElement());
        document.RestoreKeyValues();
        engine::Sheet& main = *document.getPageByName(QStringLiteral("Лист"));
        // Parsed once for the cell at row 0, column 4 and then given to every row, which saves
        // 20,000 parses of the same text.
        const auto total = engine::FormulaParser::parse(QStringLiteral("=C1+D1"), engine::Dialect::User,
                                                        {0, 4}, engine::BookContext(*document.Book()))
                               .formula;
        for (int row = 0; row < kRows; ++row) {
            // Padding to nine digits after the 1 gives ten-digit codes, all different: row 12
            // becomes 1000000012. The leading apostrophe is the spreadsheet convention for text,
            // as a code is not a number to calculate with.
            engine::cellinput::setText(main, row, 0, QStringLiteral("'1%1").arg(row, 9, 10, QChar(u'0')));
            engine::cellinput::setText(main, row, 1, QStringLiteral("'0%100").arg(row % 5 + 1));
            main.setValue(row, 2, 1000.0 + row);
            main.setValue(row, 3, row % 7);
            main.setFormula(row, 4, total);
        }
        // Comes after the loop because the captions are made for keys that must already be in the
        // cells.
        document.LoadKeyCaptions();
        QDomDocument xml;
        QDomElement element = xml.createElement(QStringLiteral("DOCUMENT"));
        xml.appendChild(element);
        QString messages;
        document.SaveToXML(element, messages);
        return xml;
    }();
    return grown;
}

void BM_LoadFromXML(benchmark::State& state) {
    const QDomElement element = grownTemplate().documentElement();
    HostOwner owner;
    for (auto _ : state) {
        TSpreadSheet document(&owner, true);
        document.LoadFromXML(element);
        benchmark::DoNotOptimize(document.Sheets().Count());
    }
}
BENCHMARK(BM_LoadFromXML)->Unit(benchmark::kMillisecond);

void BM_SaveToXML(benchmark::State& state) {
    HostOwner owner;
    TSpreadSheet document(&owner, true);
    document.LoadFromXML(grownTemplate().documentElement());
    for (auto _ : state) {
        // A new DOM for each iteration; saving into the same one would pile up the output of
        // earlier runs.
        QDomDocument xml;
        QDomElement element = xml.createElement(QStringLiteral("DOCUMENT"));
        QString messages;
        document.SaveToXML(element, messages);
        benchmark::DoNotOptimize(element.firstChild());
    }
}
BENCHMARK(BM_SaveToXML)->Unit(benchmark::kMillisecond);

// A main function over every key row: the request with 20,000 key rows, the host's answer read and
// checked, 20,000 values written and marked, and what the book recalculates after them. The host's
// own time is not counted: its answer is ready before the run.
void BM_MainFunctionOverAllKeyRows(benchmark::State& state) {
    // The answer has one line per key row, numbered from 0, in the form row=value: 0=0, 1=1.5 and
    // so on up to 19999=29998.5.
    QString lines;
    for (int row = 0; row < kRows; ++row) lines += QStringLiteral("%1=%2\r\n").arg(row).arg(row * 1.5);
    const QString answer = QStringLiteral("<R CALC_VERSION=\"1\"><ROWS><![CDATA[") + lines + "]]></ROWS></R>";
    HostOwner owner;
    for (auto _ : state) {
        state.PauseTiming();
        // A new document each time, loaded with the clock stopped, so that the function is always
        // added to a sheet that does not have it yet.
        TSpreadSheet document(&owner, true);
        document.LoadFromXML(grownTemplate().documentElement());
        engine::Recalc recalc(*document.Book());
        TSSHostFunctions functions(document);
        qsizetype sent = 0;
        // Plays the host: it counts the line ends in the key rows it is sent and hands back the
        // prepared answer. It captures sent and answer by reference, and both outlive functions.
        functions.SetOnFastCalculate(
            [&](const QString&, const QString& rows, const QString&, QString& resultData) {
                sent = rows.count(QStringLiteral("\r\n"));
                resultData = answer;
            });
        TSSSheet& sheet = *document.Sheets().GetPrimarySheet();
        state.ResumeTiming();
        functions.addMainFunction(sheet, 3, QStringLiteral("ID=55,PARAMS=YEAR=%YEAR%"));
        state.PauseTiming();
        // The counters show that the work was really done. The last row of column 3 starts as
        // 19999 % 7 = 0 and should read 19999 * 1.5 = 29998.5 once the answer is written.
        state.counters["sentLines"] = static_cast<double>(sent);
        state.counters["lastValue"] = sheet.Sheet()->value(kRows - 1, 3).number();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainFunctionOverAllKeyRows)->Unit(benchmark::kMillisecond);

}  // namespace
