/*
 * Keeps calculation functions as texts in the cells of a page and reads them back. A TSSFunction
 * turns itself into a comma list of NAME=value entries and back; the two collections decide which
 * cell a record belongs to, TSSFunctions by column or by row, TSSPlainFunctions by both. Saving
 * works out the texts and cells in placeRecords before it writes, while loading clears the
 * collection and adds a function for each text it finds. Cell position and record can both name a
 * column or row, and the record's own entry wins. Lookups go through findFirst, so the order of
 * the collection decides between several matches.
 */
#include "structures/SSFunction_Object.h"

#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "structures/SSPageCells.h"

#include <algorithm>
#include <vector>

namespace tabulon {

namespace {

// The entries of a record's text, in the order they are written.
enum RecordKey { kName, kCaption, kFunctionID, kParams, kCalcVersion, kColumnID, kRowID };
// Indexed by RecordKey in saving and in loading, so both lists must stay in the same order. The
// names are part of the stored texts: after a rename, entries already saved would no longer be
// found.
const QString kRecordKeys[] = {QStringLiteral("NAME"),         QStringLiteral("CAPTION"),
                               QStringLiteral("ID"),           QStringLiteral("PARAMS"),
                               QStringLiteral("CALC_VERSION"), QStringLiteral("COLUMN_ID"),
                               QStringLiteral("ROW_ID")};

// These markers are stored on the page and compared exactly, with case, on loading.
const QString kColumnFunctions = QStringLiteral("COLUMN FUNCTIONS");
const QString kRowFunctions = QStringLiteral("ROW FUNCTIONS");
const QString kCustomFunctions = QStringLiteral("CUSTOM FUNCTIONS");
const QString kFrozenSetting = QStringLiteral("FROZEN");

constexpr int kKindCol = 0;
constexpr int kSettingsCol = 1;
constexpr int kKindRow = 4;
// By column, the one row of all records; by row, the first of their rows, from which row
// identifiers count.
constexpr int kFunctionsRow = 5;

// A text that the comma rules read as itself alone.
bool isSingleItem(const QString& text) {
    // A comma, quote, blank or control character may split or quote a text, so such a text goes
    // through the full list parser.
    return !text.isEmpty() && std::none_of(text.begin(), text.end(),
                                           [](QChar c) { return c == u',' || c == u'"' || c <= u' '; });
}

// Items are compared as texts, so "01" does not match "1". An empty list holds no number, which is
// why appliesTo tests for it separately.
bool listContains(const QString& list, const QString& item) {
    // Most identifiers are one number; they need no list.
    if (isSingleItem(list)) return list == item;
    const TStringList items = TStringList::FromCommaText(list);
    for (qsizetype i = 0; i < items.Count(); ++i)
        if (items.Strings(i) == item) return true;
    return false;
}

// A function without identifier applies to every column (row).
bool appliesTo(const QString& identifiers, const QString& item) {
    return identifiers.isEmpty() || listContains(identifiers, item);
}

// Replacing "2" by "7" turns "1,2,3" into "1,7,3", but "1,3" into "7". An empty identifier also
// becomes the new one, so a function that applied everywhere is then bound to that single column
// or row.
void replaceInList(QString& identifiers, const QString& oldItem, const QString& newItem) {
    TStringList items = TStringList::FromCommaText(identifiers);
    bool replaced = false;
    for (qsizetype i = 0; i < items.Count(); ++i) {
        if (items.Strings(i) != oldItem) continue;
        items.Put(i, newItem);
        replaced = true;
    }
    identifiers = replaced ? items.CommaText() : newItem;
}

// The column or row of a function as a page index: a single number from `lowest` to below `limit`,
// so that the cell it is stored in lies on the page.
int positionOf(const QString& identifier, int lowest, int limit) {
    // Raises EConversionError itself for an empty text or a list such as "1,2"; a caller that
    // allows the empty identifier has to handle it before.
    const int position = StrToInt(identifier);
    if (position < lowest || position >= limit) {
        throw EConversionError(
            QStringLiteral("Функция не может храниться на позиции %1: ожидается число от %2 до %3.")
                .arg(identifier)
                .arg(lowest)
                .arg(limit - 1));
    }
    return position;
}

struct PlacedText {
    engine::CellPos cell;
    QString text;
};

// Every record's text and cell, worked out before anything is written, so that a record that
// cannot be stored leaves the page as it was.
template <class CellOf>
std::vector<PlacedText> placeRecords(const TSSFunctions& functions, CellOf cellOf) {
    std::vector<PlacedText> records;
    records.reserve(functions.Count());
    // Either call may raise: cellOf for a position that is no single number or lies off the page,
    // SaveToString for a text over the length limit.
    for (const TSSFunction& function : functions)
        records.push_back({cellOf(function), function.SaveToString()});
    return records;
}

}  // namespace

// --- the record ---------------------------------------------------------------------------------

void TSSFunction::Assign(const TSSFunction& source) {
    FColumnID = source.FColumnID;
    FRowID = source.FRowID;
    FName = source.FName;
    FCaption = source.FCaption;
    FFunctionID = source.FFunctionID;
    FFuncParams = source.FFuncParams;
    FCalcVersion = source.FCalcVersion;
}

QString TSSFunction::SaveToString() const {
    TStringList entries;
    const auto addUnlessEmpty = [&](RecordKey key, const QString& value) {
        if (!value.isEmpty()) entries.Add(kRecordKeys[key] + u'=' + value);
    };
    addUnlessEmpty(kName, FName);
    addUnlessEmpty(kCaption, FCaption);
    addUnlessEmpty(kFunctionID, FFunctionID);
    // The parameters are a comma list inside the record's comma list. The outer CommaText quotes
    // the whole entry as one item, so its commas do not split the record on loading.
    addUnlessEmpty(kParams, FFuncParams.CommaText());
    // Written even when it is -1, so a record is never an empty text, which SetCellText would take
    // as an order to empty the cell.
    entries.Add(kRecordKeys[kCalcVersion] + u'=' + QString::number(FCalcVersion));
    addUnlessEmpty(kColumnID, FColumnID);
    addUnlessEmpty(kRowID, FRowID);
    const QString text = entries.CommaText();
    // The limit applies to the finished text, including the quotes that the nested lists add.
    CheckFunctionLength(text);
    return text;
}

void TSSFunction::LoadFromString(const QString& value) {
    // Names match without regard to case and the first of repeated entries counts. An absent entry
    // resets its field, the version to -1; only column and row are treated differently below.
    const auto values = FirstValuesOf(TStringList::FromCommaText(value), kRecordKeys);
    FName = values[kName].value_or(QString());
    FCaption = values[kCaption].value_or(QString());
    FFunctionID = values[kFunctionID].value_or(QString());
    FFuncParams.SetCommaText(values[kParams].value_or(QString()));
    FCalcVersion = StrToIntDef(values[kCalcVersion].value_or(QString()), -1);
    // The main functions set the identifier from the cell before loading: a record in column 3
    // keeps "3" without this entry, and ends with "3,4" if the entry says so.
    if (values[kColumnID]) FColumnID = *values[kColumnID];
    if (values[kRowID]) FRowID = *values[kRowID];
}

void TSSFunction::CheckFunctionLength(const QString& text) {
    if (text.size() <= kMaxTextLength) return;
    const QString length = QString::number(text.size());
    throw TSSException(TErrorType::etError, kTooLongErrorCode,
                       QStringLiteral("Выбрано слишком много параметров. Превышена допустимая длина хранения "
                                      "параметров функции [%1/%2].")
                           .arg(length)
                           .arg(kMaxTextLength),
                       length);
}

bool TSSFunction::containsColumnId(int columnId) const {
    return containsColumnId(QString::number(columnId));
}
bool TSSFunction::containsColumnId(const QString& columnId) const {
    return appliesTo(FColumnID, columnId);
}
bool TSSFunction::containsRowId(int rowId) const {
    return containsRowId(QString::number(rowId));
}
bool TSSFunction::containsRowId(const QString& rowId) const {
    return appliesTo(FRowID, rowId);
}

void TSSFunction::replaceColumnID(const QString& oldColumnID, const QString& newColumnID) {
    replaceInList(FColumnID, oldColumnID, newColumnID);
}
void TSSFunction::replaceRowID(const QString& oldRowID, const QString& newRowID) {
    replaceInList(FRowID, oldRowID, newRowID);
}

// --- main functions -----------------------------------------------------------------------------

template <class Matches>
const TSSFunction* TSSFunctions::findFirst(Matches matches) const {
    for (const TSSFunction& function : *this)
        if (matches(function)) return &function;
    return nullptr;
}

// Asks listContains directly, so a function without column is not found here, although
// containsColumnId accepts it for every column.
const TSSFunction* TSSFunctions::GetByColumnID(int columnID) const {
    const QString item = QString::number(columnID);
    return findFirst([&](const TSSFunction& f) { return listContains(f.ColumnID(), item); });
}

// Compares the whole identifier: "1,2" finds neither a function for "1" nor one for "2,1", and an
// empty text finds the first function without column.
const TSSFunction* TSSFunctions::GetByColumnID(const QString& columnID) const {
    return findFirst([&](const TSSFunction& f) { return f.ColumnID() == columnID; });
}

const TSSFunction* TSSFunctions::GetByRowID(int rowID) const {
    const QString item = QString::number(rowID);
    return findFirst([&](const TSSFunction& f) { return listContains(f.RowID(), item); });
}

const TSSFunction* TSSFunctions::GetByRowID(const QString& rowID) const {
    return findFirst([&](const TSSFunction& f) { return f.RowID() == rowID; });
}

// The earliest match wins, so a function without column and row hides every more specific one that
// follows it.
const TSSFunction* TSSFunctions::Get(int columnID, int rowID) const {
    return findFirst(
        [&](const TSSFunction& f) { return f.containsRowId(rowID) && f.containsColumnId(columnID); });
}

const TSSFunction* TSSFunctions::Get(const QString& columnID, const QString& rowID) const {
    return findFirst([&](const TSSFunction& f) { return f.ColumnID() == columnID && f.RowID() == rowID; });
}

const TSSFunction* TSSFunctions::getByName(const QString& name) const {
    return findFirst([&](const TSSFunction& f) { return f.Name() == name; });
}

void TSSFunctions::LoadFromSheet(const engine::Sheet& page) {
    Clear();
    const QString kind = GetCellText(page, kKindCol, kKindRow);
    // An empty or unknown marker falls through to the layout by row.
    FFunctionsType = kind == kColumnFunctions   ? TSSFunctionsType::ftByColumn
                     : kind == kCustomFunctions ? TSSFunctionsType::ftNone
                                                : TSSFunctionsType::ftByRow;
    // Comes after Clear, so functions held before the call are gone for a custom sheet too.
    if (FFunctionsType == TSSFunctionsType::ftNone) return;
    LoadSettingsFromSheet(page);
    // Must follow LoadSettingsFromSheet, because the owner is asked for a value from the settings
    // it has just been given. A missing or non-numeric value counts as 0.
    if (FOwner) FOwner->SetFrozenColumns(StrToIntDef(FOwner->GetCustomSettings(kFrozenSetting), 0));
    if (FFunctionsType == TSSFunctionsType::ftByColumn) {
        ForEachTextInRow(page, kFunctionsRow, [&](int col, const QString& text) {
            TSSFunction& function = Add();
            function.SetColumnID(QString::number(col));
            function.LoadFromString(text);
        });
    } else {
        ForEachTextInColumn(page, 0, kFunctionsRow, [&](int row, const QString& text) {
            TSSFunction& function = Add();
            // Page row 5 gives identifier "0", page row 8 gives "3".
            function.SetRowID(QString::number(row - kFunctionsRow));
            function.LoadFromString(text);
        });
    }
}

void TSSFunctions::LoadSettingsFromSheet(const engine::Sheet& page) const {
    if (FOwner) FOwner->SetCustomSettings(GetCellText(page, kSettingsCol, kKindRow));
}

void TSSFunctions::SaveToSheet(engine::Sheet& page) const {
    const QString& kind = FFunctionsType == TSSFunctionsType::ftByColumn ? kColumnFunctions
                          : FFunctionsType == TSSFunctionsType::ftByRow  ? kRowFunctions
                                                                         : kCustomFunctions;
    const std::vector<PlacedText> records = placeRecords(*this, [this](const TSSFunction& function) {
        if (FFunctionsType == TSSFunctionsType::ftByColumn)
            return engine::CellPos{kFunctionsRow, positionOf(function.ColumnID(), 0, engine::kMaxColumns)};
        // The limit leaves out the five rows above the records: the highest identifier, kMaxRows -
        // 6, lands in the last row, kMaxRows - 1.
        return engine::CellPos{
            kFunctionsRow + positionOf(function.RowID(), 0, engine::kMaxRows - kFunctionsRow), 0};
    });
    SetCellText(page, kKindCol, kKindRow, kind);
    // An empty settings text empties the cell, so earlier settings do not stay behind.
    if (FOwner) SetCellText(page, kSettingsCol, kKindRow, FOwner->GetCustomSettings());
    for (const PlacedText& record : records) SetCellText(page, record.cell.col, record.cell.row, record.text);
}

// --- functions placed in cells ------------------------------------------------------------------

void TSSPlainFunctions::LoadFromSheet(const engine::Sheet& page) {
    Clear();
    FFunctionsType = TSSFunctionsType::ftNone;
    struct Placed {
        int row, col;
        QString text;
    };
    // The texts are gathered before any function is added, because their order has to change
    // first; the stable sort keeps the visiting order within a row.
    std::vector<Placed> placed;
    page.forEachCell({0, 0, engine::kMaxRows - 1, engine::kMaxColumns - 1},
                     [&](int row, int col, const engine::Cell&) {
                         QString text = GetCellText(page, col, row);
                         if (!text.isEmpty()) placed.push_back({row, col, std::move(text)});
                     });
    // The cells come column by column; the functions keep the order of rows.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.row < b.row; });
    for (const Placed& cell : placed) {
        TSSFunction& function = Add();
        function.LoadFromString(cell.text);
        // Cell positions lie one above the identifiers: cell column 1 means column "0", and cell
        // column 0 leaves the identifier empty. The position only fills a gap, since the record
        // has been loaded already.
        if (function.ColumnID().isEmpty() && cell.col > 0)
            function.SetColumnID(QString::number(cell.col - 1));
        if (function.RowID().isEmpty() && cell.row > 0) function.SetRowID(QString::number(cell.row - 1));
    }
}

void TSSPlainFunctions::SaveToSheet(engine::Sheet& page) const {
    // Row and column 0 hold the records of functions without a row or a column.
    const auto cellOf = [](const QString& identifier, int limit) {
        // Identifier "0" goes to cell 1, and the highest one allowed, limit - 2, to the last cell,
        // limit - 1. The lower bound lets "-1" through, which shares cell 0 with the empty
        // identifier.
        return identifier.isEmpty() ? 0 : positionOf(identifier, -1, limit - 1) + 1;
    };
    const std::vector<PlacedText> records = placeRecords(*this, [&](const TSSFunction& function) {
        return engine::CellPos{cellOf(function.RowID(), engine::kMaxRows),
                               cellOf(function.ColumnID(), engine::kMaxColumns)};
    });
    // Waits until all records are ready: placeRecords may raise, and the page must then still hold
    // its old cells.
    ClearPage(page);
    for (const PlacedText& record : records) SetCellText(page, record.cell.col, record.cell.row, record.text);
}

}  // namespace tabulon
