/*
 * Lays out a spreadsheet control around one book: the extra section on the left, the main sheet
 * with its caption grid, and the totals pane below it, shown by up to three canvases over pages of
 * that book. A load replaces the document, drops the two canvases that borrow pages, and AfterLoad
 * builds them anew and brings captions, widths and scroll bars in line with the first page. Later
 * changes travel between header grids, canvases and scroll bars through signals and hooks;
 * FSyncGridCaptionsFlag, signal blockers and tests for equal values stop them coming back as new
 * changes.
 */
#include "control/SpreadSheet_Control.h"

#include "control/Tabulon.h"

#include "engine/SheetStructure.h"
#include "foundation/SSErrors.h"
#include "sheetview/CellEditor.h"
#include "sheetview/EntryGuard.h"
#include "sheetview/HeaderGrid.h"
#include "sheetview/SheetLayout.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QDomElement>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace tabulon {

using engine::CellPos;
using engine::Sheet;
using sheetview::guarded;
using sheetview::guardEntry;
using sheetview::HeaderColumn;
using sheetview::HeaderGrid;
using sheetview::SheetCanvas;

namespace {

const QColor kStripColor(0xA6, 0xCA, 0xF0);
const QColor kCaptionColor(0x00, 0x00, 0x80);
const QColor kSplitterColor(0x80, 0x80, 0x80);
constexpr int kTotalsSplitterHeight = 5;
constexpr int kWheelNotch = 120;

// The toolbar's pictures: a function sign and two arrows, drawn rather than shipped as bitmaps.
QIcon drawnIcon(int kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x1F, 0x4E, 0x9A);
    // Kind 0 is the function sign and kind 1 the up arrow; any other value draws the down arrow.
    if (kind == 0) {
        QFont f;
        f.setPixelSize(12);
        f.setItalic(true);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("fx"));
    } else {
        QPainterPath arrow;
        const bool up = kind == 1;
        // The down arrow is the up arrow with y mirrored in the 16-pixel square: the tip goes from
        // 2 to 14, the shoulders from 9 to 7 and the foot from 14 to 2.
        arrow.moveTo(8, up ? 2 : 14);
        arrow.lineTo(14, up ? 9 : 7);
        arrow.lineTo(10, up ? 9 : 7);
        arrow.lineTo(10, up ? 14 : 2);
        arrow.lineTo(6, up ? 14 : 2);
        arrow.lineTo(6, up ? 9 : 7);
        arrow.lineTo(2, up ? 9 : 7);
        arrow.closeSubpath();
        p.fillPath(arrow, QColor(0x2E, 0x8B, 0x57));
    }
    return QIcon(pixmap);
}

QWidget* plainPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setContentsMargins(0, 0, 0, 0);
    return panel;
}

// Creating the layout with its owner installs it there, so the owner must not have a layout yet.
template <class Layout>
Layout* tightLayout(QWidget* owner) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Looks to the right of the wanted column first and turns left only when everything up to the last
// column is hidden. With column 2 hidden and column 3 shown, 2 gives 3. An empty grid gives 0,
// which is then no valid column index.
int nearestShownGridColumn(const HeaderGrid& grid, int column) {
    const int last = grid.columnCount() - 1;
    column = std::clamp(column, 0, std::max(last, 0));
    while (column < last && !grid.column(column).visible) ++column;
    while (column > 0 && !grid.column(column).visible) --column;
    return column;
}

}  // namespace

// A splitter one of whose two panes keeps its size while the splitter grows or shrinks; the other
// pane takes the difference. A hidden handle takes no room and cannot be dragged.
class TSSPaneSplitter : public QSplitter {
public:
    TSSPaneSplitter(Qt::Orientation orientation, QWidget* parent, int fixedPane, int handleWidth)
        : QSplitter(orientation, parent), fixedPane_(fixedPane), handleWidth_(handleWidth) {
        setChildrenCollapsible(false);
        setHandleWidth(handleWidth);
        // QSplitter emits splitterMoved for a dragged handle and not for setSizes(), so this
        // records the user's choice without hearing the sizes that apply() sets.
        connect(this, &QSplitter::splitterMoved, this, [this] { fixedSize_ = sizes().value(fixedPane_); });
    }
    int fixedSize() const { return fixedSize_; }
    // The size is kept even while there are fewer than two panes; apply() then does nothing, and a
    // later resize puts it into effect. Negative sizes count as 0.
    void setFixedSize(int size) {
        fixedSize_ = std::max(size, 0);
        apply();
    }
    bool isHandleShown() const { return handleWidth() > 0; }
    // A handle of one plain colour instead of the style's.
    void setHandleColor(const QColor& color) { handleColor_ = color; }
    void setHandleShown(bool shown) {
        setHandleWidth(shown ? handleWidth_ : 0);
        // Qt lets a handle of width 0 still be grabbed over a few pixels of its neighbours, so it
        // is disabled as well. handle(1) exists only once the second pane has been added, so both
        // panes must be in place before this call.
        handle(1)->setEnabled(shown);
        apply();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        apply();
    }
    // QSplitter asks for a handle when a pane is added, so a colour set after that does not reach
    // the handles already made.
    QSplitterHandle* createHandle() override {
        if (!handleColor_.isValid()) return QSplitter::createHandle();
        return new PlainHandle(orientation(), this, handleColor_);
    }

private:
    void apply() {
        if (count() < 2) return;
        const int length = orientation() == Qt::Horizontal ? width() : height();
        // With a length of 350, a handle of 5 and a fixed size of 140, the other pane gets 205. It
        // is given at least 1, so a fixed size larger than the splitter does not ask for a
        // negative one.
        const int rest = std::max(length - handleWidth() - fixedSize_, 1);
        setSizes(fixedPane_ == 0 ? QList<int>{fixedSize_, rest} : QList<int>{rest, fixedSize_});
    }

    class PlainHandle : public QSplitterHandle {
    public:
        PlainHandle(Qt::Orientation orientation, QSplitter* parent, QColor color)
            : QSplitterHandle(orientation, parent), color_(color) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), color_);
            p.setPen(color_.lighter(140));
            p.drawLine(rect().topLeft(), rect().topRight());
            p.setPen(color_.darker(140));
            p.drawLine(rect().bottomLeft(), rect().bottomRight());
        }

    private:
        QColor color_;
    };

    int fixedPane_;
    int handleWidth_;
    int fixedSize_ = 0;
    QColor handleColor_;
};

// --- the strip ------------------------------------------------------------------------------------

TSSExtraSectionStrip::TSSExtraSectionStrip(QWidget* parent) : QWidget(parent) {
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Показать или скрыть общие показатели"));
}

void TSSExtraSectionStrip::SetCaption(const QString& caption) {
    FCaption = caption;
    update();
}

void TSSExtraSectionStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kStripColor);
    p.setPen(kStripColor.darker(130));
    p.drawLine(rect().topRight(), rect().bottomRight());
    p.setRenderHint(QPainter::Antialiasing);
    // The caption is not drawn as text: it only chooses the way the triangle points, left for
    // kCollapseCaption and right for anything else. The tip lies 4 pixels to one side of the
    // centre and the base 4 pixels to the other.
    const bool pointsLeft = FCaption == kCollapseCaption;
    const qreal cx = width() / 2.0;
    const qreal cy = height() / 2.0;
    QPainterPath triangle;
    triangle.moveTo(cx + (pointsLeft ? 4 : -4), cy - 6);
    triangle.lineTo(cx + (pointsLeft ? -4 : 4), cy);
    triangle.lineTo(cx + (pointsLeft ? 4 : -4), cy + 6);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(0x20, 0x20, 0x20));
}

void TSSExtraSectionStrip::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the strip before the release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

// --- construction ---------------------------------------------------------------------------------

TSpreadSheetControl::TSpreadSheetControl(QWidget* parent, bool designing)
    : QFrame(parent),
      FBook(std::make_unique<engine::Book>()),
      FRecalc(std::make_unique<engine::Recalc>(*FBook)) {
    RegisterPackage();
    setFrameShape(QFrame::NoFrame);
    // The size must be set before the panels are made: they take 0.3 of the height for the header
    // grids and the totals pane, and the extra section takes 0.4 of the width, here 140 of 350.
    resize(350, 200);
    CreateVisualPanels();
    FExtraSectionWidth = static_cast<int>(0.4 * width());
    FSplitter->setFixedSize(FExtraSectionWidth);
    SetExtraSectionState(designing ? TExtraSectionState::essVisible : TExtraSectionState::essHidden);
}

// The members, the book among them, are destroyed before QWidget deletes the child widgets. So the
// two canvases that borrow pages go first, and the main canvas lets go of the book while it still
// exists.
TSpreadSheetControl::~TSpreadSheetControl() {
    FExtraSectionSheet.reset();
    FTotalsSheet.reset();
    FMainBook->showBook(nullptr);
}

void TSpreadSheetControl::CreateVisualPanels() {
    auto* layout = tightLayout<QHBoxLayout>(this);
    FSplitter = new TSSPaneSplitter(Qt::Horizontal, this, 0, 5);
    layout->addWidget(FSplitter);
    // The order of these two calls gives the panes their indexes: the extra section becomes pane
    // 0, the one that FSplitter keeps at its fixed size, and the main pane takes the rest.
    createExtraSectionPane();
    createMainPane();
}

void TSpreadSheetControl::createExtraSectionPane() {
    FpnlExtraSection = plainPanel(FSplitter);
    FSplitter->addWidget(FpnlExtraSection);
    auto* paneLayout = tightLayout<QHBoxLayout>(FpnlExtraSection);
    FpnlShowExtraSection = new TSSExtraSectionStrip(FpnlExtraSection);
    connect(FpnlShowExtraSection, &TSSExtraSectionStrip::clicked, this,
            guarded(this, &TSpreadSheetControl::ReverseExtraSectionState));
    paneLayout->addWidget(FpnlShowExtraSection);
    FpnlExtraSectionGrid = plainPanel(FpnlExtraSection);
    paneLayout->addWidget(FpnlExtraSectionGrid);
    auto* bodyLayout = tightLayout<QVBoxLayout>(FpnlExtraSectionGrid);

    auto* top = plainPanel(FpnlExtraSectionGrid);
    top->setFixedHeight(50);
    bodyLayout->addWidget(top);
    auto* topLayout = tightLayout<QVBoxLayout>(top);
    FlblExtraSectionCaption = new QLabel(QStringLiteral("Общие показатели"), top);
    FlblExtraSectionCaption->setAlignment(Qt::AlignCenter);
    QFont bold = FlblExtraSectionCaption->font();
    bold.setBold(true);
    FlblExtraSectionCaption->setFont(bold);
    QPalette navy = FlblExtraSectionCaption->palette();
    navy.setColor(QPalette::WindowText, kCaptionColor);
    FlblExtraSectionCaption->setPalette(navy);
    topLayout->addWidget(FlblExtraSectionCaption);
    FpnlExtraSectionTopBar = new QToolBar(top);
    FpnlExtraSectionTopBar->setFixedHeight(29);
    FpnlExtraSectionTopBar->setIconSize(QSize(16, 16));
    FpnlExtraSectionTopBar->setContentsMargins(3, 0, 0, 0);
    topLayout->addWidget(FpnlExtraSectionTopBar);

    FExtraSectionMoveRowDownAction =
        new QAction(drawnIcon(2), QStringLiteral("Переместить строку вниз"), this);
    FExtraSectionMoveRowDownAction->setToolTip(FExtraSectionMoveRowDownAction->text());
    FExtraSectionMoveRowUpAction =
        new QAction(drawnIcon(1), QStringLiteral("Переместить строку вверх"), this);
    FExtraSectionMoveRowUpAction->setToolTip(FExtraSectionMoveRowUpAction->text());
    connect(FExtraSectionMoveRowDownAction, &QAction::triggered, this,
            guarded(this, [this] { ExtraSectionMoveRowDownActionExecute(); }));
    connect(FExtraSectionMoveRowUpAction, &QAction::triggered, this,
            guarded(this, [this] { ExtraSectionMoveRowUpActionExecute(); }));
    FpnlExtraSectionTopBar->addAction(FExtraSectionMoveRowDownAction);
    FpnlExtraSectionTopBar->addAction(FExtraSectionMoveRowUpAction);
    FpnlExtraSectionTopBar->addSeparator();
    FbtnExtraSectionFunctions = new QToolButton(FpnlExtraSectionTopBar);
    FbtnExtraSectionFunctions->setIcon(drawnIcon(0));
    FbtnExtraSectionFunctions->setText(QStringLiteral("Добавить константу"));
    FbtnExtraSectionFunctions->setToolTip(QStringLiteral("Добавить справочную константу"));
    FbtnExtraSectionFunctions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FbtnExtraSectionFunctions->setPopupMode(QToolButton::InstantPopup);
    FpnlExtraSectionTopBar->addWidget(FbtnExtraSectionFunctions);

    FpnlExtraSectionBottom = plainPanel(FpnlExtraSectionGrid);
    bodyLayout->addWidget(FpnlExtraSectionBottom, 1);
    auto* bottomLayout = tightLayout<QVBoxLayout>(FpnlExtraSectionBottom);
    FESCaptionsGrid = new HeaderGrid(FpnlExtraSectionBottom);
    FESCaptionsGrid->setGridLineWidth(1);
    // This height is provisional: syncGridCaptions replaces it with the height of the titles when
    // it fills the grid.
    FESCaptionsGrid->setFixedHeight(static_cast<int>(0.3 * height()));
    bottomLayout->addWidget(FESCaptionsGrid, 0, Qt::AlignTop);
    connect(FESCaptionsGrid, &HeaderGrid::columnResized, this,
            guarded(this, &TSpreadSheetControl::onESColWidthsChanged));
    // The two columns of the extra section (caption and value) keep their order.
    FESCaptionsGrid->columnDragAllowed = [](int, int) { return false; };
    // The extra section never scrolls sideways, its header grid neither.
    connect(FESCaptionsGrid, &HeaderGrid::scrolled, this,
            guarded(this, [this] { FESCaptionsGrid->setFirstScrolledColumn(1); }));
}

