#pragma once

#include "engine/Area.h"
#include "engine/Style.h"
#include "sheetview/CellStyleChange.h"

#include <QDialog>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace tabulon::engine {
class Book;
class Sheet;
}  // namespace tabulon::engine

namespace tabulon::sheetview {

class PaletteColorBox;
class StylePreview;

// The cell format dialog: the pages Число (the kind of number format and its code, with a sample
// of the first cell's value), Выравнивание, Шрифт, Граница and Заливка. It opens on the style of
// the first cell of the area and, when the user confirms, gives the area what the user changed,
// as one undo step of the book; attributes left alone stay as each cell has them. A number format
// that the engine cannot compile is refused with the engine's message and applies nothing.
//
// Subclasses shape the number page: they add kinds of their own (`addFormatType`), panels beside
// the format list (`addFormatPanel`), and build the format from their own controls
// (`currentFormat`). The sheet (and its book) must outlive the dialog.
class CellStyleDialog : public QDialog {
    Q_OBJECT
public:
    // The kinds of number formats of the number page; subclasses number their own kinds after these.
    enum FormatType { ftGeneral = 0, ftNumber = 1, ftCurrency = 2, ftDateTime = 3, ftText = 4 };

    CellStyleDialog(engine::Sheet& sheet, const engine::Area& area, QWidget* parent = nullptr);
    ~CellStyleDialog() override;

    // Shows the dialog modally; answers whether the user applied it.
    bool execute();

    // The area that the dialog formats (whole rows and columns cut to the used extent).
    const engine::Area& area() const { return area_; }
    engine::Sheet& sheet() const { return sheet_; }
    engine::Book& book() const;
    int formatType() const;
    // The number format that the number page stands for now.
    virtual QString currentFormat() const;
    // What confirming would change.
    CellStyleChange change() const;
    // The first cell's value in the current number format, as the cell would show it; the engine's
    // message when the format does not compile.
    QString sampleText() const;
    // Confirms: applies the change and closes, or shows why the format is refused and stays open.
    void accept() override;
    // Why the last confirmation was refused (the engine's message), empty when it was not.
    QString refusal() const;

    QTabWidget* pages() const { return pages_; }

protected:
    // Loads the controls from a style (called once by `initialize`).
    virtual void initializeInformation(const engine::Style& style);
    // Shows the controls of a kind of number format.
    virtual void setFormatType(int type);
    virtual QString formatTypeDescription(int type) const;
    // The codes the format list offers for a kind, in order: the built-in codes and the book's own.
    virtual bool isFormatOfType(int type, const QString& code) const;

    // Subclasses call this at the end of their constructor: it loads the first cell's style.
    void initialize();

    // --- for subclasses ------------------------------------------------------------------------
    QRadioButton* addFormatType(int type, const QString& text, int position);
    QRadioButton* formatTypeButton(int type) const;
    // A panel in the place of the format list; `showFormatPanel` shows one of them at a time.
    void addFormatPanel(QWidget* panel);
    void showFormatPanel(QWidget* panel);
    QWidget* formatListPanel() const;
    QListWidget* formatList() const { return formatList_; }
    // Fills the list with the codes of a kind; the code edit follows the selected entry.
    void listFormats(int type);
    // Selects the entry with this code, or the first one when none has it.
    void setFormat(const QString& code);
    QString selectedFormat() const;
    // The subclass's controls changed the number format.
    void formatChanged();
    QLabel* descriptionLabel() const { return description_; }

private:
    void buildNumberPage();
    void buildAlignmentPage();
    void buildFontPage();
    void buildBorderPage();
    void buildFillPage();
    engine::Style editedStyle() const;
    QStringList knownFormats() const;
    void touch(CellStyleChange::Attribute attribute);
    void setEdges(std::initializer_list<CellStyleChange::Edge> edges, bool on);
    void edgeToggled(CellStyleChange::Edge edge, bool on);
    engine::BorderEdge currentLine() const;
    void refreshSamples();

    engine::Sheet& sheet_;
    engine::Area area_;
    engine::Style initial_;
    CellStyleChange change_;
    bool loading_ = false;

    QTabWidget* pages_ = nullptr;
    // number
    QButtonGroup* types_ = nullptr;
    QVBoxLayout* typesLayout_ = nullptr;
    QStackedWidget* formatPanels_ = nullptr;
    QWidget* listPanel_ = nullptr;
    QWidget* emptyPanel_ = nullptr;
    QListWidget* formatList_ = nullptr;
    QLineEdit* formatCode_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* sample_ = nullptr;
    QLabel* refusal_ = nullptr;
    // alignment
    QComboBox* horizontal_ = nullptr;
    QComboBox* vertical_ = nullptr;
    QCheckBox* wordWrap_ = nullptr;
    // font
    QFontComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QComboBox* fontStyle_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QCheckBox* strikeout_ = nullptr;
    PaletteColorBox* fontColor_ = nullptr;
    StylePreview* fontSample_ = nullptr;
    // borders
    std::array<QPushButton*, CellStyleChange::EdgeCount> edgeButtons_{};
    QComboBox* lineStyle_ = nullptr;
    PaletteColorBox* lineColor_ = nullptr;
    StylePreview* borderSample_ = nullptr;
    // fill
    PaletteColorBox* fillColor_ = nullptr;
    QComboBox* fillPattern_ = nullptr;
    StylePreview* fillSample_ = nullptr;
};

}  // namespace tabulon::sheetview
