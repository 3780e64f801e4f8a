#pragma once

#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;

namespace tabulon::sheetview {

// A failure that reached a Qt entry point.
struct EntryFailure {
    enum class Kind {
        Refusal,  // an error the user caused, whose message is written for the user
        Fault,    // anything else: no memory left, a host's own exception, an unknown object
    };
    Kind kind = Kind::Fault;
    QString message;
};

// Shows or logs a failure of an entry point of `where` (which may be null).
using EntryReporter = std::function<void(QObject* where, const EntryFailure& failure)>;

// Puts a reporter in place for every entry point of the application and answers the one it
// replaces. An empty reporter restores the default, which shows a refusal in a warning box over
// the window of `where` (one box at a time; a refusal while it is up is logged) and logs a fault
// with qCritical. Call from the GUI thread only.
EntryReporter setEntryReporter(EntryReporter reporter);

// Reads the message of an error the user caused, or answers nothing for other errors. The
// engine's refusals are known here; a library above adds the error types of its own (once, when it
// registers itself).
using RefusalReader = std::function<std::optional<QString>(const std::exception& error)>;
void addRefusalReader(RefusalReader reader);

// Tells the user of a refusal that raised nothing (a text an editor does not accept), the way the
// reporter shows refusals.
void reportRefusal(QObject* where, const QString& message);

// Reports the exception being handled: call only inside a catch block. Never throws, also when the
// reporter does.
void reportCurrentException(QObject* where) noexcept;

// Runs the body of a Qt entry point (an event handler, a slot, a timer, an action) so that nothing
// it raises reaches Qt's event loop, which cannot carry exceptions. What the body raises is reported
// once, as above. The guard only reports: a body that changes state leaves it whole when it throws
// (an editing goes on, an undo step is closed) with cleanup of its own that rethrows. A body that
// answers (an event filter) answers a value-initialised result when it fails: false, not handled.
template <class Body>
auto guardEntry(QObject* where, Body&& body) noexcept -> std::invoke_result_t<Body&> {
    try {
        return body();
    } catch (...) {
        reportCurrentException(where);
        if constexpr (!std::is_void_v<std::invoke_result_t<Body&>>) return {};
    }
}

// A callable for connect() that runs `slot` under guardEntry(where, …).
template <class Slot>
auto guarded(QObject* where, Slot slot) {
    return [ where, slot = std::move(slot) ](
        auto&&... args) requires std::invocable<const Slot&, decltype(args)...> {
        guardEntry(where, [&] { std::invoke(slot, std::forward<decltype(args)>(args)...); });
    };
}

// A member slot for connect(), run under guardEntry(object, …).
template <class Object, class... Args>
auto guarded(Object* object, void (Object::*slot)(Args...)) {
    return [object, slot](Args... args) { guardEntry(object, [&] { (object->*slot)(args...); }); };
}

}  // namespace tabulon::sheetview
