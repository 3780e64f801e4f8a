/*
 * Opens zip containers through libzip and writes them by hand, record by record. The reader keeps
 * the bytes and the open archive together, finds parts by name and charges each inflated byte to
 * one running total, so the order and number of reads decide when the limit is met. The writer
 * gathers parts until finish() deflates those still plain, pairs them with the ready streams, and
 * lays out local headers with data, then the central directory, then the end record.
 */
#include "engine/XlsxZip.h"

#include "engine/Deflate.h"
#include "engine/EngineError.h"

#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace tabulon::engine {

namespace {

// The text belongs to the error object, so it is copied here, before the caller finishes or reuses
// that object.
QString zipErrorText(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

[[noreturn]] void fail(const QString& what) {
    throw EngineError(QStringLiteral("Файл книги не читается: %1").arg(what));
}

// Closes the part when read() returns or throws; unique_ptr skips the call for a null pointer.
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

ZipReader::ZipReader(QByteArray data, const ZipLimits& limits) : data_(std::move(data)), limits_(limits) {
    if (data_.size() > limits_.maxInputBytes) fail(QStringLiteral("файл слишком велик"));
    if (data_.size() < 4 || !data_.startsWith("PK")) fail(QStringLiteral("это не архив zip"));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer's ownership here: libzip reads straight from data_, which must stay
    // unchanged while the archive is open.
    zip_source_t* source = zip_source_buffer_create(data_.constData(), data_.size(), 0, &error);
    if (!source) {
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        fail(text);
    }
    // Other readers accept a central directory that differs from the local headers in details;
    // the parts read must still inflate within the limits and pass their checksums.
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // A failed open leaves the source with the caller, while a successful one hands it to the
    // archive. The code and text must be taken before zip_error_fini().
    if (!archive_) {
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        fail(code == ZIP_ER_NOZIP ? QStringLiteral("это не архив zip или он обрезан")
                                  : QStringLiteral("архив повреждён (%1)").arg(text));
    }
    zip_error_fini(&error);
    const zip_int64_t entries = zip_get_num_entries(archive_, 0);
    if (entries > limits_.maxEntries) fail(QStringLiteral("в архиве слишком много частей"));
    // Indexes just the names with a backslash, since libzip's own lookup finds the others:
    // "xl\Book.xml" is kept as "xl/book.xml". If two names fold to the same key, the later entry
    // wins.
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        if (!name || !std::strchr(name, '\\')) continue;
        QString part = QString::fromUtf8(name).replace(u'\\', u'/').toLower();
        normalized_.insert(part, i);
    }
}

ZipReader::~ZipReader() {
    // Closes without writing anything back, and does so while data_, which the archive reads from,
    // still exists.
    if (archive_) zip_discard(archive_);
}

std::int64_t ZipReader::locate(const QString& name) const {
    // libzip's answer comes first, so a properly named part wins over one spelled with
    // backslashes. Either lookup gives a negative index for a missing part.
    const std::int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index >= 0 || normalized_.isEmpty()) return index;
    return normalized_.value(name.toLower(), -1);
}

bool ZipReader::contains(const QString& name) const {
    return locate(name) >= 0;
}

