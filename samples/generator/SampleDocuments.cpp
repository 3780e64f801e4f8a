/*
 * Builds two budget XML files in memory. Fixed rows go into an engine book, which is written to a
 * stream and read into a spreadsheet object; its sheet models are then described and the result is
 * saved as the template. The second file starts from the template's bytes: the root element gets
 * another identity, and the main page is emptied and refilled with other rows. Both paths write
 * rows through putRow, totalFormula and formatMoney, so a change there alters both files.
 */
#include "SampleDocuments.h"

#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/BookStream.h"
#include "engine/CellInput.h"
#include "engine/Recalc.h"
#include "engine/Sheet.h"
#include "engine/Style.h"

#include <QBuffer>
#include <QDomDocument>
#include <QStringList>

#include <iterator>

namespace tabulon::samples {

namespace {

// Formulas and service page names below spell the sheet names out again as literals, so renaming a
// sheet means changing those too.
const QString kTemplateName = QStringLiteral("Бюджетный план");
const QString kMainSheet = QStringLiteral("Лист");
const QString kCalcSheet = QStringLiteral("Расчёт");

// One data row of the primary sheet: the two key codes, the plan and its correction. The total
// column holds the row template's formula; rows of the section 0300 are doubled by a cell
// template of their own.
struct BudgetRow {
    // Codes are kept bare here; asText adds the apostrophe on writing, and totalFormula compares
    // the bare text.
    QString kd;
    QString kfsr;
    double plan;
    double correction;
};

// Fills a row from column 0. An empty text leaves its cell untouched but still takes up a
// position: {"a", "", "b"} writes columns 0 and 2.
void putRow(engine::Sheet& page, int row, const QStringList& texts) {
    for (int col = 0; col < texts.size(); ++col)
        if (!texts[col].isEmpty()) engine::cellinput::setText(page, row, col, texts[col]);
}

// Amounts show as money in the display locale: 15 400,50.
void formatMoney(engine::Sheet& page, int row, int firstCol, int lastCol) {
    engine::StyleTable& styles = page.book().styles();
    for (int col = firstCol; col <= lastCol; ++col) {
        const engine::Cell* cell = page.cell(row, col);
        // A position without a cell starts from style 0. Copying the present style keeps its other
        // attributes while the number format is replaced.
        engine::Style style = styles.at(cell ? cell->style : 0);
        style.numberFormat = QStringLiteral("#,##0.00");
        page.setStyle(row, col, styles.intern(style));
    }
}

// Wide enough for the captions over them and for millions with kopecks.
void sizeBudgetColumns(engine::Sheet& page) {
    // The sixth width belongs to the column that describePrimarySheet hides.
    const int widths[] = {120, 130, 110, 110, 110, 160};
    for (int col = 0; col < static_cast<int>(std::size(widths)); ++col) page.setColumnWidth(col, widths[col]);
}

// Budget codes are texts: "0100" must not lose its leading zero.
QString asText(const QString& code) {
    return u'\'' + code;
}

// Takes a zero-based row, while formulas count from one: row 1 of section 0200 gives "=C2+D2", row
// 2 of section 0300 gives "=C3*2".
QString totalFormula(const BudgetRow& row, int r) {
    const QString line = QString::number(r + 1);
    return row.kfsr == "0300" ? "=C" + line + "*2" : "=C" + line + "+D" + line;
}

// The pages as the template designer leaves them. The parameters pages start empty: the
// structures are written into them when the document is saved.
void buildPages(engine::Book& book, const std::vector<BudgetRow>& rows) {
    // Declared before the first sheet is added and kept until the function returns, so it spans
    // the writes below.
    const engine::Recalc recalc(book);  // the saved book carries the formulas' values
    engine::Sheet& main = book.addSheet(kMainSheet);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const BudgetRow& row = rows[r];
        // QString::number keeps six significant digits by default: 15400.5 goes through whole, but
        // 1234567 would become 1.23457e+06. Amounts with more digits need an explicit precision.
        putRow(main, r,
               {asText(row.kd), asText(row.kfsr), QString::number(row.plan), QString::number(row.correction),
                totalFormula(row, r)});
        formatMoney(main, r, 2, 4);
    }
    sizeBudgetColumns(main);
    // The kind of each sheet's functions is part of the template book.
    putRow(book.addSheet("$Лист_Параметры"), 4, {"COLUMN FUNCTIONS"});

