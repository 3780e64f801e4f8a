/*
 * Converts between cell names, which count from 1, and positions, which count from 0, checking
 * names against the sheet limits.
 */
#include "engine/XlsxAddress.h"

#include <utility>

namespace tabulon::engine {

bool parseCellName(std::string_view name, int& row, int& col) {
    std::size_t i = 0;
    if (i < name.size() && name[i] == '$') ++i;
    int c = 0;
    const std::size_t lettersStart = i;
    for (; i < name.size(); ++i) {
        char ch = name[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') break;
        c = c * 26 + (ch - 'A' + 1);
        // Checked after each letter, so a long run of letters ends here before c can overflow.
        if (c > kMaxColumns) return false;
    }
    if (i == lettersStart) return false;
    if (i < name.size() && name[i] == '$') ++i;
    int r = 0;
    const std::size_t digitsStart = i;
    for (; i < name.size(); ++i) {
        const char ch = name[i];
        if (ch < '0' || ch > '9') return false;
        r = r * 10 + (ch - '0');
        if (r > kMaxRows) return false;
    }
    if (i == digitsStart || r == 0) return false;
    // "B7" gives c = 2 and r = 7, hence column 1 and row 6. A refused name leaves both outputs
    // untouched.
    row = r - 1;
    col = c - 1;
    return true;
}

bool parseAreaName(std::string_view name, Area& area) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        if (!parseCellName(name, area.top, area.left)) return false;
        area.bottom = area.top;
        area.right = area.left;
        return true;
    }
    // A bad second corner leaves the area half written, so use it only after true.
    if (!parseCellName(name.substr(0, colon), area.top, area.left) ||
        !parseCellName(name.substr(colon + 1), area.bottom, area.right))
        return false;
    if (area.top > area.bottom) std::swap(area.top, area.bottom);
    if (area.left > area.right) std::swap(area.left, area.right);
    return true;
}

int formatCellName(int row, int col, char* buf) {
    char letters[4];
    int n = 0;
    // There is no zero letter, hence c - 1: column 27 gives c = 28, then B (27 % 26 = 1) and A,
    // turned round below.
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    int len = 0;
    while (n > 0) buf[len++] = letters[--n];
    char digits[8];
    int d = 0;
    for (int r = row + 1; r > 0; r /= 10) digits[d++] = static_cast<char>('0' + r % 10);
    while (d > 0) buf[len++] = digits[--d];
    // No terminating zero is written.
    return len;
}

}  // namespace tabulon::engine
