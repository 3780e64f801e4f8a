/*
 * Places a caption strip and a formula bar above a spreadsheet control and gives the host one
 * interface to all of them. The constructor builds the widgets first and then hooks the control's
 * callbacks: a selection change opens the cell's editor inside the bar, and the start and end of
 * an edit refresh the bar's button and reach the host's handlers. Document, menu and lock calls
 * are forwarded to the control. Calls about a sheet first resolve its name, and the overloads
 * without a name use the main book's active page.
 */
#include "frame/SpreadSheet_Frame.h"

#include "control/SpreadSheet_Control.h"
#include "dialogs/SSWaitingDialog_Object.h"
#include "dialogs/SpreadSheetDesigner_Form.h"
#include "engine/FormulaRenderer.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "foundation/SSUtils.h"
#include "foundation/StringList.h"
#include "sheetview/CellEditor.h"
#include "sheetview/EntryGuard.h"
#include "sheetview/HeaderGrid.h"
#include "sheetview/SheetCanvas.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace tabulon {

using engine::CellPos;
using engine::Sheet;
using sheetview::CellEditor;
using sheetview::guarded;
using sheetview::guardEntry;
using sheetview::SheetCanvas;

namespace {

// The picker button's picture: the function sign, drawn rather than shipped as a bitmap.
QIcon functionsIcon() {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so it is cleared before the sign is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(12);
    font.setItalic(true);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1F, 0x4E, 0x9A));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("fx"));
    return QIcon(pixmap);
}

// Tells the editors among the bar's children from the function button. QPlainTextEdit does not
// derive from QTextEdit, so it needs its own test; cell editors are recognised through it.
bool isEditControl(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
           qobject_cast<const QPlainTextEdit*>(object);
}

// Cells count from 0 and A1 names from 1, hence the added ones: column 1, row 2 gives B3 behind
// the sheet name and "!".
QString cellLink(const Sheet& sheet, CellPos cell) {
    return engine::FormulaRenderer::validSheetName(sheet.caption()) + QLatin1Char('!') +
           getColumnLetterByNumber(cell.col + 1) + QString::number(cell.row + 1);
}

// Only builds the exception; the callers throw it.
TSSException noSheet(const QString& name) {
    return TSSException(TErrorType::etError, 0, QStringLiteral("Лист «%1» не найден").arg(name));
}

}  // namespace

// --- construction ---------------------------------------------------------------------------------

TSpreadSheetFrame::TSpreadSheetFrame(QWidget* parent) : QWidget(parent) {
    // Must come before CreateLayout, which takes the first width of the bar's text box from
    // width().
    resize(763, 576);
    CreateLayout();
    TSpreadSheetControl& control = *FSpreadSheetControl;
    // The control gets the address of a member of the frame, so it must not outlive the frame; the
    // destructor deletes it explicitly.
    control.SetDocumentOwner(&FDocumentOwner);
    // The package's own cell format dialog until the host hands another.
    control.SetDesignerClass(&TSpreadSheetDesignerForm::Execute);
    control.OnActiveCellChanged = [this](Sheet& sheet, CellPos cell) {
        SpreadSheetControlActiveCellChanged(sheet, cell);
    };
    control.OnSetSelectionChanged = [this](SheetCanvas& canvas, Sheet&) {
        SpreadSheetControlSetSelectionChanged(canvas);
    };
    // Cell editors become children of the bar's panel. The resize handling, the hiding of other
    // editors and the focus check after an edit all rely on that parentage.
    control.OnGetInplaceEditParent = [this](SheetCanvas&) -> QWidget* { return FpnlFormula; };
    control.OnSetInplaceEditBounds = [this](SheetCanvas&, CellEditor& editor) {
        SpreadSheetControlSetInplaceEditBounds(editor);
    };
    control.OnBeginChangeCellEditor = [this](SheetCanvas& canvas) {
        // Closes the editors of the other canvases, so that the bar belongs to the one where the
        // edit starts.
        showOnly(canvas);
        SpreadSheetControlBeginChangeCellEditor();
    };
    control.OnEndChangeCellEditor = [this](SheetCanvas& canvas) {
        SpreadSheetControlEndChangeCellEditor(canvas);
    };
    control.IsClickedControlPressed = [this] { return IsClickedControlPressed(); };
    // A page switch shows the new page's active cell in the bar.
    connect(&control.MainBook(), &SheetCanvas::activeSheetChanged, this, guarded(this, [this] {
        SpreadSheetControlSetSelectionChanged(FSpreadSheetControl->MainBook());
    }));
    // The button's state is checked whenever the application has nothing else to do, as the
    // host's other actions are.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                guarded(this, &TSpreadSheetFrame::actFormulaFunctionsUpdate));
    // Gives the button its first state without waiting for the event loop to become idle.
    actFormulaFunctionsUpdate();
}

