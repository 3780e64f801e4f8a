/*
 * Writes a book as a zip package of XML parts. Each sheet is gathered into a flat list of cells,
 * sorted by row, and then written and deflated in bands of rows. On the way the sheets fill one
 * style table and one string table that they share, so those parts can be made only after the last
 * sheet. Formulas are rendered through one common XlsxFormulas, and the small parts that tie the
 * package together refer to the sheets by number.
 */
#include "engine/XlsxWriter.h"

#include "engine/Book.h"
#include "engine/Deflate.h"
#include "engine/Formula.h"
#include "engine/Parallel.h"
#include "engine/XlsxFormulas.h"
#include "engine/XlsxGeometry.h"
#include "engine/XlsxStyles.h"
#include "engine/XlsxZip.h"
#include "engine/XmlWriter.h"

#include <QHash>

#include <cmath>

namespace tabulon::engine {

namespace {

constexpr std::string_view kXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Collects the distinct texts of the cells; a text's index is its position in texts_, which is
// also its position in the written part. Cells hold these indexes, so texts must not be reordered
// or removed once one is handed out.
class SharedStrings {
public:
    int indexOf(const QString& text) {
        // Counts uses, not texts: for the cells "a", "b", "a" the indexes are 0, 1, 0, and the
        // part says count 3 and uniqueCount 2.
        ++uses_;
        const auto it = index_.constFind(text);
        if (it != index_.constEnd()) return it.value();
        const int id = static_cast<int>(texts_.size());
        index_.insert(text, id);
        texts_.push_back(text);
        return id;
    }
    bool isEmpty() const { return texts_.empty(); }
    QByteArray part() const {
        XmlWriter xml;
        xml.raw(kXmlHeader).raw("<sst").attribute("xmlns", kMainNs);
        xml.attribute("count", static_cast<long long>(uses_))
            .attribute("uniqueCount", static_cast<long long>(texts_.size()));
        xml.raw(">");
        for (const QString& t : texts_) {
            // Without the attribute a reading program may drop the blanks at the ends of the text.
            const bool edges = !t.isEmpty() && (t.front().isSpace() || t.back().isSpace());
            xml.raw(edges ? "<si><t xml:space=\"preserve\">" : "<si><t>").text(t).raw("</t></si>");
        }
        xml.raw("</sst>");
        return xml.take();
    }

private:
    QHash<QString, int> index_;
    std::vector<QString> texts_;
    long long uses_ = 0;
};

// One cell in the order the page keeps them (column by column), with what the shared formula
// runs of its column make of it.
struct Entry {
    int row;
    int col;
    // Points into the sheet, which therefore must not change until its rows are written.
    const Cell* cell;
    // The number of the run that the cell belongs to, or -1 for a cell outside any run.
    int sharedGroup = -1;
    int sharedLastRow = -1;  // the master of a run: its last row
    int format = 0;
    int sharedString = -1;  // a text value that is no formula's
};

// Rows are written in bands of this many on several threads.
constexpr int kBandRows = 4096;

// Writes one sheet and is used once. The cells are collected and numbered on the calling thread,
// since this fills the style and string tables shared with other sheets; after that the bands only
// read the members.
class SheetWriter {
public:
    SheetWriter(const Sheet& sheet, bool active, XlsxStyleWriter& styles, SharedStrings& strings,
                const XlsxFormulas& formulas)
        : sheet_(sheet), active_(active), styles_(styles), strings_(strings), formulas_(formulas) {}

