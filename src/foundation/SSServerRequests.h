#pragma once

#include <QString>

namespace tabulon {

class THostServices;

// Requests to the application server, each one SPREADSHEET element sent through the host. Values the
// caller gives are escaped where they become attribute values or CDATA text, so that no value changes
// the structure of a request; GetListTemplates' attribute and body texts are markup by contract and
// go in unchanged.

// The generic list request: answers the comma list of BASIC=NAME entries, one per element of the reply.
// A reply node that is not an element raises EInterfaceError.
QString GetListTemplates(THostServices& host, const QString& action, const QString& attributes,
                         const QString& body);
// The root category of a spreadsheet.
QString getRootCategory(THostServices& host, const QString& spreadSheetId);
// Asks the user and, on OK, has the server recalculate what depends on a fact table; does nothing
// while the system parameter "pl_spreadsheet_autorecalc_lock" is "1".
void RecalcFactTable(THostServices& host, const QString& tableName);
// Asks the user and, on OK, has the server recalculate the linked records of a reference.
void RecalcFactTableRecords(THostServices& host, const QString& tableName, const QString& links);

// The caption of a function parameter in the host's catalogue; empty when it is not there.
QString getFuncParamCaption(THostServices& host, const QString& paramName);
bool IsCustomCalcEnabled();

}  // namespace tabulon
