/*
 * Builds formula objects and resolves the references in their tokens. Every builder for valid
 * formulas ends in one pool lookup, which hashes the parts, probes a table under a mutex and hands
 * back either a living equal formula or a newly filled one. Rewriting builders therefore work on
 * copies of the tokens and leave the formula they start from untouched. Formulas that failed to
 * parse bypass the pool. The table holds weak pointers, so the callers' shared pointers alone
 * decide how long a formula lives.
 */
#include "engine/Formula.h"

#include "engine/FunctionRegistry.h"

#include <QHash>

#include <bit>
#include <mutex>
#include <vector>

namespace tabulon::engine {

// The living valid formulas by their parts. It holds them weakly: a formula goes when its last cell
// lets go; a new formula with the same parts takes over its entry, and entries of gone formulas are
// swept when the table is rebuilt. The table is open (one probe usually finds the entry); a slot
// once used stays used until the rebuild, so that probing never stops short of an entry.
class FormulaPool {
public:
    static FormulaPool& instance() {
        // Never destroyed: formulas held by other statics may still be made or released at exit.
        static FormulaPool* pool = new FormulaPool;
        return *pool;
    }

    // `texts` and `arrays` are moved from only when a new formula is made; on a hit they stay as
    // the caller passed them.
    std::shared_ptr<const Formula> intern(const std::vector<Token>& tokens, std::vector<QString>& texts,
                                          std::vector<std::shared_ptr<const ValueMatrix>>& arrays,
                                          const ArrayPlace& array) {
        // Hashing reads nothing but the caller's data, so it is done before the mutex is taken.
        const std::size_t key = hash(tokens, texts, arrays, array);
        const std::lock_guard lock(mutex_);
        Slot* vacant = nullptr;  // the entry of a gone formula with these parts' hash, to reuse
        std::size_t i = key & (slots_.size() - 1);
        // Ends at the first unused slot, which exists because a rebuild follows whenever more than
        // three quarters are used. The mask wraps the index and needs a power-of-two table size.
        for (; slots_[i].used; i = (i + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[i];
            if (slot.key != key) continue;
            // The strong pointer keeps the formula alive during the comparison, even if its last
            // cell lets go on another thread.
            const std::shared_ptr<const Formula> f = slot.formula.lock();
            if (!f)
                vacant = vacant ? vacant : &slot;
            else if (f->array_ == array && f->tokens_ == tokens && f->texts_ == texts &&
                     sameArrays(f->arrays_, arrays))
                return f;
        }
        std::shared_ptr<Formula> made(new Formula);
        made->tokens_.assign(tokens.begin(), tokens.end());  // exactly sized: parsers build in roomy buffers
        made->texts_ = std::move(texts);
        made->arrays_ = std::move(arrays);
        made->array_ = array;
        // Needs the tokens and texts in place, and must run before the formula is handed out,
        // because other threads may read the flags afterwards without a lock.
        made->scanTokens();
        // The slot already has this key and is already counted in `used_`, so just its pointer
        // changes.
        if (vacant) {
            vacant->formula = made;
            return made;
        }
        slots_[i] = {key, made, true};
        // With 1024 slots the 769th entry triggers the rebuild: 769 * 4 = 3076 exceeds 3072.
        if (++used_ * 4 > slots_.size() * 3) rebuild();
        return made;
    }

private:
    // Covers the number of arrays but not their contents: formulas that differ only in array
    // constants get the same key and are told apart by `sameArrays`.
    static std::size_t hash(const std::vector<Token>& tokens, const std::vector<QString>& texts,
                            const std::vector<std::shared_ptr<const ValueMatrix>>& arrays,
                            const ArrayPlace& array) {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ULL; };
        mix(tokens.size() | texts.size() << 16 | arrays.size() << 32);
        mix(static_cast<std::uint32_t>(array.rows) | std::uint64_t(static_cast<std::uint32_t>(array.columns))
                                                         << 32);
        mix(static_cast<std::uint32_t>(array.row) | std::uint64_t(static_cast<std::uint32_t>(array.column))
                                                        << 32);
        // The row fills the upper half; the column is shifted by two to leave the lowest bits to
        // the flags. Row 1, column 3 with an absolute row gives 1 in the upper half and 12 ^ 2 =
        // 14 in the lower.
        const auto part = [](const RefPart& p) {
            return std::uint64_t(static_cast<std::uint32_t>(p.row)) << 32 ^
                   static_cast<std::uint32_t>(p.col) << 2 ^ p.rowAbsolute << 1 ^ p.colAbsolute;
        };
        for (const Token& t : tokens) {
            mix(static_cast<std::uint64_t>(t.op) | std::uint64_t(t.error) << 8 |
                std::uint64_t(t.boolean) << 16 | std::uint64_t(t.argCount) << 24 |
                std::uint64_t(t.arrayContext) << 32 | std::uint64_t(t.function) << 40);
            mix(std::bit_cast<std::uint64_t>(t.number) ^ static_cast<std::uint32_t>(t.text));
            if (t.isReference()) {
                mix(part(t.first) ^ static_cast<std::uint32_t>(t.sheet));
                mix(part(t.last));
            }
        }
        for (const QString& text : texts) mix(qHash(text));
        // The table indexes by the low bits, which the multiplications above leave poorly mixed.
        h ^= h >> 32;
        h *= 0x9e3779b97f4a7c15ULL;
        return h ^ h >> 29;
    }
    // Identical pointers, two nulls included, match without a look at the contents.
    static bool sameArrays(const std::vector<std::shared_ptr<const ValueMatrix>>& a,
                           const std::vector<std::shared_ptr<const ValueMatrix>>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return x == y || (x && y && *x == *y); });
    }
    // Keeps the entries of living formulas, in a table at least twice their number.
    void rebuild() {
        // Runs with the mutex held. The formula just made is still owned by `intern`, so its entry
        // survives.
        std::vector<Slot> living;
        for (Slot& slot : slots_)
            if (slot.used && !slot.formula.expired()) living.push_back(std::move(slot));
        // 769 living entries ask for 1538 slots and get 2048; with few left the table shrinks,
        // down to `kFirstSlots`.
        slots_.assign(std::max(kFirstSlots, std::bit_ceil(2 * living.size())), Slot{});
        for (Slot& slot : living) {
            // The stored key gives the new position without rehashing the formula.
            std::size_t i = slot.key & (slots_.size() - 1);
            while (slots_[i].used) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = std::move(slot);
        }
        used_ = living.size();
    }

    struct Slot {
        std::size_t key = 0;
        std::weak_ptr<const Formula> formula;
        bool used = false;
    };
    // Must be a power of two, as probing masks with the size minus one.
    static constexpr std::size_t kFirstSlots = 1024;
    std::mutex mutex_;
    std::vector<Slot> slots_ = std::vector<Slot>(kFirstSlots);
    std::size_t used_ = 0;
};

