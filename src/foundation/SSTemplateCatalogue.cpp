/*
 * Answers whether an identifier is allowed for a template by searching comma lists held in hash
 * tables. Each public check builds its table on its first call: build asks the host which template
 * each system parameter names and files the lists under text keys. Both checks then pass the
 * finished table to the static check, which composes the same keys again. The key format is
 * therefore shared by build and check and must be changed in both together.
 */
#include "foundation/SSTemplateCatalogue.h"

#include "foundation/SSHostServices.h"
#include "foundation/SSUtils.h"

#include <QStringList>

namespace tabulon {

QString getTemplateNameBySysParam(THostServices& host, const QString& sysParam) {
    return host.GetSysParamValue(sysParam, false, QString());
}

// The templates named by the parameters get the lists for flag "1" and flag "0" (nullptr: none);
// with a document kind, the kind's own entries as well.
struct TTemplateCatalogue::Registration {
    // Names of system parameters, not of templates; build turns each into a template name.
    QStringList sysParams;
    const char* documentKind;
    // A nullptr list writes no entry for that flag, so a look-up with it finds nothing unless
    // another registration supplies the entry.
    const char* whenTrue;
    const char* whenFalse;
};

// Works through the registrations in order, and insert overwrites a key already present, so their
// order matters. When two parameters name the same template, the one registered later decides its
// general entry.
TTemplateCatalogue::Table TTemplateCatalogue::build(std::initializer_list<Registration> registrations) {
    Table table;
    for (const Registration& r : registrations) {
        for (const QString& sysParam : r.sysParams) {
            const QString templateName = getTemplateNameBySysParam(host_, sysParam);
            for (bool flag : {true, false}) {
                const char* list = flag ? r.whenTrue : r.whenFalse;
                if (!list) continue;
                const QString allowed = u',' + QString::fromLatin1(list) + u',';
                const QString entry = templateName + u':' + SSBoolToStr(flag);
                table.insert(entry, allowed);
                // For kind "PLANINDOC", template T and flag true this key is "PLANINDOC:T:1", next
                // to the general "T:1". Registrations for other kinds leave it alone, while they
                // do replace "T:1".
                if (r.documentKind) table.insert(QString::fromLatin1(r.documentKind) + u':' + entry, allowed);
            }
        }
    }
    return table;
}

namespace {

QStringList numbered(const QString& prefix, int from, int to) {
    // Both ends are included: from 1 to 4 gives four names, and a "from" above "to" gives none.
    QStringList names;
    for (int i = from; i <= to; ++i) names << prefix + QString::number(i);
    return names;
}

// Registered once for each of three document kinds, with lists that differ: "4" is missing for
// PLANINPROGDOC, and "33" for PLANINCHANGEDOC.
const QStringList kIncomeTemplates = {"ss.templates.income.diffdiff", "ss.templates.income.diffnodiff",
                                      "ss.templates.income.diffdiffoutbdg",
                                      "ss.templates.income.diffnodiffoutbdg", "ss.templates.income.nodiff"};

}  // namespace

// The flag picks one of two lists, which need not agree: for the months.in.row template "2" is
// listed only for false and "7" only for true.
bool TTemplateCatalogue::checkFunctionByTemplate(const QString& templateName, const QString& functionId,
                                                 const QString& documentKind, bool flag, bool rejectZero) {
    // The member is set only after build has finished, so if the host throws midway the next call
    // starts the table afresh.
    if (!APreparedFunctionByTemplates) {
        // Later registrations replace the general entries of earlier ones.
        APreparedFunctionByTemplates = build({
            {kIncomeTemplates, "PLANINDOC", "0,2,3,4,5,6,7,8,33", "0,2,3,4,5,6,7,8,33"},
            {kIncomeTemplates, "PLANINCHANGEDOC", "0,2,3,4,5,6,7,8", "0,2,3,4,5,6,7,8"},
            {kIncomeTemplates, "PLANINPROGDOC", "0,2,3,5,6,7,8,33", "0,2,3,5,6,7,8,33"},
            {{"ss.templates.income.nodiff.oneyear"}, nullptr, "0,2,3,5,6,7,8,33", "0,2,3,5,6,7,8,33"},
            {{"ss.templates.income.nodiff.change.before", "ss.templates.income.nodiff.change.after"},
             nullptr,
             "0,2,3,4,5,6,7,8",
             "0,2,3,4,5,6,7,8"},
            {{"ss.templates.income.planinprogdoc.months.in.col"},
             nullptr,
             "0,2,3,4,5,6,7,8,10,28,33",
             "0,2,3,4,5,6,7,8,10,28,33"},
            {{"ss.templates.income.planinprogdoc.months.in.row"}, nullptr, "0,4,7,10,28", "0,2,4"},
            {numbered("ss.templates.ib.paramval", 1, 4) +
                 QStringList{"ss.templates.interbudget.subsidyfssr.investment",
                             "ss.templates.interbudget.subsidyfssr.main",
                             "ss.templates.interbudget.subventionfk.main",
                             "ss.templates.ib.ibffpgrant.addnorm", "ss.templates.ib.ibffpgrant.negtransfert",
                             "ss.templates.ib.ibffpgrant.fundamount", "ss.templates.ib.ibffpgrant.budgprov",
                             "ss.templates.ib.ibffpgrant.parts"},
             nullptr, "0,2,6,7,9,10,11,12,13,14,15,19,20", "0,2,6,7,9,10,11,12,13,14,15,19,20"},
            {{"ss.templates.ib.paramval5", "ss.templates.ib.paramval5.severance",
              "ss.templates.ib.paramval5_sumrank"},
             nullptr,
             "0,9,6,7,16,19,20,21",
             "0,9,6,7,16,19,20,21"},
            {{"ss.templates.planning.spplansrcdoc.main"}, nullptr, "0,6,7,10,14,20,22", "0,6,7,10,14,20,22"},
            {{"ss.templates.planning.spchangeplansrcdoc.before",
              "ss.templates.planning.spchangeplansrcdoc.after"},
             nullptr,
             "0,6,7,10,14,20,22,27,28,29",
             "0,6,7,10,14,20,22,27,28,29"},
            {numbered("ss.templates.expense.pl_expensenorm_", 1, 4), nullptr, "0,19,31,25,35,34",
             "0,19,31,25,35"},
            {{"ss.templates.expense.pl_expensenorm_5"}, nullptr, "0,19,31,25,35,34", "0,19,31,25,35,34"},
            {{"ss.templates.expense.pl_expensenorm_main", "ss.templates.expense.pl_expensenorm_main.row",
              "ss.templates.expense.payroll_accounting", "ss.templates.expense.payroll_accounting.row",
              "ss.templates.expense.pl_expensenorm_main.varparams",
              "ss.templates.expense.pl_expensenorm_main.varparams.row",
              "ss.templates.expense.pl_expenseservice_main"},
             nullptr,
             "0,19,21,23,24,25,26,34,35",
             "0,19,21,23,24,25,26,34,35"},
            {{"ss.templates.expense.coefbase"}, nullptr, "0,6,19,21,24,25", "0,6,19,21,24,25"},
            {{"ss.templates.expense.goodsbase"}, nullptr, "0,6,23,24,30,31", "0,6,24,30,31"},
            {{"ss.templates.expense.coefsoul", "ss.templates.execstatetask.volfinance"},
             nullptr,
             "0,19,25,26",
             "0,26"},
            {{"ss.templates.plincomecashplan.col"}, nullptr, "0,2,3,4,5,6,7,8,10", "0,2,3,4,5,6,7,8,10"},
            {{"ss.templates.plincomecashplan.row"}, nullptr, "0,2,7,10", "0,2"},
            {{"ss.templates.plchangeincomecashplan.col.before",
              "ss.templates.plchangeincomecashplan.col.after"},
             nullptr,
             "0,2,3,4,5,6,7,8,28",
             "0,2,3,4,5,6,7,8,28"},
            {{"ss.templates.plchangeincomecashplan.row.before",
              "ss.templates.plchangeincomecashplan.row.after"},
             nullptr,
             "0,2,7,28",
             "0,2"},
        });
    }
    return check(*APreparedFunctionByTemplates, templateName, functionId, documentKind, flag, rejectZero);
}

bool TTemplateCatalogue::checkFuncParamsByTemplate(const QString& templateName, const QString& paramId,
                                                   const QString& documentKind) {
    // The single registration fills only the list for flag false, which is the flag passed to
    // check below. A template other than the one named by this parameter has no entry, so every
    // parameter is refused for it.
    if (!APreparedFuncParamsByTemplates) {
        APreparedFuncParamsByTemplates = build({
            {{"ss.templates.expense.pl_expenseservice_main"},
             nullptr,
             nullptr,
             "1042,1044,1087,1002,1092,1079,1078,1080,1077,1015,1017,1039,1089,1158,1159,1160,1161,1162,1069,"
             "1070"},
        });
    }
    return check(*APreparedFuncParamsByTemplates, templateName, paramId, documentKind, false, false);
}

bool TTemplateCatalogue::check(const Table& table, const QString& templateName, const QString& id,
                               const QString& documentKind, bool flag, bool rejectZero) {
    // Every function list above contains "0", so this has to come before the look-up to have any
    // effect.
    if (rejectZero && id == u"0") return false;
    const QString entry = templateName + u':' + SSBoolToStr(flag);
    // An entry for the kind replaces the general one and is not merged with it. With the income
    // templates, "4" is found in the PLANINDOC entry; a kind without an entry falls back to the
    // general list, where the PLANINPROGDOC registration, the last of the three, has left out "4".
    auto found = table.constFind(documentKind + u':' + entry);
    if (found == table.cend()) found = table.constFind(entry);
    // The commas around the identifier make it match whole items only: "3" is not found in
    // ",0,2,33,". An empty identifier searches for two adjacent commas, which no list contains,
    // and is refused.
    return found != table.cend() && found->contains(u',' + id + u',');
}

}  // namespace tabulon
