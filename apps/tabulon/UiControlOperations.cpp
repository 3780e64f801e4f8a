/*
 * Builds the table through which a script calls these frame operations by name. Each row gives the
 * name, the argument count and a function that takes its arguments by position and calls the
 * frame. Results are turned into text by answer(), while calls without a result are wrapped in
 * procedure().
 */
#include "UiOperations.h"

#include "frame/SpreadSheet_Frame.h"

namespace tabulon::app {

// The frame's forwarders of the control's frozen columns, merges, passes over the models' rules and
// cells named by mnemonics.
std::vector<UiOperation> frameControlOperations() {
    using Frame = TSpreadSheetFrame;
    using Args = UiArguments;
    // A name may stand in several rows that differ by count: setFrozenColumns takes a text and an
    // integer with 2 arguments, and only the integer with 1. An overload therefore needs a row of
    // its own, and the count must cover the highest index its function reads, as a.text(1) needs
    // 2.
    return {
        {"getCellsMnemonics", 0, [](Frame& f, const Args&) { return answer(f.getCellsMnemonics()); }},
        {"SetCellValue", 2, procedure([](Frame& f, const Args& a) { f.SetCellValue(a.text(0), a.text(1)); })},
        {"setFrozenColumns", 2,
         procedure([](Frame& f, const Args& a) { f.setFrozenColumns(a.text(0), a.integer(1)); })},
        {"setFrozenColumns", 1, procedure([](Frame& f, const Args& a) { f.setFrozenColumns(a.integer(0)); })},
        {"getFrozenColumns", 1,
         [](Frame& f, const Args& a) { return answer(f.getFrozenColumns(a.text(0))); }},
        {"getFrozenColumns", 0, [](Frame& f, const Args&) { return answer(f.getFrozenColumns()); }},
        {"mergeCells", 1, procedure([](Frame& f, const Args& a) { f.mergeCells(a.text(0)); })},
        {"mergeCells", 0, procedure([](Frame& f, const Args&) { f.mergeCells(); })},
        {"unmergeCells", 1, procedure([](Frame& f, const Args& a) { f.unmergeCells(a.text(0)); })},
        {"unmergeCells", 0, procedure([](Frame& f, const Args&) { f.unmergeCells(); })},
        {"SetWordBreakInExtraSheetCells", 0,
         procedure([](Frame& f, const Args&) { f.SetWordBreakInExtraSheetCells(); })},
        {"CheckColumnsVisibility", 0, procedure([](Frame& f, const Args&) { f.CheckColumnsVisibility(); })},
        {"CheckReadOnlyCells", 0, procedure([](Frame& f, const Args&) { f.CheckReadOnlyCells(); })},
    };
}

}  // namespace tabulon::app
