/*
 * Copies key fields, amount fields and document parameters between collections and sheet cells.
 * Key and amount fields pack their names into one comma list per column, in a fixed row of the
 * page that the caller passes; parameters take one row each on a page found in the book by its
 * name. Loading replaces what the collection held, and it fills in the parts that a save leaves
 * out as optional.
 */
#include "structures/SSField_Object.h"

#include "engine/Book.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"
#include "foundation/StringList.h"
#include "structures/SSPageCells.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tabulon {

namespace {

constexpr int kKeyFieldsRow = 2;
constexpr int kAmountFieldsRow = 3;

// Builds the exception for the caller to throw. Column and row are zero-based here and shown
// one-based, so column 0 is reported as cell A3.
EListIndexError incompleteKeyField(const engine::Sheet& page, int col) {
    return EListIndexError(
        QStringLiteral("Ключевое поле в ячейке %1%2 служебной страницы «%3» записано не полностью.")
            .arg(getColumnLetterByNumber(col + 1))
            .arg(kKeyFieldsRow + 1)
            .arg(page.caption()));
}

struct KeyFieldParts {
    int column;
    QString caption, fieldName, dbFieldName, value;
};

}  // namespace

// --- key fields ---------------------------------------------------------------------------------

const TSSKeyField* TSSKeyFields::getByCaption(const QString& caption) const {
    for (const TSSKeyField& field : *this)
        if (field.Caption() == caption) return &field;
    return nullptr;
}

// Where several key fields share the column, the first in collection order wins; getAllByColumnID
// gives them all.
const TSSKeyField* TSSKeyFields::getByColumnID(int columnID) const {
    for (const TSSKeyField& field : *this)
        if (field.ColumnID() == columnID) return &field;
    return nullptr;
}

// The pointers refer to the collection's own items, which LoadFromSheet replaces, so they must not
// be kept across a load.
TSSKeyFieldArr TSSKeyFields::getAllByColumnID(int columnID) const {
    TSSKeyFieldArr fields;
    for (const TSSKeyField& field : *this)
        if (field.ColumnID() == columnID) fields.push_back(&field);
    return fields;
}

QString TSSKeyFields::getCaptions() const {
    TStringList captions;
    for (const TSSKeyField& field : *this) captions.Add(field.Caption());
    return captions.CommaText();
}

// Counts up to the rightmost key column, gaps included: fields in columns 0 and 3 give 4.
int TSSKeyFields::getColumnCount() const {
    int count = 0;
    for (const TSSKeyField& field : *this) count = std::max(count, field.ColumnID() + 1);
    return count;
}

void TSSKeyFields::LoadFromSheet(const engine::Sheet& page) {
    // Everything is parsed into this list before the collection is touched, because an incomplete
    // cell throws halfway through the row.
    std::vector<KeyFieldParts> loaded;
    ForEachTextInRow(page, kKeyFieldsRow, [&](int col, const QString& text) {
        const TStringList fields = TStringList::FromCommaText(text);
        if (fields.IsEmpty()) return;
        // The first item alone decides the format. In the cell Code,CODE the item Code splits into
        // one part, so the whole cell is one field; in a cell holding the quoted item
        // "Code,CODE,ID" that item splits into three parts, so each item is a field.
        if (TStringList::FromCommaText(fields.Strings(0)).Count() < 2) {
            // The earlier format: the cell is the plain list of a single key field.
            if (fields.Count() < 2) throw incompleteKeyField(page, col);
            const QString& fieldName = fields.Strings(1);
            // With no third part the field name doubles as the database name: Code,CODE gives CODE
            // for both.
            loaded.push_back({col, fields.Strings(0), fieldName,
                              fields.Count() > 2 ? fields.Strings(2) : fieldName, QString()});
            return;
        }
        for (qsizetype i = 0; i < fields.Count(); ++i) {
            const TStringList parts = TStringList::FromCommaText(fields.Strings(i));
            // Caption, field name and database name are required in every item; only the fixed
            // value may be missing, and it then loads as empty.
            if (parts.Count() < 3) throw incompleteKeyField(page, col);
            loaded.push_back({col, parts.Strings(0), parts.Strings(1), parts.Strings(2),
                              parts.Count() > 3 ? parts.Strings(3) : QString()});
        }
    });
    Clear();
    for (const KeyFieldParts& parts : loaded) {
        TSSKeyField& field = Add();
        field.SetColumnID(parts.column);
        field.SetCaption(parts.caption);
        field.SetFieldName(parts.fieldName);
        field.SetDBFieldName(parts.dbFieldName);
        field.SetValue(parts.value);
    }
}

void TSSKeyFields::SaveToSheet(engine::Sheet& page) const {
    std::map<int, TStringList> cells;
    for (const TSSKeyField& field : *this) {
        auto [cell, first] = cells.try_emplace(field.ColumnID());
        // Only the first field of a column reads the cell; later ones append to the list in
        // memory, and each cell is written once at the end. Saving twice without emptying the page
        // would list every field twice.
        if (first) cell->second.SetCommaText(GetCellText(page, field.ColumnID(), kKeyFieldsRow));
        TStringList parts;
        parts.Add(field.Caption());
        parts.Add(field.FieldName());
        parts.Add(field.DBFieldName());
        if (!field.Value().isEmpty()) parts.Add(field.Value());
        cell->second.Add(parts.CommaText());
    }
    for (const auto& [column, fields] : cells) SetCellText(page, column, kKeyFieldsRow, fields.CommaText());
}

// --- amount fields ------------------------------------------------------------------------------

