#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace tabulon::engine {

// A text deflated as the zip container stores it: a raw deflate stream (no zlib or gzip wrapper)
// and the CRC-32 of the text.
struct Deflated {
    QByteArray data;
    std::uint32_t crc32 = 0;
};

// Deflates texts on the processors the process may use. Each text is cut into pieces of
// `pieceBytes`; every piece is deflated on its own, primed with the 32 KiB before it (so it
// compresses about as well as one pass would) and ended on a byte boundary (so the pieces joined
// are one valid stream). The result depends on the texts, the level and the piece size only, never
// on the number of threads: equal books give equal files. Throws EngineError when the compressor
// refuses (out of memory); the texts are left unchanged and must outlive the call.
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
