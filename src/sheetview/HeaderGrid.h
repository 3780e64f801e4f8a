#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace tabulon::sheetview {

struct HeaderColumn {
    QString title;  // "upper|lower": each part is one level of the title
    int width = 64;
    bool visible = true;
};

// One painted title cell: a part of a title that may span several adjacent columns (equal upper
// titles merge) and several levels (a title with fewer parts reaches down to the bottom).
struct TitleCell {
    QString text;
    int firstColumn = 0;
    int lastColumn = 0;
    int level = 0;
    int levelSpan = 1;
};

// A grid of column titles without data rows: multi-level titles, columns resized and dragged by
// the mouse, frozen leading columns that stay while the rest scrolls, and a current column that
// the grid scrolls into view.
class HeaderGrid : public QWidget {
    Q_OBJECT
public:
    explicit HeaderGrid(QWidget* parent = nullptr);

    void setColumns(std::vector<HeaderColumn> columns);
    void addColumn(const HeaderColumn& column);
    void clear();
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const HeaderColumn& column(int index) const { return columns_.at(static_cast<std::size_t>(index)); }
    void setColumnWidth(int index, int width);
    void setColumnVisible(int index, bool visible);
    void setColumnTitle(int index, const QString& title);
    // Pixels drawn after every shown column for the line between titles, outside its width (as
    // grids that keep the line out of the column's width do): a column then takes width + line.
    int gridLineWidth() const { return gridLine_; }
    void setGridLineWidth(int pixels);

    int frozenColumns() const { return frozen_; }
    void setFrozenColumns(int count);
    // The first column after the frozen ones that is in view: the horizontal scroll position.
    int firstScrolledColumn() const { return firstScrolled_; }
    void setFirstScrolledColumn(int index);
    int currentColumn() const { return current_; }
    // Makes a column current and scrolls it into view.
    void setCurrentColumn(int index);

    int levelCount() const;
    // Tall enough for the title that wraps into the most lines at its width (up to kMaxTitleLines).
    int levelHeight() const;
    static constexpr int kMaxTitleLines = 3;
    // The height that shows every title level and nothing else.
    int titlesHeight() const { return levelCount() * levelHeight(); }
    std::vector<TitleCell> titleCells() const;
    // Where a column is drawn now; an empty rectangle when it is hidden or scrolled out.
    QRect columnRect(int index) const;
    int columnAt(int x) const;

    // Asked when a dragged title is dropped: from and to are column indexes. Refusing keeps the order.
    std::function<bool(int from, int to)> columnDragAllowed;

    static QStringList titleLevels(const QString& title);

signals:
    void columnResized(int index, int width);
    void columnMoved(int from, int to);
    void scrolled(int firstScrolledColumn);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    QSize sizeHint() const override;

private:
    enum class Drag { None, Pending, Move, Resize };

    std::vector<int> columnLefts() const;  // x of every column, -1 when it is not drawn
    int edgeAt(int x) const;               // the column whose right edge is under x, or -1
    bool isColumnShown(int index) const;
    int span(int index) const;  // the pixels a column takes: 0 when it is not shown
    int measureLevelHeight() const;
    void titlesChanged();  // widths, titles or visibility changed: the level height is measured again

    std::vector<HeaderColumn> columns_;
    int frozen_ = 0;
    int gridLine_ = 0;
    mutable int levelHeight_ = -1;
    int firstScrolled_ = 0;
    int current_ = -1;
    Drag drag_ = Drag::None;
    int dragColumn_ = -1;
    int dragOrigin_ = 0;
    int dropColumn_ = -1;
};

}  // namespace tabulon::sheetview
