/*
 * Fills one sheet from a worksheet part held in memory. The part is scanned twice: a first pass
 * finds out whether the page is protected, and a second one walks the elements in file order and
 * hands views, columns, rows and merged areas to their own readers. Rows pass their position on by
 * reference, so that rows and cells without an address follow the one before. Cells take styles,
 * shared strings and the formula parser from the book context, which must be filled beforehand.
 * Array formula ranges are only collected on the way and are spread over their cells after the
 * scan.
 */
#include "engine/XlsxSheetReader.h"

#include "engine/DateSerial.h"
#include "engine/EngineError.h"
#include "engine/Formula.h"
#include "engine/Sheet.h"
#include "engine/XlsxAddress.h"
#include "engine/XlsxFormulas.h"
#include "engine/XlsxGeometry.h"
#include "engine/XlsxStyles.h"
#include "engine/XlsxText.h"
#include "engine/XmlScanner.h"
#include "engine/XmlWriter.h"

#include <QDateTime>

#include <charconv>
#include <cmath>

namespace tabulon::engine {

namespace {

// readMerges refuses the part at the 10001st merged area, before adding it.
constexpr int kMaxMergedAreas = 10000;
// Bounds the sum of the widths of the <col> ranges: four ranges over the full width of the sheet
// still pass, one more column fails.
constexpr std::int64_t kMaxColumnSettings = 4 * kMaxColumns;
// Array formula ranges beyond this many cells a page keep only their first cell's formula; the
// others keep the values the file cached.
constexpr std::int64_t kMaxArrayCells = 1 << 20;
// 1904-based serials count from 1904-01-01; the engine's from 1899-12-30.
constexpr double k1904Offset = 1462;

// An ISO 8601 date, time or both as a serial day number.
std::optional<double> isoDateSerial(const QString& text) {
    // The forms are tried from the fullest to the shortest and the first that parses wins. The
    // serial is in the 1900 system whatever the book uses, so the caller must not add k1904Offset
    // to it.
    if (const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs); dt.isValid())
        return serialFromDateTime(dt, DateSystem::Date1900);
    if (const QDate d = QDate::fromString(text, Qt::ISODate); d.isValid())
        return serialFromDate(d, DateSystem::Date1900);
    // A time alone is a fraction of a day: 06:00 is 21600000 ms, which gives 0.25.
    if (const QTime t = QTime::fromString(text, Qt::ISODateWithMs); t.isValid())
        return t.msecsSinceStartOfDay() / 86400000.0;
    // No value rather than an exception: readCell turns it into an error value in that one cell.
    return std::nullopt;
}

}  // namespace

QString readStringItem(XmlScanner& xml) {
    QString text;
    // The depth of the item itself bounds the loop, so the scan ends with this item and does not
    // run into its neighbour.
    const int level = xml.depth();
    while (xml.nextStartWithin(level)) {
        // Phonetic runs hold <t> elements too, so rPh is skipped whole; otherwise its text would
        // be joined to the visible one.
        if (xml.name() == "t")
            text += toQString(xml.elementText());
        else if (xml.name() == "rPh")
            xml.skipElement();
    }
    // Escapes are decoded once, on the joined text of the runs.
    return decodeEscapedText(std::move(text));
}

// The protection element follows the cells, but the cells' styles depend on it: it is read first,
// as an element of the sheet (a text or a comment that mentions it is no protection). Parts that do
// not mention it at all, most of them, cost one search.
bool XlsxSheetReader::isProtected(std::string_view part, const QString& partName) {
    if (part.find("sheetProtection") == std::string_view::npos) return false;
    XmlScanner xml(part, partName);
    while (xml.nextStartWithin(0)) {
        // The root is at depth 1 and its children at depth 2. As the other children are skipped
        // whole, the cells are passed over without being looked at one by one.
        if (xml.depth() != 2) continue;
        if (xml.name() == "sheetProtection") return isTrue(xml.attribute("sheet"));
        xml.skipElement();
    }
    return false;
}

