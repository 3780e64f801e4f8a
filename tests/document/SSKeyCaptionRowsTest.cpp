/*
 * Runs random moves, inserts and deletes of rows on TSSKeyCaptionRows and on a plain vector with
 * one entry per row, and demands the same answers from both after each step. The vector is simple
 * enough to check by eye, so it defines what a move means. Both sides start from the same extent
 * and held rows and take the same moves in the same order. A second test fixes the visiting rule
 * for a cache of over a million rows.
 */
#include "document/SSKeyCaptionRows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace tabulon;

namespace {

// The cache as one entry per row, the plain form the sparse one must agree with: a row is known
// with a key text, known without one, or unknown; moves shift the rows between, and unknown rows
// at the end are rows past it.
class PlainRows {
public:
    struct Row {
        bool known;
        QString value;
    };
    PlainRows(int extent, const std::vector<std::pair<int, QString>>& held) : rows_(extent, Row{true, {}}) {
        for (const auto& [row, value] : held) rows_[row].value = value;
    }

    // A from of -1 inserts an unknown row at to, a to of -1 deletes row from, and lower numbers or
    // equal ends change nothing. The target counts after the removal: with rows a,b,c the move
    // 0->2 gives b,c,a. Since trailing unknown rows are cut at the end, size() is the last known
    // row plus one.
    void move(int from, int to) {
        if (from == to || from < -1 || to < -1) return;
        const int size = static_cast<int>(rows_.size());
        if (to == -1) {
            if (from < size) rows_.erase(rows_.begin() + from);
        } else if (from < size || to < size) {
            Row moved{false, {}};
            if (from >= 0) {
                // Either end may lie past the last row, so the vector is padded before rows_[from]
                // is read. With 3 rows and 1->6 it grows to 7, the erase leaves 6, and the row
                // lands at index 6.
                rows_.resize(std::max({size, from + 1, to + 1}), Row{false, {}});
                moved = rows_[from];
                rows_.erase(rows_.begin() + from);
            }
            if (to > static_cast<int>(rows_.size())) rows_.resize(to, Row{false, {}});
            rows_.insert(rows_.begin() + to, moved);
        }
        while (!rows_.empty() && !rows_.back().known) rows_.pop_back();
    }
    bool isKnown(int row) const { return row < static_cast<int>(rows_.size()) && rows_[row].known; }
    QString held(int row) const { return isKnown(row) ? rows_[row].value : QString(); }
    int size() const { return static_cast<int>(rows_.size()); }

private:
    std::vector<Row> rows_;
};

QString heldValue(const TSSKeyCaptionRows& rows, int row) {
    const TSSKeyCaptionRow* cell = rows.held(row);
    return cell ? cell->value : QString();
}

TEST(SSKeyCaptionRows, RowOperationsAgreeWithOneEntryPerRow) {
    std::mt19937 random(20);
    for (int run = 0; run < 400; ++run) {
        const int extent = static_cast<int>(random() % 9);
        std::vector<std::pair<int, QString>> held;
        for (int row = 0; row < extent; ++row)
            if (random() % 2) held.emplace_back(row, QString("K%1").arg(row));
        TSSKeyCaptionRows sparse(extent, held.size());
        for (const auto& [row, value] : held) sparse.addHeld(row, {{}, nullptr, value, value});
        PlainRows plain(extent, held);
        std::string trace = "extent " + std::to_string(extent);
        for (int step = 0; step < 12; ++step) {
            // Both ends run from -2 to 15: the refused -2, the insert and delete marker -1, and
            // rows well past an extent of at most 8.
            const int from = static_cast<int>(random() % 18) - 2;
            const int to = static_cast<int>(random() % 18) - 2;
            trace += ", " + std::to_string(from) + "->" + std::to_string(to);
            sparse.move(from, to);
            plain.move(from, to);
            SCOPED_TRACE(trace);
            ASSERT_EQ(sparse.size(), plain.size());
            std::vector<int> visited;
            std::vector<int> all(20);
            for (int row = 0; row < 20; ++row) {
                all[row] = row;
                ASSERT_EQ(sparse.isKnown(row), plain.isKnown(row)) << "row " << row;
                ASSERT_EQ(heldValue(sparse, row), plain.held(row)) << "row " << row;
            }
            sparse.forEachKnown(all, [&](int row, const TSSKeyCaptionRow* cell) {
                visited.push_back(row);
                EXPECT_EQ(cell ? cell->value : QString(), plain.held(row)) << "row " << row;
            });
            std::vector<int> known;
            for (int row = 0; row < 20; ++row)
                if (plain.isKnown(row)) known.push_back(row);
            ASSERT_EQ(visited, known) << "every known row once, in order";
        }
    }
}

TEST(SSKeyCaptionRows, AFarRowCostsOneEntryAndOnlyListedRowsWithoutKeyAreVisited) {
    constexpr int kLast = 1048575;
    TSSKeyCaptionRows rows(kLast + 1, 2);
    rows.addHeld(0, {{}, nullptr, "101", "Доходы"});
    rows.addHeld(kLast, {{}, nullptr, "999", "Прочие"});
    EXPECT_EQ(heldValue(rows, kLast), "999");
    EXPECT_TRUE(rows.isKnown(500000));
    EXPECT_EQ(rows.held(500000), nullptr);
    std::vector<int> visited;
    // Row 0 is held and so visited though not listed, row 7 is listed without a key, and kLast is
    // both held and listed yet comes once. Row 500000 is known but neither, so it is skipped.
    rows.forEachKnown({7, kLast}, [&](int row, const TSSKeyCaptionRow*) { visited.push_back(row); });
    EXPECT_EQ(visited, (std::vector<int>{0, 7, kLast}));

    rows.move(kLast, 1);
    EXPECT_EQ(heldValue(rows, 1), "999");
    EXPECT_EQ(rows.size(), kLast + 1);
    rows.move(0, -1);
    EXPECT_EQ(heldValue(rows, 0), "999");
    EXPECT_EQ(rows.size(), kLast);
}

}  // namespace
