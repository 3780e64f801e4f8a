/*
 * Runs the parameter controls through the interface they share, so that a host can store a
 * parameter name and type in them and exchange their value as text. A common list builds one
 * control of each kind together with its change signal, and the first tests loop over it. The
 * later tests build single controls to check the rules of their kind: what counts as checked, as
 * an item's index or as a date, and when a change is reported.
 */
#include "control/SSControlCheckBox.h"
#include "control/SSControlComboBox.h"
#include "control/SSControlDateEdit.h"
#include "control/SSControlEdit.h"
#include "control/SSControlRadioGroup.h"
#include "control/SSControlReferenceEdit.h"
#include "foundation/SSErrors.h"
#include "sheetview/TestApp.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace tabulon;

namespace {

// A parameter control as a host sees it: a widget on its form that offers the interface.
struct ParameterControl {
    std::unique_ptr<QWidget> widget;
    // The control's change signal.
    const char* changed;

    // The cast goes from the widget to the interface of the same object, so the widget must
    // implement it: the result is dereferenced at once. The reference holds as long as the widget
    // lives.
    ISpreadSheetComponent& component() const { return *dynamic_cast<ISpreadSheetComponent*>(widget.get()); }
};

template <class Control>
ParameterControl make(const char* changed) {
    return {std::make_unique<Control>(), changed};
}

// The order matters to the callers: one test pairs the controls with its cases by index, and
// another keeps the first two as the list controls. These two get three items because their value
// is an index, here 0 to 2.
std::vector<ParameterControl> allControls() {
    auto combo = std::make_unique<TSSControlComboBox>();
    combo->addItems({"Январь", "Февраль", "Март"});
    auto radio = std::make_unique<TSSControlRadioGroup>();
    radio->SetItems({"План", "Факт", "Отклонение"});
    std::vector<ParameterControl> controls;
    controls.push_back({std::move(combo), SIGNAL(currentIndexChanged(int))});
    controls.push_back({std::move(radio), SIGNAL(itemIndexChanged(int))});
    controls.push_back(make<TSSControlEdit>(SIGNAL(textChanged(QString))));
    controls.push_back(make<TSSControlCheckBox>(SIGNAL(toggled(bool))));
    controls.push_back(make<TSSControlDateEdit>(SIGNAL(dateChanged(QDate))));
    controls.push_back(make<TSSControlReferenceEdit>(SIGNAL(valueChanged(QString))));
    return controls;
}

class ParameterControlsTest : public sheetview::test::WidgetTest {};

TEST_F(ParameterControlsTest, EachOffersTheInterfaceAndKeepsTheParameterForTheHost) {
    for (const ParameterControl& control : allControls()) {
        ISpreadSheetComponent& component = control.component();
        // The class name goes into the messages, as a failure inside the loop would otherwise not
        // tell which control it came from.
        const char* kind = control.widget->metaObject()->className();
        EXPECT_EQ(component.Get_FunctionParam(), "") << kind;
        EXPECT_EQ(component.Get_FunctionParamType(), TFunctionParamType::fptAuto) << kind;
        component.Set_FunctionParam("PERIOD");
        component.Set_FunctionParamType(TFunctionParamType::fptDocConst);
        EXPECT_EQ(component.Get_FunctionParam(), "PERIOD") << kind;
        EXPECT_EQ(component.Get_FunctionParamType(), TFunctionParamType::fptDocConst) << kind;
    }
}

TEST_F(ParameterControlsTest, WritesReadBackAndAWriteThatChangesNothingFiresNoChange) {
    // A value each control takes, and another text for the same value where it has one.
    struct Case {
        const char* value;
        const char* sameValue;
    };
    // One case for each control, in the order of allControls. A value must differ from what the
    // fresh control holds, or the first write would fire no change.
    const Case cases[] = {
        {"2", " 2"},     {"1", " 1 "}, {"Итого", "Итого"}, {"1", "1"}, {"25.12.2026", "2026-12-25"},
        {"4711", "4711"}};
    std::vector<ParameterControl> controls = allControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        ISpreadSheetComponent& component = controls[i].component();
        const char* kind = controls[i].widget->metaObject()->className();
        QSignalSpy changes(controls[i].widget.get(), controls[i].changed);
        component.Set_ControlValue(cases[i].value);
        EXPECT_EQ(component.Get_ControlValue(), cases[i].value) << kind;
        EXPECT_EQ(changes.count(), 1) << kind;
        component.Set_ControlValue(cases[i].value);
        component.Set_ControlValue(cases[i].sameValue);
        // The control answers in its own form, not in the text last written: after "2026-12-25"
        // the date still reads "25.12.2026".
        EXPECT_EQ(component.Get_ControlValue(), cases[i].value) << kind;
        EXPECT_EQ(changes.count(), 1) << kind;
    }
}