    // The part deflated: each band of rows is written and deflated on its own thread, so the
    // whole text is never held at once.
    Deflated write(int deflateLevel) {
        // The order matters: numbering walks order_, which collecting fills, and it also settles
        // readOnlyCells_, which the text after the rows depends on.
        collectCells();
        numberCells();
        XmlWriter head;  // everything before the rows
        // The helpers for the parts around the rows write through xml_, which points first to the
        // head and then to the tail. The rows get their writer as an argument instead, because
        // several bands are written at once.
        xml_ = &head;
        XmlWriter& xml = head;
        xml.raw(kXmlHeader)
            .raw("<worksheet")
            .attribute("xmlns", kMainNs)
            .attribute("xmlns:r", kRelNs)
            .raw(">");
        if (sheet_.rowCount() > 0 && sheet_.columnCount() > 0)
            xml.raw("<dimension ref=\"")
                .areaName(0, 0, sheet_.rowCount() - 1, sheet_.columnCount() - 1)
                .raw("\"/>");
        writeView();
        xml.raw("<sheetFormatPr")
            .attributeNumber("defaultRowHeight", rowPointsFromPixels(Sheet::kDefaultRowHeight));
        xml.raw("/>");
        writeColumns();
        xml.raw("<sheetData>");
        XmlWriter tail;  // and after them
        xml_ = &tail;
        tail.raw("</sheetData>");
        // The file format fixes the order of elements: protection comes after the rows and before
        // the merged areas.
        if (readOnlyCells_) tail.raw("<sheetProtection sheet=\"1\"/>");
        writeMerges();
        tail.raw("</worksheet>");
        xml_ = nullptr;

        // rowStart_ has two elements more than the index of the last row with cells. Rows below it
        // may still have a height or be hidden, so the row information counts too.
        const int lastRow = std::max(static_cast<int>(rowStart_.size()) - 2, sheet_.rowInfoCount() - 1);
        // Rounds up: a last row of 4095 gives one band, 4096 gives two. A sheet without rows has
        // -1 here and still gets one band, which carries the head and the tail.
        const std::size_t bands =
            std::max(static_cast<std::size_t>(lastRow + kBandRows) / kBandRows, std::size_t{1});
        // Sized beforehand so that each band stores into its own element; the pieces are then in
        // row order whichever thread ends first.
        std::vector<Deflated> pieces(bands);
        runInParallel(bands, [&](std::size_t b) {
            const int top = static_cast<int>(b) * kBandRows;
            XmlWriter band(static_cast<std::size_t>(cellsInRows(top, top + kBandRows - 1)) * 56 + 1024);
            if (b == 0) band.raw(head.view());
            writeRows(band, top, std::min(lastRow, top + kBandRows - 1));
            if (b + 1 == bands) band.raw(tail.view());
            // The text before a band is being written meanwhile: its pieces start unprimed.
            pieces[b] = deflatePiece(band.view(), {}, b + 1 == bands, deflateLevel);
        });
        return joinPieces(std::move(pieces));
    }

private:
    void collectCells() {
        entries_.reserve(static_cast<std::size_t>(sheet_.usedCellCount()));
        int groups = 0;
        // An index rather than a pointer, since entries_ may move as it grows.
        std::size_t runMaster = 0;
        sheet_.forEachCell(
            Area{0, 0, kMaxRows - 1, kMaxColumns - 1}, [&](int row, int col, const Cell& cell) {
                Entry e{row, col, &cell};
                // An array formula is written in its first cell alone, with its range.
                if (!entries_.empty() && cell.formula && cell.formula->isValid() &&
                    !cell.formula->isArrayFormula()) {
                    Entry& prev = entries_.back();
                    // Runs go down a single column without gaps. When A1 to A3 hold equal
                    // formulas, A2 opens group 0 with A1 as master and A3 joins it. A1 ends with
                    // sharedLastRow 2, while A2 and A3 keep -1, which marks them as followers.
                    if (prev.col == col && prev.row + 1 == row && prev.cell->formula == cell.formula) {
                        // A group is numbered only when a second cell turns up, so a lone formula
                        // is written as an ordinary one.
                        if (prev.sharedGroup < 0) {
                            prev.sharedGroup = groups++;
                            runMaster = entries_.size() - 1;
                        }
                        e.sharedGroup = prev.sharedGroup;
                        entries_[runMaster].sharedLastRow = row;
                    }
                }
                entries_.push_back(e);
            });
        // Rows are written top to bottom: a counting sort keeps the columns in order inside a row.
        int lastRow = -1;
        for (const Entry& e : entries_) lastRow = std::max(lastRow, e.row);
        // After the summing, the cells of row r take the places rowStart_[r] up to, but not
        // including, rowStart_[r + 1] in order_. For entries in rows 0, 2, 0 the counts 0, 2, 0, 1
        // become 0, 2, 2, 3, and order_ becomes 0, 2, 1. An empty sheet leaves the single element
        // 0.
        rowStart_.assign(static_cast<std::size_t>(lastRow + 2), 0);
        for (const Entry& e : entries_) ++rowStart_[e.row + 1];
        for (std::size_t r = 1; r < rowStart_.size(); ++r) rowStart_[r] += rowStart_[r - 1];
        order_.resize(entries_.size());
        // A copy to advance while placing cells, because rowStart_ itself is needed unchanged when
        // the rows are written.
        std::vector<int> fill(rowStart_.begin(), rowStart_.end() - 1);
        for (std::size_t i = 0; i < entries_.size(); ++i)
            order_[fill[entries_[i].row]++] = static_cast<int>(i);
    }

