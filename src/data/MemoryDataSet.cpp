/*
 * Keeps records in a vector with a cursor and at most one edit buffer. Edit copies the current
 * record's values into the buffer, reads then come from the buffer, and Post moves it back into
 * the record. The buffer belongs to whatever record the cursor is on, so a pending edit is posted
 * before the cursor moves.
 */
#include "data/MemoryDataSet.h"

#include "foundation/SSErrors.h"

#include <algorithm>

namespace tabulon {

TMemoryDataSet::TMemoryDataSet(QList<TFieldDef> fields) : fields_(std::move(fields)) {}

const TMemoryDataSet::TFieldDef& TMemoryDataSet::fieldDef(int field) const {
    if (field < 0 || field >= FieldCount()) throw EListIndexError(field);
    return fields_[field];
}

QString TMemoryDataSet::FieldName(int field) const {
    return fieldDef(field).name;
}

TFieldType TMemoryDataSet::FieldType(int field) const {
    return fieldDef(field).type;
}

QString TMemoryDataSet::FieldText(int field) const {
    // Called for its range check alone, so a bad field number raises even when there is no record.
    fieldDef(field);
    if (editBuffer_) return (*editBuffer_)[field];
    return current_ < 0 ? QString() : records_[current_].values[field];
}

void TMemoryDataSet::AppendRecord(const QStringList& values) {
    if (values.size() != FieldCount())
        throw ESSError(QStringLiteral("Запись из %1 значений не подходит набору данных из %2 полей")
                           .arg(values.size())
                           .arg(FieldCount()));
    // All values are checked before anything changes: a bad number leaves the records, the cursor
    // and a pending edit as they were.
    QStringList stored;
    stored.reserve(values.size());
    for (int field = 0; field < FieldCount(); ++field)
        stored << normalizedFieldText(fields_[field].type, values[field]);
    if (Editing()) Post();
    records_.push_back(Record{nextBookmark_++, std::move(stored)});
    current_ = RecordCount() - 1;
    eof_ = false;
}

void TMemoryDataSet::moveTo(qsizetype record) {
    if (Editing()) Post();
    current_ = record;
    eof_ = false;
}

void TMemoryDataSet::First() {
    if (records_.empty()) {
        eof_ = true;
        return;
    }
    moveTo(0);
}

void TMemoryDataSet::Next() {
    if (current_ + 1 < RecordCount()) {
        moveTo(current_ + 1);
    } else {
        // On the last record the cursor stays and only the end flag is set: with 3 records it
        // remains at index 2, whose fields can still be read.
        if (Editing()) Post();
        eof_ = true;
    }
}

TBookmark TMemoryDataSet::GetBookmark() const {
    return current_ < 0 ? kNoBookmark : records_[current_].bookmark;
}

std::vector<TMemoryDataSet::Record>::const_iterator TMemoryDataSet::findRecord(TBookmark bookmark) const {
    const auto found =
        std::lower_bound(records_.begin(), records_.end(), bookmark,
                         [](const Record& record, TBookmark b) { return record.bookmark < b; });
    // The search gives the first bookmark not below the wanted one, so equality has to be tested
    // separately.
    return found != records_.end() && found->bookmark == bookmark ? found : records_.end();
}

bool TMemoryDataSet::BookmarkValid(TBookmark bookmark) const {
    return findRecord(bookmark) != records_.end();
}

void TMemoryDataSet::GotoBookmark(TBookmark bookmark) {
    const auto found = findRecord(bookmark);
    if (found == records_.end()) throw ESSError(QStringLiteral("Запись набора данных не найдена"));
    moveTo(found - records_.begin());
}

void TMemoryDataSet::Edit() {
    if (current_ < 0) throw ESSError(QStringLiteral("В наборе данных нет записи для редактирования"));
    // A second Edit keeps what has been entered so far.
    if (!editBuffer_) editBuffer_ = records_[current_].values;
}

void TMemoryDataSet::Post() {
    if (!editBuffer_) return;
    records_[current_].values = std::move(*editBuffer_);
    editBuffer_.reset();
    // Told last, so an override finds the new values stored and the edit closed.
    recordPosted(current_);
}

const QStringList& TMemoryDataSet::RecordValues(qsizetype record) const {
    if (record < 0 || record >= RecordCount()) throw EListIndexError(record);
    return records_[record].values;
}

// Needs an open edit and a field in range, as the buffer is indexed directly.
void TMemoryDataSet::storeFieldText(int field, const QString& text) {
    (*editBuffer_)[field] = text;
}

}  // namespace tabulon
