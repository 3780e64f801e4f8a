#pragma once

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <memory>
#include <vector>

namespace tabulon {

class TSSInplaceTextExtEdit;

// One match of a regular expression in a text: where it begins (0-based), how long it is and
// what it matched.
struct TREMatch {
    int beginIndex = 0;
    int length = 0;
    QString Value;
};
using TMatches = std::vector<TREMatch>;

// A colour written as the Windows colour value $00BBGGRR, as the editor's colour constants are
// given.
constexpr QRgb fromTColor(unsigned bgr) {
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Watches a formula editor: shows matching and unmatched parentheses by colour and weight as the
// caret moves, and refuses on Enter a formula whose parentheses do not pair up or which the engine
// cannot compile or evaluate in the edited cell's book. Texts that do not begin with "=" are
// never examined. Parentheses inside a text literal ("…") or a quoted sheet name ('…') are part
// of the text, not brackets: =IF(A1=")";1;0) is balanced.
//
// The four virtual operations are the hooks that the editor calls (each answers a result code);
// the rest are helpers for them and for descendants, which a host may substitute through the
// editor's OnGetFormulaAnalyserClass. Positions are 0-based. The analyser keeps no state of the
// document: everything it shows is computed again from the editor's text on each call. The
// editor owns the analyser and outlives it.
class TSSStdFormulaAnalyser {
public:
    enum EndEditCode { kAccepted = 0, kBracketsBroken = 1, kEngineRefused = 2 };
    static inline const QString kBracketsMessage = QStringLiteral("В формуле неверно расставлены скобки!");
    // Colours: an unmatched parenthesis, the pair at the caret, and the cycle of reference colours.
    static constexpr QRgb kUnmatchedColor = fromTColor(0x0000FF);
    static constexpr QRgb kPairColor = fromTColor(0xFF0000);
    static constexpr QRgb kReferenceColors[] = {
        fromTColor(0xFF0000), fromTColor(0x008000), fromTColor(0xCC0099), fromTColor(0x000080),
        fromTColor(0x33CC00), fromTColor(0x0066FF), fromTColor(0x9900CC)};
    static inline const QString kCellReferenceExpression =
        QStringLiteral("([\\$]{0,1}[A-Z]{1,2}[\\$]{0,1}[0-9]{1,5})");

    explicit TSSStdFormulaAnalyser(TSSInplaceTextExtEdit& owner);
    virtual ~TSSStdFormulaAnalyser() = default;
    TSSStdFormulaAnalyser(const TSSStdFormulaAnalyser&) = delete;
    TSSStdFormulaAnalyser& operator=(const TSSStdFormulaAnalyser&) = delete;

    // After the editor's text changed: code 0, nothing else.
    virtual void OnTextChange(int& ResultCode);
    // After the caret moved: highlights the parentheses unless an update is open; code 0.
    virtual void OnCursorPositionChange(int& ResultCode);
    // After the editor handled a key: code 0, nothing else.
    virtual void OnKeyDown(int& Key, Qt::KeyboardModifiers Shift, int& ResultCode);
    // When the user confirms the text: an EndEditCode; a code other than 0 keeps the editor
    // editing, the message has been shown.
    virtual void OnEndEdit(int& ResultCode);

    QString getFormula() const;
    int getCursorPos() const;
    bool IsFormula() const { return IsFormula(getFormula()); }
    static bool IsFormula(const QString& text) { return text.startsWith(QLatin1Char('=')); }
    // The position of the parenthesis that pairs with the one at `pos`, or -1 (no parenthesis
    // there, or it has no partner).
    int getPairBracket(int pos) const;
    // For every position of a text, in one pass: the position of its partner, kUnmatched for a
    // parenthesis without one, kNoBracket for any other character.
    static constexpr int kUnmatched = -1;
    static constexpr int kNoBracket = -2;
    static std::vector<int> bracketPairs(const QString& text);

    // Formatting of a range of the editor's text; the editor's caret and selection stay.
    void setTextBold(int start, int length);
    void setTextColor(const QColor& color, int start, int length);
    // Back to the editor's font: bold exactly when it is bold, its colour.
    void resetTextBold(int start, int length);
    void resetTextBold();
    void resetTextColor(int start, int length);
    void resetTextColor();

    // Highlighting opened with BeginUpdate is not re-entered; EndUpdate clears the editor's undo
    // buffer, so formatting cannot be undone as if it were typing.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // Unmatched parentheses red; the parenthesis right after the caret and its partner bold and
    // blue; all others plain. Only for a formula.
    void setBracketsHighlight();
    bool isBracketsBroken() const;
    // Whether the engine refuses the formula in the edited cell's context (its message shown).
    bool isIncorrectFunc();
    // Shows a refusal to the user (through the editor's message hook).
    void ShowException(const QString& message);
    TMatches getRegExprMatches(const QString& expression, const QString& text);
    // Colours the cell references of the formula in the reference colour cycle. Offered to
    // descendants; the standard analyser does not call it.
    void setCellsHighlight();

protected:
    TSSInplaceTextExtEdit& FOwner;

private:
    void format(int start, int length, const QTextCharFormat& change);
    void clearProperty(int start, int length, int property);

    int FUpdateCount = 0;
    QRegularExpression FRegExpr;
};

// Makes the analyser of an editor: the standard one or a descendant.
using TSSGetFormulaAnalyserClass =
    std::function<std::unique_ptr<TSSStdFormulaAnalyser>(TSSInplaceTextExtEdit& editor)>;

}  // namespace tabulon
