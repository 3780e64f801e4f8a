#pragma once

#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/Evaluator.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"

#include <gtest/gtest.h>

namespace tabulon::engine::testing {

// A book with two pages, "Лист" and "Лист 2", and helpers to parse and evaluate formula texts in it.
class FormulaTestBook : public ::testing::Test {
protected:
    FormulaTestBook() : sheet(book.addSheet("Лист")), other(book.addSheet("Лист 2")), context(book) {}

    ParseResult parse(const QString& text, CellPos at = {}, Dialect dialect = Dialect::User) const {
        return FormulaParser::parse(text, dialect, at, context);
    }
    QString render(const Formula& f, CellPos at = {}, Dialect dialect = Dialect::User) const {
        return FormulaRenderer::render(f, at, dialect, context);
    }
    Value eval(const QString& text, CellPos at = {10, 10}) const {
        const ParseResult r = parse(text, at);
        EXPECT_TRUE(r.ok()) << text.toStdString() << ": " << r.error.toStdString();
        Evaluator evaluator(context);
        return evaluator.evaluate(*r.formula, sheet.id(), at);
    }
    void put(const char* cell, Value v) { put(sheet, cell, std::move(v)); }
    static void put(Sheet& s, const char* cell, Value v) {
        const CellPos p = pos(cell);
        s.setValue(p.row, p.col, std::move(v));
    }
    static CellPos pos(const char* cell) {
        int col = 0, i = 0;
        while (cell[i] >= 'A' && cell[i] <= 'Z') col = col * 26 + (cell[i++] - 'A' + 1);
        return {std::atoi(cell + i) - 1, col - 1};
    }

    Book book;
    Sheet& sheet;
    Sheet& other;
    BookContext context;
};

// Enters `formula` (parsed for its first cell) over `rows` by `columns` cells from (row, col), as
// an array formula: every cell of the range holds it.
inline void enterArrayFormula(Sheet& sheet, int row, int col, const Formula& formula, int rows, int columns) {
    const auto entered = formula.asArrayFormula(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            sheet.setFormula(row + r, col + c, r == 0 && c == 0 ? entered : entered->arrayMember(r, c));
}

inline Value num(double n) {
    return Value(n);
}
inline Value text(const char* t) {
    return Value(QString::fromUtf8(t));
}
inline Value boolean(bool b) {
    return Value::boolean(b);
}
inline Value error(ErrorCode e) {
    return Value::error(e);
}

}  // namespace tabulon::engine::testing

namespace tabulon::engine {
// Readable failures: values print as their type and content.
inline void PrintTo(const Value& v, std::ostream* os) {
    switch (v.type()) {
        case Value::Type::Empty:
            *os << "<empty>";
            break;
        case Value::Type::Number:
            *os << "n:" << v.number();
            break;
        case Value::Type::Text:
            *os << "s:\"" << v.text().toStdString() << '"';
            break;
        case Value::Type::Boolean:
            *os << (v.boolean() ? "TRUE" : "FALSE");
            break;
        case Value::Type::Error:
            *os << errorText(v.error()).toStdString();
            break;
    }
}
}  // namespace tabulon::engine
