// The book stream reads whatever a user opens: any bytes either load or give an EngineError.
#include "engine/Book.h"
#include "engine/BookStream.h"
#include "engine/EngineError.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tabulon::engine::Book book;
    try {
        tabulon::engine::BookStream::load(
            book, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        // What was read must be written again and read back.
        tabulon::engine::Book again;
        tabulon::engine::BookStream::load(again, tabulon::engine::BookStream::save(book));
    } catch (const tabulon::engine::EngineError&) {
    }
    return 0;
}
