/*
 * Loads a zipped workbook into a Book by following relationships: from the package root to the
 * workbook part, and from there to theme, styles, shared strings and sheets. Order matters: the
 * style reader takes the theme, tables need the ids of pages already added, and names and cells
 * are parsed against those pages and tables. Entry i of the workbook is taken for page i of the
 * book, so the book has to come in without pages. A failure is thrown as an EngineError, possibly
 * after some pages were added, so the caller must not go on with that book.
 */
#include "engine/XlsxReader.h"

#include "engine/Book.h"
#include "engine/EngineError.h"
#include "engine/Formula.h"
#include "engine/XlsxAddress.h"
#include "engine/XlsxFormulas.h"
#include "engine/XlsxSheetReader.h"
#include "engine/XlsxStyles.h"
#include "engine/XlsxTables.h"
#include "engine/XlsxText.h"
#include "engine/XmlScanner.h"
#include "engine/XmlWriter.h"

#include <QHash>

#include <charconv>

namespace tabulon::engine {

namespace {

// Copies nothing: the array has to outlive the view and any scanner working on it, which is why
// callers keep the bytes in a named variable.
std::string_view view(const QByteArray& a) {
    return {a.constData(), static_cast<std::size_t>(a.size())};
}

// A part as UTF-8: the format also allows UTF-16 parts, which start with their byte order mark.
QByteArray readXmlPart(ZipReader& zip, const QString& name) {
    QByteArray data = zip.read(name);
    // Data without either mark is returned as it is, taken for UTF-8.
    const bool littleEndian = data.startsWith("\xFF\xFE"), bigEndian = data.startsWith("\xFE\xFF");
    if (!littleEndian && !bigEndian) return data;
    // One unit less for the mark: the four bytes FF FE 41 00 give 4 / 2 - 1 = 1 character, U+0041.
    // An odd last byte is dropped.
    QString text(data.size() / 2 - 1, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(data[2 + 2 * i]),
                   b = static_cast<unsigned char>(data[3 + 2 * i]);
        text[i] = QChar(static_cast<char16_t>(littleEndian ? a | (b << 8) : (a << 8) | b));
    }
    return text.toUtf8();
}

struct Relationship {
    QString type;  // the last segment of the type URI: "worksheet", "styles", ...
    QString target;
};

// Resolves a relationship target against the folder of the part that names it.
QString resolveTarget(const QString& baseFolder, const QString& target) {
    QStringList parts;
    // A leading slash means the package root, so the base folder is left out.
    // "../tables/table1.xml" against "xl/worksheets" becomes "xl/tables/table1.xml".
    if (!target.startsWith(QLatin1Char('/'))) parts = baseFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            // Going up from the root stays at the root.
            if (!parts.isEmpty()) parts.removeLast();
        } else if (p != QLatin1String(".")) {
            parts.append(p);
        }
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relationshipsPartOf(const QString& part) {
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a slash the index is -1, so
    // the folder is empty and the whole name is kept; an empty part gives "_rels/.rels", the
    // relationships of the package itself.
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return QStringLiteral("%1_rels/%2.rels").arg(part.left(slash + 1), part.mid(slash + 1));
}

QHash<QString, Relationship> readRelationships(ZipReader& zip, const QString& part) {
    QHash<QString, Relationship> rels;
    const QString relsPart = relationshipsPartOf(part);
    // A part without relationships usually has no such file, so this is an empty result and no
    // error.
    if (!zip.contains(relsPart)) return rels;
    const QByteArray data = readXmlPart(zip, relsPart);
    XmlScanner xml(view(data), relsPart);
    const QString base = folderOf(part);
    while (xml.nextStartWithin(0)) {
        if (xml.name() != "Relationship") continue;
        // External targets are addresses outside the package and must not be resolved as part
        // names.
        if (xml.attribute("TargetMode") == "External") continue;
        QString type = toQString(xml.attribute("Type"));
        // Only the last segment is kept, because the strict and transitional forms of the format
        // differ in the URI before it. A type without a slash stays whole, as -1 + 1 = 0.
        type = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
        // A repeated id replaces the earlier entry.
        rels.insert(toQString(xml.attribute("Id")),
                    {type, resolveTarget(base, toQString(xml.attribute("Target")))});
    }
    return rels;
}

// Meant for types that a part names once: among several, the hash order would decide which target
// comes back. An empty result means there is none.
QString partOfType(const QHash<QString, Relationship>& rels, QLatin1String type) {
    for (const Relationship& r : rels)
        if (r.type == type) return r.target;
    return {};
}

std::vector<QString> readSharedStrings(XmlScanner& xml) {
    std::vector<QString> strings;
    while (xml.nextStartWithin(0)) {
        // "sstItem": the name in files of a test version of the common program.
        if (xml.name() != "si" && xml.name() != "sstItem") continue;
        // Cells refer to shared strings by position, so an item must be added even when its text
        // is empty, or the later ones would shift.
        strings.push_back(readStringItem(xml));
    }
    return strings;
}

// The position in WorkbookInfo::sheets is also the page's index in the book, so entries are
// neither dropped nor reordered, even those without cells.
struct SheetEntry {
    QString caption;
    bool visible = true;
    QString relationship;
};

struct NameEntry {
    QString name;
    int sheetIndex = -1;  // the sheet it belongs to, or -1 for the whole book
    bool hidden = false;
    QString formula;
};

// What the workbook part says, kept as plain data until the pages exist and names can be resolved.
struct WorkbookInfo {
    bool date1904 = false;
    int activeTab = 0;
    std::vector<SheetEntry> sheets;
    std::vector<NameEntry> names;
};

WorkbookInfo readWorkbook(XmlScanner& xml) {
    WorkbookInfo info;
    while (xml.nextStartWithin(0)) {
        const std::string_view n = xml.name();
        if (n == "workbookPr") {
            info.date1904 = isTrue(xml.attribute("date1904"));
        } else if (n == "workbookView") {
            info.activeTab = parseInt(xml.attribute("activeTab"), 0);
        } else if (n == "sheet") {
            SheetEntry& e = info.sheets.emplace_back();
            e.caption = toQString(xml.attribute("name"));
            const std::string_view state = xml.attribute("state");
            // Both hidden states become the same invisible page; the difference between them is
            // not kept.
            e.visible = state != "hidden" && state != "veryHidden";
            e.relationship = toQString(xml.attribute("id"));
        } else if (n == "definedName") {
            NameEntry& e = info.names.emplace_back();
            e.name = toQString(xml.attribute("name"));
            // This is a position in the sheet list, not a sheet id. An unreadable number counts as
            // -1, which makes the name one of the whole book.
            e.sheetIndex =
                xml.hasAttribute("localSheetId") ? parseInt(xml.attribute("localSheetId"), -1) : -1;
            e.hidden = isTrue(xml.attribute("hidden"));
            e.formula = toQString(xml.elementText());
        } else if (n == "extLst") {
            // Extension lists may hold elements named like those handled above, which would
            // otherwise be taken for the workbook's own.
            xml.skipElement();
        }
    }
    return info;
}

// The tables of every worksheet, for the structured references of formulas. A table part that is
// missing or names no rectangle is passed over: its references then stay as written.
XlsxTables readTables(ZipReader& zip, const WorkbookInfo& info, const QHash<QString, Relationship>& rels,
                      const Book& book) {
    XlsxTables tables;
    for (std::size_t i = 0; i < info.sheets.size(); ++i) {
        const auto rel = rels.constFind(info.sheets[i].relationship);
        // Checked here without an error, since read() decides later whether a missing relationship
        // is a failure.
        if (rel == rels.constEnd() || rel->type != QLatin1String("worksheet")) continue;
        for (const Relationship& r : readRelationships(zip, rel->target)) {
            if (r.type != QLatin1String("table") || !zip.contains(r.target)) continue;
            const QByteArray data = readXmlPart(zip, r.target);
            XmlScanner xml(view(data), r.target);
            XlsxTable table;
            // The id of the page rather than its position, matching what setSheet() is given when
            // formulas are parsed. The page must therefore have been added already.
            table.sheetId = book.sheet(static_cast<int>(i)).id();
            bool hasArea = false;
            while (xml.nextStartWithin(0)) {
                if (xml.name() == "table") {
                    table.name = toQString(xml.attribute("displayName"));
                    if (table.name.isEmpty()) table.name = toQString(xml.attribute("name"));
                    hasArea = parseAreaName(xml.attribute("ref"), table.area);
                    // Without the attribute the default of XlsxTable stands; a count that cannot
                    // be read becomes 1.
                    if (xml.hasAttribute("headerRowCount"))
                        table.headerRows = parseInt(xml.attribute("headerRowCount"), 1);
                    table.totalsRows = parseInt(xml.attribute("totalsRowCount"), 0);
                } else if (xml.name() == "tableColumn") {
                    table.columns << decodeEscapedText(toQString(xml.attribute("name")));
                } else if (xml.name() == "autoFilter" || xml.name() == "extLst") {
                    xml.skipElement();
                }
            }
            if (hasArea && !table.name.isEmpty()) tables.add(std::move(table));
        }
    }
    return tables;
}

// Every name is known before any is parsed, so that names may use the names after them. A name
// other programs would not take (a bad spelling, a sheet that is not there) is left out.
void readNames(const std::vector<NameEntry>& entries, Book& book, const XlsxFormulas& formulas) {
    // Works in two passes: the first defines the names with their raw text as an invalid formula,
    // the second parses that text and defines them again.
    std::vector<DefinedName> names;
    for (const NameEntry& e : entries) {
        if (!DefinedNames::isValidName(e.name) || e.sheetIndex >= book.sheetCount()) continue;
        DefinedName& d = names.emplace_back();
        d.name = e.name;
        // The file counts sheets by position, the book scopes names by page id; kOwnSheet stands
        // for the whole book here.
        d.scope = e.sheetIndex < 0 ? kOwnSheet : book.sheet(e.sheetIndex).id();
        d.hidden = e.hidden;
        d.formula = Formula::invalid(e.formula, QString());
        // Passes a copy, as the second pass still needs the text held in d.
        book.defineName(d);
    }
    for (DefinedName& d : names) {
        const QString text = d.formula->invalidText();
        // parse() puts its own "=" in front, so one already there is removed, or "=A1" would be
        // parsed as "==A1". A name has no cell of its own, so the first cell serves as its
        // position.
        d.formula = formulas.parse(text.startsWith(u'=') ? text.mid(1) : text, CellPos{0, 0});
        book.defineName(std::move(d));
    }
}

}  // namespace

void XlsxReader::read(QByteArray data, Book& book) const {
    ZipReader zip(std::move(data), limits_);
    // The empty part name selects the relationships of the package root.
    QString workbookPart = partOfType(readRelationships(zip, QString()), QLatin1String("officeDocument"));
    // Falls back to the customary place when the root does not name the workbook.
    if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip.contains(workbookPart))
        throw EngineError(QStringLiteral("Файл книги не читается: в нём нет книги"));
    const auto rels = readRelationships(zip, workbookPart);

