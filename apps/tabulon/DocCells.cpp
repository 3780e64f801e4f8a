/*
 * Prints the computed cells of a document together with their input text. The lines made by
 * appendCellLines are paired by position with the cells listed by printedCells, and each printed
 * line gets a tab and the cell's escaped input added. A sheet filter only decides what is output:
 * the lines of the other sheets are still walked, so that the pairing holds.
 */
#include "DocCommand.h"
#include "EvalCommand.h"

#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Sheet.h"

#include <algorithm>

namespace tabulon::app {

namespace {

// The cells that eval prints a line for, in its order: sheet by sheet, row by row.
std::vector<std::pair<int, engine::CellPos>> printedCells(const engine::Book& book) {
    std::vector<std::pair<int, engine::CellPos>> cells;
    for (int i = 0; i < book.sheetCount(); ++i) {
        // Marks where this sheet's cells begin, so that the sort below reorders them alone and
        // leaves earlier sheets in place.
        const std::size_t first = cells.size();
        book.sheet(i).forEachCell(engine::Area{0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1},
                                  [&](int row, int col, const engine::Cell& cell) {
                                      if (!cell.value.isEmpty())
                                          cells.push_back({i, engine::CellPos{row, col}});
                                  });
        std::sort(cells.begin() + static_cast<std::ptrdiff_t>(first), cells.end(),
                  [](const auto& a, const auto& b) {
                      return a.second.row != b.second.row ? a.second.row < b.second.row
                                                          : a.second.col < b.second.col;
                  });
    }
    return cells;
}

}  // namespace

int runDocCells(const QStringList& args, std::string& out) {
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--sheet")) throw BadUsage{};
    DocumentFile file = loadDocumentFile(args[0]);
    engine::Book& book = *file.document->Book();
    // Stays -1 without --sheet, which the loop below reads as every sheet.
    int only = -1;
    if (args.size() == 3) {
        only = file.document->indexOfName(args[2]);
        if (only < 0) throw BadInput{QStringLiteral("%1: нет листа «%2»").arg(args[0], args[2])};
    }
    file.recalc->recalculate();

    std::string lines;
    appendCellLines(book, lines);
    const std::vector<std::pair<int, engine::CellPos>> cells = printedCells(book);
    std::size_t start = 0;
    for (const auto& [sheet, pos] : cells) {
        const std::size_t end = lines.find('\n', start);
        if (end == std::string::npos) break;
        if (only < 0 || sheet == only) {
            out.append(lines, start, end - start);
            out += '\t';
            appendEscaped(engine::cellinput::text(book.sheet(sheet), pos.row, pos.col), out);
            out += '\n';
        }
        // Steps past the line even when its sheet is filtered out; otherwise the next cell would
        // take this one's line.
        start = end + 1;
    }
    return kExitOk;
}

}  // namespace tabulon::app
