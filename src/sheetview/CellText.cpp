#include "sheetview/CellText.h"

#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/Conversion.h"
#include "engine/Evaluator.h"
#include "engine/FormatLocale.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"
#include "engine/NumberFormat.h"
#include "engine/Sheet.h"

namespace tabulon::sheetview {

using engine::Value;

CellText displayText(const Value& value, const engine::NumberFormat& format) {
    engine::FormattedText formatted = format.render(value, engine::FormatLocale::display());
    return {std::move(formatted.text), formatted.colour};
}

QString editText(const engine::Sheet& sheet, int row, int col) {
    const engine::Cell* cell = sheet.cell(row, col);
    if (!cell) return {};
    if (cell->formula) {
        const engine::BookContext names(sheet.book());
        return engine::FormulaRenderer::render(*cell->formula, {row, col}, engine::Dialect::User, names);
    }
    const Value& value = cell->value;
    switch (value.type()) {
        case Value::Type::Empty:
            return {};
        case Value::Type::Number:
            return engine::FormulaRenderer::numberText(value.number());
        case Value::Type::Text:
            return value.text();
        case Value::Type::Boolean:
            return value.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case Value::Type::Error:
            return engine::errorText(value.error());
    }
    return {};
}

namespace {

Value typedValue(const QString& text) {
    double number = 0;
    if (engine::convert::textToNumber(text, number)) return number;
    const QString word = text.trimmed();
    for (const engine::FormatLocale* locale :
         {&engine::FormatLocale::point(), &engine::FormatLocale::display()}) {
        if (word.compare(locale->trueText, Qt::CaseInsensitive) == 0) return Value::boolean(true);
        if (word.compare(locale->falseText, Qt::CaseInsensitive) == 0) return Value::boolean(false);
    }
    const engine::ErrorCode error = engine::errorFromText(word);
    if (error != engine::ErrorCode::None) return Value::error(error);
    return text;
}

}  // namespace

void enterText(engine::Sheet& sheet, int row, int col, const QString& text) {
    const engine::Cell* old = sheet.cell(row, col);
    const std::uint32_t style = old ? old->style : 0;
    if (text.isEmpty()) {
        if (old) sheet.setCell(row, col, engine::Cell{{}, nullptr, style});
        return;
    }
    const engine::Book& book = sheet.book();
    const auto format = engine::NumberFormat::cached(book.styles().at(style).numberFormat);
    if (format->isText()) return sheet.setValue(row, col, text);
    if (text.startsWith(QLatin1Char('=')) && text.size() > 1) {
        const engine::BookContext context(book);
        const engine::ParseResult parsed =
            engine::FormulaParser::parse(text, engine::Dialect::User, {row, col}, context);
        // The cell shows its value at once; recalculation keeps it up to date from here on.
        engine::Evaluator evaluator(context);
        const Value value = evaluator.evaluate(*parsed.formula, sheet.id(), {row, col});
        return sheet.setFormula(row, col, parsed.formula, value);
    }
    sheet.setValue(row, col, typedValue(text));
}

}  // namespace tabulon::sheetview
