/*
 * Carries rows between spreadsheet pages, datasets, serialized texts and a host document, matching
 * them by key. A row list is loaded from one of these sources and indexes its rows by key text. To
 * refresh a page, the current rows, the template rows and the incoming records are loaded first,
 * one result row is built per record, formulas are moved to their new row numbers, and only then
 * is the page emptied and rewritten. The opposite direction tries the page's values on the dataset
 * before it keeps them, then hands values without a dataset field to the host. Further methods
 * exchange single cells with the host for amount fields and totals.
 */
#include "sync/SSSynchronizer_Object.h"

#include "document/SSExtraSection_Object.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/BookContext.h"
#include "engine/CellInput.h"
#include "engine/FormulaParser.h"
#include "foundation/SSDataSet.h"
#include "foundation/SSErrors.h"
#include "foundation/SSHostContract.h"
#include "foundation/SSUtils.h"
#include "structures/SSPageCells.h"
#include "sync/SSRowFormulas.h"

#include <algorithm>

namespace tabulon {

namespace {

// A cell's value as machines read it: an error as the empty text, a number in the shortest form that
// reads back as the same number, so that 1.045 reaches a dataset or the host as "1.045", 2000000 as
// "2000000", and an unchanged number never counts as a change.
QString cellValueText(const engine::Sheet& sheet, int row, int col) {
    const engine::Value& value = sheet.value(row, col);
    if (value.isNumber()) return ShortestNumberText(value.number());
    return getVarDoubleAsString(TVariant::fromCell(value), FormatSettingsWithPoint());
}

// A cell as a row carries it: with getFormulas, a formula as its text and anything else as its
// plain text; without, its value. A number always comes as its value, so that a key 100000 finds
// the record "100000" whichever way it was read.
QString rowCellText(const engine::Sheet& sheet, int row, int col, bool getFormulas) {
    const engine::Cell* cell = sheet.cell(row, col);
    const bool plainNumber = cell && !cell->formula && cell->value.isNumber();
    // Mind the argument order: GetCellText takes the column before the row, while cellValueText
    // takes the row first.
    return getFormulas && !plainNumber ? GetCellText(sheet, col, row) : cellValueText(sheet, row, col);
}

// The value follows the first equals sign, so a formula =A1*2 in column Sum is stored as
// "Sum==A1*2". A column without a name gives an entry that begins with the sign.
QString entry(const QString& name, const QString& value) {
    return name + u'=' + value;
}

// A lone "=" counts as a formula here; SaveRowsToSheet additionally asks for more than one
// character before it parses.
bool isFormula(const QString& value) {
    return value.startsWith(u'=');
}

}  // namespace

// --- TSSSyncRow --------------------------------------------------------------------------------

void TSSSyncRow::Assign(const TSSSyncRow& source) {
    // Without this test, assigning a row to itself would clear FColumns and then copy the emptied
    // list.
    if (&source == this) return;
    FSheetID = source.FSheetID;
    FRowID = source.FRowID;
    FRowKey = source.FRowKey;
    FColumns.Clear();
    FColumns.AddStrings(source.FColumns);
}

// The row number becomes -1, the mark of a row that has no place on a page; PageSnapshot answers
// the default style and no text for it.
void TSSSyncRow::clear() {
    FSheetID.clear();
    FRowKey.clear();
    FRowID = -1;
    FColumns.Clear();
}

// The columns are packed into a comma text of their own and added as one item, so the result has
// four items however many columns there are. SetAsString relies on that count.
QString TSSSyncRow::GetAsString() const {
    TStringList items;
    items.Add(FSheetID);
    items.Add(QString::number(FRowID));
    items.Add(FRowKey);
    items.Add(FColumns.CommaText());
    return items.CommaText();
}

// The row is emptied first, so a text with another number of items leaves it empty, and a bad row
// number throws before any field is taken. The key index of the owning list does not learn of the
// new key; TSSSyncRows::SetAsString rebuilds it afterwards with syncRowKeys.
void TSSSyncRow::SetAsString(const QString& text) {
    clear();
    const TStringList items = TStringList::FromCommaText(text);
    if (items.Count() != 4) return;
    bool ok = false;
    const int rowID = items.Strings(1).toInt(&ok);
    if (!ok) throw EConversionError(QStringLiteral("«%1» не является целым числом").arg(items.Strings(1)));
    // -1 stands for a row without a number; formulas are moved from the row's number, which must
    // leave room for the distance to row 1.
    if (rowID < -1)
        throw EConversionError(QStringLiteral("Номер строки %1 списка строк меньше -1").arg(rowID));
    FSheetID = items.Strings(0);
    FRowID = rowID;
    FRowKey = items.Strings(2);
    FColumns.SetCommaText(items.Strings(3));
}

// Only columns this row already has are updated: names that occur solely in the other row are
// ignored, and columns the other row lacks keep their value. An empty newKey leaves the key alone,
// which is how syncFromDataSet updates a row that already stands on the page.
void TSSSyncRow::UpdateValuesFrom(const TSSSyncRow& row, const QString& newKey) {
    if (!newKey.isEmpty()) FRowKey = newKey;
    const TIndexStringList& other = row.FColumns;
    for (qsizetype i = 0; i < FColumns.Count(); ++i) {
        const QString name = FColumns.Names(i);
        // Rows of one source list their fields in the same order: look there first.
        qsizetype found = i < other.Count() && other.Names(i) == name ? i : -1;
        // The positions differ when the lists name different fields or order them differently, so
        // the name is searched for in the whole list.
        if (found < 0) found = other.IndexOfName(name);
        if (found < 0) continue;
        const QString value = other.ValueFromIndex(found);
        // A calculated column survives plain data: "Sum==A1*2" stays when the record brings
        // "Sum=7", but is replaced when the record brings a formula itself.
        if (isFormula(FColumns.ValueFromIndex(i)) && !isFormula(value)) continue;
        FColumns.Put(i, entry(name, value));
    }
}

// --- TSSSyncRows -------------------------------------------------------------------------------

TSSSyncRows::TSSSyncRows(const QString& keyFields) : FKeyFields(TStringList::FromCommaText(keyFields)) {
    resetKeys();
}

TSSSyncRows::~TSSSyncRows() = default;

// A text that does not have the three items of a row list yields an object without rows, not a
// null pointer.
std::unique_ptr<TSSSyncRows> TSSSyncRows::CreateFromString(const QString& value) {
    auto rows = std::make_unique<TSSSyncRows>(QString());
    rows->SetAsString(value);
    return rows;
}

// The width of the keys is fixed when the key list is built, so a change of FKeyFields needs a new
// list. The old entries go with it, and rows that remain must be indexed again.
void TSSSyncRows::resetKeys() {
    FRowKeys = std::make_unique<TSSStdKeyList>(static_cast<int>(FKeyFields.Count()));
}

// The new row is indexed under a key without values. Giving it another key later, as Assign does,
// leaves that index entry unchanged until syncRowKeys runs.
TSSSyncRow& TSSSyncRows::Add() {
    return addRow(-1, {});
}

// The row takes the list's current FSheetID, so loaders set or clear that before they add rows.
// The index entry holds the address of the row as its object, which is how a found key leads back
// to its row.
TSSSyncRow& TSSSyncRows::addRow(int rowID, const QStringList& keyValues) {
    TSSSyncRow& row = TCollection<TSSSyncRow>::Add();
    row.SetSheetID(FSheetID);
    row.SetRowID(rowID);
    row.SetRowKey(TSSStdKey::makeKey(keyValues));
    FRowKeys->Add(row.RowKey(), &row);
    return row;
}

// The index entry is found by the row's address, not by its key, because several rows may share a
// key text. It is removed before the row, so that the index does not point to a destroyed row.
void TSSSyncRows::Delete(qsizetype index) {
    TSSSyncRow* row = &Items(index);
    for (qsizetype k = FRowKeys->Count() - 1; k >= 0; --k) {
        if (FRowKeys->GetItem(k).Obj() == row) {
            FRowKeys->Delete(k);
            break;
        }
    }
    TCollection<TSSSyncRow>::Delete(index);
}

// Keys go first because they point to the rows. FSheetID and FKeyFields stay as they are; loaders
// replace them where needed.
void TSSSyncRows::Clear() {
    FRowKeys->Clear();
    TCollection<TSSSyncRow>::Clear();
}

TSSSyncRow* TSSSyncRows::GetCoincidence(const QString& key) const {
    const TSSStdKey* found = FRowKeys->GetCoincidence(key);
    return found ? found->ObjAs<TSSSyncRow>() : nullptr;
}

// Empty elements match any value on either side: the key "101","7" finds rows keyed "101","" and
// "","7". The rows come in the order of their indexing, and syncFromDataSet depends on this when
// it takes the last one.
TSSSyncRowArray TSSSyncRows::GetContained(const QString& key) const {
    TSSStdKey query;
    query.SetKey(key);
    TSSSyncRowArray rows;
    for (const TSSStdKey* found : FRowKeys->CoveringKeys(query)) rows.push_back(found->ObjAs<TSSSyncRow>());
    return rows;
}

// Needed after row keys were written directly into the rows, which bypasses the index. The entries
// are added in row order, so searches answer in row order too.
void TSSSyncRows::syncRowKeys() {
    FRowKeys->Clear();
    for (TSSSyncRow& row : *this) FRowKeys->Add(row.RowKey(), &row);
}

// Three levels of comma text are nested: the columns in a row, the rows in one item, and that item
// beside the sheet ID and the key fields. Each level quotes the one below, so SetAsString must
// unpack them in the reverse order.
QString TSSSyncRows::GetAsString() const {
    TStringList rows;
    for (const TSSSyncRow& row : *this) rows.Add(row.GetAsString());
    TStringList items;
    items.Add(FSheetID);
    items.Add(FKeyFields.CommaText());
    items.Add(rows.CommaText());
    return items.CommaText();
}

// Existing rows are dropped even when the answer is false; the sheet ID and key fields are then
// left untouched. The key fields must be read before resetKeys, which takes the key width from
// them.
bool TSSSyncRows::SetAsString(const QString& text) {
    Clear();
    const TStringList items = TStringList::FromCommaText(text);
    if (items.Count() != 3) return false;
    FSheetID = items.Strings(0);
    FKeyFields = TStringList::FromCommaText(items.Strings(1));
    resetKeys();
    const TStringList rows = TStringList::FromCommaText(items.Strings(2));
    // The base class's Add is used so that no key is indexed before the row has read its real one;
    // syncRowKeys then indexes them together.
    for (qsizetype i = 0; i < rows.Count(); ++i) TCollection<TSSSyncRow>::Add().SetAsString(rows.Strings(i));
    syncRowKeys();
    return true;
}

void TSSSyncRows::LoadFromSheet(const engine::Sheet* sheet, const QString& fields, bool getFormulas) {
    const TStringList list = TStringList::FromCommaText(fields);
    LoadFromSheet(sheet, &list, getFormulas);
}

void TSSSyncRows::LoadFromSheet(const engine::Sheet* sheet, const TStringList* fields, bool getFormulas) {
    Clear();
    if (!sheet || !fields) return;
    FSheetID = sheet->caption();
    // A name listed twice maps each key field to the next of its columns.
    TStringList names = *fields;
    TKeyFieldsIndexes keyColumns;
    std::vector<bool> isKeyColumn(static_cast<std::size_t>(std::max(sheet->columnCount(), 0)), false);
    for (qsizetype k = 0; k < FKeyFields.Count(); ++k) {
        const qsizetype column = names.IndexOf(FKeyFields.Strings(k));
        // A key field that the page does not list is passed over, so the row keys hold fewer
        // values than there are key fields.
        if (column < 0) continue;
        // Blanking the used name lets the next search pass over it: with fields "Code,Code,Sum"
        // and key fields "Code,Code" the key columns become 0 and 1, where otherwise both would be
        // 0.
        names.Put(column, QString());
        keyColumns.push_back(static_cast<int>(column));
        if (column < static_cast<qsizetype>(isKeyColumn.size())) isKeyColumn[column] = true;
    }
    const int columns = sheet->columnCount();
    // Rows that hold no cell at all give no row: a page costs what its cells cost, not what its
    // extent spans (one cell at its last address would otherwise make a million empty rows).
    std::vector<int> usedRows;
    sheet->forEachCell(engine::Area{0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1},
                       [&](int r, int, const engine::Cell&) { usedRows.push_back(r); });
    // A row number was pushed once per cell, so a row with three cells appears three times.
    // Sorting puts equal numbers side by side for unique and makes the rows load from top to
    // bottom.
    std::sort(usedRows.begin(), usedRows.end());
    usedRows.erase(std::unique(usedRows.begin(), usedRows.end()), usedRows.end());
    QStringList keyValues;
    for (int r : usedRows) {
        keyValues.clear();
        for (int column : keyColumns) keyValues << rowCellText(*sheet, r, column, getFormulas);
        TSSSyncRow& row = addRow(r, keyValues);
        // Empty cells give entries too, so each loaded row has the same number of columns in the
        // same order. MergeColumns compares template rows by position and depends on this.
        for (int c = 0; c < columns; ++c) {
            if (isKeyColumn[c]) continue;
            // Columns beyond the listed fields keep their place with an empty name.
            const QString name = c < fields->Count() ? fields->Strings(c) : QString();
            row.Columns().Add(entry(name, rowCellText(*sheet, r, c, getFormulas)));
        }
    }
}

void TSSSyncRows::LoadFromDataSet(TNDataSet* dataSet) {
    Clear();
    // Records belong to no page, so their rows carry an empty sheet ID. SaveRowsToSheet takes that
    // to mean there is no source cell whose style or text could be kept.
    FSheetID.clear();
    if (!dataSet) return;
    TKeyFieldsIndexes keyColumns;
    for (qsizetype k = 0; k < FKeyFields.Count(); ++k)
        keyColumns.push_back(dataSet->FieldByName(FKeyFields.Strings(k)));
    std::vector<int> valueFields;
    for (int field = 0; field < dataSet->FieldCount(); ++field)
        if (std::find(keyColumns.begin(), keyColumns.end(), field) == keyColumns.end())
            valueFields.push_back(field);
    QStringList names;
    for (int field : valueFields) names << dataSet->FieldName(field);

    TDataSetWalk walk(*dataSet);
    QStringList keyValues;
    int record = 0;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        keyValues.clear();
        for (int field : keyColumns) keyValues << dataSet->FieldText(field);
        TSSSyncRow& row = addRow(record++, keyValues);
        for (std::size_t i = 0; i < valueFields.size(); ++i) {
            QString value = dataSet->FieldText(valueFields[i]);
            // A blank numeric field is loaded as zero. Key fields are read above without this
            // replacement, so a blank in a key stays empty.
            if (value.isEmpty() && IsNumericField(dataSet->FieldType(valueFields[i])))
                value = QStringLiteral("0");
            row.Columns().Add(entry(names[i], value));
        }
    }
}

