/*
 * Keeps the ordered pages, the names and the active index of a workbook consistent, and tells
 * registered listeners about page and name changes. An edit to the pages checks its input first,
 * then changes the state, then sends its notice, so a refused edit leaves the book as it was.
 * Removing a page also sends a notice beforehand, while the page still exists. Registrations watch
 * the listener list through a weak pointer, so the book may go before them.
 */
#include "engine/Book.h"

#include "engine/EngineError.h"

#include <algorithm>
#include <atomic>

namespace tabulon::engine {

// --- listeners ---------------------------------------------------------------------------------

void BookListeners::add(BookListener* listener) {
    if (std::find(entries_.begin(), entries_.end(), listener) == entries_.end()) entries_.push_back(listener);
}

void BookListeners::remove(BookListener* listener) {
    const auto at = std::find(entries_.begin(), entries_.end(), listener);
    if (at == entries_.end()) return;
    // The loop in tell walks by index, so erasing here would shift the later listeners and one
    // could be skipped. The null keeps their places until the outermost notice ends.
    if (telling_ > 0) {
        *at = nullptr;
        holes_ = true;
    } else {
        entries_.erase(at);
    }
}

template <class Tell>
void BookListeners::tell(Tell&& tell) {
    // The destructor also runs when a listener throws, so the count returns to its old value.
    // Notices can nest, and the nulls are swept only at depth 0, when no loop still relies on the
    // indexes.
    struct Telling {
        BookListeners& list;
        explicit Telling(BookListeners& l) : list(l) { ++list.telling_; }
        ~Telling() {
            if (--list.telling_ == 0 && list.holes_) {
                std::erase(list.entries_, nullptr);
                list.holes_ = false;
            }
        }
    } telling(*this);
    // Taken once, so listeners added during the notice, which go to the end, aren't reached. The
    // list can't shrink meanwhile, and each entry is read afresh because an add may move the
    // storage.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (BookListener* listener = entries_[i]) tell(*listener);
}

ListenerRegistration::ListenerRegistration(ListenerRegistration&& other) noexcept
    : listeners_(std::move(other.listeners_)), listener_(std::exchange(other.listener_, nullptr)) {}

ListenerRegistration& ListenerRegistration::operator=(ListenerRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        listeners_ = std::move(other.listeners_);
        listener_ = std::exchange(other.listener_, nullptr);
    }
    return *this;
}

void ListenerRegistration::reset() {
    if (const std::shared_ptr<BookListeners> listeners = listeners_.lock(); listeners && listener_)
        listeners->remove(listener_);
    listeners_.reset();
    listener_ = nullptr;
}

Book::Book() {
    // Shared by all books, and atomic so that books made on different threads still get different
    // numbers.
    static std::atomic<std::uint64_t> contents{0};
    contentId_ = ++contents;
}
Book::~Book() = default;

Sheet& Book::sheet(int index) const {
    if (index < 0 || index >= sheetCount())
        throw EngineError(QStringLiteral("Нет листа с номером %1").arg(index));
    return *sheets_[index];
}

Sheet* Book::sheetById(int id) const {
    for (const auto& s : sheets_)
        if (s->id() == id) return s.get();
    return nullptr;
}

