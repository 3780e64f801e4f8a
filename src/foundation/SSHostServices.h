#pragma once

#include <QDomDocument>
#include <QString>

namespace tabulon {

// The host's data modules, whose reference datasets turn identifiers into names.
enum class THostDataModule { SpreadSheetDM, ClientDM, ExpenseDM, PlanningDM, StdDM, SysDM };

// A reference dataset of a data module, by the name the package knows it under.
struct THostReference {
    THostDataModule module;
    QString dataSet;
    bool operator==(const THostReference&) const = default;
};

// The host's catalogue of functions (one record per function, keyed by "NAME") and of function
// parameters (keyed by "NAME", with their "CAPTION").
THostReference FunctionCatalogue();
THostReference FuncParamCatalogue();

enum class TMessageStyle {
    Confirmation = 49,  // OK and Cancel, with an exclamation sign
    Information = 64,
};
enum class TMessageResult { Ok = 1, Cancel = 2 };

// Everything the package asks of the host application, handed to the package as one object.
// Errors of the host's transport, parser, datasets and formatter propagate to the package's caller.
class THostServices {
public:
    virtual ~THostServices();

    // Sends one XML request to the application server and answers the reply text.
    virtual QString ExecXML(const QString& request) = 0;
    // The reply as a DOM document; raises EConversionError for a reply that is not well-formed XML.
    virtual QDomDocument ParseResult(const QString& reply);
    // A system parameter's value; callers pass true for "pl_spreadsheet_autorecalc_lock" only.
    virtual QString GetSysParamValue(const QString& name, bool flag, const QString& defaultValue) = 0;
    // A modal message box.
    virtual TMessageResult ShowMessage(const QString& text, TMessageStyle style) = 0;
    // The host's wait indication around server requests.
    virtual void WaitOn() = 0;
    virtual void WaitOff() = 0;
    // A budget code of a kind such as "KD" or "KFSR", formatted for display.
    virtual QString GetFormattedCode(const QString& codeKind, const QString& code) = 0;
    // The resultField of the record whose keyField equals keyValue in a reference dataset; the empty
    // text when no record matches or the field is empty.
    virtual QString Lookup(const THostReference& reference, const QString& keyField, const QString& keyValue,
                           const QString& resultField) = 0;
};

// Keeps the host's wait indication on for its lifetime, also when what it waits for fails.
class TWaitIndication {
public:
    explicit TWaitIndication(THostServices& host);
    ~TWaitIndication();
    TWaitIndication(const TWaitIndication&) = delete;
    TWaitIndication& operator=(const TWaitIndication&) = delete;

private:
    THostServices& host_;
};

}  // namespace tabulon
