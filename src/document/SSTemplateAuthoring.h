#pragma once

#include <QString>

class QDomElement;

namespace tabulon::engine {
class Sheet;
}

namespace tabulon {

class TSSExtraSection;
class TSSSheet;
class TSSSheets;
class TSpreadSheet;

// What template designers do to a document beyond the control's row and column operations. The
// operations take the book pages they change; headers and editors are the frame's to refresh.

// Background palette indexes of the read-only marks.
inline constexpr int kReadOnlyColor = 14;
inline constexpr int kEditableColor = 57;

// Appends the column `column` (the number of captioned columns): a blank in row 0 and empty cells
// below, each with a copy of the default style showing two decimals when the page has at most
// 1000 rows (larger pages keep their styles), the column sum on the totals page (when the sheet has
// one) and a caption record that is no key column.
void addMainColumn(TSpreadSheet& document, TSSSheet& sheet, int column, const QString& columnName);

// Records the mark in the column's (or extra-section row's) custom properties and marks its cells
// read-only with the read-only background, or editable with the plain one. The extra section's
// caption column 0 is never touched.
void SetReadOnlyColumn(TSSSheet& sheet, engine::Sheet& page, int column, bool readOnly);
void SetExtraSectionReadOnly(TSSExtraSection& extraSection, engine::Sheet& page, int row, bool readOnly);

// Appends an item row to the extra section's page: its caption in column 0 (wrapped, read-only, on
// the read-only background), a blank showing two decimals in columns 1 to columnCount - 1.
// Answers the new row's index.
int addExtraSectionItem(engine::Sheet& page, int columnCount, const QString& itemName);

// Copies the cell into the same column of every other row of the page, relative references
// following the row, in one update of the book.
void expandFormula(engine::Sheet& page, int row, int column);

// The first of name_1, name_2, … that names no sheet model; a candidate longer than 11 characters
// is made from the name cut so that it is exactly 11.
QString getNewSheetName(const TSSSheets& sheets, const QString& name);

// Turns a saved document element into a template's: NAME becomes `name`, VERSION goes,
// ISTEMPLATE is "1" and PARENTTEMPLATE the document's parent template or, without one, its name.
void setTemplateAttributes(QDomElement& xml, const TSpreadSheet& document, const QString& name);

}  // namespace tabulon
