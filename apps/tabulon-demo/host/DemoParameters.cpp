/*
 * Looks up single values through QueryValue, each in its own table, to fill in what the document
 * leaves open. The three callbacks share only the connection, so they can run in any order; a
 * failing statement leaves them as ESSError.
 */
#include "host/DemoParameters.h"

#include "foundation/StringList.h"
#include "host/DemoSql.h"

namespace tabulon::demo {

void TDemoParameters::ParamFieldLoaded(const QString& name, QString& caption, QString& value) {
    // Without a matching row the lookup gives an invalid variant, which converts to empty text, so
    // the value stays empty.
    if (value.isEmpty())
        value = QueryValue(database_, QStringLiteral("SELECT VALUE FROM DEFAULT_PARAMS WHERE NAME = ?"), {name}).toString();
    if (caption.isEmpty())
        caption = QueryValue(database_, QStringLiteral("SELECT CAPTION FROM FUNC_PARAMS WHERE NAME = ?"), {name}).toString();
}

void TDemoParameters::CustomValue(const QString& documentParams, const QString& fieldName, QString& value) {
    const TStringList params = TStringList::FromCommaText(documentParams);
    bool yearOk = false;
    bool budgetOk = false;
    const int year = params.Values(QStringLiteral("YEAR")).toInt(&yearOk);
    const qlonglong budget = params.Values(QStringLiteral("BUDGET")).toLongLong(&budgetOk);
    // A YEAR or BUDGET that does not read as an integer ends the call before any query.
    if (!yearOk || !budgetOk) return;
    const QVariant found =
        QueryValue(database_, QStringLiteral("SELECT VALUE FROM INDICATORS WHERE BUDGET_ID = ? AND YEAR = ? AND CODE = ?"),
                   {budget, year, fieldName});
    if (found.isValid() && !found.isNull()) value = QString::number(found.toDouble(), 'g', 15);
}

QString TDemoParameters::CustomParams(const QString& names) {
    const TStringList asked = TStringList::FromCommaText(names);
    TStringList answer;
    for (qsizetype i = 0; i < asked.Count(); ++i) {
        // An entry without a name part is itself the name: "A=B" and "A" both ask for "caption.A".
        const QString name = asked.Names(i).isEmpty() ? asked.Strings(i) : asked.Names(i);
        const QVariant caption =
            QueryValue(database_, QStringLiteral("SELECT VALUE FROM SYS_PARAMS WHERE NAME = ?"), {QStringLiteral("caption.") + name});
        if (caption.isValid()) answer.Add(name + u'=' + caption.toString());
    }
    return answer.CommaText();
}

}  // namespace tabulon::demo
