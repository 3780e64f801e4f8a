#pragma once

#include "engine/Area.h"
#include "engine/Value.h"
#include "engine/ValueMatrix.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tabulon::engine {

// The two written forms of a formula: what users type ("=" first, ";" between arguments) and the
// form stored in .xlsx parts (no "=", "," between arguments).
enum class Dialect : std::uint8_t { User, Ooxml };

// A reference token names this sheet id when it was written without a sheet prefix: it then means
// the sheet of whichever cell holds the formula. Real sheet ids start at 1.
constexpr int kOwnSheet = 0;

// The names LET binds are kept (and written to files) with this prefix, which no defined name has;
// users see and type them without it.
inline constexpr QLatin1StringView kLocalNamePrefix{"_xlpm."};

enum class OpCode : std::uint8_t {
    // operands
    Number,
    Text,
    Boolean,
    Error,
    Missing,    // an argument left empty, as in IF(A1;;0)
    Reference,  // one cell
    Range,      // a rectangle
    Name,       // a defined name, looked up when evaluated: `text` is its index in Formula::texts()
    Array,      // an array constant: `text` is its index in Formula::arrays()
    // binary operators
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Concat,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    // unary operators
    Negate,
    Plus,
    Percent,
    Paren,  // parentheses as written: kept so that the text renders as typed
    Function,
};

// One coordinate of a reference: an absolute position, or an offset from the formula's own cell.
// Keeping relative parts as offsets makes a copied formula the same object, and a shift only has to
// touch what it moves.
struct RefPart {
    int row = 0;
    int col = 0;
    bool rowAbsolute = false;
    bool colAbsolute = false;

    int rowAt(int ownRow) const { return rowAbsolute ? row : ownRow + row; }
    int colAt(int ownCol) const { return colAbsolute ? col : ownCol + col; }
    bool operator==(const RefPart&) const = default;
};

// One step of the formula in postfix order. Operands push a value, operators and functions take
// theirs from the stack, so evaluation and rendering need no recursion.
struct Token {
    OpCode op = OpCode::Number;
    ErrorCode error = ErrorCode::None;  // OpCode::Error
    bool boolean = false;               // OpCode::Boolean
    std::uint8_t argCount = 0;          // OpCode::Function
    // Operators here work element by element on ranges (inside SUMPRODUCT and its kin) instead of
    // meeting the formula's row or column.
    bool arrayContext = false;
    std::uint16_t function = 0;  // OpCode::Function: the registry token
    int text = -1;               // OpCode::Text, OpCode::Name: index into Formula::texts()
    double number = 0;           // OpCode::Number
    int sheet = kOwnSheet;       // OpCode::Reference, OpCode::Range
    RefPart first;               // the cell, or the first corner of a range
    RefPart last;                // OpCode::Range: the other corner

    bool isReference() const { return op == OpCode::Reference || op == OpCode::Range; }
    bool operator==(const Token&) const = default;
    // The rectangle the reference covers for a formula at `at` (corners in any order); may reach
    // off the sheet, which evaluation reports as #REF!.
    Area areaAt(CellPos at) const;
};

// Where a formula stands in an array formula of other programs (entered over a range with
// Ctrl+Shift+Enter): the range it was entered over (`rows` by `columns` from the cell it was
// entered in) and the place of its own cell in that range. No rows: no array formula.
struct ArrayPlace {
    int rows = 0;
    int columns = 0;
    int row = 0;
    int column = 0;
    bool operator==(const ArrayPlace&) const = default;
};

// A parsed formula: immutable once built and shared between the cells that hold it. Valid formulas
// alike in relative form are one object however they were made (parsed from a file with or without
// shared formulas, typed, filled, pasted, shifted): the builders answer the living formula with the
// same tokens, texts and arrays when there is one, so that a column of formulas costs one formula
// and writers see its cells as a group. A text that did not parse is kept as it stood and evaluates
// to #NAME?, so that nothing typed is lost; such formulas are never shared, as their text is their
// cell's own. The builders may be called from any thread.
class Formula {
public:
    // The tokens are copied only when no living formula has them, so a parser may keep its buffer.
    static std::shared_ptr<const Formula> make(const std::vector<Token>& tokens, std::vector<QString> texts,
                                               std::vector<std::shared_ptr<const ValueMatrix>> arrays = {});
    static std::shared_ptr<const Formula> invalid(QString text, QString reason, bool namesOtherBook = false);

