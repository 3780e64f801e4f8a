#include "engine/BuiltinFunctions.h"
#include "engine/Evaluator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace tabulon::engine::builtin {

// Least-squares fits of several variables: LINEST and LOGEST (the coefficients and statistics),
// TREND and GROWTH (the fitted values at new points), each an array.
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
    std::vector<bool> used;  // false for a variable that added nothing (its slope 0)
    bool constant = true;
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
    out.constant = constant;
    out.slopes.assign(k, 0.0);
    for (std::size_t j = 0; j < k; ++j) out.used.push_back(pivot[j] != n);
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

double fittedValue(const Fit& f, const std::vector<double>& x) {
    double y = f.intercept;
    for (std::size_t j = 0; j < x.size(); ++j) y += f.slopes[j] * x[j];
    return y;
}

// The inverse of a small symmetric positive matrix (Gauss-Jordan); nothing when it is singular.
std::optional<std::vector<std::vector<double>>> inverse(std::vector<std::vector<double>> m) {
    const std::size_t n = m.size();
    std::vector<std::vector<double>> out(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) out[i][i] = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::abs(m[r][c]) > std::abs(m[p][c])) p = r;
        if (m[p][c] == 0) return std::nullopt;
        std::swap(m[p], m[c]);
        std::swap(out[p], out[c]);
        const double d = m[c][c];
        for (std::size_t k = 0; k < n; ++k) m[c][k] /= d, out[c][k] /= d;
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c || m[r][c] == 0) continue;
            const double f = m[r][c];
            for (std::size_t k = 0; k < n; ++k) m[r][k] -= f * m[c][k], out[r][k] -= f * out[c][k];
        }
    }
    return out;
}

// The statistics rows of LINEST: the standard errors of the coefficients (in their order), then
// R² and the standard error of y, F and the degrees of freedom, the regression and residual sums
// of squares; the cells beyond them #N/A.
void statistics(const Observations& o, const Fit& f, ValueMatrix& out) {
    const std::size_t n = o.y.size(), k = f.slopes.size();
    std::vector<std::size_t> used;
    for (std::size_t j = 0; j < k; ++j)
        if (f.used[j]) used.push_back(j);
    double meanY = 0;
    for (const double y : o.y) meanY += y;
    meanY /= double(n);
    double residual = 0, regression = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double fitted = fittedValue(f, o.x[i]);
        residual += (o.y[i] - fitted) * (o.y[i] - fitted);
        regression += f.constant ? (fitted - meanY) * (fitted - meanY) : fitted * fitted;
    }
    const double df = double(n) - double(used.size()) - (f.constant ? 1 : 0);
    const int columns = out.columns;
    for (int r = 1; r < 5; ++r)
        for (int c = 0; c < columns; ++c) out.at(r, c) = Value::error(ErrorCode::NA);
    const Value noDf = Value::error(ErrorCode::Num);
    const double s2 = df > 0 ? residual / df : 0;
    // (X'X)⁻¹ of the used variables, centred when there is a constant.
    std::vector<double> mean(k, 0.0);
    if (f.constant)
        for (std::size_t j = 0; j < k; ++j) {
            for (std::size_t i = 0; i < n; ++i) mean[j] += o.x[i][j];
            mean[j] /= double(n);
        }
    std::vector<std::vector<double>> m(used.size(), std::vector<double>(used.size(), 0.0));
    for (std::size_t a = 0; a < used.size(); ++a)
        for (std::size_t b = 0; b < used.size(); ++b)
            for (std::size_t i = 0; i < n; ++i)
                m[a][b] += (o.x[i][used[a]] - mean[used[a]]) * (o.x[i][used[b]] - mean[used[b]]);
    const auto inv = inverse(m);
    for (std::size_t j = 0; j < k; ++j) {
        const int c = columns - 2 - int(j);  // m[k] first, b last
        out.at(1, c) = Value(0.0);
        const auto at = std::find(used.begin(), used.end(), j);
        if (at == used.end()) continue;
        const std::size_t a = std::size_t(at - used.begin());
        out.at(1, c) = df <= 0 ? noDf : inv ? arithmetic::number(std::sqrt(s2 * (*inv)[a][a])) : noDf;
    }
    if (f.constant && inv) {
        double q = 1 / double(n);
        for (std::size_t a = 0; a < used.size(); ++a)
            for (std::size_t b = 0; b < used.size(); ++b) q += mean[used[a]] * (*inv)[a][b] * mean[used[b]];
        out.at(1, columns - 1) = df <= 0 ? noDf : arithmetic::number(std::sqrt(s2 * q));
    }
    const double total = regression + residual;
    out.at(2, 0) = total > 0 ? arithmetic::number(regression / total) : Value(1.0);
    out.at(2, 1) = df <= 0 ? noDf : arithmetic::number(std::sqrt(s2));
    out.at(3, 0) =
        df <= 0 || residual == 0 ? noDf : arithmetic::number(regression / double(used.size()) / s2);
    out.at(3, 1) = Value(df);
    out.at(4, 0) = arithmetic::number(regression);
    out.at(4, 1) = arithmetic::number(residual);
}