TSpreadSheetFrame::~TSpreadSheetFrame() {
    // A frame that goes tells the host nothing more: the editing that the control's canvases end
    // on their way out is no event of the host's.
    OnFastCalculate = nullptr;
    OnCallbackGetCustomValue = nullptr;
    OnActiveCellChanged = nullptr;
    OnCallbackGetCustomParams = nullptr;
    OnParamFieldsLoaded = nullptr;
    OnGetFormulaFunctions = nullptr;
    OnBeginChangeCellEditor = nullptr;
    OnEndChangeCellEditor = nullptr;
    // The control's events reach into the frame: it goes while the frame is whole.
    delete FSpreadSheetControl;
}

void TSpreadSheetFrame::CreateLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FpnlSSTop = new QWidget(this);
    FpnlSSTop->setObjectName(QStringLiteral("pnlSSTop"));
    auto* topLayout = new QVBoxLayout(FpnlSSTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    FedtCaption = new QTextEdit(FpnlSSTop);
    FedtCaption->setObjectName(QStringLiteral("edtCaption"));
    FedtCaption->setReadOnly(true);
    FedtCaption->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The strip takes no room until edtCaptionChange finds a text to show.
    FedtCaption->setFixedHeight(0);
    // A new width wraps the caption differently, so eventFilter has to measure it again on every
    // resize.
    FedtCaption->installEventFilter(this);
    connect(FedtCaption, &QTextEdit::textChanged, this, guarded(this, &TSpreadSheetFrame::edtCaptionChange));
    topLayout->addWidget(FedtCaption);

    FpnlFormula = new QFrame(FpnlSSTop);
    FpnlFormula->setObjectName(QStringLiteral("pnlFormula"));
    FpnlFormula->setFrameStyle(QFrame::Panel | QFrame::Raised);
    FpnlFormula->setFixedHeight(kFormulaBarHeight);
    FpnlFormula->installEventFilter(this);
    topLayout->addWidget(FpnlFormula);
    // Covers the bar alone for now; edtCaptionChange adds the caption's height later.
    FpnlSSTop->setFixedHeight(kFormulaBarHeight);

    FedtFormulaColor = new QTextEdit(FpnlFormula);
    FedtFormulaColor->setObjectName(QStringLiteral("edtFormulaColor"));
    FedtFormulaColor->setReadOnly(true);
    FedtFormulaColor->setLineWrapMode(QTextEdit::NoWrap);
    FedtFormulaColor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FedtFormulaColor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette face = FedtFormulaColor->palette();
    // The text background takes the button colour, so the read-only box looks unlike an editable
    // field.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    FedtFormulaColor->setPalette(face);
    // Placed by hand rather than by a layout, in the same rectangle that a cell editor takes
    // later; eventFilter keeps its width in step with the panel.
    FedtFormulaColor->setGeometry(kEditorLeft, kEditorTop, width() - kEditorLeft - kEditorRightMargin,
                                  kEditorHeight);

    FactFormulaFunctions = new QAction(functionsIcon(), QStringLiteral("Вставить функцию"), this);
    FactFormulaFunctions->setObjectName(QStringLiteral("actFormulaFunctions"));
    connect(FactFormulaFunctions, &QAction::triggered, this, &TSpreadSheetFrame::actFormulaFunctionsExecute);
    FbtnFormulaFunctions = new QToolButton(FpnlFormula);
    FbtnFormulaFunctions->setObjectName(QStringLiteral("btnFormulaFunctions"));
    // The button takes its icon and enabled state from the action, so actFormulaFunctionsUpdate
    // only has to touch the action.
    FbtnFormulaFunctions->setDefaultAction(FactFormulaFunctions);
    FbtnFormulaFunctions->setIconSize(QSize(16, 16));
    FbtnFormulaFunctions->setGeometry(8, 9, 23, 22);
    // A press on the button must not take the focus from the formula being edited.
    FbtnFormulaFunctions->setFocusPolicy(Qt::NoFocus);

    layout->addWidget(FpnlSSTop);
    FSpreadSheetControl = new TSpreadSheetControl(this);
    // A cell editor that loses the focus to a registered control keeps editing.
    FSpreadSheetControl->IsClickedControlPressed = [this] { return IsClickedControlPressed(); };
    FSpreadSheetControl->setObjectName(QStringLiteral("SpreadSheetControl"));
    // The stretch factor hands the control all the height that the fixed-height strip leaves.
    layout->addWidget(FSpreadSheetControl, 1);
}