TEST_F(ParameterControlsTest, CheckBoxReadsOneOrZeroAndTakesAnyTextButEmptyOrZeroAsChecked) {
    TSSControlCheckBox box;
    EXPECT_EQ(box.Get_ControlValue(), "0");
    struct Case {
        const char* written;
        bool checked;
    };
    // The text is compared, not its number: "00" counts as checked although it is zero.
    for (const Case& c : {Case{"1", true}, {"0", false}, {"00", true}, {"", false}, {"да", true}}) {
        box.Set_ControlValue(c.written);
        EXPECT_EQ(box.isChecked(), c.checked) << c.written;
        EXPECT_EQ(box.Get_ControlValue(), c.checked ? "1" : "0");
    }
}

TEST_F(ParameterControlsTest, ListControlsChooseNoItemForATextThatIsNoItemsIndex) {
    std::vector<ParameterControl> controls = allControls();
    controls.resize(2);  // the combo box and the radio group
    for (ParameterControl& control : controls) {
        ISpreadSheetComponent& component = control.component();
        for (const char* written : {"abc", "3", "-2", "1.5", ""}) {
            // Each round starts from a chosen item, so that dropping the choice is a real change.
            // The spy comes after this write and does not count it.
            component.Set_ControlValue("1");
            QSignalSpy changes(control.widget.get(), control.changed);
            component.Set_ControlValue(written);
            // With three items the last index is 2, so "3" is refused as well; "-2" also reads
            // back as -1.
            EXPECT_EQ(component.Get_ControlValue(), "-1") << written;
            EXPECT_EQ(changes.count(), 1) << written;
        }
    }
}

TEST_F(ParameterControlsTest, RadioGroupReportsUserChoicesOnceAndNewItemsDropTheChoice) {
    TSSControlRadioGroup group;
    group.SetItems({"План", "Факт"});
    group.show();
    // The three changes are index 0 set by code, index 1 from the click, and -1 when the items are
    // replaced. The new list has an item 1 too, yet the choice does not carry over to it.
    QSignalSpy changes(&group, &TSSRadioGroup::itemIndexChanged);
    group.SetItemIndex(0);
    group.findChildren<QAbstractButton*>()[1]->click();
    EXPECT_EQ(group.Get_ControlValue(), "1");
    group.SetItems({"А", "Б", "В"});
    EXPECT_EQ(group.Items(), (QStringList{"А", "Б", "В"}));
    EXPECT_EQ(group.ItemIndex(), -1);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes[1][0].toInt(), 1);
    EXPECT_EQ(changes[2][0].toInt(), -1);
}

TEST_F(ParameterControlsTest, DateEditRefusesATextThatIsNoDateAndKeepsItsDate) {
    TSSControlDateEdit edit;
    edit.Set_ControlValue("01.03.2015");
    // The spy starts after the first date, so the count of 0 further down covers both the refused
    // texts and "1.3.2015", which is the date the control already holds.
    QSignalSpy changes(&edit, &QDateEdit::dateChanged);
    for (const char* written : {"abc", "", "32.01.2015", "2015-13-01"}) {
        EXPECT_THROW(edit.Set_ControlValue(written), EConversionError) << written;
    }
    EXPECT_EQ(edit.Get_ControlValue(), "01.03.2015");
    edit.Set_ControlValue("1.3.2015");
    EXPECT_EQ(changes.count(), 0);
    // A day or month may be written with one digit; it reads back with two.
    edit.Set_ControlValue("2.3.2015");
    EXPECT_EQ(edit.Get_ControlValue(), "02.03.2015");
}

TEST_F(ParameterControlsTest, ReferenceEditShowsTheHostsTextForItsValue) {
    TSSControlReferenceEdit edit;
    // The host turns the key into the text to show. The control's value stays the key "7", while
    // the line shows the answer.
    edit.ValueText = [](const QString& key) {
        return key == "7" ? QStringLiteral("Образование") : QString();
    };
    // Started before the value is written, so the count of 1 also shows that writing a value
    // requests nothing.
    QSignalSpy requests(&edit, &TSSControlReferenceEdit::referenceRequested);
    edit.Set_ControlValue("7");
    EXPECT_EQ(edit.Line().text(), "Образование");
    EXPECT_EQ(edit.Get_ControlValue(), "7");
    edit.ReferenceButton().click();
    EXPECT_EQ(requests.count(), 1);
}

}  // namespace
