/*
 * Moves a block of cells to and from the system clipboard in three forms: a private mark,
 * tab-separated text and an HTML table. The mark carries no cells, only a serial number; the cells
 * themselves stay in a record held by this process. Pasting uses that record while the clipboard
 * still bears the latest mark, and otherwise parses the text and enters it cell by cell. Cutting
 * is a copy followed by emptying the cells. Edit permission and the sheet's bounds are checked
 * before any cell is written, and a refusal is thrown as an EngineError.
 */
#include "sheetview/SheetClipboard.h"

#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/ClipRecord.h"
#include "engine/EngineError.h"
#include "engine/NumberFormat.h"
#include "engine/Sheet.h"
#include "sheetview/CellText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>

namespace tabulon::sheetview::clipboard {

using engine::Area;
using engine::CellPos;
using engine::Sheet;

namespace {

// The record of the last copy, and the mark that tells the clipboard still holds it.
const QString kRecordFormat = QStringLiteral("application/x-tabulon-clip-record");
// Empty until the first copy; each later copy replaces the record, so only the newest can be
// pasted.
std::optional<engine::ClipRecord>& lastRecord() {
    static std::optional<engine::ClipRecord> record;
    return record;
}
// Counted up by each copy, so the first one is marked 1. A mark from an earlier copy no longer
// matches and paste falls back to the text.
quint64& recordSerial() {
    static quint64 serial = 0;
    return serial;
}

// An area clamped to the used cells: a whole column copies what is used of it.
Area usedPart(const Sheet& sheet, const Area& area) {
    // With 10 used rows, rows 0 to 999 shrink to 0 to 9. An area starting below the used rows, say
    // at row 20, keeps just row 20: the inner max stops the bottom from rising above the top.
    return {area.top, area.left, std::min(area.bottom, std::max(sheet.rowCount() - 1, area.top)),
            std::min(area.right, std::max(sheet.columnCount() - 1, area.left))};
}

QString shownText(const Sheet& sheet, int row, int col) {
    const engine::Cell* cell = sheet.cell(row, col);
    if (!cell) return {};
    // The value is rendered through its style's number format, or the general one when none is
    // found, so the text forms carry what is displayed and not the formula.
    const auto format = engine::NumberFormat::cached(sheet.book().styles().at(cell->style).numberFormat);
    return displayText(cell->value, format ? *format : engine::NumberFormat::general()).text;
}

// Throws if a cell of the area is refused; without a check everything is allowed. With usedOnly
// just the cells that the sheet's walk visits are asked, otherwise every position, since a paste
// may also write where no cell exists yet.
void checkEditable(const Sheet& sheet, const Area& area, const CellCheck& editable, bool usedOnly) {
    if (!editable) return;
    bool refused = false;
    if (usedOnly) {
        sheet.forEachCell(area, [&](int row, int col, const engine::Cell&) {
            if (!refused && !editable(sheet, {row, col})) refused = true;
        });
    } else {
        for (int row = area.top; row <= area.bottom && !refused; ++row)
            for (int col = area.left; col <= area.right && !refused; ++col)
                if (!editable(sheet, {row, col})) refused = true;
    }
    if (refused) throw engine::EngineError(kRefusedMessage);
}

// Groups of digits in a pasted number ("1 234,5" as this program shows it) go away.
QString withoutDigitGroups(const QString& text) {
    QString out = text;
    // Going from right to left keeps the positions still to be visited valid after a removal. The
    // bounds leave out the first and last character, so both neighbours exist.
    for (int i = static_cast<int>(out.size()) - 2; i > 0; --i) {
        const QChar c = out.at(i);
        if ((c == QChar(0x00A0) || c == QChar(0x202F) || c == u' ') && out.at(i - 1).isDigit() &&
            out.at(i + 1).isDigit())
            out.remove(i, 1);
    }
    return out;
}

}  // namespace

QString tabSeparatedText(const Sheet& sheet, const Area& area) {
    const Area used = usedPart(sheet, area);
    QString out;
    for (int row = used.top; row <= used.bottom; ++row) {
        for (int col = used.left; col <= used.right; ++col) {
            if (col > used.left) out += u'\t';
            QString text = shownText(sheet, row, col);
            // Quotes keep a tab or line break inside a cell from being read as a separator: a"b is
            // written as "a""b", which parseTabSeparated turns back into a"b.
            if (text.contains(u'\t') || text.contains(u'\n') || text.contains(u'"'))
                text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
            out += text;
        }
        out += u'\n';
    }
    return out;
}

QString htmlTable(const Sheet& sheet, const Area& area) {
    const Area used = usedPart(sheet, area);
    QString out = QStringLiteral("<table>");
    for (int row = used.top; row <= used.bottom; ++row) {
        out += QStringLiteral("<tr>");
        for (int col = used.left; col <= used.right; ++col)
            out +=
                QStringLiteral("<td>") + shownText(sheet, row, col).toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

// Rows may differ in length. A quote opens a quoted cell only as the cell's first character; later
// in the cell it is plain text.
std::vector<std::vector<QString>> parseTabSeparated(const QString& text) {
    std::vector<std::vector<QString>> rows;
    std::vector<QString> row;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == u'\t') {
            row.push_back(std::exchange(cell, {}));
            cellStarted = false;
        } else if (c == u'\n' || c == u'\r') {
            // A CR LF pair ends one row, not two.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            row.push_back(std::exchange(cell, {}));
            rows.push_back(std::exchange(row, {}));
            cellStarted = false;
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // Picks up a last row without a line break. Text ending in a line break adds no empty row,
    // while "a" followed by a tab still yields two cells, the second empty.
    if (cellStarted || !cell.isEmpty() || !row.empty()) {
        row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

void copy(const Sheet& sheet, const Area& area) {
    const Area used = usedPart(sheet, area);
    lastRecord() = engine::ClipRecord::copy(sheet, used);
    auto* data = new QMimeData;
    data->setData(kRecordFormat, QByteArray::number(++recordSerial()));
    data->setText(tabSeparatedText(sheet, used));
    data->setHtml(htmlTable(sheet, used));
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(data);
}

void cut(Sheet& sheet, const Area& area, const CellCheck& editable) {
    // Comes before the copy, so a refused cut leaves the clipboard as it was too.
    checkEditable(sheet, area, editable, true);
    copy(sheet, area);
    // Positions are gathered first so that the sheet is not changed while it is being walked.
    // Cells with neither a value nor a formula are passed over.
    std::vector<CellPos> used;
    sheet.forEachCell(area, [&](int row, int col, const engine::Cell& c) {
        if (!c.value.isEmpty() || c.formula) used.push_back({row, col});
    });
    const engine::UpdateBracket bracket(sheet.book());
    for (const CellPos& p : used) engine::cellinput::setText(sheet, p.row, p.col, QString());
}

// Returns the area covered, or a default Area when the clipboard offers nothing to paste.
Area paste(Sheet& sheet, CellPos topLeft, const CellCheck& editable) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    const bool ownRecord = lastRecord() && data->hasFormat(kRecordFormat) &&
                           data->data(kRecordFormat) == QByteArray::number(recordSerial());
    if (ownRecord) {
        const Area& source = lastRecord()->area();
        // The target takes the size of the copied area: rows 2 to 4 pasted at row 10 cover rows 10
        // to 12.
        const Area target{topLeft.row, topLeft.col, topLeft.row + source.bottom - source.top,
                          topLeft.col + source.right - source.left};
        if (!engine::isValidPos(target.bottom, target.right))
            throw engine::EngineError(QStringLiteral("Вставляемая область выходит за пределы листа."));
        checkEditable(sheet, target, editable, false);
        lastRecord()->paste(sheet, topLeft);
        return target;
    }
    if (!data->hasText()) return {};
    const auto rows = parseTabSeparated(data->text());
    if (rows.empty()) return {};
    int width = 0;
    // The widest row sets the target's width. Shorter rows leave the cells beyond their end
    // untouched, though these are checked for permission as well.
    for (const auto& row : rows) width = std::max(width, static_cast<int>(row.size()));
    const Area target{topLeft.row, topLeft.col, topLeft.row + static_cast<int>(rows.size()) - 1,
                      topLeft.col + width - 1};
    if (!engine::isValidPos(target.bottom, target.right))
        throw engine::EngineError(QStringLiteral("Вставляемая область выходит за пределы листа."));
    checkEditable(sheet, target, editable, false);
    const engine::UpdateBracket bracket(sheet.book());
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
            engine::cellinput::setText(sheet, topLeft.row + r, topLeft.col + c,
                                       withoutDigitGroups(rows[r][c]));
    return target;
}

}  // namespace tabulon::sheetview::clipboard