void XlsxSheetReader::read(std::string_view part, const QString& partName) {
    // Must come before the scan below, since readCell gives protected_ to styleOf for each cell it
    // reads.
    protected_ = isProtected(part, partName);
    XmlScanner xml(part, partName);
    while (xml.nextStartWithin(0)) {
        const std::string_view n = xml.name();
        if (xml.depth() == 1) {
            if (n != "worksheet" && n != "chartsheet" && n != "dialogsheet")
                xml.fail(QStringLiteral("это не лист книги"));
            continue;
        }
        // The declared area is only a hint: one that does not parse is ignored, and the final
        // extent is the larger of it and what the cells needed. Area counts from 0, so A1:C10
        // gives 10 rows and 3 columns.
        if (n == "dimension") {
            Area a;
            if (parseAreaName(xml.attribute("ref"), a)) {
                extentRows_ = a.bottom + 1;
                extentColumns_ = a.right + 1;
            }
        } else if (n == "sheetView") {
            readView(xml);
        } else if (n == "cols") {
            readColumns(xml);
        } else if (n == "sheetData") {
            // One before the first row, so that a first row without a number becomes row 0. The
            // variable lives outside the loop because readRow continues from it.
            int row = -1;
            const int level = xml.depth();
            while (xml.nextStartWithin(level)) {
                if (xml.name() == "row")
                    readRow(xml, row);
                else
                    xml.skipElement();
            }
        } else if (n == "mergeCells") {
            readMerges(xml);
        } else if (xml.depth() == 2 && n != "sheetViews") {
            // sheetViews is let through without being skipped, because the sheetView elements
            // handled above are its children. Skipping it would lose the frozen columns and the
            // selection.
            xml.skipElement();
        }
    }
    // Has to wait for the end of the scan: only then is it known which cells of a range have a
    // cached value, a style or a formula of their own.
    fillArrayRanges();
    sheet_.setExtent(std::max(sheet_.rowCount(), extentRows_),
                     std::max(sheet_.columnCount(), extentColumns_));
}

void XlsxSheetReader::fillArrayRanges() {
    for (const ArrayRange& range : arrayRanges_) {
        const Formula& formula = *range.formula;
        // The range is anchored at the cell that held the formula. For one at B2 with 2 rows and 2
        // columns, r = 1 and c = 0 is B3.
        for (int r = 0; r < formula.arrayRows(); ++r)
            for (int c = 0; c < formula.arrayColumns(); ++c) {
                const int row = range.row + r, col = range.col + c;
                // The first cell got the array formula in readCell already; positions past the
                // edge of the sheet are dropped.
                if ((r == 0 && c == 0) || !isValidPos(row, col)) continue;
                const Cell* held = sheet_.cell(row, col);
                if (held && held->formula) continue;  // a formula of its own: ranges that overlap
                // Starting from a copy of the stored cell keeps its cached value and style; only
                // the formula is added.
                Cell cell = held ? *held : Cell{};
                cell.formula = formula.arrayMember(r, c);
                sheet_.setCell(row, col, std::move(cell));
            }
    }
}

void XlsxSheetReader::readRow(XmlScanner& xml, int& row) {
    const std::string_view r = xml.attribute("r");
    // A row without a number follows the last one read: after r="5", index 4, it gets index 5.
    if (r.empty()) {
        ++row;
    } else {
        // Text that is no number falls back to 0 and so to row -1, which the check below refuses.
        row = parseInt(r, 0) - 1;
    }
    if (row < 0 || row >= kMaxRows) xml.fail(QStringLiteral("номер строки вне листа"));
    // Heights are in points. A negative or unreadable one is ignored, and the row keeps the height
    // it had.
    if (const std::string_view ht = xml.attribute("ht"); !ht.empty()) {
        if (const auto points = parseDouble(ht); points && *points >= 0)
            sheet_.setRowHeight(row, rowPixelsFromPoints(*points));
    }
    if (isTrue(xml.attribute("hidden"))) sheet_.setRowHidden(row, true);
    // Column counting starts afresh in each row.
    int col = -1;
    const int level = xml.depth();
    while (xml.nextStartWithin(level)) {
        if (xml.name() == "c")
            readCell(xml, row, col);
        else
            xml.skipElement();
    }
}

bool XlsxSheetReader::isDate(int format) {
    // Also guards the indexing below, as the format comes straight from the cell's attribute.
    if (format < 0 || format >= book_.styles.formatCount()) return false;
    // The answers are kept per format, so the number format is examined once and not for each
    // cell. The table is sized at the first question.
    if (dateFormat_.empty()) dateFormat_.assign(book_.styles.formatCount(), -1);
    if (dateFormat_[format] < 0) dateFormat_[format] = book_.styles.isDateFormat(format) ? 1 : 0;
    return dateFormat_[format] == 1;
}

