#include "EvalCommand.h"

#include "engine/Book.h"
#include "engine/BookStream.h"
#include "engine/EngineError.h"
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

void appendCellLines(const Book& book, std::string& out) {
    struct Used {
        std::uint64_t key;  // row, then column
        const Value* value;
    };
    std::vector<Used> used;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const Sheet& sheet = book.sheet(i);
        used.clear();
        sheet.forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1}, [&](int row, int col, const Cell& cell) {
            if (!cell.value.isEmpty())
                used.push_back(
                    {(static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint64_t>(col), &cell.value});
        });
        // The page keeps its cells column by column; the lines go row by row.
        std::sort(used.begin(), used.end(), [](const Used& a, const Used& b) { return a.key < b.key; });
        std::string prefix;
        appendEscaped(sheet.caption(), prefix);
        prefix += '!';
        // Room for typical lines at once: doubling a text of millions of lines holds it twice.
        out.reserve(out.size() + used.size() * (prefix.size() + 28));
        for (const Used& u : used) {
            out += prefix;
            char name[16];
            out.append(name,
                       formatCellName(static_cast<int>(u.key >> 16), static_cast<int>(u.key & 0xFFFF), name));
            out += '\t';
            appendValue(*u.value, out);
            out += '\n';
        }
    }
}

Command evalCommand() {
    return {"eval", "BOOK.xlsx",
            "пересчитать все формулы книги и вывести каждую непустую ячейку: ЛИСТ!A1<TAB>ТИП<TAB>ЗНАЧЕНИЕ",
            runEval};
}

}  // namespace tabulon::app