Sheet* Book::findSheet(const QString& caption) const {
    for (const auto& s : sheets_)
        if (s->caption().compare(caption, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

int Book::indexOf(const Sheet& sheet) const {
    for (int i = 0; i < sheetCount(); ++i)
        if (sheets_[i].get() == &sheet) return i;
    return -1;
}

void Book::checkCaption(const QString& caption, const Sheet* except) const {
    if (caption.trimmed().isEmpty()) throw EngineError(QStringLiteral("Имя листа не может быть пустым"));
    // Other spreadsheet programs refuse a workbook with such page names, and "[" in a reference
    // names another workbook.
    for (const QChar c : QStringLiteral(":\\/?*[]"))
        if (caption.contains(c))
            throw EngineError(QStringLiteral("Имя листа не может содержать «%1»").arg(c));
    if (caption.startsWith(u'\'') || caption.endsWith(u'\''))
        throw EngineError(QStringLiteral("Имя листа не может начинаться или кончаться апострофом"));
    const Sheet* other = findSheet(caption);
    // Changing only the letter case of a page's caption finds the page itself, which the second
    // test lets through.
    if (other && other != except)
        throw EngineError(QStringLiteral("Лист с именем \"%1\" уже есть").arg(caption));
}

Sheet& Book::addSheet(const QString& caption) {
    return insertSheet(sheetCount(), caption);
}

Sheet& Book::insertSheet(int index, const QString& caption) {
    checkCaption(caption);
    index = std::clamp(index, 0, sheetCount());
    sheets_.insert(sheets_.begin() + index, std::make_unique<Sheet>(*this, nextSheetId_++, caption));
    // Keeps the same page active: with index 1 active, inserting at 0 or 1 moves it to 2. The
    // first page of an empty book leaves the index at 0.
    if (index <= activeSheet_ && sheetCount() > 1) ++activeSheet_;
    notifySheetsChanged();
    return *sheets_[index];
}

void Book::removeSheet(int index) {
    Sheet& doomed = sheet(index);
    listeners_->tell([&](BookListener& l) { l.sheetRemoving(doomed); });
    // Noted before removeScope, since dropping the page's own names may empty the table and
    // listeners must still hear of it.
    const bool hadNames = !names_.empty();
    names_.removeScope(doomed.id());
    sheets_.erase(sheets_.begin() + index);
    if (hadNames) listeners_->tell([&](BookListener& l) { l.namesChanged(*this); });
    // With three pages and index 2 active, removing any one of them makes index 1 active. Removing
    // the only page leaves 0.
    if (activeSheet_ > index || activeSheet_ >= sheetCount()) activeSheet_ = std::max(activeSheet_ - 1, 0);
    notifySheetsChanged();
}

void Book::renameSheet(int index, const QString& caption) {
    Sheet& s = sheet(index);
    checkCaption(caption, &s);
    s.caption_ = caption;
    notifySheetsChanged();
}

void Book::moveSheet(int from, int to) {
    // Called only for its range check, which also ensures at least one page, so the clamp below
    // has a valid upper bound.
    sheet(from);
    to = std::clamp(to, 0, sheetCount() - 1);
    if (from == to) return;
    Sheet* active = sheets_[activeSheet_].get();
    auto moved = std::move(sheets_[from]);
    sheets_.erase(sheets_.begin() + from);
    // The target counts after the removal: moving 0 to 2 in A, B, C first leaves B, C and then
    // gives B, C, A.
    sheets_.insert(sheets_.begin() + to, std::move(moved));
    activeSheet_ = indexOf(*active);
    notifySheetsChanged();
}

void Book::setSheetVisible(int index, bool visible) {
    Sheet& s = sheet(index);
    if (s.visible_ == visible) return;
    s.visible_ = visible;
    notifySheetsChanged();
}

void Book::defineName(DefinedName name) {
    if (name.scope != kOwnSheet && !sheetById(name.scope))
        throw EngineError(QStringLiteral("Нет листа для имени «%1»").arg(name.name));
    names_.define(std::move(name));
    listeners_->tell([&](BookListener& l) { l.namesChanged(*this); });
}

bool Book::removeName(const QString& name, int scope) {
    if (!names_.remove(name, scope)) return false;
    listeners_->tell([&](BookListener& l) { l.namesChanged(*this); });
    return true;
}

void Book::setActiveSheet(int index) {
    sheet(index);
    activeSheet_ = index;
}

void Book::setAutoRecalc(bool on) {
    const bool switchedOn = on && !autoRecalc_;
    autoRecalc_ = on;
    if (switchedOn && !isUpdating()) listeners_->tell([&](BookListener& l) { l.updateEnded(*this); });
}

void Book::endUpdate() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0) listeners_->tell([&](BookListener& l) { l.updateEnded(*this); });
}

ListenerRegistration Book::listen(BookListener* listener) {
    listeners_->add(listener);
    return ListenerRegistration(listeners_, listener);
}

void Book::notifyCellsChanged(Sheet& sheet, const Area& area) {
    listeners_->tell([&](BookListener& l) { l.cellsChanged(sheet, area); });
}

void Book::notifyLayoutChanged(Sheet& sheet) {
    listeners_->tell([&](BookListener& l) { l.layoutChanged(sheet); });
}

void Book::notifySheetsChanged() {
    listeners_->tell([&](BookListener& l) { l.sheetsChanged(*this); });
}

void Book::notifyStructureChanged(Sheet& sheet, const LineShift& shift) {
    listeners_->tell([&](BookListener& l) { l.structureChanged(sheet, shift); });
}

void Book::swapContent(Book& other) {
    std::swap(sheets_, other.sheets_);
    std::swap(names_, other.names_);
    std::swap(nextSheetId_, other.nextSheetId_);
    std::swap(activeSheet_, other.activeSheet_);
    std::swap(styles_, other.styles_);
    std::swap(palette_, other.palette_);
    std::swap(contentId_, other.contentId_);
    // Pages hold a pointer to their book, so both sets are repointed before any listener is told.
    // The listeners, the update depth and the recalculation switch aren't swapped and stay with
    // each object.
    for (auto& s : sheets_) s->book_ = this;
    for (auto& s : other.sheets_) s->book_ = &other;
    history_.swapSteps(other.history_);
    notifySheetsChanged();
    other.notifySheetsChanged();
}

}  // namespace tabulon::engine