void TSpreadSheetControl::createMainPane() {
    FpnlMain = plainPanel(FSplitter);
    FSplitter->addWidget(FpnlMain);
    auto* mainLayout = tightLayout<QGridLayout>(FpnlMain);

    FpnlMainGrid = plainPanel(FpnlMain);
    auto* gridLayout = tightLayout<QVBoxLayout>(FpnlMainGrid);
    FCaptionsGrid = new HeaderGrid(FpnlMainGrid);
    FCaptionsGrid->setGridLineWidth(1);
    FCaptionsGrid->setFixedHeight(static_cast<int>(0.3 * height()));
    gridLayout->addWidget(FCaptionsGrid);
    // Pane 1, the totals, keeps its height while the main sheet above takes up any change in the
    // window's height.
    FTotalsSplitter = new TSSPaneSplitter(Qt::Vertical, FpnlMainGrid, 1, kTotalsSplitterHeight);
    // The colour has to be set before the panes are created, since the handle is made along with
    // them.
    FTotalsSplitter->setHandleColor(kSplitterColor);
    gridLayout->addWidget(FTotalsSplitter, 1);

    FMainBook = new SheetCanvas(FTotalsSplitter);
    FMainBook->setScrollBarsShown(false, false);
    // Wheel turns arrive through wheelTurned instead, and onMouseWheel moves the vertical scroll
    // bar, which in turn moves the sheet.
    FMainBook->setWheelScrolls(false);
    FMainBook->showBook(FBook.get());
    FTotalsSplitter->addWidget(FMainBook);
    FpnlTotals = plainPanel(FTotalsSplitter);
    tightLayout<QVBoxLayout>(FpnlTotals);
    FTotalsSplitter->addWidget(FpnlTotals);
    FTotalsSplitter->setFixedSize(static_cast<int>(0.3 * height()));
    connect(FTotalsSplitter, &QSplitter::splitterMoved, this,
            guarded(this, &TSpreadSheetControl::snapTotalsPanel));
    // The handle exists only now that both panes are in. The filter gives eventFilter the double
    // click that fits the pane to its rows.
    FTotalsSplitter->handle(1)->installEventFilter(this);

    FScrollBarVer = new QScrollBar(Qt::Vertical, FpnlMain);
    FScrollBarVer->setFocusPolicy(Qt::NoFocus);
    FScrollBarVer->setRange(0, 0);
    FScrollBarHor = new QScrollBar(Qt::Horizontal, FpnlMain);
    FScrollBarHor->setFocusPolicy(Qt::NoFocus);
    FScrollBarHor->setRange(0, 0);
    auto* barStrip = plainPanel(FpnlMain);
    auto* barLayout = tightLayout<QHBoxLayout>(barStrip);
    barLayout->addWidget(FScrollBarHor, 1);
    // The strip spans both columns of the layout, so this blank corner keeps the horizontal bar
    // from running on under the vertical one.
    auto* corner = plainPanel(barStrip);
    const int barHeight = FScrollBarHor->sizeHint().height();
    corner->setFixedSize(FScrollBarVer->sizeHint().width(), barHeight);
    barLayout->addWidget(corner);
    mainLayout->addWidget(FpnlMainGrid, 0, 0);
    mainLayout->addWidget(FScrollBarVer, 0, 1);
    mainLayout->addWidget(barStrip, 1, 0, 1, 2);

    // The bars' values are the sheet column and row at the top left, not pixels. Each handler
    // changes its own coordinate and passes on the current value of the other.
    connect(FScrollBarHor, &QScrollBar::valueChanged, this, guarded(this, [this](int column) {
                FMainBook->setTopLeft({FMainBook->topLeft().row, column});
            }));
    connect(FScrollBarVer, &QScrollBar::valueChanged, this, guarded(this, [this](int row) {
                FMainBook->setTopLeft({row, FMainBook->topLeft().col});
            }));
    connect(FMainBook, &SheetCanvas::wheelTurned, this, guarded(this, &TSpreadSheetControl::onMouseWheel));
    connect(FMainBook, &SheetCanvas::activeSheetChanged, this,
            guarded(this, &TSpreadSheetControl::onActiveSheetChanged));
    attachCanvas(*FMainBook);
    // Far rows widen the main page's row numbers: the captions and the totals stay in line.
    connect(FMainBook, &SheetCanvas::rowHeaderWidthChanged, this, guarded(this, [this](int width) {
                // Header grid widths are one less than the canvas widths they stand for; the other
                // conversions in this class add or subtract the same 1.
                if (FCaptionsGrid->columnCount() > 0) FCaptionsGrid->setColumnWidth(0, width - 1);
                if (FTotalsSheet) FTotalsSheet->setRowHeaderWidth(width);
            }));

    connect(FCaptionsGrid, &HeaderGrid::columnResized, this,
            guarded(this, &TSpreadSheetControl::onColWidthsChanged));
    connect(FCaptionsGrid, &HeaderGrid::columnMoved, this,
            guarded(this, &TSpreadSheetControl::onColumnMoved));
    // A wheel over the header grid scrolls the sheet, which the grid then follows.
    connect(FCaptionsGrid, &HeaderGrid::scrolled, this, guarded(this, [this](int firstScrolled) {
                // Grid column 0 stands above the row numbers, so grid column k is sheet column k -
                // 1. While syncGridCaptions rebuilds the grid, its scrolling is not the user's and
                // must not move the sheet.
                if (!FSyncGridCaptionsFlag) FScrollBarHor->setValue(firstScrolled - 1);
            }));
    FCaptionsGrid->columnDragAllowed = [this](int from, int to) { return onEndColumnDrag(from, to); };
}

