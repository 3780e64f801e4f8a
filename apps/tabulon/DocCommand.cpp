/*
 * Picks the action of `doc` by its first argument and holds the loading and saving that the
 * actions share. Loading goes from file to XML to document and then to a Recalc over its book;
 * saving goes the other way, through a fresh element into a file that replaces the target only on
 * commit. Failures to open or write a file become BadInput carrying the path, while an empty or
 * unknown action raises BadUsage.
 */
#include "DocCommand.h"
#include "DocRenderCommand.h"
#include "DocSyncCommand.h"

#include "document/SpreadSheet_Object.h"
#include "foundation/SSXml.h"

#include <QFile>
#include <QSaveFile>

namespace tabulon::app {

namespace {

struct Action {
    const char* name;
    int (*run)(const QStringList& args, std::string& out);
};

// Rendering takes its own name among its arguments.
int runDocRender(const QStringList& args, std::string& out) {
    return docRenderCommand().run(QStringList{QStringLiteral("render")} + args, out);
}

const Action kActions[] = {
    {"info", runDocInfo},      {"cells", runDocCells},
    {"save", runDocSave},      {"book", runDocBook},
    {"new", runDocNew},        {"coords", runDocCoords},
    {"render", runDocRender},  {"sync-from", runDocSyncFrom},
    {"sync-to", runDocSyncTo}, {"calc", runDocCalc},
};

int runDoc(const QStringList& args, std::string& out) {
    if (args.isEmpty()) throw BadUsage{};
    for (const Action& action : kActions)
        if (args.first() == QLatin1String(action.name)) return action.run(args.mid(1), out);
    throw BadUsage{};
}

}  // namespace

QDomDocument readXmlFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BadInput{QStringLiteral("не удалось открыть %1: %2").arg(path, file.errorString())};
    return forInput(path, [&] { return ParseXml(file.readAll()); });
}

DocumentFile loadDocumentFile(const QString& path) {
    DocumentFile loaded;
    loaded.xml = readXmlFile(path);
    loaded.document = std::make_unique<TSpreadSheet>(nullptr, true);
    forInput(path, [&] { loaded.document->LoadFromXML(loaded.xml.documentElement()); });
    // Built last because it needs the loaded document's book. As the last member of DocumentFile
    // it is also destroyed before that document, and the unique_ptr keeps the document at one
    // address when the struct is moved.
    loaded.recalc = std::make_unique<engine::Recalc>(*loaded.document->Book());
    return loaded;
}

QString saveDocumentFile(TSpreadSheet& document, const QString& elementName, const QString& path) {
    return saveElementFile(elementName, path, [&](QDomElement& element, QString& messages) {
        document.SaveToXML(element, messages);
    });
}

QString saveElementFile(const QString& elementName, const QString& path,
                        const std::function<void(QDomElement& element, QString& messages)>& save) {
    QDomDocument xml;
    QDomElement element = xml.createElement(elementName);
    xml.appendChild(element);
    QString messages;
    // The element is filled before the file is opened, so an exception thrown by save leaves the
    // target as it was.
    save(element, messages);
    QSaveFile file(path);
    const QByteArray bytes = xml.toByteArray(1);
    // The tests run left to right and stop at the first failure; a short write counts as one, and
    // without a commit QSaveFile discards what it wrote.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw BadInput{path + QStringLiteral(": ") + file.errorString()};
    return messages;
}

void appendMessages(const QString& messages, std::string& out) {
    if (!messages.isEmpty()) out += messages.toStdString() + '\n';
}

Command docCommand() {
    // Command holds bare char pointers, so this string is static: c_str() of a local one would
    // dangle once the function returns.
    static const std::string arguments =
        std::string(
            "info DOC.xml | cells DOC.xml [--sheet ЛИСТ] | save IN.xml OUT.xml | book DOC.xml OUT.xlsx | "
            "new BOOK.xlsx OUT.xml [--attr ИМЯ=ЗНАЧЕНИЕ]... | coords DOC.xml COORDS.txt OUT.xml | "
            "sync-from DOC.xml (--rows СТРОКИ.txt | --csv ДАННЫЕ.csv | --sql ПОДКЛЮЧЕНИЕ --table ТАБЛИЦА) -o "
            "OUT.xml | "
            "sync-to DOC.xml --sql ПОДКЛЮЧЕНИЕ --table ТАБЛИЦА | calc DOC.xml --answers ОТВЕТЫ.xml -o "
            "OUT.xml | ") +
        docRenderCommand().arguments;
    // Only rendering runs widgets.
    return {"doc",
            arguments.c_str(),
            "показать документ (атрибуты и структуры, ячейки), пересохранить его, выгрузить книгу, собрать "
            "документ из книги, применить координаты, вычислить функции по записанным ответам, нарисовать "
            "его в таблице",
            runDoc,
            true,
            "render"};
}

}  // namespace tabulon::app
