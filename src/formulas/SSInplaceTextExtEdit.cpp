#include "formulas/SSInplaceTextExtEdit.h"

#include "sheetview/EntryGuard.h"
#include "sheetview/SheetCanvas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace tabulon {

TSSInplaceTextExtEdit::TSSInplaceTextExtEdit(QWidget* parent, sheetview::SheetCanvas* owner)
    : sheetview::CellEditor(parent), FOwnerCanvas(owner) {
    if (owner) FPlainFrameColor = owner->colors().selectionFrame;
    FCurrentPos = textCursor().selectionStart();
    FCurrentText = text();
    // Every caret move counts (keys, clicks, inserted references), not only those of a key
    // release or a mouse press.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            sheetview::guarded(this, &TSSInplaceTextExtEdit::CheckCursorChanges));
}

TSSInplaceTextExtEdit::~TSSInplaceTextExtEdit() = default;

TSSStdFormulaAnalyser& TSSInplaceTextExtEdit::getFormulaAnalyser() {
    if (!FFormulaAnalyser) {
        if (OnGetFormulaAnalyserClass) FFormulaAnalyser = OnGetFormulaAnalyserClass(*this);
        if (!FFormulaAnalyser) FFormulaAnalyser = std::make_unique<TSSStdFormulaAnalyser>(*this);
    }
    return *FFormulaAnalyser;
}

sheetview::SheetCanvas* TSSInplaceTextExtEdit::ownerCanvas() const {
    return FOwnerCanvas;
}

const engine::Sheet* TSSInplaceTextExtEdit::formulaSheet() const {
    return FOwnerCanvas ? FOwnerCanvas->editedSheet() : nullptr;
}

engine::CellPos TSSInplaceTextExtEdit::formulaCell() const {
    return FOwnerCanvas ? FOwnerCanvas->editedCell() : engine::CellPos{};
}

void TSSInplaceTextExtEdit::CheckCursorChanges() {
    const int position = textCursor().selectionStart();
    if (position == FCurrentPos) return;
    FCurrentPos = position;
    // A typed key moves the caret and changes the text: the highlighting runs once for both.
    FCurrentText = text();
    int code = 0;
    getFormulaAnalyser().OnCursorPositionChange(code);
}

void TSSInplaceTextExtEdit::textChangedWhileEditing() {
    const QString current = text();
    if (current == FCurrentText) return;  // only the formatting changed
    FCurrentText = current;
    FCurrentPos = textCursor().selectionStart();
    TSSStdFormulaAnalyser& analyser = getFormulaAnalyser();
    int code = 0;
    analyser.OnTextChange(code);
    // A deletion that leaves the caret in place changes which parentheses pair up too.
    analyser.OnCursorPositionChange(code);
}

void TSSInplaceTextExtEdit::keyPressEvent(QKeyEvent* event) {
    sheetview::guardEntry(this, [&] {
        const bool confirms = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                              event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        if (confirms && !(event->modifiers() & Qt::AltModifier) && isEditing()) {
            int code = 0;
            getFormulaAnalyser().OnEndEdit(code);
            if (code != TSSStdFormulaAnalyser::kAccepted) {
                // The base editor never sees the key: the editing goes on with the text as it is.
                show();
                setFocus();
                return;
            }
        }
        sheetview::CellEditor::keyPressEvent(event);
        int key = event->key();
        int code = 0;
        getFormulaAnalyser().OnKeyDown(key, event->modifiers(), code);
    });
}

void TSSInplaceTextExtEdit::focusInEvent(QFocusEvent* event) {
    // A read-only editor takes no part in entry handling.
    if (isReadOnly()) return;
    sheetview::CellEditor::focusInEvent(event);
}

void TSSInplaceTextExtEdit::focusOutEvent(QFocusEvent* event) {
    sheetview::guardEntry(this, [&] {
        sheetview::CellEditor::focusOutEvent(event);
        const Qt::FocusReason reason = event->reason();
        const bool toAnotherWidget = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                                     reason == Qt::BacktabFocusReason;
        if (!isEditing() || !toAnotherWidget) return;
        if (isClickedControlPressed && isClickedControlPressed()) return;
        // A press on a sheet while a formula is edited picks a cell for it: the editing goes on.
        if (text().startsWith(u'=') && qobject_cast<sheetview::SheetCanvas*>(QApplication::focusWidget()))
            return;
        int code = 0;
        // A refused text stays in editing; the analyser's message would steal the focus back from
        // where the user just put it, so it is not shown here.
        const auto shown = std::exchange(showMessage, [](const QString&) {});
        try {
            getFormulaAnalyser().OnEndEdit(code);
        } catch (...) {
            showMessage = shown;
            throw;
        }
        showMessage = shown;
        if (code == TSSStdFormulaAnalyser::kAccepted) endEdit(true);
    });
}

void TSSInplaceTextExtEdit::setSelectionFrame(const QColor& color) {
    if (!FOwnerCanvas || !color.isValid()) return;
    FOwnerCanvas->colors().selectionFrame = color;
    FOwnerCanvas->viewport()->update();
}

void TSSInplaceTextExtEdit::editingChanged(bool editing) {
    QPalette colours = palette();
    if (editing) {
        // A read-only editor shows that it is one and changes nothing when editing starts.
        if (isReadOnly()) return;
        colours.setColor(QPalette::Base, QColor(kEditingColor));
        setPalette(colours);
        setSelectionFrame(QColor(kEditingFrameColor));
        FCurrentText = text();
        FCurrentPos = -1;  // the caret of a new text is told to the analyser anew
        CheckCursorChanges();
        return;
    }
    colours.setColor(QPalette::Base, isReadOnly() ? colours.color(QPalette::Button)
                                                  : QApplication::palette(this).color(QPalette::Base));
    setPalette(colours);
    setSelectionFrame(FPlainFrameColor);
}

std::vector<TSSInplaceTextExtEdit::Span> TSSInplaceTextExtEdit::highlightedSpans() const {
    std::vector<Span> spans;
    const QColor ink = palette().color(QPalette::Text);
    const bool fontBold = font().bold();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            const QColor color = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : ink;
            const bool bold =
                f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::Bold : fontBold;
            if (color == ink && bold == fontBold) continue;
            // Fragments of the same look next to each other are one run.
            if (!spans.empty() && spans.back().start + spans.back().length == fragment.position() &&
                spans.back().color == color && spans.back().bold == bold) {
                spans.back().length += fragment.length();
                continue;
            }
            spans.push_back({fragment.position(), fragment.length(), color, bold});
        }
    }
    return spans;
}

}  // namespace tabulon
