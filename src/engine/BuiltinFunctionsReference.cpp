/*
 * Implements the spreadsheet functions that locate, measure, build or search references, and
 * registers them through one table. Each body reads its operands from a FunctionCall and leaves
 * its outcome there: a number, text, boolean, array, reference or error. Areas hold zero-based
 * rows and columns while formulas count from one, hence the + 1 and - 1 where numbers enter and
 * leave. OFFSET, INDIRECT and XLOOKUP can hand back a reference instead of a value. XMATCH and
 * XLOOKUP share the reading of modes, the flattening of a range into a line and the search; LOOKUP
 * scans by itself.
 */
#include "engine/BuiltinFunctions.h"
#include "engine/Conversion.h"
#include "engine/FormulaParser.h"
#include "engine/FormulaRenderer.h"
#include "engine/Tokenizer.h"

#include <cmath>
#include <optional>

namespace tabulon::engine::builtin {

// Functions about references: where they are, how big, references built from numbers or texts,
// and the look-ups that go with them.
namespace {

// The area is taken as it stands, so the caller must put its corners in order first, as offset
// does with min and max.
Operand referenceOperand(int sheet, const Area& area) {
    Operand o;
    o.kind = Operand::Kind::Reference;
    o.sheet = sheet;
    o.area = area;
    return o;
}

// ROW and COLUMN: of the reference given, or of the formula's own cell. Where arrays are computed,
// those of every row (column) of the reference.
template <bool Row>
void rowOrColumn(FunctionCall& call) {
    // An argument left blank counts as no argument, so both forms answer for the cell that holds
    // the formula.
    if (call.argumentCount() == 0 || call.arguments()[0].isMissing()) {
        const CellPos at = call.position();
        return call.setNumber((Row ? at.row : at.col) + 1);
    }
    int sheet = 0;
    Area area;
    if (!call.takeReference(sheet, area)) return;
    const int count = Row ? area.rowCount() : area.columnCount();
    // Outside an array context only the first line counts: ROW(B3:B5) has area.top 2 and gives 3.
    // In an array context the same call gives 3, 4 and 5.
    if (!call.inArrayContext() || count == 1) return call.setNumber((Row ? area.top : area.left) + 1);
    // ROW builds a column and COLUMN builds a row, so the result lies along the reference it
    // describes.
    auto lines = std::make_shared<ValueMatrix>(Row ? count : 1, Row ? 1 : count);
    for (int i = 0; i < count; ++i) lines->values[i] = Value((Row ? area.top : area.left) + i + 1.0);
    call.setArray(std::move(lines));
}

// ROWS and COLUMNS: of a reference or an array; a single value is one row and one column.
template <bool Row>
void extent(FunctionCall& call) {
    // Only the shape is asked for, so errors inside a range or array do not matter; an operand
    // that is itself an error is passed on.
    const Operand& o = call.takeOperand();
    if (o.isReference() || o.isArray()) return call.setNumber(Row ? o.rows() : o.columns());
    if (o.value.isError()) return call.setError(o.value.error());
    call.setNumber(1);
}

// OFFSET(reference; rows; columns; height; width): moves the top left corner of the reference,
// then measures a new area from there. Only the area is worked out; no cell of it is read here.
void offset(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    // Reads an optional whole number, cutting off decimals towards zero. An empty result means the
    // error is already recorded, so the caller only has to return.
    auto number = [&](std::size_t i, double fallback) -> std::optional<double> {
        if (i >= args.size() || args[i].isMissing()) return fallback;
        const Value v = call.valueOf(args[i]);
        // The value's own error is tested before the conversion, so that #N/A, for example, is
        // reported as itself and not as #VALUE!.
        if (v.isError()) return call.setError(v.error()), std::nullopt;
        bool ok = true;
        const double n = std::trunc(convert::toNumber(v, ok));
        if (!call.check(ok, ErrorCode::Value)) return std::nullopt;
        return n;
    };
    if (!args[0].isReference())
        return call.setError(args[0].value.isError() ? args[0].value.error() : ErrorCode::Value);
    const Area base = args[0].area;
    const auto rows = number(1, 0), cols = number(2, 0);
    // Height and width fall back to the size of the base, so leaving them out moves the reference
    // without resizing it.
    const auto height = number(3, base.rowCount()), width = number(4, base.columnCount());
    if (!rows || !cols || !height || !width) return;
    // No area has zero rows or columns; negative sizes are allowed and count backwards from the
    // start cell.
    if (!call.check(*height != 0 && *width != 0, ErrorCode::Ref)) return;
    // The sums stay in double until they are known to lie on the sheet, because a huge offset
    // would overflow an int.
    const double top = base.top + *rows, left = base.left + *cols;
    // The start cell belongs to the area, hence the step of one back towards it. From row 5 a
    // height of 3 ends at 7, and a height of -3 ends at 3, three rows in both cases.
    const double bottom = top + *height + (*height > 0 ? -1 : 1),
                 right = left + *width + (*width > 0 ? -1 : 1);
    auto onSheet = [](double r, double c) { return r >= 0 && r < kMaxRows && c >= 0 && c < kMaxColumns; };
    if (!call.check(onSheet(top, left) && onSheet(bottom, right), ErrorCode::Ref)) return;
    // A negative height or width puts the far corner above or to the left, so the corners are
    // sorted again.
    const Area area{static_cast<int>(std::min(top, bottom)), static_cast<int>(std::min(left, right)),
                    static_cast<int>(std::max(top, bottom)), static_cast<int>(std::max(left, right))};
    call.setReference(referenceOperand(args[0].sheet, area));
}

// A reference written in the R1C1 style, relative parts from `at`: R2C3, R[-1]C, R1C1:R2C2.
std::optional<Area> r1c1Area(QStringView text, CellPos at) {
    // Reads one row or column part and cuts it off the front of `t`, so that successive calls walk
    // along the text. With at.row 4, R[-1] gives 3, R alone gives 4 and R2 gives 1, all
    // zero-based.
    auto part = [&](QStringView& t, QChar letter, int own, int limit) -> std::optional<int> {
        if (t.isEmpty() || t[0].toUpper() != letter) return std::nullopt;
        t = t.mid(1);
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            if (close < 0) return std::nullopt;
            bool ok = false;
            const int offset = t.mid(1, close - 1).toInt(&ok);
            t = t.mid(close + 1);
            // The sum may lie off the sheet here; the isValidPos test at the end of r1c1Area turns
            // that down.
            return ok ? std::optional(own + offset) : std::nullopt;
        }
        qsizetype digits = 0;
        while (digits < t.size() && t[digits].isDigit()) ++digits;
        if (digits == 0) return own;
        // R0 becomes -1, and so does a number too long for an int, because toInt then returns 0;
        // the range test below rejects both.
        const int n = t.left(digits).toInt() - 1;
        t = t.mid(digits);
        return n >= 0 && n < limit ? std::optional(n) : std::nullopt;
    };
    auto cell = [&](QStringView& t) -> std::optional<CellPos> {
        const auto row = part(t, u'R', at.row, kMaxRows);
        // The column is read only after the row has succeeded, since it starts where the row part
        // stopped.
        const auto col = row ? part(t, u'C', at.col, kMaxColumns) : std::nullopt;
        if (!row || !col) return std::nullopt;
        return CellPos{*row, *col};
    };
    QStringView t = text;
    const auto first = cell(t);
    if (!first) return std::nullopt;
    // A single cell is treated as a range whose two corners are the same.
    CellPos last = *first;
    if (t.startsWith(u':')) {
        t = t.mid(1);
        const auto second = cell(t);
        if (!second) return std::nullopt;
        last = *second;
    }
    // Text left over after the reference makes the whole of it invalid, so R1C1x is refused and
    // not read as R1C1.
    if (!t.isEmpty() || !isValidPos(first->row, first->col) || !isValidPos(last.row, last.col))
        return std::nullopt;
    return Area{std::min(first->row, last.row), std::min(first->col, last.col),
                std::max(first->row, last.row), std::max(first->col, last.col)};
}

// INDIRECT(text; A1 style): splits off the sheet, then reads the rest as R1C1, as a defined name
// or as an A1 reference, in that order. Text that fits none of them gives #REF!.
void indirect(FunctionCall& call) {
    // The operands are taken from the last to the first, so the style has to be taken before the
    // text.
    const bool a1 = call.argumentCount() > 1 ? call.takeBoolean() : true;
    const QString text = call.takeText().trimmed();
    if (call.failed()) return;
    QString sheetPart, cells = text;
    // The last exclamation mark is the separator, because a quoted sheet name may contain one
    // itself: 'A!B'!C1 splits into 'A!B' and C1.
    if (const qsizetype bang = text.lastIndexOf(u'!'); bang >= 0) {
        sheetPart = text.left(bang);
        cells = text.mid(bang + 1);
    }
    int sheet = call.sheetId();
    if (!sheetPart.isEmpty()) {
        // The quotes around the name go and doubled quotes inside become single, so 'It''s' looks
        // up It's. The size test keeps a lone quote from counting as both ends.
        if (sheetPart.size() > 1 && sheetPart.startsWith(u'\'') && sheetPart.endsWith(u'\''))
            sheetPart =
                sheetPart.mid(1, sheetPart.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        sheet = call.context().sheetIdByCaption(sheetPart);
        if (!call.check(sheet >= 0, ErrorCode::Ref)) return;
    }
    if (!a1) {
        const auto area = r1c1Area(cells, call.position());
        if (call.check(area.has_value(), ErrorCode::Ref)) call.setReference(referenceOperand(sheet, *area));
        return;
    }
    // Names are tried before cell addresses, and only without a sheet in the text. A name standing
    // for more than one reference token, such as a sum, falls through to the tokenizer.
    if (sheetPart.isEmpty()) {
        // A defined name standing for a reference.
        if (const Formula* name = call.context().definedName(cells, call.sheetId());
            name && name->isValid() && name->tokens().size() == 1 && name->tokens()[0].isReference()) {
            // A token without a sheet of its own takes the formula's sheet, and its relative parts
            // are resolved from the formula's cell.
            const Token& t = name->tokens()[0];
            return call.setReference(
                referenceOperand(t.sheet == kOwnSheet ? sheet : t.sheet, t.areaAt(call.position())));
        }
    }
    // The text must be one reference and nothing more, so A1+1 gives #REF!. A sheet found by the
    // tokenizer is refused too, as the sheet part has already been cut off.
    Tokenizer tokenizer(cells, Dialect::User);
    const Lexeme l = tokenizer.next();
    if (!call.check(
            l.kind == Lexeme::Kind::Reference && !l.hasSheet && tokenizer.next().kind == Lexeme::Kind::End,
            ErrorCode::Ref))
        return;
    // A single cell serves as both corners; min and max then let B3:A1 mean the same area as
    // A1:B3.
    const RefPart last = l.isRange ? l.last : l.first;
    const Area area{std::min(l.first.row, last.row), std::min(l.first.col, last.col),
                    std::max(l.first.row, last.row), std::max(l.first.col, last.col)};
    call.setReference(referenceOperand(sheet, area));
}

// ADDRESS(row; column; kind; A1 style; sheet): builds the text of a reference without touching the
// cell it names. The optional arguments are read from the last to the first, each returning on an
// error, so an error in the sheet is reported ahead of one in the row.
void address(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    QString sheet;
    if (args.size() > 4 && !args[4].isMissing()) {
        const Value v = call.valueOf(args[4]);
        if (v.isError()) return call.setError(v.error());
        sheet = convert::toText(v);
    }
    bool a1 = true;
    if (args.size() > 3 && !args[3].isMissing()) {
        const Value v = call.valueOf(args[3]);
        bool ok = true;
        a1 = convert::toBoolean(v, ok);
        if (!call.check(ok && !v.isError(), v.isError() ? v.error() : ErrorCode::Value)) return;
    }
    double kind = 1;
    if (args.size() > 2 && !args[2].isMissing()) {
        bool ok = true;
        const Value v = call.valueOf(args[2]);
        kind = std::trunc(convert::toNumber(v, ok));
        if (!call.check(ok && !v.isError(), v.isError() ? v.error() : ErrorCode::Value)) return;
    }
    // Returns a number even when the conversion failed; the error is only recorded, so
    // call.failed() must be tested before either result is used.
    auto number = [&](std::size_t i) {
        bool ok = true;
        const Value v = call.valueOf(args[i]);
        const double n = std::trunc(convert::toNumber(v, ok));
        call.check(ok && !v.isError(), v.isError() ? v.error() : ErrorCode::Value);
        return n;
    };
    const double row = number(0), col = number(1);
    // Row and column are still one-based here, so the limits themselves are allowed and zero is
    // not.
    if (call.failed() ||
        !call.check(kind >= 1 && kind <= 4 && row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxColumns,
                    ErrorCode::Value))
        return;
    // Kind 1 fixes both parts, 2 only the row, 3 only the column and 4 neither. Row 3 and column 2
    // with kind 2 give B$3, or R3C[2] in the other style.
    const bool rowAbsolute = kind == 1 || kind == 2, colAbsolute = kind == 1 || kind == 3;
    QString text;
    if (a1) {
        text = (colAbsolute ? QStringLiteral("$") : QString()) + columnLetters(static_cast<int>(col) - 1) +
               (rowAbsolute ? QStringLiteral("$") : QString()) + QString::number(row);
    } else {
        // A relative part puts the given number itself in brackets; it is not turned into a
        // distance from the formula's cell.
        auto part = [](QChar letter, double n, bool absolute) {
            return absolute ? QString(letter) + QString::number(n)
                            : QStringLiteral("%1[%2]").arg(letter).arg(n);
        };
        text = part(u'R', row, rowAbsolute) + part(u'C', col, colAbsolute);
    }
    // An empty sheet text gives the plain address, just as if the argument had been left out.
    if (!sheet.isEmpty()) text.prepend(FormulaRenderer::validSheetName(sheet) + u'!');
    call.setText(text);
}

// The values of a line of cells (one row or column of a reference) in order, for look-ups that
// search it; empty cells stay empty.
std::vector<Value> lineValues(const FunctionCall& call, int sheet, const Area& line) {
    // The area must be one row or one column, as only its longer side is allotted; a wider block
    // would give indexes that mix up its cells. In B2:B5, where line.top is 1, the cell at row 3
    // lands at index 2.
    std::vector<Value> values(static_cast<std::size_t>(std::max(line.rowCount(), line.columnCount())));
    const bool vertical = line.columnCount() == 1;
    auto put = [&](int row, int col, const Value& v) {
        values[static_cast<std::size_t>(vertical ? row - line.top : col - line.left)] = v;
        return true;
    };
    call.context().forEachValue(sheet, line, put);
    return values;
}

// Numbers and empty values fall into one kind, texts and booleans into one each, so the text "1"
// does not match the number 1. Errors would count as numbers, which is why the searches skip them
// beforehand.
bool sameKind(const Value& a, const Value& b) {
    auto kind = [](const Value& v) { return v.isText() ? 1 : v.isBoolean() ? 2 : 0; };
    return kind(a) == kind(b);
}

// The place of the key in values by the match and search modes of XMATCH and XLOOKUP, or -1.
// Match mode 0 exact, -1 exact or the next smaller, 1 exact or the next larger, 2 wildcards;
// search mode 1 from the first, -1 from the last (the binary modes search the same way).
int xPosition(const std::vector<Value>& values, const Value& key, int matchMode, int searchMode) {
    const int n = static_cast<int>(values.size());
    // The best neighbour so far for modes -1 and 1. The line need not be sorted, because every
    // candidate is compared with this one.
    int best = -1;
    const bool backwards = searchMode == -1 || searchMode == -2;
    for (int k = 0; k < n; ++k) {
        const int i = backwards ? n - 1 - k : k;
        const Value& v = values[static_cast<std::size_t>(i)];
        // Empty cells take part only when the key is empty itself; otherwise they would be
        // compared as numbers.
        if (v.isError() || (v.isEmpty() && !key.isEmpty())) continue;
        // Wildcards apply between texts only. With any other key, mode 2 goes on below as an exact
        // match.
        if (matchMode == 2 && key.isText() && v.isText()) {
            if (wildcardMatch(key.text(), v.text())) return i;
            continue;
        }
        if (!sameKind(v, key) && !(v.isEmpty() && key.isEmpty())) continue;
        const int order = convert::compare(v, key);
        if (order == 0) return i;
        // Only a strictly closer value replaces the best, so among equals the first one met in the
        // search direction stays. In 10, 20, 30 with key 25, mode -1 ends at index 1 and mode 1 at
        // index 2.
        if (matchMode == -1 && order < 0 &&
            (best < 0 || convert::compare(v, values[static_cast<std::size_t>(best)]) > 0))
            best = i;
        if (matchMode == 1 && order > 0 &&
            (best < 0 || convert::compare(v, values[static_cast<std::size_t>(best)]) < 0))
            best = i;
    }
    return best;
}

// Reads the match mode at `matchAt` and the search mode right after it, defaulting to exact and
// first to last. On false the error is recorded and the outputs must not be used.
bool modes(FunctionCall& call, std::size_t matchAt, int& matchMode, int& searchMode) {
    const std::span<const Operand> args = call.arguments();
    auto mode = [&](std::size_t i, int fallback, int& out) {
        if (i >= args.size() || args[i].isMissing()) return out = fallback, true;
        const Value v = call.valueOf(args[i]);
        bool ok = true;
        const double n = convert::toNumber(v, ok);
        if (!call.check(ok && !v.isError(), v.isError() ? v.error() : ErrorCode::Value)) return false;
        out = static_cast<int>(std::trunc(n));
        return true;
    };
    if (!mode(matchAt, 0, matchMode) || !mode(matchAt + 1, 1, searchMode)) return false;
    return call.check(matchMode >= -1 && matchMode <= 2 &&
                          (searchMode == 1 || searchMode == -1 || searchMode == 2 || searchMode == -2),
                      ErrorCode::Value);
}

// The values of a one-row or one-column reference or array, or nothing (#VALUE! recorded).
std::optional<std::vector<Value>> lineOf(FunctionCall& call, const Operand& o) {
    // A rectangle has no single order to search in, so at least one side must be 1; a single cell
    // passes as a line of one.
    if (!call.check((o.isReference() || o.isArray()) && (o.rows() == 1 || o.columns() == 1),
                    ErrorCode::Value))
        return std::nullopt;
    if (o.isArray()) return o.array->values;
    return lineValues(call, o.sheet, o.area);
}

// XMATCH(key; line; match mode; search mode): the one-based place of the key in the line, or #N/A.
// The place counts from the start of the line even when the search runs backwards.
void xmatch(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    int matchMode = 0, searchMode = 1;
    if (!modes(call, 2, matchMode, searchMode)) return;
    const Value key = call.valueOf(args[0]);
    if (key.isError()) return call.setError(key.error());
    const auto line = lineOf(call, args[1]);
    if (!line) return;
    const int at = xPosition(*line, key, matchMode, searchMode);
    if (call.check(at >= 0, ErrorCode::NA)) call.setNumber(at + 1);
}

// XLOOKUP(key; line; results; if not found; match mode; search mode): finds the place in the line
// and picks the row or column of the results at that place.
void xlookup(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    int matchMode = 0, searchMode = 1;
    if (!modes(call, 4, matchMode, searchMode)) return;
    const Value key = call.valueOf(args[0]);
    if (key.isError()) return call.setError(key.error());
    const auto values = lineOf(call, args[1]);
    if (!values) return;
    // A single cell counts as horizontal, so the results must then be one column wide but may have
    // many rows.
    const bool vertical = args[1].columns() == 1 && args[1].rows() > 1;
    const Operand& results = args[2];
    // The results must be as long as the searched line, which keeps the place found inside them;
    // their other side is free.
    if (!call.check(
            (results.isReference() || results.isArray()) &&
                (vertical ? results.rows() == args[1].rows() : results.columns() == args[1].columns()),
            ErrorCode::Value))
        return;
    const int at = xPosition(*values, key, matchMode, searchMode);
    if (at < 0) {
        // The fallback is evaluated only when nothing was found, so an error in it does not
        // disturb a successful search.
        if (args.size() > 3 && !args[3].isMissing()) return call.setValue(call.valueOf(args[3]));
        return call.setError(ErrorCode::NA);
    }
    if (results.isArray())
        return call.setValue(call.elementOf(results, vertical ? at : 0, vertical ? 0 : at));
    const Area& r = results.area;
    // The whole row or column at that place is returned. With keys in A1:A5, results in C1:E5 and
    // the key third, `at` is 2 and the reference is C3:E3.
    const Area picked = vertical ? Area{r.top + at, r.left, r.top + at, r.right}
                                 : Area{r.top, r.left + at, r.bottom, r.left + at};
    call.setReference(referenceOperand(results.sheet, picked));
}

// LOOKUP(key; vector; result vector): the last value not above the key in an ascending vector,
// and the value at that place of the result vector (or of the vector's last row or column).
void lookupFunction(FunctionCall& call) {
    const std::span<const Operand> args = call.arguments();
    const Value key = call.valueOf(args[0]);
    if (key.isError()) return call.setError(key.error());
    const Operand& table = args[1];
    if (!call.check(table.isReference() || table.isArray(), ErrorCode::NA)) return;
    // A table wider than it is tall is searched along its first row; a square or taller one down
    // its first column.
    const bool byRows = table.columns() > table.rows();  // search the first row
    std::vector<Value> values;
    if (table.isArray()) {
        for (int i = 0; i < (byRows ? table.columns() : table.rows()); ++i)
            values.push_back(table.array->at(byRows ? 0 : i, byRows ? i : 0));
    } else {
        const Area& a = table.area;
        values =
            lineValues(call, table.sheet,
                       byRows ? Area{a.top, a.left, a.top, a.right} : Area{a.top, a.left, a.bottom, a.left});
    }
    int at = -1;
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const Value& v = values[static_cast<std::size_t>(i)];
        // Blanks, errors and values of another kind are passed over without ending the scan, so a
        // text heading above numbers does no harm.
        if (v.isEmpty() || v.isError() || !sameKind(v, key)) continue;
        // The scan relies on ascending order and stops at the first larger value. In 10, 20, 30
        // with key 25 it stops at 30 and leaves `at` at 1; with key 5 it stays -1 and gives #N/A.
        if (convert::compare(v, key) > 0) break;
        at = i;
    }
    if (!call.check(at >= 0, ErrorCode::NA)) return;
    Value v;
    if (args.size() > 2) {
        const Operand& results = args[2];
        if (!call.check(results.isReference() || results.isArray(), ErrorCode::NA)) return;
        // The result vector may lie the other way from the searched one; its own shape decides
        // whether `at` counts columns or rows.
        const bool rowVector = results.rows() == 1 && results.columns() > 1;
        v = call.elementOf(results, rowVector ? 0 : at, rowVector ? at : 0);
    } else {
        v = byRows ? call.elementOf(table, table.rows() - 1, at)
                   : call.elementOf(table, at, table.columns() - 1);
    }
    // An empty cell found this way shows as 0, not as an empty result.
    call.setValue(v.isEmpty() ? Value(0.0) : v);
}

template <bool Text>
void formulaOf(FunctionCall& call) {
    // Serves FORMULATEXT (Text true) and ISFORMULA (Text false). Of a larger reference only the
    // top left cell is examined.
    int sheet = 0;
    Area area;
    if (!call.takeReference(sheet, area)) return;
    const Formula* f = call.context().cellFormula(sheet, area.top, area.left);
    // A cell without a formula is a plain FALSE for ISFORMULA, while FORMULATEXT has no text to
    // give and answers #N/A.
    if (!Text) return call.setBoolean(f != nullptr);
    if (!call.check(f != nullptr, ErrorCode::NA)) return;
    // Rendered from the position of the formula's own cell, not the calling one, so that its
    // relative references read as they do there.
    QString text = FormulaRenderer::render(*f, CellPos{area.top, area.left}, Dialect::Ooxml, call.context());
    call.setText(text.startsWith(u'=') ? text : u'=' + text);
}

void isRef(FunctionCall& call) {
    // The operand's value is not looked at, so an operand that is an error is simply not a
    // reference and gives FALSE.
    call.setBoolean(call.takeOperand().isReference());
}

// AREAS(reference): how many rectangles a reference joins; formulas write no unions here, so one.
void areas(FunctionCall& call) {
    const Operand& o = call.arguments()[0];
    if (!o.isReference()) return call.setError(o.value.isError() ? o.value.error() : ErrorCode::Value);
    call.setNumber(1);
}

// The lower argument counts matter to the bodies: xlookup reads three arguments and address,
// xmatch and lookupFunction two without testing how many there are. Lowering a count here needs a
// test there.
constexpr Entry kReference[] = {
    {"ROW", ArgumentCount::between(0, 1), rowOrColumn<true>},
    {"COLUMN", ArgumentCount::between(0, 1), rowOrColumn<false>},
    {"ROWS", ArgumentCount::exactly(1), extent<true>},
    {"COLUMNS", ArgumentCount::exactly(1), extent<false>},
    {"OFFSET", ArgumentCount::between(3, 5), offset, true},
    {"INDIRECT", ArgumentCount::between(1, 2), indirect, true},
    {"ADDRESS", ArgumentCount::between(2, 5), address},
    {"LOOKUP", ArgumentCount::between(2, 3), lookupFunction, false, false, 0b110},
    {"XLOOKUP", ArgumentCount::between(3, 6), xlookup, false, true},
    {"XMATCH", ArgumentCount::between(2, 4), xmatch, false, true},
    {"FORMULATEXT", ArgumentCount::exactly(1), formulaOf<true>, false, true},
    {"ISFORMULA", ArgumentCount::exactly(1), formulaOf<false>, false, true},
    {"ISREF", ArgumentCount::exactly(1), isRef},
    {"AREAS", ArgumentCount::exactly(1), areas},
};

}  // namespace

// The functions above sit in an unnamed namespace, so a new one can be called from formulas only
// once it has an entry in kReference.
void registerReference(FunctionRegistry& registry) {
    registerTable(registry, 700, kReference);
}

}  // namespace tabulon::engine::builtin