    const QByteArray workbookData = readXmlPart(zip, workbookPart);
    XmlScanner workbookXml(view(workbookData), workbookPart);
    const WorkbookInfo info = readWorkbook(workbookXml);
    if (info.sheets.empty()) throw EngineError(QStringLiteral("Файл книги не читается: в книге нет листов"));

    // Read before the styles, whose reader takes these colours; without a theme part they stay as
    // default-constructed.
    XlsxStyleReader::ThemeColors theme;
    if (const QString part = partOfType(rels, QLatin1String("theme"));
        !part.isEmpty() && zip.contains(part)) {
        const QByteArray bytes = readXmlPart(zip, part);
        XmlScanner xml(view(bytes), part);
        theme = XlsxStyleReader::readTheme(xml);
    }
    std::unique_ptr<XlsxStyleReader> styles;
    if (const QString part = partOfType(rels, QLatin1String("styles"));
        !part.isEmpty() && zip.contains(part)) {
        const QByteArray bytes = readXmlPart(zip, part);
        XmlScanner xml(view(bytes), part);
        // The reader outlives the bytes of this block, so it must have taken all it needs from the
        // scanner by the end of its constructor.
        styles = std::make_unique<XlsxStyleReader>(xml, theme, book.palette());
    } else {
        // Without a styles part the sheets still get a reader, since the context below
        // dereferences the pointer.
        styles = std::make_unique<XlsxStyleReader>();
    }
    std::vector<QString> strings;
    if (const QString part = partOfType(rels, QLatin1String("sharedStrings"));
        !part.isEmpty() && zip.contains(part)) {
        const QByteArray bytes = readXmlPart(zip, part);
        XmlScanner xml(view(bytes), part);
        strings = readSharedStrings(xml);
    }

