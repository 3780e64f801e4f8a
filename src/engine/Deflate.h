#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace tabulon::engine {

// A text deflated as the zip container stores it: a raw deflate stream (no zlib or gzip wrapper),
// the CRC-32 and the length of the text.
struct Deflated {
    QByteArray data;
    std::uint32_t crc32 = 0;
    qint64 size = 0;
};

// Deflates one piece of a longer text. `primer` is up to the 32 KiB of text just before the
// piece (empty for the first piece, or where that text is not at hand: the piece then compresses a
// little worse); `last` ends the stream. A piece not last ends on a byte boundary, so that pieces
// deflated this way, in any order and on any threads, and joined in order are one valid stream.
// Throws EngineError when the compressor refuses (out of memory).
Deflated deflatePiece(QByteArrayView piece, QByteArrayView primer, bool last, int level);
// The stream and checksum of the text whose pieces these are, in order.
Deflated joinPieces(std::vector<Deflated> pieces);

// Deflates whole texts on the processors the process may use, each cut into pieces of
// `pieceBytes` primed with the text before them (so they compress about as well as one pass
// would). The result depends on the texts, the level and the piece size only, never on the number
// of threads: equal books give equal files. The texts are left unchanged and must outlive the call.
class ParallelDeflater {
public:
    static constexpr qsizetype kDefaultPieceBytes = qsizetype{1} << 19;

    explicit ParallelDeflater(int level, qsizetype pieceBytes = kDefaultPieceBytes);
    std::vector<Deflated> deflate(const std::vector<QByteArrayView>& texts) const;

private:
    int level_;
    qsizetype pieceBytes_;
};

}  // namespace tabulon::engine
