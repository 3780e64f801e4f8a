#pragma once

#include "document/SSHostFunctions.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tabulon::app {

// A stand-in for the host's calculation: answers each request with what an answers file holds for
// it, so that documents and templates can be computed without the host. The file:
//
//   <ANSWERS>
//     <ANSWER ID="12">                              the function identifier of the record
//       <REQUEST_ROWS><![CDATA[…]]></REQUEST_ROWS>  optional: only a request with these rows
//       <RESULT><R CALC_VERSION="3"><ROWS><![CDATA[0=150]]></ROWS></R></RESULT>
//     </ANSWER>
//   </ANSWERS>
//
// RESULT holds the answer as an element, or as text (CDATA) that is passed on exactly as written,
// well-formed or not. The first ANSWER whose identifier and rows fit answers; REQUEST_ROWS lists the
// request's rows one a line.
class TRecordedAnswers {
public:
    // Raises BadInput for a file that cannot be read or is no answers file.
    static TRecordedAnswers load(const QString& path);
    explicit TRecordedAnswers(const QDomDocument& answers);

    // The recorded answer, or nothing when the file holds none for the request.
    std::optional<QString> answer(const QString& funcAsString, const QString& rows) const;
    // The host's event: an unanswered request is reported (one line naming the function) and gets
    // an empty answer, which leaves its cells as they were.
    TFastCalculateEvent event(std::function<void(const QString& line)> report);

    // The function of the last request, as "NAME (ID=…)", to name it in errors of its answer.
    const QString& lastFunction() const { return FLastFunction; }

private:
    struct Entry {
        QString functionID;
        std::optional<QStringList> rows;
        QString result;
    };
    std::vector<Entry> FEntries;
    QString FLastFunction;
};

}  // namespace tabulon::app
