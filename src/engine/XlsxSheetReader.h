#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabulon::engine {

class Formula;
class Sheet;
class StyleTable;
class XmlScanner;
class XlsxFormulas;
class XlsxStyleReader;

// What every page of one workbook shares while it is read.
struct XlsxBookContext {
    const std::vector<QString>& sharedStrings;
    XlsxStyleReader& styles;
    StyleTable& styleTable;
    const XlsxFormulas& formulas;
    bool date1904 = false;
};

// The text of a string item (a shared string or an inline one): rich text runs become their plain
// text, phonetic hints are left out.
QString readStringItem(XmlScanner& xml);

// Reads one worksheet part into a page.
class XlsxSheetReader {
public:
    XlsxSheetReader(XlsxBookContext& book, Sheet& sheet) : book_(book), sheet_(sheet) {}
    void read(std::string_view part, const QString& partName);

    // Whether the page's protection element is on (it comes after the cells, which need to know it).
    static bool isProtected(std::string_view part, const QString& partName);

private:
    void readRow(XmlScanner& xml, int& row);
    void readCell(XmlScanner& xml, int row, int& col);
    void readColumns(XmlScanner& xml);
    void readView(XmlScanner& xml);
    void readMerges(XmlScanner& xml);
    // Gives the other cells of each array formula's range the formula, so that they show their
    // elements of its result (their cached values stay until then).
    void fillArrayRanges();
    bool isDate(int format);

    XlsxBookContext& book_;
    Sheet& sheet_;
    bool protected_ = false;
    int extentRows_ = 0;
    int extentColumns_ = 0;
    std::int64_t columnSettings_ = 0;                                 // columns that <col> ranges have set
    std::unordered_map<int, std::shared_ptr<const Formula>> shared_;  // by si
    struct ArrayRange {
        int row;
        int col;
        std::shared_ptr<const Formula> formula;
    };
    std::vector<ArrayRange> arrayRanges_;  // array formulas entered over more than one cell
    std::int64_t arrayCells_ = 0;
    std::vector<int> lastBlock_;           // per column: the block of its last cell
    std::vector<signed char> dateFormat_;  // per cell format: -1 unknown, 0, 1
};

}  // namespace tabulon::engine