    bool isValid() const { return valid_; }
    const std::vector<Token>& tokens() const { return tokens_; }
    const std::vector<QString>& texts() const { return texts_; }
    const std::vector<std::shared_ptr<const ValueMatrix>>& arrays() const { return arrays_; }
    // An array formula: all its operators and functions work element by element. The cell it was
    // entered in holds it with its range (files keep it there) and shows the first element of the
    // result; every other cell of the range holds it as its text reads there, with its place, and
    // shows its element of the result (see ValueMatrix::element).
    bool isArrayFormula() const { return array_.rows > 0; }
    // Held by a cell of an array formula's range other than the one it was entered in.
    bool isArrayMember() const { return array_.row > 0 || array_.column > 0; }
    const ArrayPlace& arrayPlace() const { return array_; }
    int arrayRows() const { return array_.rows; }
    int arrayColumns() const { return array_.columns; }
    // This formula entered over `rows` by `columns` cells from its own.
    std::shared_ptr<const Formula> asArrayFormula(int rows, int columns) const;
    // What the cell `row` rows below and `column` columns right of this array formula's cell
    // holds: the same references (relative ones moved so that they still name the same cells).
    std::shared_ptr<const Formula> arrayMember(int row, int column) const;
    // For an invalid formula: the text exactly as given (with its "=") and why it was refused.
    const QString& invalidText() const { return invalidText_; }
    const QString& invalidReason() const { return invalidReason_; }
    // An invalid formula that refers to another workbook ([1]Лист!A1): the value its cell cached
    // from that book stays, since the book is not at hand.
    bool namesOtherBook() const { return namesOtherBook_; }
    // Whether it calls a function whose result changes without any input changing (TODAY).
    bool isVolatile() const { return volatile_; }
    // Whether it uses a defined name (or a name a book may define later).
    bool usesNames() const { return usesNames_; }
    // Whether it binds names with LET (see kLocalNamePrefix).
    bool bindsNames() const { return bindsNames_; }

    // Builders for code that rewrites references (shifting, copy and paste): a copy with other
    // tokens but the same texts.
    std::shared_ptr<const Formula> withTokens(std::vector<Token> tokens) const;

private:
    friend class FormulaPool;
    Formula() = default;
    // The living formula with these parts, or a new one.
    static std::shared_ptr<const Formula> shared(const std::vector<Token>& tokens, std::vector<QString> texts,
                                                 std::vector<std::shared_ptr<const ValueMatrix>> arrays,
                                                 ArrayPlace array);
    void scanTokens();  // volatile_, usesNames_ and bindsNames_

    bool valid_ = true;
    bool volatile_ = false;
    bool usesNames_ = false;
    bool bindsNames_ = false;
    bool namesOtherBook_ = false;
    std::vector<Token> tokens_;
    std::vector<QString> texts_;
    std::vector<std::shared_ptr<const ValueMatrix>> arrays_;
    ArrayPlace array_;
    QString invalidText_;
    QString invalidReason_;
};

// Sheet captions and ids for parsing and rendering references to other sheets.
class SheetNames {
public:
    virtual ~SheetNames() = default;
    // The id of the sheet with this caption (ignoring case), or -1.
    virtual int sheetIdByCaption(const QString& caption) const = 0;
    // The caption of a sheet id, or an empty text when there is no such sheet (any more).
    virtual QString sheetCaption(int id) const = 0;
    // Whether a formula may use this word as a defined name (some scope of the book defines it).
    virtual bool isDefinedName(QStringView /*name*/) const { return false; }
    // A structured reference of a workbook's tables (Table1[Column]) as the reference token it
    // stands for in a formula at `at`; false where there are no such tables (only as files load).
    virtual bool structuredReference(QStringView /*text*/, CellPos /*at*/, Token& /*out*/) const {
        return false;
    }
};

}  // namespace tabulon::engine
