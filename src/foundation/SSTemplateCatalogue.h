#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tabulon {

class THostServices;

// A system parameter's value, which names a document template.
QString getTemplateNameBySysParam(THostServices& host, const QString& sysParam);

// Which calculation functions and which function parameters each document template may use. The
// templates are named by system parameters, read once, when a table is first needed; later changes of
// the parameters are not seen by this catalogue.
class TTemplateCatalogue {
public:
    explicit TTemplateCatalogue(THostServices& host) : host_(host) {}

    // Whether function functionId may be used in a document of kind documentKind built on the template;
    // a kind without entries of its own takes the template's general entry. With rejectZero the
    // function "0" is refused.
    bool checkFunctionByTemplate(const QString& templateName, const QString& functionId,
                                 const QString& documentKind, bool flag, bool rejectZero);
    bool checkFuncParamsByTemplate(const QString& templateName, const QString& paramId,
                                   const QString& documentKind);

private:
    using Table = QHash<QString, QString>;
    struct Registration;
    Table build(std::initializer_list<Registration> registrations);
    static bool check(const Table& table, const QString& templateName, const QString& id,
                      const QString& documentKind, bool flag, bool rejectZero);

    THostServices& host_;
    // Entries "T:F" and "K:T:F" (template, document kind, flag "1" or "0") with the comma list of the
    // allowed identifiers, a comma at each end.
    std::optional<Table> APreparedFunctionByTemplates;
    std::optional<Table> APreparedFuncParamsByTemplates;
};

}  // namespace tabulon
