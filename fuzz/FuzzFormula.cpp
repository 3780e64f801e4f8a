// Formula texts are typed by users and read from files, in both dialects. Whatever parses renders
// to a text that parses to the same rendering, and evaluates to some value.
#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/Evaluator.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tabulon::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Book book;
    static Sheet& sheet = []() -> Sheet& {
        Sheet& s = book.addSheet(QStringLiteral("Лист"));
        book.addSheet(QStringLiteral("Лист 2"));
        s.setValue(0, 0, Value(2.0));
        s.setValue(1, 0, Value(QStringLiteral("текст")));
        return s;
    }();
    static BookContext context(book);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CellPos at{3, 2};
    for (Dialect dialect : {Dialect::User, Dialect::Ooxml}) {
        const ParseResult parsed = FormulaParser::parse(text, dialect, at, context);
        if (!parsed.ok()) continue;
        const QString rendered = FormulaRenderer::render(*parsed.formula, at, dialect, context);
        const ParseResult again = FormulaParser::parse(rendered, dialect, at, context);
        if (!again.ok() || FormulaRenderer::render(*again.formula, at, dialect, context) != rendered)
            std::abort();
        Evaluator(context).evaluate(*parsed.formula, sheet.id(), at);
    }
    return 0;
}
