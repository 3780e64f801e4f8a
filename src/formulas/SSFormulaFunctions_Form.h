#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace tabulon {

namespace sheetview {
class CellEditor;
}

// One formula function that the host offers in the function picker.
//
// Text form: a comma list NAME=…,ALT_NAME=…,EXAMPLE=…,DESCRIPTION=… in this order, an entry with
// an empty value left out; reading takes each key's value (empty when missing, keys in any case).
class TSSFormulaFunction {
public:
    TSSFormulaFunction() = default;
    TSSFormulaFunction(QString name, QString altName, QString example, QString description);

    const QString& Name() const { return FName; }
    const QString& AltName() const { return FAltName; }
    const QString& Example() const { return FExample; }
    const QString& Description() const { return FDescription; }

    void loadFromString(const QString& value);
    QString saveToString() const;

private:
    QString FDescription;
    QString FExample;
    QString FName;
    QString FAltName;
};

// The host's list of picker functions, in the host's order.
//
// Text form (what the host answers to OnGetFormulaFunctions): a comma list whose entries are the
// functions' text forms, each quoted as the comma rules require. Reading never fails: an entry
// without NAME gives a function with an empty name.
class TSSFormulaFunctions {
public:
    // Both answer the new function's index.
    qsizetype Add(TSSFormulaFunction function);
    qsizetype Add(const QString& name, const QString& altName, const QString& example,
                  const QString& description);
    // An index out of range changes nothing.
    void Delete(qsizetype index);
    void Clear() { list.clear(); }
    qsizetype Count() const { return static_cast<qsizetype>(list.size()); }
    // Raises EListIndexError for an index out of range.
    const TSSFormulaFunction& Get(qsizetype index) const;

    // Replaces the whole list.
    void loadFromString(const QString& value);
    QString saveToString() const;

private:
    std::vector<TSSFormulaFunction> list;
};

// The function picker: a modal window that lists the host's functions with an example (its first
// line bold, the rest italic) and a description of the selected one, and tells which one the user
// chose. OK (or Enter) chooses the selected function; Cancel, Escape and closing choose nothing; a
// double click on a row chooses that row when the button is released.
//
// One window per use: make it with the frame as parent, set FormulaFunctions, exec(), read
// ChosenFunction. The children carry the object names lstFunctions, edtDescription, btnOK and
// btnCancel, for scripts and tests that look for them.
class TSSFormulaFunctionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSSFormulaFunctionsForm(QWidget* parent = nullptr);
    ~TSSFormulaFunctionsForm() override;

    // Reading gives the list's text form; writing fills the list and selects and describes the
    // first function.
    QString FormulaFunctions() const;
    void SetFormulaFunctions(const QString& value);
    // Empty until OK is pressed with a function selected.
    const QString& ChosenFunction() const { return FChosenFunction; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void btnOKClick();
    void lstFunctionsSelectItem();
    void setDescription(const QString& example, const QString& description);
    int selectedRow() const;

    TSSFormulaFunctions FFormulaFunctions;
    QString FChosenFunction;
    bool FDblClicked = false;
    bool FCentred = false;

    QLabel* lblFunctions = nullptr;
    QTableWidget* lstFunctions = nullptr;
    QTextEdit* edtDescription = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Puts a chosen function into a formula being edited: the selected text gives way to NAME() and the
// caret goes between the parentheses. An empty name changes nothing. Either way the editor gets the
// focus back.
void insertFormulaFunction(sheetview::CellEditor& editor, const QString& functionName);

}  // namespace tabulon