// Each call inflates anew and adds to inflated_, so reading one part twice counts twice against
// the limit.
QByteArray ZipReader::read(const QString& name) {
    const std::int64_t index = locate(name);
    if (index < 0) fail(QStringLiteral("нет части %1").arg(name));
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive_, index, 0));
    if (!file)
        fail(QStringLiteral("часть %1 не открывается (%2)").arg(name, zipErrorText(zip_get_error(archive_))));
    QByteArray content;
    // The size the container declares only sizes the buffer, and no larger than its compressed data
    // can inflate to (deflate gains at most 1032:1); the limits count what comes out.
    zip_stat_t declared;
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &declared) == 0 &&
        (declared.valid & ZIP_STAT_SIZE) && (declared.valid & ZIP_STAT_COMP_SIZE)) {
        // Capping the compressed size at INT32_MAX keeps the product within 64 bits. For 100
        // compressed bytes at most 100 * 1032 + 64 = 103,264 are expected, however much the entry
        // declares.
        const zip_uint64_t possible = std::min<zip_uint64_t>(declared.comp_size, INT32_MAX) * 1032 + 64;
        const auto expected = static_cast<std::int64_t>(std::min(declared.size, possible));
        content.reserve(static_cast<qsizetype>(std::min(expected, limits_.maxInflatedBytes - inflated_) + 1));
    }
    constexpr int kChunk = 1 << 20;
    for (;;) {
        const std::int64_t room = limits_.maxInflatedBytes - inflated_;
        if (room <= 0) {
            // One byte more tells a part that ends exactly at the limit from one that goes beyond.
            char probe;
            if (zip_fread(file.get(), &probe, 1) == 0) break;
            fail(QStringLiteral("распакованные части больше допустимых %1 байт")
                     .arg(limits_.maxInflatedBytes));
        }
        const qsizetype chunk = static_cast<qsizetype>(std::min<std::int64_t>(kChunk, room));
        const qsizetype old = content.size();
        // Grows by a full chunk so that libzip can write in place; the resize after the read trims
        // it to what arrived.
        content.resize(old + chunk);
        const zip_int64_t got = zip_fread(file.get(), content.data() + old, chunk);
        if (got < 0)
            fail(QStringLiteral("часть %1 повреждена (%2)")
                     .arg(name, zipErrorText(zip_file_get_error(file.get()))));
        content.resize(old + got);
        inflated_ += got;
        // Ends on an empty read, not at the declared size, because libzip compares the checksum
        // when it reaches the end of the data.
        if (got == 0) break;
    }
    return content;
}

void ZipWriter::add(const QString& name, QByteArray content) {
    parts_.push_back({name.toUtf8(), std::move(content), {}, false});
}

void ZipWriter::addDeflated(const QString& name, Deflated content) {
    parts_.push_back({name.toUtf8(), {}, std::move(content), true});
}

namespace {

// Little-endian fields of the container's records.
class Record {
public:
    explicit Record(QByteArray& out) : out_(out) {}
    // Bits above the low 16 are dropped, so callers check the range of larger values beforehand.
    Record& u16(std::uint32_t v) {
        const char b[] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        out_.append(b, 2);
        return *this;
    }
    // The low half goes first: 0x12345678 becomes the bytes 78 56 34 12.
    Record& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Record& bytes(const QByteArray& b) {
        out_.append(b);
        return *this;
    }

private:
    QByteArray& out_;
};

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kVersion = 20;  // 2.0: deflate, folders
// The high byte 3 names Unix as the host system, which tells readers to take the upper half of the
// external attributes as a file mode.
constexpr std::uint32_t kMadeByUnix = 3 << 8 | kVersion;
constexpr std::uint32_t kUtf8Name = 1 << 11;
constexpr std::uint32_t kDeflated = 8;
// 1980-01-02 00:00 in the format's date and time: a fixed stamp makes equal books give equal files.
constexpr std::uint32_t kDosDate = 1 << 5 | 2;
constexpr std::uint32_t kDosTime = 0;
// A regular file, readable and writable by all. The unsigned suffix matters: the shifted value
// does not fit in a signed 32-bit int.
constexpr std::uint32_t kUnixFileMode = 0100666u << 16;
constexpr qint64 kMaxField = 0xFFFFFFFF;

}  // namespace