    // Style formats and shared strings are numbered in the order the cells are written, row by
    // row, before the rows are written on several threads.
    void numberCells() {
        const StyleTable& styles = sheet_.book().styles();
        for (const int i : order_) {
            Entry& e = entries_[i];
            const Cell& cell = *e.cell;
            if (cell.style != 0) e.format = styles_.formatOf(cell.style);
            // One read-only cell is enough to turn on the protection of the whole sheet.
            readOnlyCells_ |= styles.at(cell.style).readOnly;
            // Texts that formulas give are left out of the table, as they are written in the cell
            // itself.
            if (!cell.formula && cell.value.isText()) e.sharedString = strings_.indexOf(cell.value.text());
        }
    }

    void writeView() {
        XmlWriter& xml = *xml_;
        const ViewState& view = sheet_.view();
        xml.raw("<sheetViews><sheetView");
        if (active_) xml.raw(" tabSelected=\"1\"");
        if (view.topLeft.row != 0 || view.topLeft.col != 0)
            xml.raw(" topLeftCell=\"").cellName(view.topLeft.row, view.topLeft.col).raw("\"");
        xml.raw(" workbookViewId=\"0\">");
        const int frozen = sheet_.frozenColumns();
        if (frozen > 0) {
            // The scrolling pane cannot start left of the first unfrozen column: with two frozen
            // columns and the view at column 0 it starts at column 2, which is C.
            xml.raw("<pane")
                .attribute("xSplit", frozen)
                .raw(" topLeftCell=\"")
                .cellName(view.topLeft.row, std::max(frozen, view.topLeft.col));
            xml.raw("\" activePane=\"topRight\" state=\"frozen\"/>");
        }
        const Area& sel = view.selection;
        xml.raw("<selection");
        if (frozen > 0) xml.raw(" pane=\"topRight\"");
        xml.raw(" activeCell=\"").cellName(view.activeCell.row, view.activeCell.col).raw("\" sqref=\"");
        // A selection that is invalid or reaches past the sheet's limits is replaced by the active
        // cell.
        if (sel.isValid() && sel.bottom < kMaxRows && sel.right < kMaxColumns)
            xml.areaName(sel.top, sel.left, sel.bottom, sel.right);
        else
            xml.cellName(view.activeCell.row, view.activeCell.col);
        xml.raw("\"/></sheetView></sheetViews>");
    }

