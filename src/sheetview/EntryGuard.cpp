/*
 * Turns an exception caught at a Qt entry point into a refusal or a fault and hands it to one
 * reporter, either the installed one or a default that shows a box or logs. reportCurrentException
 * classifies the exception first; reportRefusal joins the same path with a ready message. The
 * reporter and the list of refusal readers are process-wide and have no lock.
 */
#include "sheetview/EntryGuard.h"

#include "engine/EngineError.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QWidget>

#include <new>
#include <vector>

namespace tabulon::sheetview {

namespace {

// An action or a timer is no widget, so the parent chain is climbed to the first widget; a null
// start falls through to the active window.
QWidget* windowOf(QObject* where) {
    for (QObject* o = where; o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o)) return widget->window();
    return QApplication::activeWindow();
}

void defaultReport(QObject* where, const EntryFailure& failure) {
    // One box at a time: a failure that repeats while the box is up (a repaint under it, say) is
    // logged instead of stacking boxes.
    static bool boxShown = false;
    if (failure.kind == EntryFailure::Kind::Refusal && !boxShown) {
        boxShown = true;
        // Clears the flag on every way out, also when showing the box throws.
        const auto hidden = qScopeGuard([] { boxShown = false; });
        QMessageBox::warning(windowOf(where), QStringLiteral("Ошибка"), failure.message);
        return;
    }
    const char* name = where ? where->metaObject()->className() : "?";
    qCritical("%s: %s", name, failure.message.toUtf8().constData());
}

EntryReporter& reporter() {
    static EntryReporter current;
    return current;
}

std::vector<RefusalReader>& refusalReaders() {
    static std::vector<RefusalReader> readers;
    return readers;
}

// Needs an exception in flight, since a bare throw without one ends the program. Memory exhaustion
// is caught ahead of std::exception, its base, so no reader is asked about it.
EntryFailure describeCurrentException() {
    try {
        throw;
    } catch (const engine::EngineError& e) {
        return {EntryFailure::Kind::Refusal, e.message()};
    } catch (const std::bad_alloc&) {
        return {EntryFailure::Kind::Fault, QStringLiteral("не хватило памяти")};
    } catch (const std::exception& e) {
        // Readers are asked in the order they were added and the first message wins; without one
        // the error is a fault.
        for (const RefusalReader& read : refusalReaders())
            if (std::optional<QString> message = read(e)) return {EntryFailure::Kind::Refusal, *message};
        return {EntryFailure::Kind::Fault, QString::fromUtf8(e.what())};
    } catch (...) {
        return {EntryFailure::Kind::Fault, QStringLiteral("исключение неизвестного типа")};
    }
}

void report(QObject* where, const EntryFailure& failure) {
    if (reporter())
        reporter()(where, failure);
    else
        defaultReport(where, failure);
}

}  // namespace

EntryReporter setEntryReporter(EntryReporter next) {
    return std::exchange(reporter(), std::move(next));
}

void addRefusalReader(RefusalReader reader) {
    refusalReaders().push_back(std::move(reader));
}

void reportRefusal(QObject* where, const QString& message) {
    report(where, {EntryFailure::Kind::Refusal, message});
}

void reportCurrentException(QObject* where) noexcept {
    try {
        report(where, describeCurrentException());
    } catch (...) {
        // The report itself failed (a reporter's own error, no memory for a box): the log is
        // all that is left.
        qCritical("не удалось сообщить о сбое");
    }
}

}  // namespace tabulon::sheetview