// The outer comma text holds one quoted item per line: "Code,Sum","101,5" is a header and one
// line. With the key field Code this gives row 1 with the key "101" and the column Sum=5.
void TSSSyncRows::LoadFromCSV(const QString& csv) {
    const TStringList lines = TStringList::FromCommaText(csv);
    LoadFromCSV(&lines);
}

void TSSSyncRows::LoadFromCSV(const TStringList* lines) {
    Clear();
    FSheetID.clear();
    // The first line is the header, so fewer than two lines mean there are no data.
    if (!lines || lines->Count() < 2) return;
    const TStringList header = TStringList::FromCommaText(lines->Strings(0));
    TKeyFieldsIndexes keyColumns;
    for (qsizetype k = 0; k < FKeyFields.Count(); ++k) {
        const qsizetype column = header.IndexOf(FKeyFields.Strings(k));
        if (column < 0)
            throw EListIndexError(
                QStringLiteral("Ключевое поле «%1» не найдено в заголовке CSV").arg(FKeyFields.Strings(k)));
        keyColumns.push_back(static_cast<int>(column));
    }
    QStringList keyValues;
    for (qsizetype i = 1; i < lines->Count(); ++i) {
        const TStringList fields = TStringList::FromCommaText(lines->Strings(i));
        if (fields.Count() > header.Count())
            throw EListIndexError(QStringLiteral("В строке %1 CSV полей больше, чем в заголовке").arg(i + 1));
        // A line may be shorter than the header: its missing key values become empty texts, while
        // its other missing fields give no entry at all.
        keyValues.clear();
        for (int column : keyColumns)
            keyValues << (column < fields.Count() ? fields.Strings(column) : QString());
        TSSSyncRow& row = addRow(static_cast<int>(i), keyValues);
        for (qsizetype j = 0; j < fields.Count(); ++j)
            if (std::find(keyColumns.begin(), keyColumns.end(), j) == keyColumns.end())
                row.Columns().Add(entry(header.Strings(j), fields.Strings(j)));
    }
}