    void writeColumns() {
        XmlWriter& xml = *xml_;
        const int count = sheet_.columnInfoCount();
        bool open = false;
        // Neighbouring columns with the same width and flags become one element, and `col` then
        // jumps behind the run. The file counts from 1, so a run of columns 2 to 4 is written as
        // min 3 and max 5.
        for (int col = 0; col < count;) {
            const bool set = sheet_.isColumnWidthSet(col);
            const bool hidden = sheet_.isColumnHidden(col);
            const int width = sheet_.columnWidth(col);
            int last = col;
            while (last + 1 < count && sheet_.isColumnWidthSet(last + 1) == set &&
                   sheet_.isColumnHidden(last + 1) == hidden && sheet_.columnWidth(last + 1) == width)
                ++last;
            if (set || hidden) {
                // The element is opened by the first column that has something to say, because the
                // format does not allow it to be empty.
                if (!open) xml.raw("<cols>");
                open = true;
                xml.raw("<col").attribute("min", col + 1).attribute("max", last + 1);
                xml.attributeNumber("width", columnWidthFromPixels(width));
                if (set) xml.raw(" customWidth=\"1\"");
                if (hidden) xml.raw(" hidden=\"1\"");
                xml.raw("/>");
            }
            col = last + 1;
        }
        if (open) xml.raw("</cols>");
    }

    // The number of cells in a span of rows, found from the row starts without visiting the cells.
    // Both ends are limited to the last start, so a span below the last cell gives 0.
    int cellsInRows(int top, int bottom) const {
        const int rows = static_cast<int>(rowStart_.size()) - 1;
        return rowStart_[std::min(bottom + 1, rows)] - rowStart_[std::min(top, rows)];
    }

    void writeRows(XmlWriter& xml, int top, int bottom) const {
        for (int row = top; row <= bottom; ++row) {
            // Rows past the last cell have no start in rowStart_, so the size is tested before the
            // elements are read.
            const bool hasCells =
                row + 1 < static_cast<int>(rowStart_.size()) && rowStart_[row] < rowStart_[row + 1];
            const bool sized = sheet_.isRowHeightSet(row);
            const bool hidden = sheet_.isRowHidden(row);
            // A row without cells, own height or hidden flag leaves no trace; readers find the
            // others by their number.
            if (!hasCells && !sized && !hidden) continue;
            xml.raw("<row").attribute("r", row + 1);
            if (sized)
                xml.attributeNumber("ht", rowPointsFromPixels(sheet_.rowHeight(row)))
                    .raw(" customHeight=\"1\"");
            if (hidden) xml.raw(" hidden=\"1\"");
            if (!hasCells) {
                xml.raw("/>");
                continue;
            }
            xml.raw(">");
            for (int i = rowStart_[row]; i < rowStart_[row + 1]; ++i) writeCell(xml, entries_[order_[i]]);
            xml.raw("</row>");
        }
    }

    void writeCell(XmlWriter& xml, const Entry& e) const {
        const Cell& cell = *e.cell;
        xml.raw("<c r=\"").cellName(e.row, e.col).raw("\"");
        if (e.format != 0) xml.attribute("s", e.format);
        const Value& v = cell.value;
        // XML numbers in a cell cannot be infinite or NaN, so such a value is written as the error
        // #NUM!.
        const bool finite = !v.isNumber() || std::isfinite(v.number());
        if (!finite)
            xml.raw(" t=\"e\"");
        else if (v.isBoolean())
            xml.raw(" t=\"b\"");
        else if (v.isError())
            xml.raw(" t=\"e\"");
        else if (v.isText())
            xml.raw(cell.formula ? " t=\"str\"" : " t=\"s\"");
        // An empty cell still matters here for its style. One with a formula goes on, to get the
        // formula but no value.
        if (!cell.formula && v.isEmpty()) {
            xml.raw("/>");
            return;
        }
        xml.raw(">");
        // The other cells of an array formula keep only their values; its first cell speaks for
        // the range.
        if (cell.formula && !cell.formula->isArrayMember()) writeFormula(xml, e);
        if (!finite)
            xml.raw("<v>#NUM!</v>");
        else if (v.isNumber())
            xml.raw("<v>").number(v.number()).raw("</v>");
        else if (v.isBoolean())
            xml.raw(v.boolean() ? "<v>1</v>" : "<v>0</v>");
        else if (v.isError())
            xml.raw("<v>").text(errorText(v.error())).raw("</v>");
        else if (v.isText() && cell.formula)
            xml.raw("<v>").text(v.text()).raw("</v>");
        else if (v.isText())
            xml.raw("<v>").integer(e.sharedString).raw("</v>");
        xml.raw("</c>");
    }

