#pragma once

#include <QString>

#include <stdexcept>

namespace tabulon::engine {

// Raised for requests the engine refuses (a duplicate page caption, a position off the sheet, a
// book stream that does not load); the message is meant for the person who caused it.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace tabulon::engine
