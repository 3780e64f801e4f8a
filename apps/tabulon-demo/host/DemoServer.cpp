/*
 * Parses an XML request, picks a handler by the root's action attribute and returns the reply as
 * XML text. The handlers build their replies with replyDocument and replyOf, around a SPREADSHEET
 * root. Recalculation computes nothing here: it raises a counter in SYS_PARAMS, which DataVersion
 * reads back.
 */
#include "host/DemoServer.h"

#include "foundation/SSErrors.h"
#include "host/DemoSql.h"

#include <QDomDocument>
#include <QSqlQuery>

namespace tabulon::demo {

namespace {

const QString kDataVersion = QStringLiteral("calc.data_version");

QString replyOf(const QDomDocument& reply) {
    // An indent of -1 adds no line breaks or spaces between elements.
    return reply.toString(-1);
}

QDomDocument replyDocument(QDomElement& root) {
    QDomDocument reply;
    // The caller's root is a handle to the node inside the reply, so attributes and children added
    // to it later appear in the returned document.
    root = reply.createElement(QStringLiteral("SPREADSHEET"));
    reply.appendChild(root);
    return reply;
}

}  // namespace

QString TDemoServer::Handle(const QString& request) {
    QDomDocument document;
    if (!document.setContent(request))
        throw ESSError(QStringLiteral("Сервер получил запрос, который не является документом XML"));
    const QDomElement root = document.documentElement();
    const QString action = root.attribute(QStringLiteral("action"));
    // The tag is tested before any action runs, so a foreign root is refused even if it carries a
    // known action.
    if (root.tagName() != QLatin1String("SPREADSHEET"))
        throw ESSError(QStringLiteral("Сервер не знает запроса «%1»").arg(root.tagName()));
    if (action == QLatin1String("get_templates")) return templates();
    if (action == QLatin1String("get_root_category")) return rootCategory(root.attribute(QStringLiteral("SPREADSHEET_ID")));
    if (action == QLatin1String("recalc_by_facttable") || action == QLatin1String("recalc_facttable"))
        return recalculate(root.attribute(QStringLiteral("tablename")));
    throw ESSError(QStringLiteral("Сервер не знает действия «%1»").arg(action));
}

int TDemoServer::DataVersion() const {
    // A missing row or a text that is not a number reads as version 0.
    return QueryValue(database_, QStringLiteral("SELECT VALUE FROM SYS_PARAMS WHERE NAME = ?"), {kDataVersion})
        .toString()
        .toInt();
}

QString TDemoServer::templates() {
    QDomElement root;
    QDomDocument reply = replyDocument(root);
    QSqlQuery query = RunQuery(database_, QStringLiteral("SELECT BASIC, NAME FROM TEMPLATES ORDER BY ID"));
    while (query.next()) {
        QDomElement item = reply.createElement(QStringLiteral("TEMPLATE"));
        item.setAttribute(QStringLiteral("BASIC"), query.value(0).toString());
        item.setAttribute(QStringLiteral("NAME"), query.value(1).toString());
        root.appendChild(item);
    }
    return replyOf(reply);
}

QString TDemoServer::rootCategory(const QString& spreadSheetId) {
    bool number = false;
    const qlonglong id = spreadSheetId.toLongLong(&number);
    // An identifier that is not an integer skips the query and ends in the same error as an
    // unknown one.
    const QVariant category =
        number ? QueryValue(database_, QStringLiteral("SELECT ROOT_CATEGORY_ID FROM SPREADSHEETS WHERE ID = ?"), {id})
               : QVariant();
    if (!category.isValid()) throw ESSError(QStringLiteral("Таблица «%1» на сервере не найдена").arg(spreadSheetId));
    QDomElement root;
    QDomDocument reply = replyDocument(root);
    root.setAttribute(QStringLiteral("ROOT_CATEGORY_ID"), category.toString());
    return replyOf(reply);
}

QString TDemoServer::recalculate(const QString& tableName) {
    bool known = false;
    // Letter case is ignored, so "facts" finds FACTS. The name is only compared with the
    // database's table list and does not enter a statement.
    for (const QString& table : database_.tables(QSql::Tables))
        known = known || table.compare(tableName, Qt::CaseInsensitive) == 0;
    if (!known) throw ESSError(QStringLiteral("Таблицы фактов «%1» на сервере нет").arg(tableName));
    // The version is kept as text: "4" is read as 4 and written back as "5".
    RunQuery(database_, QStringLiteral("UPDATE SYS_PARAMS SET VALUE = ? WHERE NAME = ?"),
             {QString::number(DataVersion() + 1), kDataVersion});
    QDomElement root;
    QDomDocument reply = replyDocument(root);
    root.setAttribute(QStringLiteral("result"), QStringLiteral("ok"));
    return replyOf(reply);
}

}  // namespace tabulon::demo