// A single cell serves as both corners. For a range the corners are sorted after resolving, since
// relative parts can change their order: at row 5, an offset of -2 and an absolute row 1 give rows
// 3 and 1, returned as 1 to 3.
Area Token::areaAt(CellPos at) const {
    const RefPart& second = op == OpCode::Range ? last : first;
    const int r1 = first.rowAt(at.row), r2 = second.rowAt(at.row);
    const int c1 = first.colAt(at.col), c2 = second.colAt(at.col);
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

std::shared_ptr<const Formula> Formula::make(const std::vector<Token>& tokens, std::vector<QString> texts,
                                             std::vector<std::shared_ptr<const ValueMatrix>> arrays) {
    return shared(tokens, std::move(texts), std::move(arrays), {});
}

std::shared_ptr<const Formula> Formula::shared(const std::vector<Token>& tokens, std::vector<QString> texts,
                                               std::vector<std::shared_ptr<const ValueMatrix>> arrays,
                                               ArrayPlace array) {
    return FormulaPool::instance().intern(tokens, texts, arrays, array);
}

// `scanTokens` is not run, so the volatile and name flags stay false and the token list stays
// empty.
std::shared_ptr<const Formula> Formula::invalid(QString text, QString reason, bool namesOtherBook) {
    std::shared_ptr<Formula> f(new Formula);
    f->valid_ = false;
    f->namesOtherBook_ = namesOtherBook;
    f->invalidText_ = std::move(text);
    f->invalidReason_ = std::move(reason);
    return f;
}

// The array place is carried over along with the texts and arrays.
std::shared_ptr<const Formula> Formula::withTokens(std::vector<Token> tokens) const {
    return shared(tokens, texts_, arrays_, array_);
}

// Sizes below 1 are raised to 1, because zero rows would mean no array formula.
std::shared_ptr<const Formula> Formula::asArrayFormula(int rows, int columns) const {
    return shared(tokens_, texts_, arrays_, {std::max(rows, 1), std::max(columns, 1), 0, 0});
}

// Offsets count from the formula's own cell, so moving that cell down by `row` takes `row` off
// each relative one. Entered at row 4, a reference to row 2 has offset -2; the member three rows
// below, at row 7, gets -5 and still reaches row 2. This holds when called on the formula of the
// cell the array was entered in.
std::shared_ptr<const Formula> Formula::arrayMember(int row, int column) const {
    std::vector<Token> tokens = tokens_;
    auto move = [&](RefPart& p) {
        if (!p.rowAbsolute) p.row -= row;
        if (!p.colAbsolute) p.col -= column;
    };
    for (Token& t : tokens) {
        if (!t.isReference()) continue;
        move(t.first);
        // `last` of a single-cell reference is left alone: token equality and the hash include it,
        // so changing it would keep equal formulas from being shared.
        if (t.op == OpCode::Range) move(t.last);
    }
    return shared(std::move(tokens), texts_, arrays_, {array_.rows, array_.columns, row, column});
}

void Formula::scanTokens() {
    volatile_ = false;
    usesNames_ = false;
    bindsNames_ = false;
    const FunctionRegistry& registry = FunctionRegistry::instance();
    for (const Token& t : tokens_) {
        usesNames_ = usesNames_ || t.op == OpCode::Name;
        // For a name token `text` must be a valid index into `texts_`; it is not checked here.
        bindsNames_ = bindsNames_ || (t.op == OpCode::Name && texts_[t.text].startsWith(kLocalNamePrefix));
        if (t.op == OpCode::Function) {
            const FunctionDefinition* def = registry.byToken(t.function);
            // A function token the registry does not know leaves the formula non-volatile.
            if (def && def->isVolatile) volatile_ = true;
        }
    }
}

}  // namespace tabulon::engine
