#pragma once

#include "engine/Area.h"
#include "engine/Cell.h"
#include "engine/Style.h"

#include <memory>
#include <vector>

namespace tabulon::engine {

class Sheet;

// A copy of an area's cells (values, formulas, styles) and of the merges inside it, to paste
// elsewhere as the common spreadsheet programs do: relative references move by the distance
// between source and target, absolute parts stay. Styles are kept as values, so a record pastes
// into any book.
class ClipRecord {
public:
    static ClipRecord copy(const Sheet& sheet, const Area& area);

    const Area& area() const { return area_; }
    // Replaces the area of the record's size whose top left cell is `topLeft`: cells left empty in
    // the record empty their targets, merges that reach into it are dropped. Recorded for undo like
    // cell edits. Throws EngineError, changing nothing, when the area would reach off the sheet.
    void paste(Sheet& sheet, CellPos topLeft) const;

    // A formula as a cell at `to` holds it: the same object, since relative parts are offsets,
    // unless a relative reference would leave the sheet there, which then becomes #REF!.
    static std::shared_ptr<const Formula> relocated(const std::shared_ptr<const Formula>& formula,
                                                    CellPos to);

private:
    struct Entry {
        CellPos offset;
        Cell cell;  // its style is an index into styles_
    };
    Area area_;
    std::vector<Entry> cells_;
    std::vector<Style> styles_;
    std::vector<Area> merges_;  // relative to the area's top left cell
};

}  // namespace tabulon::engine