bool TSpreadSheetFrame::eventFilter(QObject* watched, QEvent* event) {
    return guardEntry(this, [&] {
        // Only resizes of the two watched widgets matter here; the event itself goes on to the
        // base class in every case.
        if (event->type() == QEvent::Resize) {
            if (watched == FpnlFormula) {
                // The editors in the bar are anchored left, top and right.
                for (QObject* child : FpnlFormula->children())
                    if (isEditControl(child)) {
                        auto* edit = static_cast<QWidget*>(child);
                        // Only the size changes, since the left and top offsets are constant.
                        // Hidden editors are resized too, so they have the right width whenever
                        // they show again.
                        edit->resize(FpnlFormula->width() - kEditorLeft - kEditorRightMargin, kEditorHeight);
                    }
            } else if (watched == FedtCaption) {
                // A narrower strip may wrap the caption into more lines and need more height.
                edtCaptionChange();
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

// The strip grows until the whole caption fits, and keeps its height afterwards.
void TSpreadSheetFrame::edtCaptionChange() {
    // An empty caption leaves the strip at the height it already has.
    if (FedtCaption->toPlainText().isEmpty()) return;
    // The wrap width must be set before the document's height is read. Before the first layout the
    // viewport may have no width yet, and the width of the whole top panel stands in for it.
    FedtCaption->document()->setTextWidth(
        FedtCaption->viewport()->width() > 0 ? FedtCaption->viewport()->width() : FpnlSSTop->width());
    // The document's height is fractional and is rounded up, then the frame above and below is
    // added: 37.2 with a frame width of 1 gives 38 + 2 = 40.
    const int needed =
        static_cast<int>(std::ceil(FedtCaption->document()->size().height())) + 2 * FedtCaption->frameWidth();
    // This also ends the recursion: setting the height below raises a resize, eventFilter calls
    // this method again, and the height then suffices.
    if (needed <= FedtCaption->height()) return;
    FedtCaption->setFixedHeight(needed);
    // The top panel has a fixed height of its own, so it must grow together with the caption or
    // the bar would be squeezed.
    FpnlSSTop->setFixedHeight(needed + kFormulaBarHeight);
}

// --- events ---------------------------------------------------------------------------------------

void TSpreadSheetFrame::GetCallbackCustomValues(const QString& FieldName, QString& Value) {
    // Without a handler, Value goes back to the caller unchanged; the same holds for the two
    // callbacks below.
    if (OnCallbackGetCustomValue) OnCallbackGetCustomValue(*this, FieldName, Value);
}

void TSpreadSheetFrame::GetCallbackCustomParams(const QString& Params, QString& Values) {
    if (OnCallbackGetCustomParams) OnCallbackGetCustomParams(*this, Params, Values);
}

void TSpreadSheetFrame::ParamFieldsLoaded(QString& AParamName, QString& AParamCaption,
                                          QString& AParamFieldName, QString& AParamValue) {
    // The four texts are passed by reference, so the host can replace them in place.
    if (OnParamFieldsLoaded)
        OnParamFieldsLoaded(*this, AParamName, AParamCaption, AParamFieldName, AParamValue);
}

void TSpreadSheetFrame::SpreadSheetControlActiveCellChanged(Sheet& sheet, CellPos activeCell) {
    if (!OnActiveCellChanged) return;
    // The host gets the cell twice: as a link such as B3 behind the sheet name, and as a point
    // counted from 0 with the column as x and the row as y, here (1, 2).
    OnActiveCellChanged(*this, sheet.caption(), cellLink(sheet, activeCell),
                        QPoint(activeCell.col, activeCell.row));
}

void TSpreadSheetFrame::SpreadSheetControlBeginChangeCellEditor() {
    // The button is brought up to date before the host's handler runs, so the handler sees its
    // current state.
    actFormulaFunctionsUpdate();
    if (OnBeginChangeCellEditor) OnBeginChangeCellEditor(*this);
}

void TSpreadSheetFrame::SpreadSheetControlEndChangeCellEditor(SheetCanvas& canvas) {
    // What the host's handler raises is reported here: the bar and the focus are put right all the same.
    guardEntry(this, [&] {
        if (OnEndChangeCellEditor) OnEndChangeCellEditor(*this);
    });
    // As after an edit in the cell itself, the keys go to the sheet again; the bar goes on showing
    // the cell, ready for the next change.
    const QWidget* focus = QApplication::focusWidget();
    // Cell editors are direct children of the bar's panel, so this moves the focus only if one of
    // the bar's widgets has it. A focus that the user or the host has put elsewhere stays there.
    if (focus && focus->parentWidget() == FpnlFormula) canvas.setFocus();
    SpreadSheetControlSetSelectionChanged(canvas);
    // Comes last because the call before may have changed which editor is active and what it
    // shows.
    actFormulaFunctionsUpdate();
}

// --- the formula bar ------------------------------------------------------------------------------

// While a cell is being edited, a selection change leaves its editor alone (a click then picks a
// reference); otherwise the bar shows the newly selected cell of that canvas.
void TSpreadSheetFrame::SpreadSheetControlSetSelectionChanged(SheetCanvas& canvas) {
    // Runs for selection changes, page switches, finished edits and loaded documents alike, so
    // this test protects an ongoing edit in all four cases.
    if (FSpreadSheetControl->IsEditorActive()) return;
    showOnly(canvas);
    canvas.openEditor();
}

// The bar shows the cell of one canvas at a time: the others forget the cells they showed.
void TSpreadSheetFrame::showOnly(SheetCanvas& canvas) {
    for (SheetCanvas* other : FSpreadSheetControl->canvases())
        if (other != &canvas) other->closeEditor();
}

// Only one editor shows in the bar at a time, in the place of edtFormulaColor.
void TSpreadSheetFrame::SpreadSheetControlSetInplaceEditBounds(CellEditor& editor) {
    // This hides edtFormulaColor as well, since it is an edit control in the same panel; the
    // function button fails the test and stays visible.
    for (QObject* child : FpnlFormula->children())
        if (child != &editor && isEditControl(child)) static_cast<QWidget*>(child)->hide();
    // The width is taken from the panel as it is now; later changes reach the editor through
    // eventFilter.
    editor.setGeometry(kEditorLeft, kEditorTop, FpnlFormula->width() - kEditorLeft - kEditorRightMargin,
                       kEditorHeight);
    editor.setMaxLength(kEditorMaxLength);
    editor.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    editor.show();
    // This method can run many times for the same editor. The unique connection keeps the slot
    // from being called once per run, and Qt supports it only for a member function, not for a
    // lambda.
    connect(&editor, &QPlainTextEdit::textChanged, this, &TSpreadSheetFrame::actFormulaFunctionsUpdate,
            Qt::UniqueConnection);
}

void TSpreadSheetFrame::actFormulaFunctionsUpdate() {
    const CellEditor* editor = FSpreadSheetControl->getActiveCellEditor();
    // The order matters: the editor pointer may be null and is tested before it is used. The
    // button is enabled only while a formula is being edited and the host has a handler that can
    // supply functions.
    FactFormulaFunctions->setEnabled(OnGetFormulaFunctions && editor && editor->isEditing() &&
                                     IsFormula(editor->text()));
}

// --- loading and saving ---------------------------------------------------------------------------

void TSpreadSheetFrame::LoadFromXML(const QDomElement& XML) {
    // The waiting message lasts as long as this object, so it stays up until the method returns or
    // throws.
    const TSSWaitingScope wait(QStringLiteral("Идет загрузка документа..."));
    TSpreadSheetControl& control = *FSpreadSheetControl;
    // The earlier state is remembered rather than assumed, so a control that the host had disabled
    // stays disabled after loading.
    const bool wasEnabled = control.isEnabled();
    control.setEnabled(false);
    // Restores the enabled state in its destructor, so the control also comes back when loading
    // throws.
    struct Reenable {
        TSpreadSheetControl& control;
        bool enabled;
        ~Reenable() { control.setEnabled(enabled); }
    } reenable{control, wasEnabled};
    resetClickedControls();
    control.LoadFromXML(XML);
    // Setting the text fires textChanged, which lets edtCaptionChange grow the strip to fit the
    // new caption.
    FedtCaption->setPlainText(Caption());
    // Opens the main book's active cell in the bar, as the editors shown before belong to the
    // replaced content.
    SpreadSheetControlSetSelectionChanged(control.MainBook());
}

void TSpreadSheetFrame::SaveToXML(QDomElement& XML, QString& Messages) {
    const TSSWaitingScope wait(QStringLiteral("Идет сохранение документа..."));
    FSpreadSheetControl->SaveToXML(XML, Messages);
}

void TSpreadSheetFrame::SaveToStream(QIODevice& AStream, QString& Messages) {
    const TSSWaitingScope wait(QStringLiteral("Идет сохранение документа..."));
    FSpreadSheetControl->SaveToStream(AStream, Messages);
}

// --- document -------------------------------------------------------------------------------------

QString TSpreadSheetFrame::FactTable() const {
    return FSpreadSheetControl->GetFactTable();
}

void TSpreadSheetFrame::SetFactTable(const QString& value) {
    FSpreadSheetControl->SetFactTable(value);
}

QString TSpreadSheetFrame::ParentTemplateID() const {
    return FSpreadSheetControl->GetParentTemplateID();
}

void TSpreadSheetFrame::SetParentTemplateID(const QString& value) {
    FSpreadSheetControl->SetParentTemplateID(value);
}

QString TSpreadSheetFrame::CaptionRule() const {
    return FSpreadSheetControl->GetCaptionRule();
}

void TSpreadSheetFrame::SetCaptionRule(const QString& value) {
    FSpreadSheetControl->SetCaptionRule(value);
}

QString TSpreadSheetFrame::Caption() const {
    return FSpreadSheetControl->getCaption();
}

bool TSpreadSheetFrame::IsTemplate() const {
    return FSpreadSheetControl->GetIsTemplate();
}

void TSpreadSheetFrame::SetIsTemplate(bool value) {
    FSpreadSheetControl->SetIsTemplate(value);
}

QString TSpreadSheetFrame::getBookName() const {
    return FSpreadSheetControl->getBookName();
}

QString TSpreadSheetFrame::getParentTemplate() const {
    return FSpreadSheetControl->getParentTemplate();
}

QString TSpreadSheetFrame::getParamFields() const {
    return FSpreadSheetControl->getParamFields();
}

void TSpreadSheetFrame::updateParamFields(const QString& AParamFields) {
    // An empty text means no change and leaves both the fields and the caption alone.
    if (AParamFields.isEmpty()) return;
    FSpreadSheetControl->updateParamFields(AParamFields);
    // The caption is read again because it may depend on the parameter values just set.
    FedtCaption->setPlainText(Caption());
}

void TSpreadSheetFrame::syncCoords(const QString& strCoords) {
    if (!strCoords.isEmpty()) FSpreadSheetControl->syncCoords(strCoords);
}

void TSpreadSheetFrame::syncFromDataSet(TNDataSet& DataSet) {
    const TSSWaitingScope wait(QStringLiteral("Идет загрузка данных..."));
    FSpreadSheetControl->syncFromDataSet(DataSet);
}

void TSpreadSheetFrame::syncFromDataSet(const QString& DataSet) {
    const TSSWaitingScope wait(QStringLiteral("Идет загрузка данных..."));
    if (!DataSet.isEmpty()) FSpreadSheetControl->syncFromDataSet(DataSet);
}

void TSpreadSheetFrame::syncToDataSet(TNDataSet& DataSet, ISpreadSheetCallback* Document) {
    const TSSWaitingScope wait(QStringLiteral("Идет сохранение данных..."));
    FSpreadSheetControl->syncToDataSet(DataSet, Document);
}

QString TSpreadSheetFrame::getSolverSettings(const QString& SheetName) const {
    // Reads the same SOLVER key that setSolverSettings writes; the two must stay equal for
    // settings to be found again. An unknown sheet name throws.
    return sheetByName(SheetName).GetCustomSettings(QStringLiteral("SOLVER"));
}

QString TSpreadSheetFrame::getSolverSettings() const {
    return getSolverSettings(getActiveSheetName());
}

void TSpreadSheetFrame::setSolverSettings(const QString& SheetName, const QString& ASettings) {
    sheetByName(SheetName).SetCustomSettings(QStringLiteral("SOLVER"), ASettings);
}

void TSpreadSheetFrame::setSolverSettings(const QString& ASettings) {
    setSolverSettings(getActiveSheetName(), ASettings);
}

// --- sheets ---------------------------------------------------------------------------------------

TSSSheet* TSpreadSheetFrame::findSheet(const QString& name, bool orTotals) const {
    // Answers null for an unknown name, for callers that have a fallback; sheetByName is the
    // throwing counterpart.
    return FSpreadSheetControl->getSheetByName(name, orTotals);
}

TSSSheet& TSpreadSheetFrame::sheetByName(const QString& name, bool orTotals) const {
    TSSSheet* sheet = findSheet(name, orTotals);
    if (!sheet) throw noSheet(name);
    return *sheet;
}

// Looks among the pages of the book, not among the sheet objects that findSheet answers. A caller
// picks by what it needs: the page for hidden columns and cell positions, the sheet object for
// captions and key fields.
Sheet& TSpreadSheetFrame::bookSheetByName(const QString& name) const {
    Sheet* page = FSpreadSheetControl->getBookSheetByName(name);
    if (!page) throw noSheet(name);
    return *page;
}

SheetCanvas* TSpreadSheetFrame::extraSectionCanvas() const {
    return FSpreadSheetControl->ExtraSectionCanvas();
}

QString TSpreadSheetFrame::getActiveSheetName() const {
    const Sheet* page = FSpreadSheetControl->MainBook().activeSheet();
    // Without an active page the name is empty, and the overloads that rely on it pass that on as
    // the sheet name.
    return page ? page->caption() : QString();
}

QString TSpreadSheetFrame::getPrimarySheetName() const {
    return FSpreadSheetControl->getPrimarySheetName();
}

QString TSpreadSheetFrame::getSheetNames() const {
    return FSpreadSheetControl->getSheetNames();
}

QString TSpreadSheetFrame::getExtraSectionSheetName() const {
    const TSSExtraSection* extraSection = FSpreadSheetControl->getExtraSectionSheet();
    return extraSection ? extraSection->SheetName() : QString();
}

QString TSpreadSheetFrame::getActiveTotalSheetName() const {
    // Derived from the active page's name alone; whether such a totals sheet exists is not checked
    // here.
    return GetTotalsSheetName(getActiveSheetName());
}

QString TSpreadSheetFrame::GetTotalsSheetName(const QString& SheetName) const {
    return TSpreadSheetControl::getTotalsSheetName(SheetName);
}

// --- columns and rows -----------------------------------------------------------------------------

int TSpreadSheetFrame::getColumnsCount(const QString& SheetName) const {
    const TSSSheet* sheet = findSheet(SheetName, true);
    // A sheet object answers only if it has a functions type; otherwise the count comes from the
    // book's page, which throws if there is none of that name.
    if (sheet && sheet->Functions().FunctionsType() != TSSFunctionsType::ftNone)
        return sheet->GetColumnCount();
    return bookSheetByName(SheetName).columnCount();
}

int TSpreadSheetFrame::getColumnsCount() const {
    return getColumnsCount(getActiveSheetName());
}

int TSpreadSheetFrame::getRowsCount(const QString& SheetName) const {
    // Unlike the column count, a sheet object answers here whatever its functions type, and the
    // book's page is only the fallback.
    if (const TSSSheet* sheet = findSheet(SheetName)) return sheet->GetRowCount();
    return bookSheetByName(SheetName).rowCount();
}

int TSpreadSheetFrame::getRowsCount() const {
    return getRowsCount(getActiveSheetName());
}

bool TSpreadSheetFrame::getColumnVisible(const QString& SheetName, int Column) const {
    // Visibility is a property of the book's page, so a name without a page throws even if a sheet
    // object exists.
    return !bookSheetByName(SheetName).isColumnHidden(Column);
}

bool TSpreadSheetFrame::getColumnVisible(int Column) const {
    return getColumnVisible(getActiveSheetName(), Column);
}

QString TSpreadSheetFrame::getColumnName(const QString& SheetName, int Column) const {
    const TSSCaption* caption = sheetByName(SheetName).Captions().GetByColumnID(Column);
    // A column without a caption gives an empty name; getColumns falls back to the column letter
    // instead.
    return caption ? caption->Caption() : QString();
}

QString TSpreadSheetFrame::getColumnName(int Column) const {
    return getColumnName(getActiveSheetName(), Column);
}

QString TSpreadSheetFrame::getHeaderText(const QString& SheetName, int colIndex) const {
    const TSSCaptions& captions = sheetByName(SheetName).Captions();
    return colIndex >= 0 && colIndex < captions.Count() ? QStringLiteral("TSSCaption") : QString();
}

QString TSpreadSheetFrame::getHeaderText(int colIndex) const {
    return getHeaderText(getActiveSheetName(), colIndex);
}

// Builds a comma text of NAME=caption entries in column order. The two flags choose key columns,
// other columns or both; with both off the result is empty.
QString TSpreadSheetFrame::getColumns(const QString& ASheetName, bool AVisibleOnly, bool AKeyColumns,
                                      bool AMainColumns) const {
    const TSSSheet& sheet = sheetByName(ASheetName);
    TStringList columns;
    for (int c = 0; c < sheet.GetColumnCount(); ++c) {
        const bool key = sheet.hasKeyFieldInColumn(c);
        if (!((AKeyColumns && key) || (AMainColumns && !key))) continue;
        if (AVisibleOnly && !getColumnVisible(ASheetName, c)) continue;
        // Key columns go by the caption of their key field, the others by their number counted
        // from 0.
        const QString name = key ? sheet.getKeyFieldCaptionByColumnID(c) : QString::number(c);
        const TSSCaption* caption = sheet.Captions().GetByColumnID(c);
        // Column 2 without a caption becomes 2=C. SetValue keeps names unique, ignoring case: a
        // repeated name replaces the earlier caption, and an empty caption leaves no entry for
        // that name.
        columns.SetValue(name, caption ? caption->Caption() : getColumnLetterByNumber(c + 1));
    }
    return columns.CommaText();
}

QString TSpreadSheetFrame::getColumns(bool AVisibleOnly, bool AKeyColumns, bool AMainColumns) const {
    return getColumns(getActiveSheetName(), AVisibleOnly, AKeyColumns, AMainColumns);
}

QString TSpreadSheetFrame::getKeyColumns(const QString& ASheetName, bool AVisibleOnly) const {
    // Key columns only; getMainColumns passes the opposite pair of flags, so the two results split
    // the columns between them.
    return getColumns(ASheetName, AVisibleOnly, true, false);
}

QString TSpreadSheetFrame::getKeyColumns(bool AVisibleOnly) const {
    return getKeyColumns(getActiveSheetName(), AVisibleOnly);
}

QString TSpreadSheetFrame::getMainColumns(const QString& ASheetName, bool AVisibleOnly) const {
    return getColumns(ASheetName, AVisibleOnly, false, true);
}

QString TSpreadSheetFrame::getMainColumns(bool AVisibleOnly) const {
    return getMainColumns(getActiveSheetName(), AVisibleOnly);
}

QString TSpreadSheetFrame::getKeyFields(const QString& ASheetName) const {
    return sheetByName(ASheetName).getKeyFields();
}

QString TSpreadSheetFrame::getKeyFields() const {
    return getKeyFields(getActiveSheetName());
}

QString TSpreadSheetFrame::getKeyFieldNames(const QString& ASheetName) const {
    return sheetByName(ASheetName).getKeyFieldNames();
}

QString TSpreadSheetFrame::getKeyFieldNames() const {
    return getKeyFieldNames(getActiveSheetName());
}

bool TSpreadSheetFrame::IsKeyColumn(int Column) const {
    return sheetByName(getActiveSheetName()).hasKeyFieldInColumn(Column);
}

bool TSpreadSheetFrame::IsKeyColumn() const {
    // Combines the main book's active column with its active page; the extra section's position
    // plays no part.
    return IsKeyColumn(getMainActiveCol());
}

void TSpreadSheetFrame::FillHeaderGrid(const QString& SheetName, sheetview::HeaderGrid& Grid) {
    FSpreadSheetControl->FillHeaderGrid(SheetName, Grid);
}

bool TSpreadSheetFrame::IsEmpty() const {
    const Sheet* page = FSpreadSheetControl->MainBook().activeSheet();
    // Empty means no active page or a page without rows; rows with blank cells still count as
    // content.
    return !page || page->rowCount() < 1;
}

// --- active cell ----------------------------------------------------------------------------------

int TSpreadSheetFrame::getMainActiveCol() const {
    return FSpreadSheetControl->MainBook().activeCell().col;
}

int TSpreadSheetFrame::getExtraSectionActiveCol() const {
    const SheetCanvas* canvas = extraSectionCanvas();
    // Columns count from 0, so -1 cannot be mistaken for a position. It covers both a missing
    // canvas and a canvas without a page; the row below follows the same rule.
    return canvas && canvas->activeSheet() ? canvas->activeCell().col : -1;
}

int TSpreadSheetFrame::getExtraSectionActiveRow() const {
    const SheetCanvas* canvas = extraSectionCanvas();
    return canvas && canvas->activeSheet() ? canvas->activeCell().row : -1;
}

QString TSpreadSheetFrame::GetMainCellBySelection() const {
    const SheetCanvas& main = FSpreadSheetControl->MainBook();
    const Sheet* page = main.activeSheet();
    // Uses the same link form as the active-cell event, so the host can compare the two texts.
    return page ? cellLink(*page, main.activeCell()) : QString();
}

QWidget* TSpreadSheetFrame::getActiveBookSheetOwner() const {
    return &FSpreadSheetControl->MainBook();
}

bool TSpreadSheetFrame::IsParentedByMainSheet(const QWidget* AControl) const {
    // The walk starts at the parent, so the spreadsheet control itself does not count as its own
    // child, and a null widget gives false.
    for (const QWidget* parent = AControl ? AControl->parentWidget() : nullptr; parent;
         parent = parent->parentWidget())
        if (parent == FSpreadSheetControl) return true;
    return false;
}

void TSpreadSheetFrame::setActiveCell(const QString& SheetName, const QRect& Cell) {
    // The rectangle has columns as x and rows as y, while Area takes top, left, bottom, right.
    // QRect(1, 2, 1, 1) becomes {2, 1, 2, 1}, the single cell B3, because right() and bottom() are
    // inclusive.
    FSpreadSheetControl->setActiveCell(bookSheetByName(SheetName),
                                       engine::Area{Cell.top(), Cell.left(), Cell.bottom(), Cell.right()});
}

void TSpreadSheetFrame::SaveCurrentPosition() {
    FSpreadSheetControl->SaveCurrentPosition();
}

void TSpreadSheetFrame::RestoreCurrentPosition() {
    FSpreadSheetControl->RestoreCurrentPosition();
}

// Hides QWidget::clearFocus, which is not virtual: a call through a QWidget pointer acts on the
// frame alone and does not reach the control.
void TSpreadSheetFrame::clearFocus() {
    FSpreadSheetControl->clearFocus();
}

void TSpreadSheetFrame::DeactivateEditor() {
    FSpreadSheetControl->DeactivateEditor();
}

bool TSpreadSheetFrame::IsEditorActive() const {
    return FSpreadSheetControl->IsEditorActive();
}

void TSpreadSheetFrame::activateCaptionEditor() {
    FSpreadSheetControl->activateCaptionEditor();
}

void TSpreadSheetFrame::DeactivateCaptionBarEditor() {
    FSpreadSheetControl->DeactivateCaptionBarEditor();
}

bool TSpreadSheetFrame::IsCaptionBarEditorActive() const {
    return FSpreadSheetControl->IsCaptionBarEditorActive();
}

// --- popup menus ----------------------------------------------------------------------------------

QMenu* TSpreadSheetFrame::ActiveSheetPopupMenu() const {
    // The menus are held by the control; the frame keeps no copy, so getter and setter cannot
    // drift apart.
    return FSpreadSheetControl->ActiveSheetPopupMenu();
}

void TSpreadSheetFrame::SetActiveSheetPopupMenu(QMenu* menu) {
    FSpreadSheetControl->SetActiveSheetPopupMenu(menu);
}

QMenu* TSpreadSheetFrame::CaptionsBarPopupMenu() const {
    return FSpreadSheetControl->CaptionsBarPopupMenu();
}

void TSpreadSheetFrame::SetCaptionsBarPopupMenu(QMenu* menu) {
    FSpreadSheetControl->SetCaptionsBarPopupMenu(menu);
}

QMenu* TSpreadSheetFrame::ExtraSectionPopupMenu() const {
    return FSpreadSheetControl->ExtraSectionPopupMenu();
}

void TSpreadSheetFrame::SetExtraSectionPopupMenu(QMenu* menu) {
    FSpreadSheetControl->SetExtraSectionPopupMenu(menu);
}

QMenu* TSpreadSheetFrame::ExtraSectionFunctionsMenu() const {
    return FSpreadSheetControl->ExtraSectionFunctionsMenu();
}

void TSpreadSheetFrame::SetExtraSectionFunctionsMenu(QMenu* menu) {
    FSpreadSheetControl->SetExtraSectionFunctionsMenu(menu);
}

QMenu* TSpreadSheetFrame::TotalsPopupMenu() const {
    return FSpreadSheetControl->TotalsPopupMenu();
}

void TSpreadSheetFrame::SetTotalsPopupMenu(QMenu* menu) {
    FSpreadSheetControl->SetTotalsPopupMenu(menu);
}

// --- layout and state -----------------------------------------------------------------------------

void TSpreadSheetFrame::CheckExtraSectionOnly() {
    // Takes effect only when the active page is missing or has no rows; otherwise the layout stays
    // as it is.
    if (IsEmpty()) FSpreadSheetControl->setExtraSectionOnly();
}

void TSpreadSheetFrame::LockSpreadSheet() {
    // Passes on a plain on or off and counts no calls, so the frame does not pair nested locks
    // with their unlocks.
    FSpreadSheetControl->SetLocked(true);
}

void TSpreadSheetFrame::UnLockSpreadSheet() {
    FSpreadSheetControl->SetLocked(false);
}

bool TSpreadSheetFrame::IsLockedSpreadSheet() const {
    return FSpreadSheetControl->GetLocked();
}

}  // namespace tabulon
