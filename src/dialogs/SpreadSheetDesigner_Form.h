#pragma once

#include "sheetview/CellStyleDialog.h"

#include <QString>

#include <array>

class QFrame;
class QSpinBox;

namespace tabulon {

// The package's cell format dialog: the cell format dialog of the sheet view, where number, money
// and percent formats are not picked from a list but made of a kind and a number of decimal places
// (0.00, #,##0.00\$, 0.00%), and every format the book knows can be picked or typed
// ("(все форматы)"). A format code the engine cannot compile is refused with its message and
// nothing is applied. The frame hands `Execute` to its control as the format dialog of the cells.
//
// The sheet (and its book) must outlive the dialog.
class TSpreadSheetDesignerForm : public sheetview::CellStyleDialog {
    Q_OBJECT
public:
    enum { ftAllFormats = 5, ftPercent = 6 };
    static constexpr int kMinPrecision = -1;
    static constexpr int kMaxPrecision = 18;
    static constexpr int kDefaultPrecision = 2;

    TSpreadSheetDesignerForm(engine::Sheet& sheet, const engine::Area& area, QWidget* parent = nullptr);

    // Runs the dialog modally on an area; answers whether the user applied it. This is what a
    // control is given as its format dialog (SetDesignerClass).
    static bool Execute(QWidget* parent, engine::Sheet& sheet, const engine::Area& area);

    // The description of a kind of number format; empty for a kind that the dialog does not know.
    QString GetFormatTypeDescription(int type) const { return formatTypeDescription(type); }

    // Codes of only "." and "0" (at most one "."), of these and "%", and of the characters of a
    // money code (space, #, $, comma, ., 0, backslash, _): the number test comes first, so "0" is
    // a number.
    static bool isNumber(const QString& code);
    static bool isPercent(const QString& code);
    static bool isCurrency(const QString& code);
    // The decimal places of a code: the zeros after its first ".", other characters ignored.
    static int getFormatPrecision(const QString& code);
    // The code of a kind with `precision` decimal places (below 1: none); empty for another kind.
    static QString buildFormat(int type, int precision);

    // The code the checked kind and its decimal places make; empty for the kinds that leave the
    // format to the list (general, date and time, text, all formats).
    QString getCurrentFormat() const;
    QString currentFormat() const override;
    // The decimal places shown for a kind of the precision panels.
    int precision(int type) const;
    void setPrecision(int type, int precision);
    // The format code of the style that the dialog was opened with.
    const QString& currentStyleFormat() const { return FCurrentFormat; }

protected:
    void initializeInformation(const engine::Style& style) override;
    void setFormatType(int type) override;
    QString formatTypeDescription(int type) const override;
    bool isFormatOfType(int type, const QString& code) const override;

private:
    struct PrecisionPanel {
        int type;
        QFrame* panel;
        QSpinBox* count;
    };
    const PrecisionPanel* panelOf(int type) const;

    QRadioButton* rbAllFormats = nullptr;
    QRadioButton* rbPercent = nullptr;
    std::array<PrecisionPanel, 3> FPanels{};
    QString FCurrentFormat;
};

}  // namespace tabulon
