/*
 * Turns formula text into postfix tokens in one pass, with an explicit stack of pending operators,
 * parentheses and calls in place of recursion. run() pulls lexemes from the tokenizer and
 * alternates between expecting an operand and expecting an operator. Operands go straight to the
 * output, while operators wait on the stack until a looser or equal operator, a separator or a
 * closing parenthesis arrives. Calls and LET scopes remember positions in both the stack and the
 * output, so pending operators must be flushed before an argument ends or a call closes. The first
 * error stops the parse, and the result then carries the text as an invalid formula.
 */
#include "engine/FormulaParser.h"

#include "engine/FunctionRegistry.h"
#include "engine/Tokenizer.h"

#include <algorithm>
#include <vector>

namespace tabulon::engine {

namespace {

// A higher number binds tighter. Signs rank above ^, so -2^2 is read as (-2)^2 and gives 4. All
// values stay above 0 because popOperators(0, false) is used to flush every operator down to the
// nearest bracket.
int precedence(OpCode op) {
    switch (op) {
        case OpCode::Negate:
        case OpCode::Plus:
            return 7;
        case OpCode::Percent:
            return 6;
        case OpCode::Power:
            return 5;
        case OpCode::Multiply:
        case OpCode::Divide:
            return 4;
        case OpCode::Add:
        case OpCode::Subtract:
            return 3;
        case OpCode::Concat:
            return 2;
        default:
            return 1;  // comparisons
    }
}

// An entry of the operator stack: a pending operator, an open parenthesis or an open function call.
struct Pending {
    // run() fills entries by position in braces, so a field inserted in the middle would shift the
    // values it passes.
    enum class Kind : std::uint8_t { Operator, Paren, Call } kind = Kind::Operator;
    // Read only for Operator entries; the value stored by Paren and Call entries is not looked at.
    OpCode op = OpCode::Add;
    const FunctionDefinition* function = nullptr;
    // Call: the arguments finished so far, which is also the zero-based index of the argument
    // being read.
    int argCount = 0;
    // Tells F(), which has no arguments, from F(1;), whose empty last argument counts.
    bool hadSeparator = false;
    int position = 0;
    std::size_t outputStart = 0;  // Call: where the tokens of its current argument begin
};

// The output and operator buffers of this thread's last parse: kept for the next one, so that a
// parse allocates only what its formula keeps. A parser started while another runs (a name being
// resolved) finds them taken and grows buffers of its own.
struct SpareBuffers {
    static constexpr std::size_t kKeptTokens = 1024;  // a giant formula's buffers are not kept
    std::vector<Token> out;
    std::vector<Pending> stack;
};
// One per thread, so parsers on different threads need no lock.
thread_local SpareBuffers spare;

// One object parses one formula: run() moves the texts and arrays out, so it must not be called
// twice.
class Parser {
public:
    Parser(const QString& text, Dialect dialect, CellPos at, const SheetNames& names)
        : text_(text),
          at_(at),
          names_(names),
          tokenizer_(skipEquals(text), dialect),
          offset_(text.startsWith(u'=') ? 1 : 0) {
        // The swap leaves empty vectors behind, which is how a nested parser finds the buffers
        // taken.
        out_.swap(spare.out);
        stack_.swap(spare.stack);
    }
    ~Parser() {
        if (out_.capacity() > SpareBuffers::kKeptTokens) return;
        // Clearing drops the contents but keeps the capacity. run() counts on starting with an
        // empty output and an empty stack.
        out_.clear();
        stack_.clear();
        out_.swap(spare.out);
        stack_.swap(spare.stack);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    ParseResult run();

private:
    // Returns a view into the caller's string, not a copy, so that string has to outlive the
    // parser.
    static QStringView skipEquals(const QString& text) {
        return text.startsWith(u'=') ? QStringView(text).mid(1) : QStringView(text);
    }
    // Keeps the first error and returns false, so that callers can leave with "return fail(...)".
    // Positions are counted without the skipped "=", and offset_ adds it back: 2 in "1+" becomes 3
    // in "=1+".
    bool fail(int position, QString why) {
        if (error_.isEmpty()) {
            error_ = std::move(why);
            errorPosition_ = position + offset_;
        }
        return false;
    }
    bool operand(const Lexeme& l);
    bool reference(const Lexeme& l);
    // Moves operators of the stack to the output while they bind tighter than `op`.
    void popOperators(int precedenceAbove, bool includeEqual);
    bool closeCall(int position);
    bool endArgument(int position);
    // LET: the names of a LET call the parse is inside, in the arguments after them.
    struct LetScope {
        std::size_t call = 0;           // the call's place on the operator stack
        std::size_t argumentStart = 0;  // where the current argument's tokens begin
        std::vector<QString> names;     // upper-case, without the prefix
    };
    bool isLocalName(const QString& name) const;
    bool declaresName() const;
    // The name that LET's argument just ended declares; false when it is no single name.
    bool declareName(int position);
    bool closeLet(int position, int argCount);
    // The tokens of argument `index` of a call end here: an array argument's work element by
    // element (FunctionDefinition::arrayArguments).
    void endArgumentTokens(Pending& call, int index);
    void output(OpCode op) {
        Token t;
        t.op = op;
        out_.push_back(t);
    }

    const QString& text_;
    CellPos at_;
    const SheetNames& names_;
    Tokenizer tokenizer_;
    int offset_;
    std::vector<Token> out_;
    // String constants and names share this list; a token holds its index here.
    std::vector<QString> texts_;
    std::vector<std::shared_ptr<const ValueMatrix>> arrays_;
    std::vector<Pending> stack_;
    // Innermost LET last. declaresName() and declareName() look only at that one, isLocalName() at
    // all of them.
    std::vector<LetScope> lets_;
    QString error_;
    int errorPosition_ = -1;
    bool otherBook_ = false;
};

ParseResult Parser::run() {
    // Most formulas are short: one allocation each for output and operators.
    out_.reserve(16);
    stack_.reserve(8);
    // True at the start and after an operator, an opening bracket or a separator; false once a
    // value is complete. It decides whether "-" is a sign or a subtraction.
    bool expectOperand = true;
    for (;;) {
        const Lexeme l = tokenizer_.next();
        if (l.kind == Lexeme::Kind::Bad) {
            otherBook_ = l.otherBook;
            fail(l.position, l.text);
            break;
        }
        if (l.kind == Lexeme::Kind::End) {
            if (expectOperand)
                fail(l.position, out_.empty() && stack_.empty() ? QStringLiteral("Пустая формула")
                                                                : QStringLiteral("Формула не закончена"));
            break;
        }
        if (expectOperand) {
            if (l.kind == Lexeme::Kind::Operator && (l.op == OpCode::Add || l.op == OpCode::Subtract)) {
                // A sign has no left operand, so it completes nothing and pops nothing: in 2*-3 it
                // simply lands on top of the *. An operand is still expected, which lets --5
                // through.
                stack_.push_back({Pending::Kind::Operator,
                                  l.op == OpCode::Add ? OpCode::Plus : OpCode::Negate, nullptr, 0, false,
                                  l.position});
            } else if (l.kind == Lexeme::Kind::Open) {
                stack_.push_back({Pending::Kind::Paren, OpCode::Paren, nullptr, 0, false, l.position});
            } else if (l.kind == Lexeme::Kind::Function) {
                const FunctionDefinition* def = FunctionRegistry::instance().find(l.text);
                if (!def) {
                    fail(l.position, QStringLiteral("Неизвестная функция «%1»").arg(l.text));
                    break;
                }
                // The call entry doubles as its own opening bracket. Its arguments will start at
                // the present end of the output.
                stack_.push_back(
                    {Pending::Kind::Call, OpCode::Function, def, 0, false, l.position, out_.size()});
                // Taken after the push, so the index is that of the LET entry itself.
                if (def->name == u"LET") lets_.push_back({stack_.size() - 1, out_.size(), {}});
            } else if (l.kind == Lexeme::Kind::Close || l.kind == Lexeme::Kind::Separator) {
                // An empty argument, or the empty list of F().
                if (stack_.empty() || stack_.back().kind != Pending::Kind::Call) {
                    fail(l.position, QStringLiteral("Ожидается значение"));
                    break;
                }
                Pending& call = stack_.back();
                // F() adds no token and keeps argCount at 0. F(1;) has seen a separator, so it
                // gets a Missing token and ends with argCount 2.
                const bool emptyList = l.kind == Lexeme::Kind::Close && !call.hadSeparator;
                if (!emptyList) output(OpCode::Missing);
                if (l.kind == Lexeme::Kind::Separator) {
                    if (!endArgument(l.position)) break;
                    continue;
                }
                if (!emptyList) ++call.argCount;
                if (!closeCall(l.position)) break;
                expectOperand = false;
            } else {
                if (!operand(l)) break;
                expectOperand = false;
            }
            continue;
        }
        // After an operand: an operator, a closing parenthesis or a separator.
        if (l.kind == Lexeme::Kind::Operator) {
            if (l.op == OpCode::Percent) {
                // Only signs are popped, since they alone bind tighter: -5% becomes 5 Negate
                // Percent, while 2^3% becomes 2 3 Percent Power. The percent goes straight to the
                // output and leaves a complete value, so 5%% works too.
                popOperators(precedence(OpCode::Percent), false);
                output(OpCode::Percent);
                continue;
            }
            // ^ is left-associative like the other binary operators: 2^3^2 is 64.
            popOperators(precedence(l.op), true);
            stack_.push_back({Pending::Kind::Operator, l.op, nullptr, 0, false, l.position});
            expectOperand = true;
        } else if (l.kind == Lexeme::Kind::Close) {
            popOperators(0, false);
            if (stack_.empty()) {
                fail(l.position, QStringLiteral("Лишняя закрывающая скобка"));
                break;
            }
            if (stack_.back().kind == Pending::Kind::Paren) {
                stack_.pop_back();
                // The parentheses stay in the output as a token of their own, because the renderer
                // writes none that are not there.
                output(OpCode::Paren);
            } else {
                // No separator follows the last argument, so it is counted here.
                ++stack_.back().argCount;
                if (!closeCall(l.position)) break;
            }
        } else if (l.kind == Lexeme::Kind::Separator) {
            // The argument's tokens must all be in the output before endArgument() measures them.
            popOperators(0, false);
            if (!endArgument(l.position)) break;
            expectOperand = true;
        } else {
            fail(l.position, QStringLiteral("Ожидается оператор"));
            break;
        }
    }
    if (error_.isEmpty()) {
        // Once the operators are gone, whatever is left is an unclosed bracket, and the innermost
        // one is reported.
        popOperators(0, false);
        if (!stack_.empty()) fail(stack_.back().position, QStringLiteral("Не закрыта скобка"));
    }
    ParseResult result;
    if (!error_.isEmpty()) {
        result.formula = Formula::invalid(text_, error_, otherBook_);
        result.error = error_;
        result.errorPosition = errorPosition_;
    } else {
        // The output is passed without std::move because the destructor hands its buffer to the
        // next parse.
        result.formula = Formula::make(out_, std::move(texts_), std::move(arrays_));
    }
    return result;
}

// Stops at the first bracket, so an operator never leaves its parentheses or argument. For 1-2*3+4
// the + pops * and then -, giving 1 2 3 * - 4 +.
void Parser::popOperators(int precedenceAbove, bool includeEqual) {
    while (!stack_.empty() && stack_.back().kind == Pending::Kind::Operator) {
        const int p = precedence(stack_.back().op);
        if (p < precedenceAbove || (p == precedenceAbove && !includeEqual)) break;
        output(stack_.back().op);
        stack_.pop_back();
    }
}

// Searches the enclosing LETs as well, so an inner LET sees outer names. Stored names are
// upper-case, hence the conversion.
bool Parser::isLocalName(const QString& name) const {
    const QString key = name.toUpper();
    for (const LetScope& scope : lets_)
        if (std::find(scope.names.begin(), scope.names.end(), key) != scope.names.end()) return true;
    return false;
}

// True only at the very start of an even-numbered argument (0, 2, 4...) of the innermost LET: its
// call is on top of the stack and the argument has no tokens yet.
bool Parser::declaresName() const {
    return !lets_.empty() && lets_.back().call + 1 == stack_.size() && stack_.back().argCount % 2 == 0 &&
           lets_.back().argumentStart == out_.size();
}

bool Parser::declareName(int position) {
    LetScope& scope = lets_.back();
    // The size test comes first, so that back() is not reached on an empty argument list.
    const bool single = out_.size() == scope.argumentStart + 1 && out_.back().op == OpCode::Name &&
                        texts_[std::size_t(out_.back().text)].startsWith(kLocalNamePrefix);
    if (!single) return fail(position, QStringLiteral("LET ждёт имя перед каждым значением"));
    scope.names.push_back(texts_[std::size_t(out_.back().text)].mid(kLocalNamePrefix.size()).toUpper());
    return true;
}

bool Parser::closeLet(int position, int argCount) {
    // Taken off before the checks, so isLocalName() below sees only the outer LETs; this one's own
    // names are searched separately.
    LetScope scope = std::move(lets_.back());
    lets_.pop_back();
    // Names and values come in pairs and the result is one more: LET(a;1;a) has 3 arguments.
    if (argCount % 2 == 0) return fail(position, QStringLiteral("LET ждёт пары имён и значений и результат"));
    // A result that is one name not bound here was taken for a declaration: a defined name, or none.
    if (out_.size() == scope.argumentStart + 1 && out_.back().op == OpCode::Name) {
        QString& text = texts_[std::size_t(out_.back().text)];
        const QString name = text.mid(kLocalNamePrefix.size());
        if (text.startsWith(kLocalNamePrefix) && !isLocalName(name) &&
            std::find(scope.names.begin(), scope.names.end(), name.toUpper()) == scope.names.end()) {
            if (!names_.isDefinedName(name))
                return fail(position, QStringLiteral("Неизвестное имя «%1»").arg(name));
            // operand() adds a new entry for each name, so changing this one affects no other
            // token.
            text = name;
        }
    }
    return true;
}

bool Parser::endArgument(int position) {
    if (stack_.empty() || stack_.back().kind != Pending::Kind::Call)
        return fail(position, QStringLiteral("Разделитель вне списка аргументов"));
    Pending& call = stack_.back();
    if (!lets_.empty() && lets_.back().call + 1 == stack_.size()) {
        // An even index is a name position. The name is recorded before its value is read.
        if (call.argCount % 2 == 0 && !declareName(position)) return false;
        lets_.back().argumentStart = out_.size();
    }
    call.hadSeparator = true;
    endArgumentTokens(call, call.argCount);
    // A separator promises one more argument, so reaching the limit here already means exceeding
    // it.
    if (++call.argCount >= ArgumentCount::kMaxArguments)
        return fail(position, QStringLiteral("Слишком много аргументов"));
    return true;
}

void Parser::endArgumentTokens(Pending& call, int index) {
    // One bit per argument; those from index 31 on share the top bit.
    const std::uint32_t bit = std::uint32_t{1} << std::min(index, 31);
    if (call.function->arrayArguments & bit)
        for (std::size_t i = call.outputStart; i < out_.size(); ++i) out_[i].arrayContext = true;
    call.outputStart = out_.size();
}

bool Parser::closeCall(int position) {
    Pending call = stack_.back();
    // This has to run before the pop, because the LET is recognised by its place on top of the
    // stack.
    if (!lets_.empty() && lets_.back().call + 1 == stack_.size() && !closeLet(position, call.argCount))
        return false;
    stack_.pop_back();
    const ArgumentCount& allowed = call.function->arguments;
    if (call.argCount < allowed.min || call.argCount > allowed.max)
        return fail(position,
                    QStringLiteral("Неверное число аргументов функции %1").arg(call.function->name));
    // Without arguments the index would be -1, which is no valid shift.
    if (call.argCount > 0) endArgumentTokens(call, call.argCount - 1);
    Token t;
    t.op = OpCode::Function;
    t.function = call.function->token;
    t.argCount = static_cast<std::uint8_t>(call.argCount);
    out_.push_back(t);
    return true;
}

bool Parser::operand(const Lexeme& l) {
    Token t;
    switch (l.kind) {
        case Lexeme::Kind::Number:
            t.op = OpCode::Number;
            t.number = l.number;
            break;
        case Lexeme::Kind::Text:
            t.op = OpCode::Text;
            t.text = static_cast<int>(texts_.size());
            texts_.push_back(l.text);
            break;
        case Lexeme::Kind::Boolean:
            t.op = OpCode::Boolean;
            t.boolean = l.boolean;
            break;
        case Lexeme::Kind::Error:
            t.op = OpCode::Error;
            t.error = l.error;
            break;
        case Lexeme::Kind::Reference:
            return reference(l);
        case Lexeme::Kind::Array:
            t.op = OpCode::Array;
            // For an array the text field holds an index into arrays_, not into texts_.
            t.text = static_cast<int>(arrays_.size());
            arrays_.push_back(l.array);
            break;
        case Lexeme::Kind::Name: {
            // LET's names: bound by an enclosing LET, or declared where a LET wants a name.
            const bool prefixed = l.text.startsWith(kLocalNamePrefix, Qt::CaseInsensitive);
            // The prefix is matched in any case but stored in its one standard spelling, which the
            // case-sensitive startsWith() checks in the LET methods depend on.
            const QString local = prefixed ? l.text.mid(kLocalNamePrefix.size()) : l.text;
            // Local names come first, so inside a LET they hide tables and defined names that are
            // spelled the same.
            if (prefixed || isLocalName(local) || declaresName()) {
                t.op = OpCode::Name;
                t.text = static_cast<int>(texts_.size());
                texts_.push_back(kLocalNamePrefix + local);
                break;
            }
            if (names_.structuredReference(l.text, at_, t)) break;
            if (l.text.contains(u'['))
                return fail(l.position, QStringLiteral("Неизвестная таблица «%1»").arg(l.text));
            if (!names_.isDefinedName(l.text))
                return fail(l.position, QStringLiteral("Неизвестное имя «%1»").arg(l.text));
            t.op = OpCode::Name;
            t.text = static_cast<int>(texts_.size());
            texts_.push_back(l.text);
            break;
        }
        default:
            return fail(l.position, QStringLiteral("Ожидается значение"));
    }
    out_.push_back(t);
    return true;
}

bool Parser::reference(const Lexeme& l) {
    Token t;
    t.op = l.isRange ? OpCode::Range : OpCode::Reference;
    if (l.hasSheet) {
        t.sheet = names_.sheetIdByCaption(l.text);
        if (t.sheet < 0) return fail(l.position, QStringLiteral("Нет листа «%1»").arg(l.text));
    }
    // Absolute parts stay as they are; relative ones become distances from the formula's cell. Row
    // 3 seen from row 5 is stored as -2.
    auto relative = [this](RefPart p) {
        if (!p.rowAbsolute) p.row -= at_.row;
        if (!p.colAbsolute) p.col -= at_.col;
        return p;
    };
    t.first = relative(l.first);
    if (l.isRange) t.last = relative(l.last);
    out_.push_back(t);
    return true;
}

}  // namespace

// The parser lives only for this expression, so its references to text and names stay valid
// throughout.
ParseResult FormulaParser::parse(const QString& text, Dialect dialect, CellPos at, const SheetNames& names) {
    return Parser(text, dialect, at, names).run();
}

}  // namespace tabulon::engine
