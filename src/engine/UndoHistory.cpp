#include "engine/UndoHistory.h"

#include "engine/Book.h"

#include <QtGlobal>

#include <algorithm>

namespace tabulon::engine {

bool Reach::meets(const Reach& other) const {
    if (everyPage) return !other.everyPage ? !other.pageIds.empty() : true;
    if (other.everyPage) return !pageIds.empty();
    return std::any_of(pageIds.begin(), pageIds.end(), [&](int id) {
        return std::find(other.pageIds.begin(), other.pageIds.end(), id) != other.pageIds.end();
    });
}

void Reach::add(const Reach& other) {
    if (everyPage) return;
    if (other.everyPage) {
        *this = all();
        return;
    }
    for (int id : other.pageIds)
        if (std::find(pageIds.begin(), pageIds.end(), id) == pageIds.end()) pageIds.push_back(id);
}

void UndoHistory::beginAction(const QString& name) {
    if (depth_++ == 0) open_ = Step{name, {}, {}};
    marks_.push_back(open_.changes.size());
}

void UndoHistory::endAction() {
    if (depth_ == 0) return;
    marks_.pop_back();
    if (--depth_ > 0) return;
    if (open_.changes.empty()) return;
    steps_.erase(steps_.end() - undone_, steps_.end());  // a new action drops what was undone
    undone_ = 0;
    steps_.push_back(std::move(open_));
    open_ = Step{};
    if (static_cast<int>(steps_.size()) > limit_) steps_.erase(steps_.begin(), steps_.end() - limit_);
}

void UndoHistory::resume() {
    if (suspended_ > 0) --suspended_;
}

void UndoHistory::record(std::unique_ptr<Change> change) {
    if (!isRecording()) return unrecordedChange(change->reach());
    unreachedPage_ = -1;
    open_.reach.add(change->reach());
    open_.changes.push_back(std::move(change));
}

void UndoHistory::unrecordedChange(const Reach& reach) {
    if (replaying_) return;
    if (open_.reach.meets(reach)) {
        dropOpenAndOlder();  // the open action is the newest step
        return;
    }
    const auto meets = [&](const Step& step) { return step.reach.meets(reach); };
    const auto done = steps_.end() - undone_;
    // The redo steps from the first one that reaches the change: later ones were made on top of it.
    const auto redoFrom = std::find_if(done, steps_.end(), meets);
    undone_ -= static_cast<int>(steps_.end() - redoFrom);
    steps_.erase(redoFrom, steps_.end());
    const auto newest =
        std::find_if(std::make_reverse_iterator(steps_.end() - undone_), steps_.rend(), meets);
    steps_.erase(steps_.begin(), newest.base());
}

void UndoHistory::unrecordedChange(int pageId) {
    if (replaying_ || pageId == unreachedPage_) return;
    unrecordedChange(Reach::page(pageId));
    // Every step that reached the page is gone: until a change is recorded, nothing reaches it.
    unreachedPage_ = pageId;
}

void UndoHistory::dropOpenAndOlder() {
    clear();
    open_.changes.clear();
    open_.reach = {};
    // What the open actions recorded is gone: each can take back only what comes from now on.
    marks_.assign(marks_.size(), 0);
}

void UndoHistory::abandonAction() noexcept {
    if (depth_ == 0) return;
    const std::size_t mark = std::min(marks_.back(), open_.changes.size());
    replaying_ = true;
    bool whole = true;
    try {
        UpdateBracket bracket(book_);
        while (open_.changes.size() > mark) {
            try {
                open_.changes.back()->toggle(book_);
            } catch (...) {
                whole = false;
            }
            open_.changes.pop_back();
        }
    } catch (...) {
        whole = false;  // the bracket's close: a listener failed while told of the roll-back
    }
    replaying_ = false;
    if (!whole) {
        qWarning("tabulon: a failed action could not be taken back whole; the undo history is cleared");
        dropOpenAndOlder();
    }
    endAction();
}

QString UndoHistory::undoName() const {
    return canUndo() ? steps_[steps_.size() - 1 - undone_].name : QString();
}

QString UndoHistory::redoName() const {
    return canRedo() ? steps_[steps_.size() - undone_].name : QString();
}

void UndoHistory::replay(Step& step, bool backwards) {
    replaying_ = true;
    UpdateBracket bracket(book_);
    const int count = static_cast<int>(step.changes.size());
    int applied = 0;
    try {
        for (; applied < count; ++applied)
            step.changes[backwards ? count - 1 - applied : applied]->toggle(book_);
    } catch (...) {
        // A step is applied whole or not at all: what was toggled is toggled back, so the book and
        // the history stay in step and the step can be tried again.
        for (int i = applied - 1; i >= 0; --i) step.changes[backwards ? count - 1 - i : i]->toggle(book_);
        replaying_ = false;
        throw;
    }
    replaying_ = false;
}

void UndoHistory::undo() {
    if (!canUndo() || depth_ > 0) return;
    replay(*stepAt(undone_), true);
    ++undone_;
}

void UndoHistory::redo() {
    if (!canRedo() || depth_ > 0) return;
    replay(*stepAt(undone_ - 1), false);
    --undone_;
}

void UndoHistory::clear() {
    steps_.clear();
    undone_ = 0;
}

void UndoHistory::swapSteps(UndoHistory& other) {
    std::swap(steps_, other.steps_);
    std::swap(undone_, other.undone_);
    unreachedPage_ = other.unreachedPage_ = -1;
}

void UndoHistory::setLimit(int steps) {
    limit_ = std::max(steps, 1);
    if (static_cast<int>(steps_.size()) > limit_) {
        const int drop = static_cast<int>(steps_.size()) - limit_;
        steps_.erase(steps_.begin(), steps_.begin() + drop);
        undone_ = std::min(undone_, static_cast<int>(steps_.size()));
    }
}

}  // namespace tabulon::engine
