#include "engine/Formula.h"

#include "engine/FunctionRegistry.h"

namespace tabulon::engine {

Area Token::areaAt(CellPos at) const {
    const RefPart& second = op == OpCode::Range ? last : first;
    const int r1 = first.rowAt(at.row), r2 = second.rowAt(at.row);
    const int c1 = first.colAt(at.col), c2 = second.colAt(at.col);
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

std::shared_ptr<const Formula> Formula::make(std::vector<Token> tokens, std::vector<QString> texts,
                                             std::vector<std::shared_ptr<const ValueMatrix>> arrays) {
    std::shared_ptr<Formula> f(new Formula);
    f->tokens_ = std::move(tokens);
    f->texts_ = std::move(texts);
    f->arrays_ = std::move(arrays);
    f->scanVolatile();
    return f;
}

std::shared_ptr<const Formula> Formula::invalid(QString text, QString reason) {
    std::shared_ptr<Formula> f(new Formula);
    f->valid_ = false;
    f->invalidText_ = std::move(text);
    f->invalidReason_ = std::move(reason);
    return f;
}

std::shared_ptr<const Formula> Formula::withTokens(std::vector<Token> tokens) const {
    std::shared_ptr<Formula> f(new Formula(*this));
    f->tokens_ = std::move(tokens);
    f->scanVolatile();
    return f;
}

std::shared_ptr<const Formula> Formula::asArrayFormula(int rows, int columns) const {
    std::shared_ptr<Formula> f(new Formula(*this));
    f->arrayRows_ = std::max(rows, 1);
    f->arrayColumns_ = std::max(columns, 1);
    return f;
}

void Formula::scanVolatile() {
    volatile_ = false;
    const FunctionRegistry& registry = FunctionRegistry::instance();
    for (const Token& t : tokens_)
        if (t.op == OpCode::Function) {
            const FunctionDefinition* def = registry.byToken(t.function);
            if (def && def->isVolatile) volatile_ = true;
        }
}

}  // namespace tabulon::engine
