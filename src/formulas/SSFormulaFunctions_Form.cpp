/*
 * Implements a function picker, from the host's text form to the name inserted in a formula.
 * SetFormulaFunctions() parses the text into a list and fills a table from it; table row and list
 * index are the same number, and the other handlers rely on that. Selecting a row raises a signal
 * that shows the function's example and description. OK, or the release that ends a double click,
 * stores the selected name and accepts the dialog, after which the caller reads the name and can
 * hand it to insertFormulaFunction(). Both levels of the text form, list and single function, use
 * comma text, one nested in the other.
 */
#include "formulas/SSFormulaFunctions_Form.h"

#include "foundation/SSErrors.h"
#include "foundation/StringList.h"
#include "sheetview/CellEditor.h"
#include "sheetview/EntryGuard.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tabulon {

namespace {

// Keys of the text form, shared by loading and saving; changing one makes texts saved earlier lose
// that field on reading.
const QString kName = QStringLiteral("NAME");
const QString kAltName = QStringLiteral("ALT_NAME");
const QString kExample = QStringLiteral("EXAMPLE");
const QString kDescription = QStringLiteral("DESCRIPTION");

// Sizes of the window's parts in pixels.
constexpr int kWidth = 495;
constexpr int kHeight = 500;
constexpr int kFunctionsTopHeight = 25;
constexpr int kListMargin = 5;
constexpr int kDescriptionHeight = 115;
constexpr int kDescriptionMargin = 10;
constexpr int kBottomHeight = 41;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kNameColumnWidth = 175;
constexpr int kAltNameColumnWidth = 225;
// The list's font is this much larger than the window's (17 against 13 pixels).
constexpr double kListFontScale = 17.0 / 13.0;

// A fixedHeight of 0 leaves the height to the layout; a positive one pins the panel to that many
// pixels.
QWidget* panel(QWidget* parent, int fixedHeight = 0) {
    auto* widget = new QWidget(parent);
    if (fixedHeight > 0) widget->setFixedHeight(fixedHeight);
    return widget;
}

// Installs the layout on the widget, which then owns it. Spacing is zero, so the gaps come only
// from the margins and the fixed heights add up exactly.
QVBoxLayout* column(QWidget* widget, int margin) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

// --- TSSFormulaFunction ---------------------------------------------------------------------------

TSSFormulaFunction::TSSFormulaFunction(QString name, QString altName, QString example, QString description)
    : FDescription(std::move(description)),
      FExample(std::move(example)),
      FName(std::move(name)),
      FAltName(std::move(altName)) {}

// Overwrites all four fields, so nothing of an earlier function remains when a key is missing.
void TSSFormulaFunction::loadFromString(const QString& value) {
    const TStringList entries = TStringList::FromCommaText(value);
    FName = entries.Values(kName);
    FAltName = entries.Values(kAltName);
    FExample = entries.Values(kExample);
    FDescription = entries.Values(kDescription);
}

QString TSSFormulaFunction::saveToString() const {
    TStringList entries;
    // The first element names std::pair so that the list's element type can be deduced; the others
    // follow it. Pointers avoid copying the strings. The order here is the order in the text: a
    // function with only a name SUM and a description Total gives NAME=SUM,DESCRIPTION=Total.
    for (const auto& [key, value] : {std::pair{&kName, &FName},
                                     {&kAltName, &FAltName},
                                     {&kExample, &FExample},
                                     {&kDescription, &FDescription}}) {
        if (!value->isEmpty()) entries.Add(*key + QLatin1Char('=') + *value);
    }
    return entries.CommaText();
}

// --- TSSFormulaFunctions --------------------------------------------------------------------------

qsizetype TSSFormulaFunctions::Add(TSSFormulaFunction function) {
    list.push_back(std::move(function));
    // The new function is last, so its index is the count less one: 0 for the first.
    return Count() - 1;
}

qsizetype TSSFormulaFunctions::Add(const QString& name, const QString& altName, const QString& example,
                                   const QString& description) {
    return Add(TSSFormulaFunction(name, altName, example, description));
}

// Functions behind the deleted one move down by one, so indexes kept by a caller no longer match
// them.
void TSSFormulaFunctions::Delete(qsizetype index) {
    if (index >= 0 && index < Count()) list.erase(list.begin() + index);
}

// The reference points into the vector; do not keep it across Add(), Delete(), Clear() or
// loadFromString().
const TSSFormulaFunction& TSSFormulaFunctions::Get(qsizetype index) const {
    if (index < 0 || index >= Count()) throw EListIndexError(index);
    return list[static_cast<size_t>(index)];
}

void TSSFormulaFunctions::loadFromString(const QString& value) {
    const TStringList entries = TStringList::FromCommaText(value);
    // The new list is built aside and moved in at the end, so an exception on the way leaves the
    // old one intact. Each entry has lost its outer quoting here and is parsed once more as a
    // comma list of its own.
    std::vector<TSSFormulaFunction> loaded(static_cast<size_t>(entries.Count()));
    for (qsizetype i = 0; i < entries.Count(); ++i)
        loaded[static_cast<size_t>(i)].loadFromString(entries.Strings(i));
    list = std::move(loaded);
}

QString TSSFormulaFunctions::saveToString() const {
    TStringList entries;
    // Each function's text becomes a single entry and is quoted again, which keeps its inner
    // commas from splitting the outer list.
    for (const TSSFormulaFunction& function : list) entries.Add(function.saveToString());
    return entries.CommaText();
}

// --- TSSFormulaFunctionsForm ----------------------------------------------------------------------

TSSFormulaFunctionsForm::TSSFormulaFunctionsForm(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SSFormulaFunctionsForm"));
    setWindowTitle(QStringLiteral("Выбор функции"));
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    // The controls exist from construction on, so SetFormulaFunctions() can fill the table before
    // the window is shown.
    createControls();
}

TSSFormulaFunctionsForm::~TSSFormulaFunctionsForm() = default;

// Builds three panels from top to bottom: list, description, buttons. The widgets are owned by
// their Qt parents, so the member pointers are never deleted here. Signals and event filters are
// connected last, when the controls their handlers use are in place.
void TSSFormulaFunctionsForm::createControls() {
    QVBoxLayout* form = column(this, 0);

    // The list of functions fills what the description and the buttons leave.
    QWidget* pnlFunctions = panel(this);
    QVBoxLayout* functions = column(pnlFunctions, 0);
    lblFunctions = new QLabel(QStringLiteral("  Выберите функцию:"), pnlFunctions);
    lblFunctions->setFixedHeight(kFunctionsTopHeight);
    lblFunctions->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    functions->addWidget(lblFunctions);
    QWidget* pnlFunctionsMain = panel(pnlFunctions);
    lstFunctions = new QTableWidget(0, 2, pnlFunctionsMain);
    lstFunctions->setObjectName(QStringLiteral("lstFunctions"));
    lblFunctions->setBuddy(lstFunctions);
    lstFunctions->setHorizontalHeaderLabels({QStringLiteral("Функция"), QStringLiteral("Имя")});
    lstFunctions->horizontalHeader()->hide();
    // The second column takes what the window's width leaves, so that long names show whole.
    lstFunctions->horizontalHeader()->setStretchLastSection(true);
    lstFunctions->verticalHeader()->hide();
    lstFunctions->setColumnWidth(0, kNameColumnWidth);
    lstFunctions->setColumnWidth(1, kAltNameColumnWidth);
    lstFunctions->setShowGrid(true);
    lstFunctions->setWordWrap(false);
    lstFunctions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstFunctions->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFunctions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of stepping through the cells.
    lstFunctions->setTabKeyNavigation(false);
    QFont listFont = lstFunctions->font();
    // A font set in pixels reports a point size of -1, so it is scaled by its pixel size: 13
    // pixels become 17.
    if (listFont.pointSizeF() > 0)
        listFont.setPointSizeF(listFont.pointSizeF() * kListFontScale);
    else
        listFont.setPixelSize(qRound(listFont.pixelSize() * kListFontScale));
    lstFunctions->setFont(listFont);
    // A list row is its text with a pixel above and below. The rows are the hidden header's
    // sections, whose minimum (the text and the style's header margins) would make them taller.
    const int rowHeight = QFontMetrics(listFont).height() + 2;
    lstFunctions->verticalHeader()->setMinimumSectionSize(rowHeight);
    // Rows added later by SetFormulaFunctions() take this height.
    lstFunctions->verticalHeader()->setDefaultSectionSize(rowHeight);
    column(pnlFunctionsMain, kListMargin)->addWidget(lstFunctions);
    functions->addWidget(pnlFunctionsMain, 1);
    // Only this panel has a stretch factor, so extra height goes to the list. At 500 pixels it
    // gets 500 - 115 - 41 = 344.
    form->addWidget(pnlFunctions, 1);

    QWidget* pnlDescription = panel(this, kDescriptionHeight);
    edtDescription = new QTextEdit(pnlDescription);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->setReadOnly(true);
    edtDescription->setFrameShape(QFrame::NoFrame);
    edtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edtDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edtDescription->setLineWrapMode(QTextEdit::WidgetWidth);
    // The description reads as part of the window, not as a field to type in.
    QPalette descriptionPalette = edtDescription->palette();
    descriptionPalette.setColor(QPalette::Base, descriptionPalette.color(QPalette::Window));
    edtDescription->setPalette(descriptionPalette);
    // Tab passes over the description, but a click can still focus it, for instance to select and
    // copy text.
    edtDescription->setFocusPolicy(Qt::ClickFocus);
    column(pnlDescription, kDescriptionMargin)->addWidget(edtDescription);
    form->addWidget(pnlDescription);

    QWidget* pnlBottom = panel(this, kBottomHeight);
    QVBoxLayout* bottom = column(pnlBottom, 0);
    auto* bevel = new QFrame(pnlBottom);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bottom->addWidget(bevel);
    bottom->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 11, 6);
    buttons->setSpacing(5);
    // The stretch pushes both buttons to the right edge.
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("ОК"), pnlBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Отмена"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {btnOK, btnCancel}) {
        button->setMinimumSize(kButtonWidth, kButtonHeight);
        buttons->addWidget(button);
    }
    btnOK->setDefault(true);
    // A button with auto-default becomes the default while it has the focus; without it, Enter
    // keeps meaning OK.
    btnCancel->setAutoDefault(false);
    bottom->addLayout(buttons);
    form->addWidget(pnlBottom);

    connect(btnOK, &QPushButton::clicked, this, &TSSFormulaFunctionsForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstFunctions, &QTableWidget::itemSelectionChanged, this,
            &TSSFormulaFunctionsForm::lstFunctionsSelectItem);
    // Mouse events arrive at the viewport and focus events at the table itself, so eventFilter()
    // has to watch both.
    lstFunctions->viewport()->installEventFilter(this);
    lstFunctions->installEventFilter(this);
}