    void writeFormula(XmlWriter& xml, const Entry& e) const {
        // A follower names just its group. Its master stands in a higher row of the same column
        // and so comes earlier in the file, even when a band ends between them.
        if (e.sharedGroup >= 0 && e.sharedLastRow < 0) {
            xml.raw("<f t=\"shared\"").attribute("si", e.sharedGroup).raw("/>");
            return;
        }
        xml.raw("<f");
        if (const Formula& f = *e.cell->formula; f.isArrayFormula()) {
            // The range includes its first cell, hence the -1: two rows by three columns starting
            // at row 4, column 1 cover rows 4 to 5 and columns 1 to 3.
            xml.raw(" t=\"array\" ref=\"")
                .areaName(e.row, e.col, e.row + f.arrayRows() - 1, e.col + f.arrayColumns() - 1)
                .raw("\"");
        } else if (e.sharedGroup >= 0) {
            xml.raw(" t=\"shared\" ref=\"").areaName(e.row, e.col, e.sharedLastRow, e.col).raw("\"");
            xml.attribute("si", e.sharedGroup);
        }
        // Rendered as seen from this cell. For a shared run this is the master, and readers derive
        // the followers' formulas from their distance to it.
        xml.raw(">").text(formulas_.render(*e.cell->formula, {e.row, e.col})).raw("</f>");
    }

    void writeMerges() {
        XmlWriter& xml = *xml_;
        const auto& merged = sheet_.mergedAreas();
        // Nothing is written without merged areas, as the format does not allow an empty list.
        if (merged.empty()) return;
        xml.raw("<mergeCells").attribute("count", static_cast<long long>(merged.size())).raw(">");
        for (const Area& a : merged)
            xml.raw("<mergeCell ref=\"").areaName(a.top, a.left, a.bottom, a.right).raw("\"/>");
        xml.raw("</mergeCells>");
    }

