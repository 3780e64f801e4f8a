#pragma once

#include "engine/Formula.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <memory>
#include <span>
#include <vector>

namespace tabulon::engine {

// A name that formulas may use in place of what it stands for: a cell, a range, a constant or a
// formula. It belongs to the whole book or to one sheet; a sheet's name hides a book name of the
// same spelling for the formulas of that sheet.
struct DefinedName {
    QString name;                            // as defined
    int scope = kOwnSheet;                   // kOwnSheet: the whole book; else the sheet id
    std::shared_ptr<const Formula> formula;  // parsed as if it stood in A1 of its sheet
    bool hidden = false;                     // kept for other programs (filters, print areas)
};

// The defined names of a book. Names compare without regard to case, as in formulas. A book
// without names pays nothing for the table: formulas only look here for the names they use.
class DefinedNames {
public:
    // A name formulas can tell from a cell, a function or a Boolean: letters, digits, "_", "." and
    // "\", starting with a letter, "_" or "\", and neither a cell reference (A1, R1C1) nor TRUE or
    // FALSE. Names such as "_xlnm.Print_Area" that other programs define for themselves pass.
    static bool isValidName(QStringView name);

    // Adds the name, or gives a defined one its new formula; throws EngineError for an invalid name.
    void define(DefinedName name);
    // Whether a name of this scope was there to remove.
    bool remove(QStringView name, int scope);
    // Drops the names that belong to a sheet (it is being removed).
    void removeScope(int sheetId);

    // What the name means to a formula on `sheetId`: that sheet's own name, else the book's, or null.
    const DefinedName* find(QStringView name, int sheetId) const;
    // Whether any scope defines the name: formulas may then use it.
    bool contains(QStringView name) const;

    bool empty() const { return names_.empty(); }
    std::span<const DefinedName> all() const { return names_; }
    // For rewriting references (row and column operations): swaps the formula of entry `index`.
    std::shared_ptr<const Formula> exchangeFormula(std::size_t index, std::shared_ptr<const Formula> formula);

private:
    void reindex();

    std::vector<DefinedName> names_;
    QHash<QString, std::vector<int>> byName_;  // case-folded name -> entries of every scope
};

}  // namespace tabulon::engine
