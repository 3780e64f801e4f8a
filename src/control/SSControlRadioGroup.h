#pragma once

#include "control/SSControlComponent.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace tabulon {

// A group of radio buttons, one per item, under a caption; at most one is chosen. itemIndexChanged
// fires whenever the chosen item changes, by the user or by a write.
class TSSRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TSSRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const;
    // New items replace the old ones; none of them is chosen.
    void SetItems(const QStringList& items);
    // -1 when no item is chosen.
    int ItemIndex() const;
    // An index outside the items chooses none.
    void SetItemIndex(int index);

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup* FButtons;
};

// A radio group parameter control for the host's forms; its value is the index of the chosen item
// as a decimal, -1 for none. Written, a text that is no integer or no item's index chooses none.
class TSSControlRadioGroup : public TSSRadioGroup, public TSSControlComponent {
    Q_OBJECT
public:
    explicit TSSControlRadioGroup(QWidget* parent = nullptr) : TSSRadioGroup(parent) {}

    QString Get_ControlValue() const override { return QString::number(ItemIndex()); }
    void Set_ControlValue(const QString& value) override { SetItemIndex(itemIndexFromText(value)); }
};

}  // namespace tabulon