void XlsxSheetReader::readCell(XmlScanner& xml, int row, int& col) {
    const std::string_view r = xml.attribute("r");
    // The cell's own address may name a row other than that of its <row>; the address then decides
    // where the cell goes.
    int cellRow = row;
    if (r.empty()) {
        ++col;
        if (col >= kMaxColumns) xml.fail(QStringLiteral("столбец вне листа"));
    } else if (!parseCellName(r, cellRow, col)) {
        // Some writers give the column alone, counted from 0.
        const int index = r.find_first_not_of("0123456789") == std::string_view::npos ? parseInt(r, -1) : -1;
        if (index < 0 || index >= kMaxColumns)
            xml.fail(QStringLiteral("неверный адрес ячейки %1").arg(toQString(r)));
        col = index;
    }
    const int format = parseInt(xml.attribute("s"), 0);
    const std::string_view typeAttr = xml.attribute("t");
    // Settled before the scanner moves on, because the view of the attribute does not last that
    // long.
    enum class Kind { Number, Shared, Text, Inline, Boolean, Error, Date } kind = Kind::Number;
    if (typeAttr == "s")
        kind = Kind::Shared;
    else if (typeAttr == "str")
        kind = Kind::Text;
    else if (typeAttr == "inlineStr")
        kind = Kind::Inline;
    else if (typeAttr == "b")
        kind = Kind::Boolean;
    else if (typeAttr == "e")
        kind = Kind::Error;
    else if (typeAttr == "d")
        kind = Kind::Date;

    Cell cell;
    cell.style = book_.styles.styleOf(format, protected_, book_.styleTable);
    const CellPos at{cellRow, col};
    const int level = xml.depth();
    while (xml.nextStartWithin(level)) {
        const std::string_view n = xml.name();
        if (n == "v") {
            const std::string_view v = xml.elementText();
            switch (kind) {
                case Kind::Number: {
                    // Leaves the switch only: the cell has no value but may still have a formula.
                    if (v.empty()) break;
                    const auto number = parseDouble(v);
                    if (!number)
                        xml.fail(
                            QStringLiteral("неверное число %1 в ячейке").arg(toQString(v.substr(0, 40))));
                    // Only numbers shown as dates are shifted. In a 1904 book a date cell with 0
                    // becomes 1462, which is 1904-01-01 for the engine, while a plain 5 stays 5.
                    cell.value = book_.date1904 && isDate(format) ? *number + k1904Offset : *number;
                    break;
                }
                case Kind::Shared: {
                    if (v.empty()) break;  // an empty item: the cell holds nothing
                    // Unreadable text gives -1 and fails like an index past the table; a wrong
                    // string is not shown in its place.
                    const int index = parseInt(v, -1);
                    if (index < 0 || index >= static_cast<int>(book_.sharedStrings.size()))
                        xml.fail(QStringLiteral("ссылка на несуществующую строку"));
                    cell.value = book_.sharedStrings[index];
                    break;
                }
                case Kind::Text:
                case Kind::Inline:
                    cell.value = decodeEscapedText(toQString(v));
                    break;
                case Kind::Boolean:
                    cell.value = Value::boolean(isTrue(v));
                    break;
                // An error name the engine does not know still becomes an error, the general value
                // one, instead of failing the whole file.
                case Kind::Error: {
                    const ErrorCode code = errorFromText(toQString(v));
                    cell.value = Value::error(code == ErrorCode::None ? ErrorCode::Value : code);
                    break;
                }
                case Kind::Date: {
                    const auto serial = isoDateSerial(toQString(v));
                    cell.value = serial ? Value(*serial) : Value::error(ErrorCode::Value);
                    break;
                }
            }
        } else if (n == "is") {
            cell.value = readStringItem(xml);
        } else if (n == "f") {
            const std::string_view ft = xml.attribute("t");
            // The formula of a data table is dropped, but the loop goes on, so the cached value in
            // <v> is still read.
            if (ft == "dataTable") {
                xml.skipElement();
                continue;
            }
            const bool shared = ft == "shared";
            // -1 stands for no group: such a formula is neither stored in shared_ nor looked up
            // there.
            const int si = shared ? parseInt(xml.attribute("si"), -1) : -1;
            // Read before the text: the attribute's view ends there.
            Area arrayArea;
            const bool array = ft == "array" && parseAreaName(xml.attribute("ref"), arrayArea);
            const std::string_view text = xml.elementText();
            if (!text.empty()) {
                cell.formula = book_.formulas.parse(text, at);
                // A formula that did not parse stays as it is and claims no range.
                if (array && cell.formula->isValid()) {
                    cell.formula =
                        cell.formula->asArrayFormula(arrayArea.rowCount(), arrayArea.columnCount());
                    // Widened before multiplying, so that the product of two large ranges cannot
                    // overflow an int.
                    const std::int64_t cells =
                        static_cast<std::int64_t>(arrayArea.rowCount()) * arrayArea.columnCount();
                    // The sum grows even when the range is refused. After 1000000 cells a range of
                    // 100000 goes over the limit of 1048576, and from then on all later ranges of
                    // more than one cell are left out too.
                    if (cells > 1 && (arrayCells_ += cells) <= kMaxArrayCells)
                        arrayRanges_.push_back({cellRow, col, cell.formula});
                }
                // A shared formula with text defines its group, and a later one with the same si
                // replaces it for the cells that follow.
                if (si >= 0) shared_[si] = cell.formula;
            } else if (si >= 0) {
                // Relative references are offsets from the cell, so the master's parsed formula
                // is already the shifted one.
                const auto it = shared_.find(si);
                // A member that comes before its master finds nothing and keeps just its cached
                // value.
                if (it != shared_.end()) cell.formula = it->second;
            }
        } else {
            xml.skipElement();
        }
    }
    if (cell.isBlank()) return;
    sheet_.setCell(cellRow, col, std::move(cell));
}

