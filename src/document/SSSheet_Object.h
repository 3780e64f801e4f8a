#pragma once

#include "document/SSCustomProperty_Object.h"
#include "document/SSKeyCaptionRows.h"
#include "foundation/Collection.h"
#include "foundation/StringList.h"
#include "structures/SSCaption_Object.h"
#include "structures/SSCellTemplate_Object.h"
#include "structures/SSField_Object.h"
#include "structures/SSFunction_Object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tabulon::engine {
class Book;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon {

class TSSCoord;
class TSSCoords;
class TSpreadSheet;

// How the cells of one column relate to the column's first data row, for the default row template.
enum class TSSAnalyseResult {
    arBlankValue,
    arSingleValue,
    arDifferentValues,
    arSingleFormula,
    arDifferentFormulas
};

// The model of one main sheet: the structures of the sheet and their storage on the sheet's hidden
// service pages "$" + name + "_" + suffix. The extra section is a sheet model of another kind.
class TSSSheet : public TCollectionItem, public ISSFunctionsOwner {
public:
    explicit TSSSheet(TSpreadSheet* document);
    ~TSSSheet() override;

    // --- page names ------------------------------------------------------------------------------
    static QString getParametersSheetName(const QString& sheetName);
    static QString getTemplatesSheetName(const QString& sheetName);
    static QString getTotalsSheetName(const QString& sheetName);
    static QString getTotalsFunctionsSheetName(const QString& sheetName);
    static QString getSheetFunctionsSheetName(const QString& sheetName);
    QString getParametersSheetName() const { return getParametersSheetName(FSheetName); }
    QString getTemplatesSheetName() const { return getTemplatesSheetName(FSheetName); }
    QString getTotalsSheetName() const { return getTotalsSheetName(FSheetName); }

    const QString& SheetName() const { return FSheetName; }
    // Renames the model only: the caller renames the pages.
    void setNewSheetName(const QString& sheetName) { FSheetName = sheetName; }
    // The main page, known after a load.
    engine::Sheet* Sheet() const { return FSheet; }

    bool isPrimarySheet() const;

    // --- structures ------------------------------------------------------------------------------
    TSSKeyFields& KeyFields() { return FKeyFields; }
    const TSSKeyFields& KeyFields() const { return FKeyFields; }
    TSSAmountFields& AmountFields() { return FAmountFields; }
    const TSSAmountFields& AmountFields() const { return FAmountFields; }
    TSSCaptions& Captions() { return FCaptions; }
    const TSSCaptions& Captions() const { return FCaptions; }
    const TSSCellTemplates& CellTemplates() const { return FCellTemplates; }
    TSSFunctions& Functions() { return *FFunctions; }
    const TSSFunctions& Functions() const { return *FFunctions; }
    TSSPlainFunctions& TotalsFunctions() { return FTotalsFunctions; }
    const TSSPlainFunctions& TotalsFunctions() const { return FTotalsFunctions; }
    TSSPlainFunctions& SheetFunctions() { return FSheetFunctions; }
    const TSSPlainFunctions& SheetFunctions() const { return FSheetFunctions; }
    TSSStdCustomProperties& getProperties() { return *FProperties; }
    const TSSStdCustomProperties& getProperties() const { return *FProperties; }

    // --- settings --------------------------------------------------------------------------------
    QString GetCustomSettings() const override { return FCustomSettings.CommaText(); }
    QString GetCustomSettings(const QString& name) const override { return FCustomSettings.Values(name); }
    void SetCustomSettings(const QString& settings) override { FCustomSettings.SetCommaText(settings); }
    void SetCustomSettings(const QString& name, const QString& value) {
        FCustomSettings.SetValue(name, value);
    }

    int FrozenColumns() const { return FFrozenColumns; }
    void SetFrozenColumns(int count) override;
    // The largest captioned column + 1.
    int GetColumnCount() const;
    int GetRowCount() const;

    // --- persistence -----------------------------------------------------------------------------
    void LoadFromBook(const QString& sheetName, engine::Book& book);
    void SaveToBook(const QString& sheetName, engine::Book& book, bool isTemplate, bool isStdTemplate,
                    QString& messages);
    // Raises what saving the function records would raise, before anything is written.
    void checkFunctionRecords() const;

