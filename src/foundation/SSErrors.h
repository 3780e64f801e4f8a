#pragma once

#include "engine/EngineError.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>

class QObject;

namespace tabulon {

// Every error the package raises derives from this class, so a host can catch all of them in one place;
// the message is already fit to be shown to a user.
class ESSError : public std::exception {
public:
    explicit ESSError(QString message);

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// An index outside a list, a collection or a set of fields.
class EListIndexError : public ESSError {
public:
    explicit EListIndexError(qsizetype index);
    explicit EListIndexError(QString message) : ESSError(std::move(message)) {}
};

// A text that does not read as the value asked for (a number, a date, a column name).
class EConversionError : public ESSError {
public:
    using ESSError::ESSError;
};

// An object that does not offer the interface or node kind asked of it.
class EInterfaceError : public ESSError {
public:
    using ESSError::ESSError;
};

// A request the spreadsheet engine refused (a book stream that does not load, a position off the
// sheet), passed on to the host with the engine's message.
class EEngineError : public ESSError {
public:
    using ESSError::ESSError;
};

// The package's boundary towards hosts and widget handlers: runs an operation and passes an engine
// refusal on as EEngineError, so that callers meet one hierarchy of errors.
template <class Operation>
decltype(auto) translateEngineErrors(Operation&& operation) {
    try {
        return operation();
    } catch (const engine::EngineError& e) {
        throw EEngineError(e.message());
    }
}

enum class TErrorType { etError, etWarning };

// The package's own rule violations; the text is also the message.
class TSSException : public ESSError {
public:
    TSSException(TErrorType errorType, std::int32_t errorCode, const QString& text, QString data = {});

    TErrorType ErrorType() const { return errorType_; }
    std::int32_t ErrorCode() const { return errorCode_; }
    const QString& Text() const { return message(); }
    const QString& Data() const { return data_; }

private:
    TErrorType errorType_;
    std::int32_t errorCode_;
    QString data_;
};

// Offered to hosts that report such errors through an event of their own: they may rewrite the text
// and the data and mark the error handled.
using TErrorMessageEvent = std::function<void(QObject* sender, TErrorType errorType, int errorId,
                                              QString& text, QString& data, bool& handled)>;

}  // namespace tabulon