    // Every page exists before any cell is read, so that formulas may refer to later pages.
    for (const SheetEntry& e : info.sheets) {
        try {
            book.addSheet(e.caption);
        } catch (const EngineError& error) {
            // Puts the failure in terms of the file, keeping the book's own message as the reason.
            throw EngineError(QStringLiteral("Файл книги не читается: %1").arg(error.message()));
        }
    }
    XlsxFormulas formulas(book);
    // Tables and names come before the first cell, because a formula is parsed against those known
    // at that moment.
    formulas.setTables(readTables(zip, info, rels, book));
    readNames(info.names, book, formulas);
    XlsxBookContext context{strings, *styles, book.styles(), formulas, info.date1904};
    for (std::size_t i = 0; i < info.sheets.size(); ++i) {
        const SheetEntry& e = info.sheets[i];
        Sheet& sheet = book.sheet(static_cast<int>(i));
        // A page without a part of its own (a hidden macro page) stays an empty page.
        if (e.relationship.isEmpty()) {
            if (!e.visible) book.setSheetVisible(static_cast<int>(i), false);
            continue;
        }
        const auto rel = rels.constFind(e.relationship);
        // Unlike an absent id, an id that leads nowhere means a damaged file, so reading ends
        // instead of leaving the page silently empty.
        if (rel == rels.constEnd())
            throw EngineError(
                QStringLiteral("Файл книги не читается: нет части листа \"%1\"").arg(e.caption));
        // Pages of other kinds (charts, dialogs) keep their place and caption, without cells.
        if (rel->type == QLatin1String("worksheet")) {
            // Must precede the cells: structured references resolve from this page, and formulas
            // remembered from the page before are dropped.
            formulas.setSheet(sheet.id());
            const QByteArray bytes = readXmlPart(zip, rel->target);
            XlsxSheetReader(context, sheet).read(view(bytes), rel->target);
        }
        if (!e.visible) book.setSheetVisible(static_cast<int>(i), false);
    }
    // Comes last, when the pages are filled and their visibility is set. An index outside the book
    // leaves the active page as it was.
    if (info.activeTab >= 0 && info.activeTab < book.sheetCount()) book.setActiveSheet(info.activeTab);
}

}  // namespace tabulon::engine
