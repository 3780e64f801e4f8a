/*
 * Checks how getCaptionByFuncParam turns a stored parameter value into text for display, with the
 * kind string choosing the route. Some kinds need one reference lookup, some chain two, code kinds
 * go to the host's formatter, and NAME_TERM takes its names from a fixed set. Kinds without a
 * route give the value back. The fake host answers from references entered beforehand, and the
 * last test passes no host at all.
 */
#include "foundation/SSErrors.h"
#include "foundation/SSParamCaptions.h"

#include "foundation/FakeHostServices.h"

#include <gtest/gtest.h>

using namespace tabulon;
using Module = THostDataModule;
using fakes::FakeHostServices;

TEST(ParamCaptions, ValuesThatNeedNoCaptionComeBackUnchanged) {
    FakeHostServices host;
    // The spaces around 7 must survive, so this route does not trim. "name_estimate" and "Name_KD"
    // show that kinds are matched with regard to case.
    for (const char* kind : {"NAME_STRING", "5", "NAME_YEAR", "NAME_FINSOURCE_I", "NAME_SOMETHING", "",
                             "name_estimate", "Name_KD"})
        EXPECT_EQ(getCaptionByFuncParam(host, kind, " 7 "), " 7 ") << kind;
    // An empty log shows that no lookup was even tried for these kinds.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST(ParamCaptions, ReferenceLookupsByKindOfValue) {
    FakeHostServices host;
    host.references[FakeHostServices::referenceKey(Module::ExpenseDM, "ESTIMATE", "12", "CAPTION")] = "Смета";
    host.references[FakeHostServices::referenceKey(Module::StdDM, "BUDGRECEIVER", "3", "CAPTION")] =
        "Получатель";
    host.references[FakeHostServices::referenceKey(Module::PlanningDM, "PL_DIRECTION_FORM", "1", "Name")] =
        "Форма";
    host.references[FakeHostServices::referenceKey(Module::PlanningDM, "PL_GF_VARIANTS", "2", "CAPTION")] =
        "Вариант";
    host.references[FakeHostServices::referenceKey(Module::PlanningDM, "PL_OBJPROP", "4", "PROPNAME")] =
        "Свойство";
    // Value 13 has no reference, so its caption is empty and not the value itself. Several kinds
    // share a data set: NAME_PAYER and NAME_COUNTERAGENT read BUDGRECEIVER, and NAME_VARPARAM3
    // reads PL_GF_VARIANTS.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"NAME_ESTIMATE", "12", "Смета"},         {"NAME_ESTIMATE", "13", ""},
        {"NAME_BUDGRECEIVER", "3", "Получатель"}, {"NAME_PAYER", "3", "Получатель"},
        {"NAME_COUNTERAGENT", "3", "Получатель"}, {"NAME_PL_DIRECTION_FORM", "1", "Форма"},
        {"NAME_PL_GF_VARIANTS", "2", "Вариант"},  {"NAME_VARPARAM3", "2", "Вариант"},
        {"NAME_PL_OBJPROP", "4", "Свойство"},
    };
    for (const auto& [kind, value, caption] : cases)
        EXPECT_EQ(getCaptionByFuncParam(host, kind, value), caption) << kind;
}

