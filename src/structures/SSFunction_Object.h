#pragma once

#include "foundation/Collection.h"
#include "foundation/StringList.h"

#include <QString>

#include <utility>

#include <cstdint>

namespace tabulon {

namespace engine {
class Sheet;
}

// How the main functions of a sheet are laid out: freely in cells (a custom sheet), one per column
// or one per row.
enum class TSSFunctionsType { ftNone = 0, ftByColumn = 1, ftByRow = 2 };

// The parameter entries (NAME=value) of a function as the frame and the host exchange them.
class TSSFunctionParameters : public TStringList {};

// What the main functions need of the sheet model that owns them: the sheet's settings travel on
// the parameters page together with the functions.
class ISSFunctionsOwner {
public:
    virtual ~ISSFunctionsOwner() = default;
    // All settings as one comma list.
    virtual QString GetCustomSettings() const = 0;
    // The value of one setting, empty when absent.
    virtual QString GetCustomSettings(const QString& name) const = 0;
    virtual void SetCustomSettings(const QString& settings) = 0;
    virtual void SetFrozenColumns(int count) = 0;
};

// A calculation that the host performs for the spreadsheet. Its column and row are decimal
// identifiers, comma lists of them, or empty: a function without column (row) applies to every one.
class TSSFunction : public TCollectionItem {
public:
    // A cell holds at most this many characters of a stored function record.
    static constexpr int kMaxTextLength = 31736;
    static constexpr std::int32_t kTooLongErrorCode = 1211;

    const QString& ColumnID() const { return FColumnID; }
    void SetColumnID(const QString& columnID) { FColumnID = columnID; }
    const QString& RowID() const { return FRowID; }
    void SetRowID(const QString& rowID) { FRowID = rowID; }
    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    // The identifier of the host's function.
    const QString& FunctionID() const { return FFunctionID; }
    void SetFunctionID(const QString& functionID) { FFunctionID = functionID; }
    // The parameters as one comma list.
    QString FuncParams() const { return FFuncParams.CommaText(); }
    void SetFuncParams(const QString& commaText) { FFuncParams.SetCommaText(commaText); }
    // The calculation version of the values last written; -1 before the first calculation.
    int CalcVersion() const { return FCalcVersion; }
    void SetCalcVersion(int calcVersion) { FCalcVersion = calcVersion; }

    void Assign(const TSSFunction& source);

    // One comma list of NAME=value entries: NAME, CAPTION, ID, PARAMS, CALC_VERSION, COLUMN_ID,
    // ROW_ID, empty texts left out. Raises TSSException (code 1211) for a text too long to store.
    QString SaveToString() const;
    // Column and row keep their values where the text names none.
    void LoadFromString(const QString& value);
    static void CheckFunctionLength(const QString& text);

    bool containsColumnId(int columnId) const;
    bool containsColumnId(const QString& columnId) const;
    bool containsRowId(int rowId) const;
    bool containsRowId(const QString& rowId) const;
    // Replaces every equal item of the list; where none is equal the list becomes the new identifier.
    void replaceColumnID(const QString& oldColumnID, const QString& newColumnID);
    void replaceRowID(const QString& oldRowID, const QString& newRowID);

private:
    QString FColumnID;
    QString FRowID;
    QString FName;
    QString FCaption;
    QString FFunctionID;
    TSSFunctionParameters FFuncParams;
    int FCalcVersion = -1;
};

// The main functions of a sheet, kept on its parameters page with the sheet's kind in (0, 4), its
// settings in (1, 4), and a function per column in row 5 or per row in column 0 from row 5.
class TSSFunctions : public TCollection<TSSFunction> {
public:
    // Without an owner the settings are neither written nor read.
    TSSFunctions(ISSFunctionsOwner* owner, TSSFunctionsType functionsType)
        : FOwner(owner), FFunctionsType(functionsType) {}

    TSSFunctionsType FunctionsType() const { return FFunctionsType; }

    // By number: the first function whose list holds it. By text: the first whose identifier is
    // exactly that text.
    const TSSFunction* GetByColumnID(int columnID) const;
    TSSFunction* GetByColumnID(int columnID) {
        return const_cast<TSSFunction*>(std::as_const(*this).GetByColumnID(columnID));
    }
    const TSSFunction* GetByColumnID(const QString& columnID) const;
    TSSFunction* GetByColumnID(const QString& columnID) {
        return const_cast<TSSFunction*>(std::as_const(*this).GetByColumnID(columnID));
    }
    const TSSFunction* GetByRowID(int rowID) const;
    TSSFunction* GetByRowID(int rowID) {
        return const_cast<TSSFunction*>(std::as_const(*this).GetByRowID(rowID));
    }
    const TSSFunction* GetByRowID(const QString& rowID) const;
    TSSFunction* GetByRowID(const QString& rowID) {
        return const_cast<TSSFunction*>(std::as_const(*this).GetByRowID(rowID));
    }
    // By numbers a function without column or row matches any; by texts the identifiers must equal.
    const TSSFunction* Get(int columnID, int rowID) const;
    TSSFunction* Get(int columnID, int rowID) {
        return const_cast<TSSFunction*>(std::as_const(*this).Get(columnID, rowID));
    }
    const TSSFunction* Get(const QString& columnID, const QString& rowID) const;
    TSSFunction* Get(const QString& columnID, const QString& rowID) {
        return const_cast<TSSFunction*>(std::as_const(*this).Get(columnID, rowID));
    }
    const TSSFunction* getByName(const QString& name) const;
    TSSFunction* getByName(const QString& name) {
        return const_cast<TSSFunction*>(std::as_const(*this).getByName(name));
    }

    // Takes the kind from the page's marker; a custom sheet has no main functions there, and its
    // settings are left to the owner.
    virtual void LoadFromSheet(const engine::Sheet& page);
    // The owner's settings, as saved beside the functions.
    void LoadSettingsFromSheet(const engine::Sheet& page) const;
    // A function whose position is not a single number raises EConversionError.
    virtual void SaveToSheet(engine::Sheet& page) const;

protected:
    ISSFunctionsOwner* FOwner;
    TSSFunctionsType FFunctionsType;

private:
    template <class Matches>
    const TSSFunction* findFirst(Matches matches) const;
};

// Functions placed freely in cells, on a page of their own where cell (column + 1, row + 1) holds
// the function of that column and row, column 0 those without column, row 0 those without row.
class TSSPlainFunctions : public TSSFunctions {
public:
    TSSPlainFunctions() : TSSFunctions(nullptr, TSSFunctionsType::ftNone) {}

    void LoadFromSheet(const engine::Sheet& page) override;
    // Empties the page first; of two functions with one position the later one stays.
    void SaveToSheet(engine::Sheet& page) const override;
};

}  // namespace tabulon
