#include "engine/BuiltinFunctions.h"
#include "engine/Evaluator.h"

#include <cmath>
#include <numeric>
#include <optional>

namespace tabulon::engine::builtin {

// Functions of matrices and the arrays they give: MMULT, TRANSPOSE, MINVERSE, MDETERM, FREQUENCY.
namespace {

// Beyond this many elements an argument is refused (#VALUE!) before anything is computed; square
// matrices to invert or reduce beyond kMaxOrder rows, as their work grows with the cube.
constexpr long long kMaxElements = 1 << 22;
constexpr int kMaxOrder = 512;

struct Numbers {
    int rows = 0;
    int columns = 0;
    std::vector<double> values;  // row by row
    double& at(int r, int c) { return values[static_cast<std::size_t>(r) * columns + c]; }
};

// The numbers of a reference, an array or a value; nothing with the error recorded where an
// element is no number (an error element gives its error, an empty cell or a text #VALUE!).
std::optional<Numbers> numbersOf(FunctionCall& call, const Operand& o) {
    if (!call.check(!o.isMissing() && o.rows() * static_cast<long long>(o.columns()) <= kMaxElements,
                    ErrorCode::Value))
        return std::nullopt;
    Numbers m{o.rows(), o.columns(), {}};
    m.values.reserve(static_cast<std::size_t>(m.rows) * m.columns);
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.columns; ++c) {
            const Value v = call.elementOf(o, r, c);
            if (v.isError()) return call.setError(v.error()), std::nullopt;
            if (!call.check(v.isNumber(), ErrorCode::Value)) return std::nullopt;
            m.values.push_back(v.number());
        }
    return m;
}

std::shared_ptr<ValueMatrix> arrayOf(Numbers& m) {
    auto out = std::make_shared<ValueMatrix>(m.rows, m.columns);
    for (std::size_t i = 0; i < m.values.size(); ++i) out->values[i] = arithmetic::number(m.values[i]);
    return out;
}

void mmult(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    auto a = numbersOf(call, args[0]);
    if (!a) return;
    auto b = numbersOf(call, args[1]);
    if (!b || !call.check(a->columns == b->rows, ErrorCode::Value)) return;
    Numbers product{a->rows, b->columns, std::vector<double>(static_cast<std::size_t>(a->rows) * b->columns)};
    for (int r = 0; r < a->rows; ++r)
        for (int k = 0; k < a->columns; ++k) {
            const double x = a->at(r, k);
            for (int c = 0; c < b->columns; ++c) product.at(r, c) += x * b->at(k, c);
        }
    call.setArray(arrayOf(product));
}

void transpose(FunctionCall& call) {
    const Operand& o = call.arguments()[0];
    if (!call.check(o.rows() * static_cast<long long>(o.columns()) <= kMaxElements, ErrorCode::Value)) return;
    auto out = std::make_shared<ValueMatrix>(o.columns(), o.rows());
    for (int r = 0; r < o.rows(); ++r)
        for (int c = 0; c < o.columns(); ++c) {
            Value v = call.elementOf(o, r, c);
            out->at(c, r) = v.isEmpty() ? Value(0.0) : std::move(v);
        }
    call.setArray(std::move(out));
}

// Gaussian elimination with the largest pivot of each column, on `m` (square), carrying `other`
// (as many rows) along; the answer is the determinant, 0 for a singular matrix.
double eliminate(Numbers& m, Numbers* other) {
    const int n = m.rows;
    double determinant = 1;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(m.at(r, col)) > std::abs(m.at(pivot, col))) pivot = r;
        if (m.at(pivot, col) == 0) return 0;
        if (pivot != col) {
            determinant = -determinant;
            for (int c = 0; c < n; ++c) std::swap(m.at(pivot, c), m.at(col, c));
            if (other)
                for (int c = 0; c < other->columns; ++c) std::swap(other->at(pivot, c), other->at(col, c));
        }
        const double p = m.at(col, col);
        determinant *= p;
        for (int r = 0; r < n; ++r) {
            if (r == col || (!other && r < col)) continue;
            const double f = m.at(r, col) / p;
            if (f == 0) continue;
            for (int c = col; c < n; ++c) m.at(r, c) -= f * m.at(col, c);
            if (other)
                for (int c = 0; c < other->columns; ++c) other->at(r, c) -= f * other->at(col, c);
        }
    }
    return determinant;
}

std::optional<Numbers> squareOf(FunctionCall& call) {
    auto m = numbersOf(call, call.arguments()[0]);
    if (!m || !call.check(m->rows == m->columns, ErrorCode::Value) ||
        !call.check(m->rows <= kMaxOrder, ErrorCode::Num))
        return std::nullopt;
    return m;
}

void mdeterm(FunctionCall& call) {
    if (auto m = squareOf(call)) call.setValue(arithmetic::number(eliminate(*m, nullptr)));
}

void minverse(FunctionCall& call) {
    auto m = squareOf(call);
    if (!m) return;
    const int n = m->rows;
    Numbers inverse{n, n, std::vector<double>(static_cast<std::size_t>(n) * n)};
    for (int i = 0; i < n; ++i) inverse.at(i, i) = 1;
    if (!call.check(eliminate(*m, &inverse) != 0, ErrorCode::Num)) return;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) inverse.at(r, c) /= m->at(r, r);
    call.setArray(arrayOf(inverse));
}

// FREQUENCY(data; bins): how many numbers of the data fall at or below each bin and above the
// bins below it (the bins in the order given), and how many above the largest; texts, Booleans
// and empty cells are left out.
void frequency(FunctionCall& call) {
    std::vector<double> data, bins;
    const std::span<const Operand> args = call.arguments();
    for (auto [o, into] : {std::pair{&args[0], &data}, std::pair{&args[1], &bins}}) {
        auto take = [&, into = into](int, int, const Value& v) {
            if (v.isError()) return call.check(false, v.error());
            if (v.isNumber()) into->push_back(v.number());
            return true;
        };
        call.forEachValue(*o, take);
    }
    if (call.failed()) return;
    std::vector<int> order(bins.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return bins[a] < bins[b]; });
    std::sort(data.begin(), data.end());
    auto out = std::make_shared<ValueMatrix>(static_cast<int>(bins.size()) + 1, 1);
    std::size_t counted = 0;
    for (int i : order) {
        const std::size_t upTo = std::upper_bound(data.begin(), data.end(), bins[i]) - data.begin();
        out->values[i] = Value(static_cast<double>(upTo - std::min(upTo, counted)));
        counted = std::max(counted, upTo);
    }
    out->values.back() = Value(static_cast<double>(data.size() - counted));
    call.setArray(std::move(out));
}

constexpr Entry kMatrix[] = {
    {"MMULT", ArgumentCount::exactly(2), mmult, false, false, kAllArrayArguments},
    {"TRANSPOSE", ArgumentCount::exactly(1), transpose, false, false, kAllArrayArguments},
    {"MINVERSE", ArgumentCount::exactly(1), minverse, false, false, kAllArrayArguments},
    {"MDETERM", ArgumentCount::exactly(1), mdeterm, false, false, kAllArrayArguments},
    {"FREQUENCY", ArgumentCount::exactly(2), frequency, false, false, kAllArrayArguments},
};

}  // namespace

void registerMatrix(FunctionRegistry& registry) {
    registerTable(registry, 1600, kMatrix);
}

}  // namespace tabulon::engine::builtin
