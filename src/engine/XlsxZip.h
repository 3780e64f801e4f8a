#pragma once

#include "engine/Deflate.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

struct zip;

namespace tabulon::engine {

// What a book stream may cost before it is refused: the inflated parts are counted as they come
// out of the decompressor, never by the sizes a container declares about itself.
struct ZipLimits {
    std::int64_t maxInputBytes = std::int64_t{1} << 30;
    std::int64_t maxInflatedBytes = std::int64_t{1} << 30;  // all parts together
    int maxEntries = 10000;
};

// Reads the parts of a zip container held in memory. Every failure is an EngineError that says
// what is wrong with the container.
class ZipReader {
public:
    explicit ZipReader(QByteArray data, const ZipLimits& limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Part names compare without regard to case, as the container format says.
    bool contains(const QString& name) const;
    // The inflated part; throws when it is missing, damaged or beyond the limits.
    QByteArray read(const QString& name);
    std::int64_t inflatedBytes() const { return inflated_; }

private:
    std::int64_t locate(const QString& name) const;

    QByteArray data_;
    ZipLimits limits_;
    zip* archive_ = nullptr;
    // Part names as other programs write them, "\\" for "/" included, by the name the format means.
    QHash<QString, std::int64_t> normalized_;
    std::int64_t inflated_ = 0;
};

// Collects parts and produces the zip container every reader opens: parts deflated (large ones
// in pieces on several threads, see ParallelDeflater), in the order added, with a fixed time stamp.
// The container has no 64-bit extensions: a part or a container of 4 GiB or more, or more than
// 65,535 parts, is refused with an EngineError (the reader's limits are far below).
class ZipWriter {
public:
    explicit ZipWriter(int deflateLevel = 1, qsizetype pieceBytes = ParallelDeflater::kDefaultPieceBytes)
        : level_(deflateLevel), pieceBytes_(pieceBytes) {}
    void add(const QString& name, QByteArray content);
    // A part its writer deflated already (see deflatePiece), stored as it is.
    void addDeflated(const QString& name, Deflated content);
    QByteArray finish() const;

private:
    struct Part {
        QByteArray name;     // UTF-8
        QByteArray content;  // to be deflated
        Deflated deflated;   // or deflated already
        bool isDeflated = false;
    };
    int level_;
    qsizetype pieceBytes_;
    std::vector<Part> parts_;
};

}  // namespace tabulon::engine
