#include "engine/XlsxFormulas.h"

#include "engine/BookContext.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"

namespace tabulon::engine {

XlsxFormulas::XlsxFormulas(const Book& book) : names_(std::make_unique<BookContext>(book)) {}
XlsxFormulas::~XlsxFormulas() = default;

std::shared_ptr<const Formula> XlsxFormulas::parse(const QString& stored, CellPos at) const {
    // Parsing the text with its "=" makes a refused text keep the form a user would have typed.
    return FormulaParser::parse(QLatin1Char('=') + stored, Dialect::Ooxml, at, *names_).formula;
}

QString XlsxFormulas::render(const Formula& formula, CellPos at) const {
    QString text = FormulaRenderer::render(formula, at, Dialect::Ooxml, *names_);
    if (text.startsWith(QLatin1Char('='))) text.remove(0, 1);
    return text;
}

}  // namespace tabulon::engine
