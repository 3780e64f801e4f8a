/*
 * Builds the demo host's database as text files: one SQL schema and one CSV file per table.
 * Reference books, catalogues and generated facts are first put together as in-memory tables, and
 * both kinds of file are then derived from those same tables, so columns and records cannot drift
 * apart. The amounts come from one pseudo-random sequence drawn in a fixed loop order; adding,
 * removing or reordering draws changes the amounts after that point. Identifiers and codes are
 * repeated between tables as plain literals, so a change to one must be followed in the others.
 */
#include "DemoData.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <utility>

namespace tabulon::samples {

namespace {

// The type is SQL text and goes into the CREATE TABLE statement as it stands. Both names are read
// as Latin-1, so keep them to ASCII.
struct Column {
    const char* name;
    const char* type;
};

// A table as the database holds it: its columns, the leading columns that form its primary key,
// and its records as texts (an empty text is stored as NULL in a column that is not a text).
struct Table {
    QString name;
    std::vector<Column> columns;
    // Counts from the left, so key columns must come first in the column list; schemaOf takes the
    // first keyColumns names for the PRIMARY KEY.
    int keyColumns = 1;
    // Each record needs one text per column, in column order; nothing checks this when the files
    // are written.
    std::vector<QStringList> records;
};

// Quotes a field only when it holds a comma, a quote or a line feed, and doubles the quotes
// inside: a"b becomes "a""b". Parameter lists such as YEAR=%YEAR%,BUDGET=%BUDGET% therefore come
// out quoted and stay one field.
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')) return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray csvOf(const Table& table) {
    QStringList lines;
    QStringList header;
    for (const Column& column : table.columns) header << QString::fromLatin1(column.name);
    lines << header.join(u',');
    for (const QStringList& record : table.records) {
        QStringList fields;
        for (const QString& field : record) fields << csvField(field);
        lines << fields.join(u',');
    }
    // The last line ends with a line feed too. A table without records, such as DOCUMENT_VALUES,
    // gives its header line alone.
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// Writes one CREATE TABLE per table, in the order given. The primary key is a separate last
// clause, so keys of one column and of several take the same form.
QByteArray schemaOf(const std::vector<Table>& tables) {
    QString sql = QStringLiteral("-- The demo host's database; the demo runs each statement once, on first start.\n");
    for (const Table& table : tables) {
        QStringList parts;
        QStringList key;
        for (int c = 0; c < static_cast<int>(table.columns.size()); ++c) {
            const Column& column = table.columns[c];
            parts << QStringLiteral("    %1 %2").arg(QString::fromLatin1(column.name), QString::fromLatin1(column.type));
            if (c < table.keyColumns) key << QString::fromLatin1(column.name);
        }
        parts << QStringLiteral("    PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
        sql += QStringLiteral("\nCREATE TABLE %1 (\n%2\n);\n").arg(table.name, parts.join(QStringLiteral(",\n")));
    }
    return sql.toUtf8();
}

// A fixed sequence of numbers in [0, 1): the same amounts on every run and every machine.
class Sequence {
public:
    double next() {
        // The 64-bit unsigned product wraps around on overflow, which is well defined and is what
        // makes the state cycle; a signed type would not do here.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Dropping 11 bits leaves the upper 53, as many as a double holds exactly. Dividing by 2
        // to the power 53 then gives a value that can be 0 but stays below 1.
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }

private:
    // The starting state settles the whole sequence; another value here changes all generated
    // amounts.
    std::uint64_t state_ = 20260101;
};

// Amounts are thousands of roubles with kopecks.
QString money(double amount) {
    // Fixed notation with two decimals and a point, whatever the locale: 48200 gives "48200.00".
    // facts() repeats the same rounding when it sums plans, so the two must stay alike.
    return QString::number(std::round(amount * 100.0) / 100.0, 'f', 2);
}

struct Code {
    const char* code;
    const char* caption;
    // In sections() the same field is not an amount but a fraction: 0.02 for "0102". facts()
    // multiplies the two bases, so an income code needs an amount here and a section a fraction.
    double base;  // the yearly plan of the whole district, thousands of roubles
};

// The list is built on the first call and shared afterwards, so the reference stays valid. Its
// order matters: facts() walks it by index, and the position decides which random draws a code
// receives.
const std::vector<Code>& incomeCodes() {
    static const std::vector<Code> codes = {
        {"1010201001", "Налог на доходы физических лиц, исчисленный налоговым агентом", 48200},
        {"1010202001", "Налог на доходы физических лиц, зарегистрированных как предприниматели", 3150},
        {"1010203001", "Налог на доходы физических лиц по декларациям", 1240},
        {"1030223001", "Акцизы на дизельное топливо", 2870},
        {"1030224001", "Акцизы на моторные масла", 96},
        {"1030225001", "Акцизы на автомобильный бензин", 3420},
        {"1050101101", "Налог по упрощённой системе: доходы", 6100},
        {"1050102101", "Налог по упрощённой системе: доходы, уменьшенные на расходы", 2380},
        {"1050301001", "Единый сельскохозяйственный налог", 740},
        {"1050401002", "Налог по патентной системе налогообложения", 910},
        {"1060103010", "Налог на имущество физических лиц", 1630},
        {"1060603310", "Земельный налог с организаций", 4250},
        {"1060604310", "Земельный налог с физических лиц", 1980},
        {"1080301001", "Государственная пошлина по делам в судах общей юрисдикции", 1120},
        {"1110501310", "Арендная плата за земельные участки", 3560},
        {"1110503510", "Доходы от сдачи в аренду муниципального имущества", 1470},
        {"1130199510", "Доходы от оказания платных услуг", 820},
        {"1140205310", "Доходы от продажи муниципального имущества", 1310},
        {"1160701010", "Штрафы за нарушение условий муниципальных контрактов", 150},
        {"1170505010", "Прочие неналоговые доходы", 240},
    };
    return codes;
}

const std::vector<Code>& sections() {
    static const std::vector<Code> codes = {
        {"0100", "Общегосударственные вопросы", 0.09},
        {"0102", "Функционирование высшего должностного лица", 0.02},
        {"0104", "Функционирование местной администрации", 0.07},
        {"0106", "Обеспечение деятельности финансовых органов", 0.03},
        {"0111", "Резервные фонды", 0.01},
        {"0113", "Другие общегосударственные вопросы", 0.03},
        {"0300", "Национальная безопасность и правоохранительная деятельность", 0.02},
        {"0309", "Защита населения и территории от чрезвычайных ситуаций", 0.02},
        {"0400", "Национальная экономика", 0.05},
        {"0409", "Дорожное хозяйство (дорожные фонды)", 0.08},
        {"0500", "Жилищно-коммунальное хозяйство", 0.04},
        {"0502", "Коммунальное хозяйство", 0.06},
        {"0503", "Благоустройство", 0.04},
        {"0700", "Образование", 0.05},
        {"0701", "Дошкольное образование", 0.10},
        {"0702", "Общее образование", 0.14},
        {"0801", "Культура", 0.05},
        {"1001", "Пенсионное обеспечение", 0.02},
        {"1003", "Социальное обеспечение населения", 0.03},
        {"1101", "Физическая культура", 0.02},
        {"1202", "Периодическая печать и издательства", 0.01},
    };
    return codes;
}

// The territory and level are identifiers in REF_TERRITORY and REF_BUDGLEVEL, whose records are
// written out by hand in referenceBooks(); a new value here needs a record there.
struct Budget {
    int id;
    const char* caption;
    int territory;
    int level;
    double share;  // of the district's amounts
    int population;
};

// Identifier 7 is also written as the default BUDGET parameter and in facts(), where it selects
// the budget whose plan becomes the document's rows.
const std::vector<Budget>& budgets() {
    static const std::vector<Budget> list = {
        {7, "Бюджет Центрального района", 1, 2, 1.0, 12500},
        {8, "Бюджет Северного сельского поселения", 2, 3, 0.18, 2310},
        {9, "Бюджет Озёрного сельского поселения", 3, 3, 0.11, 1480},
        {10, "Бюджет городского поселения Лесной", 4, 3, 0.27, 3960},
    };
    return list;
}

// The range 2024 to 2026 is three years, and facts() relies on that: its loops and its growth,
// price and sum arrays are all sized for three. Moving one of these constants alone breaks the
// match.
constexpr int kFirstYear = 2024;
constexpr int kPlanYear = 2026;

// Which sections an income code is planned under: most, but not all, so that the rows differ.
bool planned(std::size_t kd, std::size_t section) {
    return (kd * 7 + section * 3) % 7 != 0;
}

// Makes a two-column book keyed by a numeric identifier. Captions are decoded as UTF-8, since they
// hold Cyrillic text.
Table referenceTable(const char* name, const std::vector<std::pair<int, const char*>>& records) {
    Table table{name, {{"ID", "INTEGER"}, {"CAPTION", "TEXT"}}, 1, {}};
    for (const auto& [id, caption] : records) table.records.push_back({QString::number(id), QString::fromUtf8(caption)});
    return table;
}

std::vector<Table> referenceBooks() {
    std::vector<Table> tables;
    Table budget{"REF_BUDGET", {{"ID", "INTEGER"}, {"CAPTION", "TEXT"}, {"TERRITORY_ID", "INTEGER"}, {"BUDGLEVEL_ID", "INTEGER"}}, 1, {}};
    for (const Budget& b : budgets())
        budget.records.push_back({QString::number(b.id), QString::fromUtf8(b.caption), QString::number(b.territory),
                                  QString::number(b.level)});
    tables.push_back(budget);
    tables.push_back(referenceTable("REF_TERRITORY", {{1, "Центральный район"},
                                                      {2, "Северное сельское поселение"},
                                                      {3, "Озёрное сельское поселение"},
                                                      {4, "Городское поселение Лесной"}}));
    tables.push_back(referenceTable("REF_BUDGLEVEL", {{1, "Областной бюджет"},
                                                      {2, "Бюджет муниципального района"},
                                                      {3, "Бюджет поселения"}}));
    tables.push_back(referenceTable("REF_ESTIMATE", {{101, "Смета администрации Центрального района"},
                                                     {102, "Смета финансового управления"},
                                                     {103, "Смета управления образования"},
                                                     {104, "Смета отдела культуры и спорта"}}));
    tables.push_back(referenceTable("REF_BUDGRECEIVER",
                                    {{201, "Администрация Центрального района"},
                                     {202, "Финансовое управление администрации Центрального района"},
                                     {203, "Управление образования Центрального района"},
                                     {204, "Отдел культуры и спорта Центрального района"}}));
    tables.push_back(referenceTable("REF_PERIOD_VARIANT", {{1, "Основной вариант"}, {2, "Консервативный вариант"}}));

    Table kd{"REF_KD", {{"CODE", "TEXT"}, {"CAPTION", "TEXT"}}, 1, {}};
    for (const Code& code : incomeCodes()) kd.records.push_back({code.code, QString::fromUtf8(code.caption)});
    tables.push_back(kd);
    // Codes are kept as TEXT, not INTEGER, because section codes start with zeros: "0100" as a
    // number would become 100 and no longer match the KFSR texts in the fact tables.
    Table kfsr{"REF_KFSR", {{"CODE", "TEXT"}, {"CAPTION", "TEXT"}}, 1, {}};
    for (const Code& code : sections()) kfsr.records.push_back({code.code, QString::fromUtf8(code.caption)});
    tables.push_back(kfsr);

    // A "#" takes the next digit of the code; a code with another number of digits stays as it is.
    tables.push_back({"CODE_FORMATS",
                      {{"KIND", "TEXT"}, {"MASK", "TEXT"}},
                      1,
                      {{"KD", "# ## ##### ##"},
                       {"KFSR", "## ##"},
                       {"KCSR", "## # ## #####"},
                       {"KVR", "###"},
                       {"KES", "# # #"},
                       {"KADM", "###"}}});

    // Where the package's reference datasets live in this database.
    tables.push_back({"HOST_REFERENCES",
                      {{"MODULE", "TEXT"}, {"DATASET", "TEXT"}, {"TABLE_NAME", "TEXT"}},
                      2,
                      {{"ExpenseDM", "BUDGET", "REF_BUDGET"},
                       {"ExpenseDM", "ESTIMATE", "REF_ESTIMATE"},
                       {"ExpenseDM", "BUDGLEVEL", "REF_BUDGLEVEL"},
                       {"ClientDM", "TERRITORY", "REF_TERRITORY"},
                       {"StdDM", "BUDGRECEIVER", "REF_BUDGRECEIVER"},
                       {"PlanningDM", "PL_GF_VARIANTS", "REF_PERIOD_VARIANT"},
                       {"SpreadSheetDM", "FUNCTIONS", "HOST_FUNCTIONS"},
                       {"SpreadSheetDM", "FUNC_PARAMS", "FUNC_PARAMS"}}});
    return tables;
}

// The functions the host computes for documents. METHOD says how (the demo knows each method's
// query); MEASURE and YEAR_SHIFT are the method's settings; PARAMS are the parameters a new
// function of the kind starts with.
Table hostFunctions() {
    // Several functions may share a METHOD and differ by settings: FACT_BY_KEY and PLAN_BY_KEY are
    // both KEY_SUM, the first with a shift of -1 and KIND=FACT, the second with 0 and KIND=PLAN.
    // The parameter names used in PARAMS all have a caption in FUNC_PARAMS, and the KIND values
    // are those facts() writes.
    return {"HOST_FUNCTIONS",
            {{"ID", "INTEGER"},
             {"NAME", "TEXT"},
             {"CAPTION", "TEXT"},
             {"METHOD", "TEXT"},
             {"MEASURE", "TEXT"},
             {"YEAR_SHIFT", "INTEGER"},
             {"DESCRIPTION", "TEXT"},
             {"PARAMS", "TEXT"}},
            1,
            {{"12", "FACT_BY_KEY", "Факт прошлого года", "KEY_SUM", "", "-1",
              "Сумма вида KIND (PLAN или FACT) за год перед YEAR по коду дохода и разделу строки", "YEAR=%YEAR%,BUDGET=%BUDGET%,KIND=FACT"},
             {"13", "PLAN_BY_KEY", "План года", "KEY_SUM", "", "0",
              "Сумма вида KIND за год YEAR по коду дохода и разделу строки", "YEAR=%YEAR%,BUDGET=%BUDGET%,KIND=PLAN"},
             {"21", "BUDGET_LIMIT", "Лимит по бюджету", "LIMIT", "", "0", "Лимит бюджета BUDGET на год YEAR", "YEAR=%YEAR%,BUDGET=%BUDGET%"},
             {"22", "LIMIT_REST", "Остаток лимита", "LIMIT_REST", "PLAN", "0",
              "Лимит бюджета за вычетом его плана на год YEAR", "YEAR=%YEAR%,BUDGET=%BUDGET%"},
             {"31", "FORECAST", "Прогноз поступлений", "FORECAST", "FACT", "-1",
              "Исполнение прошлого года, умноженное на индекс потребительских цен года YEAR", "YEAR=%YEAR%,BUDGET=%BUDGET%"},
             {"41", "POPULATION", "Численность населения", "INDICATOR", "POPULATION", "0",
              "Численность населения бюджета на год YEAR, чел.", "YEAR=%YEAR%,BUDGET=%BUDGET%"},
             {"42", "CPI", "Индекс потребительских цен", "INDICATOR", "CPI", "0",
              "Индекс потребительских цен года YEAR к прошлому году", "YEAR=%YEAR%,BUDGET=%BUDGET%"}}};
}

// demo.schema_version changes with every change of the tables: a database made from older files is
// not used with newer code.
std::vector<Table> catalogues() {
    std::vector<Table> tables;
    tables.push_back(hostFunctions());
    tables.push_back({"FUNC_PARAMS",
                      {{"NAME", "TEXT"}, {"CAPTION", "TEXT"}},
                      1,
                      {{"YEAR", "Год"}, {"BUDGET", "Бюджет"}, {"KIND", "Вид суммы"}, {"VARIANT", "Вариант расчёта"}}});
    // The records are keyed by POSITION, so a function added in the middle means renumbering those
    // after it. Some examples contain quotes, which csvField doubles on output.
    tables.push_back(
        {"FORMULA_FUNCTIONS",
         {{"POSITION", "INTEGER"}, {"NAME", "TEXT"}, {"ALT_NAME", "TEXT"}, {"EXAMPLE", "TEXT"}, {"DESCRIPTION", "TEXT"}},
         1,
         {{"1", "SUM", "Сумма", "SUM(C1:C20) — сумма чисел диапазона", "Складывает числа диапазонов и значений"},
          {"2", "ROUND", "Округление", "ROUND(C1;2) — до копеек", "Округляет число до указанного числа знаков"},
          {"3", "IF", "Условие", "IF(C1>0;C1;0) — только положительные",
           "Даёт второй аргумент, когда условие истинно, иначе третий"},
          {"4", "MAX", "Наибольшее", "MAX(C1:C20)", "Наибольшее из чисел"},
          {"5", "MIN", "Наименьшее", "MIN(C1:C20)", "Наименьшее из чисел"},
          {"6", "AVERAGE", "Среднее", "AVERAGE(C1:C20)", "Среднее арифметическое чисел"},
          {"7", "AUTOSUM", "Автосумма", "AUTOSUM(C1:C20)", "Сумма чисел, пустые ячейки и тексты пропускаются"},
          {"8", "SUMIF", "Сумма по условию", "SUMIF(A1:A20;\"0100\";C1:C20)",
           "Сумма чисел третьего диапазона в строках, где первый диапазон равен условию"},
          {"9", "LARGE", "k-е наибольшее", "LARGE(C1:C20;2) — второе по величине", "k-е по величине число диапазона"},
          {"10", "WAVERAGE", "Средневзвешенное", "WAVERAGE(C1:C20;D1:D20)", "Среднее значений с весами второго диапазона"},
          {"11", "ROUNDFIT", "Округление с подгонкой", "ROUNDFIT(C1;C$1:C$20;0)",
           "Округляет так, чтобы сумма округлённых значений столбца совпала с округлённой суммой"},
          {"12", "RANK", "Ранг", "RANK(C1;C1:C20)", "Место числа в списке по убыванию"}}});
    tables.push_back({"SYS_PARAMS",
                      {{"NAME", "TEXT"}, {"VALUE", "TEXT"}},
                      1,
                      {{"demo.schema_version", "2"},
                       {"ss.templates.income.nodiff", "Бюджетный план"},
                       {"ss.templates.income.nodiff.oneyear", "Бюджетный план на год"},
                       {"pl_spreadsheet_autorecalc_lock", "0"},
                       {"calc.data_version", "1"},
                       {"caption.REGION", "Центральный район"},
                       {"caption.HEAD", "Финансовое управление администрации Центрального района"}}});
    tables.push_back({"TEMPLATES",
                      {{"ID", "INTEGER"}, {"BASIC", "TEXT"}, {"NAME", "TEXT"}, {"FILE_NAME", "TEXT"}},
                      1,
                      {{"1", "1", "Бюджетный план", "budget-template.xml"}}});
    tables.push_back({"SPREADSHEETS",
                      {{"ID", "INTEGER"}, {"NAME", "TEXT"}, {"ROOT_CATEGORY_ID", "INTEGER"}},
                      1,
                      {{"1", "Бюджетный план", "100"}, {"7", "Бюджетный план: Центральный район", "100"}}});
    // What a document hands back that has no column of its fact table (totals, indicators).
    tables.push_back({"DOCUMENT_VALUES", {{"NAME", "TEXT"}, {"VALUE", "TEXT"}}, 1, {}});
    // YEAR follows kPlanYear, but BUDGET is a literal that must name a budget from budgets().
    // Together they point at the year and budget that facts() uses for F_BUDGET_PLAN.
    tables.push_back({"DEFAULT_PARAMS",
                      {{"NAME", "TEXT"}, {"VALUE", "TEXT"}},
                      1,
                      {{"YEAR", QString::number(kPlanYear)}, {"BUDGET", "7"}, {"VARIANT", "1"}}});
    return tables;
}

// Plan and actual amounts of every budget by year and key, the document's own rows, the budgets'
// limits and the indicators of the extra section.
std::vector<Table> facts() {
    // The first five columns identify an amount, so plan and actual of the same year, code and
    // section are two records that differ in KIND.
    Table amounts{"F_AMOUNTS",
                  {{"BUDGET_ID", "INTEGER"},
                   {"YEAR", "INTEGER"},
                   {"KIND", "TEXT"},
                   {"KD", "TEXT"},
                   {"KFSR", "TEXT"},
                   {"AMOUNT", "NUMERIC(15,2)"}},
                  5,
                  {}};
    // The key is only the code and section, with no budget or year, so this table has room for the
    // rows of a single budget and year; adding a second would repeat keys.
    Table document{"F_BUDGET_PLAN",
                   {{"KD", "TEXT"}, {"KFSR", "TEXT"}, {"PLAN", "NUMERIC(15,2)"}, {"CORRECTION", "NUMERIC(15,2)"}, {"TOTAL", "NUMERIC(15,2)"}},
                   2,
                   {}};
    Table limits{"BUDGET_LIMITS", {{"BUDGET_ID", "INTEGER"}, {"YEAR", "INTEGER"}, {"AMOUNT", "NUMERIC(15,2)"}}, 2, {}};
    Table indicators{"INDICATORS",
                     {{"BUDGET_ID", "INTEGER"}, {"YEAR", "INTEGER"}, {"CODE", "TEXT"}, {"VALUE", "NUMERIC(15,3)"}},
                     3,
                     {}};
    // Both arrays are indexed by the year's offset from kFirstYear. Growth is measured against the
    // first year, not the previous one, so 1.118 applies directly to the 2024 level.
    const double growth[] = {1.0, 1.062, 1.118};
    const double prices[] = {1.074, 1.085, 1.045};
    // One sequence serves all budgets, so the amounts of a later budget depend on how many draws
    // the earlier ones took.
    Sequence random;
    for (const Budget& budget : budgets()) {
        // Restarts for each budget, since limits are set per budget and year.
        double planSum[3] = {0, 0, 0};
        for (std::size_t k = 0; k < incomeCodes().size(); ++k) {
            for (std::size_t s = 0; s < sections().size(); ++s) {
                // A skipped pair takes no draws, so changing which pairs are planned shifts the
                // amounts of all pairs that follow.
                if (!planned(k, s)) continue;
                // For code 1010201001 and section 0102 in budget 7 this is 48200 * 0.02 * 1.0 *
                // 3.0 = 2892.
                const double base = incomeCodes()[k].base * sections()[s].base * budget.share * 3.0;
                for (int y = 0; y < 3; ++y) {
                    const int year = kFirstYear + y;
                    // The random factor lies between 0.9 and 1.1. The base of 2892 gives a 2026
                    // plan between about 2909.93 and 3556.58.
                    const double plan = base * growth[y] * (0.9 + 0.2 * random.next());
                    // Rounding each amount before adding makes the sum agree with the amounts as
                    // money() writes them; summing the raw values could differ by some kopecks.
                    planSum[y] += std::round(plan * 100.0) / 100.0;
                    // Returns a new list on each call, so appending an amount to it leaves no
                    // trace in the next key.
                    const auto key = [&](const char* kind) {
                        return QStringList{QString::number(budget.id), QString::number(year), kind,
                                           incomeCodes()[k].code, sections()[s].code};
                    };
                    amounts.records.push_back(key("PLAN") << money(plan));
                    // The plan year has no actual amounts. For 2024 and 2025 the actual is 93 to
                    // 104 percent of the plan, and the draw is taken only in those years.
                    if (year < kPlanYear) amounts.records.push_back(key("FACT") << money(plan * (0.93 + 0.11 * random.next())));
                    if (budget.id == 7 && year == kPlanYear) {
                        const double draw = random.next();
                        // About seven rows in ten get no correction. The rest get between -15 and
                        // +15 percent of the plan: with a plan of 1000, a draw of 0.75 gives -100
                        // and one of 0.9 gives 50.
                        const double correction = draw < 0.7 ? 0.0 : plan * (draw - 0.85);
                        // The plan is the same value as the budget's PLAN record for that year, so
                        // the document and F_AMOUNTS agree. TOTAL is left empty and is stored as
                        // NULL.
                        document.records.push_back({incomeCodes()[k].code, sections()[s].code, money(plan),
                                                    money(correction), ""});
                    }
                }
            }
        }
        // Runs after the code and section loops because the limit needs the finished sums.
        for (int y = 0; y < 3; ++y) {
            const QString year = QString::number(kFirstYear + y);
            // The limit is 3 percent above the planned total, which leaves a positive rest for
            // each budget and year.
            limits.records.push_back({QString::number(budget.id), year, money(planSum[y] * 1.03)});
            // The population in budgets() is that of the last year, and each earlier year has 60
            // fewer: budget 7 gets 12380, 12440 and 12500. The appended zeros match the three
            // decimals of the VALUE column.
            indicators.records.push_back(
                {QString::number(budget.id), year, "POPULATION", QString::number(budget.population - 60 * (2 - y)) + ".000"});
            indicators.records.push_back({QString::number(budget.id), year, "CPI", QString::number(prices[y], 'f', 3)});
        }
    }
    return {amounts, document, limits, indicators};
}

}  // namespace

// The schema comes first, followed by the CSV files in table order. File names are taken from the
// table names, so renaming a table renames its file as well.
std::vector<SampleFile> buildDemoData() {
    std::vector<Table> tables = referenceBooks();
    // The outer loop takes each vector by value on purpose: elements of an initialiser list are
    // const, so tables can be moved only out of a copy.
    for (std::vector<Table> more : {catalogues(), facts()})
        for (Table& table : more) tables.push_back(std::move(table));
    std::vector<SampleFile> files{{"demo/schema.sql", schemaOf(tables)}};
    for (const Table& table : tables) files.push_back({"demo/" + table.name + ".csv", csvOf(table)});
    return files;
}

}  // namespace tabulon::samples
