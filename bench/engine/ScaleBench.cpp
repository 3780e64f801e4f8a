// W1 as a script writes it (every formula in full, no cached values) at 10,000, 100,000 and
// 1,000,000 rows: loading and recalculating should cost the same per row at every size, in time
// (items_per_second) and in memory (heapBytesPerRow: the heap the loaded and computed book holds).
#include "engine/Book.h"
#include "engine/BookStream.h"
#include "engine/Recalc.h"
#include "engine/XlsxZip.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>

using namespace tabulon::engine;

namespace {

// Writes the package by hand, so every cell gets its own formula text and no cached result. A
// holds r * 1.25, and B, C and D build on it. The file form separates arguments with commas, and
// ">" must be escaped for XML.
QByteArray w1Written(int rows) {
    QByteArray sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    sheet.reserve(static_cast<qsizetype>(rows) * 160);
    // QByteArray::number keeps six significant digits, so row 99,999 is written as 124999, not
    // 124998.75. The last rows of the sizes used come out exact (12500, 125000, 1.25e+06), which
    // the result check relies on.
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + QByteArray::number(r * 1.25) +
                 "</v></c><c r=\"B" + n + "\"><f>A" + n + "*2</f></c><c r=\"C" + n + "\"><f>B" + n + "+A" +
                 n + "*0.5</f></c><c r=\"D" + n + "\"><f>IF(C" + n + "&gt;100,C" + n +
                 "-100,0)</f></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    ZipWriter zip;
    zip.add("[Content_Types].xml",
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    zip.add("xl/workbook.xml",
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
            "name=\"W1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    zip.add(
        "xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    zip.add("xl/worksheets/sheet1.xml", sheet);
    return zip.finish();
}

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // small blocks and mapped large ones
}

// The library may call this several times per size, so each file is built once and kept in a
// static map, outside the timed loop.
void W1WrittenInFullLoadAndRecalculate(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    static std::map<int, QByteArray> files;
    if (!files.contains(rows)) files[rows] = w1Written(rows);
    const QByteArray& file = files[rows];
    double heap = 0;
    for (auto _ : state) {
        // Taken before the book exists, so the difference below covers book and recalculator
        // together; the last iteration's figure is reported.
        const std::size_t before = heapInUse();
        auto book = std::make_unique<Book>();
        BookStream::load(*book, file);
        auto recalc = std::make_unique<Recalc>(*book);
        recalc->recalculate();
        heap = static_cast<double>(heapInUse() - before);
        // C is 2.5 times A and D takes 100 off: for 10,000 rows, 12500 * 2.5 - 100 = 31150.
        if (book->sheet(0).value(rows - 1, 3).number() != rows * 1.25 * 2.5 - 100)
            state.SkipWithError("wrong result");
        state.PauseTiming();  // freeing is not what is measured
        // The recalculator was made over the book, so it goes first. Freeing both lets the next
        // iteration's heap reading start without them.
        recalc.reset();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["heapBytesPerRow"] = heap / rows;
}
BENCHMARK(W1WrittenInFullLoadAndRecalculate)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
