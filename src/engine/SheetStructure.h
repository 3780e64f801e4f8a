#pragma once

#include "engine/Area.h"
#include "engine/LineShift.h"

namespace tabulon::engine {

class Sheet;

// Inserts, removes and moves whole rows or columns of a page for the whole book: cells, sizes,
// hidden flags and merges travel with their lines, and every formula of the book keeps naming the
// same cells (references into removed lines become #REF!, ranges grow and shrink at their edges,
// references to moved lines follow them). Inside an undo action an operation is one change that
// undo reverses exactly. Lines off the sheet, or an insert that would push used cells off its
// end, raise EngineError and change nothing.
class SheetStructure {
public:
    static void apply(Sheet& sheet, const LineShift& shift);

    static void insertLines(Sheet& sheet, Axis axis, int at, int count = 1) {
        apply(sheet, LineShift::insert(axis, at, count));
    }
    // The used extent stays unless `shrinkExtent` says it loses the removed lines.
    static void removeLines(Sheet& sheet, Axis axis, int first, int count = 1, bool shrinkExtent = false) {
        apply(sheet, LineShift::remove(axis, first, count, shrinkExtent));
    }
    // The block of `count` lines at `from` ends up starting at line `to`.
    static void moveLines(Sheet& sheet, Axis axis, int from, int to, int count = 1) {
        apply(sheet, LineShift::move(axis, from, to, count));
    }

    // The two shifts for callers that move cells by copy and paste themselves. The inner shift
    // moves the targets of the relative references written in the formulas of `area` by an offset
    // (absolute parts stay); the outer shift moves every reference of the book that lies inside
    // `area` of `sheet` by an offset, relative and absolute parts alike (a range that only
    // overlaps the area stays). A reference moved off the sheet becomes #REF!. Both are recorded
    // for undo like cell edits.
    static void shiftInnerReferences(Sheet& sheet, const Area& area, int rows, int columns);
    static void shiftOuterReferences(Sheet& sheet, const Area& area, int rows, int columns);
};

}  // namespace tabulon::engine
