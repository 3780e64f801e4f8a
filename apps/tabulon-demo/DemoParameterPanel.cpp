/*
 * Lets the user choose the parameters of a calculation and carries them to and from the document
 * on the frame. ShowDocumentParams fills the controls from the frame's parameter fields, and
 * ApplyToDocument writes them back; both walk FControls and match by the parameter name each
 * control holds. A combo box holds an item index as its value, so both directions translate
 * between that index and the database identifier. The button only emits calculateRequested, and
 * the receiver has to call ApplyToDocument.
 */
#include "DemoParameterPanel.h"

#include "control/SSControlComboBox.h"
#include "control/SSControlEdit.h"
#include "foundation/SSErrors.h"
#include "foundation/StringList.h"
#include "frame/SpreadSheet_Frame.h"
#include "host/DemoHost.h"
#include "host/DemoSql.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace tabulon::demo {

namespace {

// The choices of the budget and the variant.
const char* const kBudgets = "SELECT ID, CAPTION FROM REF_BUDGET ORDER BY ID";
// Both selects must return the identifier first and the caption second, because referenceBox reads
// them by position.
const char* const kVariants = "SELECT ID, CAPTION FROM REF_PERIOD_VARIANT ORDER BY ID";

}  // namespace

TDemoParameterPanel::TDemoParameterPanel(TSpreadSheetFrame& frame, TDemoHost& host, QWidget* parent)
    : QWidget(parent), FFrame(frame), FHost(host) {
    auto* form = new QFormLayout;
    FYear = new TSSControlEdit(this);
    FYear->Set_FunctionParam(QStringLiteral("YEAR"));
    // The validator restricts typing only, and the field can still be empty, so ApplyToDocument
    // checks the year again.
    FYear->setValidator(new QIntValidator(1900, 2100, FYear));
    form->addRow(QStringLiteral("Год:"), FYear);
    form->addRow(QStringLiteral("Бюджет:"), referenceBox(QStringLiteral("BUDGET"), QString::fromLatin1(kBudgets)));
    form->addRow(QStringLiteral("Вариант:"), referenceBox(QStringLiteral("VARIANT"), QString::fromLatin1(kVariants)));
    // referenceBox has already appended the two boxes, so the year is put in front to give the
    // order of the form. The vector does not own the controls; the panel does, as their parent.
    FControls.insert(FControls.begin(), FYear);
    auto* calculate = new QPushButton(QStringLiteral("Рассчитать"), this);
    connect(calculate, &QPushButton::clicked, this, &TDemoParameterPanel::calculateRequested);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(calculate);
    column->addStretch();
    // The panel leaves the sheet the room: long budget names show in the list when it opens.
    setMaximumWidth(260);
}

TSSControlComboBox* TDemoParameterPanel::referenceBox(const QString& param, const QString& select) {
    auto* box = new TSSControlComboBox(this);
    box->Set_FunctionParam(param);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    QSqlQuery query = RunQuery(FHost.database.database(), select);
    while (query.next()) box->addItem(query.value(1).toString(), query.value(0).toString());
    FControls.push_back(box);
    return box;
}

QString TDemoParameterPanel::identifierOf(const TSSControlComboBox& box) const {
    const int index = box.Get_ControlValue().toInt();
    return index < 0 ? QString() : box.itemData(index).toString();
}

void TDemoParameterPanel::chooseIdentifier(TSSControlComboBox& box, const QString& id) {
    // An identifier that is not in the list gives index -1, which stands for no selection. Items
    // store identifiers as strings, so the search compares like with like.
    box.Set_ControlValue(QString::number(box.findData(id)));
}

void TDemoParameterPanel::ShowDocumentParams() {
    const TStringList params = TStringList::FromCommaText(FFrame.getParamFields());
    for (ISpreadSheetComponent* control : FControls) {
        const QString value = params.Values(control->Get_FunctionParam());
        if (auto* box = dynamic_cast<TSSControlComboBox*>(control))
            chooseIdentifier(*box, value);
        else
            control->Set_ControlValue(value);
    }
}

void TDemoParameterPanel::ApplyToDocument() {
    bool number = false;
    FYear->Get_ControlValue().toInt(&number);
    // Checked before anything is collected, so a bad year leaves the document's fields untouched.
    if (!number) throw ESSError(QStringLiteral("Год должен быть числом, например 2026"));
    TStringList fields;
    for (ISpreadSheetComponent* control : FControls) {
        const auto* box = dynamic_cast<const TSSControlComboBox*>(control);
        // Lists are nested: NAME=YEAR and VALUE=2026 are packed into one comma text, which then
        // becomes a single item of the outer list.
        TStringList field;
        field.Add(QStringLiteral("NAME=") + control->Get_FunctionParam());
        field.Add(QStringLiteral("VALUE=") + (box ? identifierOf(*box) : control->Get_ControlValue()));
        fields.Add(field.CommaText());
    }
    FFrame.updateParamFields(fields.CommaText());
}

}  // namespace tabulon::demo
