/*
 * Writes a parsed formula back as text for a given cell and dialect. render() walks the postfix
 * tokens with a stack of text pieces: a value pushes one piece, and an operator or function takes
 * its operands off and pushes the joined result. References are resolved against the cell the
 * formula is shown in, so the same tokens read differently in different cells. Parentheses come
 * only from Paren tokens, so the tokens must carry each pair the text needs.
 */
#include "engine/FormulaRenderer.h"

#include "engine/FunctionRegistry.h"
#include "engine/Tokenizer.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace tabulon::engine {

namespace {

// Covers the binary operators that reach the default branch of render(). One added without a case
// here would be written as nothing between its operands.
QString operatorText(OpCode op) {
    switch (op) {
        case OpCode::Add:
            return QStringLiteral("+");
        case OpCode::Subtract:
            return QStringLiteral("-");
        case OpCode::Multiply:
            return QStringLiteral("*");
        case OpCode::Divide:
            return QStringLiteral("/");
        case OpCode::Power:
            return QStringLiteral("^");
        case OpCode::Concat:
            return QStringLiteral("&");
        case OpCode::Equal:
            return QStringLiteral("=");
        case OpCode::NotEqual:
            return QStringLiteral("<>");
        case OpCode::Less:
            return QStringLiteral("<");
        case OpCode::LessEqual:
            return QStringLiteral("<=");
        case OpCode::Greater:
            return QStringLiteral(">");
        case OpCode::GreaterEqual:
            return QStringLiteral(">=");
        default:
            return QString();
    }
}

// Pieces of output chained as linked lists, so that wrapping and joining operands costs the same
// however deep the formula nests: the text is assembled once at the end.
class Pieces {
public:
    // Holds indices, not pointers, because nodes_ moves its contents as it grows.
    struct Span {
        int head;
        int tail;
    };
    Span make(QString text) {
        nodes_.push_back({std::move(text), -1});
        const int i = static_cast<int>(nodes_.size()) - 1;
        return {i, i};
    }
    // Changes the last node of the first span, so a span can be joined only once; use the returned
    // one afterwards. Nothing is copied, whatever the length.
    Span join(Span a, Span b) {
        nodes_[a.tail].next = b.head;
        return {a.head, b.tail};
    }
    Span join(Span a, QString middle, Span b) { return join(join(a, make(std::move(middle))), b); }
    QString text(Span s) const {
        // A first walk adds up the sizes so that the second one appends without growing the
        // string. A next of -1 ends the chain.
        qsizetype size = 0;
        for (int i = s.head; i >= 0; i = nodes_[i].next) size += nodes_[i].text.size();
        QString out;
        out.reserve(size);
        for (int i = s.head; i >= 0; i = nodes_[i].next) out += nodes_[i].text;
        return out;
    }

private:
    struct Node {
        QString text;
        int next;
    };
    std::vector<Node> nodes_;
};

// offSheet is set but never cleared, so one flag can gather the result of both corners of a range.
// Rows are zero-based inside: offset -2 seen from row index 4 is index 2, written as 3.
QString cellText(const RefPart& p, CellPos at, bool& offSheet) {
    const int row = p.rowAt(at.row), col = p.colAt(at.col);
    if (!isValidPos(row, col)) offSheet = true;
    return (p.colAbsolute ? QStringLiteral("$") : QString()) + columnLetters(col) +
           (p.rowAbsolute ? QStringLiteral("$") : QString()) + QString::number(row + 1);
}

// A range over whole columns (A:C) or whole rows (1:3) is written as such.
bool isWholeColumns(const Token& t) {
    // Only the rows are tested, so the columns may be relative or absolute: A:C and $A:$C both
    // pass. With relative rows the range is written cell by cell.
    return t.op == OpCode::Range && t.first.rowAbsolute && t.last.rowAbsolute && t.first.row == 0 &&
           t.last.row == kMaxRows - 1;
}
bool isWholeRows(const Token& t) {
    return t.op == OpCode::Range && t.first.colAbsolute && t.last.colAbsolute && t.first.col == 0 &&
           t.last.col == kMaxColumns - 1;
}

QString lineText(const RefPart& p, CellPos at, bool column, bool& offSheet) {
    const int line = column ? p.colAt(at.col) : p.rowAt(at.row);
    const bool absolute = column ? p.colAbsolute : p.rowAbsolute;
    // Only the axis that gets written is checked; the other one spans the whole sheet and cannot
    // leave it.
    if (line < 0 || line >= (column ? kMaxColumns : kMaxRows)) offSheet = true;
    return (absolute ? QStringLiteral("$") : QString()) +
           (column ? columnLetters(line) : QString::number(line + 1));
}

// A 2 by 2 array is {1;2|3;4} for the user and {1,2;3,4} otherwise. An element of none of the four
// kinds leaves its place empty between the separators.
QString arrayText(const ValueMatrix& m, Dialect dialect) {
    const QChar columnSeparator = dialect == Dialect::User ? u';' : u',';
    const QChar rowSeparator = dialect == Dialect::User ? u'|' : u';';
    QString out = QStringLiteral("{");
    for (int r = 0; r < m.rows; ++r) {
        if (r > 0) out += rowSeparator;
        for (int c = 0; c < m.columns; ++c) {
            if (c > 0) out += columnSeparator;
            const Value& v = m.at(r, c);
            if (v.isNumber()) {
                out += FormulaRenderer::numberText(v.number());
            } else if (v.isText()) {
                QString s = v.text();
                s.replace(u'"', QStringLiteral("\"\""));
                out += u'"' + s + u'"';
            } else if (v.isBoolean()) {
                out += v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (v.isError()) {
                out += errorText(v.error());
            }
        }
    }
    return out + u'}';
}

QString referenceText(const Token& t, CellPos at, const SheetNames& names) {
    QString prefix;
    bool broken = false;
    if (t.sheet != kOwnSheet) {
        const QString caption = names.sheetCaption(t.sheet);
        // Without a caption there is nothing to put before the "!", so the error replaces the
        // whole reference. Cells off the sheet, by contrast, keep their sheet prefix.
        if (caption.isEmpty()) return errorText(ErrorCode::Ref);
        prefix = FormulaRenderer::validSheetName(caption) + u'!';
    }
    QString cells;
    // Columns are tried first, so a range over the entire sheet, which fits both forms, is written
    // as columns.
    if (isWholeColumns(t)) {
        cells = lineText(t.first, at, true, broken) + u':' + lineText(t.last, at, true, broken);
    } else if (isWholeRows(t)) {
        cells = lineText(t.first, at, false, broken) + u':' + lineText(t.last, at, false, broken);
    } else {
        cells = cellText(t.first, at, broken);
        if (t.op == OpCode::Range) cells += u':' + cellText(t.last, at, broken);
    }
    return prefix + (broken ? errorText(ErrorCode::Ref) : cells);
}

}  // namespace

QString FormulaRenderer::validSheetName(const QString& caption) {
    // A name goes unquoted only if it starts with a letter and continues with letters, digits or
    // underscores. So 2024 becomes '2024', and It's becomes 'It''s' with the inner quote doubled.
    bool plain = !caption.isEmpty() && caption[0].isLetter();
    for (QChar c : caption) plain = plain && (c.isLetterOrNumber() || c == u'_');
    if (plain) return caption;
    QString quoted = caption;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString FormulaRenderer::numberText(double number) {
    // The shortest text alone would write 100000 as 1E+05: numbers of the sizes people type are
    // written out, only very large and very small ones get an exponent.
    const double magnitude = std::abs(number);
    // Zero is named separately because it lies below 1e-6 and would otherwise come out as 0E+00.
    // The upper bound is exclusive: 999999999999999 is written out, 1e15 becomes 1E+15.
    const bool positional = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e15);
    // Large enough because the fixed form is limited to the range above; 1e300 in fixed form would
    // need 301 digits.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number,
                                      positional ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    return text.toUpper();
}

QString FormulaRenderer::render(const Formula& formula, CellPos at, Dialect dialect,
                                const SheetNames& names) {
    // An unparsed formula returns the text it was kept with. The user's form always starts with
    // "=" and the other never does, whichever way it was stored.
    if (!formula.isValid()) {
        const QString& kept = formula.invalidText();
        if (dialect == Dialect::User) return kept.startsWith(u'=') ? kept : u'=' + kept;
        return kept.startsWith(u'=') ? kept.mid(1) : kept;
    }
    const QString separator = dialect == Dialect::User ? QStringLiteral(";") : QStringLiteral(",");
    const FunctionRegistry& registry = FunctionRegistry::instance();
    Pieces pieces;
    std::vector<Pieces::Span> stack;
    // Expects an operand to be there: the tokens have to be well-formed postfix.
    auto pop = [&stack] {
        const Pieces::Span s = stack.back();
        stack.pop_back();
        return s;
    };
    for (const Token& t : formula.tokens()) {
        switch (t.op) {
            case OpCode::Number:
                stack.push_back(pieces.make(numberText(t.number)));
                break;
            case OpCode::Text: {
                QString s = formula.texts()[t.text];
                // A quote inside the text is doubled so that it does not end the string: a"b is
                // written "a""b".
                s.replace(u'"', QStringLiteral("\"\""));
                stack.push_back(pieces.make(u'"' + s + u'"'));
                break;
            }
            case OpCode::Name: {
                const QString& name = formula.texts()[t.text];
                // The user sees the bare LET name; the other dialect keeps the prefix.
                const bool local = dialect == Dialect::User && name.startsWith(kLocalNamePrefix);
                stack.push_back(pieces.make(local ? name.mid(kLocalNamePrefix.size()) : name));
                break;
            }
            case OpCode::Array:
                stack.push_back(pieces.make(arrayText(*formula.arrays()[t.text], dialect)));
                break;
            case OpCode::Boolean:
                stack.push_back(pieces.make(t.boolean ? "TRUE" : "FALSE"));
                break;
            case OpCode::Error:
                stack.push_back(pieces.make(errorText(t.error)));
                break;
            case OpCode::Missing:
                // An empty piece still takes a place on the stack, so the function finds as many
                // entries as its argCount says and F(1;) keeps its separator.
                stack.push_back(pieces.make(QString()));
                break;
            case OpCode::Reference:
            case OpCode::Range:
                stack.push_back(pieces.make(referenceText(t, at, names)));
                break;
            case OpCode::Negate:
                // No parentheses are needed around a signed value: -2^2 is read back with the sign
                // applied first, just as these tokens have it.
                stack.push_back(pieces.join(pieces.make("-"), pop()));
                break;
            case OpCode::Plus:
                stack.push_back(pieces.join(pieces.make("+"), pop()));
                break;
            case OpCode::Percent:
                stack.push_back(pieces.join(pop(), pieces.make("%")));
                break;
            case OpCode::Paren:
                stack.push_back(pieces.join(pieces.join(pieces.make("("), pop()), pieces.make(")")));
                break;
            case OpCode::Function: {
                const FunctionDefinition* def = registry.byToken(t.function);
                // A token the registry does not know still shows its arguments, under an error in
                // place of the name.
                QString name = def ? def->name : QStringLiteral("#NAME?");
                if (def && def->filePrefix && dialect == Dialect::Ooxml) name.prepend(kFileFunctionPrefix);
                Pieces::Span call = pieces.make(name + u'(');
                // The arguments are the top argCount entries, already in written order, so they
                // are read upwards from here and dropped together. With none the loop is skipped
                // and the result is F().
                const std::size_t first = stack.size() - t.argCount;
                for (std::size_t i = first; i < stack.size(); ++i) {
                    if (i > first) call = pieces.join(call, pieces.make(separator));
                    call = pieces.join(call, stack[i]);
                }
                stack.resize(first);
                stack.push_back(pieces.join(call, pieces.make(")")));
                break;
            }
            default: {
                // The right operand was pushed last, so it comes off first. Separate declarations
                // fix that order; two pop() calls as arguments of join() would not.
                const Pieces::Span b = pop(), a = pop();
                stack.push_back(pieces.join(a, operatorText(t.op), b));
                break;
            }
        }
    }
    // Well-formed tokens leave exactly one span, the whole formula.
    const QString body = stack.empty() ? QString() : pieces.text(stack.back());
    return dialect == Dialect::User ? u'=' + body : body;
}

}  // namespace tabulon::engine
