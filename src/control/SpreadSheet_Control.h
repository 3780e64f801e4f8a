#pragma once

#include "control/SSControlDocument.h"
#include "control/SpreadSheet_Canvas.h"
#include "engine/Book.h"
#include "engine/Recalc.h"
#include "foundation/SSHostContract.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QScrollBar;
class QSplitter;
class QToolBar;
class QToolButton;

namespace tabulon {

namespace sheetview {
class CellEditor;
class HeaderGrid;
}  // namespace sheetview

class TSSPaneSplitter;

// The narrow strip at the left edge of the extra section: a triangle that points the way the
// pane opens or closes ("3" left, "4" right, as the state's caption says); a click toggles.
class TSSExtraSectionStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 20;
    static inline const QString kCollapseCaption = QStringLiteral("3");
    static inline const QString kExpandCaption = QStringLiteral("4");

    explicit TSSExtraSectionStrip(QWidget* parent);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString FCaption = kExpandCaption;
};

// The visual core of the package: the main book with its sheets, the extra section at the left
// (collapsible to a strip), the totals of the active sheet under it, a header grid of column
// captions above the main sheet and above the extra section, and the control's own scroll bars.
// Column widths are set in the header grids; the sheets follow. The main book, the totals and the
// header grid scroll together.
class TSpreadSheetControl : public QFrame {
    Q_OBJECT
public:
    // A control made inside a form designer shows its extra section expanded.
    explicit TSpreadSheetControl(QWidget* parent = nullptr, bool designing = false);
    ~TSpreadSheetControl() override;

    engine::Book& Book() { return *FBook; }
    ControlDocument* Document() const { return FBookObject.get(); }
    // Who answers the documents' questions to the host; documents made from now on ask it.
    void SetDocumentOwner(TSpreadSheetOwner* owner) { FDocumentOwner = owner; }

    // --- loading and saving --------------------------------------------------------------------
    // A load that fails keeps the document shown before; the error passes on to the caller.
    void LoadFromXML(const QDomElement& xml);
    void LoadFromStream(QIODevice& stream);
    // Nothing happens while no document is loaded.
    void SaveToXML(QDomElement& xml, QString& messages);
    void SaveToStream(QIODevice& stream, QString& messages);

    // --- extra section -------------------------------------------------------------------------
    TExtraSectionState ExtraSectionState() const { return FExtraSectionState; }
    // The width the pane has when expanded.
    int ExtraSectionWidth() const;
    void SetExtraSectionState(TExtraSectionState state);
    void UpdateExtraSectionState();
    void ReverseExtraSectionState();
    // Shows the extra section alone; a load undoes this for its duration only.
    void setExtraSectionOnly();
    bool isExtraSectionOnly() const { return FExtraSectionOnly; }

    // --- totals pane ---------------------------------------------------------------------------
    // Sets the pane's height and snaps it to whole rows of the totals.
    void setTotalsPanelHeight(int height);
    int totalsPanelHeight() const;
    // Drops the blank rows at the end of the totals and fits the pane to the rest.
    void fitTotalsPanel();

    // --- lock ----------------------------------------------------------------------------------
    bool GetLocked() const { return FLocked; }
    void SetLocked(bool locked);

    // --- header grids --------------------------------------------------------------------------
    // Rebuilds the main header grid for the sheet model of a page of the main book.
    void syncGridCaptions(engine::Sheet& page);
    // Rebuilds a header grid for a sheet model; an unknown name gives a grid without captions.
    void syncGridCaptions(const QString& sheetName, sheetview::HeaderGrid& grid);
    void syncESGridCaptions();
    // Builds a grid of the caller's as a header grid of the named sheet.
    void FillHeaderGrid(const QString& sheetName, sheetview::HeaderGrid& grid);
    QString getColumnCaption(const QString& sheetName, int columnID) const;
    // Gives the totals the row-header width and column widths of a main page.
    void syncTotalsCaptions(engine::Sheet& page);
    // The number of sheet columns in the main header grid.
    int GetColumnCount() const;
    void refreshSheetCaptions(engine::Sheet& page);
    // Scrolls the main header grid to the columns that the page's view shows.
    void syncViewGridCaptions(const engine::Sheet* page);
    // The scroll bars' ranges and positions follow the active main sheet again (after its rows or
    // header columns changed behind the control).
    void syncScrollBars();
    // Moves a column of a main sheet model and its pages (old and new are column indexes).
    void changeColumnID(const QString& sheetName, int oldColumnID, int newColumnID);

    // --- cell editors and their events -----------------------------------------------------------
    // The events through which an owner (the frame) learns of the canvases' cells and editors and
    // may give every canvas's editor another parent and place. Each runs only when assigned; the
    // canvas is the one whose cell or editor it concerns.
    std::function<void(engine::Sheet& sheet, engine::CellPos activeCell)> OnActiveCellChanged;
    std::function<void(sheetview::SheetCanvas& canvas, engine::Sheet& sheet)> OnSetSelectionChanged;
    // The parent for the canvas's editor; nullptr keeps it over the cell.
    std::function<QWidget*(sheetview::SheetCanvas& canvas)> OnGetInplaceEditParent;
    // Places an editor that OnGetInplaceEditParent put elsewhere.
    std::function<void(sheetview::SheetCanvas& canvas, sheetview::CellEditor& editor)> OnSetInplaceEditBounds;
    std::function<void(sheetview::SheetCanvas& canvas)> OnBeginChangeCellEditor;
    std::function<void(sheetview::SheetCanvas& canvas)> OnEndChangeCellEditor;
    // The canvases that exist, in the order their editors are asked: the extra section, the main
    // book, the totals.
    std::vector<sheetview::SheetCanvas*> canvases() const;
    // The editor that shows or edits a cell, of the first canvas in that order that has one.
    sheetview::CellEditor* getActiveCellEditor() const;

