/*
 * Splits XML bytes into tokens on demand, without building a tree. Each next() moves pos_ past one
 * token and leaves its name, attributes or raw text for the accessors, while the open_ stack
 * checks that tags nest and match. Names and values are views into the input, which must outlive
 * the scanner; references are resolved into scratch strings just when asked for. The helpers
 * elementText(), nextStartWithin() and skipElement() drive the same next(), so they consume tokens
 * and compare depth() to see where an element ends.
 */
#include "engine/XmlScanner.h"

#include "engine/EngineError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace tabulon::engine {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Characters that end a name, looked up in a table: the scanner's innermost loop.
constexpr std::array<bool, 256> kEndsName = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {' ', '\n', '\t', '\r', '/', '>', '=', '<'}) t[c] = true;
    return t;
}();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed. Such
// bytes do not end a name, so UTF-8 names pass whole.
bool endsName(char c) {
    return kEndsName[static_cast<unsigned char>(c)];
}

// Expects a valid code point; resolveInto() refuses zero, surrogates and values above 0x10FFFF
// first. U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Tells whether a raw view can be handed out without copying. Tabs and line feeds matter just in
// attributes, where they turn into spaces.
bool needsResolving(std::string_view raw, bool attribute) {
    for (char c : raw)
        if (c == '&' || c == '\r' || (attribute && (c == '\n' || c == '\t'))) return true;
    return false;
}

}  // namespace

