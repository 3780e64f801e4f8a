#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace tabulon {

enum class TFieldType { Text, Integer, Float, Currency };
// Whether an empty value of the field counts as zero.
bool IsNumericField(TFieldType type);

// Identifies a record of a dataset for as long as the record exists.
using TBookmark = std::int64_t;
inline constexpr TBookmark kNoBookmark = -1;

// The host's dataset: a cursor over records with named fields whose values are read and written as
// text. Numbers are written with a point; an empty text is an empty value.
class TNDataSet {
public:
    TNDataSet() = default;
    TNDataSet(const TNDataSet&) = delete;
    TNDataSet& operator=(const TNDataSet&) = delete;
    virtual ~TNDataSet();

    virtual int FieldCount() const = 0;
    // Field positions outside the fields raise EListIndexError.
    virtual QString FieldName(int field) const = 0;
    virtual TFieldType FieldType(int field) const = 0;
    // The field's position, -1 when there is none; names compare without regard to case.
    int FindField(const QString& name) const;
    // The same, raising EListIndexError when there is none.
    int FieldByName(const QString& name) const;

    // The current record's value; the empty text when there is no record.
    virtual QString FieldText(int field) const = 0;
    // Sets a value of the record being edited. A number field refuses a text that is not a number
    // (EConversionError) and keeps its value; decimals may be written with "." or ",".
    void SetFieldText(int field, const QString& text);

    virtual void First() = 0;
    // At the last record, Next sets Eof and stays on that record.
    virtual void Next() = 0;
    virtual bool Eof() const = 0;

    // kNoBookmark when there is no current record.
    virtual TBookmark GetBookmark() const = 0;
    virtual bool BookmarkValid(TBookmark bookmark) const = 0;
    // An invalid bookmark raises ESSError and leaves the position as it was.
    virtual void GotoBookmark(TBookmark bookmark) = 0;

    // Edit puts the current record into edit mode; Post keeps the changes, Cancel drops them. Moving to
    // another record posts first.
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    virtual bool Editing() const = 0;

    // Views of the dataset stop following it while controls are disabled; calls nest.
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return controlsDisabled_ > 0; }

    // The width of the widest value of a field, measured by textWidth; the position is kept.
    int GetMaxColumnSize(const QString& fieldName, const std::function<int(const QString&)>& textWidth);

protected:
    // The text a field of this type stores for text, or EConversionError.
    static QString normalizedFieldText(TFieldType type, const QString& text);
    // Called with a checked field and a normalized text while the record is being edited.
    virtual void storeFieldText(int field, const QString& text) = 0;

private:
    int controlsDisabled_ = 0;
};

// Remembers a dataset's record and disables its controls for a walk over its records; restores both
// when it goes, also when the walk fails.
class TDataSetWalk {
public:
    explicit TDataSetWalk(TNDataSet& dataSet);
    ~TDataSetWalk();
    TDataSetWalk(const TDataSetWalk&) = delete;
    TDataSetWalk& operator=(const TDataSetWalk&) = delete;

private:
    TNDataSet& dataSet_;
    TBookmark bookmark_;
};

}  // namespace tabulon
