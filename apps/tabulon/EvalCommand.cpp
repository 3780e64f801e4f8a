#include "EvalCommand.h"

#include "engine/Book.h"
#include "engine/BookStream.h"
#include "engine/EngineError.h"
#include "engine/Parallel.h"
#include "engine/Recalc.h"
#include "engine/XlsxAddress.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <memory>

namespace tabulon::app {

namespace {

using namespace tabulon::engine;

int runEval(const QStringList& args, std::string& out) {
    if (args.size() != 1) throw BadUsage{};
    const RecalculatedBook& loaded = loadRecalculated(args[0]);
    appendCellLines(loaded.book, out);
    return kExitOk;
}

}  // namespace

const RecalculatedBook& loadRecalculated(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BadInput{QStringLiteral("%1: %2").arg(path, file.errorString())};
    // Freeing a large book cell by cell costs a visible part of a run; the process ends soon after
    // the command, so the book stays reachable here and the system takes it back at exit.
    static RecalculatedBook* kept = nullptr;
    auto loaded = std::make_unique<RecalculatedBook>();
    try {
        BookStream::load(loaded->book, file);
    } catch (const EngineError& e) {
        throw BadInput{QStringLiteral("%1: %2").arg(path, e.message())};
    }
    loaded->recalc.recalculate();
    delete kept;
    kept = loaded.release();
    return *kept;
}

// Texts and captions keep one line each: tabs, line breaks and backslashes are escaped.
void appendEscaped(const QString& text, std::string& out) {
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
}

namespace {

void appendNumber(double number, std::string& out) {
    if (number == 0) {
        out += '0';  // also for -0
        return;
    }
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, number).ptr;
    out.append(buf, end);
}

}  // namespace

void appendValue(const Value& v, std::string& out) {
    switch (v.type()) {
        case Value::Type::Number:
            out += "n\t";
            appendNumber(v.number(), out);
            break;
        case Value::Type::Text:
            out += "s\t";
            appendEscaped(v.text(), out);
            break;
        case Value::Type::Boolean:
            out += v.boolean() ? "b\tTRUE" : "b\tFALSE";
            break;
        case Value::Type::Error:
            out += "e\t";
            out += errorText(v.error()).toStdString();
            break;
        case Value::Type::Empty:
            break;
    }
}

namespace {

// The lines of one band of a page's rows, row by row: the page keeps its cells column by column,
// so a counting sort by row puts them in order.
void appendBandLines(const Sheet& sheet, const std::string& prefix, int top, int rows, std::string& out) {
    struct Used {
        int row;
        int col;
        const Value* value;
    };
    std::vector<Used> used;
    std::vector<int> rowStart(static_cast<std::size_t>(rows) + 1, 0);
    sheet.forEachCell(Area{top, 0, top + rows - 1, kMaxColumns - 1}, [&](int row, int col, const Cell& cell) {
        if (cell.value.isEmpty()) return;
        used.push_back({row, col, &cell.value});
        ++rowStart[row - top + 1];
    });
    for (std::size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
    std::vector<const Used*> ordered(used.size());
    for (const Used& u : used) ordered[rowStart[u.row - top]++] = &u;
    // Room for typical lines at once: growing a long text by doubling copies it again and again.
    out.reserve(used.size() * (prefix.size() + 28));
    for (const Used* u : ordered) {
        out += prefix;
        char name[16];
        out.append(name, formatCellName(u->row, u->col, name));
        out += '\t';
        appendValue(*u->value, out);
        out += '\n';
    }
}

}  // namespace

void appendCellLines(const Book& book, std::string& out) {
    // Bands of rows are written on several threads, a few at a time so that the lines are not held
    // twice over.
    constexpr int kBandRows = 1 << 14;
    constexpr int kBands = (kMaxRows + kBandRows - 1) / kBandRows;
    const std::size_t wave = 2 * parallelThreads();
    for (int i = 0; i < book.sheetCount(); ++i) {
        const Sheet& sheet = book.sheet(i);
        std::string prefix;
        appendEscaped(sheet.caption(), prefix);
        prefix += '!';
        out.reserve(out.size() + static_cast<std::size_t>(sheet.usedCellCount()) * (prefix.size() + 28));
        for (std::size_t first = 0; first < kBands; first += wave) {
            std::vector<std::string> bands(std::min<std::size_t>(wave, kBands - first));
            runInParallel(bands.size(), [&](std::size_t b) {
                const int top = static_cast<int>(first + b) * kBandRows;
                appendBandLines(sheet, prefix, top, std::min(kBandRows, kMaxRows - top), bands[b]);
            });
            for (const std::string& band : bands) out += band;
        }
    }
}

Command evalCommand() {
    return {"eval", "BOOK.xlsx",
            "пересчитать все формулы книги и вывести каждую непустую ячейку: ЛИСТ!A1<TAB>ТИП<TAB>ЗНАЧЕНИЕ",
            runEval};
}

}  // namespace tabulon::app
