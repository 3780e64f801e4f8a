/*
 * Reads and writes the texts that pages keep in their cells, and parses the small formats found in
 * them. The cell helpers take column before row and swap the two for the engine; SetCellTextAsText
 * adds a number format and then hands over to SetCellText. FirstValuesOf splits NAME=value
 * entries, while StrToInt and StrToIntDef share readInt and differ in their answer to a text that
 * is no number.
 */
#include "structures/SSPageCells.h"

#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/Sheet.h"
#include "engine/Style.h"
#include "foundation/SSErrors.h"
#include "foundation/StringList.h"

#include <optional>

namespace tabulon {

namespace {
const QString kTextNumberFormat = QStringLiteral("@");

// An empty text, "1,5" or a number beyond the range of int gives no value.
std::optional<int> readInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}
}  // namespace

QString GetCellText(const engine::Sheet& page, int col, int row) {
    // A stored text is taken as it stands: the formula bar would mark texts such as "1,5" with an
    // apostrophe, which is no part of the lists kept here.
    const engine::Cell* cell = page.cell(row, col);
    // A formula cell is excluded even when its result is a text, because the formula is wanted and
    // not the result.
    if (cell && !cell->formula && cell->value.isText()) return cell->value.text();
    return engine::cellinput::text(page, row, col);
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
    // A copy, so that the new format does not reach other cells with the same style; a cell not
    // yet there starts from style 0.
    engine::Style style = styles.at(cell ? cell->style : 0);
    if (style.numberFormat != kTextNumberFormat) {
        style.numberFormat = kTextNumberFormat;
        page.setStyle(row, col, styles.intern(style));
    }
    SetCellText(page, col, row, text);
}

bool HasTextFormat(const engine::Sheet& page, int col, int row) {
    const engine::Cell* cell = page.cell(row, col);
    return cell && page.book().styles().at(cell->style).numberFormat == kTextNumberFormat;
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

std::vector<std::optional<QString>> FirstValuesOf(const TStringList& entries,
                                                  std::span<const QString> names) {
    std::vector<std::optional<QString>> values(names.size());
    for (qsizetype i = 0; i < entries.Count(); ++i) {
        const QString& entry = entries.Strings(i);
        const qsizetype separator = entry.indexOf(u'=');
        // Passes over an entry without "=" and one that begins with it.
        if (separator <= 0) continue;
        const QStringView name = QStringView(entry).left(separator);
        for (std::size_t k = 0; k < names.size(); ++k) {
            // A name that has its value is skipped, so a repeated entry does not overwrite the
            // first.
            if (values[k] || name.compare(names[k], Qt::CaseInsensitive) != 0) continue;
            // The split is at the first "=": "NAME=a=b" gives "a=b", and "NAME=" gives an empty
            // text, which is not the same as no value.
            values[k] = entry.mid(separator + 1);
            break;
        }
    }
    return values;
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
