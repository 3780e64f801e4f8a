/*
 * Keeps a group of radio buttons in which each button's id is its item's index, so the checked id
 * of the exclusive button group is the choice and no index is stored beside it.
 */
#include "control/SSControlRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tabulon {

TSSRadioGroup::TSSRadioGroup(QWidget* parent) : QGroupBox(parent), FButtons(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    // Only the button that becomes chosen reports: a change of choice is one signal, not two.
    connect(FButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) emit itemIndexChanged(id);
    });
}

QStringList TSSRadioGroup::Items() const {
    QStringList items;
    for (QAbstractButton* button : FButtons->buttons()) items << button->text();
    return items;
}

void TSSRadioGroup::SetItems(const QStringList& items) {
    const bool hadChoice = ItemIndex() >= 0;
    for (QAbstractButton* button : FButtons->buttons()) {
        FButtons->removeButton(button);
        delete button;
    }
    for (int id = 0; id < items.size(); ++id) {
        auto* button = new QRadioButton(items[id], this);
        FButtons->addButton(button, id);
        layout()->addWidget(button);
    }
    // Removing the chosen button toggles nothing, so the loss of the choice is reported here, once
    // the new buttons are in place.
    if (hadChoice) emit itemIndexChanged(-1);
}

int TSSRadioGroup::ItemIndex() const {
    return FButtons->checkedId();
}

void TSSRadioGroup::SetItemIndex(int index) {
    // With 3 items, 3 and -5 both become -1. When nothing is chosen, -1 returns on the next line,
    // so checkedButton() further down is not null.
    if (index < 0 || index >= FButtons->buttons().size()) index = -1;
    if (index == ItemIndex()) return;
    if (index >= 0) {
        FButtons->button(index)->setChecked(true);
        return;
    }
    // An exclusive group never lets its last chosen button go.
    FButtons->setExclusive(false);
    FButtons->checkedButton()->setChecked(false);
    FButtons->setExclusive(true);
    emit itemIndexChanged(-1);
}

}  // namespace tabulon