void XlsxSheetReader::readColumns(XmlScanner& xml) {
    const int level = xml.depth();
    while (xml.nextStartWithin(level)) {
        if (xml.name() != "col") continue;
        // Both bounds count from 1 and are inclusive: min 2 and max 4 set the indexes 1 to 3. A
        // missing bound reads as 0 and is refused.
        const int first = parseInt(xml.attribute("min"), 0);
        const int last = parseInt(xml.attribute("max"), 0);
        if (first < 1 || last < first || last > kMaxColumns)
            xml.fail(QStringLiteral("неверный диапазон столбцов"));
        // Ranges do not overlap in a sound file; a few overlaps are forgiven, endless ones refused.
        columnSettings_ += last - first + 1;
        // Checked before the loop below, so a refused range costs no work.
        if (columnSettings_ > kMaxColumnSettings) xml.fail(QStringLiteral("диапазоны столбцов пересекаются"));
        const auto width = parseDouble(xml.attribute("width"));
        const bool hasWidth = width && *width >= 0;
        const int px = hasWidth ? columnPixelsFromWidth(*width) : Sheet::kDefaultColumnWidth;
        // A width that is not marked custom only counts where it differs from the default.
        const bool setWidth =
            hasWidth && (isTrue(xml.attribute("customWidth")) || px != Sheet::kDefaultColumnWidth);
        const bool hidden = isTrue(xml.attribute("hidden"));
        for (int c = first - 1; c < last; ++c) {
            if (setWidth) sheet_.setColumnWidth(c, px);
            if (hidden) sheet_.setColumnHidden(c, true);
        }
    }
}

void XlsxSheetReader::readView(XmlScanner& xml) {
    ViewState& view = sheet_.view();
    CellPos topLeft;
    // Parsed into a local first, so that an address that does not parse leaves the view as it was.
    if (parseCellName(xml.attribute("topLeftCell"), topLeft.row, topLeft.col)) view.topLeft = topLeft;
    const int level = xml.depth();
    while (xml.nextStartWithin(level)) {
        if (xml.name() == "pane") {
            const std::string_view state = xml.attribute("state");
            const auto split = parseDouble(xml.attribute("xSplit"));
            // xSplit counts columns only in a frozen pane; in a plain split it is a distance, so
            // that is ignored. The value is limited while still a double, because converting one
            // too large for an int is undefined.
            if ((state == "frozen" || state == "frozenSplit") && split && *split >= 1)
                sheet_.setFrozenColumns(static_cast<int>(std::min<double>(*split, kMaxColumns)));
        } else if (xml.name() == "selection") {
            CellPos active;
            if (parseCellName(xml.attribute("activeCell"), active.row, active.col)) view.activeCell = active;
            std::string_view sqref = xml.attribute("sqref");
            // A selection may list several areas, and the first is taken: "A1:B2 D4" gives A1:B2.
            // Without a space find returns npos and the whole text stays.
            sqref = sqref.substr(0, sqref.find(' '));
            Area selection;
            if (parseAreaName(sqref, selection)) view.selection = selection;
        }
    }
}

void XlsxSheetReader::readMerges(XmlScanner& xml) {
    const int level = xml.depth();
    int count = 0;
    while (xml.nextStartWithin(level)) {
        if (xml.name() != "mergeCell") continue;
        if (++count > kMaxMergedAreas) xml.fail(QStringLiteral("слишком много объединённых областей"));
        Area area;
        // Unlike the view's addresses, a bad one here fails the file.
        if (!parseAreaName(xml.attribute("ref"), area))
            xml.fail(QStringLiteral("неверная область объединения"));
        sheet_.addMergedArea(area);
    }
}

}  // namespace tabulon::engine
