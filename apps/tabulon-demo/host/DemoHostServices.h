#pragma once

#include "foundation/SSHostServices.h"
#include "host/DemoServer.h"

#include <QHash>
#include <QSqlDatabase>

#include <functional>

namespace tabulon::demo {

// The host services of the demo, answered from its database: system parameters, budget codes
// formatted by the masks of CODE_FORMATS, look-ups in the reference tables that HOST_REFERENCES
// assigns to the package's data modules, and server requests answered in-process by TDemoServer.
// Tables and columns are taken only from the database's own catalogue; every value is bound.
class TDemoHostServices : public THostServices {
public:
    using Prompt = std::function<TMessageResult(const QString& text, TMessageStyle style)>;
    using WaitIndication = std::function<void(bool on)>;

    // The database must outlive the services. Without a prompt every question is answered OK and
    // messages go nowhere; without a wait indication nothing shows the wait.
    explicit TDemoHostServices(QSqlDatabase database, Prompt prompt = {}, WaitIndication wait = {});

    QString ExecXML(const QString& request) override;
    // An unknown parameter answers the default.
    QString GetSysParamValue(const QString& name, bool flag, const QString& defaultValue) override;
    TMessageResult ShowMessage(const QString& text, TMessageStyle style) override;
    void WaitOn() override;
    void WaitOff() override;
    // A code kind without a mask, and a code whose digits do not fill its mask, come back unchanged.
    QString GetFormattedCode(const QString& codeKind, const QString& code) override;
    // A reference the database does not assign, or a field its table lacks, answers the empty text.
    QString Lookup(const THostReference& reference, const QString& keyField, const QString& keyValue,
                   const QString& resultField) override;

    TDemoServer& Server() { return server_; }

private:
    QString referenceTable(const THostReference& reference);

    QSqlDatabase database_;
    Prompt prompt_;
    WaitIndication wait_;
    TDemoServer server_;
    // Masks and reference tables do not change while the demo runs.
    QHash<QString, QString> masks_;
    QHash<QString, QString> referenceTables_;
};

// The code with its digits put into the "#" places of the mask; the code itself when their numbers
// differ.
QString ApplyCodeMask(const QString& mask, const QString& code);

}  // namespace tabulon::demo
