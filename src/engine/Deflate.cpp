/*
 * Compresses texts into raw deflate streams, cutting each into pieces that are compressed in
 * parallel and then joined. Every piece is primed with the text before it and, unless it is the
 * last, ends on a byte boundary without closing the stream, so the joined bytes decompress as one.
 * Checksums are taken per piece and combined in the same order. A zlib call that fails outright
 * throws EngineError.
 */
#include "engine/Deflate.h"

#include "engine/EngineError.h"
#include "engine/Parallel.h"

#include <zlib.h>

#include <algorithm>

namespace tabulon::engine {

namespace {

// 32768 bytes, the furthest back a deflate match can reach; a longer primer would gain nothing.
constexpr qsizetype kWindowBytes = qsizetype{1} << MAX_WBITS;
// What one call of the compressor takes at most (its counters are 32 bits wide).
constexpr qsizetype kMaxCallBytes = qsizetype{1} << 30;

[[noreturn]] void refuse() {
    throw EngineError(QStringLiteral("Книга не записывается: часть архива не сжимается"));
}

// Owns the zlib state and frees it on every way out, a throw included. It cannot be copied, since
// two owners would end the same state twice.
class Stream {
public:
    explicit Stream(int level) {
        // Negative window bits ask for raw deflate, without the zlib header and trailer that would
        // otherwise stand between joined pieces.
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

const Bytef* bytesOf(QByteArrayView text) {
    return reinterpret_cast<const Bytef*>(text.data());
}

}  // namespace

Deflated deflatePiece(QByteArrayView piece, QByteArrayView primer, bool last, int level) {
    Stream z(level);
    primer = primer.last(std::min(primer.size(), kWindowBytes));
    // Lets the piece refer back across the cut. This works because a reader of the joined stream
    // has already unpacked that text when it reaches this piece.
    if (!primer.isEmpty() &&
        deflateSetDictionary(z.get(), bytesOf(primer), static_cast<uInt>(primer.size())) != Z_OK)
        refuse();
    Deflated out;
    out.size = piece.size();
    // The bound covers a stream finished in one call; a piece ended by a flush adds a few bytes,
    // and the loop grows the room should that ever not suffice.
    out.data.resize(static_cast<qsizetype>(
                        deflateBound(z.get(), static_cast<uLong>(std::min(piece.size(), kMaxCallBytes)))) +
                    piece.size() / 16 + 64);
    qsizetype written = 0;
    for (qsizetype from = 0;;) {
        const qsizetype take = std::min(piece.size() - from, kMaxCallBytes);
        const bool end = from + take == piece.size();
        // Z_FINISH marks the final block. Z_SYNC_FLUSH pushes out everything pending up to a byte
        // boundary and leaves the stream open for the next piece.
        const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        z->next_in = const_cast<Bytef*>(bytesOf(piece) + from);
        z->avail_in = static_cast<uInt>(take);
        for (;;) {
            if (written == out.data.size()) out.data.resize(out.data.size() * 2);
            const qsizetype room = std::min(out.data.size() - written, kMaxCallBytes);
            z->next_out = reinterpret_cast<Bytef*>(out.data.data()) + written;
            z->avail_out = static_cast<uInt>(room);
            const int rc = ::deflate(z.get(), flush);
            // Z_BUF_ERROR is not fatal: it only says that this call could make no progress, and
            // the loop goes on with more room.
            if (rc == Z_STREAM_ERROR) refuse();
            written += room - static_cast<qsizetype>(z->avail_out);
            // A full output buffer may hide pending bytes, so input used up is not enough to stop;
            // there must be room left over too. A finished stream reports its own end instead.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : z->avail_in == 0 && z->avail_out > 0) break;
        }
        from += take;
        if (end) break;
    }
    out.data.resize(written);
    out.crc32 = static_cast<std::uint32_t>(crc32_z(0, bytesOf(piece), static_cast<z_size_t>(piece.size())));
    return out;
}

Deflated joinPieces(std::vector<Deflated> pieces) {
    if (pieces.size() == 1) return std::move(pieces.front());
    Deflated text;
    qsizetype bytes = 0;
    for (const Deflated& p : pieces) bytes += p.data.size();
    text.data.reserve(bytes);
    for (Deflated& p : pieces) {
        text.data += p.data;
        // Releases each compressed piece once it is appended, so the pieces and the joined copy do
        // not all stay in memory to the end.
        p.data = QByteArray();
        text.crc32 =
            static_cast<std::uint32_t>(crc32_combine(text.crc32, p.crc32, static_cast<z_off_t>(p.size)));
        text.size += p.size;
    }
    return text;
}

// A piece size of zero would keep the cutting loop in deflate from ever advancing, hence the
// minimum of 1.
ParallelDeflater::ParallelDeflater(int level, qsizetype pieceBytes)
    : level_(level), pieceBytes_(std::max(pieceBytes, qsizetype{1})) {}

// With pieces of 100 bytes, texts of 250 and 0 bytes are cut into 100, 100, 50 and 0, and
// firstPiece holds 0, 3, 4. The results come back in the order of `texts`, whose bytes must stay
// alive during the call.
std::vector<Deflated> ParallelDeflater::deflate(const std::vector<QByteArrayView>& texts) const {
    struct Piece {
        std::size_t text;
        qsizetype from;
        qsizetype size;
    };
    std::vector<Piece> pieces;
    std::vector<std::size_t> firstPiece;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        firstPiece.push_back(pieces.size());
        qsizetype from = 0;
        // The body runs at least once, so an empty text still gets a piece and with it a properly
        // ended stream.
        do {
            const qsizetype n = std::min(pieceBytes_, texts[t].size() - from);
            pieces.push_back({t, from, n});
            from += n;
        } while (from < texts[t].size());
    }
    // The closing entry gives the last text an end to its range as well.
    firstPiece.push_back(pieces.size());
    // Sized beforehand, so each task writes only its own slot and the vector never moves while
    // tasks run.
    std::vector<Deflated> deflated(pieces.size());
    runInParallel(pieces.size(), [&](std::size_t i) {
        const Piece& p = pieces[i];
        const QByteArrayView text = texts[p.text];
        deflated[i] = deflatePiece(text.sliced(p.from, p.size), text.first(p.from),
                                   p.from + p.size == text.size(), level_);
    });
    std::vector<Deflated> result;
    for (std::size_t t = 0; t < texts.size(); ++t)
        result.push_back(joinPieces({std::make_move_iterator(deflated.begin() + firstPiece[t]),
                                     std::make_move_iterator(deflated.begin() + firstPiece[t + 1])}));
    return result;
}

}  // namespace tabulon::engine
