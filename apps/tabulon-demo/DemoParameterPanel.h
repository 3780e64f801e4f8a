#pragma once

#include <QWidget>

#include <vector>

namespace tabulon {
class TSSControlComboBox;
class TSSControlEdit;
class ISpreadSheetComponent;
class TSpreadSheetFrame;
}  // namespace tabulon

namespace tabulon::demo {

struct TDemoHost;

// The side panel of the package's parameter controls through which the user picks the year,
// the budget and the variant that the document's functions are computed for. Each control names
// the function parameter it supplies; the budgets and variants come from the database.
class TDemoParameterPanel : public QWidget {
    Q_OBJECT
public:
    // The frame and the host must outlive the panel.
    TDemoParameterPanel(TSpreadSheetFrame& frame, TDemoHost& host, QWidget* parent = nullptr);

    // Shows the parameters of the document on the frame.
    void ShowDocumentParams();
    // The document's parameter fields set from the controls, as updateParamFields takes them; a year
    // that is not a number raises ESSError and changes nothing.
    void ApplyToDocument();
    const std::vector<ISpreadSheetComponent*>& Controls() const { return FControls; }

signals:
    // The user asked for the document's functions to be computed with the panel's values.
    void calculateRequested();

private:
    // The identifier behind a combo box's value (the index of its item), and back.
    QString identifierOf(const TSSControlComboBox& box) const;
    void chooseIdentifier(TSSControlComboBox& box, const QString& id);
    TSSControlComboBox* referenceBox(const QString& param, const QString& table);

    TSpreadSheetFrame& FFrame;
    TDemoHost& FHost;
    TSSControlEdit* FYear = nullptr;
    std::vector<ISpreadSheetComponent*> FControls;
};

}  // namespace tabulon::demo
