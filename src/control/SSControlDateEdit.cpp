/*
 * Shows dates in the Russian short form and reads three written forms, tried in order.
 */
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
    const QString typed = value.trimmed();
    QDate date;
    for (const QString& format :
         {displayFormat(), QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        // The first valid result wins: 2026-12-25 fails the two dotted forms and is read by the
        // third.
        date = locale().toDate(typed, format);
        if (date.isValid()) break;
    }
    // Tested before setDate, so a refused text leaves the date alone.
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        throw EConversionError(QStringLiteral("«%1» не является датой").arg(value));
    setDate(date);
}

}  // namespace tabulon
