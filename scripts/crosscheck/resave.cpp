// Loads a workbook into an engine book, recalculates it and saves it with the engine's own book
// stream, so that another spreadsheet program can be shown what the engine writes.
//   resave IN.xlsx OUT.xlsx

#include "engine/Book.h"
#include "engine/BookStream.h"
#include "engine/EngineError.h"
#include "engine/Recalc.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace tabulon::engine;
    if (argc != 3) {
        std::fprintf(stderr, "usage: resave IN.xlsx OUT.xlsx\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1])), out(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "resave: cannot open the files\n");
        return 1;
    }
    Book book;
    try {
        BookStream::load(book, in);
        Recalc(book).recalculate();
        BookStream::save(book, out);
    } catch (const EngineError& e) {
        std::fprintf(stderr, "resave: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
