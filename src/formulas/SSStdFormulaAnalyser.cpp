/*
 * Checks and colours a formula while it is typed in a cell editor. One scan of the text pairs its
 * parentheses, and that result serves the highlighting at the caret, the lookup of a partner and
 * the check on confirmation. On confirmation the pairing is tested first; only then does the
 * engine parse the formula and evaluate it for the edited cell. Marks are character formats
 * written into the editor's own document, and a counter of open updates keeps a caret notification
 * from starting the highlighting inside itself.
 */
#include "formulas/SSStdFormulaAnalyser.h"

#include "engine/BookContext.h"
#include "engine/EngineError.h"
#include "engine/Evaluator.h"
#include "engine/FormulaParser.h"
#include "formulas/SSInplaceTextExtEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tabulon {

TSSStdFormulaAnalyser::TSSStdFormulaAnalyser(TSSInplaceTextExtEdit& owner) : FOwner(owner) {}

void TSSStdFormulaAnalyser::OnTextChange(int& ResultCode) {
    ResultCode = 0;
}

void TSSStdFormulaAnalyser::OnCursorPositionChange(int& ResultCode) {
    ResultCode = 0;
    // A notification that arrives during an open update ends here with code 0, so formatting done
    // by the highlighting cannot start it a second time.
    if (FUpdateCount >= 1) return;
    BeginUpdate();
    try {
        setBracketsHighlight();
    } catch (...) {
        // The counter has to come down on this path too: left at 1, it would make every later
        // caret move return at the test above.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TSSStdFormulaAnalyser::OnKeyDown(int& /*Key*/, Qt::KeyboardModifiers /*Shift*/, int& ResultCode) {
    ResultCode = 0;
}

void TSSStdFormulaAnalyser::OnEndEdit(int& ResultCode) {
    ResultCode = kAccepted;
    // The parentheses come first, so a formula that fails here never reaches the engine and the
    // user sees one message. isIncorrectFunc shows the engine's message itself, which is why only
    // this branch calls ShowException.
    if (isBracketsBroken()) {
        ResultCode = kBracketsBroken;
        ShowException(kBracketsMessage);
    } else if (isIncorrectFunc()) {
        ResultCode = kEngineRefused;
    }
}

QString TSSStdFormulaAnalyser::getFormula() const {
    return FOwner.text();
}

int TSSStdFormulaAnalyser::getCursorPos() const {
    // With a selection this is its left end, whichever way it was made; without one it is the
    // caret.
    return FOwner.textCursor().selectionStart();
}

// Keeps a stack of the open positions. Each parenthesis starts as kUnmatched and is overwritten
// when its partner turns up, so whatever is left on the stack at the end is already marked. For
// =(A1)) position 1 gets 4, position 4 gets 1 and position 5 stays kUnmatched.
std::vector<int> TSSStdFormulaAnalyser::bracketPairs(const QString& text) {
    std::vector<int> partner(static_cast<std::size_t>(text.size()), kNoBracket);
    std::vector<int> open;
    QChar quote;  // the quote of the literal being read, or none
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only the quote that opened a literal ends it, so an apostrophe between double quotes is
        // plain text.
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes and opens it again: the same state.
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            partner[static_cast<std::size_t>(i)] = kUnmatched;
            open.push_back(i);
        } else if (c == u')') {
            partner[static_cast<std::size_t>(i)] = kUnmatched;
            if (open.empty()) continue;
            partner[static_cast<std::size_t>(i)] = open.back();
            partner[static_cast<std::size_t>(open.back())] = i;
            open.pop_back();
        }
    }
    return partner;
}

int TSSStdFormulaAnalyser::getPairBracket(int pos) const {
    const QString text = getFormula();
    if (pos < 0 || pos >= text.size()) return -1;
    // kNoBracket is -2, so the maximum folds it into the same -1 as a parenthesis without a
    // partner.
    return std::max(bracketPairs(text)[static_cast<std::size_t>(pos)], -1);
}

void TSSStdFormulaAnalyser::format(int start, int length, const QTextCharFormat& change) {
    const int size = static_cast<int>(getFormula().size());
    // The range is cut to the text: start 3 and length 10 in a text of 5 characters format
    // positions 3 and 4. Start is clamped first so that size - start, the upper bound for the
    // length, cannot be negative.
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (length == 0) return;
    // A cursor of its own: the editor's caret and selection stay where the user put them.
    QTextCursor cursor(FOwner.document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    // Merging touches only the properties set in the change, so weight and colour can be applied
    // one after the other without erasing each other.
    cursor.mergeCharFormat(change);
}

void TSSStdFormulaAnalyser::setTextBold(int start, int length) {
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    format(start, length, f);
}

void TSSStdFormulaAnalyser::setTextColor(const QColor& color, int start, int length) {
    QTextCharFormat f;
    f.setForeground(color);
    format(start, length, f);
}

// Back to the editor's own look: the property goes from the text's format, so the editor's font
// and palette show again.
void TSSStdFormulaAnalyser::clearProperty(int start, int length, int property) {
    const int end = start + length;
    QTextDocument& document = *FOwner.document();
    // The runs first: changing a format splits the fragments being walked.
    struct Run {
        // Document positions already cut to the requested range; the end is exclusive.
        int from, to;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            QTextCharFormat f = fragment.charFormat();
            if (from >= to || !f.hasProperty(property)) continue;
            f.clearProperty(property);
            runs.push_back({from, to, f});
        }
    }
    for (const Run& run : runs) {
        QTextCursor cursor(&document);
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        // The whole format is replaced because a merge can set properties but not take one away.
        // The stored copy still holds the run's other properties, so clearing the weight leaves
        // the colour alone.
        cursor.setCharFormat(run.format);
    }
}

