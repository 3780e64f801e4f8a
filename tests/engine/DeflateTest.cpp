#include "engine/Deflate.h"

#include <zlib.h>

#include <gtest/gtest.h>

using namespace tabulon::engine;

namespace {

constexpr qsizetype kPiece = 4096;

// Sheet-like text: rows repeat their markup, so back-references reach across piece boundaries.
QByteArray rows(qsizetype bytes) {
    QByteArray text;
    for (int r = 1; text.size() < bytes; ++r)
        text += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r * 1.25) + "</v></c></row>";
    text.truncate(bytes);
    return text;
}

QByteArray inflateRaw(const QByteArray& stream, qsizetype expected) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    QByteArray out(expected + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END) << "the stream must end exactly once, after its last piece";
    EXPECT_EQ(z.avail_in, 0u) << "nothing may follow the end of the stream";
    out.truncate(static_cast<qsizetype>(z.total_out));
    inflateEnd(&z);
    return out;
}

std::uint32_t crcOf(const QByteArray& text) {
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(text.constData()), static_cast<z_size_t>(text.size())));
}

}  // namespace

TEST(ParallelDeflater, PiecesJoinIntoOneStreamWithTheChecksumOfTheWholeText) {
    // Empty, shorter than a piece, on and next to piece boundaries, and many pieces.
    const qsizetype sizes[] = {0, 1, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece, 37 * kPiece + 123};
    std::vector<QByteArray> texts;
    for (const qsizetype size : sizes) texts.push_back(rows(size));
    const std::vector<QByteArrayView> views(texts.begin(), texts.end());
    const std::vector<Deflated> deflated = ParallelDeflater(1, kPiece).deflate(views);
    ASSERT_EQ(deflated.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << texts[i].size() << " bytes");
        EXPECT_EQ(inflateRaw(deflated[i].data, texts[i].size()), texts[i]);
        EXPECT_EQ(deflated[i].crc32, crcOf(texts[i]));
    }
}

TEST(ParallelDeflater, PiecesPrimedWithWhatPrecedesThemCompressAsWellAsOnePass) {
    // A block that does not compress by itself, repeated: only a piece that sees the text before
    // it can refer back to the block instead of spelling it out again.
    QByteArray block;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) block += static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    const QByteArray text = block.repeated(100);
    const std::vector<QByteArrayView> views{text};
    const qsizetype pieces = ParallelDeflater(1, kPiece).deflate(views)[0].data.size();
    const qsizetype onePass = ParallelDeflater(1, text.size()).deflate(views)[0].data.size();
    // Each piece costs the few bytes of the flush that ends it.
    EXPECT_LE(pieces, onePass + 20 * (text.size() / kPiece + 1))
        << "pieces " << pieces << ", one pass " << onePass;
}
