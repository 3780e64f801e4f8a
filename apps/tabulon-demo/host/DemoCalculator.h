#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tabulon::demo {

class TDemoServer;

// The host's side of the functions of a document: it computes the catalogue's functions
// (HOST_FUNCTIONS) over the fact tables and lists the formula functions of the function picker.
// Each METHOD of the catalogue is one fixed statement of this class; the function's parameters
// and the document's only ever travel as bound values.
//   KEY_SUM     per key row, the sum of F_AMOUNTS of kind KIND (or MEASURE) for the row's codes
//   LIMIT       the budget's limit of the year
//   LIMIT_REST  the limit less the sum of the budget's amounts of kind MEASURE
//   FORECAST    the budget's amounts of kind MEASURE times the year's price index
//   INDICATOR   the budget's indicator MEASURE, for every row asked
// YEAR and BUDGET come from the function's parameters ("%NAME%" takes the document's parameter
// NAME) or else from the document's; YEAR_SHIFT moves the year.
class TDemoCalculator {
public:
    // The database and the server (which keeps the data version) must outlive the calculator.
    TDemoCalculator(QSqlDatabase database, TDemoServer& server) : database_(std::move(database)), server_(server) {}

    // What OnFastCalculate answers: funcAsString is a function's text form, rows and params are
    // lines ended by CR LF (rows: comma lists of a key row's NAME=value entries; params: NAME=value).
    // The answer is an element with CALC_VERSION, the data version, and a ROWS child whose CDATA
    // holds a line "i=value" for row line i (or "0=value" for a function of one cell). A function that is
    // not in the catalogue, or a YEAR or BUDGET that is not a number, raises ESSError.
    QString FastCalculate(const QString& funcAsString, const QString& rows, const QString& params);

    // What OnGetFormulaFunctions answers: the comma list of the picker's functions, each the comma
    // list of its NAME, ALT_NAME, EXAMPLE and DESCRIPTION.
    QString FormulaFunctions();

private:
    QSqlDatabase database_;
    TDemoServer& server_;
};

}  // namespace tabulon::demo