    engine::Sheet& templates = book.addSheet("$Лист_Шаблоны");
    // Row index 1 is spreadsheet row 2, hence C2 in the formula. The two codes are those of the
    // 0300 row in both row sets of buildSamples.
    putRow(templates, 1, {asText("1050101101"), asText("0300"), "", "", "=C2*2"});
    formatMoney(templates, 1, 2, 4);

    engine::Sheet& totals = book.addSheet("$Лист_Итоги");
    // The ranges run down the whole column, so the same formulas serve the template's three rows
    // and the document's six.
    putRow(totals, 0,
           {"Итого", "", "=SUM(Лист!$C$1:$C$65536)", "=SUM(Лист!$D$1:$D$65536)", "=SUM(Лист!$E$1:$E$65536)"});
    formatMoney(totals, 0, 2, 4);
    sizeBudgetColumns(totals);

    engine::Sheet& calc = book.addSheet(kCalcSheet);
    // With the template rows the totals are 1200, 850 and 600, together 2650, so this fund comes
    // to 795 and the reserve below to 132.5.
    putRow(calc, 0, {"Фонд оплаты труда", "=SUM(Лист!$E$1:$E$65536)*0.3"});
    putRow(calc, 1, {"Резервный фонд", "=SUM(Лист!$E$1:$E$65536)*0.05"});
    // The value stays empty: describeCalcSheet points the FORECAST function at this cell.
    putRow(calc, 2, {"Прогноз поступлений", ""});
    for (int r = 0; r < 3; ++r) formatMoney(calc, r, 1, 1);
    calc.setColumnWidth(0, 220);
    calc.setColumnWidth(1, 120);
    putRow(book.addSheet("$Расчёт_Параметры"), 4, {"CUSTOM FUNCTIONS"});

