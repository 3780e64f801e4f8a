#pragma once

#include "document/SSDocumentSynchronizer.h"
#include "foundation/Collection.h"
#include "foundation/StringList.h"
#include "sync/SSStdKey_Object.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tabulon::engine {
class Book;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon {

class ISpreadSheetCallback;
class TNDataSet;
class TSSRowFormulas;
class TSSExtraSection;
class TSSSheet;
class TSpreadSheet;

// One row read from a page, a dataset or a text: where it came from, its key text and its other
// values as NAME=value entries in source column order.
class TSSSyncRow : public TCollectionItem {
public:
    TSSSyncRow() = default;

    void Assign(const TSSSyncRow& source);

    // The caption of the page the row came from; empty for dataset and text rows.
    const QString& SheetID() const { return FSheetID; }
    void SetSheetID(const QString& sheetID) { FSheetID = sheetID; }
    // The row's number in its source: page row, record number from 0, CSV line from 1.
    int RowID() const { return FRowID; }
    void SetRowID(int rowID) { FRowID = rowID; }
    const QString& RowKey() const { return FRowKey; }
    void SetRowKey(const QString& rowKey) { FRowKey = rowKey; }
    TIndexStringList& Columns() { return FColumns; }
    const TIndexStringList& Columns() const { return FColumns; }

    // Four items: page caption, row number, key text, entries.
    QString GetAsString() const;
    // A text of another number of items leaves the row cleared; a row number that is no integer, or
    // one below -1, raises EConversionError.
    void SetAsString(const QString& text);

    // Takes the values of the entries that the other row has by name; a formula gives way only to
    // a formula. A non-empty newKey replaces the key text (the list's key index does not follow).
    void UpdateValuesFrom(const TSSSyncRow& row, const QString& newKey);

private:
    void clear();

    QString FSheetID;
    int FRowID = -1;
    QString FRowKey;
    TIndexStringList FColumns;
};

using TSSSyncRowArray = std::vector<TSSSyncRow*>;
// Positions of the key fields among a source's columns; -1 where the source has none.
using TKeyFieldsIndexes = std::vector<int>;

// Rows of one source in one form, indexed by their keys.
class TSSSyncRows : public TCollection<TSSSyncRow> {
public:
    // The key fields as a comma list.
    explicit TSSSyncRows(const QString& keyFields);
    // The rows of a text written by GetAsString.
    static std::unique_ptr<TSSSyncRows> CreateFromString(const QString& value);
    ~TSSSyncRows() override;

    const QString& SheetID() const { return FSheetID; }
    void SetSheetID(const QString& sheetID) { FSheetID = sheetID; }
    QString GetKeyFields() const { return FKeyFields.CommaText(); }
    const TStringList& KeyFieldList() const { return FKeyFields; }

    // A row of this list's page, indexed under its (still empty) key text.
    TSSSyncRow& Add();
    void Delete(qsizetype index);
    void Clear();

    // The row with exactly this key text (the last one indexed), or nullptr.
    TSSSyncRow* GetCoincidence(const QString& key) const;
    // The rows whose keys cover the key, in the order in which they were indexed.
    TSSSyncRowArray GetContained(const QString& key) const;
    // Indexes every row again under its key text, in row order.
    void syncRowKeys();

    // Three items: page caption, key fields, rows.
    QString GetAsString() const;
    // Answers whether the text is a row list (three items); the list is emptied in any case.
    bool SetAsString(const QString& text);

    // Each loader empties the list first. A page's fields name its columns by position.
    void LoadFromSheet(const engine::Sheet* sheet, const TStringList* fields, bool getFormulas);
    void LoadFromSheet(const engine::Sheet* sheet, const QString& fields, bool getFormulas);
    // A key field that the dataset lacks raises EListIndexError naming it, before any row is read.
    void LoadFromDataSet(TNDataSet* dataSet);
    // The first line is the header of field names; every line is a comma list. A key field missing
    // from the header, and a line with more fields than the header, raise EListIndexError.
    void LoadFromCSV(const TStringList* lines);
    // The lines as one comma list.
    void LoadFromCSV(const QString& csv);
    // One row with a "0" for every key field and no entries.
    void LoadFromFictiveDataSet();

private:
    TSSSyncRow& addRow(int rowID, const QStringList& keyValues);
    void resetKeys();