// Produces a single row without columns whose key is zero in each position, for example "0","0"
// for two key fields.
void TSSSyncRows::LoadFromFictiveDataSet() {
    Clear();
    FSheetID.clear();
    QStringList zeros;
    for (qsizetype k = 0; k < FKeyFields.Count(); ++k) zeros << QStringLiteral("0");
    addRow(0, zeros);
}

// --- TSSSynchronizer ---------------------------------------------------------------------------

TSSSynchronizer::TSSSynchronizer(TSpreadSheet* owner) : FOwner(owner) {}
TSSSynchronizer::~TSSSynchronizer() = default;

// The factory hands each synchronizer the address of its spreadsheet, which the synchronizer keeps
// and later asks for host values.
void TSSSynchronizer::Register() {
    TSpreadSheet::SetSynchronizerFactory(
        [](TSpreadSheet& owner) { return std::make_unique<TSSSynchronizer>(&owner); });
}

void TSSSynchronizer::syncFromDataSet(engine::Sheet* sheet, const QString& keyFields, const QString& fields,
                                      engine::Sheet* sheetTemplates, TNDataSet& dataSet) {
    // Without key fields no record could be matched to a row, so the page is left as it is.
    if (keyFields.isEmpty()) return;
    TSSSyncRows dataRows(keyFields);
    dataRows.LoadFromDataSet(&dataSet);
    mergeInto(sheet, keyFields, fields, sheetTemplates, dataRows);
}

