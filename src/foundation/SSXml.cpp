/*
 * Turns XML text into a DOM document in two passes over the same input: a stream reader first
 * checks how deeply the elements nest, then the DOM parser builds the tree. A failure in either
 * pass becomes an EConversionError that names the subject.
 */
#include "foundation/SSXml.h"

#include "foundation/SSErrors.h"

#include <QXmlStreamReader>

namespace tabulon {

namespace {

EConversionError xmlError(const QString& subject, const QString& error, qint64 line, qint64 column) {
    return EConversionError(QStringLiteral("%1 не является документом XML: %2 (строка %3, позиция %4)")
                                .arg(subject, error)
                                .arg(line)
                                .arg(column));
}

// One linear pass that only counts the depth; well-formedness is the DOM parser's to report.
void checkDepth(QXmlStreamReader& reader, const QString& subject) {
    int depth = 0;
    // On malformed text the reader stops with an error and atEnd() turns true, so the loop ends
    // without throwing.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                // The root counts as depth 1, so 256 nested levels pass and the 257th throws.
                if (++depth > kMaxXmlDepth)
                    throw xmlError(subject,
                                   QStringLiteral("элементы вложены глубже %1 уровней").arg(kMaxXmlDepth),
                                   reader.lineNumber(), reader.columnNumber());
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
        }
    }
}

// A template lets bytes reach both parsers undecoded, so each can detect their encoding itself.
template <class Text>
QDomDocument parse(const Text& text, const QString& subject) {
    QXmlStreamReader reader(text);
    checkDepth(reader, subject);
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, &error, &line, &column)) throw xmlError(subject, error, line, column);
    return document;
}

}  // namespace

QDomDocument ParseXml(const QByteArray& text, const QString& subject) {
    return parse(text, subject);
}

QDomDocument ParseXml(const QString& text, const QString& subject) {
    return parse(text, subject);
}

}  // namespace tabulon
