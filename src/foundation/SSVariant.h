#pragma once

#include "engine/Value.h"

#include <QString>

#include <cstdint>

namespace tabulon {

// A value as cells, datasets and hosts hand it around: empty, null, a double, an integer, a currency
// amount (fixed point, four decimals), a text, a Boolean or an error.
class TVariant {
public:
    enum class Type : std::uint8_t { Empty, Null, Double, Integer, Currency, Text, Boolean, Error };

    TVariant() = default;
    static TVariant null();
    static TVariant fromDouble(double value);
    static TVariant fromInteger(std::int64_t value);
    // The amount in ten-thousandths: 12.5 is 125000.
    static TVariant fromCurrency(std::int64_t tenThousandths);
    static TVariant fromText(QString text);
    static TVariant fromBoolean(bool value);
    static TVariant fromError(engine::ErrorCode code);
    // A cell's value: numbers become doubles.
    static TVariant fromCell(const engine::Value& value);

    Type type() const { return type_; }
    double toDouble() const { return double_; }
    std::int64_t toInteger() const { return integer_; }
    std::int64_t currencyTenThousandths() const { return integer_; }
    const QString& text() const { return text_; }
    bool toBoolean() const { return integer_ != 0; }
    engine::ErrorCode error() const { return static_cast<engine::ErrorCode>(integer_); }

    bool operator==(const TVariant& other) const = default;

private:
    explicit TVariant(Type type) : type_(type) {}

    Type type_ = Type::Empty;
    double double_ = 0;
    std::int64_t integer_ = 0;
    QString text_;
};

}  // namespace tabulon