// The hooks that every canvas of the control shares.
void TSpreadSheetControl::attachCanvas(SheetCanvas& canvas) {
    // These three hooks receive the proposed value by reference, so the control can replace it:
    // widths follow the header grid, totals rows keep their height, and the top left cell is held
    // to the directions in which a page may scroll.
    canvas.columnResizing = [this](Sheet& sheet, int col, int& width) { onResizeCol(sheet, col, width); };
    canvas.rowResizing = [this](Sheet& sheet, int row, int& height) { onResizeRow(sheet, row, height); };
    canvas.topLeftChanging = [this](Sheet& sheet, CellPos& topLeft) { onTopLeftChanging(sheet, topLeft); };
    canvas.editingAllowed = [this, &canvas](Sheet& sheet, CellPos cell) {
        // Editing is allowed unless the handler clears the flag. The extra section has a handler
        // of its own; the main sheet and the totals share the other one.
        bool allow = true;
        if (&canvas == FExtraSectionSheet.get())
            FOnExtraSectionEditing(sheet, cell.col, cell.row, allow);
        else
            FOnEditing(sheet, cell.col, cell.row, allow);
        return allow;
    };
    canvas.formatCells = [this](Sheet& sheet, const engine::Area& area) { FOnFormatCells(sheet, area); };
    connect(&canvas, &SheetCanvas::topLeftChanged, this,
            guarded(this, [this, &canvas](Sheet*, CellPos topLeft) { onTopLeftChanged(canvas, topLeft); }));
    // Before the owner's events: an ended editing is back on its page when the owner hears of it.
    attachEditing(canvas);

    canvas.cellEditorParent = [this, &canvas]() -> QWidget* {
        return OnGetInplaceEditParent ? OnGetInplaceEditParent(canvas) : nullptr;
    };
    canvas.placeCellEditor = [this, &canvas](sheetview::CellEditor& editor) {
        if (OnSetInplaceEditBounds) OnSetInplaceEditBounds(canvas, editor);
    };
    // The owner hears of what happened on a canvas; what its handler raises ends there, so that
    // the canvas finishes the change (and the next owner's handler hears of it too).
    connect(&canvas, &SheetCanvas::activeCellChanged, this, guarded(this, [this](Sheet* sheet, CellPos cell) {
        if (OnActiveCellChanged && sheet) OnActiveCellChanged(*sheet, cell);
    }));
    connect(&canvas, &SheetCanvas::selectionChanged, this, guarded(this, [this, &canvas](Sheet* sheet) {
        if (OnSetSelectionChanged && sheet) OnSetSelectionChanged(canvas, *sheet);
    }));
    connect(&canvas, &SheetCanvas::cellEditorChangeBegun, this, guarded(this, [this, &canvas] {
        if (OnBeginChangeCellEditor) OnBeginChangeCellEditor(canvas);
    }));
    connect(&canvas, &SheetCanvas::cellEditorChangeEnded, this, guarded(this, [this, &canvas] {
        if (OnEndChangeCellEditor) OnEndChangeCellEditor(canvas);
    }));
}

// The extra section and totals canvases are left out when they do not exist, so the result holds
// one to three canvases. getActiveCellEditor relies on this order to choose between canvases.
std::vector<SheetCanvas*> TSpreadSheetControl::canvases() const {
    std::vector<SheetCanvas*> result;
    if (FExtraSectionSheet) result.push_back(FExtraSectionSheet.get());
    result.push_back(FMainBook);
    if (FTotalsSheet) result.push_back(FTotalsSheet.get());
    return result;
}

QMenu* TSpreadSheetControl::ActiveSheetPopupMenu() const {
    return FActiveSheetPopupMenu;
}

QMenu* TSpreadSheetControl::CaptionsBarPopupMenu() const {
    return FCaptionsBarPopupMenu;
}

QMenu* TSpreadSheetControl::ExtraSectionPopupMenu() const {
    return FExtraSectionPopupMenu;
}

QMenu* TSpreadSheetControl::ExtraSectionFunctionsMenu() const {
    return FExtraSectionFunctionsMenu;
}

QMenu* TSpreadSheetControl::TotalsPopupMenu() const {
    return FTotalsPopupMenu;
}

sheetview::CellEditor* TSpreadSheetControl::getActiveCellEditor() const {
    // There are two passes, because an active editor on any canvas goes before one that is merely
    // shown, even if the latter belongs to an earlier canvas.
    const std::vector<SheetCanvas*> all = canvases();
    for (SheetCanvas* canvas : all)
        if (sheetview::CellEditor* editor = canvas->activeCellEditor()) return editor;
    for (SheetCanvas* canvas : all)
        if (sheetview::CellEditor* editor = canvas->shownCellEditor()) return editor;
    return nullptr;
}

// --- loading and saving ---------------------------------------------------------------------------

std::unique_ptr<ControlDocument> TSpreadSheetControl::CreateDocument() {
    return std::make_unique<TSSControlDocument>(*FBook, FDocumentOwner);
}

// Readies the control for a load that refills the book. Editing ends while its page still exists,
// and the two canvases that point to single pages are dropped before those pages can be replaced.
// AfterLoad creates them again.
void TSpreadSheetControl::BeforeLoad() {
    FMainBook->finishEditing(false);
    FBookObject = CreateDocument();
    FTotalsSheet.reset();
    FExtraSectionSheet.reset();
}

// What a load undoes of an extra-section-only layout for its duration.
struct TSpreadSheetControl::LayoutBeforeLoad {
    explicit LayoutBeforeLoad(TSpreadSheetControl& control)
        : control(control), only(control.FExtraSectionOnly) {
        if (!only) return;
        // With the flag set, SetExtraSectionState would turn every state into essVisible, and with
        // the main pane hidden the splitter handle would stay off. The state read from the
        // document could then not be applied.
        control.FExtraSectionOnly = false;
        control.FpnlShowExtraSection->show();
        control.FpnlMain->show();
    }
    ~LayoutBeforeLoad() {
        if (only) control.setExtraSectionOnly();
    }
    TSpreadSheetControl& control;
    bool only;
};

// Both load methods run through here and differ only in the call that reads the source. On success
// the new document is in place and the canvases are rebuilt; when reading throws, the former
// document comes back and the exception goes on to the caller.
template <class Load>
void TSpreadSheetControl::load(Load loadDocument) {
    // Declared first, it is destroyed last: the extra-section-only layout returns after AfterLoad
    // has rebuilt the canvases, so the new extra section can take the focus. This holds for a load
    // that throws as well.
    const LayoutBeforeLoad layout(*this);
    // The document shown so far stays until the new one has loaded: a failed load leaves the
    // book as it was, so the old document goes on describing it.
    std::unique_ptr<ControlDocument> previous = std::move(FBookObject);
    BeforeLoad();
    if (!FBookObject) {
        FBookObject = std::move(previous);
        AfterLoad();
        throw TSSException(TErrorType::etError, 0, QStringLiteral("Нет документа для загрузки"));
    }
    try {
        loadDocument(*FBookObject);
    } catch (...) {
        FBookObject = std::move(previous);
        // BeforeLoad dropped the canvases, so they are built again from the former document. When
        // the very first load fails there is no such document and nothing to rebuild.
        if (FBookObject) AfterLoad();
        throw;
    }
    previous.reset();
    // The width goes in first and the pane is expanded before the document's own state is set.
    // Collapsing remembers the pane's current width: if the pane stood at 140 and the document
    // says 200 and hidden, going straight to hidden would overwrite 200 with 140 (both being wider
    // than the strip).
    FExtraSectionWidth = FBookObject->extraSectionWidth();
    SetExtraSectionState(TExtraSectionState::essVisible);
    SetExtraSectionState(FBookObject->extraSectionState());
    AfterLoad();
}

void TSpreadSheetControl::LoadFromXML(const QDomElement& xml) {
    load([&](ControlDocument& document) { document.LoadFromXML(xml); });
}

