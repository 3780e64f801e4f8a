#pragma once

#include "engine/BookContext.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>

namespace tabulon::engine {
class Formula;
}

namespace tabulon {

// Moves the relative row references of formula texts from the row they were read from to the row
// they are written to. It works on the engine's parsed formula, so that only real cell references
// move: function names that end in digits (LOG10) and sheet prefixes stay as they are.
//
// A reference moves when it names no sheet or names the page being written with a caption that
// a formula writes unquoted in upper-case Latin letters, digits and "_" (references to any other
// page stay where they point). A reference with an absolute part ("$") keeps pointing where it
// pointed. A moved row lands between row 1 and the largest row number given; columns never move.
class TSSRowFormulas {
public:
    explicit TSSRowFormulas(const engine::Book& book) : names_(book) {}

    // A value that is no formula (no leading "="), and a formula that does not parse, come back
    // unchanged. Rows count from 0 here; maxRow is the number of rows written.
    QString updateFormula(const QString& formula, int fromRow, int toRow, const QString& sheetID, int maxRow);

private:
    const engine::Formula* parsed(const QString& formula, int row);
    int movableSheetId(const QString& sheetID);

    engine::BookContext names_;
    // Many rows receive the same template formula from the same row: parse it once.
    QHash<std::pair<QString, int>, std::shared_ptr<const engine::Formula>> parsed_;
    bool sheetResolved_ = false;
    QString sheetID_;
    int sheetIdOfCaption_ = -1;
};

}  // namespace tabulon
