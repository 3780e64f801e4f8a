#pragma once

#include "engine/Area.h"
#include "engine/Cell.h"
#include "engine/Style.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tabulon::engine {

class Book;
class Sheet;

// A copy of an area's cells (values, formulas, styles) and of the merges inside it, to paste
// elsewhere as the common spreadsheet programs do: relative references move by the distance
// between source and target, absolute parts stay. Styles are kept as values and references to
// other pages also by their captions, so a record pastes into any book.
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
    // `sheetIds` maps the record's sheet ids to the target book's (-1: no such page there).
    static std::shared_ptr<const Formula> relocated(const std::shared_ptr<const Formula>& formula, CellPos to,
                                                    const std::unordered_map<int, int>& sheetIds);

    struct Entry {
        CellPos offset;
        Cell cell;  // its style is an index into styles_
    };
    Area area_;
    std::vector<Entry> cells_;
    std::vector<Style> styles_;
    std::vector<Area> merges_;   // relative to the area's top left cell
    std::uint64_t content_ = 0;  // the book content whose sheet ids the formulas hold
    std::unordered_map<int, QString> sheetCaptions_;
};

}  // namespace tabulon::engine
