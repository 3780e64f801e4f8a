#pragma once

#include "engine/Area.h"
#include "engine/DefinedNames.h"
#include "engine/Palette.h"
#include "engine/Sheet.h"
#include "engine/Style.h"
#include "engine/UndoHistory.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tabulon::engine {

class Book;

// Told of every change to a book: the recalculator and the views register one. Cell changes arrive
// at once, also inside an update bracket; `updateEnded` comes when the outermost bracket closes.
class BookListener {
public:
    virtual ~BookListener() = default;
    virtual void cellsChanged(Sheet& /*sheet*/, const Area& /*area*/) {}
    // Pages were added, removed, renamed, moved, shown or hidden.
    virtual void sheetsChanged(Book& /*book*/) {}
    // A page's geometry changed: sizes, hidden lines, frozen columns, merges.
    virtual void layoutChanged(Sheet& /*sheet*/) {}
    // Whole rows or columns of a page were inserted, removed or moved. Cells travelled with their
    // lines and formulas in the book were rewritten to keep naming the same cells: whatever is
    // kept by position must follow `shift` and recompute what depends on the page.
    virtual void structureChanged(Sheet& /*sheet*/, const LineShift& /*shift*/) {}
    // A page is about to be removed: drop everything that points into it.
    virtual void sheetRemoving(Sheet& /*sheet*/) {}
    // A defined name was added, redefined or removed: formulas may mean other cells now.
    virtual void namesChanged(Book& /*book*/) {}
    virtual void updateEnded(Book& /*book*/) {}
};

// The listeners of one book. A listener may unregister itself or others, and register others,
// while it is being told: the one being told and those after it are told exactly as if nothing
// had happened, those removed are not told again, and those added hear only later changes.
class BookListeners {
public:
    void add(BookListener* listener);
    void remove(BookListener* listener);
    template <class Tell>
    void tell(Tell&& tell);

private:
    std::vector<BookListener*> entries_;  // a removed entry is null while a notice is under way
    int telling_ = 0;
    bool holes_ = false;
};

// A listener's registration with a book, made by Book::listen: it unregisters the listener when it
// goes, and is harmless when the book went first. Movable; an empty one registers nothing.
class ListenerRegistration {
public:
    ListenerRegistration() = default;
    ListenerRegistration(ListenerRegistration&& other) noexcept;
    ListenerRegistration& operator=(ListenerRegistration&& other) noexcept;
    ~ListenerRegistration() { reset(); }
    void reset();

private:
    friend class Book;
    ListenerRegistration(std::weak_ptr<BookListeners> listeners, BookListener* listener)
        : listeners_(std::move(listeners)), listener_(listener) {}
    std::weak_ptr<BookListeners> listeners_;
    BookListener* listener_ = nullptr;
};

// A workbook: ordered pages with unique captions, the style table and the palette.
class Book {
public:
    Book();
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // --- pages -------------------------------------------------------------------------------
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    Sheet& sheet(int index) const;
    Sheet* sheetById(int id) const;
    // Captions compare without regard to case, as in formulas.
    Sheet* findSheet(const QString& caption) const;
    int indexOf(const Sheet& sheet) const;

    Sheet& addSheet(const QString& caption);
    Sheet& insertSheet(int index, const QString& caption);
    void removeSheet(int index);
    void renameSheet(int index, const QString& caption);
    void moveSheet(int from, int to);
    void setSheetVisible(int index, bool visible);
    // A caption no other page has (ignoring case), without : \ / ? * [ ] and not starting or
    // ending with an apostrophe; throws EngineError with the reason otherwise.
    void checkCaption(const QString& caption, const Sheet* except = nullptr) const;
    int activeSheet() const { return activeSheet_; }
    void setActiveSheet(int index);

    // --- defined names -----------------------------------------------------------------------
    const DefinedNames& names() const { return names_; }
    // Adds or redefines a name (throws EngineError for an invalid one, or a scope that is no sheet
    // of the book); listeners hear namesChanged.
    void defineName(DefinedName name);
    bool removeName(const QString& name, int scope);
    // For rewriting the references of names with row and column operations; tells nobody.
    std::shared_ptr<const Formula> exchangeNameFormula(std::size_t index,
                                                       std::shared_ptr<const Formula> formula) {
        return names_.exchangeFormula(index, std::move(formula));
    }

    // --- styles ------------------------------------------------------------------------------
    StyleTable& styles() { return styles_; }
    const StyleTable& styles() const { return styles_; }
    Palette& palette() { return palette_; }
    const Palette& palette() const { return palette_; }

    UndoHistory& history() { return history_; }

    // --- calculation and notification ---------------------------------------------------------
    bool autoRecalc() const { return autoRecalc_; }
    // Switching it back on brings the values up to date: listeners hear `updateEnded` (at once, or
    // when an open bracket closes), as after any batch of changes.
    void setAutoRecalc(bool on);
    // Brackets nest; views repaint once when the outermost one closes.
    void beginUpdate() { ++updateDepth_; }
    void endUpdate();
    bool isUpdating() const { return updateDepth_ > 0; }

    // The listener hears every change until the registration goes; it must outlive it.
    [[nodiscard]] ListenerRegistration listen(BookListener* listener);
    void notifyCellsChanged(Sheet& sheet, const Area& area);
    void notifyLayoutChanged(Sheet& sheet);
    void notifySheetsChanged();
    void notifyStructureChanged(Sheet& sheet, const LineShift& shift);

    // Takes over everything of another book (pages, styles, palette): the way a freshly loaded
    // book replaces this one without disturbing anybody who holds this object. Listeners stay;
    // the undo histories travel with their content, so swapping back after a failed load gives
    // the old content its steps again. No action may be open in either book.
    void swapContent(Book& other);
    // Unique among all contents of all books, and carried along by swapContent: whoever keeps
    // sheet ids can tell whether they still name these pages.
    std::uint64_t contentId() const { return contentId_; }

private:
    std::vector<std::unique_ptr<Sheet>> sheets_;
    int nextSheetId_ = 1;
    int activeSheet_ = 0;
    DefinedNames names_;
    StyleTable styles_;
    Palette palette_;
    bool autoRecalc_ = true;
    int updateDepth_ = 0;
    std::shared_ptr<BookListeners> listeners_ = std::make_shared<BookListeners>();
    UndoHistory history_{*this};
    std::uint64_t contentId_;
};

// Keeps a book inside an update bracket for a scope.
class UpdateBracket {
public:
    explicit UpdateBracket(Book& book) : book_(book) { book_.beginUpdate(); }
    ~UpdateBracket() { book_.endUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    Book& book_;
};

}  // namespace tabulon::engine