XmlScanner::XmlScanner(std::string_view data, QString partName) : data_(data), part_(std::move(partName)) {
    // A byte order mark is allowed before the declaration.
    if (data_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    open_.reserve(16);
    attributes_.reserve(16);
}

// The line is that of pos_, which has already moved past the token when text() or attribute()
// meets a bad reference.
void XmlScanner::fail(const QString& problem) const {
    throw EngineError(
        QStringLiteral("Часть %1 книги повреждена: %2 (строка %3)").arg(part_, problem).arg(lineAt(pos_)));
}

int XmlScanner::lineAt(std::size_t pos) const {
    pos = std::min(pos, data_.size());
    return 1 + static_cast<int>(std::count(data_.begin(), data_.begin() + pos, '\n'));
}

// Drops the prefix without looking up its namespace: "x:row" and "row" both give "row".
std::string_view XmlScanner::localName(std::string_view qualified) {
    for (std::size_t i = 0; i < qualified.size(); ++i)
        if (qualified[i] == ':') return qualified.substr(i + 1);
    return qualified;
}

void XmlScanner::skipSpace() {
    while (pos_ < data_.size() && isSpace(data_[pos_])) ++pos_;
}

// Returns an empty view when pos_ is already at a delimiter or at the end.
std::string_view XmlScanner::readName() {
    const std::size_t start = pos_;
    while (pos_ < data_.size() && !endsName(data_[pos_])) ++pos_;
    return data_.substr(start, pos_ - start);
}

XmlScanner::Token XmlScanner::next() {
    // Ends the life of the strings attribute() resolved, so a caller must copy a value it needs
    // beyond this token.
    resolved_.clear();
    // A tag such as <c/> was reported as a start on the previous call; its end is delivered now,
    // with no input consumed. name_ still holds its name.
    if (selfClosing_) {
        selfClosing_ = false;
        open_.pop_back();
        return token_ = Token::EndElement;
    }
    for (;;) {
        // Input may stop just after a complete root element. Further calls then return EndDocument
        // again.
        if (pos_ >= data_.size()) {
            if (!open_.empty()) fail(QStringLiteral("документ оборван"));
            if (!rootSeen_) fail(QStringLiteral("нет корневого элемента"));
            return token_ = Token::EndDocument;
        }
        if (data_[pos_] != '<') {
            const std::size_t end = std::min(data_.find('<', pos_), data_.size());
            rawText_ = data_.substr(pos_, end - pos_);
            pos_ = end;
            // Outside the root, white space between markup is passed over and any other text is
            // refused.
            if (open_.empty()) {
                if (!std::all_of(rawText_.begin(), rawText_.end(), isSpace))
                    fail(QStringLiteral("текст вне корневого элемента"));
                continue;
            }
            textIsCData_ = false;
            return token_ = Token::Text;
        }
        const std::string_view rest = data_.substr(pos_);
        if (rest.starts_with("</")) {
            parseEndTag();
            return token_ = Token::EndElement;
        }
        if (rest.starts_with("<![CDATA[")) {
            // The 9 is the length of the opening mark. Character data next to a CDATA block
            // arrives as a separate Text token, which elementText() joins.
            if (open_.empty()) fail(QStringLiteral("текст вне корневого элемента"));
            const std::size_t end = data_.find("]]>", pos_ + 9);
            if (end == std::string_view::npos) fail(QStringLiteral("незакрытый блок CDATA"));
            rawText_ = data_.substr(pos_ + 9, end - pos_ - 9);
            pos_ = end + 3;
            textIsCData_ = true;
            return token_ = Token::Text;
        }
        if (rest.starts_with("<?") || rest.starts_with("<!--")) {
            skipMarkup();
            continue;
        }
        // Must follow the CDATA and comment tests, as both of those also begin with "<!". With no
        // document type there are no declared entities, so resolveInto() needs just the five
        // predefined names.
        if (rest.starts_with("<!")) fail(QStringLiteral("объявления типа документа не допускаются"));
        parseStartTag();
        return token_ = Token::StartElement;
    }
}

void XmlScanner::skipMarkup() {
    const bool comment = data_.substr(pos_, 4) == "<!--";
    const std::string_view close = comment ? "-->" : "?>";
    // Starting two bytes in keeps the question mark of "<?" from also serving as the one in "?>".
    const std::size_t end = data_.find(close, pos_ + 2);
    if (end == std::string_view::npos) fail(QStringLiteral("незакрытый комментарий или инструкция"));
    pos_ = end + close.size();
}

void XmlScanner::parseStartTag() {
    ++pos_;
    const std::string_view qualified = readName();
    if (qualified.empty()) fail(QStringLiteral("ожидалось имя элемента"));
    // The list stays until the next start tag, so a child's tag replaces its parent's attributes:
    // read those before moving on.
    attributes_.clear();
    for (;;) {
        const std::size_t before = pos_;
        skipSpace();
        if (pos_ >= data_.size()) fail(QStringLiteral("документ оборван"));
        const char c = data_[pos_];
        if (c == '>') {
            ++pos_;
            selfClosing_ = false;
            break;
        }
        if (c == '/') {
            if (pos_ + 1 >= data_.size() || data_[pos_ + 1] != '>') fail(QStringLiteral("ожидалось />"));
            pos_ += 2;
            selfClosing_ = true;
            break;
        }
        // No space was skipped, so this is input like a="1"b="2", or a stray character after the
        // name.
        if (pos_ == before) fail(QStringLiteral("ожидался пробел перед атрибутом"));
        const std::string_view attr = readName();
        if (attr.empty()) fail(QStringLiteral("ожидалось имя атрибута"));
        skipSpace();
        if (pos_ >= data_.size() || data_[pos_] != '=') fail(QStringLiteral("ожидалось = после атрибута"));
        ++pos_;
        skipSpace();
        if (pos_ >= data_.size() || (data_[pos_] != '"' && data_[pos_] != '\''))
            fail(QStringLiteral("значение атрибута без кавычек"));
        const char quote = data_[pos_++];
        const std::size_t start = pos_;
        // The other kind of quote may appear inside the value. The value is kept raw here and its
        // references are not checked until attribute() is called.
        while (pos_ < data_.size() && data_[pos_] != quote) {
            if (data_[pos_] == '<') fail(QStringLiteral("знак < в значении атрибута"));
            ++pos_;
        }
        if (pos_ >= data_.size()) fail(QStringLiteral("незакрытое значение атрибута"));
        const std::string_view value = data_.substr(start, pos_ - start);
        attributes_.push_back({localName(attr), value});
        ++pos_;
    }
    // An empty stack means this tag is at the top level, where one element is allowed.
    if (open_.empty()) {
        if (rootSeen_) fail(QStringLiteral("второй корневой элемент"));
        rootSeen_ = true;
    }
    // The qualified name is kept so that the end tag must repeat the prefix too. A self-closing
    // tag is pushed as well, and next() pops it.
    open_.push_back(qualified);
    name_ = localName(qualified);
}

void XmlScanner::parseEndTag() {
    pos_ += 2;
    const std::string_view qualified = readName();
    skipSpace();
    if (pos_ >= data_.size() || data_[pos_] != '>') fail(QStringLiteral("ожидалось > в конце элемента"));
    ++pos_;
    // The empty test comes first because back() on an empty stack is undefined.
    if (open_.empty() || open_.back() != qualified)
        fail(QStringLiteral("закрывающий элемент %1 не соответствует открытому")
                 .arg(QString::fromUtf8(qualified.data(), qualified.size())));
    open_.pop_back();
    name_ = localName(qualified);
}

// Tells a missing attribute from an empty one; attribute() returns an empty view for both.
bool XmlScanner::hasAttribute(std::string_view local) const {
    return std::any_of(attributes_.begin(), attributes_.end(),
                       [&](const RawAttribute& a) { return a.name == local; });
}

// The first match wins when two attributes share a local name. A plain value is returned as a view
// of the input, while one with references gets its own string that lasts until next().
std::string_view XmlScanner::attribute(std::string_view local) {
    for (const RawAttribute& a : attributes_) {
        if (a.name != local) continue;
        if (!needsResolving(a.value, true)) return a.value;
        std::string& out = resolved_.emplace_back();
        resolveInto(a.value, out, true);
        return out;
    }
    return {};
}

// CDATA goes out as it stands, so "&lt;" there remains four characters. Resolved text shares one
// scratch string, and another call may overwrite an earlier result.
std::string_view XmlScanner::text() {
    if (textIsCData_ || !needsResolving(rawText_, false)) return rawText_;
    textScratch_.clear();
    resolveInto(rawText_, textScratch_, false);
    return textScratch_;
}

// The output is never longer than the raw text, so one reserve suffices. "a\r\nb" becomes "a\nb"
// in text and "a b" in an attribute, but a line feed written as "&#10;" is kept in both.
void XmlScanner::resolveInto(std::string_view raw, std::string& out, bool attribute) const {
    out.reserve(out.size() + raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            // Line ends are normalised to a single line feed, as every XML reader does.
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            out += attribute ? ' ' : '\n';
            continue;
        }
        if (attribute && (c == '\n' || c == '\t')) {
            out += ' ';
            continue;
        }
        if (c != '&') {
            out += c;
            continue;
        }
        const std::size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos) fail(QStringLiteral("незакрытая ссылка на символ"));
        const std::string_view entity = raw.substr(i + 1, semi - i - 1);
        // Moves to the semicolon; the loop's increment then steps past the whole reference.
        i = semi;
        if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "amp")
            out += '&';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // Comparing the end pointer refuses trailing characters, as in "&#12a;", and ec
            // catches numbers too large for 32 bits. "&#x41;" parses "41" in base 16 and gives
            // "A".
            if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || cp == 0 ||
                cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                fail(QStringLiteral("неверная ссылка на символ"));
            appendUtf8(out, cp);
        } else {
            fail(QStringLiteral("неизвестная сущность &%1;")
                     .arg(QString::fromUtf8(entity.data(), entity.size())));
        }
    }
}