QString TSSFormulaFunctionsForm::FormulaFunctions() const {
    return FFormulaFunctions.saveToString();
}

void TSSFormulaFunctionsForm::SetFormulaFunctions(const QString& value) {
    // The list is replaced before rows are selected, because the selection handler looks functions
    // up in it by row number.
    FFormulaFunctions.loadFromString(value);
    lstFunctions->clearContents();
    lstFunctions->setRowCount(static_cast<int>(FFormulaFunctions.Count()));
    for (int row = 0; row < lstFunctions->rowCount(); ++row) {
        const TSSFormulaFunction& function = FFormulaFunctions.Get(row);
        int col = 0;
        for (const QString& text : {function.Name(), function.AltName()}) {
            auto* item = new QTableWidgetItem(text);
            // Leaves out the editable flag, so the cells can be selected but not changed.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Shows the whole text when the column is too narrow for it.
            item->setToolTip(text);
            lstFunctions->setItem(row, col++, item);
        }
    }
    if (lstFunctions->rowCount() > 0) {
        // Selecting the first row raises itemSelectionChanged, and its handler fills in the
        // description.
        lstFunctions->setCurrentCell(0, 0);
        lstFunctions->selectRow(0);
    } else {
        // Without a selected row the handler leaves the description alone, so an empty list has to
        // clear the previous text here.
        edtDescription->clear();
    }
}

void TSSFormulaFunctionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!FCentred) {
        // Centred on the screen the frame is on, as the first placement only: the user may move it.
        FCentred = true;
        // The parent's screen is used where there is a parent, since this window's own screen may
        // be another one.
        const QScreen* where = parentWidget() ? parentWidget()->screen() : screen();
        if (where) {
            // frameGeometry() includes the title bar and borders, and move() places the frame's
            // corner too, so the whole window is centred and not just its contents.
            QRect placed = frameGeometry();
            placed.moveCenter(where->availableGeometry().center());
            move(placed.topLeft());
        }
    }
    // Happens on every showing, so the arrow keys work in the list at once.
    lstFunctions->setFocus(Qt::OtherFocusReason);
}

// Handles a double click in two steps: the second press only sets FDblClicked, and the left
// button's release then chooses. A change of selection or a loss of focus in between clears the
// flag, and that release chooses nothing.
bool TSSFormulaFunctionsForm::eventFilter(QObject* watched, QEvent* event) {
    return sheetview::guardEntry(this, [&] {
        if (watched == lstFunctions->viewport()) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // indexAt() is invalid in the empty area below the last row, so a double click
                // there does not count.
                if (mouse->button() == Qt::LeftButton &&
                    lstFunctions->indexAt(mouse->position().toPoint()).isValid() && selectedRow() >= 0) {
                    FDblClicked = true;
                }
            } else if (event->type() == QEvent::MouseButtonRelease) {
                // The release that ends a double click chooses, so that it cannot reach a window under this
                // one.
                if (FDblClicked && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    FDblClicked = false;
                    btnOKClick();
                    // Returning true ends the release here; other events go on to the base class.
                    return true;
                }
            }
        } else if (watched == lstFunctions && event->type() == QEvent::FocusOut) {
            FDblClicked = false;
        }
        return QDialog::eventFilter(watched, event);
    });
}

