#include "engine/BuiltinFunctions.h"
#include "engine/Evaluator.h"

#include <cmath>
#include <optional>

namespace tabulon::engine::builtin {

// Least-squares fits of several variables: LINEST and LOGEST (the coefficients), TREND and GROWTH
// (the fitted values at new points). These results are arrays; a cell shows their first element
// (the coefficient of the last variable, the value at the first new point).
namespace {

// The numbers of a range or array argument row by row; nothing, with #VALUE! recorded, when one is
// no number (fits take no blanks, texts or errors, whatever the error).
std::optional<ValueMatrix> matrixOf(FunctionCall& call, const Operand& o) {
    ValueMatrix m(o.rows(), o.columns());
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.columns; ++c) {
            const Value v = call.elementOf(o, r, c);
            if (!call.check(v.isNumber(), ErrorCode::Value)) return std::nullopt;
            m.at(r, c) = v;
        }
    return m;
}

// Observations as rows: y and one value per variable.
struct Observations {
    std::vector<double> y;
    std::vector<std::vector<double>> x;  // x[i][j]: variable j of observation i
    // How the variables of the known xs lie: one per column (a column of ys), one per row (a
    // row of ys), or a single variable of the ys' shape.
    enum class Layout : std::uint8_t { Columns, Rows, Same } layout = Layout::Same;
    int variables() const { return x.empty() ? 0 : static_cast<int>(x.front().size()); }
};

// The observations of known ys and xs (xs left out: 1, 2, 3, …); nothing with #REF! recorded when
// their shapes do not fit together.
std::optional<Observations> observationsOf(FunctionCall& call, const ValueMatrix& ys,
                                           const std::optional<ValueMatrix>& xs) {
    Observations o;
    const int n = ys.rows * ys.columns;
    for (const Value& v : ys.values) o.y.push_back(v.number());
    if (!xs) {
        for (int i = 0; i < n; ++i) o.x.push_back({double(i + 1)});
        return o;
    }
    const ValueMatrix& x = *xs;
    if (x.rows == ys.rows && x.columns == ys.columns) {
        for (const Value& v : x.values) o.x.push_back({v.number()});
    } else if (ys.columns == 1 && x.rows == ys.rows) {
        o.layout = Observations::Layout::Columns;
        for (int r = 0; r < x.rows; ++r) {
            o.x.emplace_back();
            for (int c = 0; c < x.columns; ++c) o.x.back().push_back(x.at(r, c).number());
        }
    } else if (ys.rows == 1 && x.columns == ys.columns) {
        o.layout = Observations::Layout::Rows;
        for (int c = 0; c < x.columns; ++c) {
            o.x.emplace_back();
            for (int r = 0; r < x.rows; ++r) o.x.back().push_back(x.at(r, c).number());
        }
    } else {
        return call.setError(ErrorCode::Ref), std::nullopt;
    }
    return o;
}

// The least-squares coefficients b (intercept, or 0 without a constant) and m[j], by Householder
// QR of the centred design; a variable that adds nothing to those before it gets 0.
struct Fit {
    double intercept = 0;
    std::vector<double> slopes;
};
std::optional<Fit> fit(const Observations& o, bool constant) {
    const std::size_t n = o.y.size(), k = static_cast<std::size_t>(o.variables());
    if (n == 0) return std::nullopt;
    std::vector<double> meanX(k, 0.0);
    double meanY = 0;
    if (constant) {
        for (std::size_t i = 0; i < n; ++i) {
            meanY += o.y[i];
            for (std::size_t j = 0; j < k; ++j) meanX[j] += o.x[i][j];
        }
        meanY /= double(n);
        for (double& m : meanX) m /= double(n);
    }
    // Columns of the design and the ys, centred when there is a constant.
    std::vector<std::vector<double>> a(k, std::vector<double>(n));
    std::vector<double> b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = o.y[i] - meanY;
        for (std::size_t j = 0; j < k; ++j) a[j][i] = o.x[i][j] - meanX[j];
    }
    // Column j reflects rows from its pivot row on; a column without a pivot row adds nothing.
    std::vector<double> diagonal(k, 0.0);
    std::vector<std::size_t> pivot(k, n);
    std::size_t p = 0;
    for (std::size_t j = 0; j < k && p < n; ++j) {
        double scale = 0, size = 0;
        for (std::size_t i = p; i < n; ++i) scale = std::max(scale, std::abs(a[j][i]));
        for (std::size_t i = 0; i < n; ++i) size = std::max(size, std::abs(o.x[i][j]));
        if (scale <= 1e-12 * std::max(size, 1.0)) continue;
        double s = 0;
        for (std::size_t i = p; i < n; ++i) s += a[j][i] * a[j][i];
        const double alpha = a[j][p] > 0 ? -std::sqrt(s) : std::sqrt(s);
        a[j][p] -= alpha;
        double vv = 0;
        for (std::size_t i = p; i < n; ++i) vv += a[j][i] * a[j][i];
        auto reflect = [&](std::vector<double>& v) {
            double d = 0;
            for (std::size_t i = p; i < n; ++i) d += a[j][i] * v[i];
            const double f = 2 * d / vv;
            for (std::size_t i = p; i < n; ++i) v[i] -= f * a[j][i];
        };
        for (std::size_t l = j + 1; l < k; ++l) reflect(a[l]);
        reflect(b);
        diagonal[j] = alpha;
        pivot[j] = p++;
    }
    Fit out;
    out.slopes.assign(k, 0.0);
    for (std::size_t j = k; j-- > 0;) {
        if (pivot[j] == n) continue;
        double s = b[pivot[j]];
        for (std::size_t l = j + 1; l < k; ++l) s -= a[l][pivot[j]] * out.slopes[l];
        out.slopes[j] = s / diagonal[j];
    }
    if (constant) {
        out.intercept = meanY;
        for (std::size_t j = 0; j < k; ++j) out.intercept -= out.slopes[j] * meanX[j];
    }
    return out;
}