void TSpreadSheetControl::LoadFromStream(QIODevice& stream) {
    load([&](ControlDocument& document) { document.LoadFromStream(stream); });
}

void TSpreadSheetControl::SaveToXML(QDomElement& xml, QString& messages) {
    if (!FBookObject) return;
    // The document knows nothing of drags and folding in the control, so it is handed the present
    // state and width before it writes. Without a document neither xml nor messages is touched.
    FBookObject->setExtraSection(FExtraSectionState, ExtraSectionWidth());
    FBookObject->SaveToXML(xml, messages);
}

void TSpreadSheetControl::SaveToStream(QIODevice& stream, QString& messages) {
    if (!FBookObject) return;
    const engine::UpdateBracket bracket(*FBook);
    FBookObject->setExtraSection(FExtraSectionState, ExtraSectionWidth());
    FBookObject->SaveToStream(stream, messages);
}

void TSpreadSheetControl::AfterLoad() {
    // The canvases must exist before the page is chosen below, because onActiveSheetChanged looks
    // up the totals page, sizes its pane and copies the column widths to it.
    FExtraSectionSheet.reset();
    FTotalsSheet.reset();
    createExtraSectionCanvas();
    createTotalsCanvas();
    FMainBook->setCaptionBarShown(true);
    if (FMainBook->pageCount() > 0) {
        // Choosing another page runs onActiveSheetChanged through the signal. If page 0 is active
        // already there is no change to report, so the handler is called directly; otherwise
        // captions and scroll bars would still show the former document.
        if (FMainBook->activePage() != 0)
            FMainBook->setActivePage(0);
        else
            onActiveSheetChanged();
    }
    applyModelRules();
    announceMainActiveCell();
}

void TSpreadSheetControl::announceMainActiveCell() {
    Sheet* page = FMainBook->activeSheet();
    if (OnActiveCellChanged && page) OnActiveCellChanged(*page, FMainBook->activeCell());
}

void TSpreadSheetControl::createExtraSectionCanvas() {
    Sheet* page = FBookObject->page(FBookObject->extraSectionPageName());
    if (!page) {
        // The pane stays empty under an empty header grid.
        FESCaptionsGrid->clear();
        return;
    }
    FExtraSectionSheet = std::make_unique<TSpreadSheetExtraSection>(FpnlExtraSectionBottom, *page);
    // The stretch of 1 gives the canvas all the height that the header grid above it leaves.
    static_cast<QVBoxLayout*>(FpnlExtraSectionBottom->layout())->addWidget(FExtraSectionSheet.get(), 1);
    attachCanvas(*FExtraSectionSheet);
    FExtraSectionSheet->show();
    // This comes after the canvas is created, since syncGridCaptions takes the width of the row
    // numbers from it and would fall back to the main sheet's.
    syncESGridCaptions();
}

void TSpreadSheetControl::createTotalsCanvas() {
    std::vector<Sheet*> pages;
    // Sheets without a totals page are passed over. If no sheet has one, FTotalsSheet stays null,
    // which is why the other methods test it before use.
    for (const QString& name : FBookObject->sheetNames())
        if (Sheet* totals = totalsPageOf(name)) pages.push_back(totals);
    if (pages.empty()) return;
    FTotalsSheet = std::make_unique<TSpreadSheetTotals>(FpnlTotals, *pages.front());
    // The pane is sized by whole rows, down to a single one.
    FTotalsSheet->setMinimumHeight(1);
    FpnlTotals->layout()->addWidget(FTotalsSheet.get());
    // The constructor has taken the first page, so the loop starts at 1.
    for (std::size_t i = 1; i < pages.size(); ++i) FTotalsSheet->addPage(*pages[i]);
    attachCanvas(*FTotalsSheet);
    FTotalsSheet->show();
}

Sheet* TSpreadSheetControl::totalsPageOf(const QString& sheetName) const {
    return FBookObject ? FBookObject->page(FBookObject->totalsPageName(sheetName)) : nullptr;
}

QString TSpreadSheetControl::activeSheetName() const {
    const Sheet* sheet = FMainBook->activeSheet();
    return sheet ? sheet->caption() : QString();
}

// --- sheet switch ---------------------------------------------------------------------------------

void TSpreadSheetControl::onActiveSheetChanged() {
    Sheet* page = FMainBook->activeSheet();
    if (!page || !FBookObject) return;
    Sheet* totals = FTotalsSheet ? totalsPageOf(page->caption()) : nullptr;
    // A sheet without a totals page shows no pane rather than another sheet's totals.
    FpnlTotals->setVisible(totals != nullptr);
    if (totals) {
        // The totals page is switched before syncTotalsCaptions, which writes the widths to
        // whichever totals page is active.
        FTotalsSheet->setActivePage(FTotalsSheet->pageIndex(*totals));
        // The pane is made to fit all rows: with no column header and two rows of 20 pixels it
        // gets 1 + 40 = 41. snapTotalsPanel and fitTotalsPanel count from the same start.
        int height = FTotalsSheet->columnHeaderHeight() + 1;
        for (int r = 0; r < totals->rowCount(); ++r) height += totals->rowHeight(r);
        syncTotalsCaptions(*page);
        FTotalsSplitter->setFixedSize(height);
    }
    if (isVisible()) FMainBook->setFocus();
    // The order matters: the grid is filled first, then its scrolled part is set to the view's
    // origin, and the scroll bars come last because GetColumnCount reads the number of columns
    // from the grid.
    syncGridCaptions(*page);
    syncViewGridCaptions(page);
    syncScrollBars();
}

void TSpreadSheetControl::syncScrollBars() {
    const Sheet* page = FMainBook->activeSheet();
    // Without the blockers a changed maximum or value would emit valueChanged and scroll the sheet
    // while its own position is being copied to the bars.
    const QSignalBlocker blockHor(FScrollBarHor);
    const QSignalBlocker blockVer(FScrollBarVer);
    FScrollBarHor->setMaximum(GetColumnCount());
    FScrollBarVer->setMaximum(page ? page->rowCount() : 0);
    // At least 1, so that paging still moves the sheet when the pane is too low for one whole row.
    FScrollBarVer->setPageStep(std::max(1, FMainBook->currentLayout().fullyVisibleRowCount()));
    FScrollBarHor->setValue(page ? page->view().topLeft.col : 0);
    FScrollBarVer->setValue(page ? page->view().topLeft.row : 0);
}

// --- extra section --------------------------------------------------------------------------------

int TSpreadSheetControl::ExtraSectionWidth() const {
    // While expanded, the splitter has the latest width, drags included. While collapsed it holds
    // only the strip's width, so the remembered width is returned, and a save does not lose it.
    return FExtraSectionState == TExtraSectionState::essVisible ? FSplitter->fixedSize() : FExtraSectionWidth;
}

int TSpreadSheetControl::extraSectionPaneWidth() const {
    return FSplitter->fixedSize();
}

