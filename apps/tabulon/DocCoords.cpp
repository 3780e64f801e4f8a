/*
 * Applies a text file of coordinates to a document and saves the result to the output path. The
 * file is parsed as comma text with named values; each value goes to syncCoords of its own part,
 * along with the document's two template flags.
 */
#include "DocCommand.h"

#include "document/SpreadSheet_Object.h"
#include "foundation/StringList.h"

#include <QFile>

namespace tabulon::app {

// The host's coordinates for a document: CELL_TEMPLATES for the primary sheet and
// EXTRASECTION_TEMPLATES for the extra section.
int runDocCoords(const QStringList& args, std::string& out) {
    if (args.size() != 3) throw BadUsage{};
    DocumentFile file = loadDocumentFile(args[0]);
    QFile coordsFile(args[1]);
    if (!coordsFile.open(QIODevice::ReadOnly))
        throw BadInput{args[1] + QStringLiteral(": ") + coordsFile.errorString()};
    // Trimming removes the line end a text file usually closes with, so it cannot stick to the
    // last value.
    const TStringList coords = TStringList::FromCommaText(QString::fromUtf8(coordsFile.readAll()).trimmed());
    TSpreadSheet& document = *file.document;
    forInput(args[1], [&] {
        // A document without a primary sheet skips this step, and the extra section is still
        // updated.
        if (TSSSheet* primary = document.Sheets().GetPrimarySheet())
            primary->syncCoords(coords.Values(QStringLiteral("CELL_TEMPLATES")), document.IsTemplate(),
                                document.IsStdTemplate());
        document.ExtraSection().syncCoords(coords.Values(QStringLiteral("EXTRASECTION_TEMPLATES")),
                                           document.IsTemplate(), document.IsStdTemplate());
    });
    appendMessages(
        forInput(args[2],
                 [&] { return saveDocumentFile(document, file.xml.documentElement().tagName(), args[2]); }),
        out);
    return kExitOk;
}

}  // namespace tabulon::app
