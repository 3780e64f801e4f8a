/*
 * Changes book pages, sheet models and the saved XML element while a template is being designed.
 * Styles for new cells are changed copies of style 0, interned in the book's style table and
 * stored by index, and loops over cells run inside an update bracket. A read-only mark goes both
 * into the custom properties and into the cells, so the two have to be changed together.
 */
#include "document/SSTemplateAuthoring.h"

#include "document/SSCellMarks.h"
#include "document/SSHostFunctions.h"
#include "document/SpreadSheet_Object.h"
#include "engine/Book.h"
#include "engine/CellInput.h"
#include "engine/ClipRecord.h"
#include "engine/Sheet.h"
#include "foundation/SSUtils.h"

#include <QDomElement>

namespace tabulon {

namespace {

constexpr int kMaxStyledRows = 1000;
constexpr int kMaxSheetNameLength = 11;
const QString kTwoDecimals = QStringLiteral("0.00");
const QString kBlank = QStringLiteral(" ");

void markReadOnly(engine::Style& style, bool readOnly) {
    style.readOnly = readOnly;
    // Flag and background change together here, so the colour shows the state of the flag.
    setBackground(style, readOnly ? kReadOnlyColor : kEditableColor);
}

void setTwoDecimals(engine::Sheet& page, int row, int col, const engine::Style& base) {
    engine::Style style = base;
    style.numberFormat = kTwoDecimals;
    // The index replaces the cell's whole style, so whatever differed from the base is gone.
    page.setStyle(row, col, page.book().styles().intern(style));
}

}  // namespace

void addMainColumn(TSpreadSheet& document, TSSSheet& sheet, int column, const QString& columnName) {
    if (engine::Sheet* page = sheet.Sheet()) {
        const engine::UpdateBracket bracket(page->book());
        const engine::Style base = page->book().styles().at(0);
        const bool styled = page->rowCount() <= kMaxStyledRows;
        for (int row = 0; row < page->rowCount(); ++row) {
            page->setValue(row, column, row == 0 ? engine::Value(kBlank) : engine::Value());
            if (styled) setTwoDecimals(*page, row, column, base);
        }
    }
    // A missing page or totals page skips just its own step; the caption record is added either
    // way.
    if (engine::Sheet* totals = document.getPageByName(sheet.getTotalsSheetName())) {
        setTwoDecimals(*totals, 0, column, totals->book().styles().at(0));
        engine::cellinput::setText(*totals, 0, column,
                                   TSSHostFunctions::getTotalsSumFormula(sheet.SheetName(), column));
    }
    TSSCaption& caption = sheet.Captions().Add();
    caption.SetColumnID(column);
    caption.SetCaption(columnName);
    caption.SetIsKeyColumn(false);
}

void SetReadOnlyColumn(TSSSheet& sheet, engine::Sheet& page, int column, bool readOnly) {
    sheet.getProperties().SetReadOnly(column, readOnly);
    const engine::UpdateBracket bracket(page.book());
    TSSRestyler mark(page, [readOnly](engine::Style& style) { markReadOnly(style, readOnly); });
    for (int row = 0; row < page.rowCount(); ++row) mark.apply(row, column);
}

void SetExtraSectionReadOnly(TSSExtraSection& extraSection, engine::Sheet& page, int row, bool readOnly) {
    extraSection.getProperties().SetReadOnly(row, readOnly);
    const engine::UpdateBracket bracket(page.book());
    TSSRestyler mark(page, [readOnly](engine::Style& style) { markReadOnly(style, readOnly); });
    for (int col = 1; col < page.columnCount(); ++col) mark.apply(row, col);
}

int addExtraSectionItem(engine::Sheet& page, int columnCount, const QString& itemName) {
    // Taken before the writes below extend the page: with 5 rows, 0 to 4, the item goes into row
    // 5.
    const int row = page.rowCount();
    const engine::UpdateBracket bracket(page.book());
    engine::Style caption = page.book().styles().at(0);
    caption.numberFormat = QStringLiteral("General");
    caption.wordWrap = true;
    markReadOnly(caption, true);
    page.setStyle(row, 0, page.book().styles().intern(caption));
    page.setValue(row, 0, itemName.isEmpty() ? engine::Value() : engine::Value(itemName));
    for (int col = 1; col < columnCount; ++col) {
        setTwoDecimals(page, row, col, page.book().styles().at(0));
        page.setValue(row, col, engine::Value(kBlank));
    }
    return row;
}

void expandFormula(engine::Sheet& page, int row, int column) {
    // Copied once, before the pastes. A reference to the cell's own row, copied from row 2, points
    // to row 5 when pasted there.
    const engine::ClipRecord record = engine::ClipRecord::copy(page, engine::Area::cell(row, column));
    const engine::UpdateBracket bracket(page.book());
    for (int target = 0; target < page.rowCount(); ++target)
        if (target != row) record.paste(page, {target, column});
}

QString getNewSheetName(const TSSSheets& sheets, const QString& name) {
    for (int i = 1;; ++i) {
        const QString suffix = u'_' + QString::number(i);
        QString candidate = name + suffix;
        // The limit covers the suffix too: "Expenditure" gives "Expenditure_1" with 13 characters,
        // so the name is cut to 9 and the result is "Expenditu_1". From _10 on the suffix takes 3
        // characters and leaves 8 for the name.
        if (candidate.size() > kMaxSheetNameLength)
            candidate = name.left(kMaxSheetNameLength - suffix.size()) + suffix;
        if (!sheets.GetSheetByName(candidate, false)) return candidate;
    }
}

void setTemplateAttributes(QDomElement& xml, const TSpreadSheet& document, const QString& name) {
    xml.setAttribute(QStringLiteral("NAME"), name);
    xml.removeAttribute(QStringLiteral("VERSION"));
    xml.setAttribute(QStringLiteral("ISTEMPLATE"), QStringLiteral("1"));
    const QString parent = document.ParentTemplate();
    // The fallback is the document's current name, not the new `name`. A parent that is already
    // set is passed on unchanged.
    xml.setAttribute(QStringLiteral("PARENTTEMPLATE"), parent.isEmpty() ? document.SheetName() : parent);
}

}  // namespace tabulon
