#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace tabulon::engine {

class Book;

// One reversible change. Changes toggle: applying one swaps the book's current state with the
// state the change keeps, so the same object serves undo and redo.
class Change {
public:
    virtual ~Change() = default;
    virtual void toggle(Book& book) = 0;
};

// The book's undo history. Only what happens inside an action is recorded, so that loading and
// programmatic filling cost nothing; nested actions make one step, as one user action is one step.
//
// A change to cells or structure that is not recorded (made outside an action, or while
// suspended, e.g. by the synchronizer) clears the history: an older step that touched the same
// cells would otherwise put their old content back over it on undo. Line sizes, hidden flags and
// the like are not cell content and leave the history as it is.
class UndoHistory {
public:
    explicit UndoHistory(Book& book) : book_(book) {}

    void beginAction(const QString& name);
    void endAction();
    // While suspended (counted), nothing is recorded even inside an action.
    void suspend() { ++suspended_; }
    void resume();
    bool isRecording() const { return depth_ > 0 && suspended_ == 0 && !replaying_; }
    // Keeps the change in the open action; outside one (or suspended) the change is not recorded
    // and the history is cleared.
    void record(std::unique_ptr<Change> change);
    // Tells the history of a change to cells that it does not record: clears it (see above).
    void unrecordedChange();

    bool canUndo() const { return undone_ < static_cast<int>(steps_.size()); }
    bool canRedo() const { return undone_ > 0; }
    QString undoName() const;
    QString redoName() const;
    void undo();
    void redo();
    void clear();
    // Exchanges the recorded steps with another history (the steps follow the content they speak
    // of when two books swap their content). Neither may have an action open.
    void swapSteps(UndoHistory& other);
    // At most this many steps are kept; the oldest go first.
    void setLimit(int steps);

private:
    struct Step {
        QString name;
        std::vector<std::unique_ptr<Change>> changes;
    };
    void replay(Step& step, bool backwards);
    Step* stepAt(int fromTop) { return &steps_[steps_.size() - 1 - fromTop]; }

    Book& book_;
    std::vector<Step> steps_;  // oldest first
    int undone_ = 0;           // steps at the top that were undone and can be redone
    int depth_ = 0;
    int suspended_ = 0;
    bool replaying_ = false;
    int limit_ = 100;
    Step open_;
};

// Keeps an action open for a scope.
class UndoAction {
public:
    UndoAction(UndoHistory& history, const QString& name) : history_(history) { history_.beginAction(name); }
    ~UndoAction() { history_.endAction(); }
    UndoAction(const UndoAction&) = delete;
    UndoAction& operator=(const UndoAction&) = delete;

private:
    UndoHistory& history_;
};

}  // namespace tabulon::engine
