#pragma once

#include "Command.h"

#include "engine/Recalc.h"

#include <QDomDocument>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace tabulon {
class TSpreadSheet;
}

namespace tabulon::app {

// `tabulon doc ДЕЙСТВИЕ …`: makes a document inspectable and convertible from outside.
Command docCommand();

// The actions of `doc`, each in a unit of its own.
int runDocInfo(const QStringList& args, std::string& out);
int runDocCells(const QStringList& args, std::string& out);
int runDocSave(const QStringList& args, std::string& out);
int runDocBook(const QStringList& args, std::string& out);
int runDocNew(const QStringList& args, std::string& out);
int runDocCoords(const QStringList& args, std::string& out);
int runDocCalc(const QStringList& args, std::string& out);

// A document file: the XML whose root element is the document element, and the document loaded
// from it (without a host, so key columns show their values).
struct DocumentFile {
    QDomDocument xml;
    std::unique_ptr<TSpreadSheet> document;
    // Keeps the formulas of the document's book current from the load on, as in a host, so that a
    // save writes the values of what it changes.
    std::unique_ptr<engine::Recalc> recalc;
};
DocumentFile loadDocumentFile(const QString& path);
// An XML file that must hold a document element, read whole; absurd nesting is refused.
QDomDocument readXmlFile(const QString& path);

// Saves the document into a fresh element of that name, as the only content of a new file.
// Answers the save's messages.
QString saveDocumentFile(TSpreadSheet& document, const QString& elementName, const QString& path);
// The same for whatever fills the element (a document, a frame); the file is written whole or not
// at all.
QString saveElementFile(const QString& elementName, const QString& path,
                        const std::function<void(QDomElement& element, QString& messages)>& save);

// The messages of a save, one line, when there are any.
void appendMessages(const QString& messages, std::string& out);

// Runs `work`; any error it raises becomes bad input, named after the file it concerns.
template <class Work>
auto forInput(const QString& path, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const BadInput&) {
        throw;
    } catch (const std::exception& e) {
        throw BadInput{path + QStringLiteral(": ") + QString::fromUtf8(e.what())};
    }
}

}  // namespace tabulon::app
