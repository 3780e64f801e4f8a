/*
 * Turns typed text into cell content and cell content back into editable text. setText tells
 * formulas from plain values and stores the result in the sheet; text goes the other way. Both
 * depend on parseValue: text runs it on a stored text to see whether typing it again would give
 * the same value, so a change to the parsing rules changes what is shown as well.
 */
#include "engine/CellInput.h"

#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/Conversion.h"
#include "engine/FormatLocale.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"

namespace tabulon::engine::cellinput {

namespace {

bool hasTextFormat(const Sheet& sheet, const Cell* cell) {
    return cell && sheet.book().styles().at(cell->style).numberFormat == QLatin1String("@");
}

}  // namespace

Value parseValue(const QString& text) {
    if (text.startsWith('\'')) return Value(text.mid(1));
    const QString trimmed = text.trimmed();
    // Blanks alone stay a text, while an empty string is the empty value.
    if (trimmed.isEmpty()) return text.isEmpty() ? Value() : Value(text);
    double number = 0;
    if (convert::textToNumber(trimmed, number)) return Value(number);
    for (const FormatLocale* locale : {&FormatLocale::point(), &FormatLocale::display()}) {
        if (trimmed.compare(locale->trueText, Qt::CaseInsensitive) == 0) return Value::boolean(true);
        if (trimmed.compare(locale->falseText, Qt::CaseInsensitive) == 0) return Value::boolean(false);
    }
    if (const ErrorCode e = errorFromText(trimmed); e != ErrorCode::None) return Value::error(e);
    // The text is kept with its outer blanks; trimming served only the comparisons above.
    return Value(text);
}

QString text(const Sheet& sheet, int row, int col) {
    const Cell* cell = sheet.cell(row, col);
    if (!cell) return {};
    if (cell->formula) {
        if (!cell->formula->isValid()) return cell->formula->invalidText();
        // The position is needed because the formula holds relative references as offsets and may
        // be shared by several cells.
        return FormulaRenderer::render(*cell->formula, {row, col}, Dialect::User, BookContext(sheet.book()));
    }
    const Value& v = cell->value;
    switch (v.type()) {
        case Value::Type::Empty:
            return {};
        case Value::Type::Number:
            return FormulaRenderer::numberText(v.number());
        case Value::Type::Boolean:
            return v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case Value::Type::Error:
            return errorText(v.error());
        case Value::Type::Text:
            break;
    }
    // The text "12" would be read as a number and is shown as '12. One that begins with "=" needs
    // the apostrophe because setText looks for formulas before it calls parseValue. In a cell with
    // the text format setText parses nothing, so nothing is added.
    const bool readsBack =
        hasTextFormat(sheet, cell) || (!v.text().startsWith('=') && parseValue(v.text()) == v);
    return readsBack ? v.text() : QLatin1Char('\'') + v.text();
}

void setText(Sheet& sheet, int row, int col, const QString& text) {
    const Cell* cell = sheet.cell(row, col);
    if (hasTextFormat(sheet, cell)) return sheet.setValue(row, col, text.isEmpty() ? Value() : Value(text));
    // A lone "=" is not a formula and is stored as text.
    if (text.startsWith('=') && text.size() > 1) {
        // The value comes from the book's recalculator; an invalid formula shows #NAME? at once.
        ParseResult parsed = FormulaParser::parse(text, Dialect::User, {row, col}, BookContext(sheet.book()));
        // Worked out before the formula is moved out of parsed. A formula that failed to parse is
        // stored too, so that text can return what was typed.
        const Value shown = parsed.ok() ? Value() : Value::error(ErrorCode::Name);
        return sheet.setFormula(row, col, std::move(parsed.formula), shown);
    }
    sheet.setValue(row, col, parseValue(text));
}

}  // namespace tabulon::engine::cellinput
