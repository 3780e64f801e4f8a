#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tabulon::demo {

// The host's answers about a document's parameters and the values it keeps outside the document's
// dataset, from the database.
class TDemoParameters {
public:
    explicit TDemoParameters(QSqlDatabase database) : database_(std::move(database)) {}

    // OnParamFieldsLoaded: a parameter without a value takes the default of DEFAULT_PARAMS, one
    // without a caption the caption of FUNC_PARAMS; the rest stays as the document has it.
    void ParamFieldLoaded(const QString& name, QString& caption, QString& value);

    // OnCallbackGetCustomValue: the indicator fieldName (INDICATORS.CODE) of the budget and year of
    // the document's parameters (their comma text, NAME=value); value stays when there is none.
    void CustomValue(const QString& documentParams, const QString& fieldName, QString& value);

    // OnCallbackGetCustomParams: for the names of the comma list (NAME=NAME entries) that the
    // system parameters know as "caption.NAME", the comma list of NAME=caption.
    QString CustomParams(const QString& names);

private:
    QSqlDatabase database_;
};

}  // namespace tabulon::demo
