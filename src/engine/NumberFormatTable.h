#pragma once

#include "engine/NumberFormat.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tabulon::engine {

// The number formats of a book by id: the built-in ids that stored books share (0 General, 1 "0",
// 2 "0.00", 3 "#,##0", 4 "#,##0.00", 9 "0%", 10 "0.00%", 14 the short date, 49 "@" and the others)
// and the book's own codes from id 164 on.
class NumberFormatTable {
public:
    static constexpr int kFirstCustomId = 164;
    static constexpr int kGeneralId = 0;
    static constexpr int kTextId = 49;

    NumberFormatTable();

    bool contains(int id) const { return entries_.contains(id); }
    // The code of an id; an id that the table does not know formats as General.
    QString code(int id) const;
    const NumberFormat& format(int id) const;
    bool isDateTime(int id) const { return format(id).isDateTime(); }

    // The id of a code that the table holds: a built-in one first, then the book's own.
    std::optional<int> find(const QString& code) const;
    // The id of a code, added as the book's own when new; a malformed code is refused with a
    // message in *error and changes nothing.
    std::optional<int> add(const QString& code, QString* error = nullptr);
    // Gives an id the code that a stored book assigns it. A code that does not compile is kept as
    // it stands, so that it is saved again, and formats as General.
    void define(int id, const QString& code);

    // The book's own codes (ids from 164 and ids that a stored book redefined), by id.
    std::vector<std::pair<int, QString>> customFormats() const;

private:
    struct Entry {
        QString code;
        std::shared_ptr<const NumberFormat> format;
        bool builtIn = false;
    };

    void store(int id, const QString& code, std::shared_ptr<const NumberFormat> format, bool builtIn);

    QHash<int, Entry> entries_;
    QHash<QString, int> ids_;
    int nextId_ = kFirstCustomId;
};

}  // namespace tabulon::engine