    engine::Sheet& extra = book.addSheet("$БК");
    putRow(extra, 0, {"Численность населения, чел.", "12500"});
    putRow(extra, 1, {"Индекс потребительских цен", "1.045"});
    // Divides by the population in B1, so the order of these rows matters: 2650 / 12500 gives
    // 0.212, shown with two decimals.
    putRow(extra, 2, {"Доходы на душу населения", "=SUM(Лист!$E$1:$E$65536)/B1"});
    formatMoney(extra, 2, 1, 1);
    extra.setColumnWidth(0, 135);
    extra.setColumnWidth(1, 80);
    // The section's page name already begins with a dollar sign, so its parameters page has two.
    putRow(book.addSheet("$$БК_Параметры"), 4, {"ROW FUNCTIONS"});
    book.addSheet("$Поля");
}

// Ties a caption and a key field to the same column id and makes the column read-only. The
// database field name is derived: "KD" gives "KD_ID".
void addKeyColumn(TSSSheet& sheet, int column, const QString& caption, const QString& kind,
                  const QString& field) {
    TSSCaption& header = sheet.Captions().Add();
    header.SetColumnID(column);
    header.SetCaption(caption);
    header.SetIsKeyColumn(true);
    TSSKeyField& key = sheet.KeyFields().Add();
    key.SetColumnID(column);
    key.SetCaption(kind);
    key.SetFieldName(field);
    key.SetDBFieldName(field + "_ID");
    sheet.getProperties().setPropertyValue(column, "READONLY", "1");
}

void addAmountColumn(TSSSheet& sheet, int column, const QString& caption, const QString& field) {
    TSSCaption& header = sheet.Captions().Add();
    header.SetColumnID(column);
    header.SetCaption(caption);
    // Without a field name the column gets a caption but no amount field, as column 5 of the
    // primary sheet does.
    if (field.isEmpty()) return;
    TSSAmountField& amount = sheet.AmountFields().Add();
    amount.SetColumnID(column);
    amount.SetFieldName(field);
}

// Returns the entry inside the collection, so that the caller can still set its column or row;
// callers finish with it before adding the next.
TSSFunction& addFunction(TSSFunctions& functions, const QString& name, const QString& caption,
                         const QString& id, const QString& params) {
    TSSFunction& function = functions.Add();
    function.SetName(name);
    function.SetCaption(caption);
    function.SetFunctionID(id);
    function.SetFuncParams(params);
    return function;
}

// Column ids are the positions putRow fills: 0 and 1 the codes, 2 the plan, 3 the correction, 4
// the total. Moving a column in buildPages means renumbering here as well.
void describePrimarySheet(TSSSheet& sheet) {
    addKeyColumn(sheet, 0, "Код дохода", "NAME_KD", "KD");
    addKeyColumn(sheet, 1, "Раздел, подраздел", "NAME_KFSR", "KFSR");
    addAmountColumn(sheet, 2, "План", "PLAN");
    addAmountColumn(sheet, 3, "Уточнение", "CORRECTION");
    addAmountColumn(sheet, 4, "Итого", "TOTAL");
    addAmountColumn(sheet, 5, "Служебная отметка", "");
    TSSStdCustomProperties& properties = sheet.getProperties();
    // Column 4 holds totalFormula's result, which typing would overwrite.
    properties.setPropertyValue(4, "READONLY", "1");
    properties.setPropertyValue(4, "TOTALS_FIELDNAME", "TOTAL_SUM");
    properties.setPropertyValue(5, "VISIBLE", "0");
    sheet.SetCustomSettings("PRIMARY_SHEET", "1");
    // Two frozen columns, matching the two key columns.
    sheet.SetFrozenColumns(2);

    addFunction(sheet.Functions(), "PLAN_FACT", "Факт прошлого года", "12", "YEAR=%YEAR%,KIND=FACT")
        .SetColumnID("2");
    addFunction(sheet.TotalsFunctions(), "TOTAL_LIMIT", "Лимит по бюджету", "21", "BUDGET=%BUDGET%")
        .SetColumnID("4");
    TSSFunction& remainder = addFunction(sheet.TotalsFunctions(), "TOTAL_REST", "Остаток лимита", "22", "");
    remainder.SetColumnID("3");
}

void describeCalcSheet(TSSSheet& sheet) {
    addAmountColumn(sheet, 0, "Показатель", "");
    addAmountColumn(sheet, 1, "Значение", "VALUE");
    TSSFunction& forecast =
        addFunction(sheet.SheetFunctions(), "FORECAST", "Прогноз поступлений", "31", "YEAR=%YEAR%");
    // Column 1 and row 2 together are cell B3, left empty beside its caption in buildPages.
    forecast.SetColumnID("1");
    forecast.SetRowID("2");
}

void describeExtraSection(TSSExtraSection& section) {
    for (const auto& [column, caption] : {std::pair{0, "Показатель"}, std::pair{1, "Значение"}}) {
        TSSCaption& header = section.Captions().Add();
        header.SetColumnID(column);
        header.SetCaption(caption);
    }
    for (const auto& [row, field] : {std::pair{0, "POPULATION"}, std::pair{1, "CPI"}}) {
        TSSAmountField& amount = section.AmountFields().Add();
        // The section's amounts run down the page, so the id given here is a row: 0 for the
        // population in B1, 1 for the index in B2.
        amount.SetColumnID(row);
        amount.SetFieldName(field);
    }
    addFunction(section.Functions(), "POPULATION", "Численность населения", "41", "YEAR=%YEAR%")
        .SetRowID("0");
    addFunction(section.Functions(), "CPI", "Индекс цен", "42", "YEAR=%YEAR%").SetRowID("1");
    // The id is a row again: 2 is the income per head, a formula.
    section.getProperties().setPropertyValue(2, "READONLY", "1");
    section.SetExtraSectionWidth(300);
    section.SetExtraSectionState(TExtraSectionState::essVisible);
}

QByteArray saveDocument(TSpreadSheet& document) {
    QDomDocument out;
    QDomElement element = out.createElement("DOCUMENT");
    out.appendChild(element);
    QString messages;
    document.SaveToXML(element, messages);
    // The indent is part of the bytes that the --check run compares, so another value makes
    // existing files count as stale.
    return out.toByteArray(1);
}

// The template: pages from a book stream, identity from the element, as a host loads it.
QByteArray buildTemplate(const std::vector<BudgetRow>& rows) {
    engine::Book book;
    buildPages(book, rows);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    engine::BookStream::save(book, stream);
    // Saving leaves the position at the end of the buffer; without going back, the load would find
    // nothing to read.
    stream.seek(0);

    QDomDocument xml;
    QDomElement source = xml.createElement("DOCUMENT");
    source.setAttribute("NAME", kTemplateName);
    source.setAttribute("ISTEMPLATE", "1");
    source.setAttribute("CAPTION", kTemplateName);
    source.setAttribute("CAPTION_RULE", "Бюджетный план на %YEAR% год|Бюджет: %BUDGET%");
    source.setAttribute("FACT_TABLE", "F_BUDGET_PLAN");
    TSpreadSheet document(nullptr, true);
    document.LoadFromXML(source);
    document.LoadFromStream(stream);

    // The lookups come after the stream is loaded, because the element holds attributes but no
    // pages. The names must match sheets added in buildPages, since the result is dereferenced
    // directly.
    describePrimarySheet(*document.Sheets().GetSheetByName(kMainSheet, false));
    describeCalcSheet(*document.Sheets().GetSheetByName(kCalcSheet, false));
    describeExtraSection(document.ExtraSection());
    // YEAR and BUDGET are the names between percent signs in the caption rule and the function
    // parameters, so they must change together. BUDGET is added with an empty last argument;
    // buildDocument sets it to 7.
    document.addParamField("Год", "YEAR", "YEAR_ID", "2026");
    document.addParamField("Бюджет", "BUDGET", "BUDGET_ID", "");
    document.addParamField("Вариант", "VARIANT", "VARIANT_ID", "1");
    return saveDocument(document);
}

// A budget's document: the template with the budget's rows, saved under the budget's identity.
QByteArray buildDocument(const QByteArray& templateXml, const std::vector<BudgetRow>& rows) {
    QDomDocument source;
    source.setContent(templateXml);
    QDomElement element = source.documentElement();
    // The identity is changed on the parsed element before loading, so the document object reads
    // the new attributes and not the template's.
    element.setAttribute("NAME", "Бюджетный план: Центральный район");
    element.setAttribute("CAPTION", "Бюджетный план: Центральный район");
    element.setAttribute("PARENTTEMPLATE", kTemplateName);
    element.setAttribute("ISTEMPLATE", "0");
    element.setAttribute("PARENT_ID", "1");
    element.setAttribute("BUDGET_ID", "7");
    TSpreadSheet document(nullptr, true);
    document.LoadFromXML(element);
    // The same budget number as in the BUDGET_ID attribute above; keep the two equal.
    document.setParamFieldValue("BUDGET", "7");

    engine::Sheet& main = *document.getPageByName(kMainSheet);
    const engine::Recalc recalc(main.book());
    // The old rows go before the new ones are written: with fewer rows than the template has,
    // leftovers would still be counted by the whole-column sums. Area bounds are inclusive, hence
    // the minus one.
    main.clearArea(engine::Area{0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1});
    main.setExtent(0, 0);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const BudgetRow& row = rows[r];
        // With the six document rows the total column adds up to 60860.75, which the formulas on
        // the other pages pick up through their references to this sheet.
        putRow(main, r,
               {asText(row.kd), asText(row.kfsr), QString::number(row.plan), QString::number(row.correction),
                totalFormula(row, r)});
        formatMoney(main, r, 2, 4);
    }
    // The key captions were taken for the template's rows.
    document.LoadKeyCaptions();
    return saveDocument(document);
}

}  // namespace

std::vector<SampleFile> buildSamples() {
    // The rows cover a plan without correction, one with a correction (800 + 50 = 850) and the
    // doubled section (300 * 2 = 600).
    const std::vector<BudgetRow> templateRows = {
        {"1010201001", "0100", 1200, 0},
        {"1010202001", "0200", 800, 50},
        {"1050101101", "0300", 300, 0},
    };
    // The first three rows repeat the template's codes. The others add new ones, and section 0100
    // occurs twice under different income codes; the negative correction gives 9800 - 250 = 9550.
    const std::vector<BudgetRow> documentRows = {
        {"1010201001", "0100", 15400.5, 120}, {"1010202001", "0200", 9800, -250},
        {"1050101101", "0300", 3100, 0},      {"1060101003", "0400", 22750, 1000},
        {"1080301001", "0500", 640.25, 0},    {"1110501101", "0100", 5120, 80},
    };
    // Built once and used twice: as a file of its own and as the source from which the document is
    // parsed.
    const QByteArray budgetTemplate = buildTemplate(templateRows);
    return {
        {"budget-template.xml", budgetTemplate},
        {"budget-document.xml", buildDocument(budgetTemplate, documentRows)},
    };
}

}  // namespace tabulon::samples