int TSpreadSheetControl::totalsPanelHeight() const {
    return FTotalsSplitter->fixedSize();
}

void TSpreadSheetControl::SetExtraSectionState(TExtraSectionState state) {
    // Shown alone, the extra section cannot fold away to its strip: nothing would be left.
    if (FExtraSectionOnly) state = TExtraSectionState::essVisible;
    FExtraSectionState = state;
    UpdateExtraSectionState();
}

void TSpreadSheetControl::UpdateExtraSectionState() {
    const bool visible = FExtraSectionState == TExtraSectionState::essVisible;
    if (visible) {
        FpnlExtraSectionGrid->show();
        // The cap set by collapsing has to go before the splitter is sized, or the pane would stay
        // as narrow as the strip.
        FpnlExtraSection->setMaximumWidth(QWIDGETSIZE_MAX);
        FSplitter->setFixedSize(FExtraSectionWidth);
        FpnlShowExtraSection->SetCaption(TSSExtraSectionStrip::kCollapseCaption);
    } else {
        // Collapsing twice must not forget the expanded width.
        if (FSplitter->fixedSize() > TSSExtraSectionStrip::kWidth)
            FExtraSectionWidth = FSplitter->fixedSize();
        FpnlExtraSectionGrid->hide();
        // The cap holds the collapsed pane at the strip's width, whatever sizes the splitter works
        // out later.
        FpnlExtraSection->setMaximumWidth(TSSExtraSectionStrip::kWidth);
        FSplitter->setFixedSize(TSSExtraSectionStrip::kWidth);
        FpnlShowExtraSection->SetCaption(TSSExtraSectionStrip::kExpandCaption);
    }
    // isHidden() tells whether the main pane was hidden explicitly. isVisible() would not do, as
    // it is also false for a pane whose window has not been shown yet, for example during
    // construction.
    FSplitter->setHandleShown(visible && !FpnlMain->isHidden());
    for (SheetCanvas* canvas : {FMainBook, static_cast<SheetCanvas*>(FExtraSectionSheet.get()),
                                static_cast<SheetCanvas*>(FTotalsSheet.get())})
        if (canvas) canvas->refresh();
}

void TSpreadSheetControl::ReverseExtraSectionState() {
    SetExtraSectionState(FExtraSectionState == TExtraSectionState::essVisible
                             ? TExtraSectionState::essHidden
                             : TExtraSectionState::essVisible);
}

void TSpreadSheetControl::setExtraSectionOnly() {
    // The pane is expanded while the main pane is still there. The flag then makes later calls of
    // SetExtraSectionState keep it expanded, until a load lifts the layout for its duration.
    SetExtraSectionState(TExtraSectionState::essVisible);
    FExtraSectionOnly = true;
    FpnlShowExtraSection->hide();
    FpnlMain->hide();
    FSplitter->setHandleShown(false);
    if (FExtraSectionSheet) FExtraSectionSheet->setFocus();
}

bool TSpreadSheetControl::isSplitterShown() const {
    return FSplitter->isHandleShown();
}

// --- totals pane ----------------------------------------------------------------------------------

void TSpreadSheetControl::setTotalsPanelHeight(int height) {
    FTotalsSplitter->setFixedSize(height);
    // A height set by code is rounded to whole rows in the same way as one that the user drags.
    snapTotalsPanel();
}

// A totals row shows when more than half of it fits; the pane ends at the last row that shows.
void TSpreadSheetControl::snapTotalsPanel() {
    if (!FTotalsSheet || !FTotalsSheet->activeSheet()) return;
    Sheet& totals = *FTotalsSheet->activeSheet();
    // A pane lower than the first row is raised to that row's height. With a first row of 20, a
    // pane of 5 becomes 20, and the loop below then ends at 21.
    if (getRowHeight(totals, 0) > FTotalsSplitter->fixedSize())
        FTotalsSplitter->setFixedSize(getRowHeight(totals, 0));
    const int paneHeight = FTotalsSplitter->fixedSize();
    int h = FTotalsSheet->columnHeaderHeight() + 1;
    int r = 0;
    // Here h is the height up to and including r rows, and half is half of the next row. With rows
    // of 20, a pane of 45 passes at 11 and 31 and stops at 51, giving h = 41 and r = 2; a pane of
    // 55 also passes at 51 and gives 61 with r = 3.
    int half = getRowHeight(totals, 0) / 2;
    while (h + half < paneHeight) {
        h += getRowHeight(totals, r);
        half = getRowHeight(totals, r + 1) / 2;
        ++r;
    }
    if (h == paneHeight) return;
    FTotalsSplitter->setFixedSize(h);
    const int rows = totals.rowCount();
    if (r > rows) {
        // Rows that the pane now shows look like the first totals row.
        const engine::UpdateBracket bracket(*FBook);
        for (int c = 0; c < totals.columnCount(); ++c) {
            const engine::Cell* first = totals.cell(0, c);
            const std::uint32_t style = first ? first->style : 0;
            // Row 0 is the pattern and is not written, hence the start at 1 when the page has no
            // rows. With 2 rows and r = 3, only row 2 gets the style.
            for (int row = std::max(rows, 1); row < r; ++row) totals.setStyle(row, c, style);
        }
    } else if (r < rows) {
        // Only blank rows at the end go. A row with contents stops the removal and stays on the
        // page, though the pane no longer reaches it.
        removeTrailingBlankRows(totals, r);
    }
}

// Goes up from the last row until it meets a row that is not blank or only keepRows are left. With
// 5 rows, contents in row 2 and keepRows = 1, rows 3 and 4 are removed. A page with fewer rows
// than keepRows is left as it is.
void TSpreadSheetControl::removeTrailingBlankRows(Sheet& totals, int keepRows) {
    int first = totals.rowCount();
    while (first > keepRows && isRowBlank(totals, first - 1)) --first;
    const int count = totals.rowCount() - first;
    if (count > 0) engine::SheetStructure::removeLines(totals, engine::Axis::Rows, first, count, true);
}

void TSpreadSheetControl::fitTotalsPanel() {
    if (!FTotalsSheet || !FTotalsSheet->activeSheet()) return;
    Sheet& totals = *FTotalsSheet->activeSheet();
    // With 0 rows to keep, a page that is blank throughout loses all its rows and the pane shrinks
    // to the header height plus 1.
    removeTrailingBlankRows(totals, 0);
    int height = FTotalsSheet->columnHeaderHeight() + 1;
    for (int r = 0; r < totals.rowCount(); ++r) height += totals.rowHeight(r);
    // Taken before the splitter is resized, while fixedSize() still holds the former height. Going
    // from 61 to 41 gives -20, and the cursor moves 20 pixels down with the pane's upper edge.
    const int growth = height - FTotalsSplitter->fixedSize();
    FTotalsSplitter->setFixedSize(height);
    // The splitter moved by the growth: the cursor goes with it.
    QCursor::setPos(QCursor::pos() - QPoint(0, growth));
}

