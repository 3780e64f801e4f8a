#include "engine/Formula.h"

#include "engine/FunctionRegistry.h"

#include <QHash>

#include <bit>
#include <mutex>
#include <unordered_map>

namespace tabulon::engine {

// The living valid formulas by their parts. It holds them weakly: a formula goes when its last cell
// lets go, and its entry is swept once entries of gone formulas pile up.
class FormulaPool {
public:
    static FormulaPool& instance() {
        // Never destroyed: formulas held by other statics may still be made or released at exit.
        static FormulaPool* pool = new FormulaPool;
        return *pool;
    }

    std::shared_ptr<const Formula> intern(std::vector<Token>& tokens, std::vector<QString>& texts,
                                          std::vector<std::shared_ptr<const ValueMatrix>>& arrays,
                                          int arrayRows, int arrayColumns) {
        const std::size_t key = hash(tokens, texts, arrays, arrayRows, arrayColumns);
        const std::lock_guard lock(mutex_);
        std::weak_ptr<const Formula>* vacant = nullptr;  // an entry of a gone formula, to reuse
        for (auto [it, end] = entries_.equal_range(key); it != end; ++it) {
            const std::shared_ptr<const Formula> f = it->second.lock();
            if (!f)
                vacant = &it->second;
            else if (f->arrayRows_ == arrayRows && f->arrayColumns_ == arrayColumns && f->tokens_ == tokens &&
                     f->texts_ == texts && sameArrays(f->arrays_, arrays))
                return f;
        }
        std::shared_ptr<Formula> made(new Formula);
        made->tokens_ = std::move(tokens);
        made->tokens_.shrink_to_fit();  // parsers build in roomy buffers
        made->texts_ = std::move(texts);
        made->arrays_ = std::move(arrays);
        made->arrayRows_ = arrayRows;
        made->arrayColumns_ = arrayColumns;
        made->scanTokens();
        if (vacant) {
            *vacant = made;
        } else {
            if (entries_.size() >= sweepAt_) sweep();
            entries_.emplace(key, made);
        }
        return made;
    }

private:
    static std::size_t hash(const std::vector<Token>& tokens, const std::vector<QString>& texts,
                            const std::vector<std::shared_ptr<const ValueMatrix>>& arrays, int arrayRows,
                            int arrayColumns) {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ULL; };
        mix(tokens.size() | texts.size() << 16 | arrays.size() << 32);
        mix(static_cast<std::uint32_t>(arrayRows) | std::uint64_t(static_cast<std::uint32_t>(arrayColumns))
                                                        << 32);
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
        return h;
    }
    static bool sameArrays(const std::vector<std::shared_ptr<const ValueMatrix>>& a,
                           const std::vector<std::shared_ptr<const ValueMatrix>>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return x == y || (x && y && *x == *y); });
    }
    void sweep() {
        std::erase_if(entries_, [](const auto& entry) { return entry.second.expired(); });
        sweepAt_ = std::max<std::size_t>(kFirstSweep, 2 * entries_.size());
    }

    static constexpr std::size_t kFirstSweep = 1024;
    std::mutex mutex_;
    std::unordered_multimap<std::size_t, std::weak_ptr<const Formula>> entries_;
    std::size_t sweepAt_ = kFirstSweep;
};

Area Token::areaAt(CellPos at) const {
    const RefPart& second = op == OpCode::Range ? last : first;
    const int r1 = first.rowAt(at.row), r2 = second.rowAt(at.row);
    const int c1 = first.colAt(at.col), c2 = second.colAt(at.col);
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

std::shared_ptr<const Formula> Formula::make(std::vector<Token> tokens, std::vector<QString> texts,
                                             std::vector<std::shared_ptr<const ValueMatrix>> arrays) {
    return shared(std::move(tokens), std::move(texts), std::move(arrays), 0, 0);
}

std::shared_ptr<const Formula> Formula::shared(std::vector<Token> tokens, std::vector<QString> texts,
                                               std::vector<std::shared_ptr<const ValueMatrix>> arrays,
                                               int arrayRows, int arrayColumns) {
    return FormulaPool::instance().intern(tokens, texts, arrays, arrayRows, arrayColumns);
}

std::shared_ptr<const Formula> Formula::invalid(QString text, QString reason, bool namesOtherBook) {
    std::shared_ptr<Formula> f(new Formula);
    f->valid_ = false;
    f->namesOtherBook_ = namesOtherBook;
    f->invalidText_ = std::move(text);
    f->invalidReason_ = std::move(reason);
    return f;
}

std::shared_ptr<const Formula> Formula::withTokens(std::vector<Token> tokens) const {
    return shared(std::move(tokens), texts_, arrays_, arrayRows_, arrayColumns_);
}

std::shared_ptr<const Formula> Formula::asArrayFormula(int rows, int columns) const {
    return shared(tokens_, texts_, arrays_, std::max(rows, 1), std::max(columns, 1));
}

void Formula::scanTokens() {
    volatile_ = false;
    usesNames_ = false;
    const FunctionRegistry& registry = FunctionRegistry::instance();
    for (const Token& t : tokens_) {
        usesNames_ = usesNames_ || t.op == OpCode::Name;
        if (t.op == OpCode::Function) {
            const FunctionDefinition* def = registry.byToken(t.function);
            if (def && def->isVolatile) volatile_ = true;
        }
    }
}

}  // namespace tabulon::engine