    // The class of one column of the main page, compared with the rows of the templates page.
    TSSAnalyseResult AnalyseFormulaCorrelations(const engine::Sheet& mainPage,
                                                const engine::Sheet& templatesPage, int column) const;

    // --- key captions: key columns show captions, the raw values stay at hand -----------------
    void LoadKeyCaptions();
    void RestoreKeyCaptions();
    void RestoreKeyValues();
    QString getKeyCaption(const QString& funcParam, const QString& value) const;
    // The raw key value of a row, by the position of the key field in the key fields.
    QString getKeyValue(int column, int row) const;

    // --- fields and keys -------------------------------------------------------------------------
    QString getKeyFields() const;
    QString getKeyFieldNames() const;
    QString getFields() const;
    bool hasKeyFieldInColumn(int columnID) const;
    QString getKeyFieldCaptionByColumnID(int columnID) const;
    QString getKeyRows() const;
    // The field lists above take key field i to stand in column i, one to a column; a data exchange
    // with a sheet whose key fields stand otherwise (a book made elsewhere) would mix up the columns.
    // Raises ESSError naming the sheet, the field and the column then; changes nothing.
    void checkKeyColumnsLead() const;

    // --- property identifiers: columns of templates get stable identifiers before a save ---------
    // Raises ESSError, changing nothing, when the identifiers needed and `reserved` more of each
    // kind would count past the largest integer.
    void fillPropertyIds(bool isTemplate, bool isStdTemplate, int reserved = 0);
    // Raises what fillPropertyIds would raise; changes nothing.
    void checkPropertyIds(bool isTemplate, bool isStdTemplate, int reserved = 0) const;
    int getMaxPropertyId() const;
    int getMaxTemplatePropertyId() const;

    // --- coordinates from the host: columns described by the host or the template designer -----
    // Key columns stand first, one key field to a column (the synchronizer, the row templates and
    // the header grid take key field i to be column i). Coordinates that would add a key field into
    // a column that holds one already, or after a column without a key, are refused with ESSError
    // before anything changes; key fields already out of place are not checked.
    virtual void syncCoords(const QString& strCoords, bool isTemplate, bool isStdTemplate);

    // --- identifiers follow moves, inserts (old past the end) and deletes (new = -1) -------------
    void changeColumnID(int oldColumnID, int newColumnID);
    // Key columns stand first: the synchronizer writes the keys into the leftmost columns, the row
    // templates hold them there and the header grid keeps them in place. Raises ESSError, changing
    // nothing, when a column change (old = -1: insert at new; new = -1: delete) would put another
    // column before a key column; a sheet whose key columns do not lead already is not checked.
    void checkKeyColumnsStayFirst(int oldColumnID, int newColumnID) const;
    // The raw key values behind the key captions follow the rows too, so that a save puts each
    // back into the row it came from.
    virtual void changeRowID(int oldRowID, int newRowID);

    // --- undo: what column and row changes renumber, kept whole -----------------------------------
    // Fields, captions, functions, custom properties, the raw key values and the settings with the
    // frozen columns; restoreStructures puts a saved copy back exactly (the pages are the book's
    // own undo's business).
    struct Structures;
    std::unique_ptr<Structures> saveStructures() const;
    void restoreStructures(const Structures& saved);

protected:
    TSSSheet(TSpreadSheet* document, TSSFunctionsType functionsType,
             std::unique_ptr<TSSStdCustomProperties> properties);

    virtual void OnSaveToSheet(const QString& name, engine::Sheet& page);
    virtual void OnLoadFromSheet(const QString& name, engine::Sheet& page);
    // The identifiers that get properties: the columns of a main sheet.
    virtual int propertyIdCount() const;
    // The identifier after the largest value of that property (PROPERTY_ID or TEMPLATE_PROPERTY_ID);
    // raises ESSError when the largest is already the largest integer.
    QString nextPropertyId(const QString& propertyName) const;
    // Amount fields serve the extra section per row.
    static void changeRowIDInList(int oldRowID, int newRowID, TSSAmountFields& list);

    // What a coordinate says of a column's (or row's) key field, amount field and caption: the
    // item found at `found`, or a new one at `column`, takes the values the coordinate holds.
    void applyKeyField(const TSSCoord& coord, int found, int column, bool withValue);
    void applyAmountField(const TSSCoord& coord, int found, int column);
    void applyCaption(const TSSCoord& coord, int found, int column, bool isKeyColumn);

