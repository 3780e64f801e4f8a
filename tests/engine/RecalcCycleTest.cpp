#include "StructureTestBook.h"

#include "engine/Recalc.h"
#include "engine/UndoHistory.h"

#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace tabulon::engine;
using namespace tabulon::engine::testing;

namespace {

// Edits typed one by one (each an undo step), undone and redone: the values the live recalculator
// leaves must be what a recalculator built afresh over the finished book computes. Which cells end
// on a cycle depends on the references, not on the order the edits came in or the walk took.
struct Edit {
    const char* cell;  // "A1" on the first page, "2:A1" on the second; "undo" or "redo"
    const char* text = "";
};
struct Expected {
    const char* cell;
    Value value;
};
struct CycleCase {
    const char* name;
    std::vector<Edit> edits;
    std::vector<Expected> expected;
};

void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

const Value kRef = error(ErrorCode::Ref);

// A1 = B1, B1 = A1 + C1 and C1 = ISERR(A1) reach one another: all three are on the cycle, also C1,
// which a walk from A1 meets only after the cycle A1-B1 has closed. D1 only reads the cycle.
const std::vector<Edit> kThreeCellCycle = {
    {"A1", "=B1"}, {"C1", "=ISERR(A1)"}, {"D1", "=ISERR(C1)"}, {"B1", "=A1+C1"}};

const CycleCase kCases[] = {
    {"an edit closes a cycle of three",
     kThreeCellCycle,
     {{"A1", kRef}, {"B1", kRef}, {"C1", kRef}, {"D1", boolean(true)}}},
    {"the same cycle closed from its other end",
     {{"B1", "=A1+C1"}, {"C1", "=ISERR(A1)"}, {"D1", "=ISERR(C1)"}, {"A1", "=B1"}},
     {{"A1", kRef}, {"C1", kRef}, {"D1", boolean(true)}}},
    {"a value breaks the cycle",
     [] {
         auto edits = kThreeCellCycle;
         edits.push_back({"B1", "5"});
         return edits;
     }(),
     {{"A1", num(5)}, {"C1", boolean(false)}, {"D1", boolean(false)}}},
    {"undoing the break closes it again",
     [] {
         auto edits = kThreeCellCycle;
         edits.insert(edits.end(), {{"B1", "5"}, {"undo"}});
         return edits;
     }(),
     {{"A1", kRef}, {"B1", kRef}, {"C1", kRef}, {"D1", boolean(true)}}},
    {"undoing the edit that closed it",
     [] {
         auto edits = kThreeCellCycle;
         edits.push_back({"undo"});
         return edits;
     }(),
     {{"A1", num(0)}, {"C1", boolean(false)}, {"D1", boolean(false)}}},
    {"redoing the edit that closed it",
     [] {
         auto edits = kThreeCellCycle;
         edits.insert(edits.end(), {{"undo"}, {"redo"}});
         return edits;
     }(),
     {{"A1", kRef}, {"B1", kRef}, {"C1", kRef}, {"D1", boolean(true)}}},
    {"emptying a cell of the cycle",
     [] {
         auto edits = kThreeCellCycle;
         edits.push_back({"C1", ""});
         return edits;
     }(),
     {{"A1", kRef}, {"B1", kRef}, {"D1", boolean(false)}}},
    // A total on another page over a column that holds a formula reading that total; E2 is an error
    // of its own that a formula on the cycle would pass on if it were computed.
    {"a cycle through a total on another page",
     {{"D2", "текст"},
      {"E2", "=C2+D2"},
      {"E1", "=C1+D1"},
      {"D1", "=IF(E2>C1;E2;C1-1)"},
      {"2:E1", "=SUM(Лист!E1:E100)"},
      {"F1", "='Лист 2'!E1&\"x\""},
      {"C1", "=A4/'Лист 2'!E1"}},
     {{"C1", kRef},
      {"D1", kRef},
      {"E1", kRef},
      {"2:E1", kRef},
      {"E2", error(ErrorCode::Value)},
      {"F1", kRef}}},
    {"the total's cycle broken and undone",
     {{"E1", "=C1+D1"},
      {"2:E1", "=SUM(Лист!E1:E100)"},
      {"C1", "=A4/'Лист 2'!E1"},
      {"C1", "4"},
      {"undo"},
      {"redo"}},
     {{"C1", num(4)}, {"E1", num(4)}, {"2:E1", num(4)}}},
    {"a formula that reads itself through a range",
     {{"A1", "=SUM(A1:A3)"}, {"A4", "=ISERR(A1)"}, {"A2", "7"}},
     {{"A1", kRef}, {"A4", boolean(true)}}},
    {"two cycles joined by one edit",
     {{"A1", "=B1"},
      {"B1", "=A1"},
      {"C1", "=D1"},
      {"D1", "=C1"},
      {"E1", "=ISERR(A1)+ISERR(C1)"},
      {"B1", "=A1+C1"},
      {"C1", "=D1+B1"}},
     {{"A1", kRef}, {"B1", kRef}, {"C1", kRef}, {"D1", kRef}, {"E1", num(2)}}},
};

class RecalcCycles : public StructureTestBook, public ::testing::WithParamInterface<CycleCase> {
protected:
    Sheet& page(const char*& cell) {
        if (cell[0] != '2' || cell[1] != ':') return sheet;
        cell += 2;
        return other;
    }
    Value at(const char* cell) {
        Sheet& s = page(cell);
        const CellPos p = pos(cell);
        return s.value(p.row, p.col);
    }
    void apply(const Edit& edit) {
        UndoHistory& history = book.history();
        if (edit.cell == std::string("undo")) return history.undo();
        if (edit.cell == std::string("redo")) return history.redo();
        UndoAction action(history, "Ввод");
        const char* cell = edit.cell;
        Sheet& s = page(cell);
        type(s, cell, edit.text);
    }
    // Every formula's value, by page, row and column.
    std::map<std::tuple<int, int, int>, Value> formulaValues() const {
        std::map<std::tuple<int, int, int>, Value> values;
        for (int i = 0; i < book.sheetCount(); ++i)
            book.sheet(i).forEachCell(Area{0, 0, kMaxRows - 1, kMaxColumns - 1},
                                      [&](int r, int c, const Cell& cell) {
                                          if (cell.formula) values[{i, r, c}] = cell.value;
                                      });
        return values;
    }

    Recalc recalc{book};
};

TEST_P(RecalcCycles, LiveValuesAreThoseOfAFullRecalculation) {
    const CycleCase& c = GetParam();
    for (const Edit& edit : c.edits) apply(edit);
    for (const Expected& e : c.expected) EXPECT_EQ(at(e.cell), e.value) << e.cell;
    const auto live = formulaValues();
    Recalc fresh(book);
    fresh.recalculate();
    EXPECT_EQ(formulaValues(), live);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecalcCycles, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace
