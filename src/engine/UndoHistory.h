#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <vector>

namespace tabulon::engine {

class Book;

// The pages (by id) whose state undoing or redoing a change may put back, or every page.
struct Reach {
    bool everyPage = false;
    std::vector<int> pageIds;

    static Reach all() { return {true, {}}; }
    static Reach page(int id) { return {false, {id}}; }
    bool meets(const Reach& other) const;
    void add(const Reach& other);
};

// One reversible change. Changes toggle: applying one swaps the book's current state with the
// state the change keeps, so the same object serves undo and redo.
class Change {
public:
    virtual ~Change() = default;
    virtual void toggle(Book& book) = 0;
    // What toggling may write over. A change that cannot tell reaches every page, which is always
    // safe: it only costs history.
    virtual Reach reach() const { return Reach::all(); }
};

// The book's undo history. Only what happens inside an action is recorded, so that loading and
// programmatic filling cost nothing; nested actions make one step, as one user action is one step.
//
// A change to cells or structure that is not recorded (made outside an action, or while
// suspended, e.g. by the synchronizer) drops the newest step that reaches one of its pages with
// all steps older than it, and the redo steps from the first that reaches one: such a step would
// otherwise put old content back over the change. Steps on other pages stay, so that restyling the
// totals page keeps the typing on the main page undoable. Whole pages, not cells, are compared:
// a page rewritten by the synchronizer may hold other rows at the same places, and a step puts
// back whole cells, style and content together. A write that leaves a cell as it was is no
// change at all. Line sizes, hidden flags and the like are not cell content and leave the history
// as it is.
class UndoHistory {
public:
    explicit UndoHistory(Book& book) : book_(book) {}

    void beginAction(const QString& name);
    void endAction();
    // Ends the innermost open action as failed: the changes recorded since it began are toggled
    // back, newest first, and the outermost one leaves no step. What an enclosing action recorded
    // before stays, so a caller that catches the failure keeps its own work and decides for itself
    // how it ends. An unrecorded change that reached the open action dropped what it had recorded
    // (see above): only what came after it is taken back. Never throws, as it runs while an
    // exception unwinds; should taking back fail (a listener's own failure), the book no longer
    // matches any step and the history is cleared.
    void abandonAction() noexcept;
    // While suspended (counted), nothing is recorded even inside an action.
    void suspend() { ++suspended_; }
    void resume();
    bool isRecording() const { return depth_ > 0 && suspended_ == 0 && !replaying_; }
    // Keeps the change in the open action; outside one (or suspended) the change is not recorded
    // and the steps it reaches are dropped (see above).
    void record(std::unique_ptr<Change> change);
    // Tells the history of a change that it does not record: drops the steps it reaches.
    void unrecordedChange(const Reach& reach);
    // The same for a change to one page's cells; cheap for every write of a run after the first.
    void unrecordedChange(int pageId);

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
        Reach reach;  // of all its changes
    };
    void replay(Step& step, bool backwards);
    // Forgets the open action's changes and every step.
    void dropOpenAndOlder();
    Step* stepAt(int fromTop) { return &steps_[steps_.size() - 1 - fromTop]; }

    Book& book_;
    std::vector<Step> steps_;  // oldest first
    int undone_ = 0;           // steps at the top that were undone and can be redone
    int depth_ = 0;
    std::vector<std::size_t> marks_;  // per open action: how many changes were recorded before it
    int suspended_ = 0;
    bool replaying_ = false;
    int limit_ = 100;
    Step open_;
    // A page that no kept step reaches (one was just cleared of them), or -1.
    int unreachedPage_ = -1;
};

// Keeps an action open for a scope. A scope left by an exception abandons its action (see
// abandonAction): a failed user action changes nothing, however far it came. An exception that
// was already unwinding when the scope began (an action opened in a destructor or a catch block)
// does not count; only a new one does.
class UndoAction {
public:
    UndoAction(UndoHistory& history, const QString& name)
        : history_(history), unwinding_(std::uncaught_exceptions()) {
        history_.beginAction(name);
    }
    ~UndoAction() {
        if (std::uncaught_exceptions() > unwinding_)
            history_.abandonAction();
        else
            history_.endAction();
    }
    UndoAction(const UndoAction&) = delete;
    UndoAction& operator=(const UndoAction&) = delete;

private:
    UndoHistory& history_;
    int unwinding_;
};

}  // namespace tabulon::engine
