/*
 * Turns a parameter's value into its caption. The parameter's name picks a rule from a table built
 * once per process, and the rule decides whether the value is answered as it stands, formatted as
 * a code by the host, read as a period number or looked up in a reference dataset, in one step or
 * two. A name without a rule answers the value unchanged, and so does a missing host when the rule
 * would need one. No answers are cached here, so each call asks the host anew.
 */
#include "foundation/SSParamCaptions.h"

#include "foundation/SSErrors.h"
#include "foundation/SSHostServices.h"

#include <QHash>

#include <iterator>
#include <optional>

namespace tabulon {

namespace {

using Module = THostDataModule;

// A look-up of a field of the record whose "ID" is the key.
struct Lookup {
    Module module;
    // Both names are string literals, so the table can keep bare pointers; lookUp converts them as
    // Latin-1, which limits them to that character set.
    const char* dataSet;
    const char* field;
};

// Kinds of value are answered by the value itself, a code formatted by the host, a period name, or one
// or two look-ups (the second keyed by the first's answer). Kinds that share a dataset name it alike.
struct CaptionRule {
    // The rules below are filled by position, so a change in the order of these members must be
    // carried into code(), lookup() and the entries written out in braces.
    enum Kind { Value, Code, Term, Reference } kind = Value;
    // Set for Code rules only and null for the others, so it may be read only after kind has been
    // checked.
    const char* codeKind = nullptr;
    Lookup first{};
    // When present, its key is the answer of first, so the field named in first must hold an ID of
    // this dataset.
    std::optional<Lookup> second;
    // A single blank stands for an empty answer.
    bool blankWhenEmpty = false;
};

CaptionRule code(const char* kind) {
    return {CaptionRule::Code, kind, {}, {}, false};
}

// Covers the common case of a single look-up; rules with a second step or a blank answer are
// written out in full in the table.
CaptionRule lookup(Module module, const char* dataSet, const char* field = "CAPTION") {
    return {CaptionRule::Reference, nullptr, {module, dataSet, field}, {}, false};
}

// The table is built on the first call and not changed afterwards, so references and iterators
// into it stay valid for the rest of the process. Several names may share a dataset: NAME_PAYER
// and NAME_COUNTERAGENT both read BUDGRECEIVER, as NAME_BUDGRECEIVER does.
const QHash<QString, CaptionRule>& captionRules() {
    static const QHash<QString, CaptionRule> rules = [] {
        // Gives the same answer as having no entry at all; such entries record that the name is
        // known and its value is its own caption.
        const CaptionRule value{};
        QHash<QString, CaptionRule> r{
            {"NAME_STRING", value},
            {"5", value},
            {"6", value},
            {"NAME_ESTIMATE", lookup(Module::ExpenseDM, "ESTIMATE")},
            {"NAME_BUDGRECEIVER", lookup(Module::StdDM, "BUDGRECEIVER")},
            {"NAME_TERRITORY", lookup(Module::ClientDM, "TERRITORY")},
            {"NAME_PLANINREFKIND", lookup(Module::PlanningDM, "PLANINREFKIND")},
            {"NAME_PLANINREFSRC", lookup(Module::ClientDM, "PLANINREFSRC")},
            {"NAME_KD", code("KD")},
            {"NAME_RECEIVER", lookup(Module::ClientDM, "RECEIVER")},
            {"NAME_PAYER", lookup(Module::StdDM, "BUDGRECEIVER")},
            {"NAME_BUDGET", lookup(Module::ExpenseDM, "BUDGET")},
            {"NAME_DOCUMENT", lookup(Module::SysDM, "DOCUMENT")},
            {"NAME_DISPSTATUS", lookup(Module::SysDM, "DISPSTATUS")},
            {"NAME_DOCUMENTCLASS", lookup(Module::SysDM, "DOCUMENT")},
            {"NAME_REFERENCE", lookup(Module::SysDM, "REFERENCE")},
            {"NAME_RECORD", value},
            {"NAME_YEAR", value},
            {"NAME_NAME", value},
            {"NAME_KDD", code("KDD")},
            {"NAME_IB_VER", lookup(Module::PlanningDM, "IB_VER")},
            {"NAME_IB_FUND", lookup(Module::PlanningDM, "IB_FUND")},
            {"NAME_IB_BUDGET", lookup(Module::PlanningDM, "IB_BUDGET", "BUDGET_NAME")},
            {"NAME_BUDGLEVEL",
             {CaptionRule::Reference,
              nullptr,
              {Module::PlanningDM, "IB_BUDGET", "BUDGLEVEL_ID"},
              Lookup{Module::ExpenseDM, "BUDGLEVEL", "CAPTION"},
              false}},
            {"NAME_IB_REFTYPE", value},
            {"NAME_BUDGLEVEL_NORM", value},
            {"NAME_UNIT", lookup(Module::ClientDM, "UNIT", "NAME")},
            {"NAME_PLANINVAULTBUDGLEVEL", value},
            {"NAME_KDT", code("KDT")},
            {"NAME_KADMD", code("KADM")},
            {"NAME_FINSOURCE", value},
            {"NAME_KESD", code("KES")},
            {"NAME_OKVED", code("OKVED")},
            {"NAME_SP_VERTREE", lookup(Module::PlanningDM, "SP_VERTREE")},
            {"NAME_PLANINDOCTYPE", lookup(Module::PlanningDM, "PLANINDOCTYPE")},
            {"NAME_PLPFP_SCEN", lookup(Module::PlanningDM, "PLPFP_SCEN")},
            {"NAME_PLPFP_SED", lookup(Module::PlanningDM, "PLPFP_SED")},
            {"NAME_PLPFP_CONFIG", lookup(Module::PlanningDM, "PLPFP_CONFIG")},
            {"NAME_IB_SRCREFKIND", lookup(Module::PlanningDM, "IB_SRCREFKIND")},
            {"NAME_IB_INVESTMENT_PROJECT", lookup(Module::PlanningDM, "IB_INVESTMENT_PROJECT")},
            {"NAME_IB_PARAMVALTYPE", lookup(Module::PlanningDM, "IB_PARAMVALTYPE")},
            {"NAME_KFSR", code("KFSR")},
            {"NAME_KCSR", code("KCSR")},
            {"NAME_KVR", code("KVR")},
            {"NAME_KESR", code("KES")},
            {"NAME_KADMR", code("KADM")},
            {"NAME_KDE", code("KDE")},
            {"NAME_KDF", code("KDF")},
            {"NAME_KDR", code("KDR")},
            {"NAME_FINSOURCE_E", value},
            {"NAME_ESTKIND", lookup(Module::ExpenseDM, "ESTKIND")},
            {"NAME_PL_OBJPROP", lookup(Module::PlanningDM, "PL_OBJPROP", "PROPNAME")},
            {"NAME_PL_DEPTAFFILIATION", lookup(Module::PlanningDM, "PL_DEPTAFFILIATION")},
            {"NAME_COUNTERAGENT", lookup(Module::StdDM, "BUDGRECEIVER")},
            {"NAME_KI", code("KI")},
            {"NAME_KDI", code("KDI")},
            {"NAME_KADMI", code("KADM")},
            {"NAME_KESI", code("KES")},
            {"NAME_FINSOURCE_I", value},
            {"NAME_PL_DIRECTION_FORM", lookup(Module::PlanningDM, "PL_DIRECTION_FORM", "Name")},
            {"NAME_PLANINREPFORM", lookup(Module::PlanningDM, "PLANINREPFORM")},
            {"NAME_PL_CATEGORY_TAXPAYER", lookup(Module::PlanningDM, "PL_CATEGORY_TAXPAYER")},
            {"NAME_PL_DIRECTION", lookup(Module::PlanningDM, "PL_DIRECTION", "WARRANT_CODE")},
            {"NAME_PL_STATUS_TAXPAYER", lookup(Module::PlanningDM, "PL_STATUS_TAXPAYER")},
            {"NAME_EXPENSETYPE", lookup(Module::PlanningDM, "EXPENSETYPE")},
            {"NAME_OBJTYPE", lookup(Module::PlanningDM, "OBJTYPE")},
            {"NAME_POST", lookup(Module::PlanningDM, "POST")},
            {"NAME_POSTGROUP", lookup(Module::PlanningDM, "POSTGROUP")},
            {"NAME_POSTCATEGORIE", lookup(Module::PlanningDM, "POSTCATEGORIE")},
            {"NAME_PL_RANK_ETS", lookup(Module::PlanningDM, "PL_RANK_ETS", "NAME")},
            {"NAME_TITLE_FACTOR", lookup(Module::PlanningDM, "TITLE_FACTOR")},
            {"NAME_GOODS", lookup(Module::ClientDM, "GOODS")},
            {"NAME_GOODS_CODE", lookup(Module::ClientDM, "GOODS", "CODE")},
            {"NAME_GOODS_UNIT",
             {CaptionRule::Reference,
              nullptr,
              {Module::ClientDM, "GOODS", "UNIT_ID"},
              Lookup{Module::ClientDM, "UNIT", "NAME"},
              true}},
            {"NAME_PL_BOR_BUDGSERVICE", lookup(Module::PlanningDM, "PL_BOR_BUDGSERVICE")},
            {"NAME_PL_TYPE_INSTITUTION", lookup(Module::PlanningDM, "PL_TYPE_INSTITUTION")},
            {"NAME_PL_CONSUMER", lookup(Module::PlanningDM, "PL_CONSUMER")},
            {"NAME_PL_GF_VARIANTS", lookup(Module::PlanningDM, "PL_GF_VARIANTS")},
            {"NAME_PL_FLYDATATYPE", lookup(Module::PlanningDM, "PL_FLYDATATYPE")},
            {"NAME_TERM", {CaptionRule::Term, nullptr, {}, {}, false}},
            {"NAME_PLANINNORMASSIGN_KIND", lookup(Module::PlanningDM, "PLANINNORMASSIGN_KIND")},
        };
        // Adds NAME_VARPARAM1 to NAME_VARPARAM5, which all read the same dataset.
        for (int i = 1; i <= 5; ++i)
            r.insert(QStringLiteral("NAME_VARPARAM%1").arg(i), lookup(Module::PlanningDM, "PL_GF_VARIANTS"));
        return r;
    }();
    return rules;
}

// Positions in the list are the period numbers less one: 1 to 12 are the months, 13 to 16 the
// quarter totals and 17 the year, so inserting an entry would shift the names of all later
// periods.
QString periodName(const QString& value) {
    static const char* const kPeriods[] = {"Январь",
                                           "Февраль",
                                           "Март",
                                           "Апрель",
                                           "Май",
                                           "Июнь",
                                           "Июль",
                                           "Август",
                                           "Сентябрь",
                                           "Октябрь",
                                           "Ноябрь",
                                           "Декабрь",
                                           "Итого, I квартал",
                                           "Итого, II квартал",
                                           "Итого, III квартал",
                                           "Итого, IV квартал",
                                           "Всего, за год"};
    bool ok = false;
    const int period = value.toInt(&ok);
    // A text that is not an integer, the empty one included, raises; a number outside the list,
    // such as 0 or 18, is answered below with a fixed text instead.
    if (!ok) throw EConversionError(QStringLiteral("«%1» не является номером периода").arg(value));
    if (period < 1 || period > static_cast<int>(std::size(kPeriods)))
        return QStringLiteral("Название периода не задано");
    // "13" reads index 12, the total of the first quarter. The names are UTF-8 literals, hence
    // fromUtf8 here and not the fromLatin1 used for dataset names.
    return QString::fromUtf8(kPeriods[period - 1]);
}

// The key is always matched against the "ID" field and passed on as it came, without trimming. The
// answer is empty when no record matches.
QString lookUp(THostServices& host, const Lookup& lookup, const QString& key) {
    return host.Lookup({lookup.module, QString::fromLatin1(lookup.dataSet)}, QStringLiteral("ID"), key,
                       QString::fromLatin1(lookup.field));
}

}  // namespace

// For callers that surely have a host; the pointer overload does the work and also accepts null.
QString getCaptionByFuncParam(THostServices& host, const QString& funcParam, const QString& value) {
    return getCaptionByFuncParam(&host, funcParam, value);
}

QString getCaptionByFuncParam(THostServices* host, const QString& funcParam, const QString& value) {
    // Names are matched exactly, with regard to case, so "name_kd" finds no rule and gets its
    // value back.
    const auto found = captionRules().constFind(funcParam);
    if (found == captionRules().cend()) return value;
    const CaptionRule& rule = *found;
    // Lets the host be dereferenced freely below. Value and Term rules need no host, so NAME_TERM
    // with "5" still answers the name of May when host is null.
    if (!host && (rule.kind == CaptionRule::Code || rule.kind == CaptionRule::Reference)) return value;
    switch (rule.kind) {
        case CaptionRule::Value:
            return value;
        case CaptionRule::Code:
            // Only codes are trimmed before they are handed over.
            return host->GetFormattedCode(QString::fromLatin1(rule.codeKind), value.trimmed());
        case CaptionRule::Term:
            return periodName(value);
        case CaptionRule::Reference:
            break;
    }
    // For NAME_GOODS_UNIT the value is the ID of a GOODS record; this first step answers its
    // UNIT_ID, and the second reads NAME from the UNIT record with that ID.
    QString caption = lookUp(*host, rule.first, value);
    // Runs even when the first step found nothing; the host is then asked with an empty key.
    if (rule.second) caption = lookUp(*host, *rule.second, caption);
    // Of the rules in the table only NAME_GOODS_UNIT asks for the blank; for the other look-ups an
    // empty answer reaches the caller as the empty text.
    return rule.blankWhenEmpty && caption.isEmpty() ? QStringLiteral(" ") : caption;
}

}  // namespace tabulon
