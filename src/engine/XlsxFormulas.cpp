#include "engine/XlsxFormulas.h"

#include "engine/BookContext.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"
#include "engine/XlsxTables.h"

namespace tabulon::engine {

// The book's sheets and names, and the tables of the workbook being read.
class XlsxFormulas::Names : public BookContext {
public:
    using BookContext::BookContext;
    bool structuredReference(QStringView text, CellPos at, Token& out) const override {
        return !tables.empty() && tables.resolve(text, sheetId, at, out);
    }
    XlsxTables tables;
    int sheetId = kOwnSheet;
};

XlsxFormulas::XlsxFormulas(const Book& book) : names_(std::make_unique<Names>(book)) {}
XlsxFormulas::~XlsxFormulas() = default;

void XlsxFormulas::setTables(XlsxTables tables) {
    names_->tables = std::move(tables);
}

void XlsxFormulas::setSheet(int sheetId) {
    names_->sheetId = sheetId;
}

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
