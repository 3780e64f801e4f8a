/*
 * Turns the text of a structured reference into a Token that names plain cells. The text before
 * the first bracket picks a table, or the formula's own position does when there is none. The
 * bracket's inside is parsed into flags and a column span, and the table's area, header rows and
 * totals rows then give the rectangle. A text that does not fit the table at any of these steps
 * makes the result false.
 */
#include "engine/XlsxTables.h"

#include <optional>

namespace tabulon::engine {

namespace {

// The items of a specifier: "[#Headers],[#Data],[A]:[C]" or "@A" or "#All" or "A".
struct Specifier {
    // Several of these can be set at once; they add up to one block of rows, and with none set the
    // data rows are meant.
    bool all = false, headers = false, data = false, totals = false, thisRow = false;
    QString firstColumn, lastColumn;  // empty: every column
};

// Reads one bracketed item at `i` ("[...]", with ' escaping the next character); the text inside.
std::optional<QString> bracketed(QStringView s, qsizetype& i) {
    // On success `i` is left just behind the closing bracket, so the caller can go on from there.
    // A missing opening or closing bracket gives nullopt.
    if (i >= s.size() || s[i] != u'[') return std::nullopt;
    QString out;
    for (++i; i < s.size(); ++i) {
        if (s[i] == u'\'' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == u']') {
            ++i;
            return out;
        } else {
            out += s[i];
        }
    }
    return std::nullopt;
}

// Sets the flag that the item names and returns true; false tells the caller that the item is a
// column name.
bool special(const QString& item, Specifier& spec) {
    const QString upper = item.trimmed().toUpper();
    if (upper == u"#ALL") return spec.all = true;
    if (upper == u"#HEADERS") return spec.headers = true;
    if (upper == u"#DATA") return spec.data = true;
    if (upper == u"#TOTALS") return spec.totals = true;
    if (upper == u"#THIS ROW") return spec.thisRow = true;
    return false;
}

// An empty text gives a specifier with nothing set, which later stands for the data rows of every
// column. An unknown # item outside brackets gives nullopt.
std::optional<Specifier> parseSpecifier(QStringView inner) {
    Specifier spec;
    inner = inner.trimmed();
    if (inner.startsWith(u'@')) {
        spec.thisRow = true;
        inner = inner.mid(1).trimmed();
        if (inner.isEmpty()) return spec;
        // "@[A]:[B]" goes on to the bracket loop below with thisRow already set, while "@A" is
        // finished here.
        if (!inner.startsWith(u'[')) {
            spec.firstColumn = spec.lastColumn = inner.toString();
            return spec;
        }
    }
    if (!inner.startsWith(u'[')) {
        if (inner.startsWith(u'#')) {
            if (!special(inner.toString(), spec)) return std::nullopt;
            return spec;
        }
        QString column;
        for (qsizetype i = 0; i < inner.size(); ++i)
            column += inner[i] == u'\'' && i + 1 < inner.size() ? inner[++i] : inner[i];
        spec.firstColumn = spec.lastColumn = column;
        return spec;
    }
    qsizetype i = 0;
    while (i < inner.size()) {
        while (i < inner.size() && inner[i].isSpace()) ++i;
        const auto item = bracketed(inner, i);
        if (!item) return std::nullopt;
        // "[#Data],[A]:[C]" takes two rounds: the first sets data, the second sets firstColumn to
        // A and lastColumn to C. A column without a colon is both first and last.
        if (!special(*item, spec)) {
            spec.firstColumn = spec.lastColumn = *item;
            while (i < inner.size() && inner[i].isSpace()) ++i;
            if (i < inner.size() && inner[i] == u':') {
                ++i;
                while (i < inner.size() && inner[i].isSpace()) ++i;
                const auto last = bracketed(inner, i);
                if (!last) return std::nullopt;
                spec.lastColumn = *last;
            }
        }
        while (i < inner.size() && inner[i].isSpace()) ++i;
        if (i < inner.size() && inner[i] != u',') return std::nullopt;
        // Steps over the comma, or past the end after the last item, which ends the loop.
        ++i;
    }
    return spec;
}

// The zero-based place among the table's columns, ignoring case and blanks around the name, or -1;
// of equal names the first wins.
int columnIndex(const XlsxTable& t, const QString& name) {
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

const XlsxTable* XlsxTables::find(QStringView name) const {
    for (const XlsxTable& t : tables_)
        if (name.compare(t.name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const XlsxTable* XlsxTables::containing(int sheetId, CellPos at) const {
    for (const XlsxTable& t : tables_)
        if (t.sheetId == sheetId && t.area.contains(at.row, at.col)) return &t;
    return nullptr;
}

bool XlsxTables::resolve(QStringView text, int sheetId, CellPos at, Token& out) const {
    const qsizetype open = text.indexOf(u'[');
    const XlsxTable* table = open == 0 ? containing(sheetId, at) : find(open < 0 ? text : text.left(open));
    if (!table) return false;
    Specifier spec;
    if (open >= 0) {
        if (!text.endsWith(u']')) return false;
        // For "Table1[[A]:[B]]" open is 6 and the size 15, so the 7 characters "[A]:[B]" are
        // passed on.
        const auto parsed = parseSpecifier(text.mid(open + 1, text.size() - open - 2));
        if (!parsed) return false;
        spec = *parsed;
    }
    const Area& a = table->area;
    int left = a.left, right = a.right;
    if (!spec.firstColumn.isEmpty()) {
        const int first = columnIndex(*table, spec.firstColumn), last = columnIndex(*table, spec.lastColumn);
        if (first < 0 || last < 0) return false;
        // The columns may be named in either order: with the table starting at column 2, the third
        // to the first column gives 2 to 4.
        left = a.left + std::min(first, last);
        right = a.left + std::max(first, last);
    }
    const int dataTop = a.top + table->headerRows, dataBottom = a.bottom - table->totalsRows;
    int top = dataTop, bottom = dataBottom;
    if (spec.all) {
        top = a.top, bottom = a.bottom;
    } else if (spec.headers || spec.totals) {
        // With the area in rows 0 to 5, one header row and one totals row, the data is rows 1 to
        // 4. Headers alone give 0 to 0, headers with data 0 to 4, data with totals 1 to 5, and
        // totals alone 5 to 5.
        top = spec.headers ? a.top : spec.data ? dataTop : a.bottom - table->totalsRows + 1;
        bottom = spec.totals ? a.bottom : spec.data ? dataBottom : a.top + table->headerRows - 1;
        if ((spec.headers && table->headerRows == 0) || (spec.totals && table->totalsRows == 0)) return false;
    }
    // `out` is reset here, before the last checks, so its content counts only when the result is
    // true.
    out = Token{};
    out.sheet = table->sheetId == sheetId ? kOwnSheet : table->sheetId;
    if (spec.thisRow) {
        // The row of the formula's own cell: a relative row, so that copies of it follow their rows.
        if (at.row < dataTop || at.row > dataBottom || table->sheetId != sheetId) return false;
        out.op = left == right ? OpCode::Reference : OpCode::Range;
        out.first = {0, left, false, true};
        out.last = {0, right, false, true};
        return true;
    }
    // A table with no data rows has dataTop below dataBottom and so names no cells.
    if (bottom < top) return false;
    out.op = top == bottom && left == right ? OpCode::Reference : OpCode::Range;
    out.first = {top, left, true, true};
    out.last = {bottom, right, true, true};
    return true;
}

}  // namespace tabulon::engine
