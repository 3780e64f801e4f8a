#pragma once

#include <QString>

namespace tabulon {

class THostServices;

// The caption users see for a value of a parameter or key column, given the name of the kind of value
// (funcParam, compared with regard to case): a name from the host's reference datasets, a budget code
// formatted by the host, or a period name. A kind without a rule, the empty one included, answers the
// value itself. A period (NAME_TERM) that is not an integer raises EConversionError.
QString getCaptionByFuncParam(THostServices& host, const QString& funcParam, const QString& value);
// The same where there may be no host (a document without host services): period names and the
// kinds answered by the value need none; look-ups and codes then answer the value itself.
QString getCaptionByFuncParam(THostServices* host, const QString& funcParam, const QString& value);

}  // namespace tabulon
