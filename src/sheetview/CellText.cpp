#include "sheetview/CellText.h"

#include "engine/Sheet.h"

#include <QLocale>

namespace tabulon::sheetview {

CellText displayText(const engine::Value& value, const QString& /*numberFormat*/) {
    using Type = engine::Value::Type;
    switch (value.type()) {
        case Type::Empty:
            return {};
        case Type::Number: {
            static const QLocale locale = [] {
                QLocale l(QLocale::Russian, QLocale::Russia);
                l.setNumberOptions(QLocale::OmitGroupSeparator);
                return l;
            }();
            return {locale.toString(value.number(), 'g', QLocale::FloatingPointShortest)};
        }
        case Type::Text:
            return {value.text()};
        case Type::Boolean:
            return {value.boolean() ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ")};
        case Type::Error:
            return {engine::errorText(value.error())};
    }
    return {};
}

QString editText(const engine::Cell* cell) {
    if (!cell) return {};
    const engine::Value& value = cell->value;
    switch (value.type()) {
        case engine::Value::Type::Empty:
            return {};
        case engine::Value::Type::Number:
            return QString::number(value.number(), 'g', QLocale::FloatingPointShortest);
        case engine::Value::Type::Text:
            return value.text();
        case engine::Value::Type::Boolean:
            return value.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case engine::Value::Type::Error:
            return engine::errorText(value.error());
    }
    return {};
}

void enterText(engine::Sheet& sheet, int row, int col, const QString& text) {
    if (text.isEmpty()) {
        const engine::Cell* old = sheet.cell(row, col);
        if (old) sheet.setCell(row, col, engine::Cell{{}, nullptr, old->style});
        return;
    }
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = number.toDouble(&ok);
    if (ok && !number.isEmpty())
        sheet.setValue(row, col, d);
    else
        sheet.setValue(row, col, text);
}

QString columnName(int col) {
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

}  // namespace tabulon::sheetview
