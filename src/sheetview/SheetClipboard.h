#pragma once

#include "engine/Area.h"

#include <QString>

#include <functional>

class QMimeData;

namespace tabulon::engine {
class Sheet;
}

namespace tabulon::sheetview {

// Copy and paste of a sheet's areas through the system clipboard. A copy offers the area three
// ways: the book's own record (values, formulas with their references moved on paste, styles,
// merges) for a paste within this program, tab-separated text and an HTML table of what the
// cells show for other programs. A paste takes the own record while the clipboard still holds
// it, else the text: its lines and tabs fill cells as if typed (a cell in double quotes may hold
// tabs, line breaks and doubled quotes, as spreadsheet programs write them).
namespace clipboard {

// Whether a cell may be changed; a paste or cut that would change one that may not changes nothing.
using CellCheck = std::function<bool(const engine::Sheet& sheet, engine::CellPos cell)>;

inline const QString kRefusedMessage = QStringLiteral("Ячейки защищены от изменения.");

void copy(const engine::Sheet& sheet, const engine::Area& area);
// Copies, then empties the area's values and formulas (styles stay). Throws EngineError with
// kRefusedMessage, changing nothing, when a used cell of the area may not be changed.
void cut(engine::Sheet& sheet, const engine::Area& area, const CellCheck& editable);
// Pastes at the top left cell and answers the area written (invalid when the clipboard holds
// nothing to paste). Throws EngineError, changing nothing, when a target cell may not be changed
// (kRefusedMessage) or the area would reach off the sheet.
engine::Area paste(engine::Sheet& sheet, engine::CellPos topLeft, const CellCheck& editable);

// The forms of an area for other programs, and back.
QString tabSeparatedText(const engine::Sheet& sheet, const engine::Area& area);
QString htmlTable(const engine::Sheet& sheet, const engine::Area& area);
std::vector<std::vector<QString>> parseTabSeparated(const QString& text);

}  // namespace clipboard
}  // namespace tabulon::sheetview
