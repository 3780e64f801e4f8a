#pragma once

#include <QString>

#include <optional>

namespace tabulon::engine {
class Sheet;
}

namespace tabulon {

class IClientObject;
class THostServices;
class TSSSheet;
class TSpreadSheet;

// The key values behind a sheet's figures, for the host to open its own forms filtered by them: a
// comma list with an entry per key field caption, in the order the captions are first met, whose
// value is the comma list of that field's distinct key values (compared without regard to case),
// in the order first met. All rows of the page, or only `singleRow`; columns without key field
// give nothing.
QString getDrillDownKeyFields(const TSSSheet& sheet, const engine::Sheet& page, std::optional<int> singleRow);

// A field of the host's function catalogue for the function of that name; empty when the
// catalogue has no such function, the field is empty or there is no host.
QString getFunctionCatalogueField(THostServices* host, const QString& funcName, const QString& field);
inline const QString kClientObjectField = QStringLiteral("SS_CLIENTOBJECTNAME");
inline const QString kDrillDownClientObjectField = QStringLiteral("CLIENTOBJECTNAME");

// The document's parameter values as a host object resolves them: it is given the parameter names
// with their fields and answers names with values. Nothing happens for a null object or one that
// does not offer ISpreadSheetCallback.
void syncParamFields(TSpreadSheet& document, IClientObject* documentObject);

}  // namespace tabulon
