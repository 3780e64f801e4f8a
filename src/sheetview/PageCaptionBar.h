#pragma once

#include <QPointer>
#include <QTabBar>

#include <functional>

namespace tabulon::sheetview {

class CellEditor;

// The tabs of a view's pages. A tab's caption can be edited in place when the owner supplies an
// editor for it; the owner decides what an accepted caption changes.
class PageCaptionBar : public QTabBar {
    Q_OBJECT
public:
    explicit PageCaptionBar(QWidget* parent = nullptr);

    // Makes the editor for the caption of a tab, or answers nullptr when that tab cannot be renamed.
    std::function<CellEditor*(int tab, QWidget* parent)> createCaptionEditor;

    // Starts editing the caption of a tab; answers whether an editor was shown.
    bool editCaption(int tab);
    // Cancels the editing and hides the editor.
    void cancelCaptionEdit();
    bool isEditingCaption() const;
    CellEditor* captionEditor() const { return editor_; }
    int editedTab() const { return editedTab_; }

signals:
    // A new caption was accepted in the editor. The editor stays until the owner calls
    // finishCaptionEdit(), so that a caption the owner refuses can be corrected.
    void captionAccepted(int tab, const QString& caption);

public slots:
    void finishCaptionEdit();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void tabLayoutChange() override;

private:
    void placeEditor();

    QPointer<CellEditor> editor_;
    int editedTab_ = -1;
};

}  // namespace tabulon::sheetview
