#pragma once

#include "engine/Area.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tabulon::engine {
class Sheet;
}

namespace tabulon {

class TSSFunction;
class TSSPlainFunctions;
class TSSSheet;
class TSpreadSheet;

// The host's calculation of one function. It gets the function's record (its comma text), the rows
// to compute and the document's parameters, each a text of lines ended by CR LF, and answers in
// `resultData` an XML document whose root carries CALC_VERSION and whose ROWS child holds the
// result lines name=value in a CDATA section; an empty answer means it has none.
using TFastCalculateEvent = std::function<void(const QString& funcAsString, const QString& rows,
                                               const QString& params, QString& resultData)>;

// What a calculation sends to the host.
struct TSSCalcRequest {
    QString FuncAsString;
    QString Rows;
    QString Params;
};

// The cells one answer writes: the version it carries and the texts for their cells, read and checked
// whole before anything is written.
struct TSSCalcAnswer {
    struct CellText {
        int row;
        int col;
        QString text;
    };
    int calcVersion = -1;
    engine::Sheet* target = nullptr;  // nullptr: the answer writes nowhere
    std::vector<CellText> cells;
};

// The functions of a document that the host computes: main (column) functions of a main sheet, its
// totals functions on its totals page, its sheet functions placed freely in its cells, and the
// extra section's row functions. Adds, finds and deletes their records, marks the cells they fill,
// and computes them through the host's event. Positions are the ones the frame takes from the
// active sheet and its selections; the document must outlive this object.
class TSSHostFunctions {
public:
    // Backgrounds of function cells, as palette indexes of the book.
    static constexpr int kParameterFunctionColor = 14;
    static constexpr int kFunctionColor = 33;
    static constexpr int kDeletedFunctionColor = 1;

    explicit TSSHostFunctions(TSpreadSheet& document) : FDocument(document) {}

    // Without an event nothing is computed; records are still added.
    void SetOnFastCalculate(TFastCalculateEvent event) { FOnFastCalculate = std::move(event); }
    const TFastCalculateEvent& OnFastCalculate() const { return FOnFastCalculate; }

    // --- records ---------------------------------------------------------------------------------
    // "FUNC_NAME_" with the first number that names none of the sheet's functions.
    static QString getNewFunctionName(const TSSSheet& sheet);
    // Identifiers beginning with FUNC_P_ (in any case) mark parameter functions.
    static bool isParameterFunction(const TSSFunction& func);
    static int getColorByFunc(const TSSFunction& func);
    // A record in no collection, named for the extra section or else for `sheet`.
    std::unique_ptr<TSSFunction> createFunctionByFuncName(const QString& funcName, bool extraSection,
                                                          const TSSSheet* sheet) const;

    // Each add answers the new record's index in its collection and computes the record at once;
    // what the calculation raises passes on, and the record stays added.
    int addMainFunction(TSSSheet& sheet, int columnID, const QString& asString);
    // Removes the record with `func`'s column identifier; nothing when it has none.
    void deleteMainFunction(TSSSheet& sheet, const TSSFunction& func);
    int addExtraSectionFunction(int rowID, const QString& asString);
    void deleteExtraSectionFunction(const TSSFunction& func);

    // Totals functions go into every cell of `area` on the sheet's totals page that is no key column,
    // lies below `columnCount` and in a row from 1 to the page's last (row 0 holds the column sums);
    // columns outer, rows inner. Answers the last record's index, -1 when none was added.
    int addTotalsFunction(TSSSheet& sheet, const engine::Area& area, int columnCount,
                          const QString& asString);
    bool canAddTotalsFunctionAtColumn(const TSSSheet& sheet, int column, int columnCount) const;
    bool canAddTotalsFunctionAtRow(const TSSSheet& sheet, int row) const;
    // Whether some cell of the area would take a totals function.
    bool canAddTotalsFunction(const TSSSheet& sheet, const engine::Area& area, int columnCount) const;
    // Empties and unmarks the cells of the area that hold totals functions and deletes those records.
    void deleteTotalsFunctions(TSSSheet& sheet, const engine::Area& area);
    bool hasTotalsFunctions(const TSSSheet& sheet, const engine::Area& area) const;

