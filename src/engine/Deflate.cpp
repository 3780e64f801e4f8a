#include "engine/Deflate.h"

#include "engine/EngineError.h"
#include "engine/Parallel.h"

#include <zlib.h>

#include <algorithm>

namespace tabulon::engine {

namespace {

constexpr qsizetype kWindowBytes = qsizetype{1} << MAX_WBITS;

struct Piece {
    int text;
    qsizetype from;
    qsizetype size;
    bool last;  // of its text: ends the stream
    QByteArray out;
    std::uint32_t crc32 = 0;
};

[[noreturn]] void refuse() {
    throw EngineError(QStringLiteral("Книга не записывается: часть архива не сжимается"));
}

class Stream {
public:
    explicit Stream(int level) {
        if (deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) refuse();
    }
    ~Stream() { deflateEnd(&z_); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    z_stream* operator->() { return &z_; }
    z_stream* get() { return &z_; }

private:
    z_stream z_{};
};

void deflatePiece(QByteArrayView text, int level, Piece& piece) {
    Stream z(level);
    const auto* bytes = reinterpret_cast<const Bytef*>(text.data());
    if (piece.from > 0) {
        const qsizetype primed = std::min(piece.from, kWindowBytes);
        if (deflateSetDictionary(z.get(), bytes + piece.from - primed, static_cast<uInt>(primed)) != Z_OK)
            refuse();
    }
    z->next_in = const_cast<Bytef*>(bytes + piece.from);
    z->avail_in = static_cast<uInt>(piece.size);
    // The bound covers a stream finished in one call; a piece ended by a flush adds a few bytes,
    // and the loop grows the room should that ever not suffice.
    piece.out.resize(static_cast<qsizetype>(deflateBound(z.get(), static_cast<uLong>(piece.size))) + 64);
    const int flush = piece.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        z->next_out = reinterpret_cast<Bytef*>(piece.out.data()) + z->total_out;
        z->avail_out = static_cast<uInt>(piece.out.size() - static_cast<qsizetype>(z->total_out));
        const int rc = ::deflate(z.get(), flush);
        if (rc == Z_STREAM_ERROR) refuse();
        if (piece.last ? rc == Z_STREAM_END : z->avail_in == 0 && z->avail_out > 0) break;
        piece.out.resize(piece.out.size() * 2);
    }
    piece.out.resize(static_cast<qsizetype>(z->total_out));
    piece.crc32 =
        static_cast<std::uint32_t>(crc32_z(0, bytes + piece.from, static_cast<z_size_t>(piece.size)));
}

}  // namespace

ParallelDeflater::ParallelDeflater(int level, qsizetype pieceBytes)
    : level_(level), pieceBytes_(std::max(pieceBytes, qsizetype{1})) {}

std::vector<Deflated> ParallelDeflater::deflate(const std::vector<QByteArrayView>& texts) const {
    std::vector<Piece> pieces;
    for (int t = 0; t < static_cast<int>(texts.size()); ++t) {
        const qsizetype size = texts[t].size();
        qsizetype from = 0;
        do {
            const qsizetype n = std::min(pieceBytes_, size - from);
            pieces.push_back({t, from, n, from + n == size, {}});
            from += n;
        } while (from < size);
    }

    runInParallel(pieces.size(),
                  [&](std::size_t i) { deflatePiece(texts[pieces[i].text], level_, pieces[i]); });

    std::vector<Deflated> result(texts.size());
    std::vector<qsizetype> sizes(texts.size(), 0);
    for (const Piece& p : pieces) sizes[p.text] += p.out.size();
    for (Piece& p : pieces) {
        Deflated& d = result[p.text];
        if (p.from == 0 && p.last) {
            d.data = std::move(p.out);
            d.crc32 = p.crc32;
            continue;
        }
        if (p.from == 0) d.data.reserve(sizes[p.text]);
        d.data += p.out;
        d.crc32 =
            p.from == 0
                ? p.crc32
                : static_cast<std::uint32_t>(crc32_combine(d.crc32, p.crc32, static_cast<z_off_t>(p.size)));
    }
    return result;
}

}  // namespace tabulon::engine
