/*
 * Builds requests to the server as text, sends them through the host's ExecXML and, where data is
 * wanted, reads the parsed reply. The helpers in the unnamed namespace leave the start tag open,
 * so each public function adds its own attributes or content and closes the element itself. The
 * two recalculations first ask the user through confirmed and then hand their request to
 * recalculate, which ignores the reply. Nothing is kept between calls.
 */
#include "foundation/SSServerRequests.h"

#include "foundation/SSErrors.h"
#include "foundation/SSHostServices.h"
#include "foundation/StringList.h"

namespace tabulon {

namespace {

const QString kRequestTag = QStringLiteral("SPREADSHEET");

// Line breaks and tabs as character references, so that they survive attribute normalization.
QString attributeValue(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
            // Each source character is replaced once, in a single pass, so the ampersands of
            // inserted references are not escaped again.
            case u'&':
                escaped += QStringLiteral("&amp;");
                break;
            case u'<':
                escaped += QStringLiteral("&lt;");
                break;
            case u'>':
                escaped += QStringLiteral("&gt;");
                break;
            case u'"':
                escaped += QStringLiteral("&quot;");
                break;
            case u'\t':
                escaped += QStringLiteral("&#9;");
                break;
            case u'\n':
                escaped += QStringLiteral("&#10;");
                break;
            case u'\r':
                escaped += QStringLiteral("&#13;");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A "]]>" in the text would end the section early; it is split across two sections instead.
QString cdataText(const QString& text) {
    // The first section ends after the two brackets and the second starts with the ">", so a
    // parser that joins them gets the original text. The replacement works on a copy, as replace
    // changes its string in place.
    return QString(text).replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
}

QString openRequest(const QString& action) {
    // The result stops after the closing quote of the action; the caller must still supply the end
    // of the tag.
    return u'<' + kRequestTag + QStringLiteral(" action=\"") + attributeValue(action) + u'"';
}

QString startTag(const QString& action, const QString& attribute, const QString& value) {
    // Only the value is escaped; the attribute name goes in as given, so callers pass a fixed
    // valid name.
    return openRequest(action) + u' ' + attribute + QStringLiteral("=\"") + attributeValue(value) + u'"';
}

bool confirmed(THostServices& host, const QString& question) {
    return host.ShowMessage(question, TMessageStyle::Confirmation) == TMessageResult::Ok;
}

void recalculate(THostServices& host, const QString& request) {
    // Lives until the function returns, so it spans both the request and the message. If ExecXML
    // throws, the message is skipped and the object is still destroyed.
    TWaitIndication wait(host);
    host.ExecXML(request);
    host.ShowMessage(QStringLiteral("Пересчет произведен"), TMessageStyle::Information);
}

}  // namespace

QString GetListTemplates(THostServices& host, const QString& action, const QString& attributes,
                         const QString& body) {
    const QString request =
        openRequest(action) + u' ' + attributes + u'>' + body + QStringLiteral("</") + kRequestTag + u'>';
    const QDomDocument reply = host.ParseResult(host.ExecXML(request));
    TStringList entries;
    // Looks at the direct children of the root only. A reply without a root element or without
    // children gives an empty list, not an error.
    for (QDomNode node = reply.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            throw EInterfaceError(
                QStringLiteral("Ответ сервера на запрос «%1» содержит узел, который не является элементом")
                    .arg(action));
        const QDomElement element = node.toElement();
        entries.Add(element.attribute(QStringLiteral("BASIC")) + u'=' +
                    element.attribute(QStringLiteral("NAME")));
    }
    return entries.CommaText();
}

QString getRootCategory(THostServices& host, const QString& spreadSheetId) {
    const QString request =
        startTag(QStringLiteral("get_root_category"), QStringLiteral("SPREADSHEET_ID"), spreadSheetId) +
        QStringLiteral("/>");
    return host.ParseResult(host.ExecXML(request))
        .documentElement()
        .attribute(QStringLiteral("ROOT_CATEGORY_ID"));
}

void RecalcFactTable(THostServices& host, const QString& tableName) {
    // Checked before the question, so that a locked system does not ask the user about a
    // recalculation it would not run.
    if (host.GetSysParamValue(QStringLiteral("pl_spreadsheet_autorecalc_lock"), true, QString()) == u"1")
        return;
    if (!confirmed(host, QStringLiteral("Произвести пересчет зависимых данных?"))) return;
    recalculate(host,
                startTag(QStringLiteral("recalc_by_facttable"), QStringLiteral("tablename"), tableName) +
                    QStringLiteral("/>"));
}

void RecalcFactTableRecords(THostServices& host, const QString& tableName, const QString& links) {
    if (!confirmed(host, QStringLiteral("Произвести пересчет данных справочника?"))) return;
    recalculate(host, startTag(QStringLiteral("recalc_facttable"), QStringLiteral("tablename"), tableName) +
                          QStringLiteral(">   <LINKS>     <VALUE><![CDATA[") + cdataText(links) +
                          QStringLiteral("]]></VALUE>   </LINKS> </") + kRequestTag + QStringLiteral("> "));
}

QString getFuncParamCaption(THostServices& host, const QString& paramName) {
    return host.Lookup(FuncParamCatalogue(), QStringLiteral("NAME"), paramName, QStringLiteral("CAPTION"));
}

bool IsCustomCalcEnabled() {
    return true;
}

}  // namespace tabulon