bool TSpreadSheetControl::eventFilter(QObject* watched, QEvent* event) {
    return guardEntry(this, [&] {
        if (watched == FTotalsSplitter->handle(1) && event->type() == QEvent::MouseButtonDblClick) {
            fitTotalsPanel();
            // True consumes the double click, so the handle does not process it as well.
            return true;
        }
        return QFrame::eventFilter(watched, event);
    });
}

// --- lock -----------------------------------------------------------------------------------------

void TSpreadSheetControl::SetLocked(bool locked) {
    FLocked = locked;
    // An editor opened before the lock would otherwise remain open on a locked control, so editing
    // is finished on every canvas that exists.
    if (locked)
        for (SheetCanvas* canvas : {FMainBook, static_cast<SheetCanvas*>(FExtraSectionSheet.get()),
                                    static_cast<SheetCanvas*>(FTotalsSheet.get())})
            if (canvas) canvas->finishEditing(true);
    FbtnExtraSectionFunctions->setEnabled(!locked);
    updateExtraSectionActions();
}

// --- header grids ---------------------------------------------------------------------------------

void TSpreadSheetControl::syncGridCaptions(Sheet& page) {
    syncGridCaptions(page.caption(), *FCaptionsGrid);
}

void TSpreadSheetControl::syncGridCaptions(const QString& sheetName, HeaderGrid& grid) {
    // Filling the grid can make it report resizes and scrolling. The flag tells those handlers
    // that the changes are not the user's, so they write nothing back to the sheet.
    FSyncGridCaptionsFlag = true;
    const int count = FBookObject ? FBookObject->columnCount(sheetName) : 0;
    // A name without a page still gets its captions, with default widths and no column hidden.
    // Without a document the count is 0 and only the two outer columns remain.
    const Sheet* page = FBookObject ? FBookObject->page(sheetName) : nullptr;
    std::vector<HeaderColumn> columns;
    columns.reserve(static_cast<std::size_t>(count) + 2);
    const SheetCanvas& below =
        &grid == FESCaptionsGrid && FExtraSectionSheet ? *FExtraSectionSheet : *FMainBook;
    // The grid has two columns more than the sheet: this one above the row numbers and the filler
    // at the end. A sheet with 3 columns gives 5 grid columns, its own being 1 to 3.
    columns.push_back({QString(), below.rowHeaderWidth() - 1, true});
    for (int c = 0; c < count; ++c) {
        const int width = page ? page->columnWidth(c) : Sheet::kDefaultColumnWidth;
        columns.push_back(
            {FBookObject->columnCaption(sheetName, c), width - 1, !page || !page->isColumnHidden(c)});
    }
    columns.push_back({QString(), kFillerColumnWidth, true});
    grid.clear();
    grid.setColumns(std::move(columns));
    // The height is asked for only after the columns are set, because it depends on their titles.
    grid.setFixedHeight(grid.titlesHeight());
    if (&grid == FCaptionsGrid) {
        // GetColumnCount reads the main grid, so the bar's range can be set only now. Other grids,
        // the extra section's included, leave the bar alone and freeze just the column above the
        // row numbers.
        FScrollBarHor->setMaximum(GetColumnCount());
        grid.setFrozenColumns(gridFrozenColumns(page ? page->frozenColumns() : 0));
    } else {
        grid.setFrozenColumns(1);
    }
    FSyncGridCaptionsFlag = false;
}

void TSpreadSheetControl::syncESGridCaptions() {
    if (FBookObject) syncGridCaptions(FBookObject->extraSectionPageName(), *FESCaptionsGrid);
}

void TSpreadSheetControl::FillHeaderGrid(const QString& sheetName, HeaderGrid& grid) {
    syncGridCaptions(sheetName, grid);
}

QString TSpreadSheetControl::getColumnCaption(const QString& sheetName, int columnID) const {
    return FBookObject ? FBookObject->columnCaption(sheetName, columnID) : QString();
}

int TSpreadSheetControl::GetColumnCount() const {
    // Takes off the row number column and the filler; an empty grid gives 0 rather than -2.
    return std::max(FCaptionsGrid->columnCount() - 2, 0);
}

void TSpreadSheetControl::syncTotalsCaptions(Sheet& page) {
    if (!FTotalsSheet || !FTotalsSheet->activeSheet()) return;
    if (FTotalsSheet->rowHeaderWidth() != FMainBook->rowHeaderWidth())
        FTotalsSheet->setRowHeaderWidth(FMainBook->rowHeaderWidth());
    Sheet& totals = *FTotalsSheet->activeSheet();
    // The model may caption more columns than the page has, or the page may hold more than are
    // captioned; the larger number covers both.
    const int columns =
        std::max(page.columnCount(), FBookObject ? FBookObject->columnCount(page.caption()) : 0);
    const engine::UpdateBracket bracket(*FBook);
    for (int c = 0; c < columns; ++c)
        if (totals.columnWidth(c) != page.columnWidth(c)) totals.setColumnWidth(c, page.columnWidth(c));
}

void TSpreadSheetControl::refreshSheetCaptions(Sheet& page) {
    syncGridCaptions(page);
    syncTotalsCaptions(page);
    syncViewGridCaptions(&page);
}

void TSpreadSheetControl::syncViewGridCaptions(const Sheet* page) {
    // The grid shows the captions of the active sheet, so a refresh of a page in the background
    // must not scroll it.
    if (!page || page != FMainBook->activeSheet() || FCaptionsGrid->columnCount() == 0) return;
    // Grid column k stands for sheet column k - 1: the grid starts its scrolled part where the
    // view does.
    const int origin = FMainBook->currentLayout().origin().col;
    // The column at the view's origin may be hidden in the grid. An origin of sheet column 4 asks
    // for grid column 5, and if that is hidden the next shown one is used.
    FCaptionsGrid->setFirstScrolledColumn(nearestShownGridColumn(*FCaptionsGrid, origin + 1));
}

void TSpreadSheetControl::applyGridWidths(const HeaderGrid& grid, const QString& sheetName,
                                          SheetCanvas& canvas, SheetCanvas* follower) {
    // Callers make sure that the grid is not empty before column 0 is read. A grid width of 79
    // means 80 on the canvas.
    const int rowHeader = grid.column(0).width + 1;
    if (rowHeader != canvas.rowHeaderWidth()) {
        canvas.setRowHeaderWidth(rowHeader);
        if (follower) follower->setRowHeaderWidth(rowHeader);
    }
    Sheet* sheet = canvas.activeSheet();
    const int count = FBookObject ? FBookObject->columnCount(sheetName) : -1;
    // Widths are copied by position, so a grid whose number of columns does not match the model is
    // not applied. Without a document count is -1 and the loop does not run.
    if (sheet && grid.columnCount() == count + 2) {
        Sheet* followed = follower ? follower->activeSheet() : nullptr;
        const engine::UpdateBracket bracket(*FBook);
        for (int c = 0; c < count; ++c) {
            const int size = grid.column(c + 1).width + 1;
            // Only widths that differ are written, to the sheet and to the follower's page alike,
            // all within one update bracket.
            if (size != sheet->columnWidth(c)) sheet->setColumnWidth(c, size);
            if (followed && size != followed->columnWidth(c)) followed->setColumnWidth(c, size);
        }
    }
}

