/*
 * Answers calculation requests for a spreadsheet out of the database. FastCalculate looks the
 * function up in HOST_FUNCTIONS, settles its year and budget from the function's own and the
 * document's parameters, and lets the METHOD column choose the computation. The answer is a list
 * of "row=value" lines wrapped in XML, where a row is the position of a line in the request. A
 * missing limit or indicator gives an empty value, while an unknown function or method or a bad
 * parameter raises ESSError.
 */
#include "host/DemoCalculator.h"

#include "foundation/SSErrors.h"
#include "foundation/StringList.h"
#include "host/DemoServer.h"
#include "host/DemoSql.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include <optional>
#include <vector>

namespace tabulon::demo {

namespace {

// Only trailing empty lines are dropped. Inner ones stay, because a line's position is its row
// number in the answer: "a", an empty line and "b" remain three lines, and "b" keeps number 2.
QStringList linesOf(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    QStringList lines = text.split(lineBreak);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// QString::number ignores the locale, so the decimal sign is a point: 5 becomes "5.00".
QString amountText(double amount) {
    return QString::number(amount, 'f', 2);
}

// The codes of the fact tables' keys, by the key kinds that a document's key rows name them by.
struct KeyCodes {
    QString kd;
    QString kfsr;
};

struct FactSum {
    KeyCodes key;
    double amount;
};

// One function to compute: the catalogue's record and the parameters it takes.
struct Calculation {
    QString method;
    QString measure;
    // Holds the year after the catalogue's shift has been added.
    int year = 0;
    qlonglong budget = 0;
};

// The function's own parameter comes before the document's. With YEAR=2025 the result is 2025;
// with YEAR=%BASE% it is the document's BASE; without YEAR it is the document's YEAR. An own
// parameter that is present but empty stays empty and does not fall back.
QString parameter(const TStringList& functionParams, const TStringList& documentParams, const QString& name) {
    static const QRegularExpression reference(QStringLiteral("^%(\\w+)%$"));
    const qsizetype own = functionParams.IndexOfName(name);
    if (own < 0) return documentParams.Values(name);
    const QString value = functionParams.ValueFromIndex(own);
    const QRegularExpressionMatch match = reference.match(value);
    return match.hasMatch() ? documentParams.Values(match.captured(1)) : value;
}

// An empty text fails the conversion too, so a missing parameter stops the calculation with an
// error naming the function and does not count as 0.
qlonglong numberParameter(const QString& text, const QString& name, const QString& function) {
    bool number = false;
    const qlonglong value = text.trimmed().toLongLong(&number);
    if (!number)
        throw ESSError(QStringLiteral("Функция «%1»: параметр %2 не задан или не является числом («%3»)")
                           .arg(function, name, text));
    return value;
}

}  // namespace

QString TDemoCalculator::FastCalculate(const QString& funcAsString, const QString& rows, const QString& params) {
    const TStringList function = TStringList::FromCommaText(funcAsString);
    const QString id = function.Values(QStringLiteral("ID"));
    const QString caption = function.Values(QStringLiteral("CAPTION")).isEmpty() ? id : function.Values(QStringLiteral("CAPTION"));
    bool numericId = false;
    const qlonglong functionId = id.toLongLong(&numericId);
    // An identifier that is not a number is bound as NULL. In SQL nothing equals NULL, so the
    // query finds no row and the error below reports it like an unknown number.
    QSqlQuery record = RunQuery(database_, QStringLiteral("SELECT METHOD, MEASURE, YEAR_SHIFT FROM HOST_FUNCTIONS WHERE ID = ?"),
                                {numericId ? QVariant(functionId) : QVariant()});
    if (!record.next()) throw ESSError(QStringLiteral("Функции «%1» (код %2) нет в каталоге функций").arg(caption, id));

    TStringList documentParams;
    // The document's parameters come one per line, unlike the function's own, which are comma
    // text.
    for (const QString& line : linesOf(params)) documentParams.Add(line);
    const TStringList functionParams = TStringList::FromCommaText(function.Values(QStringLiteral("PARAMS")));
    Calculation calc;
    calc.method = record.value(0).toString();
    calc.measure = record.value(1).toString();
    // The shift is relative to the requested year: 2026 with a shift of -1 computes 2025.
    calc.year = static_cast<int>(numberParameter(parameter(functionParams, documentParams, QStringLiteral("YEAR")),
                                                 QStringLiteral("YEAR"), caption)) +
                record.value(2).toInt();
    calc.budget = numberParameter(parameter(functionParams, documentParams, QStringLiteral("BUDGET")),
                                  QStringLiteral("BUDGET"), caption);
    // The document's parameters are left out on purpose of lookup, so only the function itself can
    // set KIND; otherwise the catalogue's measure is used.
    const QString kind = parameter(functionParams, {}, QStringLiteral("KIND"));
    const QString amountKind = kind.isEmpty() ? calc.measure : kind;

    // SUM over no rows is NULL in SQL, which converts to 0, so a budget without amounts counts as
    // zero.
    const auto sumOfKind = [&](const QString& of) {
        return QueryValue(database_,
                          QStringLiteral("SELECT SUM(AMOUNT) FROM F_AMOUNTS WHERE BUDGET_ID = ? AND YEAR = ? AND KIND = ?"),
                          {calc.budget, calc.year, of})
            .toDouble();
    };
    // Keeps a missing indicator apart from one that is really 0, so the caller can answer with an
    // empty value.
    const auto indicator = [&](const QString& code, int year) -> std::optional<double> {
        const QVariant value =
            QueryValue(database_, QStringLiteral("SELECT VALUE FROM INDICATORS WHERE BUDGET_ID = ? AND YEAR = ? AND CODE = ?"),
                       {calc.budget, year, code});
        if (!value.isValid() || value.isNull()) return std::nullopt;
        return value.toDouble();
    };

    QStringList answer;
    const QStringList rowLines = linesOf(rows);
    if (calc.method == QLatin1String("KEY_SUM")) {
        std::vector<FactSum> sums;
        // One grouped query serves the whole request, and the rows are then matched in memory, so
        // the number of queries does not grow with the number of rows.
        QSqlQuery query = RunQuery(database_,
                                   QStringLiteral("SELECT KD, KFSR, SUM(AMOUNT) FROM F_AMOUNTS WHERE BUDGET_ID = ? AND "
                                                  "YEAR = ? AND KIND = ? GROUP BY KD, KFSR"),
                                   {calc.budget, calc.year, amountKind});
        while (query.next()) sums.push_back({{query.value(0).toString(), query.value(1).toString()}, query.value(2).toDouble()});
        for (qsizetype line = 0; line < rowLines.size(); ++line) {
            const TStringList keys = TStringList::FromCommaText(rowLines[line]);
            const KeyCodes wanted{keys.Values(QStringLiteral("NAME_KD")).trimmed(), keys.Values(QStringLiteral("NAME_KFSR")).trimmed()};
            // An empty key value matches any code.
            double amount = 0;
            // With sums of 10 for codes A and 1, 5 for A and 2, and 7 for B and 1, a row that
            // names only A gets 15.00 and a row without keys gets 22.00. A row that matches
            // nothing gets 0.00.
            for (const FactSum& sum : sums)
                if ((wanted.kd.isEmpty() || wanted.kd == sum.key.kd) && (wanted.kfsr.isEmpty() || wanted.kfsr == sum.key.kfsr))
                    amount += sum.amount;
            answer << QString::number(line) + u'=' + amountText(amount);
        }
    } else if (calc.method == QLatin1String("LIMIT") || calc.method == QLatin1String("LIMIT_REST")) {
        const QVariant limit = QueryValue(
            database_, QStringLiteral("SELECT AMOUNT FROM BUDGET_LIMITS WHERE BUDGET_ID = ? AND YEAR = ?"), {calc.budget, calc.year});
        const bool rest = calc.method == QLatin1String("LIMIT_REST");
        // A limit of 100 with amounts of 30 gives 100.00 for LIMIT and 70.00 for LIMIT_REST.
        // Without a limit record the value stays empty. Only row 0 is answered, whatever rows were
        // sent.
        answer << QStringLiteral("0=") +
                      (limit.isValid() ? amountText(limit.toDouble() - (rest ? sumOfKind(calc.measure) : 0.0)) : QString());
    } else if (calc.method == QLatin1String("FORECAST")) {
        // The index of the following year is used as a factor on this year's sum: 200 with 1.05
        // gives 210.00.
        const std::optional<double> prices = indicator(QStringLiteral("CPI"), calc.year + 1);
        answer << QStringLiteral("0=") + (prices ? amountText(sumOfKind(calc.measure) * *prices) : QString());
    } else if (calc.method == QLatin1String("INDICATOR")) {
        const std::optional<double> value = indicator(calc.measure, calc.year);
        const QString text = value ? QString::number(*value, 'g', 15) : QString();
        // Repeats the same value for each requested row, and still writes row 0 when no rows were
        // sent.
        for (qsizetype line = 0; line < std::max<qsizetype>(rowLines.size(), 1); ++line)
            answer << QString::number(line) + u'=' + text;
    } else {
        throw ESSError(QStringLiteral("Функция «%1»: неизвестный способ расчёта «%2»").arg(caption, calc.method));
    }

    QDomDocument reply;
    QDomElement root = reply.createElement(QStringLiteral("RESULT"));
    root.setAttribute(QStringLiteral("CALC_VERSION"), server_.DataVersion());
    QDomElement lines = reply.createElement(QStringLiteral("ROWS"));
    lines.appendChild(reply.createCDATASection(answer.join(u'\n')));
    root.appendChild(lines);
    reply.appendChild(root);
    // An indent of -1 adds no whitespace between the elements.
    return reply.toString(-1);
}

QString TDemoCalculator::FormulaFunctions() {
    TStringList list;
    QSqlQuery query =
        RunQuery(database_, QStringLiteral("SELECT NAME, ALT_NAME, EXAMPLE, DESCRIPTION FROM FORMULA_FUNCTIONS ORDER BY POSITION"));
    // The keys must stay in the order of the columns in the select above, as they are paired by
    // position. Empty columns are left out of the entry.
    static const char* const kKeys[] = {"NAME", "ALT_NAME", "EXAMPLE", "DESCRIPTION"};
    while (query.next()) {
        TStringList entry;
        for (int k = 0; k < 4; ++k)
            if (!query.value(k).toString().isEmpty())
                entry.Add(QString::fromLatin1(kKeys[k]) + u'=' + query.value(k).toString());
        list.Add(entry.CommaText());
    }
    return list.CommaText();
}

}  // namespace tabulon::demo
