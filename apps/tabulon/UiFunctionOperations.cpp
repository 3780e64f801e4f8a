/*
 * Builds the `call` rows for host functions, template authoring, cell parameters and drill-down.
 * Most rows only convert their words and forward them to the frame, but some need a step in
 * between, which the helpers supply. Lookups yield a pointer that may be null, and record() turns
 * it into text; rows that address a record on the active sheet first get that sheet from
 * activeSheet(), which raises when there is none. Deleting by position is a lookup followed by a
 * delete of the record found. Saving a template builds an XML document in memory and then writes
 * it to a file.
 */
#include "UiOperations.h"

#include "control/SpreadSheet_Control.h"
#include "frame/SpreadSheet_Frame.h"
#include "structures/SSFunction_Object.h"

#include <QDomDocument>
#include <QSaveFile>

namespace tabulon::app {

namespace {

using Frame = TSpreadSheetFrame;
using Args = UiArguments;

// A function record as the host reads it: its text form, empty for none.
UiAnswer record(const TSSFunction* func) {
    // A null record becomes an empty text, which is still an answer with a value. It therefore
    // stays distinct from the nullopt of a procedure, and a script can ask for a position without
    // a function and get a reply instead of an error.
    return answer(func ? func->SaveToString() : QString());
}

// Gives the lookups below a sheet they can take by reference. The control may have no active
// sheet, and raising here ends the operation before a null pointer is dereferenced. The reference
// is fetched anew for each call, so a row follows whichever sheet is active at that moment.
TSSSheet& activeSheet(Frame& f) {
    TSSSheet* sheet = f.SpreadSheetControl().getActiveSheet();
    if (!sheet) throw UiScriptError{QStringLiteral("нет активного листа")};
    return *sheet;
}

// The template element goes into a file of its own, as the host would store it.
UiAnswer saveAsTemplate(Frame& f, const Args& a) {
    // The element has to be created by this document and appended to it, or toByteArray() would
    // not include it. QDomElement is a handle to a shared node, so whatever the frame puts into
    // the element after the append still shows up in the document.
    QDomDocument xml;
    QDomElement element = xml.createElement(QStringLiteral("DOCUMENT"));
    xml.appendChild(element);
    // The messages are answered only once the file is committed; a file error raises instead, and
    // the script then sees the error text alone.
    QString messages;
    f.SaveAsTemplate(element, a.text(1), messages);
    // QSaveFile collects the output in a temporary file and replaces the target only on commit(),
    // so a failed save leaves an existing template of that name as it was.
    QSaveFile file(a.text(0));
    const QByteArray bytes = xml.toByteArray(1);
    // The order matters, and || stops at the first failure: open, then write, then commit. A write
    // that returns fewer bytes than asked, or -1, counts as a failure, so a truncated document is
    // never committed. When commit() is not reached, the destructor of the QSaveFile discards the
    // temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw UiScriptError{QStringLiteral("%1: %2").arg(a.text(0), file.errorString())};
    return answer(messages);
}

}  // namespace

// Host functions, template authoring, cell parameters and drill-down. Records are named by their
// position: a main function by its column, an extra-section function by its row.
std::vector<UiOperation> functionOperations() {
    // Rows without a position, such as getMainFunction with 0 words, leave the choice of the
    // record to the frame, while their longer forms name it. getTotalsSumFormula and getColorIndex
    // call static methods, so their lambdas ignore the frame they are given. An overload must
    // differ from the other rows of its name by its count, because the types of the words play no
    // part in the choice.
    return {
        // --- host functions ---
        {"addMainFunction", 2,
         [](Frame& f, const Args& a) { return answer(f.addMainFunction(a.integer(0), a.text(1))); }},
        {"addMainFunction", 3,
         [](Frame& f, const Args& a) {
             // With three words the first is a text and the integer moves to index 1; with two
             // words the first must itself read as an integer.
             return answer(f.addMainFunction(a.text(0), a.integer(1), a.text(2)));
         }},
        {"deleteMainFunction", 1, procedure([](Frame& f, const Args& a) {
             // The frame deletes by record, not by column, so the column is looked up first and
             // the pointer is used at once. A column without a function is skipped silently and
             // the call still ends as a normal procedure; only a missing active sheet or a word
             // that is no integer raises here before the frame is asked.
             if (const TSSFunction* func = f.getMainFunction(activeSheet(f), a.integer(0)))
                 f.deleteMainFunction(*func);
         })},
        {"getMainFunction", 1,
         [](Frame& f, const Args& a) { return record(f.getMainFunction(activeSheet(f), a.integer(0))); }},
        {"getMainFunction", 0, [](Frame& f, const Args&) { return record(f.getMainFunction()); }},
        {"getFunctionByName", 1,
         [](Frame& f, const Args& a) { return answer(f.getFunctionByName(a.text(0))); }},
        {"addExtraSectionFunction", 2,
         [](Frame& f, const Args& a) { return answer(f.addExtraSectionFunction(a.integer(0), a.text(1))); }},
        {"deleteExtraSectionFunction", 1, procedure([](Frame& f, const Args& a) {
             // The same lookup and delete by row, but without activeSheet(): the extra section is
             // asked directly, so this row does not depend on a sheet being active. A row without
             // a function changes nothing.
             if (const TSSFunction* func = f.getExtraSectionFunction(a.integer(0)))
                 f.deleteExtraSectionFunction(*func);
         })},
        {"getExtraSectionFunction", 1,
         [](Frame& f, const Args& a) { return record(f.getExtraSectionFunction(a.integer(0))); }},
        {"getExtraSectionFunction", 0,
         [](Frame& f, const Args&) { return record(f.getExtraSectionFunction()); }},
        {"addTotalsFunction", 2,
         [](Frame& f, const Args& a) { return answer(f.addTotalsFunction(a.text(0), a.boolean(1))); }},
        {"deleteTotalsFunction", 0, [](Frame& f, const Args&) { return answer(f.deleteTotalsFunction()); }},
        {"getTotalsFunction", 2,
         [](Frame& f, const Args& a) {
             // Two outcomes must be kept apart: no active sheet raises an error, while a sheet
             // without a record at this position answers an empty text. The form with 0 words does
             // not go through activeSheet().
             return record(f.getTotalsFunction(activeSheet(f), a.integer(0), a.integer(1)));
         }},
        {"getTotalsFunction", 0, [](Frame& f, const Args&) { return record(f.getTotalsFunction()); }},
        {"hasTotalsFunctionsInSelection", 0,
         [](Frame& f, const Args&) { return answer(f.hasTotalsFunctionsInSelection()); }},
        {"hasTotalsFunctionsInRow", 0,
         [](Frame& f, const Args&) { return answer(f.hasTotalsFunctionsInRow()); }},
        {"IsTotalsMultiselected", 0, [](Frame& f, const Args&) { return answer(f.IsTotalsMultiselected()); }},
        {"addSheetFunction", 1,
         [](Frame& f, const Args& a) { return answer(f.addSheetFunction(a.text(0))); }},
        {"addSheetFunction", 2,
         [](Frame& f, const Args& a) { return answer(f.addSheetFunction(a.text(0), a.integer(1))); }},
        {"deleteSheetFunction", 0, [](Frame& f, const Args&) { return answer(f.deleteSheetFunction()); }},
        {"getSheetFunction", 2,
         [](Frame& f, const Args& a) {
             // Follows the totals lookup above: both integers are positions on the active sheet,
             // and a null result becomes an empty text.
             return record(f.getSheetFunction(activeSheet(f), a.integer(0), a.integer(1)));
         }},
        {"getSheetFunction", 0, [](Frame& f, const Args&) { return record(f.getSheetFunction()); }},
        {"hasSheetFunctionsInSelection", 0,
         [](Frame& f, const Args&) { return answer(f.hasSheetFunctionsInSelection()); }},
        {"CheckAddFunctionToTotalsBoundsX", 1,
         [](Frame& f, const Args& a) { return answer(f.CheckAddFunctionToTotalsBoundsX(a.integer(0))); }},
        {"CheckAddFunctionToTotalsBoundsY", 1,
         [](Frame& f, const Args& a) { return answer(f.CheckAddFunctionToTotalsBoundsY(a.integer(0))); }},
        {"CheckAddFunctionToTotalsSelection", 0,
         [](Frame& f, const Args&) { return answer(f.CheckAddFunctionToTotalsSelection()); }},
        {"CheckAddFunctionToCurrentTotalsRow", 0,
         [](Frame& f, const Args&) { return answer(f.CheckAddFunctionToCurrentTotalsRow()); }},
        {"CheckAddFunctionToSheetBoundsXY", 2,
         [](Frame& f, const Args& a) {
             // The integers go to the frame as written, with no shift by one. That differs from
             // places such as main!A1, where resolveCellPlace() subtracts one from the row.
             return answer(f.CheckAddFunctionToSheetBoundsXY(a.integer(0), a.integer(1)));
         }},
        {"CheckAddFunctionToSheetSelection", 0,
         [](Frame& f, const Args&) { return answer(f.CheckAddFunctionToSheetSelection()); }},
        {"clearFunctionsCalcVersion", 0,
         procedure([](Frame& f, const Args&) { f.clearFunctionsCalcVersion(); })},
        {"getTotalsSumFormula", 2,
         [](Frame&, const Args& a) { return answer(Frame::getTotalsSumFormula(a.text(0), a.integer(1))); }},
        {"setTotalsSumFormulaToSelection", 0,
         procedure([](Frame& f, const Args&) { f.setTotalsSumFormulaToSelection(); })},
        {"changeTotalsRows", 1, procedure([](Frame& f, const Args& a) { f.changeTotalsRows(a.integer(0)); })},
        {"calculateAllFunctions", 0, procedure([](Frame& f, const Args&) { f.calculateAllFunctions(); })},
        // --- template authoring ---
        {"addMainColumn", 1, [](Frame& f, const Args& a) { return answer(f.addMainColumn(a.text(0))); }},
        {"addMainColumn", 2,
         [](Frame& f, const Args& a) { return answer(f.addMainColumn(a.text(0), a.text(1))); }},
        {"insertMainColumn", 0, procedure([](Frame& f, const Args&) { f.insertMainColumn(); })},
        {"insertMainColumn", 1, procedure([](Frame& f, const Args& a) { f.insertMainColumn(a.integer(0)); })},
        {"insertMainColumn", 2,
         procedure([](Frame& f, const Args& a) { f.insertMainColumn(a.integer(0), a.text(1)); })},
        {"insertMainRow", 0, procedure([](Frame& f, const Args&) { f.insertMainRow(); })},
        {"insertMainRow", 1, procedure([](Frame& f, const Args& a) { f.insertMainRow(a.integer(0)); })},
        {"insertMainRow", 2,
         procedure([](Frame& f, const Args& a) { f.insertMainRow(a.integer(0), a.text(1)); })},
        {"deleteMainColumn", 1, procedure([](Frame& f, const Args& a) { f.deleteMainColumn(a.integer(0)); })},
        {"changeColumnPosition", 2,
         procedure([](Frame& f, const Args& a) { f.changeColumnPosition(a.integer(0), a.integer(1)); })},
        {"editMainColumn", 2,
         procedure([](Frame& f, const Args& a) { f.editMainColumn(a.integer(0), a.text(1)); })},
        {"editMainColumn", 3,
         procedure([](Frame& f, const Args& a) { f.editMainColumn(a.integer(0), a.text(1), a.text(2)); })},
        {"setColumnVisible", 3, procedure([](Frame& f, const Args& a) {
             // Three words are an integer and two flags: "2 true false" calls the frame with 2,
             // true, false. A text in front needs the four-word row below.
             f.setColumnVisible(a.integer(0), a.boolean(1), a.boolean(2));
         })},
        {"setColumnVisible", 4, procedure([](Frame& f, const Args& a) {
             // The leading text pushes the integer to index 1 and the flags to 2 and 3, so both
             // rows must change together if a parameter is added.
             f.setColumnVisible(a.text(0), a.integer(1), a.boolean(2), a.boolean(3));
         })},
        {"IsReadOnlyColumn", 0, [](Frame& f, const Args&) { return answer(f.IsReadOnlyColumn()); }},
        {"IsReadOnlyColumn", 1,
         [](Frame& f, const Args& a) { return answer(f.IsReadOnlyColumn(a.integer(0))); }},
        {"SetReadOnlyColumn", 1,
         procedure([](Frame& f, const Args& a) { f.SetReadOnlyColumn(a.boolean(0)); })},
        {"SetReadOnlyColumn", 2,
         procedure([](Frame& f, const Args& a) { f.SetReadOnlyColumn(a.integer(0), a.boolean(1)); })},
        {"expandFormula", 0, procedure([](Frame& f, const Args&) { f.expandFormula(); })},
        {"expandFormula", 1, procedure([](Frame& f, const Args& a) { f.expandFormula(a.text(0)); })},
        {"expandFormula", 2,
         procedure([](Frame& f, const Args& a) { f.expandFormula(a.integer(0), a.integer(1)); })},
        {"expandFormula", 3,
         procedure([](Frame& f, const Args& a) { f.expandFormula(a.text(0), a.integer(1), a.integer(2)); })},
        {"ShowMainSheetProperties", 1,
         procedure([](Frame& f, const Args& a) { f.ShowMainSheetProperties(a.integer(0)); })},
        {"addExtraSectionItem", 1,
         [](Frame& f, const Args& a) { return answer(f.addExtraSectionItem(a.text(0))); }},
        {"editExtraSectionItem", 2,
         procedure([](Frame& f, const Args& a) { f.editExtraSectionItem(a.integer(0), a.text(1)); })},
        {"deleteExtraSectionItem", 1,
         procedure([](Frame& f, const Args& a) { f.deleteExtraSectionItem(a.integer(0)); })},
        {"IsExtraSectionReadOnly", 0,
         [](Frame& f, const Args&) { return answer(f.IsExtraSectionReadOnly()); }},
        {"IsExtraSectionReadOnly", 2,
         [](Frame& f, const Args& a) {
             // The counts on offer are 0 and 2, so a single integer matches no row of this name.
             return answer(f.IsExtraSectionReadOnly(a.integer(0), a.integer(1)));
         }},
        {"SetExtraSectionReadOnly", 1,
         procedure([](Frame& f, const Args& a) { f.SetExtraSectionReadOnly(a.boolean(0)); })},
        {"SetExtraSectionReadOnly", 3, procedure([](Frame& f, const Args& a) {
             // Here the flag is the last word, after the two integers, whereas the one-word form
             // reads it at index 0. "4 1 true" passes 4, 1 and true.
             f.SetExtraSectionReadOnly(a.integer(0), a.integer(1), a.boolean(2));
         })},
        {"ShowESProperties", 1, procedure([](Frame& f, const Args& a) { f.ShowESProperties(a.integer(0)); })},
        {"getNewSheetName", 1, [](Frame& f, const Args& a) { return answer(f.getNewSheetName(a.text(0))); }},
        {"IsCustomSheet", 0, [](Frame& f, const Args&) { return answer(f.IsCustomSheet()); }},
        {"IsCustomSheet", 1, [](Frame& f, const Args& a) { return answer(f.IsCustomSheet(a.text(0))); }},
        // SaveAsTemplate FILE NAME: answers the save's messages.
        {"SaveAsTemplate", 2, saveAsTemplate},
        // --- cell parameters ---
        {"getCellParams", 2,
         [](Frame& f, const Args& a) { return answer(f.getCellParams(a.integer(0), a.integer(1))); }},
        {"getCellParams", 3,
         [](Frame& f, const Args& a) {
             // Only the extra word in front marks this form: "5 2" goes to the two-integer row,
             // "Sheet1 5 2" comes here.
             return answer(f.getCellParams(a.text(0), a.integer(1), a.integer(2)));
         }},
        {"getTotalsParams", 2,
         [](Frame& f, const Args& a) { return answer(f.getTotalsParams(a.integer(0), a.text(1))); }},
        {"getTotalsParams", 3,
         [](Frame& f, const Args& a) {
             // The last word stays a text even when it consists of digits, unlike in
             // getTotalsValue below, where the same position must read as an integer.
             return answer(f.getTotalsParams(a.text(0), a.integer(1), a.text(2)));
         }},
        {"getTotalsValue", 2,
         [](Frame& f, const Args& a) { return answer(f.getTotalsValue(a.integer(0), a.integer(1))); }},
        {"getTotalsValue", 3,
         [](Frame& f, const Args& a) {
             // Both positions are integers here, so a letter in the last word raises an error for
             // argument 3.
             return answer(f.getTotalsValue(a.text(0), a.integer(1), a.integer(2)));
         }},
        {"getColorIndex", 1,
         [](Frame&, const Args& a) { return answer(Frame::getColorIndex(a.integer(0))); }},
        {"ValidateCell", 1, [](Frame& f, const Args& a) { return answer(f.ValidateCell(a.text(0))); }},
        {"IsKeyCell", 1, [](Frame& f, const Args& a) { return answer(f.IsKeyCell(a.text(0))); }},
        {"IsKeyCell", 2,
         [](Frame& f, const Args& a) { return answer(f.IsKeyCell(a.integer(0), a.integer(1))); }},
        {"IsReadOnlyCell", 1, [](Frame& f, const Args& a) { return answer(f.IsReadOnlyCell(a.text(0))); }},
        // --- drill-down ---
        {"getClientObjectByFuncName", 1,
         [](Frame& f, const Args& a) { return answer(f.getClientObjectByFuncName(a.text(0))); }},
        {"getDrillDownClientObject", 1,
         [](Frame& f, const Args& a) { return answer(f.getDrillDownClientObject(a.text(0))); }},
        {"getDrillDownKeyFields", 1,
         [](Frame& f, const Args& a) { return answer(f.getDrillDownKeyFields(a.boolean(0))); }},
    };
}

}  // namespace tabulon::app
