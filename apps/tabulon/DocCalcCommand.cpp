#include "DocCommand.h"
#include "RecordedAnswers.h"

#include "document/SSHostFunctions.h"
#include "document/SpreadSheet_Object.h"

#include <cstdio>

namespace tabulon::app {

// Computes every host function of a document with the answers of a file in place of the host.
// Unanswered requests are reported on stderr and leave their cells; an unusable answer stops the
// command before anything is written.
int runDocCalc(const QStringList& args, std::string& out) {
    if (args.size() != 5) throw BadUsage{};
    QString answersPath, outPath;
    for (int i = 1; i < 5; i += 2) {
        if (args[i] == QLatin1String("--answers") && answersPath.isNull())
            answersPath = args[i + 1];
        else if (args[i] == QLatin1String("-o") && outPath.isNull())
            outPath = args[i + 1];
        else
            throw BadUsage{};
    }
    DocumentFile file = loadDocumentFile(args[0]);
    TRecordedAnswers answers = TRecordedAnswers::load(answersPath);
    TSpreadSheet& document = *file.document;
    TSSHostFunctions functions(document);
    functions.SetOnFastCalculate(answers.event(
        [](const QString& line) { std::fprintf(stderr, "tabulon: %s\n", line.toUtf8().constData()); }));
    file.recalc->recalculate();
    try {
        functions.calculateAll();
    } catch (const std::exception& e) {
        throw BadInput{QStringLiteral("%1: ответ для функции %2: %3")
                           .arg(answersPath, answers.lastFunction(), QString::fromUtf8(e.what()))};
    }
    file.recalc->recalculate();
    appendMessages(
        forInput(outPath,
                 [&] { return saveDocumentFile(document, file.xml.documentElement().tagName(), outPath); }),
        out);
    return kExitOk;
}

}  // namespace tabulon::app