// Expects the serialized row list that TSSSyncRows::GetAsString writes, not lines under a header
// such as LoadFromCSV reads. All checks run before mergeInto, so a refused text leaves the page
// unchanged.
void TSSSynchronizer::syncFromCSV(engine::Sheet* sheet, const QString& keyFields, const QString& fields,
                                  engine::Sheet* sheetTemplates, const QString& csv) {
    if (keyFields.isEmpty()) return;
    TSSSyncRows dataRows{QString()};
    // A text that is no row list would otherwise empty the page as a list without rows does.
    if (!dataRows.SetAsString(csv)) throw ESSError(QStringLiteral("Текст не является списком строк"));
    // Keys of other fields, or in another order, would match no row and no template.
    const TStringList wanted = TStringList::FromCommaText(keyFields);
    const TStringList& given = dataRows.KeyFieldList();
    // Running to the longer of the two lists catches surplus as well as missing key fields. The
    // order of the tests matters: once k passes the end of wanted, the first test throws before
    // wanted is read at k.
    for (qsizetype k = 0; k < std::max(wanted.Count(), given.Count()); ++k) {
        if (k >= wanted.Count())
            throw EListIndexError(QStringLiteral("Поле «%1» списка строк не является ключевым полем листа")
                                      .arg(given.Strings(k)));
        if (k >= given.Count() || given.Strings(k).compare(wanted.Strings(k), Qt::CaseInsensitive) != 0)
            throw EListIndexError(
                QStringLiteral("Ключевое поле «%1» не найдено в списке строк").arg(wanted.Strings(k)));
    }
    // A key of other width would put its spare values into the amount columns, or write nothing
    // into a key column: refused before anything is written.
    for (const TSSSyncRow& row : dataRows)
        if (TSSStdKey::KeyElements(row.RowKey()).size() != wanted.Count())
            throw EListIndexError(
                QStringLiteral("Ключ «%1» строки %2 списка строк не соответствует ключевым полям листа (%3)")
                    .arg(row.RowKey())
                    .arg(row.RowID())
                    .arg(keyFields));
    mergeInto(sheet, keyFields, fields, sheetTemplates, dataRows);
}

