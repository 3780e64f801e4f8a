#pragma once

#include <QString>

#include <cstdint>

namespace tabulon::engine {

// The error values of a cell; the numbers are the codes that formula functions report.
enum class ErrorCode : std::uint8_t {
    None = 0,
    Null = 1,   // #NULL!
    Div0 = 2,   // #DIV/0!
    Value = 3,  // #VALUE!
    Ref = 4,    // #REF!
    Name = 5,   // #NAME?
    Num = 6,    // #NUM!
    NA = 7,     // #N/A
};

QString errorText(ErrorCode code);
// The code of an error literal such as "#DIV/0!" (case-insensitive), or None.
ErrorCode errorFromText(const QString& text);

// What a cell holds or a formula yields: empty, a number, a text, a Boolean or an error. A number
// and a text share their room, as every cell of a sheet holds one.
class Value {
public:
    enum class Type : std::uint8_t { Empty, Number, Text, Boolean, Error };

    Value() : number_(0) {}
    Value(double number) : type_(Type::Number), number_(number) {}
    Value(QString text) : type_(Type::Text) { new (&text_) QString(std::move(text)); }
    Value(const char*) = delete;  // a literal would silently become a Boolean
    Value(const Value& other) : type_(other.type_), error_(other.error_) {
        if (isText())
            new (&text_) QString(other.text_);
        else
            number_ = other.number_;
    }
    Value(Value&& other) noexcept : type_(other.type_), error_(other.error_) {
        if (isText())
            new (&text_) QString(std::move(other.text_));
        else
            number_ = other.number_;
    }
    Value& operator=(const Value& other) {
        if (this != &other) *this = Value(other);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this == &other) return *this;
        if (isText()) text_.~QString();
        type_ = other.type_;
        error_ = other.error_;
        if (isText())
            new (&text_) QString(std::move(other.text_));
        else
            number_ = other.number_;
        return *this;
    }
    ~Value() {
        if (isText()) text_.~QString();
    }
    static Value boolean(bool b) {
        Value v;
        v.type_ = Type::Boolean;
        v.number_ = b ? 1 : 0;
        return v;
    }
    static Value error(ErrorCode code) {
        Value v;
        v.type_ = Type::Error;
        v.error_ = code;
        return v;
    }

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isText() const { return type_ == Type::Text; }
    bool isBoolean() const { return type_ == Type::Boolean; }
    bool isError() const { return type_ == Type::Error; }

    double number() const { return isText() ? 0 : number_; }  // numbers; Booleans as 0/1
    bool boolean() const { return number() != 0; }
    const QString& text() const { return isText() ? text_ : noText(); }
    ErrorCode error() const { return error_; }

    bool operator==(const Value& other) const {
        return type_ == other.type_ && error_ == other.error_ &&
               (isText() ? text_ == other.text_ : number_ == other.number_);
    }

private:
    static const QString& noText();

    Type type_ = Type::Empty;
    ErrorCode error_ = ErrorCode::None;
    union {
        double number_;
        QString text_;
    };
};

}  // namespace tabulon::engine
