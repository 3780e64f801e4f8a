#pragma once

#include "engine/Formula.h"

#include <memory>

#include <QString>
#include <QStringView>

namespace tabulon::engine {

// One lexical piece of a formula text.
struct Lexeme {
    enum class Kind : std::uint8_t {
        End,
        Number,
        Text,  // a "…" literal, `text` holds it without quotes
        Boolean,
        Error,      // an error literal such as #N/A
        Reference,  // a cell or a range, with an optional sheet prefix in `text`
        Function,   // a name followed by "(" (the parenthesis belongs to the lexeme)
        Name,       // any other word: a defined name if the book has it, `text` holds it
        Array,      // an array constant, in `array`
        Operator,   // `op`: a binary operator, or Percent; "+" and "-" are Add and Subtract
        Open,
        Close,
        Separator,
        Bad,  // `text` says why; `otherBook` when it is a reference to another workbook
    };
    Kind kind = Kind::End;
    int position = 0;  // where it starts in the text
    OpCode op = OpCode::Add;
    double number = 0;
    bool boolean = false;
    ErrorCode error = ErrorCode::None;
    QString text;
    bool hasSheet = false;
    bool isRange = false;
    RefPart first;  // absolute positions; the parser turns relative parts into offsets
    RefPart last;
    std::shared_ptr<const ValueMatrix> array;
    bool otherBook = false;
};

// Splits a formula text into lexemes, one at a time. The "=" that starts a typed formula is not its
// business: the parser removes it.
class Tokenizer {
public:
    Tokenizer(QStringView text, Dialect dialect) : text_(text), dialect_(dialect) {}
    Lexeme next();

private:
    bool at(int i, QChar c) const { return i < text_.size() && text_[i] == c; }
    Lexeme number();
    Lexeme quotedText();
    Lexeme errorLiteral();
    Lexeme word();
    // {1,2;3,4} in files, {1;2|3;4} as typed: numbers, texts, Booleans and errors.
    Lexeme arrayConstant();
    // A name with a bracketed part from `start` on: a table's structured reference, Table1[A] or [@A].
    Lexeme bracketedName(int start);
    Lexeme quotedSheet();
    Lexeme reference(int start, QString sheet, bool hasSheet);
    // Reads a cell, a range, whole columns or whole rows at pos_ into l; false (pos_ unchanged)
    // when there is none.
    bool referenceBody(Lexeme& l);
    // Reads [$]letters[$]digits at pos_; false (pos_ unchanged) when it is not one.
    bool cellPart(RefPart& part);
    // Reads [$]letters (a column) or [$]digits (a row) that end there.
    bool linePart(RefPart& part, bool column);
    Lexeme bad(int position, QString why);

    QStringView text_;
    Dialect dialect_;
    int pos_ = 0;
};

// Column letters of a 0-based column (A, Z, AA, XFD) and back (-1 when not a column).
QString columnLetters(int col);
int columnFromLetters(QStringView letters);

}  // namespace tabulon::engine