    // A sheet function in the cell (x, y) of `bookSheet` unless one is there; -1 when not added.
    int addSheetFunction(TSSSheet& sheet, engine::Sheet& bookSheet, int x, int y, const QString& asString);
    // One in every cell of the selection, columns outer; answers the last cell's result.
    int addSheetFunctions(TSSSheet& sheet, engine::Sheet& bookSheet, const engine::Area& selection,
                          const QString& asString);
    // The cell that the index-th of several values goes to: down a single cell or a column, along a
    // row, along the diagonal of a square.
    static engine::CellPos sheetFunctionCell(const engine::Area& selection, int index);
    void deleteSheetFunctions(TSSSheet& sheet, engine::Sheet& bookSheet, const engine::Area& area);
    bool hasSheetFunctions(const TSSSheet& sheet, const engine::Area& area) const;

    // --- totals page helpers ---------------------------------------------------------------------
    // =SUM over rows 1 to 65536 of the column of the main sheet.
    static QString getTotalsSumFormula(const QString& sheetName, int columnID);
    // Column sums into the cells of the area of the sheet's totals page; when `bounded`, only
    // below `columnCount` and the page's row count.
    void setTotalsSumFormulas(TSSSheet& sheet, const engine::Area& area, bool bounded, int columnCount);

    // --- calculation through the host --------------------------------------------------------------
    // What the host is sent for the function: the rows of a totals or sheet function's cell, the key
    // rows of a main or extra-section function, and the document's parameters. Raises
    // EConversionError when a totals function's column identifier is no number, TSSException (1211)
    // for a record too long to send.
    TSSCalcRequest buildRequest(const TSSSheet& sheet, const QString& columnID, const QString& rowID,
                                const TSSFunction& func, bool totalsFunction, bool sheetFunction) const;
    // Reads an answer. Nothing (no value) for an answer that is to be ignored: empty, not XML, without
    // a CALC_VERSION of 0 or more. Raises EInterfaceError for a root child that is no element or a
    // ROWS element whose first child is no CDATA section, EConversionError for an identifier or an
    // extra-section line name that is no number; then nothing has changed.
    std::optional<TSSCalcAnswer> readAnswer(const TSSSheet& sheet, const QString& columnID,
                                            const QString& rowID, const TSSFunction& func,
                                            bool totalsFunction, const QString& resultData) const;
    // Stores the version and writes the texts as values (a text is never taken as a formula; a cell
    // that holds a formula keeps it), marking every written cell with the function's background.
    void applyAnswer(const TSSCalcAnswer& answer, TSSFunction& func) const;
    // Request, event, answer: the function gets its values or, on an answer that is to be ignored or
    // raises, keeps everything as it was.
    void fastCalculate(TSSSheet& sheet, const QString& columnID, const QString& rowID, TSSFunction& func,
                       bool totalsFunction, bool sheetFunction);
    void fastCalculateExtraSection(const QString& columnID, const QString& rowID, TSSFunction& func);
    // Every function of the document, sheet by sheet (main, totals, sheet functions), then the extra
    // section's. The first error stops the pass and passes on.
    void calculateAll();

    // Gives a cell a function's background (and, for a parameter sheet function, a wrapped text
    // format centred both ways), or the background of a deleted function.
    static void markFunctionCell(engine::Sheet& page, int col, int row, const TSSFunction& func,
                                 bool sheetFunction);
    static void unmarkFunctionCell(engine::Sheet& page, int col, int row);

private:
    // Deletes the records of the area's cells and empties and unmarks those cells.
    static void deleteCellFunctions(TSSPlainFunctions& functions, engine::Sheet& page,
                                    const engine::Area& area);
    engine::Sheet* totalsPage(const TSSSheet& sheet) const;
    engine::Sheet* extraSectionPage() const;

    TSpreadSheet& FDocument;
    TFastCalculateEvent FOnFastCalculate;
};

}  // namespace tabulon
