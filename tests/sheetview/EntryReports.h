/*
 * Swaps the process-wide entry reporter for one that stores each failure in a list, and restores
 * the earlier reporter on destruction.
 */
#pragma once

#include "sheetview/EntryGuard.h"

#include <QStringList>

#include <vector>

namespace tabulon::sheetview::test {

// Collects what the widgets' entry points report while it lives, instead of showing boxes.
class RecordedEntryFailures {
public:
    RecordedEntryFailures()
        : previous_(setEntryReporter(
              [this](QObject*, const EntryFailure& failure) { failures.push_back(failure); })) {}
    ~RecordedEntryFailures() { setEntryReporter(std::move(previous_)); }
    // The installed reporter holds this object's address, and a copy would restore the previous
    // reporter a second time.
    RecordedEntryFailures(const RecordedEntryFailures&) = delete;
    RecordedEntryFailures& operator=(const RecordedEntryFailures&) = delete;

    QStringList refusals() const {
        QStringList messages;
        for (const EntryFailure& f : failures)
            if (f.kind == EntryFailure::Kind::Refusal) messages << f.message;
        return messages;
    }

    // In order of arrival. Declared before previous_, so the list exists before the reporter that
    // fills it is installed.
    std::vector<EntryFailure> failures;

private:
    EntryReporter previous_;
};

}  // namespace tabulon::sheetview::test
