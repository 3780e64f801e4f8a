#pragma once

#include "engine/Area.h"
#include "formulas/SSStdFormulaAnalyser.h"
#include "sheetview/CellEditor.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace tabulon {

namespace engine {
class Sheet;
}
namespace sheetview {
class SheetCanvas;
}

// The cell editor of every canvas of the control, placed by the frame in its formula bar. Over
// the canvases' base editor it adds a formula analyser, which it tells of text changes, caret
// moves, keys and the confirmation of the text; a refusal by the analyser (unpaired parentheses,
// a formula the engine refuses) keeps the editing going. While editing, its background is sky
// blue and the selection frame of its canvas red.
//
// Enter and Tab confirm through the analyser; Alt+Enter starts a new line without any check.
// When the user moves the focus to another widget of the window (a click, Tab) the text is
// confirmed as with Enter (a refused one silently stays in editing), except while a registered
// control is pressed (the formula bar's function button, for instance) or a formula's editing
// moves to a sheet to pick a cell for a reference; a focus lost to another
// window, a menu, a message box or a program's own setFocus() changes nothing.
//
// The canvas is the one whose cells the editor edits; the editor may live in another parent (the
// frame's formula bar). A canvas that goes away first leaves the editor without a cell to check
// formulas against: the engine check is then skipped.
class TSSInplaceTextExtEdit : public sheetview::CellEditor {
    Q_OBJECT
public:
    // Windows' sky blue, $F0CAA6.
    static constexpr QRgb kEditingColor = fromTColor(0xF0CAA6);
    static constexpr QRgb kEditingFrameColor = fromTColor(0x0000FF);

    TSSInplaceTextExtEdit(QWidget* parent, sheetview::SheetCanvas* owner);
    ~TSSInplaceTextExtEdit() override;

    // Lets the host substitute a descendant of the standard analyser; asked once, when the
    // analyser is first needed.
    TSSGetFormulaAnalyserClass OnGetFormulaAnalyserClass;
    TSSStdFormulaAnalyser& getFormulaAnalyser();
    // Whether a registered clickable control is being pressed: losing the focus to it keeps the
    // editing going.
    std::function<bool()> isClickedControlPressed;

    sheetview::SheetCanvas* ownerCanvas() const;
    // The page and cell whose formula is edited (nullptr when none), the context of the engine check.
    const engine::Sheet* formulaSheet() const;
    engine::CellPos formulaCell() const;

    // Tells the analyser of a caret that moved since it was last told.
    void CheckCursorChanges();

    // A run of the text with the colour and weight it shows.
    struct Span {
        int start = 0;
        int length = 0;
        QColor color;
        bool bold = false;
    };
    // The runs that differ from the editor's plain text (a colour of their own, or bold).
    std::vector<Span> highlightedSpans() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void textChangedWhileEditing() override;
    void editingChanged(bool editing) override;

private:
    void setSelectionFrame(const QColor& color);

    QPointer<sheetview::SheetCanvas> FOwnerCanvas;
    QColor FPlainFrameColor;
    int FCurrentPos = 0;
    QString FCurrentText;
    std::unique_ptr<TSSStdFormulaAnalyser> FFormulaAnalyser;
};

}  // namespace tabulon
