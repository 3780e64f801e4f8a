#pragma once

#include <QString>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::engine {

// A strict, fast pull reader for the UTF-8 XML parts of a book stream. It knows elements,
// attributes, text, CDATA, character and the predefined entity references, comments and
// processing instructions; a document type declaration is refused, so no entity can expand.
// Names are reported without their namespace prefix. Malformed input throws an EngineError that
// names the part and the line.
class XmlScanner {
public:
    enum class Token { StartElement, EndElement, Text, EndDocument };

    XmlScanner(std::string_view data, QString partName);

    Token next();
    Token token() const { return token_; }
    // The local name of the current start or end element.
    std::string_view name() const { return name_; }
    bool isStart(std::string_view local) const { return token_ == Token::StartElement && name_ == local; }
    // The nesting depth of the current element (the root is 1).
    int depth() const { return static_cast<int>(open_.size()); }

    // An attribute of the current start element by its local name, with entities resolved;
    // empty when absent. The view lives until the next call of next().
    std::string_view attribute(std::string_view local);
    bool hasAttribute(std::string_view local) const;
    // The resolved content of the current text token.
    std::string_view text();

    // Reads the text content of the current start element up to its end (nested elements are
    // skipped); afterwards the end element is current.
    std::string_view elementText();
    // Skips to the end of the current start element.
    void skipElement();
    // Moves to the next start element inside the element that was current at `level` (children,
    // grandchildren, ...); false once that element ends. Level 0 walks the whole document.
    bool nextStartWithin(int level);

    [[noreturn]] void fail(const QString& problem) const;

private:
    struct RawAttribute {
        std::string_view name;
        std::string_view value;
    };
    void parseStartTag();
    void parseEndTag();
    void skipMarkup();
    std::string_view readName();
    void skipSpace();
    void resolveInto(std::string_view raw, std::string& out, bool attribute) const;
    static std::string_view localName(std::string_view qualified);
    int lineAt(std::size_t pos) const;

    std::string_view data_;
    QString part_;
    std::size_t pos_ = 0;
    Token token_ = Token::EndDocument;
    std::string_view name_;
    std::vector<std::string_view> open_;
    std::vector<RawAttribute> attributes_;
    bool selfClosing_ = false;
    bool rootSeen_ = false;
    std::string_view rawText_;
    bool textIsCData_ = false;
    std::deque<std::string> resolved_;
    std::string textScratch_;
    std::string accumulated_;
};

}  // namespace tabulon::engine