void TSSSynchronizer::mergeInto(engine::Sheet* sheet, const QString& keyFields, const QString& fields,
                                engine::Sheet* sheetTemplates, const TSSSyncRows& dataRows) {
    if (!sheet) return;
    TSSSyncRows sheetRows(keyFields);
    // Formulas are read as text, not as results; otherwise the rewritten page would hold plain
    // numbers in their place.
    sheetRows.LoadFromSheet(sheet, fields, true);
    TSSSyncRows templateRows(keyFields);
    // With a null templates page the list stays empty, and records without a row on the page are
    // then written as they came.
    templateRows.LoadFromSheet(sheetTemplates, fields, true);
    TSSRowFormulas formulas(sheet->book());
    const std::unique_ptr<TSSSyncRows> rows = syncFromDataSet(sheetRows, templateRows, dataRows, formulas);
    SaveRowsToSheet(*sheet, *rows);
}

std::unique_ptr<TSSSyncRows> TSSSynchronizer::syncFromDataSet(const TSSSyncRows& sheetRows,
                                                              TSSSyncRows& templateRows,
                                                              const TSSSyncRows& dataRows,
                                                              TSSRowFormulas& formulas) {
    // The result follows the records in number and order, so a page row that no record matches is
    // dropped.
    auto rows = std::make_unique<TSSSyncRows>(sheetRows.GetKeyFields());
    rows->SetSheetID(sheetRows.SheetID());
    for (const TSSSyncRow& record : dataRows) {
        TSSSyncRow& row = rows->Add();
        if (const TSSSyncRow* existing = sheetRows.GetCoincidence(record.RowKey())) {
            row.Assign(*existing);
            // The empty key argument keeps the key of the page's own row, together with the row
            // number and sheet ID that Assign copied; these later lead to its old styles.
            row.UpdateValuesFrom(record, QString());
            continue;
        }
        const TSSSyncRowArray covering = templateRows.GetContained(record.RowKey());
        if (covering.empty()) {
            row.Assign(record);
            continue;
        }
        // The last covering row is the lowest one on the templates page. With templates "","" in
        // row 0 and "101","" in row 1, the key "101","7" is covered by both: row 1 is used and its
        // blanks are filled from row 0. More specific templates therefore belong below general
        // ones.
        TSSSyncRow& best = *covering.back();
        MergeColumns(best, covering, formulas);
        row.Assign(best);
        // The record's key replaces the template's, whose empty elements only stood for any value.
        row.UpdateValuesFrom(record, record.RowKey());
    }
    // Runs last because a formula's target is the row's final position, and its limit is the final
    // number of rows.
    updateFormulas(*rows, sheetRows.SheetID(), formulas);
    return rows;
}

// The formulas move between rows of the templates page, and the merged row serves every later record
// as well: only the page's bounds limit them here, the rows written limit them when they are written.
void TSSSynchronizer::MergeColumns(TSSSyncRow& row, const TSSSyncRowArray& rows, TSSRowFormulas& formulas) {
    TIndexStringList& columns = row.Columns();
    for (qsizetype i = 0; i < columns.Count(); ++i) {
        if (!columns.ValueFromIndex(i).isEmpty()) continue;
        // The loop does not stop at the first value found, so the last covering row with a value
        // wins: if row 0 offers 5 and row 1 offers 6, the blank becomes 6.
        for (const TSSSyncRow* other : rows) {
            if (other->RowID() == row.RowID() || i >= other->Columns().Count()) continue;
            const QString value = other->Columns().ValueFromIndex(i);
            if (value.isEmpty()) continue;
            columns.Put(i, entry(columns.Names(i), formulas.updateFormula(value, other->RowID(), row.RowID(),
                                                                          row.SheetID(), engine::kMaxRows)));
        }
    }
}

// Moves each formula from the row it was read from to its index in the result, which is the page
// row it will be written to: a row read from row 5 and placed third moves from 5 to 2. RowID
// itself is left unchanged, since SaveRowsToSheet still needs it to find the source cell.
void TSSSynchronizer::updateFormulas(TSSSyncRows& rows, const QString& sheetID, TSSRowFormulas& formulas) {
    const int count = static_cast<int>(rows.Count());
    for (int k = 0; k < count; ++k) {
        TSSSyncRow& row = rows[k];
        TIndexStringList& columns = row.Columns();
        for (qsizetype i = 0; i < columns.Count(); ++i) {
            const QString value = columns.ValueFromIndex(i);
            if (!isFormula(value)) continue;
            columns.Put(
                i, entry(columns.Names(i), formulas.updateFormula(value, row.RowID(), k, sheetID, count)));
        }
    }
}

