/*
 * Carries rows between a document and an outside source, in either direction. Both commands check
 * their options first, then load and recalculate the document, and only then touch the source. The
 * way in merges the rows, recalculates once more and saves to the output path. The way out changes
 * the table alone, never saves the document, and prints what the host was told once the updates
 * are applied.
 */
#include "DocSyncCommand.h"

#include "Command.h"
#include "DocCommand.h"

#include "data/CsvDataSet.h"
#include "data/SQLDataSet.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "foundation/SSHostContract.h"

#include <QFile>
#include <QHash>

namespace tabulon::app {

namespace {

// The options after DOC.xml, each with its value; an unknown or repeated option is bad usage.
QHash<QString, QString> options(const QStringList& args, const QStringList& known) {
    // The document and whole option pairs always make an odd count: DOC --sql C --table T is 5. An
    // even count means an option without its value. A lone document passes here with an empty
    // result, and the callers refuse it for lack of required options.
    if (args.isEmpty() || args.size() % 2 == 0) throw BadUsage{};
    QHash<QString, QString> found;
    for (qsizetype i = 1; i < args.size(); i += 2) {
        if (!known.contains(args[i]) || found.contains(args[i])) throw BadUsage{};
        found.insert(args[i], args[i + 1]);
    }
    return found;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw BadInput{path + QStringLiteral(": ") + file.errorString()};
    return file.readAll();
}

// A database table for as long as the exchange runs.
struct OpenTable {
    // The data set is built from the connection's database, so the connection must stay declared
    // before it. Members are built in declaration order and destroyed in reverse, so the data set
    // also goes first.
    OpenTable(const QString& connectionText, const QString& table)
        : connection(connectionText), dataSet(connection.database(), table) {}
    TSQLConnection connection;
    TSQLDataSet dataSet;
};

std::unique_ptr<OpenTable> openTable(const QString& connection, const QString& table) {
    return forInput(connection, [&] { return std::make_unique<OpenTable>(connection, table); });
}

// A document whose formulas show their values, so that the rows it gets carry them.
struct LoadedDocument {
    explicit LoadedDocument(const QString& path) : file(loadDocumentFile(path)) {
        file.recalc->recalculate();
    }
    DocumentFile file;
};

// Prints what the host is told, in call order.
class PrintingCallback : public ISpreadSheetCallback {
public:
    // Keeps a reference, so the string must outlive the callback. Lines gather in lines_ and reach
    // that string only through flush().
    explicit PrintingCallback(std::string& out) : out_(out) {}
    // Answers every parameter query with a null string.
    QString GetParamValues(const QString&) override { return {}; }
    void SetCustomValue(const QString& fieldName, const QString& value) override {
        lines_ += (fieldName + u'=' + value + u'\n').toStdString();
    }
    // Only a finished exchange reports what it told.
    void flush() { out_ += lines_; }

private:
    std::string& out_;
    std::string lines_;
};

}  // namespace

int runDocSyncFrom(const QStringList& args, std::string& out) {
    const QHash<QString, QString> given = options(args, {"--rows", "--csv", "--sql", "--table", "-o"});
    // Each contains() counts as 0 or 1, so the sum is the number of sources named, and exactly one
    // is accepted. The last test below ties --table to --sql: --csv with --table is refused, and
    // so is --sql alone.
    const int sources = given.contains("--rows") + given.contains("--csv") + given.contains("--sql");
    if (sources != 1 || !given.contains("-o") || given.contains("--sql") != given.contains("--table"))
        throw BadUsage{};
    LoadedDocument loaded(args[0]);
    TSpreadSheet& document = *loaded.file.document;
    if (given.contains("--rows")) {
        const QString path = given["--rows"];
        // Trimming drops blanks and line breaks at both ends, so a closing newline in the file
        // does not reach the merge.
        const QString rows = QString::fromUtf8(readFile(path)).trimmed();
        forInput(path, [&] { document.syncFromDataSet(rows); });
    } else if (given.contains("--csv")) {
        const QString path = given["--csv"];
        const QByteArray csv = readFile(path);
        forInput(path, [&] { document.syncFromDataSet(*ReadCsvDataSet(csv)); });
    } else {
        const std::unique_ptr<OpenTable> table = openTable(given["--sql"], given["--table"]);
        forInput(given["--table"], [&] { document.syncFromDataSet(table->dataSet); });
    }
    // The pass made on loading saw only the old rows; formulas that depend on merged cells need
    // another before the save.
    loaded.file.recalc->recalculate();
    appendMessages(forInput(given["-o"],
                            [&] {
                                // The saved root element keeps the tag name of the loaded one.
                                return saveDocumentFile(document, loaded.file.xml.documentElement().tagName(),
                                                        given["-o"]);
                            }),
                   out);
    return kExitOk;
}

int runDocSyncTo(const QStringList& args, std::string& out) {
    const QHash<QString, QString> given = options(args, {"--sql", "--table"});
    if (!given.contains("--sql") || !given.contains("--table")) throw BadUsage{};
    LoadedDocument loaded(args[0]);
    const std::unique_ptr<OpenTable> table = openTable(given["--sql"], given["--table"]);
    PrintingCallback host(out);
    forInput(given["--table"], [&] {
        loaded.file.document->syncToDataSet(table->dataSet, &host);
        // Runs after the whole sheet has been written to the data set. An exception leaving this
        // block skips flush(), so none of the collected lines are printed.
        table->dataSet.ApplyUpdates();
    });
    host.flush();
    return kExitOk;
}

}  // namespace tabulon::app