    const Sheet& sheet_;
    bool active_;
    XlsxStyleWriter& styles_;
    SharedStrings& strings_;
    const XlsxFormulas& formulas_;
    // Set only while write() makes the text before and after the rows, and null otherwise.
    XmlWriter* xml_ = nullptr;
    std::vector<Entry> entries_;
    // Per row, where its cells begin in order_, with one more element at the end as the limit of
    // the last row.
    std::vector<int> rowStart_;
    // Indexes into entries_, row by row and from left to right within a row.
    std::vector<int> order_;
    bool readOnlyCells_ = false;
};

// The part's name in the package. Its number is the sheet's index plus one, and the targets in
// workbookRelationships() must follow the same rule.
QString sheetPart(int index) {
    return QStringLiteral("xl/worksheets/sheet%1.xml").arg(index + 1);
}

// `strings` must agree with whether the shared strings part is really added, as it is declared
// here by name.
QByteArray contentTypes(int sheets, bool strings) {
    XmlWriter xml;
    xml.raw(kXmlHeader)
        .raw(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    if (strings)
        xml.raw(
            "<Override PartName=\"/xl/sharedStrings.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/"
            ">");
    for (int i = 0; i < sheets; ++i)
        xml.raw("<Override PartName=\"/")
            .text(sheetPart(i))
            .raw(
                "\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/"
                ">");
    xml.raw("</Types>");
    return xml.take();
}

QByteArray packageRelationships() {
    XmlWriter xml;
    xml.raw(kXmlHeader)
        .raw(
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>");
    return xml.take();
}

// The sheets take the first ids, followed by the styles and then the strings: three sheets use
// rId1 to rId3, the styles rId4 and the strings rId5. workbook() builds the same ids for its
// sheets, so both must change together.
QByteArray workbookRelationships(int sheets, bool strings) {
    XmlWriter xml;
    xml.raw(kXmlHeader)
        .raw("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (int i = 0; i < sheets; ++i)
        xml.raw("<Relationship")
            .attribute("Id", QStringLiteral("rId%1").arg(i + 1))
            .raw(" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"")
            .attribute("Target", QStringLiteral("worksheets/sheet%1.xml").arg(i + 1))
            .raw("/>");
    xml.raw("<Relationship").attribute("Id", QStringLiteral("rId%1").arg(sheets + 1));
    xml.raw(
        " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>");
    if (strings) {
        xml.raw("<Relationship").attribute("Id", QStringLiteral("rId%1").arg(sheets + 2));
        xml.raw(
            " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/>");
    }
    xml.raw("</Relationships>");
    return xml.take();
}

QByteArray workbook(const Book& book, int activeTab, const XlsxFormulas& formulas) {
    XmlWriter xml;
    xml.raw(kXmlHeader).raw("<workbook").attribute("xmlns", kMainNs).attribute("xmlns:r", kRelNs).raw(">");
    xml.raw("<workbookPr/><bookViews><workbookView")
        .attribute("activeTab", activeTab)
        .raw("/></bookViews><sheets>");
    for (int i = 0; i < book.sheetCount(); ++i) {
        const Sheet& s = book.sheet(i);
        xml.raw("<sheet").attribute("name", s.caption()).attribute("sheetId", i + 1);
        if (!s.isVisible()) xml.raw(" state=\"hidden\"");
        xml.attribute("r:id", QStringLiteral("rId%1").arg(i + 1)).raw("/>");
    }
    xml.raw("</sheets>");
    if (!book.names().empty()) {
        xml.raw("<definedNames>");
        for (const DefinedName& d : book.names().all()) {
            xml.raw("<definedName").attribute("name", d.name);
            // kOwnSheet marks a name valid in the whole book, which gets no attribute. Otherwise
            // the scope is a sheet's id, which must exist in the book, and the file wants the
            // sheet's zero-based position instead.
            if (d.scope != kOwnSheet) xml.attribute("localSheetId", book.indexOf(*book.sheetById(d.scope)));
            if (d.hidden) xml.raw(" hidden=\"1\"");
            // A name belongs to no cell, so its formula is rendered as seen from A1.
            xml.raw(">").text(formulas.render(*d.formula, CellPos{0, 0})).raw("</definedName>");
        }
        xml.raw("</definedNames>");
    }
    xml.raw("</workbook>");
    return xml.take();
}

}  // namespace

// Writing the sheets comes first, because it fills `styles` and `strings`. Only then is it known
// whether there is a strings part, which the content types, the relationships and the package
// itself must agree on, and only then is the style part complete.
QByteArray XlsxWriter::write(const Book& book) const {
    XlsxStyleWriter styles(book);
    SharedStrings strings;
    const XlsxFormulas formulas(book);
    ZipWriter zip(deflateLevel_);
    std::vector<Deflated> sheets;
    // A book without sheets is handled apart, since std::clamp needs an upper bound that is not
    // below the lower one.
    const int active = book.sheetCount() > 0 ? std::clamp(book.activeSheet(), 0, book.sheetCount() - 1) : 0;
    for (int i = 0; i < book.sheetCount(); ++i)
        sheets.push_back(
            SheetWriter(book.sheet(i), i == active, styles, strings, formulas).write(deflateLevel_));
    zip.add(QStringLiteral("[Content_Types].xml"), contentTypes(book.sheetCount(), !strings.isEmpty()));
    zip.add(QStringLiteral("_rels/.rels"), packageRelationships());
    zip.add(QStringLiteral("xl/workbook.xml"), workbook(book, active, formulas));
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
            workbookRelationships(book.sheetCount(), !strings.isEmpty()));
    zip.add(QStringLiteral("xl/styles.xml"), styles.part());
    if (!strings.isEmpty()) zip.add(QStringLiteral("xl/sharedStrings.xml"), strings.part());
    // The sheets are already deflated, so they go in as they are, under the names that the content
    // types list for the same indexes.
    for (std::size_t i = 0; i < sheets.size(); ++i)
        zip.addDeflated(sheetPart(static_cast<int>(i)), std::move(sheets[i]));
    return zip.finish();
}

}  // namespace tabulon::engine