    QString FSheetID;
    TStringList FKeyFields;
    std::unique_ptr<TSSStdKeyList> FRowKeys;
};

// Moves data between the host and a document's pages: records of a dataset or a row-list text are
// merged into a page by key (existing rows keep their formulas and formats, new keys take the row
// template that covers them best), a page is written back into a dataset, and the extra section and
// the totals exchange single named values with the host.
class TSSSynchronizer : public TSSDocumentSynchronizer {
public:
    // The owner answers the host's values; without one nothing is asked.
    explicit TSSSynchronizer(TSpreadSheet* owner = nullptr);
    ~TSSSynchronizer() override;
    TSSSynchronizer(const TSSSynchronizer&) = delete;
    TSSSynchronizer& operator=(const TSSSynchronizer&) = delete;

    // Makes every document exchange its data through a synchronizer of this class.
    static void Register();

    // The page is left as it was when anything fails before it is written (a key field that the
    // source lacks, a malformed row text).
    void syncFromDataSet(engine::Sheet* sheet, const QString& keyFields, const QString& fields,
                         engine::Sheet* sheetTemplates, TNDataSet& dataSet) override;
    // The rows come as the text form of a row list; a text that is none raises ESSError.
    void syncFromCSV(engine::Sheet* sheet, const QString& keyFields, const QString& fields,
                     engine::Sheet* sheetTemplates, const QString& csv) override;

    // Writes the page's values into the matching records; values without a field of the dataset
    // go to the callback. Records without a row and rows without a record are left alone.
    void syncDataSetWithSheet(engine::Sheet* sheet, const QString& keyFields, const QString& fields,
                              TNDataSet& dataSet, ISpreadSheetCallback* document) override;
    void syncDataSetWithSheet(const TSSSyncRows* sheet, TNDataSet* dataSet, ISpreadSheetCallback* document);
    void syncDataSetWithSheet(const QString& sheet, TNDataSet* dataSet, ISpreadSheetCallback* document);

    // The extra section's amount fields and the totals columns named by "TOTALS_FIELDNAME": cells
    // without a formula take the host's values, and every value is reported to the callback.
    void syncSheetWithDocument(TSSExtraSection& sheet) override;
    void syncDocumentWithSheet(TSSExtraSection& sheet, ISpreadSheetCallback* document) override;
    void syncTotalsWithDocument(TSSSheet& sheet, engine::Sheet* totals) override;
    void syncDocumentWithTotals(TSSSheet& sheet, engine::Sheet* totals,
                                ISpreadSheetCallback* document) override;

    QString getSheetAsString(const engine::Sheet* sheet, const QString& keyFields, const QString& fields);
    QString getDataSetAsString(TNDataSet* dataSet, const QString& keyFields);
    QString getFictiveDataSetAsString(const QString& keyFields);

    // The merge: one row per record of dataRows, in record order.
    std::unique_ptr<TSSSyncRows> syncFromDataSet(const TSSSyncRows& sheetRows, TSSSyncRows& templateRows,
                                                 const TSSSyncRows& dataRows, TSSRowFormulas& formulas);
    // Rewrites the page from the rows in one pass: key values first, then the entries; every cell
    // takes the style of the cell it came from. Nothing of this is undoable.
    void SaveRowsToSheet(engine::Sheet& sheet, const TSSSyncRows& rows);

private:
    void MergeColumns(TSSSyncRow& row, const TSSSyncRowArray& rows, TSSRowFormulas& formulas);
    void updateFormulas(TSSSyncRows& rows, const QString& sheetID, TSSRowFormulas& formulas);
    void mergeInto(engine::Sheet* sheet, const QString& keyFields, const QString& fields,
                   engine::Sheet* sheetTemplates, const TSSSyncRows& dataRows);
    // The totals columns that name a host field, as (column, field name).
    static std::vector<std::pair<int, QString>> totalsFields(const TSSSheet& sheet);
    // Asks the host for the value of a cell that holds no formula and writes a changed answer.
    void takeHostValue(engine::Sheet& page, int col, int row, const QString& fieldName);

    TSpreadSheet* FOwner;
};

}  // namespace tabulon