QByteArray ZipWriter::finish() const {
    const auto refuse = [](const QString& what) {
        return EngineError(QStringLiteral("Книга не записывается: %1").arg(what));
    };
    if (parts_.size() > 0xFFFF) throw refuse(QStringLiteral("слишком много частей"));
    // These views point into parts_, which must not change until the deflater is done.
    std::vector<QByteArrayView> texts;
    for (const Part& part : parts_)
        if (!part.isDeflated) texts.emplace_back(part.content);
    const std::vector<Deflated> streams = ParallelDeflater(level_, pieceBytes_).deflate(texts);
    // Puts the streams back in part order, relying on one stream per text in the same sequence.
    // With parts A plain, B ready and C plain, the list becomes streams[0], B's own, streams[1].
    // It holds pointers, so streams must outlive it.
    std::vector<const Deflated*> deflated;
    for (auto stream = streams.begin(); const Part& part : parts_)
        deflated.push_back(part.isDeflated ? &part.deflated : &*stream++);

    // The deflate option bits say how hard the compressor tried, as readers list it.
    const std::uint32_t effort = level_ >= 8 ? 2 : level_ >= 1 && level_ <= 2 ? 4 : 0;
    // Both headers of a part take their flags from here and so agree. At level 1 an ASCII name
    // gives 4, and a name with any byte from 0x80 up gives 0x804.
    const auto flagsOf = [effort](const Part& part) {
        const bool utf8 = std::any_of(part.name.begin(), part.name.end(), [](char c) { return c & 0x80; });
        return effort | (utf8 ? kUtf8Name : 0);
    };
    // The exact final size: 22 bytes for the end record, 30 and 46 for a part's two headers, and
    // its name twice. A 5-byte name with 10 bytes of data makes 118.
    qsizetype total = 22;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        total += 30 + 46 + 2 * parts_[i].name.size() + deflated[i]->data.size();
    QByteArray out;
    out.reserve(total);
    std::vector<qint64> offsets;
    Record record(out);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& part = parts_[i];
        // Checked before the casts below, which would silently cut a larger size or offset to 32
        // bits.
        if (deflated[i]->size > kMaxField || deflated[i]->data.size() > kMaxField || out.size() > kMaxField)
            throw refuse(QStringLiteral("часть %1 больше 4 ГиБ").arg(QString::fromUtf8(part.name)));
        offsets.push_back(out.size());
        record.u32(kLocalHeader).u16(kVersion).u16(flagsOf(part)).u16(kDeflated);
        record.u16(kDosTime).u16(kDosDate).u32(deflated[i]->crc32);
        record.u32(static_cast<std::uint32_t>(deflated[i]->data.size()))
            .u32(static_cast<std::uint32_t>(deflated[i]->size));
        record.u16(static_cast<std::uint32_t>(part.name.size()))
            .u16(0)
            .bytes(part.name)
            .bytes(deflated[i]->data);
    }
    const qint64 directory = out.size();
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& part = parts_[i];
        record.u32(kCentralHeader).u16(kMadeByUnix).u16(kVersion).u16(flagsOf(part));
        record.u16(kDeflated).u16(kDosTime).u16(kDosDate).u32(deflated[i]->crc32);
        record.u32(static_cast<std::uint32_t>(deflated[i]->data.size()))
            .u32(static_cast<std::uint32_t>(deflated[i]->size));
        // After the name length come zeros for the extra field, comment, disk number and internal
        // attributes.
        record.u16(static_cast<std::uint32_t>(part.name.size()))
            .u16(0)
            .u16(0)
            .u16(0)
            .u16(0)
            .u32(kUnixFileMode);
        record.u32(static_cast<std::uint32_t>(offsets[i])).bytes(part.name);
    }
    // The directory's offset and length are both no larger than the whole, so this one check
    // covers their casts too.
    if (out.size() > kMaxField) throw refuse(QStringLiteral("архив больше 4 ГиБ"));
    const auto entries = static_cast<std::uint32_t>(parts_.size());
    const auto directoryBytes = static_cast<std::uint32_t>(out.size() - directory);
    record.u32(kEndOfDirectory).u16(0).u16(0).u16(entries).u16(entries);
    record.u32(directoryBytes).u32(static_cast<std::uint32_t>(directory)).u16(0);
    return out;
}

}  // namespace tabulon::engine
