#pragma once

#include "engine/Formula.h"

#include <QString>

namespace tabulon::engine {

// Writes a parsed formula back as text for the cell at `at`: in the user dialect with its "=", in
// the .xlsx dialect without. A reference that points off the sheet, or to a sheet that no longer
// exists, is written #REF!. An invalid formula gives back the text it was made from.
class FormulaRenderer {
public:
    static QString render(const Formula& formula, CellPos at, Dialect dialect, const SheetNames& names);

    // A sheet caption as a reference prefix needs it: quoted unless it is a plain word of letters,
    // digits and "_" that starts with a letter.
    static QString validSheetName(const QString& caption);
    // Numbers in formulas: the shortest text that reads back as the same double, with a point,
    // and with an exponent only below 1E-06 and from 1E+15.
    static QString numberText(double number);
};

}  // namespace tabulon::engine
