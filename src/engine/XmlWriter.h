#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace tabulon::engine {

// Appends UTF-8 XML to a buffer, fast enough for sheets of hundreds of thousands of cells. The
// caller writes the markup; the writer escapes texts so that every string of the engine survives
// (characters XML cannot carry are written in the _xHHHH_ form of the book format).
class XmlWriter {
public:
    explicit XmlWriter(std::size_t reserve = 0) { buffer_.reserve(reserve); }

    XmlWriter& raw(std::string_view markup) {
        buffer_.append(markup);
        return *this;
    }
    XmlWriter& text(const QString& text) {
        escape(text, false);
        return *this;
    }
    // ` name="value"`
    XmlWriter& attribute(std::string_view name, const QString& value);
    XmlWriter& attribute(std::string_view name, std::string_view value);
    XmlWriter& attribute(std::string_view name, long long value);
    XmlWriter& attributeNumber(std::string_view name, double value);
    XmlWriter& integer(long long value);
    // The shortest text that reads back as the same double.
    XmlWriter& number(double value);
    XmlWriter& cellName(int row, int col);
    XmlWriter& areaName(int top, int left, int bottom, int right);

    std::size_t size() const { return buffer_.size(); }
    std::string_view view() const { return buffer_; }
    QByteArray take() const { return QByteArray(buffer_.data(), static_cast<qsizetype>(buffer_.size())); }

private:
    void escape(const QString& text, bool attribute);
    std::string buffer_;
};

// "_xHHHH_" escapes back to the characters they stand for.
QString decodeEscapedText(QString text);

}  // namespace tabulon::engine
