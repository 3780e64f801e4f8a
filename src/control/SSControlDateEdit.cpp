#include "control/SSControlDateEdit.h"

#include "foundation/SSErrors.h"

namespace tabulon {

TSSControlDateEdit::TSSControlDateEdit(QWidget* parent) : QDateEdit(parent) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    setLocale(russian);
    setDisplayFormat(russian.dateFormat(QLocale::ShortFormat));
    setCalendarPopup(true);
}

void TSSControlDateEdit::Set_ControlValue(const QString& value) {
    if (text() == value) return;
    QDate date = locale().toDate(value.trimmed(), displayFormat());
    if (!date.isValid()) date = QDate::fromString(value.trimmed(), Qt::ISODate);
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        throw EConversionError(QStringLiteral("«%1» не является датой").arg(value));
    setDate(date);
}

}  // namespace tabulon