namespace {

// Suspends a book's undo history and repainting for a scope, resuming both also on failure.
class BulkWrite {
public:
    explicit BulkWrite(engine::Book& book) : book_(book), bracket_(book) { book_.history().suspend(); }
    // On the way out history resumes first, and the update bracket ends after it, because members
    // are destroyed after the destructor body.
    ~BulkWrite() { book_.history().resume(); }
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;

private:
    engine::Book& book_;
    engine::UpdateBracket bracket_;
};

// A cell's text where it holds a plain text, else the empty text.
QString heldText(const engine::Cell& cell) {
    return !cell.formula && cell.value.isText() ? cell.value.text() : QString();
}

// What a page's cells were while the page itself is rewritten: their styles and plain texts.
class PageSnapshot {
public:
    explicit PageSnapshot(const engine::Sheet& sheet) : rows_(sheet.rowCount()) {
        const int columns = sheet.columnCount();
        // An empty page leaves styles_ without columns, and style() then answers 0 for any
        // address.
        if (rows_ == 0 || columns == 0) return;
        styles_.resize(static_cast<std::size_t>(columns));
        sheet.forEachCell({0, 0, rows_ - 1, columns - 1}, [&](int row, int col, const engine::Cell& cell) {
            if (const QString text = heldText(cell); !text.isEmpty()) texts_.insert({row, col}, text);
            // Style 0 is not recorded, because style() answers 0 for whatever was not stored.
            if (cell.style == 0) return;
            // Each column reaches about to its last styled cell: one far cell must not give every
            // column a million rows.
            std::vector<std::uint32_t>& column = styles_[col];
            // Doubling keeps repeated growth cheap: a column of size 4 that meets row 5 grows to
            // 8, the larger of 6 and 8, while row 100 makes it 101.
            if (static_cast<std::size_t>(row) >= column.size())
                column.resize(std::max<std::size_t>(static_cast<std::size_t>(row) + 1, column.size() * 2), 0);
            column[row] = cell.style;
        });
    }
    // Addresses outside the old page, including row -1, answer the default style, so callers need
    // not check the row number of a source row.
    std::uint32_t style(int row, int col) const {
        if (row < 0 || row >= rows_ || col < 0 || col >= static_cast<int>(styles_.size())) return 0;
        const std::vector<std::uint32_t>& column = styles_[col];
        return static_cast<std::size_t>(row) < column.size() ? column[row] : 0;
    }
    QString text(int row, int col) const { return texts_.value({row, col}); }

private:
    int rows_;
    std::vector<std::vector<std::uint32_t>> styles_;
    QHash<std::pair<int, int>, QString> texts_;
};

}  // namespace

void TSSSynchronizer::SaveRowsToSheet(engine::Sheet& sheet, const TSSSyncRows& rows) {
    engine::Book& book = sheet.book();
    BulkWrite bulk(book);
    // An empty list means an empty page. Returning here also guarantees that rows[0] exists
    // further down.
    if (rows.IsEmpty()) {
        ClearPage(sheet);
        return;
    }
    // Rows that do not fit the page are refused before anything of the page is lost.
    if (rows.Count() > engine::kMaxRows)
        throw ESSError(QStringLiteral("Строк больше, чем помещается на лист: %1").arg(rows.Count()));
    std::vector<QStringList> keyValues;
    keyValues.reserve(static_cast<std::size_t>(rows.Count()));
    for (const TSSSyncRow& row : rows) {
        // The keys are split once, for the width check here and for the writing below.
        keyValues.push_back(TSSStdKey::KeyElements(row.RowKey()));
        if (keyValues.back().size() + row.Columns().Count() > engine::kMaxColumns)
            throw ESSError(
                QStringLiteral("В строке %1 значений больше, чем столбцов на листе").arg(row.Index() + 1));
    }
    // The page's old styles and texts are what its own rows keep; they are read before the page is
    // emptied.
    const PageSnapshot oldPage(sheet);
    const int width = static_cast<int>(keyValues[0].size() + rows[0].Columns().Count());
    ClearPage(sheet);
    sheet.setExtent(static_cast<int>(rows.Count()), width);

    const engine::BookContext names(book);
    const engine::StyleTable& styles = book.styles();
    const engine::Sheet* lastSource = nullptr;
    QString lastSourceID;
    for (int k = 0; k < static_cast<int>(rows.Count()); ++k) {
        const TSSSyncRow& row = rows[k];
        // Neighbouring rows mostly share a source, so the page is looked up again only when the
        // sheet ID changes from one row to the next.
        if (k == 0 || row.SheetID() != lastSourceID) {
            lastSourceID = row.SheetID();
            lastSource = row.SheetID().isEmpty() ? nullptr : FindPage(book, row.SheetID());
        }
        // The page being written has already been emptied, so its own rows must take styles and
        // texts from the snapshot; other pages are read directly.
        const bool fromItself = lastSource == &sheet;
        // The style of the cell a value comes from, and its text where it held a plain text.
        const auto sourceOf = [&](int col) -> std::pair<std::uint32_t, QString> {
            if (!lastSource) return {};
            if (fromItself) return {oldPage.style(row.RowID(), col), oldPage.text(row.RowID(), col)};
            const engine::Cell* source = lastSource->cell(row.RowID(), col);
            return source ? std::pair(source->style, heldText(*source)) : std::pair<std::uint32_t, QString>();
        };
        const auto write = [&](int col, const QString& text, bool isKey) {
            engine::Cell cell;
            const auto [style, sourceText] = sourceOf(col);
            cell.style = style;
            // The order of the cases matters. A formula is recognised before the text format "@"
            // is looked at, so it stays a formula in a text cell, while a key beginning with "="
            // is stored as text.
            if (!isKey && text.size() > 1 && isFormula(text)) {
                cell.formula =
                    engine::FormulaParser::parse(text, engine::Dialect::User, {k, col}, names).formula;
            } else if (isKey || text.startsWith(u'\'') || (!text.isEmpty() && text == sourceText) ||
                       styles.at(cell.style).numberFormat == QLatin1String("@")) {
                // Keys are codes: "0101" must stay "0101"; so must a text "0400" that a row kept from
                // its cell.
                if (!text.isEmpty()) cell.value = engine::Value(text);
            } else {
                cell.value = engine::cellinput::parseValue(text);
            }
            // Blank cells are not stored, so that empty positions cost nothing on the page.
            if (!cell.isBlank()) sheet.setCell(k, col, std::move(cell));
        };
        const QStringList& keys = keyValues[k];
        // Key values fill the columns from 0 and the rest follow: with two keys, the entry at
        // index 2 goes to column 4. The same column number is used to look up the source cell, so
        // this layout relies on the key fields being the page's first columns, in key order.
        for (int i = 0; i < keys.size(); ++i) write(i, keys[i], true);
        const TIndexStringList& columns = row.Columns();
        for (qsizetype i = 0; i < columns.Count(); ++i)
            write(static_cast<int>(keys.size() + i), columns.ValueFromIndex(i), false);
    }
}

