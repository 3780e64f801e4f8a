#include "engine/BookStream.h"

#include "engine/Book.h"
#include "engine/EngineError.h"
#include "engine/Recalc.h"
#include "engine/XlsxReader.h"
#include "engine/XlsxWriter.h"

#include <QIODevice>

#include <exception>
#include <new>

namespace tabulon::engine {

namespace {
// Measured on 100,000 rows of numbers and formulas: level 1 writes in under half the time of
// level 6 for a file a fifth larger; saving speed matters more here than size.
constexpr int kDeflateLevel = 1;

// A formula cell whose value is empty was never computed: every formula gives a value.
bool hasUncomputedFormulas(const Book& book) {
    for (int i = 0; i < book.sheetCount(); ++i) {
        bool found = false;
        book.sheet(i).forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1}, [&](int, int, const Cell& cell) {
            found = found || (cell.formula && cell.value.isEmpty());
        });
        if (found) return true;
    }
    return false;
}
}  // namespace

QByteArray BookStream::save(const Book& book) {
    QByteArray data = XlsxWriter(kDeflateLevel).write(book);
    if (!hasUncomputedFormulas(book)) return data;
    // No recalculator looked after this book (a document without a view): other programs and
    // readers show the cached values, so the copy that is written gets them computed.
    Book computed;
    load(computed, data);
    Recalc(computed).recalculate();
    return XlsxWriter(kDeflateLevel).write(computed);
}

void BookStream::save(const Book& book, QIODevice& device) {
    const QByteArray data = save(book);
    if (!device.isWritable() || device.write(data) != data.size())
        throw EngineError(QStringLiteral("Книга не записывается: %1").arg(device.errorString()));
}

void BookStream::load(Book& book, QByteArray data, const ZipLimits& limits) {
    Book fresh;
    try {
        XlsxReader(limits).read(std::move(data), fresh);
    } catch (const EngineError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw EngineError(QStringLiteral("Файл книги не читается: недостаточно памяти"));
    } catch (const std::exception& e) {
        throw EngineError(QStringLiteral("Файл книги не читается: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    book.swapContent(fresh);
}

void BookStream::load(Book& book, QIODevice& device, const ZipLimits& limits) {
    if (!device.isReadable())
        throw EngineError(QStringLiteral("Файл книги не читается: %1").arg(device.errorString()));
    const auto tooLarge = [] {
        return EngineError(QStringLiteral("Файл книги не читается: файл слишком велик"));
    };
    if (!device.isSequential() && device.size() - device.pos() > limits.maxInputBytes) throw tooLarge();
    QByteArray data;
    for (;;) {
        const QByteArray chunk = device.read(1 << 20);
        if (chunk.isEmpty()) break;
        data += chunk;
        if (data.size() > limits.maxInputBytes) throw tooLarge();
    }
    load(book, std::move(data), limits);
}

}  // namespace tabulon::engine