void TSSAmountField::SetFieldName(const QString& fieldName) {
    // This has to be worked out before FFieldName changes, since it compares against the old name.
    // Renaming A to B turns the pair A, A into B, B, but A, X into B, X.
    const bool dbNameOfItsOwn = !FDBFieldName.isEmpty() && FDBFieldName != FFieldName;
    if (!dbNameOfItsOwn) FDBFieldName = fieldName;
    FFieldName = fieldName;
}

const TSSAmountField* TSSAmountFields::getByColumnID(int columnID) const {
    for (const TSSAmountField& field : *this)
        if (field.ColumnID() == columnID) return &field;
    return nullptr;
}

void TSSAmountFields::LoadFromSheet(const engine::Sheet& page) {
    Clear();
    ForEachTextInRow(page, kAmountFieldsRow, [&](int col, const QString& text) {
        const TStringList names = TStringList::FromCommaText(text);
        if (names.IsEmpty()) return;
        TSSAmountField& field = Add();
        field.SetColumnID(col);
        field.SetFieldName(names.Strings(0));
        // A lone name stands for both, matching SaveToSheet, which writes the database name only
        // when it differs.
        field.SetDBFieldName(names.Count() > 1 ? names.Strings(1) : names.Strings(0));
    });
}

void TSSAmountFields::SaveToSheet(engine::Sheet& page) const {
    for (const TSSAmountField& field : *this) {
        TStringList names;
        names.Add(field.FieldName());
        if (field.DBFieldName() != field.FieldName()) names.Add(field.DBFieldName());
        // A lone empty name would come out as a pair of quotes; the cell stays empty instead.
        const QString text =
            names.Count() == 1 && field.FieldName().isEmpty() ? QString() : names.CommaText();
        SetCellText(page, field.ColumnID(), kAmountFieldsRow, text);
    }
}

// --- parameter fields ---------------------------------------------------------------------------

const QString TSSParamFields::kPageName = QStringLiteral("$Поля");

namespace {
// These are zero-based column numbers on the parameters page, so their order is part of the stored
// format; reordering them would misread saved books.
enum ParamColumn { kParamCaption, kParamName, kParamFieldName, kParamDBFieldName, kParamValue };
const QString kUndefinedValue = QStringLiteral("%UNDEFINED%");
}  // namespace

void TSSParamFields::addField(const QString& caption, const QString& name, const QString& field,
                              const QString& value) {
    // The first parameter with a name stays as it is, even if the new caption, field or value
    // differs.
    for (const TSSParamField& param : *this)
        if (param.FName == name) return;
    TSSParamField& param = Add();
    param.FCaption = caption;
    param.FName = name;
    param.FFieldName = field;
    param.FValue = value;
}

QString TSSParamFields::getNamesWithValues() const {
    TStringList entries;
    for (const TSSParamField& param : *this) entries.Add(param.FName + u'=' + param.FValue);
    return entries.CommaText();
}

// Entries naming no existing parameter are ignored; nothing is added here. With A=1, B=2 and C=3
// held, the list A=9,B= sets A to 9, leaves B at 2 and deletes C.
void TSSParamFields::setNamesWithValues(const QString& params) {
    const TStringList entries = TStringList::FromCommaText(params);
    // The index advances only past a parameter that is kept, because a deletion moves the next one
    // into the same position.
    for (qsizetype i = 0; i < Count();) {
        TSSParamField& param = Items(i);
        const qsizetype entry = entries.IndexOfName(param.FName);
        if (entry < 0) {
            Delete(i);
            continue;
        }
        const QString value = entries.ValueFromIndex(entry);
        if (value == kUndefinedValue)
            param.FValue.clear();
        else if (!value.isEmpty())
            param.FValue = value;
        ++i;
    }
}

void TSSParamFields::LoadFromBook(const engine::Book& book) {
    Clear();
    const engine::Sheet* page = FindPage(book, kPageName);
    if (!page) return;
    // A row that holds no cell describes no parameter: one far cell must not give a million.
    std::vector<int> rows;
    page->forEachCell({0, kParamCaption, engine::kMaxRows - 1, kParamValue},
                      [&](int row, int, const engine::Cell&) { rows.push_back(row); });
    // The callback runs once per cell, so a row with several filled columns was pushed several
    // times; sorting brings the repeats together for unique and fixes the row order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        TSSParamField& param = Add();
        param.FCaption = GetCellText(*page, kParamCaption, row);
        param.FName = GetCellText(*page, kParamName, row);
        param.FFieldName = GetCellText(*page, kParamFieldName, row);
        param.FDBFieldName = GetCellText(*page, kParamDBFieldName, row);
        if (param.FDBFieldName.isEmpty()) param.FDBFieldName = param.FFieldName;
        param.FValue = GetCellText(*page, kParamValue, row);
    }
}

void TSSParamFields::SaveToBook(engine::Book& book) const {
    engine::Sheet* page = FindPage(book, kPageName);
    if (!page || IsEmpty()) return;
    // Old rows are cleared first, as the new list may be shorter than what the page holds.
    ClearPage(*page);
    for (const TSSParamField& param : *this) {
        // Rows follow the position in the collection, so gaps close up: parameters read from rows
        // 0 and 7 are written to rows 0 and 1.
        const int row = static_cast<int>(param.Index());
        SetCellText(*page, kParamCaption, row, param.FCaption);
        SetCellText(*page, kParamName, row, param.FName);
        SetCellText(*page, kParamFieldName, row, param.FFieldName);
        // A parameter made by addField has an empty database name, which is written as empty text
        // when the field name is not empty; LoadFromBook then falls back on the field name.
        if (param.FDBFieldName != param.FFieldName)
            SetCellText(*page, kParamDBFieldName, row, param.FDBFieldName);
        SetCellTextAsText(*page, kParamValue, row, param.FValue);
    }
}

}  // namespace tabulon