// A selected row yields an item for each of its cells, all with the same row number, so the first
// is enough; -1 means that nothing is selected.
int TSSFormulaFunctionsForm::selectedRow() const {
    const QList<QTableWidgetItem*> selected = lstFunctions->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

// Accepts even without a selection, and the chosen name then stays as it was, empty in a new
// window. A caller should therefore test the name and not only the dialog's result.
void TSSFormulaFunctionsForm::btnOKClick() {
    const int row = selectedRow();
    if (row >= 0) FChosenFunction = FFormulaFunctions.Get(row).Name();
    accept();
}

void TSSFormulaFunctionsForm::lstFunctionsSelectItem() {
    const int row = selectedRow();
    // When the selection is lost, the last description stays visible.
    if (row < 0) return;
    const TSSFormulaFunction& function = FFormulaFunctions.Get(row);
    setDescription(function.Example(), function.Description());
    FDblClicked = false;
}

void TSSFormulaFunctionsForm::setDescription(const QString& example, const QString& description) {
    // The example's lines, an empty line, the description; the example's first line bold and its
    // other lines italic.
    QString shownExample = example;
    // The pair must be replaced first: turning single carriage returns into line feeds before it
    // would make two line breaks out of each "\r\n".
    shownExample.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    edtDescription->clear();
    QTextCursor cursor(edtDescription->document());
    if (!shownExample.isEmpty()) {
        const qsizetype firstLineEnd = shownExample.indexOf(QLatin1Char('\n'));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // Without a line break firstLineEnd is -1, and left(-1) returns the whole string, so a
        // one-line example is all bold.
        cursor.insertText(shownExample.left(firstLineEnd), bold);
        if (firstLineEnd >= 0) {
            QTextCharFormat italic;
            italic.setFontItalic(true);
            // The rest starts with the line break itself. For "SUM(a;b)\nSUM(1;2)" firstLineEnd is
            // 8, so the first 8 characters are bold and "\nSUM(1;2)" is italic.
            cursor.insertText(shownExample.mid(firstLineEnd), italic);
        }
        cursor.insertText(QStringLiteral("\n"), QTextCharFormat());
    }
    // The line feed before it ended the example and this one makes the empty line. The explicit
    // plain format keeps the bold or italic of the preceding text from carrying over.
    cursor.insertText(QStringLiteral("\n") + description, QTextCharFormat());
    // Brings the view back to the top, so a long text is read from its beginning.
    edtDescription->moveCursor(QTextCursor::Start);
}

void insertFormulaFunction(sheetview::CellEditor& editor, const QString& functionName) {
    if (!functionName.isEmpty()) {
        editor.insertAtCaret(functionName + QStringLiteral("()"));
        QTextCursor caret = editor.textCursor();
        // Steps back over the closing parenthesis: SUM inserted at position 3 leaves the caret at
        // 8, and this moves it to 7. textCursor() returns a copy, so the move takes effect only
        // through setTextCursor().
        caret.movePosition(QTextCursor::PreviousCharacter);
        editor.setTextCursor(caret);
    }
    editor.setFocus(Qt::OtherFocusReason);
}

}  // namespace tabulon