// The arguments every fit shares: known ys, known xs, and whether there is a constant (argument
// `constantAt`); `logarithmic` fits the logarithms of the ys (LOGEST, GROWTH).
std::optional<std::pair<Observations, Fit>> fitted(FunctionCall& call, bool logarithmic,
                                                   std::size_t constantAt) {
    const std::span<const Operand> args = call.arguments();
    auto ys = matrixOf(call, args[0]);
    if (!ys) return std::nullopt;
    std::optional<ValueMatrix> xs;
    if (args.size() > 1 && !args[1].isMissing() && !(xs = matrixOf(call, args[1]))) return std::nullopt;
    bool constant = true;
    if (args.size() > constantAt && !args[constantAt].isMissing()) {
        const auto c = numbers<1>(call, {1}, constantAt);
        if (!c) return std::nullopt;
        constant = (*c)[0] != 0;
    }
    if (logarithmic)
        for (Value& v : ys->values) {
            if (!call.check(v.number() > 0, ErrorCode::Num)) return std::nullopt;
            v = Value(std::log(v.number()));
        }
    auto o = observationsOf(call, *ys, xs);
    if (!o) return std::nullopt;
    auto f = fit(*o, constant);
    if (!call.check(f.has_value(), ErrorCode::Value)) return std::nullopt;
    return std::pair{std::move(*o), std::move(*f)};
}

// LINEST and LOGEST(known ys; known xs; constant; statistics): the coefficients m[k] … m[1], b.
template <bool Logarithmic>
void estimate(FunctionCall& call) {
    const auto r = fitted(call, Logarithmic, 2);
    if (!r) return;
    const Fit& f = r->second;
    const double first = f.slopes.empty() ? f.intercept : f.slopes.back();
    call.setValue(arithmetic::number(Logarithmic ? std::exp(first) : first));
}

// TREND and GROWTH(known ys; known xs; new xs; constant): the fitted values at the new points
// (the known xs when left out).
template <bool Logarithmic>
void predict(FunctionCall& call) {
    const auto r = fitted(call, Logarithmic, 3);
    if (!r) return;
    const auto& [o, f] = *r;
    const std::span<const Operand> args = call.arguments();
    std::vector<double> point;  // the first new point
    if (args.size() > 2 && !args[2].isMissing()) {
        const auto next = matrixOf(call, args[2]);
        if (!next) return;
        const int k = o.variables();
        switch (o.layout) {
            case Observations::Layout::Columns:
                if (!call.check(next->columns == k, ErrorCode::Ref)) return;
                for (int j = 0; j < k; ++j) point.push_back(next->at(0, j).number());
                break;
            case Observations::Layout::Rows:
                if (!call.check(next->rows == k, ErrorCode::Ref)) return;
                for (int j = 0; j < k; ++j) point.push_back(next->at(j, 0).number());
                break;
            case Observations::Layout::Same:
                point.push_back(next->at(0, 0).number());
                break;
        }
    } else {
        point = o.x.front();
    }
    double y = f.intercept;
    for (std::size_t j = 0; j < point.size(); ++j) y += f.slopes[j] * point[j];
    call.setValue(arithmetic::number(Logarithmic ? std::exp(y) : y));
}

constexpr Entry kRegression[] = {
    {"LINEST", ArgumentCount::between(1, 4), estimate<false>},
    {"LOGEST", ArgumentCount::between(1, 4), estimate<true>},
    {"TREND", ArgumentCount::between(1, 4), predict<false>},
    {"GROWTH", ArgumentCount::between(1, 4), predict<true>},
};

}  // namespace

void registerRegression(FunctionRegistry& registry) {
    registerTable(registry, 1450, kRegression);
}

}  // namespace tabulon::engine::builtin