TEST(ParamCaptions, TwoStepLookups) {
    FakeHostServices host;
    // The result of the first lookup is the key of the second: budget 5 gives level 2 in
    // PlanningDM, and level 2 gives its caption in ExpenseDM.
    host.references[FakeHostServices::referenceKey(Module::PlanningDM, "IB_BUDGET", "5", "BUDGLEVEL_ID")] =
        "2";
    host.references[FakeHostServices::referenceKey(Module::ExpenseDM, "BUDGLEVEL", "2", "CAPTION")] =
        "Областной";
    host.references[FakeHostServices::referenceKey(Module::ClientDM, "GOODS", "8", "UNIT_ID")] = "9";
    host.references[FakeHostServices::referenceKey(Module::ClientDM, "UNIT", "9", "NAME")] = "шт.";
    // Item 10 points to unit 11, which has no entry, so here the second step is the one that finds
    // nothing.
    host.references[FakeHostServices::referenceKey(Module::ClientDM, "GOODS", "10", "UNIT_ID")] = "11";
    EXPECT_EQ(getCaptionByFuncParam(host, "NAME_BUDGLEVEL", "5"), "Областной");
    EXPECT_EQ(getCaptionByFuncParam(host, "NAME_BUDGLEVEL", "6"), "");
    EXPECT_EQ(getCaptionByFuncParam(host, "NAME_GOODS_UNIT", "8"), "шт.");
    // A unit that cannot be found gives a single space, whichever step failed, while a missing
    // budget level gives an empty string.
    EXPECT_EQ(getCaptionByFuncParam(host, "NAME_GOODS_UNIT", "10"), " ");
    EXPECT_EQ(getCaptionByFuncParam(host, "NAME_GOODS_UNIT", "404"), " ");
    EXPECT_EQ(getCaptionByFuncParam(host, "NAME_UNIT", "9"), "шт.");
}

TEST(ParamCaptions, CodesGoTrimmedToTheFormatterOfTheirKind) {
    FakeHostServices host;
    // The fake formatter answers "kind[code]", which reveals both arguments. "  101 02 " arrives
    // as "101 02", with the outer spaces gone and the inner one kept. The formatter's kind is not
    // always the rest of the name: NAME_KADMI uses KADM and NAME_KESR uses KES.
    const std::pair<const char*, const char*> cases[] = {{"NAME_KD", "KD[101 02]"},
                                                         {"NAME_KADMI", "KADM[101 02]"},
                                                         {"NAME_KESR", "KES[101 02]"},
                                                         {"NAME_OKVED", "OKVED[101 02]"}};
    for (const auto& [kind, caption] : cases)
        EXPECT_EQ(getCaptionByFuncParam(host, kind, "  101 02 "), caption);
}

TEST(ParamCaptions, PeriodNames) {
    FakeHostServices host;
    // Numbers 1 to 12 are months, 13 to 16 the quarter totals and 17 the whole year. Numbers on
    // either side, such as 0, 18 or -3, get a fixed text and no error.
    const std::pair<const char*, const char*> cases[] = {{"1", "Январь"},
                                                         {"4", "Апрель"},
                                                         {"12", "Декабрь"},
                                                         {"13", "Итого, I квартал"},
                                                         {"16", "Итого, IV квартал"},
                                                         {"17", "Всего, за год"},
                                                         {"0", "Название периода не задано"},
                                                         {"18", "Название периода не задано"},
                                                         {"-3", "Название периода не задано"}};
    for (const auto& [value, caption] : cases)
        EXPECT_EQ(getCaptionByFuncParam(host, "NAME_TERM", value), caption);
    // Text that is not a number, the empty string included, raises an error and does not fall back
    // to the fixed text.
    EXPECT_THROW(getCaptionByFuncParam(host, "NAME_TERM", "апрель"), EConversionError);
    EXPECT_THROW(getCaptionByFuncParam(host, "NAME_TERM", ""), EConversionError);
}

TEST(ParamCaptions, WithoutAHostPeriodsAreNamedAndTheRestAnswersTheValue) {
    // Period names need no host, so 4 still becomes April. Kinds that would ask the host for a
    // lookup or a formatted code return the value instead.
    const std::pair<const char*, const char*> cases[] = {
        {"NAME_TERM", "Апрель"}, {"NAME_STRING", "4"}, {"NAME_ESTIMATE", "4"}, {"NAME_KD", "4"}, {"", "4"}};
    for (const auto& [kind, caption] : cases)
        EXPECT_EQ(getCaptionByFuncParam(nullptr, kind, "4"), caption) << kind;
    EXPECT_THROW(getCaptionByFuncParam(nullptr, "NAME_TERM", "апрель"), EConversionError);
}