// Call right after a StartElement; it consumes everything through the matching end tag. Text
// inside child elements is left out.
std::string_view XmlScanner::elementText() {
    const int level = depth();
    Token t = next();
    if (t == Token::EndElement && depth() < level) return {};
    accumulated_.clear();
    if (t == Token::Text) {
        // A single run of text is returned without joining. The view survives the following
        // next(), which does not touch textScratch_.
        const std::string_view first = text();
        t = next();
        if (t == Token::EndElement && depth() < level) return first;
        accumulated_.assign(first);
    }
    // Starts with the token already in t. For <t>a<!--x-->b</t> the comment splits the text in
    // two, and the result is "ab".
    for (;; t = next()) {
        if (t == Token::EndElement && depth() < level) return accumulated_;
        if (t == Token::Text)
            accumulated_.append(text());
        else if (t == Token::StartElement)
            skipElement();
        else if (t == Token::EndDocument)
            fail(QStringLiteral("документ оборван"));
    }
}

// Expects level to be the depth() taken just after the enclosing start tag. It stops at starts of
// any depth inside, so a caller wanting direct children must consume each child, for example with
// skipElement().
bool XmlScanner::nextStartWithin(int level) {
    for (;;) {
        const Token t = next();
        if (t == Token::StartElement) return true;
        if (t == Token::EndDocument || (t == Token::EndElement && depth() < level)) return false;
    }
}

// Call right after a StartElement. Ends of nested elements leave depth() at level or above, so the
// loop stops at the element's own end, self-closing tags included.
void XmlScanner::skipElement() {
    const int level = depth();
    for (;;) {
        const Token t = next();
        if (t == Token::EndElement && depth() < level) return;
        if (t == Token::EndDocument) fail(QStringLiteral("документ оборван"));
    }
}

}  // namespace tabulon::engine
