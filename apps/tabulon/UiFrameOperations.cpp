/*
 * Builds the part of the `call` table that reads and drives a frame's document, sheets, columns,
 * active cell, editors and lock. Each row pairs a name and a word count with a lambda that reads
 * the words through UiArguments and hands them to one frame method. Rows with a result pass it
 * through answer(); the others are wrapped in procedure() and yield no value. The words are
 * converted before the frame method is entered, so a malformed one raises UiScriptError before
 * that method has run. uiOperations() puts these rows first in the whole table.
 */
#include "UiOperations.h"

#include "frame/SpreadSheet_Frame.h"

namespace tabulon::app {

namespace {

using Frame = TSpreadSheetFrame;
using Args = UiArguments;

}  // namespace

// The frame's core: document, sheets, columns, active cell, lock.
std::vector<UiOperation> frameCoreOperations() {
    // The count in a row must cover the highest index its lambda reads: text(0) needs at least 1,
    // integer(1) at least 2, and nothing here checks one against the other. Overloads share a name
    // and differ by count, and the indexes shift with it: getColumnVisible with 2 words reads
    // text(0) and integer(1), with 1 word integer(0). A rectangle is a single word, so
    // setActiveCell takes 2 although its L,T,R,B holds four numbers. The rows keep no document
    // state; they work on the frame passed to run.
    return {
        // --- document ---
        {"getBookName", 0, [](Frame& f, const Args&) { return answer(f.getBookName()); }},
        {"getParentTemplate", 0, [](Frame& f, const Args&) { return answer(f.getParentTemplate()); }},
        {"getParamFields", 0, [](Frame& f, const Args&) { return answer(f.getParamFields()); }},
        {"updateParamFields", 1, procedure([](Frame& f, const Args& a) { f.updateParamFields(a.text(0)); })},
        {"syncCoords", 1, procedure([](Frame& f, const Args& a) { f.syncCoords(a.text(0)); })},
        {"syncFromDataSet", 1, procedure([](Frame& f, const Args& a) { f.syncFromDataSet(a.text(0)); })},
        {"getSolverSettings", 1,
         [](Frame& f, const Args& a) { return answer(f.getSolverSettings(a.text(0))); }},
        {"getSolverSettings", 0, [](Frame& f, const Args&) { return answer(f.getSolverSettings()); }},
        {"setSolverSettings", 2,
         procedure([](Frame& f, const Args& a) { f.setSolverSettings(a.text(0), a.text(1)); })},
        {"setSolverSettings", 1, procedure([](Frame& f, const Args& a) { f.setSolverSettings(a.text(0)); })},
        {"IsChanged", 0, [](Frame& f, const Args&) { return answer(f.IsChanged()); }},
        {"Init", 0, procedure([](Frame& f, const Args&) { f.Init(); })},
        {"FactTable", 0, [](Frame& f, const Args&) { return answer(f.FactTable()); }},
        {"ParentTemplateID", 0, [](Frame& f, const Args&) { return answer(f.ParentTemplateID()); }},
        {"CaptionRule", 0, [](Frame& f, const Args&) { return answer(f.CaptionRule()); }},
        {"SetCaptionRule", 1, procedure([](Frame& f, const Args& a) { f.SetCaptionRule(a.text(0)); })},
        {"Caption", 0, [](Frame& f, const Args&) { return answer(f.Caption()); }},
        {"IsTemplate", 0, [](Frame& f, const Args&) { return answer(f.IsTemplate()); }},
        // --- sheets ---
        {"getActiveSheetName", 0, [](Frame& f, const Args&) { return answer(f.getActiveSheetName()); }},
        {"getPrimarySheetName", 0, [](Frame& f, const Args&) { return answer(f.getPrimarySheetName()); }},
        {"getSheetNames", 0, [](Frame& f, const Args&) { return answer(f.getSheetNames()); }},
        {"getExtraSectionSheetName", 0,
         [](Frame& f, const Args&) { return answer(f.getExtraSectionSheetName()); }},
        {"getActiveTotalSheetName", 0,
         [](Frame& f, const Args&) { return answer(f.getActiveTotalSheetName()); }},
        {"GetTotalsSheetName", 1,
         [](Frame& f, const Args& a) { return answer(f.GetTotalsSheetName(a.text(0))); }},
        // --- columns and rows ---
        {"getColumnsCount", 1, [](Frame& f, const Args& a) { return answer(f.getColumnsCount(a.text(0))); }},
        {"getColumnsCount", 0, [](Frame& f, const Args&) { return answer(f.getColumnsCount()); }},
        {"getRowsCount", 1, [](Frame& f, const Args& a) { return answer(f.getRowsCount(a.text(0))); }},
        {"getRowsCount", 0, [](Frame& f, const Args&) { return answer(f.getRowsCount()); }},
        {"getColumnVisible", 2,
         [](Frame& f, const Args& a) { return answer(f.getColumnVisible(a.text(0), a.integer(1))); }},
        {"getColumnVisible", 1,
         [](Frame& f, const Args& a) { return answer(f.getColumnVisible(a.integer(0))); }},
        {"getColumnName", 2,
         [](Frame& f, const Args& a) { return answer(f.getColumnName(a.text(0), a.integer(1))); }},
        {"getColumnName", 1, [](Frame& f, const Args& a) { return answer(f.getColumnName(a.integer(0))); }},
        {"getHeaderText", 2,
         [](Frame& f, const Args& a) { return answer(f.getHeaderText(a.text(0), a.integer(1))); }},
        {"getHeaderText", 1, [](Frame& f, const Args& a) { return answer(f.getHeaderText(a.integer(0))); }},
        {"getColumns", 4,
         [](Frame& f, const Args& a) {
             // The text comes first and the flags follow at indexes 1 to 3. boolean() accepts just
             // the exact words true and false, so TRUE or 1 raises an error that names the
             // argument by its position counted from 1: a bad last flag is reported as argument 4.
             // C++ leaves the evaluation order of call arguments open, so when two words are bad,
             // either may be the one reported.
             return answer(f.getColumns(a.text(0), a.boolean(1), a.boolean(2), a.boolean(3)));
         }},
        {"getColumns", 3,
         [](Frame& f, const Args& a) {
             // Without the leading text the flags move down to indexes 0 to 2. The count alone
             // separates this row from the one above, so the first of three words is read as a
             // flag: "Sheet1 true false" is not taken as a text with two flags but raises an error
             // for argument 1. Both lambdas have the same signature, so the compiler cannot notice
             // if their counts are swapped; keep each count beside the indexes it belongs to.
             return answer(f.getColumns(a.boolean(0), a.boolean(1), a.boolean(2)));
         }},
        {"getKeyColumns", 2,
         [](Frame& f, const Args& a) { return answer(f.getKeyColumns(a.text(0), a.boolean(1))); }},
        {"getKeyColumns", 1, [](Frame& f, const Args& a) { return answer(f.getKeyColumns(a.boolean(0))); }},
        {"getMainColumns", 2,
         [](Frame& f, const Args& a) { return answer(f.getMainColumns(a.text(0), a.boolean(1))); }},
        {"getMainColumns", 1, [](Frame& f, const Args& a) { return answer(f.getMainColumns(a.boolean(0))); }},
        {"getKeyFields", 1, [](Frame& f, const Args& a) { return answer(f.getKeyFields(a.text(0))); }},
        {"getKeyFields", 0, [](Frame& f, const Args&) { return answer(f.getKeyFields()); }},
        {"getKeyFieldNames", 1,
         [](Frame& f, const Args& a) { return answer(f.getKeyFieldNames(a.text(0))); }},
        {"getKeyFieldNames", 0, [](Frame& f, const Args&) { return answer(f.getKeyFieldNames()); }},
        {"IsKeyColumn", 1, [](Frame& f, const Args& a) { return answer(f.IsKeyColumn(a.integer(0))); }},
        {"IsKeyColumn", 0, [](Frame& f, const Args&) { return answer(f.IsKeyColumn()); }},
        {"IsEmpty", 0, [](Frame& f, const Args&) { return answer(f.IsEmpty()); }},
        {"IsFormula", 1, [](Frame&, const Args& a) { return answer(Frame::IsFormula(a.text(0))); }},
        // --- active cell ---
        {"getMainActiveCol", 0, [](Frame& f, const Args&) { return answer(f.getMainActiveCol()); }},
        {"getExtraSectionActiveCol", 0,
         [](Frame& f, const Args&) { return answer(f.getExtraSectionActiveCol()); }},
        {"getExtraSectionActiveRow", 0,
         [](Frame& f, const Args&) { return answer(f.getExtraSectionActiveRow()); }},
        {"GetMainCellBySelection", 0,
         [](Frame& f, const Args&) { return answer(f.GetMainCellBySelection()); }},
        {"setActiveCell", 2,
         procedure([](Frame& f, const Args& a) { f.setActiveCell(a.text(0), a.rect(1)); })},
        {"SaveCurrentPosition", 0, procedure([](Frame& f, const Args&) { f.SaveCurrentPosition(); })},
        {"RestoreCurrentPosition", 0, procedure([](Frame& f, const Args&) { f.RestoreCurrentPosition(); })},
        {"clearFocus", 0, procedure([](Frame& f, const Args&) { f.clearFocus(); })},
        {"DeactivateEditor", 0, procedure([](Frame& f, const Args&) { f.DeactivateEditor(); })},
        {"IsEditorActive", 0, [](Frame& f, const Args&) { return answer(f.IsEditorActive()); }},
        {"activateCaptionEditor", 0, procedure([](Frame& f, const Args&) { f.activateCaptionEditor(); })},
        {"DeactivateCaptionBarEditor", 0,
         procedure([](Frame& f, const Args&) { f.DeactivateCaptionBarEditor(); })},
        {"IsCaptionBarEditorActive", 0,
         [](Frame& f, const Args&) { return answer(f.IsCaptionBarEditorActive()); }},
        // --- layout and state ---
        {"CheckExtraSectionOnly", 0, procedure([](Frame& f, const Args&) { f.CheckExtraSectionOnly(); })},
        {"LockSpreadSheet", 0, procedure([](Frame& f, const Args&) { f.LockSpreadSheet(); })},
        {"UnLockSpreadSheet", 0, procedure([](Frame& f, const Args&) { f.UnLockSpreadSheet(); })},
        {"IsLockedSpreadSheet", 0, [](Frame& f, const Args&) { return answer(f.IsLockedSpreadSheet()); }},
    };
}

}  // namespace tabulon::app
