/*
 * Converts between documents and files in three ways: a document is loaded and written again, its
 * book is written out as a workbook, or a new document is built from a workbook and attributes
 * given as arguments. Loading document files and writing XML go through the helpers shared by the
 * `doc` actions.
 */
#include "DocCommand.h"

#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"

#include <QFile>
#include <QSaveFile>

namespace tabulon::app {

namespace {

const QStringList kAttributeNames = {"CAPTION",        "CAPTION_RULE", "ISTEMPLATE", "NAME",     "FACT_TABLE",
                                     "PARENTTEMPLATE", "BUDGET_ID",    "KEY_FIELDS", "PARENT_ID"};

}  // namespace

int runDocSave(const QStringList& args, std::string& out) {
    if (args.size() != 2) throw BadUsage{};
    DocumentFile file = loadDocumentFile(args[0]);
    // An exception from serializing is reported under the input's path, but a BadInput from
    // writing already names the output, and forInput passes it on unchanged.
    const QString messages = forInput(args[0], [&] {
        return saveDocumentFile(*file.document, file.xml.documentElement().tagName(), args[1]);
    });
    appendMessages(messages, out);
    return kExitOk;
}

int runDocBook(const QStringList& args, std::string&) {
    if (args.size() != 2) throw BadUsage{};
    DocumentFile file = loadDocumentFile(args[0]);
    QSaveFile book(args[1]);
    if (!book.open(QIODevice::WriteOnly)) throw BadInput{args[1] + QStringLiteral(": ") + book.errorString()};
    QString messages;
    forInput(args[0], [&] { file.document->SaveToStream(book, messages); });
    // Until this commit the target file is untouched; an exception above destroys the QSaveFile
    // uncommitted and leaves it so.
    if (!book.commit()) throw BadInput{args[1] + QStringLiteral(": ") + book.errorString()};
    return kExitOk;
}

int runDocNew(const QStringList& args, std::string& out) {
    // After the two paths come pairs of --attr and NAME=VALUE, so the count must be even: 2 for no
    // attributes, 4 for one.
    if (args.size() < 2 || args.size() % 2 != 0) throw BadUsage{};
    QDomDocument xml;
    QDomElement element = xml.createElement(QStringLiteral("DOCUMENT"));
    for (int i = 2; i < args.size(); i += 2) {
        // Splits at the first '=': CAPTION=a=b gives the value a=b. A missing sign (-1) or an
        // empty name (0) is bad usage, while an empty value is accepted.
        const qsizetype sign = args[i + 1].indexOf(u'=');
        if (args[i] != "--attr" || sign <= 0) throw BadUsage{};
        const QString name = args[i + 1].left(sign);
        if (!kAttributeNames.contains(name))
            throw BadInput{QStringLiteral("неизвестный атрибут документа «%1»").arg(name)};
        element.setAttribute(name, args[i + 1].mid(sign + 1));
    }
    QFile book(args[0]);
    if (!book.open(QIODevice::ReadOnly)) throw BadInput{args[0] + QStringLiteral(": ") + book.errorString()};
    TSpreadSheet document(nullptr, true);
    forInput(args[0], [&] {
        document.LoadFromXML(element);
        document.LoadFromStream(book);
    });
    appendMessages(forInput(args[1], [&] { return saveDocumentFile(document, element.tagName(), args[1]); }),
                   out);
    return kExitOk;
}

}  // namespace tabulon::app