    TSpreadSheet* FDocument;
    // The book of the last load or save, where coordinates find the sheet's pages.
    engine::Book* FBook = nullptr;
    TSSKeyFields FKeyFields;
    TSSAmountFields FAmountFields;
    TSSCaptions FCaptions;
    TSSCellTemplates FCellTemplates;
    std::unique_ptr<TSSFunctions> FFunctions;
    TSSPlainFunctions FTotalsFunctions;
    TSSPlainFunctions FSheetFunctions;
    std::unique_ptr<TSSStdCustomProperties> FProperties;

private:
    int getMaxId(const QString& propertyName) const;
    // How many identifiers fillPropertyIds gives: PROPERTY_ID (in a standard template only) and
    // TEMPLATE_PROPERTY_ID.
    std::pair<int, int> missingPropertyIds(bool isStdTemplate) const;
    // The first of `needed` identifiers after the largest in use; raises ESSError when they would
    // count past the largest integer.
    std::int64_t firstFreeId(const QString& propertyName, int needed) const;
    // The property found by a column's PROPERTY_ID (or the column itself when it has none).
    TSSStdCustomProperty* propertyOfColumn(int column) const;
    class CoordsApplier;
    // Tries the coordinates on the structures and raises ESSError when a key field they add would
    // stand out of place; leaves everything as it was.
    void checkNewKeyFields(const TSSCoords& coords, bool isTemplate, bool isStdTemplate, int reserved);
    // The first key field from the index `first` on that stands out of place, and why.
    struct MisplacedKeyField {
        qsizetype index;
        QString field;
        QString column;
        QString reason;
    };
    std::optional<MisplacedKeyField> misplacedKeyField(qsizetype first) const;
    // One key field's column as loaded, and the caption of an empty key (asked of the host only
    // when a loaded row held no key text).
    struct KeyCaptionColumn {
        QString caption;
        QString emptyCaption;
        TSSKeyCaptionRows rows;
    };
    void writeKeyColumns(bool captions);
    void changeKeyCaptionRow(int oldRowID, int newRowID);
    void saveRowTemplate(const QString& sheetName, engine::Book& book, QString& messages);
    bool isExtraSection(const QString& sheetName) const;

    QString FSheetName;
    engine::Sheet* FSheet = nullptr;
    std::vector<KeyCaptionColumn> FDataKeyCaptions;
    int FFrozenColumns = 0;
    TStringList FCustomSettings;
};

struct TSSSheet::Structures {
    TSSKeyFields keyFields;
    TSSAmountFields amountFields;
    TSSCaptions captions;
    TSSPlainFunctions functions;
    TSSPlainFunctions totalsFunctions;
    TSSPlainFunctions sheetFunctions;
    TSSStdCustomProperties properties;
    std::vector<KeyCaptionColumn> keyCaptions;
    int frozenColumns = 0;
    QString settings;
};

// The models of a document's main sheets, one per visible page of the book.
class TSSSheets : public TCollection<TSSSheet> {
public:
    explicit TSSSheets(TSpreadSheet* document) : FDocument(document) {}

    void LoadFromBook(engine::Book& book);
    void SaveToBook(engine::Book& book, bool isTemplate, bool isStdTemplate, QString& messages);

    const TSSSheet* GetPrimarySheet() const;
    TSSSheet* GetPrimarySheet() { return const_cast<TSSSheet*>(std::as_const(*this).GetPrimarySheet()); }
    // By main page name, and when `orTotals` also by totals page name; exact comparisons.
    const TSSSheet* GetSheetByName(const QString& name, bool orTotals) const;
    TSSSheet* GetSheetByName(const QString& name, bool orTotals) {
        return const_cast<TSSSheet*>(std::as_const(*this).GetSheetByName(name, orTotals));
    }

    void LoadKeyCaptions();
    void RestoreKeyCaptions();
    void RestoreKeyValues();

    engine::Book* Book() const { return FBook; }

private:
    template <class Operation>
    void forEachInBracket(Operation operation);

    TSpreadSheet* FDocument;
    engine::Book* FBook = nullptr;
};

// The caption of the extra section's main page.
inline const QString kExtraSectionPageName = QStringLiteral("$БК");

}  // namespace tabulon
