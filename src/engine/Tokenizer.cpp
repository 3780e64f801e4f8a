/*
 * Cuts a formula text into lexemes on demand: next() skips spaces, judges by the first character
 * and hands over to a reader for that kind of piece, which leaves pos_ just after what it took.
 * References are read by trial: referenceBody(), cellPart() and linePart() leave pos_ where it was
 * when they fail, so another reading can follow, and reference() then adds the sheet and checks
 * what comes behind. The dialect picks the separators and the decimal point. Failures go through
 * bad(), which also ends the scan; pos_ is the only state that changes between calls.
 */
#include "engine/Tokenizer.h"

#include <charconv>
#include <string>

namespace tabulon::engine {

namespace {

// ASCII digits only: number() narrows these characters to char, and the row readers subtract '0'
// from them.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// Characters of names: function names, sheet names without quotes, cell references.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

}  // namespace

// Letters count from 1 with no zero digit, hence the n - 1 in each step. Column 27: n = 28 gives
// B, then n = 27 / 26 = 1 gives A, so the result is AB.
QString columnLetters(int col) {
    QString letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// The reverse of columnLetters(), in either case: AB is 1 * 26 + 2 = 28, so column 27. The limit
// of three letters also keeps n small enough not to overflow.
int columnFromLetters(QStringView letters) {
    if (letters.isEmpty() || letters.size() > 3) return -1;
    int n = 0;
    for (QChar c : letters) {
        if (!isAsciiLetter(c)) return -1;
        n = n * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return n <= kMaxColumns ? n - 1 : -1;
}

// Jumps to the end of the text, so the call of next() after an error returns End instead of
// reading on from the middle of a broken piece.
Lexeme Tokenizer::bad(int position, QString why) {
    Lexeme l;
    l.kind = Lexeme::Kind::Bad;
    l.position = position;
    l.text = std::move(why);
    pos_ = static_cast<int>(text_.size());
    return l;
}

Lexeme Tokenizer::next() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
    Lexeme l;
    l.position = pos_;
    // The default kind is End, and pos_ stays put, so further calls keep returning End.
    if (pos_ >= text_.size()) return l;
    const QChar c = text_[pos_];
    const QChar separator = dialect_ == Dialect::User ? u';' : u',';
    auto single = [&](Lexeme::Kind kind, OpCode op = OpCode::Add) {
        ++pos_;
        l.kind = kind;
        l.op = op;
        return l;
    };
    if (c == separator) return single(Lexeme::Kind::Separator);
    // A digit may open whole rows such as 1:3, which number() would cut off after the 1. The trial
    // goes into a scratch lexeme; on success pos_ goes back and reference() reads it again with
    // its checks on what follows. On failure pos_ has not moved and the number is read below.
    if (isDigit(c)) {
        const int start = pos_;
        Lexeme rows;
        if (referenceBody(rows)) {
            pos_ = start;
            return reference(start, QString(), false);
        }
    }
    if (isDigit(c) || (c == u'.' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) return number();
    switch (c.unicode()) {
        case u'"':
            return quotedText();
        case u'{':
            return arrayConstant();
        case u'#':
            return errorLiteral();
        case u'\'':
            return quotedSheet();
        case u'(':
            return single(Lexeme::Kind::Open);
        case u')':
            return single(Lexeme::Kind::Close);
        case u'+':
            return single(Lexeme::Kind::Operator, OpCode::Add);
        case u'-':
            return single(Lexeme::Kind::Operator, OpCode::Subtract);
        case u'*':
            return single(Lexeme::Kind::Operator, OpCode::Multiply);
        case u'/':
            return single(Lexeme::Kind::Operator, OpCode::Divide);
        case u'^':
            return single(Lexeme::Kind::Operator, OpCode::Power);
        case u'&':
            return single(Lexeme::Kind::Operator, OpCode::Concat);
        case u'%':
            return single(Lexeme::Kind::Operator, OpCode::Percent);
        case u'=':
            return single(Lexeme::Kind::Operator, OpCode::Equal);
        case u'<':
            // Two-character operators are tried before the single one, or <= would come out as
            // Less and Equal. The extra step takes the first character, single() the second.
            if (at(pos_ + 1, u'=')) return ++pos_, single(Lexeme::Kind::Operator, OpCode::LessEqual);
            if (at(pos_ + 1, u'>')) return ++pos_, single(Lexeme::Kind::Operator, OpCode::NotEqual);
            return single(Lexeme::Kind::Operator, OpCode::Less);
        case u'>':
            if (at(pos_ + 1, u'=')) return ++pos_, single(Lexeme::Kind::Operator, OpCode::GreaterEqual);
            return single(Lexeme::Kind::Operator, OpCode::Greater);
        default:
            break;
    }
    if (c == u'[') return bracketedName(pos_);
    if (isWordChar(c) || c == u'$') return word();
    return bad(pos_, QStringLiteral("Недопустимый символ «%1»").arg(c));
}

// Collects the number as plain ASCII with a point, whatever the dialect, because std::from_chars
// knows no other decimal sign.
Lexeme Tokenizer::number() {
    Lexeme l;
    l.position = pos_;
    std::string digits;
    auto takeDigits = [&] {
        while (pos_ < text_.size() && isDigit(text_[pos_]))
            digits += static_cast<char>(text_[pos_++].unicode());
    };
    takeDigits();
    // A comma is a decimal point only where it cannot separate arguments.
    const bool commaIsPoint = dialect_ == Dialect::User;
    // A point is taken even with no digit after it, a comma only before a digit or at the end of
    // the text. As typed, 1,5 becomes 1.5; in the other dialect the number stops at 1 and the
    // comma is left as a separator.
    if (pos_ < text_.size() && (text_[pos_] == u'.' || (commaIsPoint && text_[pos_] == u',')) &&
        (pos_ + 1 >= text_.size() || isDigit(text_[pos_ + 1]) || text_[pos_] == u'.')) {
        digits += '.';
        ++pos_;
        takeDigits();
    }
    // The exponent is taken only when a digit follows the optional sign: 2E-3 becomes 2e-3, and a
    // plus is dropped. In 2E the letter stays unread and the check below refuses the number.
    if (pos_ < text_.size() && (text_[pos_] == u'e' || text_[pos_] == u'E')) {
        int p = pos_ + 1;
        if (at(p, u'+') || at(p, u'-')) ++p;
        if (p < text_.size() && isDigit(text_[p])) {
            digits += 'e';
            if (text_[pos_ + 1] == u'-') digits += '-';
            pos_ = p;
            takeDigits();
        }
    }
    // Refuses 12abc, and also 1.2.3, since the point is a word character too.
    if (pos_ < text_.size() && isWordChar(text_[pos_]))
        return bad(l.position, QStringLiteral("Неверное число"));
    // Also refuses what a double cannot hold, such as 1e999, and a lone point, which
    // arrayConstant() lets through to here.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), l.number);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return bad(l.position, QStringLiteral("Неверное число"));
    l.kind = Lexeme::Kind::Number;
    return l;
}

Lexeme Tokenizer::quotedText() {
    Lexeme l;
    l.position = pos_++;
    for (;;) {
        if (pos_ >= text_.size()) return bad(l.position, QStringLiteral("Не закрыты кавычки"));
        const QChar c = text_[pos_++];
        if (c == u'"') {
            // A doubled quote stands for one quote in the text: "a""b" gives a"b. A single one
            // closes the literal.
            if (!at(pos_, u'"')) break;
            ++pos_;
        }
        l.text += c;
    }
    l.kind = Lexeme::Kind::Text;
    return l;
}

// Expects pos_ at `start`, with an opening bracket somewhere ahead. The name keeps its brackets as
// written.
Lexeme Tokenizer::bracketedName(int start) {
    int p = pos_;
    while (p < text_.size() && text_[p] != u'[') ++p;
    // [1]Sheet!A1 names another workbook: not read here.
    int digits = p + 1;
    while (digits < text_.size() && isDigit(text_[digits])) ++digits;
    if (digits > p + 1 && at(digits, u']')) {
        Lexeme l = bad(start, QStringLiteral("Ссылка на другую книгу"));
        l.otherBook = true;
        return l;
    }
    int depth = 0;
    for (; p < text_.size(); ++p) {
        // An apostrophe escapes the next character, so a bracket behind it does not count towards
        // the depth: Table1[a']b] ends at its last bracket.
        if (text_[p] == u'\'') {
            ++p;
        } else if (text_[p] == u'[') {
            ++depth;
        } else if (text_[p] == u']' && --depth == 0) {
            ++p;
            break;
        }
    }
    if (depth != 0) return bad(start, QStringLiteral("Не закрыта скобка «[»"));
    Lexeme l;
    l.kind = Lexeme::Kind::Name;
    l.position = start;
    l.text = text_.mid(start, p - start).toString();
    pos_ = p;
    return l;
}

// Each pass reads one element and then the sign after it, so an empty element, and with it an
// empty array, is refused. The separators differ from dialect to dialect so that they cannot clash
// with the decimal comma: as typed, {1,5;2} is one row of 1.5 and 2.
Lexeme Tokenizer::arrayConstant() {
    const int start = pos_++;
    const QChar columnSeparator = dialect_ == Dialect::User ? u';' : u',';
    const QChar rowSeparator = dialect_ == Dialect::User ? u'|' : u';';
    std::vector<std::vector<Value>> rows(1);
    auto skipSpaces = [&] {
        while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
    };
    for (;;) {
        skipSpaces();
        double sign = 1;
        // Only numbers can be negative: the other branches ask for sign == 1, so -TRUE ends in the
        // error branch, while a plus is accepted and has no effect.
        if (at(pos_, u'-') || at(pos_, u'+')) sign = text_[pos_++] == u'-' ? -1 : 1;
        Value element;
        if (pos_ < text_.size() && (isDigit(text_[pos_]) || text_[pos_] == u'.')) {
            const Lexeme n = number();
            if (n.kind == Lexeme::Kind::Bad) return n;
            element = Value(sign * n.number);
        } else if (sign == 1 && at(pos_, u'"')) {
            const Lexeme t = quotedText();
            if (t.kind == Lexeme::Kind::Bad) return t;
            element = Value(t.text);
        } else if (sign == 1 && at(pos_, u'#')) {
            const Lexeme e = errorLiteral();
            if (e.kind == Lexeme::Kind::Bad) return e;
            element = Value::error(e.error);
        } else if (sign == 1 && text_.mid(pos_).startsWith(u"TRUE", Qt::CaseInsensitive)) {
            pos_ += 4;
            element = Value::boolean(true);
        } else if (sign == 1 && text_.mid(pos_).startsWith(u"FALSE", Qt::CaseInsensitive)) {
            pos_ += 5;
            element = Value::boolean(false);
        } else {
            return bad(pos_, QStringLiteral("Неверный элемент массива"));
        }
        rows.back().push_back(std::move(element));
        skipSpaces();
        if (at(pos_, columnSeparator)) {
            ++pos_;
        } else if (at(pos_, rowSeparator)) {
            ++pos_;
            rows.emplace_back();
        } else if (at(pos_, u'}')) {
            ++pos_;
            break;
        } else {
            return bad(pos_, QStringLiteral("Ожидается «}»"));
        }
    }
    auto matrix =
        std::make_shared<ValueMatrix>(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The matrix is as wide as the first row, so each row's length must be checked before its
        // elements are stored.
        if (rows[r].size() != rows[0].size())
            return bad(start, QStringLiteral("Строки массива разной длины"));
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            matrix->at(static_cast<int>(r), static_cast<int>(c)) = std::move(rows[r][c]);
    }
    Lexeme l;
    l.kind = Lexeme::Kind::Array;
    l.position = start;
    l.array = std::move(matrix);
    return l;
}

Lexeme Tokenizer::errorLiteral() {
    Lexeme l;
    l.position = pos_;
    for (int code = 1; code <= 7; ++code) {
        const QString literal = errorText(static_cast<ErrorCode>(code));
        if (text_.mid(pos_).startsWith(literal, Qt::CaseInsensitive)) {
            pos_ += static_cast<int>(literal.size());
            l.kind = Lexeme::Kind::Error;
            l.error = static_cast<ErrorCode>(code);
            // A range one of whose corners is gone (#REF!:B4, #REF!:#REF!) is gone as a whole.
            if (l.error == ErrorCode::Ref && at(pos_, u':')) {
                const int colon = pos_++;
                RefPart corner;
                if (text_.mid(pos_).startsWith(literal, Qt::CaseInsensitive))
                    pos_ += static_cast<int>(literal.size());
                else if (!cellPart(corner))
                    pos_ = colon;
            }
            return l;
        }
    }
    return bad(l.position, QStringLiteral("Неизвестное значение ошибки"));
}

Lexeme Tokenizer::quotedSheet() {
    const int start = pos_++;
    QString sheet;
    for (;;) {
        if (pos_ >= text_.size()) return bad(start, QStringLiteral("Не закрыто имя листа"));
        const QChar c = text_[pos_++];
        if (c == u'\'') {
            // A doubled apostrophe is one apostrophe of the name: 'It''s'!A1 names the sheet It's.
            if (!at(pos_, u'\'')) break;
            ++pos_;
        }
        sheet += c;
    }
    if (!at(pos_, u'!') || sheet.isEmpty())
        return bad(start, QStringLiteral("Ожидается «!» после имени листа"));
    ++pos_;
    return reference(start, std::move(sheet), true);
}

// The character behind the word decides first: "!" makes it a sheet, "[" a table name, "(" a
// function. The function test must precede the cell test, or LOG10( would be read as the cell
// LOG10. Then come a reference, a Boolean, and last a plain name.
Lexeme Tokenizer::word() {
    const int start = pos_;
    int end = pos_;
    while (end < text_.size() && (isWordChar(text_[end]) || text_[end] == u'$')) ++end;
    const QStringView name = text_.mid(start, end - start);
    if (at(end, u'!') && !name.contains(u'$')) {
        pos_ = end + 1;
        return reference(start, name.toString(), true);
    }
    if (at(end, u'[') && !name.contains(u'$')) return bracketedName(start);
    if (at(end, u'(') && !name.contains(u'$')) {
        Lexeme l;
        l.kind = Lexeme::Kind::Function;
        l.position = start;
        l.text = name.toString();
        pos_ = end + 1;
        return l;
    }
    Lexeme probe;
    // The reference must cover the whole word; it may go beyond it, as in A1:B2, where the word
    // ends at the colon. In A1.x the trial stops after A1, so the word is a name.
    if (referenceBody(probe) && pos_ >= end) {
        pos_ = start;
        return reference(start, QString(), false);
    }
    pos_ = end;
    if (name.compare(u"TRUE", Qt::CaseInsensitive) == 0 || name.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
        Lexeme l;
        l.kind = Lexeme::Kind::Boolean;
        l.position = start;
        l.boolean = name.size() == 4;
        return l;
    }
    Lexeme l;
    l.kind = Lexeme::Kind::Name;
    l.position = start;
    l.text = name.toString();
    // A dollar sign is valid only in references, so a word such as $foo cannot be a defined name.
    if (name.contains(u'$')) return bad(start, QStringLiteral("Неизвестное имя «%1»").arg(name));
    return l;
}

// Reads what follows the sheet prefix, with pos_ behind the "!", or a reference without one.
// `start` is where the whole piece begins, prefix included, so errors point there.
Lexeme Tokenizer::reference(int start, QString sheet, bool hasSheet) {
    Lexeme l;
    l.position = start;
    l.text = std::move(sheet);
    l.hasSheet = hasSheet;
    // Other programs write a reference whose cells are gone as the sheet and #REF!.
    if (hasSheet && text_.mid(pos_).startsWith(u"#REF!", Qt::CaseInsensitive)) {
        pos_ += 5;
        l.kind = Lexeme::Kind::Error;
        l.error = ErrorCode::Ref;
        return l;
    }
    if (!referenceBody(l)) return bad(start, QStringLiteral("Неверная ссылка на ячейку"));
    if (at(pos_, u':') && text_.mid(pos_ + 1).startsWith(u"#REF!", Qt::CaseInsensitive)) {
        pos_ += 6;  // B4:#REF!: the range is gone with its other corner
        Lexeme gone;
        gone.kind = Lexeme::Kind::Error;
        gone.position = start;
        gone.error = ErrorCode::Ref;
        return gone;
    }
    // referenceBody() does not look at what follows a complete cell or range, so leftovers are
    // caught here: Sheet1!A1B is refused instead of being split into A1 and B.
    if (pos_ < text_.size() && (isWordChar(text_[pos_]) || text_[pos_] == u'$' || text_[pos_] == u'!'))
        return bad(start, QStringLiteral("Неверная ссылка на ячейку"));
    l.kind = Lexeme::Kind::Reference;
    return l;
}

// Cells are tried before whole lines. Corners are stored in the order written: B2:A1 keeps B2 as
// `first`.
bool Tokenizer::referenceBody(Lexeme& l) {
    const int begin = pos_;
    if (cellPart(l.first)) {
        if (!at(pos_, u':')) return true;
        const int colon = pos_++;
        l.isRange = cellPart(l.last);
        // "B4:#REF!": the cell, and the lost corner after it (see reference()).
        if (!l.isRange && text_.mid(colon + 1).startsWith(u"#REF!", Qt::CaseInsensitive)) {
            pos_ = colon;
            return true;
        }
        // A cell with a colon but no second cell is refused as a whole, not cut down to the first
        // cell.
        if (!l.isRange) pos_ = begin;
        return l.isRange;
    }
    // Whole columns (A:C) or whole rows (1:3): ranges that span the other axis entirely.
    for (const bool columns : {true, false}) {
        RefPart a, b;
        // The previous try may have moved pos_ past its first part, so each one starts again from
        // `begin`.
        pos_ = begin;
        if (!linePart(a, columns) || !at(pos_, u':')) continue;
        ++pos_;
        if (!linePart(b, columns)) continue;
        if (columns) {
            // The spanned axis is marked absolute so that it does not turn into offsets and the
            // range keeps its full length wherever the formula stands. A:$C gives columns 0 and 2,
            // only the second absolute, over rows 0 to kMaxRows - 1.
            l.first = {0, a.col, true, a.colAbsolute};
            l.last = {kMaxRows - 1, b.col, true, b.colAbsolute};
        } else {
            l.first = {a.row, 0, a.rowAbsolute, true};
            l.last = {b.row, kMaxColumns - 1, b.rowAbsolute, true};
        }
        l.isRange = true;
        return true;
    }
    pos_ = begin;
    return false;
}

bool Tokenizer::linePart(RefPart& part, bool column) {
    int p = pos_;
    const bool absolute = at(p, u'$');
    if (absolute) ++p;
    const int from = p;
    long long n = 0;
    // Eight characters at most, so n cannot overflow; a ninth letter or digit fails the next
    // check.
    while (p < text_.size() && p - from < 8 && (column ? isAsciiLetter(text_[p]) : isDigit(text_[p]))) {
        if (!column) n = n * 10 + (text_[p].unicode() - u'0');
        ++p;
    }
    // The part must end here: in A1 the A is followed by a digit, so it is not a whole column.
    if (p < text_.size() && (isDigit(text_[p]) || isAsciiLetter(text_[p]))) return false;
    if (column) {
        part.col = columnFromLetters(text_.mid(from, p - from));
        part.colAbsolute = absolute;
        if (part.col < 0) return false;
    } else {
        if (p == from || n < 1 || n > kMaxRows) return false;
        part.row = static_cast<int>(n - 1);
        part.rowAbsolute = absolute;
    }
    pos_ = p;
    return true;
}

// `part` is written only on success: $B7 gives row 6, column 1, with only the column absolute.
// Letters behind the digits are left for word() and reference() to judge.
bool Tokenizer::cellPart(RefPart& part) {
    int p = pos_;
    const bool colAbsolute = at(p, u'$');
    if (colAbsolute) ++p;
    const int lettersStart = p;
    while (p < text_.size() && isAsciiLetter(text_[p]) && p - lettersStart < 4) ++p;
    const int col = columnFromLetters(text_.mid(lettersStart, p - lettersStart));
    if (col < 0) return false;
    const bool rowAbsolute = at(p, u'$');
    if (rowAbsolute) ++p;
    const int digitsStart = p;
    long long row = 0;
    while (p < text_.size() && isDigit(text_[p]) && p - digitsStart < 8)
        row = row * 10 + (text_[p++].unicode() - u'0');
    if (p == digitsStart || row < 1 || row > kMaxRows) return false;
    // The loop stops after eight digits, so a ninth one means the row was cut short and its value
    // cannot be used.
    if (p < text_.size() && isDigit(text_[p])) return false;
    part = {static_cast<int>(row - 1), col, rowAbsolute, colAbsolute};
    pos_ = p;
    return true;
}

}  // namespace tabulon::engine