void TSpreadSheetControl::onColWidthsChanged() {
    if (FSyncGridCaptionsFlag) return;
    if (FCaptionsGrid->columnCount() > 0) {
        const int filler = FCaptionsGrid->columnCount() - 1;
        // The filler stands for no sheet column and goes back to its own width when it is dragged.
        // The test keeps a resize reported by this very write from repeating it.
        if (FCaptionsGrid->column(filler).width != kFillerColumnWidth)
            FCaptionsGrid->setColumnWidth(filler, kFillerColumnWidth);
        applyGridWidths(*FCaptionsGrid, activeSheetName(), *FMainBook, FTotalsSheet.get());
    }
    // The height is read again because the widths that the titles have to fit into have changed.
    FCaptionsGrid->setFixedHeight(FCaptionsGrid->titlesHeight());
}

void TSpreadSheetControl::onESColWidthsChanged() {
    if (FSyncGridCaptionsFlag || !FExtraSectionSheet || !FBookObject || FESCaptionsGrid->columnCount() == 0)
        return;
    applyGridWidths(*FESCaptionsGrid, FBookObject->extraSectionPageName(), *FExtraSectionSheet, nullptr);
    FESCaptionsGrid->setFixedHeight(FESCaptionsGrid->titlesHeight());
}

// A sheet column that has a header-grid column takes its width from there; the main sheet and
// its totals keep equal widths.
void TSpreadSheetControl::onResizeCol(Sheet& sheet, int col, int& width) {
    const bool extraSection = FExtraSectionSheet && &sheet == FExtraSectionSheet->activeSheet();
    const HeaderGrid& grid = extraSection ? *FESCaptionsGrid : *FCaptionsGrid;
    // Holds only for columns that have a caption: with 3 captioned columns the grid has 5, so
    // column 2 passes (5 > 4) and takes the grid's width, while column 3 does not (5 > 5) and
    // keeps the proposed one.
    if (grid.columnCount() > col + 2) width = grid.column(col + 1).width + 1;
    if (extraSection || !FTotalsSheet) return;
    Sheet* main = FMainBook->activeSheet();
    Sheet* totals = FTotalsSheet->activeSheet();
    // The main sheet and its totals page are each other's partner; a resize on any other page is
    // not passed on.
    Sheet* other = &sheet == main ? totals : &sheet == totals ? main : nullptr;
    // Setting the partner's width may lead back here with the roles swapped; the test for an equal
    // width ends that exchange.
    if (other && other->columnWidth(col) != width) other->setColumnWidth(col, width);
}

void TSpreadSheetControl::onResizeRow(Sheet& sheet, int row, int& height) {
    // Totals rows keep their height: the pane is sized by whole rows.
    if (FTotalsSheet && &sheet == FTotalsSheet->activeSheet()) height = sheet.rowHeight(row);
}

// --- scrolling ------------------------------------------------------------------------------------

void TSpreadSheetControl::onTopLeftChanging(Sheet& sheet, CellPos& topLeft) {
    // The totals move only sideways, along with the main sheet, and the extra section only up and
    // down.
    if (FTotalsSheet && &sheet == FTotalsSheet->activeSheet()) topLeft.row = 0;
    if (FExtraSectionSheet && &sheet == FExtraSectionSheet->activeSheet()) topLeft.col = 0;
}

void TSpreadSheetControl::onTopLeftChanged(const SheetCanvas& canvas, CellPos topLeft) {
    if (&canvas == FTotalsSheet.get()) {
        // The totals hand on just their column. The main sheet's own change then brings the
        // captions and the scroll bars into line, in the branch below.
        FMainBook->setTopLeft({FMainBook->topLeft().row, topLeft.col});
    } else if (&canvas == FMainBook) {
        if (FTotalsSheet) FTotalsSheet->setTopLeft({FTotalsSheet->topLeft().row, topLeft.col});
        syncViewGridCaptions(FMainBook->activeSheet());
        const QSignalBlocker blockHor(FScrollBarHor);
        const QSignalBlocker blockVer(FScrollBarVer);
        // The view can be scrolled beyond the page's last row. If the maximum is 100 and the top
        // row is 120, setValue alone would stop at 100 and the bar would disagree with the sheet.
        if (FScrollBarVer->maximum() < topLeft.row) FScrollBarVer->setMaximum(topLeft.row);
        FScrollBarHor->setValue(topLeft.col);
        FScrollBarVer->setValue(topLeft.row);
    }
}

void TSpreadSheetControl::onMouseWheel(int delta) {
    FWheelRemainder += delta;
    // Fine-grained devices send less than a notch at a time, so the rest is carried over: three
    // turns of 50 add up to 150, which gives one notch and leaves 30. Division rounds towards
    // zero, so the same holds for negative turns.
    const int notches = FWheelRemainder / kWheelNotch;
    FWheelRemainder -= notches * kWheelNotch;
    // A positive turn goes towards the first row, hence the subtraction. The lower end is limited
    // here and the upper end by the scroll bar itself.
    const int position = std::max(0, FScrollBarVer->value() - notches * kRowsPerWheelNotch);
    if (position != FScrollBarVer->value()) FScrollBarVer->setValue(position);
}

// --- column drags ---------------------------------------------------------------------------------

// The key columns, grid column 0 and the filler stay in place, and nothing lands among them.
bool TSpreadSheetControl::onEndColumnDrag(int from, int to) {
    const QString name = activeSheetName();
    bool allowed = false;
    if (FBookObject && FBookObject->hasSheet(name)) {
        const int columns = FBookObject->columnCount(name);
        const int keys = FBookObject->keyColumnCount(name);
        // With 5 columns of which 2 are keys, grid columns 3 to 5 may change places: 0 is above
        // the row numbers, 1 and 2 are the keys and 6 is the filler.
        allowed = from <= columns && to <= columns && from > keys && to > keys;
    }
    // Runs from the event loop, after the grid has finished with the drag, and for refused drags
    // too: the grid may have scrolled meanwhile and is set back to the view's first column.
    QTimer::singleShot(0, this, guarded(this, [this] { syncViewGridCaptions(FMainBook->activeSheet()); }));
    return allowed;
}

void TSpreadSheetControl::onColumnMoved(int from, int to) {
    try {
        // Grid positions become sheet columns by taking off the row number column: a move from 4
        // to 3 in the grid is a move from 3 to 2 in the sheet.
        changeColumnID(activeSheetName(), from - 1, to - 1);
    } catch (...) {
        // The grid has moved its title already: it shows the sheet's order again.
        if (Sheet* page = FMainBook->activeSheet()) refreshSheetCaptions(*page);
        throw;
    }
}

}  // namespace tabulon
