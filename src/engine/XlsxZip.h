#pragma once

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

// Collects parts and produces the zip container.
class ZipWriter {
public:
    explicit ZipWriter(int deflateLevel = 1) : level_(deflateLevel) {}
    void add(const QString& name, QByteArray content);
    QByteArray finish() const;

private:
    struct Part {
        QString name;
        QByteArray content;
    };
    int level_;
    std::vector<Part> parts_;
};

}  // namespace tabulon::engine
