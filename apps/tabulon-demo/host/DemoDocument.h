#pragma once

#include <QString>

#include <functional>

class QDomElement;

namespace tabulon {
class TSpreadSheetFrame;
}

namespace tabulon::demo {

struct TDemoHost;

// One document on the frame, as the demo works with it: the frame's events answered by the host,
// files opened and saved, data exchanged with the document's fact table, functions computed.
// Every operation raises ESSError with a message for the user and then leaves the file, the
// database and (apart from what the package's own operation leaves) the document as they were.
// The exchanges with the database and the calculation show the package's waiting window when they
// last. The frame and the host must outlive this object.
class TDemoDocument {
public:
    TDemoDocument(TSpreadSheetFrame& frame, TDemoHost& host);
    ~TDemoDocument();
    TDemoDocument(const TDemoDocument&) = delete;
    TDemoDocument& operator=(const TDemoDocument&) = delete;

    // Reads a document element file (an XML file whose root element is the document).
    void Load(const QString& path);
    // Writes the document into a temporary file beside `path` and renames it over `path`: a failed
    // save keeps the old file whole.
    void Save(const QString& path);
    // The document made a template of that name, written as Save writes; the document stays as it was.
    void SaveAsTemplate(const QString& path, const QString& name);
    // The path of the last load or save; empty before.
    const QString& Path() const { return FPath; }

    // Merges the records of the document's fact table into its primary sheet; answers how many
    // records were read.
    qsizetype SyncFromDatabase();
    // Writes the primary sheet back into the fact table in one transaction (a failure writes none
    // of it); the values without a column of the table go to DOCUMENT_VALUES as they come.
    void SyncToDatabase();
    // Computes every host function of the document.
    void CalculateFunctions();

private:
    QString factTable() const;
    void write(const QString& path, const std::function<void(QDomElement&, QString&)>& save);

    TSpreadSheetFrame& FFrame;
    TDemoHost& FHost;
    QString FPath;
    QString FElementName = QStringLiteral("DOCUMENT");
};

}  // namespace tabulon::demo
