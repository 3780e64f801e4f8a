/*
 * Holds the dataset operations that need no knowledge of the storage: finding fields by name,
 * checking and normalizing a text before the derived class stores it, and measuring a column.
 * Measuring moves the cursor, so it runs under a TDataSetWalk, which puts the record and the
 * controls back.
 */
#include "foundation/SSDataSet.h"

#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"

#include <cmath>

namespace tabulon {

bool IsNumericField(TFieldType type) {
    return type != TFieldType::Text;
}

TNDataSet::~TNDataSet() = default;

int TNDataSet::FindField(const QString& name) const {
    for (int field = 0; field < FieldCount(); ++field)
        if (FieldName(field).compare(name, Qt::CaseInsensitive) == 0) return field;
    return -1;
}

int TNDataSet::FieldByName(const QString& name) const {
    const int field = FindField(name);
    if (field < 0) throw EListIndexError(QStringLiteral("Поле «%1» не найдено в наборе данных").arg(name));
    return field;
}

void TNDataSet::SetFieldText(int field, const QString& text) {
    // Asked before the edit check, so a bad field position is reported first, whatever the mode.
    const TFieldType type = FieldType(field);
    if (!Editing()) throw ESSError(QStringLiteral("Набор данных не в режиме редактирования"));
    storeFieldText(field, normalizedFieldText(type, text));
}

void TNDataSet::EnableControls() {
    // A call without a matching DisableControls leaves the counter at zero.
    if (controlsDisabled_ > 0) --controlsDisabled_;
}

int TNDataSet::GetMaxColumnSize(const QString& fieldName,
                                const std::function<int(const QString&)>& textWidth) {
    // Resolved before the walk starts, so an unknown name raises without moving the cursor.
    const int field = FieldByName(fieldName);
    TDataSetWalk walk(*this);
    int widest = 0;
    for (First(); !Eof(); Next()) widest = std::max(widest, textWidth(FieldText(field)));
    return widest;
}

QString TNDataSet::normalizedFieldText(TFieldType type, const QString& text) {
    const QString trimmed = text.trimmed();
    // Text is stored untrimmed, while a blank number becomes the empty value.
    if (type == TFieldType::Text || trimmed.isEmpty()) return type == TFieldType::Text ? text : QString();
    bool ok = false;
    if (type == TFieldType::Integer) {
        const qlonglong number = trimmed.toLongLong(&ok);
        if (ok) return QString::number(number);
    } else {
        double number = QString(trimmed).replace(u',', u'.').toDouble(&ok);
        ok = ok && std::isfinite(number);
        // Currency keeps four decimals.
        if (type == TFieldType::Currency) number = std::round(number * 10000) / 10000;
        if (ok) return ShortestNumberText(number);
    }
    throw EConversionError(QStringLiteral("«%1» не является числом").arg(text));
}

TDataSetWalk::TDataSetWalk(TNDataSet& dataSet) : dataSet_(dataSet), bookmark_(dataSet.GetBookmark()) {
    dataSet_.DisableControls();
}

TDataSetWalk::~TDataSetWalk() {
    // The record may have gone during the walk; GotoBookmark would then raise, and an exception
    // leaving a destructor ends the program.
    if (dataSet_.BookmarkValid(bookmark_)) dataSet_.GotoBookmark(bookmark_);
    dataSet_.EnableControls();
}

}  // namespace tabulon