void TSSStdFormulaAnalyser::resetTextBold(int start, int length) {
    clearProperty(start, length, QTextFormat::FontWeight);
}

void TSSStdFormulaAnalyser::resetTextBold() {
    resetTextBold(0, static_cast<int>(getFormula().size()));
}

void TSSStdFormulaAnalyser::resetTextColor(int start, int length) {
    clearProperty(start, length, QTextFormat::ForegroundBrush);
}

void TSSStdFormulaAnalyser::resetTextColor() {
    resetTextColor(0, static_cast<int>(getFormula().size()));
}

void TSSStdFormulaAnalyser::EndUpdate() {
    // An extra call leaves the counter at zero; a negative one would hide the next BeginUpdate
    // from the test for an open update.
    if (FUpdateCount > 0) --FUpdateCount;
    FOwner.document()->clearUndoRedoStacks();
}

void TSSStdFormulaAnalyser::setBracketsHighlight() {
    const QString text = getFormula();
    if (!IsFormula(text)) return;
    // One edit of the document: it is laid out and repainted once, whatever the formula's length.
    QTextCursor batch(FOwner.document());
    batch.beginEditBlock();
    // Old marks go first, since the caret may have just left a pair that is still bold and blue.
    resetTextBold();
    resetTextColor();
    const std::vector<int> partner = bracketPairs(text);
    const int caret = getCursorPos();  // the character right after the caret
    for (int i = 0; i < text.size(); ++i) {
        const int pair = partner[static_cast<std::size_t>(i)];
        // An unmatched parenthesis turns red wherever the caret is. With the caret at the end of
        // the text no index equals it, so no pair is marked.
        if (pair == kUnmatched) {
            setTextColor(QColor(kUnmatchedColor), i, 1);
        } else if (pair >= 0 && i == caret) {
            for (int at : {caret, pair}) {
                setTextBold(at, 1);
                setTextColor(QColor(kPairColor), at, 1);
            }
        }
    }
    batch.endEditBlock();
}

bool TSSStdFormulaAnalyser::isBracketsBroken() const {
    const QString text = getFormula();
    if (!IsFormula(text)) return false;
    const std::vector<int> partner = bracketPairs(text);
    return std::find(partner.begin(), partner.end(), kUnmatched) != partner.end();
}

bool TSSStdFormulaAnalyser::isIncorrectFunc() {
    const QString text = getFormula();
    if (!IsFormula(text)) return false;
    const engine::Sheet* sheet = FOwner.formulaSheet();
    if (!sheet) return false;
    const engine::CellPos at = FOwner.formulaCell();
    const engine::BookContext context(sheet->book());
    QString problem;
    const engine::ParseResult parsed = engine::FormulaParser::parse(text, engine::Dialect::User, at, context);
    if (!parsed.ok()) {
        problem = parsed.error;
    } else {
        try {
            // The computed value is dropped; the evaluation runs only to see whether it throws an
            // EngineError.
            engine::Evaluator(context).evaluate(*parsed.formula, sheet->id(), at);
        } catch (const engine::EngineError& e) {
            problem = e.message();
        }
    }
    if (problem.isEmpty()) return false;
    ShowException(problem);
    return true;
}

void TSSStdFormulaAnalyser::ShowException(const QString& message) {
    FOwner.showRefusal(message);
}

TMatches TSSStdFormulaAnalyser::getRegExprMatches(const QString& expression, const QString& text) {
    // The pattern is set only when it differs, so repeated searches with one expression reuse the
    // same compiled object.
    if (FRegExpr.pattern() != expression) FRegExpr.setPattern(expression);
    TMatches matches;
    for (auto it = FRegExpr.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        matches.push_back(
            {static_cast<int>(m.capturedStart(0)), static_cast<int>(m.capturedLength(0)), m.captured(0)});
    }
    return matches;
}

void TSSStdFormulaAnalyser::setCellsHighlight() {
    const QString text = getFormula();
    if (!IsFormula(text)) return;
    const TMatches matches = getRegExprMatches(kCellReferenceExpression, text);
    // Colours go by match, not by cell: the two references in =A1+A1 get the first and the second
    // colour. There are seven colours, so the eighth match starts again at the first.
    constexpr std::size_t cycle = std::size(kReferenceColors);
    for (std::size_t k = 0; k < matches.size(); ++k)
        setTextColor(QColor(kReferenceColors[k % cycle]), matches[k].beginIndex, matches[k].length);
}

}  // namespace tabulon
