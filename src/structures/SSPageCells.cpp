#include "structures/SSPageCells.h"

#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/FormulaRenderer.h"
#include "engine/Sheet.h"
#include "engine/Style.h"
#include "foundation/SSErrors.h"

#include <optional>

namespace tabulon {

namespace {
const QString kTextNumberFormat = QStringLiteral("@");

std::optional<int> readInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}
}  // namespace

QString GetCellText(const engine::Sheet& page, int col, int row) {
    const engine::Cell* cell = page.cell(row, col);
    if (!cell) return {};
    if (cell->formula) {
        return engine::FormulaRenderer::render(*cell->formula, {row, col}, engine::Dialect::User,
                                               engine::BookContext(page.book()));
    }
    const engine::Value& value = cell->value;
    switch (value.type()) {
        case engine::Value::Type::Empty:
            return {};
        case engine::Value::Type::Number:
            return engine::FormulaRenderer::numberText(value.number());
        case engine::Value::Type::Text:
            return value.text();
        case engine::Value::Type::Boolean:
            return value.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case engine::Value::Type::Error:
            return engine::errorText(value.error());
    }
    return {};
}

void SetCellText(engine::Sheet& page, int col, int row, const QString& text) {
    if (text.isEmpty()) {
        if (page.cell(row, col)) page.setValue(row, col, engine::Value());
        return;
    }
    page.setValue(row, col, engine::Value(text));
}

void SetCellTextAsText(engine::Sheet& page, int col, int row, const QString& text) {
    engine::StyleTable& styles = page.book().styles();
    const engine::Cell* cell = page.cell(row, col);
    engine::Style style = styles.at(cell ? cell->style : 0);
    if (style.numberFormat != kTextNumberFormat) {
        style.numberFormat = kTextNumberFormat;
        page.setStyle(row, col, styles.intern(style));
    }
    SetCellText(page, col, row, text);
}

engine::Sheet* FindPage(const engine::Book& book, const QString& caption) {
    for (int i = 0; i < book.sheetCount(); ++i)
        if (book.sheet(i).caption() == caption) return &book.sheet(i);
    return nullptr;
}

void ClearPage(engine::Sheet& page) {
    page.clearArea({0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1});
    page.setExtent(0, 0);
}

int StrToIntDef(const QString& text, int otherwise) {
    return readInt(text).value_or(otherwise);
}

int StrToInt(const QString& text) {
    const std::optional<int> value = readInt(text);
    if (!value) throw EConversionError(QStringLiteral("«%1» не является целым числом.").arg(text));
    return *value;
}

}  // namespace tabulon