// LINEST and LOGEST(known ys; known xs; constant; statistics): the coefficients m[k] … m[1], b in a
// row, and with statistics four rows more (for LOGEST: of the fit of the logarithms, the
// coefficients as powers of e).
template <bool Logarithmic>
void estimate(FunctionCall& call) {
    const auto r = fitted(call, Logarithmic, 2);
    if (!r) return;
    const auto& [o, f] = *r;
    bool withStatistics = false;
    if (const std::span<const Operand> args = call.arguments(); args.size() > 3 && !args[3].isMissing()) {
        const auto s = numbers<1>(call, {0}, 3);
        if (!s) return;
        withStatistics = (*s)[0] != 0;
    }
    const int columns = int(f.slopes.size()) + 1;
    auto out = std::make_shared<ValueMatrix>(withStatistics ? 5 : 1, columns);
    auto coefficient = [&](double v) { return arithmetic::number(Logarithmic ? std::exp(v) : v); };
    for (int j = 0; j + 1 < columns; ++j) out->at(0, columns - 2 - j) = coefficient(f.slopes[std::size_t(j)]);
    out->at(0, columns - 1) = coefficient(f.intercept);
    if (withStatistics) statistics(o, f, *out);
    call.setArray(std::move(out));
}

// TREND and GROWTH(known ys; known xs; new xs; constant): the fitted values at the new points
// (the known xs when left out), one for each point in the new xs' shape.
template <bool Logarithmic>
void predict(FunctionCall& call) {
    const auto r = fitted(call, Logarithmic, 3);
    if (!r) return;
    const auto& [o, f] = *r;
    const std::span<const Operand> args = call.arguments();
    auto value = [&, &f = f](const std::vector<double>& x) {
        const double y = fittedValue(f, x);
        return arithmetic::number(Logarithmic ? std::exp(y) : y);
    };
    std::shared_ptr<ValueMatrix> out;
    if (args.size() > 2 && !args[2].isMissing()) {
        const auto next = matrixOf(call, args[2]);
        if (!next) return;
        const int k = o.variables();
        switch (o.layout) {
            case Observations::Layout::Columns:
                if (!call.check(next->columns == k, ErrorCode::Ref)) return;
                out = std::make_shared<ValueMatrix>(next->rows, 1);
                for (int i = 0; i < next->rows; ++i) {
                    std::vector<double> x;
                    for (int j = 0; j < k; ++j) x.push_back(next->at(i, j).number());
                    out->at(i, 0) = value(x);
                }
                break;
            case Observations::Layout::Rows:
                if (!call.check(next->rows == k, ErrorCode::Ref)) return;
                out = std::make_shared<ValueMatrix>(1, next->columns);
                for (int i = 0; i < next->columns; ++i) {
                    std::vector<double> x;
                    for (int j = 0; j < k; ++j) x.push_back(next->at(j, i).number());
                    out->at(0, i) = value(x);
                }
                break;
            case Observations::Layout::Same:
                out = std::make_shared<ValueMatrix>(next->rows, next->columns);
                for (std::size_t i = 0; i < next->values.size(); ++i)
                    out->values[i] = value({next->values[i].number()});
                break;
        }
    } else {
        // At the known points, in the known ys' shape.
        const Operand& ys = args[0];
        out = std::make_shared<ValueMatrix>(ys.rows(), ys.columns());
        for (std::size_t i = 0; i < o.x.size() && i < out->values.size(); ++i) out->values[i] = value(o.x[i]);
    }
    call.setArray(std::move(out));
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
