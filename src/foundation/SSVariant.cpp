/*
 * The factories set the type tag and fill at most one payload member; the other members keep their
 * defaults, so the defaulted comparison sees equal values as equal. Integers, currency amounts,
 * Booleans and error codes share the integer member, so only the tag tells them apart:
 * fromInteger(1) and fromBoolean(true) hold the same number but differ in type.
 */
#include "foundation/SSVariant.h"

namespace tabulon {

TVariant TVariant::null() {
    return TVariant(Type::Null);
}

TVariant TVariant::fromDouble(double value) {
    TVariant v(Type::Double);
    v.double_ = value;
    return v;
}

TVariant TVariant::fromInteger(std::int64_t value) {
    TVariant v(Type::Integer);
    v.integer_ = value;
    return v;
}

TVariant TVariant::fromCurrency(std::int64_t tenThousandths) {
    TVariant v(Type::Currency);
    v.integer_ = tenThousandths;
    return v;
}

TVariant TVariant::fromText(QString text) {
    TVariant v(Type::Text);
    v.text_ = std::move(text);
    return v;
}

TVariant TVariant::fromBoolean(bool value) {
    TVariant v(Type::Boolean);
    v.integer_ = value ? 1 : 0;
    return v;
}

TVariant TVariant::fromError(engine::ErrorCode code) {
    TVariant v(Type::Error);
    v.integer_ = static_cast<std::int64_t>(code);
    return v;
}

TVariant TVariant::fromCell(const engine::Value& value) {
    switch (value.type()) {
        case engine::Value::Type::Number:
            return fromDouble(value.number());
        case engine::Value::Type::Text:
            return fromText(value.text());
        case engine::Value::Type::Boolean:
            return fromBoolean(value.boolean());
        case engine::Value::Type::Error:
            return fromError(value.error());
        case engine::Value::Type::Empty:
            break;
    }
    // An empty cell leaves the switch and becomes the Empty value, which is neither Null nor an
    // empty text.
    return {};
}

}  // namespace tabulon
