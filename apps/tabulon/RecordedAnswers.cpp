/*
 * Answers calculation requests from a list read once from XML. Loading checks the root element,
 * and the constructor then copies the records into entries in file order. A lookup scans those
 * entries by function identifier and rows. The event handler wraps that lookup for the host's
 * interface and also remembers the function last asked for.
 */
#include "RecordedAnswers.h"

#include "Command.h"
#include "DocCommand.h"

#include "foundation/StringList.h"
#include "structures/SSFunction_Object.h"

#include <QTextStream>

namespace tabulon::app {

namespace {

// Splits both the recorded and the requested rows, so the two lists can be compared line by line
// under the same rules.
QStringList lines(const QString& text) {
    TStringList list;
    list.SetText(text);
    QStringList result;
    for (qsizetype i = 0; i < list.Count(); ++i) result << list.Strings(i);
    return result;
}

QString elementText(const QDomElement& element) {
    QString text;
    QTextStream stream(&text);
    // An indent of -1 makes Qt add no whitespace, so the answer is not reformatted.
    element.save(stream, -1);
    return text;
}

// RESULT as the host would answer it: its element, or its text as written.
QString resultOf(const QDomElement& result) {
    // A child element wins over text: any text beside it in RESULT is dropped. A missing RESULT
    // gives an empty text.
    const QDomElement element = result.firstChildElement();
    return element.isNull() ? result.text() : elementText(element);
}

}  // namespace

TRecordedAnswers TRecordedAnswers::load(const QString& path) {
    const QDomDocument xml = readXmlFile(path);
    if (xml.documentElement().tagName() != QLatin1String("ANSWERS"))
        throw BadInput{path + QStringLiteral(": корневой элемент файла ответов должен называться ANSWERS")};
    return TRecordedAnswers(xml);
}

// Does not check the root's name; only load() does.
TRecordedAnswers::TRecordedAnswers(const QDomDocument& answers) {
    const QDomElement root = answers.documentElement();
    for (QDomElement answer = root.firstChildElement(QStringLiteral("ANSWER")); !answer.isNull();
         answer = answer.nextSiblingElement(QStringLiteral("ANSWER"))) {
        Entry entry;
        entry.functionID = answer.attribute(QStringLiteral("ID"));
        const QDomElement rows = answer.firstChildElement(QStringLiteral("REQUEST_ROWS"));
        // Without REQUEST_ROWS the optional stays unset and the entry fits any rows. An empty
        // REQUEST_ROWS is set, and fits only a request that splits into the same lines as an empty
        // text.
        if (!rows.isNull()) entry.rows = lines(rows.text());
        entry.result = resultOf(answer.firstChildElement(QStringLiteral("RESULT")));
        FEntries.push_back(std::move(entry));
    }
}

std::optional<QString> TRecordedAnswers::answer(const QString& funcAsString, const QString& rows) const {
    TSSFunction func;
    func.LoadFromString(funcAsString);
    const QStringList requestRows = lines(rows);
    // The first fit wins, so an entry without rows hides later, more specific entries with the
    // same identifier.
    for (const Entry& entry : FEntries)
        if (entry.functionID == func.FunctionID() && (!entry.rows || *entry.rows == requestRows))
            return entry.result;
    return std::nullopt;
}

TFastCalculateEvent TRecordedAnswers::event(std::function<void(const QString& line)> report) {
    // The handler holds a bare pointer to this object, which must stay in place and outlive it.
    return [this, report = std::move(report)](const QString& funcAsString, const QString& rows,
                                              const QString&, QString& resultData) {
        TSSFunction func;
        func.LoadFromString(funcAsString);
        // Set before the lookup, so it names the function for answered and unanswered requests
        // alike.
        FLastFunction = QStringLiteral("%1 (ID=%2)").arg(func.Name(), func.FunctionID());
        const std::optional<QString> found = answer(funcAsString, rows);
        if (found) {
            resultData = *found;
            return;
        }
        const QStringList requestRows = lines(rows);
        // The row itself is shown only when it is the single one and not empty: one row 0=5 ends
        // the message with "1 (0=5)", three rows with just "3". resultData is not written on this
        // path.
        const bool showRow = requestRows.size() == 1 && !requestRows.first().isEmpty();
        report(QStringLiteral("нет ответа для функции %1, строк запроса: %2%3")
                   .arg(FLastFunction)
                   .arg(requestRows.size())
                   .arg(showRow ? QStringLiteral(" (") + requestRows.first() + u')' : QString()));
    };
}

}  // namespace tabulon::app