    // --- parts ---------------------------------------------------------------------------------
    sheetview::SheetCanvas& MainBook() const { return *FMainBook; }
    TSpreadSheetExtraSection* ExtraSectionCanvas() const { return FExtraSectionSheet.get(); }
    TSpreadSheetTotals* TotalsCanvas() const { return FTotalsSheet.get(); }
    sheetview::HeaderGrid& CaptionsGrid() const { return *FCaptionsGrid; }
    sheetview::HeaderGrid& ESCaptionsGrid() const { return *FESCaptionsGrid; }
    QScrollBar& ScrollBarHor() const { return *FScrollBarHor; }
    QScrollBar& ScrollBarVer() const { return *FScrollBarVer; }
    TSSExtraSectionStrip& ShowExtraSectionStrip() const { return *FpnlShowExtraSection; }
    QWidget& ExtraSectionPanel() const { return *FpnlExtraSection; }
    QWidget& MainPanel() const { return *FpnlMain; }
    QWidget& TotalsPanel() const { return *FpnlTotals; }
    QToolButton& ExtraSectionFunctionsButton() const { return *FbtnExtraSectionFunctions; }
    bool isSplitterShown() const;
    // The current width of the extra section pane.
    int extraSectionPaneWidth() const;

    static constexpr int kFillerColumnWidth = 5000;
    static constexpr int kRowsPerWheelNotch = 3;

protected:
    // Run around the document's own load: a new document before, the canvases after.
    virtual void BeforeLoad();
    virtual void AfterLoad();
    // The document that a load fills.
    virtual std::unique_ptr<ControlDocument> CreateDocument();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LayoutBeforeLoad;

    void CreateVisualPanels();
    void createExtraSectionPane();
    void createMainPane();
    template <class Load>
    void load(Load loadDocument);
    void attachCanvas(sheetview::SheetCanvas& canvas);
    void createExtraSectionCanvas();
    void createTotalsCanvas();
    void onActiveSheetChanged();
    void snapTotalsPanel();
    void removeTrailingBlankRows(engine::Sheet& totals, int keepRows);
    void onColWidthsChanged();
    void onESColWidthsChanged();
    void onResizeCol(engine::Sheet& sheet, int col, int& width);
    void onResizeRow(engine::Sheet& sheet, int row, int& height);
    void onTopLeftChanging(engine::Sheet& sheet, engine::CellPos& topLeft);
    void onTopLeftChanged(const sheetview::SheetCanvas& canvas, engine::CellPos topLeft);
    void onMouseWheel(int delta);
    bool onEndColumnDrag(int from, int to);
    void onColumnMoved(int from, int to);
    bool editingAllowed() const { return !FLocked; }
    QString activeSheetName() const;
    engine::Sheet* totalsPageOf(const QString& sheetName) const;
    // Sheet widths follow a header grid's column widths.
    void applyGridWidths(const sheetview::HeaderGrid& grid, const QString& sheetName,
                         sheetview::SheetCanvas& canvas, sheetview::SheetCanvas* follower);

    // visual tree
    TSSPaneSplitter* FSplitter = nullptr;
    QWidget* FpnlExtraSection = nullptr;
    TSSExtraSectionStrip* FpnlShowExtraSection = nullptr;
    QWidget* FpnlExtraSectionGrid = nullptr;
    QWidget* FpnlExtraSectionBottom = nullptr;
    QToolBar* FpnlExtraSectionTopBar = nullptr;
    QLabel* FlblExtraSectionCaption = nullptr;
    QToolButton* FbtnExtraSectionFunctions = nullptr;
    QAction* FExtraSectionMoveRowDownAction = nullptr;
    QAction* FExtraSectionMoveRowUpAction = nullptr;
    QWidget* FpnlMain = nullptr;
    QWidget* FpnlMainGrid = nullptr;
    TSSPaneSplitter* FTotalsSplitter = nullptr;
    QWidget* FpnlTotals = nullptr;
    QScrollBar* FScrollBarHor = nullptr;
    QScrollBar* FScrollBarVer = nullptr;
    sheetview::HeaderGrid* FCaptionsGrid = nullptr;
    sheetview::HeaderGrid* FESCaptionsGrid = nullptr;

    std::unique_ptr<engine::Book> FBook;
    std::unique_ptr<engine::Recalc> FRecalc;
    sheetview::SheetCanvas* FMainBook = nullptr;
    // The canvases go before the book's pages do: they are destroyed first.
    std::unique_ptr<TSpreadSheetExtraSection> FExtraSectionSheet;
    std::unique_ptr<TSpreadSheetTotals> FTotalsSheet;
    std::unique_ptr<ControlDocument> FBookObject;
    TSpreadSheetOwner* FDocumentOwner = nullptr;

    TExtraSectionState FExtraSectionState = TExtraSectionState::essHidden;
    int FExtraSectionWidth = 0;
    int FWheelRemainder = 0;
    bool FExtraSectionOnly = false;
    bool FLocked = false;
    bool FSyncGridCaptionsFlag = false;
};

}  // namespace tabulon
