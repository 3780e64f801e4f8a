#pragma once

#include "foundation/SSDataSet.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

namespace tabulon {

// A dataset held in memory: the records a test or the command-line tool builds, or a copy of what a
// host supplies.
class TMemoryDataSet : public TNDataSet {
public:
    struct TFieldDef {
        QString name;
        TFieldType type = TFieldType::Text;
    };

    explicit TMemoryDataSet(QList<TFieldDef> fields);

    // Appends a record with one text per field, checked as SetFieldText checks them, and makes it the
    // current record. A wrong number of values or a bad number raises and appends nothing.
    void AppendRecord(const QStringList& values);
    qsizetype RecordCount() const { return static_cast<qsizetype>(records_.size()); }
    // The stored values of a record, by its place in the dataset.
    const QStringList& RecordValues(qsizetype record) const;

    int FieldCount() const override { return static_cast<int>(fields_.size()); }
    QString FieldName(int field) const override;
    TFieldType FieldType(int field) const override;
    QString FieldText(int field) const override;

    void First() override;
    void Next() override;
    bool Eof() const override { return eof_; }

    TBookmark GetBookmark() const override;
    bool BookmarkValid(TBookmark bookmark) const override;
    void GotoBookmark(TBookmark bookmark) override;

    void Edit() override;
    void Post() override;
    void Cancel() override { editBuffer_.reset(); }
    bool Editing() const override { return editBuffer_.has_value(); }

protected:
    void storeFieldText(int field, const QString& text) override;
    // Told after an edited record's values were stored, with the record's place.
    virtual void recordPosted(qsizetype /*record*/) {}

private:
    struct Record {
        TBookmark bookmark;
        QStringList values;
    };
    const TFieldDef& fieldDef(int field) const;
    std::vector<Record>::const_iterator findRecord(TBookmark bookmark) const;
    void moveTo(qsizetype record);

    QList<TFieldDef> fields_;
    // Appended in ascending bookmark order, so a bookmark is found by binary search.
    std::vector<Record> records_;
    TBookmark nextBookmark_ = 0;
    qsizetype current_ = -1;
    bool eof_ = true;
    std::optional<QStringList> editBuffer_;
};

}  // namespace tabulon
