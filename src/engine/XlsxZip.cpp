#include "engine/XlsxZip.h"

#include "engine/EngineError.h"

#include <zip.h>

#include <cstring>
#include <memory>

namespace tabulon::engine {

namespace {

QString zipErrorText(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

[[noreturn]] void fail(const QString& what) {
    throw EngineError(QStringLiteral("Файл книги не читается: %1").arg(what));
}

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

ZipReader::ZipReader(QByteArray data, const ZipLimits& limits) : data_(std::move(data)), limits_(limits) {
    if (data_.size() > limits_.maxInputBytes) fail(QStringLiteral("файл слишком велик"));
    if (data_.size() < 4 || !data_.startsWith("PK")) fail(QStringLiteral("это не архив zip"));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data_.constData(), data_.size(), 0, &error);
    if (!source) {
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        fail(text);
    }
    // Other readers accept a central directory that differs from the local headers in details;
    // the parts read must still inflate within the limits and pass their checksums.
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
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
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        if (!name || !std::strchr(name, '\\')) continue;
        QString part = QString::fromUtf8(name).replace(u'\\', u'/').toLower();
        normalized_.insert(part, i);
    }
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

std::int64_t ZipReader::locate(const QString& name) const {
    const std::int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index >= 0 || normalized_.isEmpty()) return index;
    return normalized_.value(name.toLower(), -1);
}

bool ZipReader::contains(const QString& name) const {
    return locate(name) >= 0;
}

QByteArray ZipReader::read(const QString& name) {
    const std::int64_t index = locate(name);
    if (index < 0) fail(QStringLiteral("нет части %1").arg(name));
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive_, index, 0));
    if (!file)
        fail(QStringLiteral("часть %1 не открывается (%2)").arg(name, zipErrorText(zip_get_error(archive_))));
    QByteArray content;
    constexpr int kChunk = 1 << 16;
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
        content.resize(old + chunk);
        const zip_int64_t got = zip_fread(file.get(), content.data() + old, chunk);
        if (got < 0)
            fail(QStringLiteral("часть %1 повреждена (%2)")
                     .arg(name, zipErrorText(zip_file_get_error(file.get()))));
        content.resize(old + got);
        inflated_ += got;
        if (got == 0) break;
    }
    return content;
}

void ZipWriter::add(const QString& name, QByteArray content) {
    parts_.push_back({name, std::move(content)});
}

QByteArray ZipWriter::finish() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    auto failWrite = [&](const QString& what) {
        zip_error_fini(&error);
        throw EngineError(QStringLiteral("Книга не записывается: %1").arg(what));
    };
    if (!target) failWrite(zipErrorText(&error));
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        failWrite(zipErrorText(&error));
    }
    for (const Part& part : parts_) {
        zip_source_t* source = zip_source_buffer(archive, part.content.constData(), part.content.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, part.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            const QString text = zipErrorText(zip_get_error(archive));
            zip_discard(archive);
            zip_source_free(target);
            failWrite(text);
        }
        zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, level_);
        // A fixed time stamp makes equal books give equal files.
        zip_file_set_mtime(archive, index, 315532800 + 86400, 0);
    }
    if (zip_close(archive) < 0) {
        const QString text = zipErrorText(zip_get_error(archive));
        zip_discard(archive);
        zip_source_free(target);
        failWrite(text);
    }
    QByteArray result;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        result.resize(zip_source_tell(target));
        zip_source_seek(target, 0, SEEK_SET);
        const zip_int64_t got = zip_source_read(target, result.data(), result.size());
        zip_source_close(target);
        if (got != result.size()) result.clear();
    }
    zip_source_free(target);
    zip_error_fini(&error);
    if (result.isEmpty()) throw EngineError(QStringLiteral("Книга не записывается: архив не собран"));
    return result;
}

}  // namespace tabulon::engine