void TSSSynchronizer::syncDataSetWithSheet(engine::Sheet* sheet, const QString& keyFields,
                                           const QString& fields, TNDataSet& dataSet,
                                           ISpreadSheetCallback* document) {
    if (!sheet) return;
    TSSSyncRows rows(keyFields);
    // Values are read instead of formulas, because a dataset field takes the result of a
    // calculation.
    rows.LoadFromSheet(sheet, fields, false);
    syncDataSetWithSheet(&rows, &dataSet, document);
}

void TSSSynchronizer::syncDataSetWithSheet(const QString& sheet, TNDataSet* dataSet,
                                           ISpreadSheetCallback* document) {
    const std::unique_ptr<TSSSyncRows> rows = TSSSyncRows::CreateFromString(sheet);
    syncDataSetWithSheet(rows.get(), dataSet, document);
}

void TSSSynchronizer::syncDataSetWithSheet(const TSSSyncRows* sheet, TNDataSet* dataSet,
                                           ISpreadSheetCallback* document) {
    if (!sheet || !dataSet) return;
    const TStringList& keyFields = sheet->KeyFieldList();
    TKeyFieldsIndexes keyColumns;
    for (qsizetype k = 0; k < keyFields.Count(); ++k)
        keyColumns.push_back(dataSet->FieldByName(keyFields.Strings(k)));

    TDataSetWalk walk(*dataSet);
    std::vector<TBookmark> bookmarks;
    // The bookmarks are gathered before anything is edited, so that changes to records cannot
    // influence which records are visited.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) bookmarks.push_back(dataSet->GetBookmark());
    // The fields of the page's columns, found once: every row lists the same names.
    QHash<QString, int> fieldOfName;
    const auto fieldOf = [&](const QString& name) {
        auto found = fieldOfName.constFind(name);
        // Names that are no dataset field are remembered too, with their negative answer, and are
        // not searched for again.
        if (found == fieldOfName.constEnd()) found = fieldOfName.insert(name, dataSet->FindField(name));
        return *found;
    };
    // Everything is worked out first and every new value tried on its record, so that a value the
    // dataset refuses leaves the dataset and the host as they were.
    struct RecordChanges {
        TBookmark bookmark;
        std::vector<std::pair<int, QString>> fields;
    };
    std::vector<RecordChanges> changes;
    std::vector<std::pair<QString, QString>> told;
    QStringList keyValues;
    for (TBookmark bookmark : bookmarks) {
        dataSet->GotoBookmark(bookmark);
        keyValues.clear();
        for (int field : keyColumns) keyValues << dataSet->FieldText(field);
        // The match is by exact key text, with no wildcard meaning for empty elements. Records
        // without a page row stay as they are, and page rows without a record add nothing to the
        // dataset.
        const TSSSyncRow* row = sheet->GetCoincidence(TSSStdKey::makeKey(keyValues));
        if (!row) continue;
        RecordChanges record{bookmark, {}};
        const TIndexStringList& columns = row->Columns();
        for (qsizetype i = 0; i < columns.Count(); ++i) {
            const QString name = columns.Names(i);
            // Key fields are not written back, since they are what identified the record; unnamed
            // columns have no field to go to.
            if (name.isEmpty() || keyFields.IndexOf(name) >= 0) continue;
            const QString value = columns.ValueFromIndex(i);
            const int field = fieldOf(name);
            if (field < 0)
                told.emplace_back(name, value);
            else if (dataSet->FieldText(field) != value)
                record.fields.emplace_back(field, value);
        }
        if (!record.fields.empty()) changes.push_back(std::move(record));
    }
    // Leaves the record in edit state; the caller decides whether to cancel or keep it.
    const auto edit = [&](const RecordChanges& record) {
        dataSet->GotoBookmark(record.bookmark);
        dataSet->Edit();
        for (const auto& [field, value] : record.fields) dataSet->SetFieldText(field, value);
    };
    // This is a rehearsal: each record receives its new values and is cancelled again. If a value
    // is refused, the edit in progress is cancelled and the error passed on before the real pass
    // below has begun.
    try {
        for (const RecordChanges& record : changes) {
            edit(record);
            dataSet->Cancel();
        }
    } catch (...) {
        dataSet->Cancel();
        throw;
    }
    for (const RecordChanges& record : changes) edit(record);
    // The loop ends with its last record still being edited, and this post closes it. When there
    // were no changes, no edit was opened here, hence the test.
    if (dataSet->Editing()) dataSet->Post();
    // The host is told last, so an error raised by the dataset reaches the caller before the host
    // has received anything.
    if (document)
        for (const auto& [name, value] : told) document->SetCustomValue(name, value);
}

