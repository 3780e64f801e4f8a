/*
 * Builds the error texts at construction; the UTF-8 copy is kept in the object so that the pointer
 * what() returns lives as long as the error.
 */
#include "foundation/SSErrors.h"

namespace tabulon {

ESSError::ESSError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

EListIndexError::EListIndexError(qsizetype index)
    : ESSError(QStringLiteral("Индекс списка вне допустимых границ (%1)").arg(index)) {}

TSSException::TSSException(TErrorType errorType, std::int32_t errorCode, const QString& text, QString data)
    : ESSError(text), errorType_(errorType), errorCode_(errorCode), data_(std::move(data)) {}

}  // namespace tabulon
