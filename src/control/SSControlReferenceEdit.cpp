/*
 * Builds a read-only line with a button beside it and keeps the key apart from the text shown, so
 * the key survives whatever ValueText makes of it.
 */
#include "control/SSControlReferenceEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tabulon {

TSSControlReferenceEdit::TSSControlReferenceEdit(QWidget* parent)
    : QWidget(parent), FLine(new QLineEdit(this)), FButton(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The record comes from the reference book only, so the line is for reading.
    FLine->setReadOnly(true);
    FButton->setText(QStringLiteral("…"));
    FButton->setToolTip(QStringLiteral("Выбрать из справочника"));
    layout->addWidget(FLine, 1);
    layout->addWidget(FButton);
    setFocusProxy(FLine);
    connect(FButton, &QToolButton::clicked, this, &TSSControlReferenceEdit::referenceRequested);
}

void TSSControlReferenceEdit::SetValue(const QString& value) {
    // ValueText is asked only when the key changes: one assigned later does not alter the line
    // until a different key is set.
    if (FValue == value) return;
    FValue = value;
    FLine->setText(ValueText ? ValueText(value) : value);
    emit valueChanged(value);
}

}  // namespace tabulon