// Offers the cell's current text to the host and writes the answer back only if it differs.
// Formula cells are passed over, so the host cannot overwrite a calculation. Note that the column
// precedes the row here, while setText takes the row first.
void TSSSynchronizer::takeHostValue(engine::Sheet& page, int col, int row, const QString& fieldName) {
    const QString text = GetCellText(page, col, row);
    if (!FOwner || isFormula(text)) return;
    QString answer = text;
    FOwner->GetCallbackCustomValues(fieldName, answer);
    if (answer != text) engine::cellinput::setText(page, row, col, answer);
}

void TSSSynchronizer::syncSheetWithDocument(TSSExtraSection& sheet) {
    engine::Sheet* page = sheet.Sheet();
    if (!page) return;
    // On such a page the amounts stand one below another: ColumnID serves as the row number and
    // the values are in column 1, so a field with ColumnID 3 is the cell in row 3, column 1.
    for (const TSSAmountField& field : sheet.AmountFields())
        takeHostValue(*page, 1, field.ColumnID(), field.FieldName());
}

void TSSSynchronizer::syncDocumentWithSheet(TSSExtraSection& sheet, ISpreadSheetCallback* document) {
    const engine::Sheet* page = sheet.Sheet();
    if (!page || !document) return;
    // Formula cells are sent as well, with their results, although the opposite direction does not
    // overwrite them.
    for (const TSSAmountField& field : sheet.AmountFields())
        document->SetCustomValue(field.FieldName(), cellValueText(*page, field.ColumnID(), 1));
}

// Pairs each column that has a TOTALS_FIELDNAME property with that name. An extra section answers
// an empty list, as its values travel through its amount fields instead.
std::vector<std::pair<int, QString>> TSSSynchronizer::totalsFields(const TSSSheet& sheet) {
    std::vector<std::pair<int, QString>> fields;
    if (dynamic_cast<const TSSExtraSection*>(&sheet)) return fields;
    const int columns = static_cast<int>(sheet.Captions().Count());
    for (int col = 0; col < columns; ++col) {
        QString name = sheet.getProperties().getPropertyValue(col, QStringLiteral("TOTALS_FIELDNAME"));
        if (!name.isEmpty()) fields.emplace_back(col, std::move(name));
    }
    return fields;
}

void TSSSynchronizer::syncTotalsWithDocument(TSSSheet& sheet, engine::Sheet* totals) {
    if (!totals) return;
    // The totals page is addressed in row 0, with the same column numbers as the sheet whose
    // properties name the fields.
    for (const auto& [col, name] : totalsFields(sheet)) takeHostValue(*totals, col, 0, name);
}

void TSSSynchronizer::syncDocumentWithTotals(TSSSheet& sheet, engine::Sheet* totals,
                                             ISpreadSheetCallback* document) {
    if (!totals || !document) return;
    for (const auto& [col, name] : totalsFields(sheet))
        document->SetCustomValue(name, cellValueText(*totals, 0, col));
}

// Formulas are kept as text, so that the result can be read back by TSSSyncRows::SetAsString
// without losing them. A null sheet gives a row list without rows.
QString TSSSynchronizer::getSheetAsString(const engine::Sheet* sheet, const QString& keyFields,
                                          const QString& fields) {
    TSSSyncRows rows(keyFields);
    rows.LoadFromSheet(sheet, fields, true);
    return rows.GetAsString();
}

QString TSSSynchronizer::getDataSetAsString(TNDataSet* dataSet, const QString& keyFields) {
    TSSSyncRows rows(keyFields);
    rows.LoadFromDataSet(dataSet);
    return rows.GetAsString();
}

QString TSSSynchronizer::getFictiveDataSetAsString(const QString& keyFields) {
    TSSSyncRows rows(keyFields);
    rows.LoadFromFictiveDataSet();
    return rows.GetAsString();
}

}  // namespace tabulon
