#include "engine/XlsxFormulas.h"

#include "engine/BookContext.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"
#include "engine/XlsxTables.h"

#include <charconv>

namespace tabulon::engine {

namespace {

// Beyond this many distinct texts a file gains little from remembering more.
constexpr std::size_t kMaxRemembered = 1 << 16;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isWordChar(char c) {
    return isDigit(c) || isUpper(c) || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '$';
}

// Reads a whole word as [$]COLUMN[$]ROW into `part` (absolute positions); false when it is not one.
bool cellWord(std::string_view word, RefPart& part) {
    std::size_t i = 0;
    part.colAbsolute = i < word.size() && word[i] == '$';
    if (part.colAbsolute) ++i;
    int col = 0, letters = 0;
    for (; i < word.size() && isUpper(word[i]); ++i, ++letters) col = col * 26 + (word[i] - 'A' + 1);
    part.rowAbsolute = i < word.size() && word[i] == '$';
    if (part.rowAbsolute) ++i;
    long row = 0;
    int digits = 0;
    for (; i < word.size() && isDigit(word[i]) && digits < 8; ++i, ++digits) row = row * 10 + (word[i] - '0');
    if (i != word.size() || letters < 1 || letters > 3 || digits < 1 || col > kMaxColumns || row < 1 ||
        row > kMaxRows)
        return false;
    part.col = col - 1;
    part.row = static_cast<int>(row - 1);
    return true;
}

void appendPart(std::string& key, bool absolute, int value) {
    if (absolute) key += '$';
    char digits[16];
    key.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The text with every cell reference in relative form: its relative parts as offsets from `at`.
// Texts alike this way parse to one formula at their cells. Gives no key (false) for a text with
// anything the tokenizer might read otherwise than this scan: quotes, sheet prefixes, whole rows
// or columns, array constants, error literals, words with digits that are no cell, lower-case
// cells, text beyond ASCII.
bool relativeKey(std::string_view text, CellPos at, std::string& key) {
    key.clear();
    bool afterCell = false;  // the last piece was a cell: a ":" may follow
    bool wantCell = false;   // a ":" came: a cell must follow
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (!isWordChar(c)) {
            if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20 ||
                std::string_view("\"'!#[]{}\\@|`~?").find(c) != std::string_view::npos)
                return false;
            if (wantCell) return false;
            if (c == ':') {
                if (!afterCell) return false;
                wantCell = true;
            }
            afterCell = false;
            key += c;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isWordChar(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        const bool call = end < text.size() && text[end] == '(';
        i = end;
        RefPart part;
        if (!call && cellWord(word, part)) {
            key += '\x01';
            appendPart(key, part.colAbsolute, part.colAbsolute ? part.col : part.col - at.col);
            key += ',';
            appendPart(key, part.rowAbsolute, part.rowAbsolute ? part.row : part.row - at.row);
            key += '\x02';
            afterCell = true;
            wantCell = false;
            continue;
        }
        if (wantCell) return false;
        afterCell = false;
        const bool number = isDigit(word[0]) || word[0] == '.';
        for (const char w : word)
            if (w == '$' ||
                (number ? !(isDigit(w) || w == '.' || w == 'e' || w == 'E') : isDigit(w) && !call))
                return false;
        key += word;
    }
    return !wantCell;
}

}  // namespace

// The book's sheets and names, and the tables of the workbook being read.
class XlsxFormulas::Names : public BookContext {
public:
    using BookContext::BookContext;
    bool structuredReference(QStringView text, CellPos at, Token& out) const override {
        return !tables.empty() && tables.resolve(text, sheetId, at, out);
    }
    XlsxTables tables;
    int sheetId = kOwnSheet;
};

XlsxFormulas::XlsxFormulas(const Book& book) : names_(std::make_unique<Names>(book)) {}
XlsxFormulas::~XlsxFormulas() = default;

void XlsxFormulas::setTables(XlsxTables tables) {
    names_->tables = std::move(tables);
    parsed_.clear();
}

void XlsxFormulas::setSheet(int sheetId) {
    names_->sheetId = sheetId;
    parsed_.clear();  // table references resolve from the sheet
}

std::shared_ptr<const Formula> XlsxFormulas::parse(const QString& stored, CellPos at) const {
    // Parsing the text with its "=" makes a refused text keep the form a user would have typed.
    return FormulaParser::parse(QLatin1Char('=') + stored, Dialect::Ooxml, at, *names_).formula;
}

std::shared_ptr<const Formula> XlsxFormulas::parse(std::string_view stored, CellPos at) const {
    const bool keyed = relativeKey(stored, at, key_);
    if (keyed)
        if (const auto it = parsed_.find(key_); it != parsed_.end()) return it->second;
    std::shared_ptr<const Formula> formula =
        parse(QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size())), at);
    // A refused text is kept as its cell had it, so it is that cell's own.
    if (keyed && formula->isValid() && parsed_.size() < kMaxRemembered) parsed_.emplace(key_, formula);
    return formula;
}

QString XlsxFormulas::render(const Formula& formula, CellPos at) const {
    QString text = FormulaRenderer::render(formula, at, Dialect::Ooxml, *names_);
    if (text.startsWith(QLatin1Char('='))) text.remove(0, 1);
    return text;
}

}  // namespace tabulon::engine
