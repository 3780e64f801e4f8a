#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace tabulon {

// Documents, replies and answers of the host never nest deeply; a text that does is refused before
// the DOM parser sees it, since that parser's cost grows with the square of the depth.
inline constexpr int kMaxXmlDepth = 256;

// Parses an XML text into a DOM document. Throws EConversionError ("<subject> не является документом
// XML: …", with the line and position of the fault) for a text that is no well-formed XML or that
// nests elements deeper than kMaxXmlDepth.
QDomDocument ParseXml(const QByteArray& text, const QString& subject = QStringLiteral("Текст"));
QDomDocument ParseXml(const QString& text, const QString& subject = QStringLiteral("Текст"));

}  // namespace tabulon
