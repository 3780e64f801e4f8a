#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;

namespace tabulon {
class TSpreadSheetFrame;
namespace sheetview {
class SheetCanvas;
}
}  // namespace tabulon

namespace tabulon::demo {

struct TDemoHost;
class TDemoDocument;
class TDemoParameterPanel;

// The demo's main window: the frame with a document, menus and a tool bar for the host's
// operations, a side panel of parameter controls for the functions, and a status bar with the active cell's
// link and the sum of the selected numbers. Every command that fails says why in a message box and changes
// nothing.
class TDemoMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The host must outlive the window.
    explicit TDemoMainWindow(TDemoHost& host, QWidget* parent = nullptr);
    ~TDemoMainWindow() override;

    TSpreadSheetFrame& Frame() const { return *FFrame; }
    TDemoDocument& Document() const { return *FDocument; }
    // Opens a document file; `shownName` names a file that is not to be saved over (an embedded
    // sample), which makes the next save ask for a file.
    bool OpenDocument(const QString& path, const QString& shownName = {});

    // Runs a command: an error of the package or the host is shown and answers false.
    bool Run(const QString& what, const std::function<void()>& command);

private:
    void createActions();
    void openFile();
    void newFromTemplate();
    bool save();
    bool saveAs();
    void updateTitle();
    // The canvas that has the focus; the main book when none has.
    sheetview::SheetCanvas& focusedCanvas() const;
    // A text the user types; empty when cancelled.
    QString askText(const QString& title, const QString& label);
    // The text form of a new function of the host's catalogue; empty when cancelled.
    QString chooseHostFunction();
    void updateSelectionSum();
    void moveActiveRow(int step);
    void showActiveCell(const QString& link);

    TDemoHost& FHost;
    TSpreadSheetFrame* FFrame = nullptr;
    std::unique_ptr<TDemoDocument> FDocument;
    TDemoParameterPanel* FParameters = nullptr;
    QLabel* FCellLink = nullptr;
    QLabel* FSelectionSum = nullptr;
    QString FShownName;
};

}  // namespace tabulon::demo
