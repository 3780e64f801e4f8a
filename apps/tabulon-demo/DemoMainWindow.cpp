/*
 * Builds one window out of a spreadsheet frame, a document bound to that frame and a parameter
 * panel, and turns menu commands into calls on them. The commands sit in one table in
 * createActions; those that may throw mostly go through Run, which turns an exception into a
 * message box. Opening a file and creating from a template both end in OpenDocument, which loads
 * the document and then refreshes the panel, the title and the selection sum. FShownName is shared
 * by opening, saving and the title: while it is set, saving asks for a path.
 */
#include "DemoMainWindow.h"

#include "DemoParameterPanel.h"

#include "control/SpreadSheet_Control.h"
#include "dialogs/SpreadSheetDesigner_Form.h"
#include "engine/Sheet.h"
#include "foundation/SSErrors.h"
#include "foundation/SSServerRequests.h"
#include "foundation/StringList.h"
#include "frame/SpreadSheet_Frame.h"
#include "host/DemoDocument.h"
#include "host/DemoHost.h"
#include "host/DemoSql.h"
#include "sheetview/SheetCanvas.h"
#include "structures/SSFunction_Object.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace tabulon::demo {

namespace {

// The ":/" prefix makes this a Qt resource path. Resources are read-only, so a document opened
// from here has to be saved somewhere else.
const QString kSamples = QStringLiteral(":/tabulon-demo/samples/");
const QString kFileFilter = QStringLiteral("Документы (*.xml);;Все файлы (*)");

}  // namespace

// The order of construction matters: the document and the panel both take the frame, so it comes
// first. Widgets given a parent belong to Qt's object tree, while the document is owned by the
// unique_ptr and so is destroyed before the base class deletes the frame.
TDemoMainWindow::TDemoMainWindow(TDemoHost& host, QWidget* parent) : QMainWindow(parent), FHost(host) {
    FFrame = new TSpreadSheetFrame(this);
    setCentralWidget(FFrame);
    FDocument = std::make_unique<TDemoDocument>(*FFrame, FHost);
    // This callback and the selectionChanged connection below write to labels that are created
    // further down, so nothing may move the active cell or change the selection until those labels
    // exist.
    FFrame->OnActiveCellChanged = [this](TSpreadSheetFrame&, const QString&, const QString& link, QPoint) {
        showActiveCell(link);
    };
    connect(&FFrame->SpreadSheetControl().MainBook(), &sheetview::SheetCanvas::selectionChanged, this,
            &TDemoMainWindow::updateSelectionSum);
    FFrame->SetDesignerClass([](QWidget* parent, engine::Sheet& sheet, const engine::Area& area) {
        TSpreadSheetDesignerForm::Execute(parent, sheet, area);
    });

    auto* parameters = new QDockWidget(QStringLiteral("Параметры расчёта"), this);
    parameters->setObjectName(QStringLiteral("parametersDock"));
    FParameters = new TDemoParameterPanel(*FFrame, FHost, parameters);
    parameters->setWidget(FParameters);
    addDockWidget(Qt::RightDockWidgetArea, parameters);
    // ApplyToDocument throws when the year is not a number, and then CalculateFunctions is not
    // reached, so functions are not computed with the old parameters by mistake. The sum is
    // refreshed in either case, because values may change while the selection stays where it was.
    connect(FParameters, &TDemoParameterPanel::calculateRequested, this, [this] {
        Run(QStringLiteral("Расчёт функций"), [this] {
            FParameters->ApplyToDocument();
            FDocument->CalculateFunctions();
        });
        updateSelectionSum();
    });

    FCellLink = new QLabel(this);
    FSelectionSum = new QLabel(this);
    FCellLink->setMinimumWidth(160);
    statusBar()->addWidget(FCellLink);
    statusBar()->addPermanentWidget(FSelectionSum);
    // Runs before the windows menu is added, so that menu comes last on the bar, after the ones
    // built from the command table.
    createActions();
    menuBar()->addMenu(QStringLiteral("&Окна"))->addAction(parameters->toggleViewAction());
    resize(1360, 820);
    updateTitle();
}

TDemoMainWindow::~TDemoMainWindow() {
    // The frame is a child widget and is deleted by the base class destructor, after this class's
    // own part is gone. Without the reset, a cell change during that teardown would call
    // showActiveCell on a half-destroyed window.
    FFrame->OnActiveCellChanged = nullptr;
}

// Commands run from Qt slots, and an exception must not travel through Qt's event loop, so it is
// stopped here. An ESSError shows its own message as a warning, any other std::exception shows as
// critical, and other thrown types pass through. Nothing is rolled back here, so a command should
// check its input before it changes the document.
bool TDemoMainWindow::Run(const QString& what, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const ESSError& e) {
        QMessageBox::warning(this, what, e.message());
    } catch (const std::exception& e) {
        QMessageBox::critical(this, what, QString::fromUtf8(e.what()));
    }
    return false;
}

void TDemoMainWindow::createActions() {
    // One row of the command table. The menu text doubles as the key that groups commands, so rows
    // of one menu must spell it identically, ampersand included. Both texts are UTF-8 literals.
    struct Command {
        const char* menu;
        const char* text;
        QKeySequence keys;
        std::function<void()> run;
        bool onToolBar;
    };
    // For commands that can change cell values under an unchanged selection: the sum is recomputed
    // after Run returns, also when the command failed. It calls the command directly, on the same
    // thread.
    const auto waiting = [this](const QString& what, const std::function<void()>& command) {
        return [this, what, command] {
            Run(what, command);
            updateSelectionSum();
        };
    };
    // Like the wrapper above but without refreshing the sum. The lambda keeps only the pointer
    // `what`, not a copy of the text, so callers must pass string literals or other text that
    // outlives the action.
    const auto guarded = [this](const char* what, const std::function<void()>& command) {
        return [this, what, command] { Run(QString::fromUtf8(what), command); };
    };
    // The order of rows is the order of items in each menu and of buttons on the tool bar; a menu
    // takes its place on the bar where its title first occurs.
    const Command commands[] = {
        {"&Файл", "&Создать по шаблону…", QKeySequence::New, [this] { newFromTemplate(); }, true},
        {"&Файл", "&Открыть…", QKeySequence::Open, [this] { openFile(); }, true},
        {"&Файл", "&Сохранить", QKeySequence::Save, [this] { save(); }, true},
        {"&Файл", "Сохранить &как…", QKeySequence::SaveAs, [this] { saveAs(); }, false},
        {"&Файл", "&Выход", QKeySequence::Quit, [this] { close(); }, false},
        {"&Данные", "&Загрузить из базы", QKeySequence(Qt::CTRL | Qt::Key_L),
         waiting("Загрузка из базы",
                 [this] {
                     // If the load throws, the status message below is skipped and Run shows the
                     // error instead. The message stays for 5000 milliseconds.
                     const qsizetype records = FDocument->SyncFromDatabase();
                     statusBar()->showMessage(QStringLiteral("Загружено записей: %1").arg(records), 5000);
                 }),
         true},
        {"&Данные", "&Записать в базу", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
         waiting("Запись в базу",
                 [this] {
                     FDocument->SyncToDatabase();
                     statusBar()->showMessage(QStringLiteral("Документ записан в базу"), 5000);
                 }),
         true},
        {"&Данные", "&Рассчитать функции", QKeySequence(Qt::Key_F9),
         waiting("Расчёт функций", [this] { FDocument->CalculateFunctions(); }), true},
        {"&Данные", "&Пересчитать зависимые данные…", QKeySequence(),
         [this] { Run("Пересчёт", [this] { RecalcFactTable(FHost.services, FFrame->FactTable()); }); },
         false},
        {"&Правка", "&Отменить", QKeySequence::Undo, [this] { focusedCanvas().undo(); }, false},
        {"&Правка", "&Вернуть", QKeySequence::Redo, [this] { focusedCanvas().redo(); }, false},
        {"&Правка", "&Вырезать", QKeySequence::Cut, [this] { focusedCanvas().cutSelection(); }, false},
        {"&Правка", "&Копировать", QKeySequence::Copy, [this] { focusedCanvas().copySelection(); }, false},
        {"&Правка", "В&ставить", QKeySequence::Paste, [this] { focusedCanvas().pasteAtSelection(); }, false},
        {"Фор&мат", "&Формат ячеек…", QKeySequence(Qt::CTRL | Qt::Key_1),
         [this] { FFrame->ShowMainSheetProperties(1); }, true},
        {"Фор&мат", "Формат &столбца…", QKeySequence(), [this] { FFrame->ShowMainSheetProperties(2); },
         false},
        {"Фу&нкции", "Функция &столбца…", QKeySequence(),
         guarded("Функция столбца",
                 [this] {
                     const QString function = chooseHostFunction();
                     // The new function goes to the column that is active when the dialog has
                     // closed. An empty text means the user cancelled, and nothing is added.
                     if (!function.isEmpty()) FFrame->addMainFunction(FFrame->getMainActiveCol(), function);
                 }),
         false},
        {"Фу&нкции", "Функция &итогов…", QKeySequence(),
         guarded("Функция итогов",
                 [this] {
                     const QString function = chooseHostFunction();
                     // addTotalsFunction reports a refused position by a negative result, not by
                     // an exception, so it is turned into an ESSError for Run to show. The empty
                     // check comes first, so cancelling neither adds a function nor raises the
                     // error.
                     if (!function.isEmpty() && FFrame->addTotalsFunction(function, false) < 0)
                         throw ESSError(
                             QStringLiteral("Функцию итогов можно поставить в строки итогов ниже первой, "
                                            "не в ключевые столбцы"));
                 }),
         false},
        {"Фу&нкции", "Функция &ячейки…", QKeySequence(),
         guarded("Функция ячейки",
                 [this] {
                     const QString function = chooseHostFunction();
                     if (!function.isEmpty()) FFrame->addSheetFunction(function);
                 }),
         false},
        {"Фу&нкции", "Удалить функции &итогов", QKeySequence(),
         guarded("Функции итогов", [this] { FFrame->deleteTotalsFunction(); }), false},
        {"Фу&нкции", "Удалить функции &ячеек", QKeySequence(),
         guarded("Функции ячеек", [this] { FFrame->deleteSheetFunction(); }), false},
        {"&Шаблон", "&Добавить столбец…", QKeySequence(),
         guarded("Столбец",
                 [this] {
                     const QString name =
                         askText(QStringLiteral("Новый столбец"), QStringLiteral("Заголовок столбца:"));
                     if (!name.isEmpty()) FFrame->addMainColumn(name);
                 }),
         false},
        {"&Шаблон", "&Вставить столбец", QKeySequence(),
         guarded("Столбец", [this] { FFrame->insertMainColumn(); }), false},
        {"&Шаблон", "Удалить с&толбец", QKeySequence(),
         guarded("Столбец", [this] { FFrame->deleteMainColumn(FFrame->getMainActiveCol()); }), false},
        {"&Шаблон", "Столбец &левее", QKeySequence(),
         guarded("Столбец",
                 [this] {
                     const int column = FFrame->getMainActiveCol();
                     // Column 0 has no left neighbour, so the command does nothing there.
                     if (column > 0) FFrame->changeColumnPosition(column, column - 1);
                 }),
         false},
        {"&Шаблон", "Столбец &правее", QKeySequence(),
         guarded("Столбец",
                 [this] {
                     const int column = FFrame->getMainActiveCol();
                     // The last column has no right neighbour: with 5 columns, column 4 gives 5 <
                     // 5 and the command does nothing.
                     if (column + 1 < FFrame->getColumnsCount())
                         FFrame->changeColumnPosition(column, column + 1);
                 }),
         false},
        {"&Шаблон", "Только &чтение столбца", QKeySequence(),
         guarded("Столбец", [this] { FFrame->SetReadOnlyColumn(!FFrame->IsReadOnlyColumn()); }), false},
        {"&Шаблон", "С&крыть столбец", QKeySequence(),
         guarded("Столбец", [this] { FFrame->setColumnVisible(FFrame->getMainActiveCol(), false, true); }),
         false},
        {"&Шаблон", "Вставить &строку", QKeySequence(),
         guarded("Строка", [this] { FFrame->insertMainRow(); }), false},
        {"&Шаблон", "&Удалить строку", QKeySequence(), guarded("Строка", [this] { moveActiveRow(-1); }),
         false},
        {"&Шаблон", "Строку в&ыше", QKeySequence(), guarded("Строка", [this] { moveActiveRow(0); }), false},
        {"&Шаблон", "Строку н&иже", QKeySequence(), guarded("Строка", [this] { moveActiveRow(1); }), false},
        {"&Шаблон", "Добавить &показатель…", QKeySequence(),
         guarded("Показатель",
                 [this] {
                     const QString name =
                         askText(QStringLiteral("Новый показатель"), QStringLiteral("Название показателя:"));
                     if (!name.isEmpty()) FFrame->addExtraSectionItem(name);
                 }),
         false},
        {"&Шаблон", "Удалить п&оказатель", QKeySequence(),
         guarded("Показатель",
                 [this] {
                     const int row = FFrame->getExtraSectionActiveRow();
                     // A negative row means that no item is active, and nothing is deleted.
                     if (row >= 0) FFrame->deleteExtraSectionItem(row);
                 }),
         false},
        {"&Шаблон", "Сохранить как &шаблон…", QKeySequence(),
         guarded("Сохранение шаблона",
                 [this] {
                     const QString name =
                         askText(QStringLiteral("Сохранить как шаблон"), QStringLiteral("Имя шаблона:"));
                     // Leaves only this lambda, so a cancelled name also skips the file dialog.
                     if (name.isEmpty()) return;
                     const QString path = QFileDialog::getSaveFileName(
                         this, QStringLiteral("Сохранить шаблон"), QString(), kFileFilter);
                     if (!path.isEmpty()) FDocument->SaveAsTemplate(path, name);
                 }),
         false},
        {"&Вид", "&Заблокировать таблицу", QKeySequence(Qt::CTRL | Qt::Key_K),
         [this] { FFrame->LockSpreadSheet(); }, false},
        {"&Вид", "&Разблокировать таблицу", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
         [this] { FFrame->UnLockSpreadSheet(); }, false},
    };
    QToolBar* tools = addToolBar(QStringLiteral("Основные"));
    tools->setObjectName(QStringLiteral("mainToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QHash<QString, QMenu*> menus;
    for (const Command& command : commands) {
        const QString title = QString::fromUtf8(command.menu);
        // A reference into the hash: the first use of a title inserts a null pointer, and the
        // assignment below stores the new menu in that same entry. Later rows with the title then
        // find it, so each menu is created once.
        QMenu*& menu = menus[title];
        if (!menu) menu = menuBar()->addMenu(title);
        QAction* action = menu->addAction(QString::fromUtf8(command.text));
        action->setShortcut(command.keys);
        // The window is the context object, so Qt drops the connection when the window is
        // destroyed. The action receives its own copy of the row's function, since the table lives
        // only until this method returns.
        connect(action, &QAction::triggered, this, command.run);
        if (command.onToolBar) {
            QString shown = action->text();
            tools->addAction(action);
            // A text-only button shows the icon text, so the menu text stays as it is while the
            // button loses the ellipsis and the mnemonic mark: "&Открыть…" becomes "Открыть".
            if (shown.endsWith(QStringLiteral("…"))) shown.chop(1);
            action->setIconText(shown.remove(u'&'));
        }
    }
}

// The focus usually lies on a child of the canvas, such as its viewport or an editor, so the
// search climbs the parents until it meets a canvas. This lets undo and the clipboard commands act
// on the sheet the user is working in.
sheetview::SheetCanvas& TDemoMainWindow::focusedCanvas() const {
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (auto* canvas = qobject_cast<sheetview::SheetCanvas*>(widget)) return *canvas;
    return FFrame->SpreadSheetControl().MainBook();
}

// The frame offers rows only to insert; deleting and moving go to its control, as one undo step each.
// `step` -1 deletes the active row, 0 moves it up, 1 down.
void TDemoMainWindow::moveActiveRow(int step) {
    TSpreadSheetControl& control = FFrame->SpreadSheetControl();
    TSSSheet* sheet = control.getActiveSheet();
    if (!sheet) return;
    const int row = control.MainBook().activeCell().row;
    if (step < 0) {
        // A target of -1 asks changeRowID to delete the row; the other two branches pass the row's
        // new position.
        control.changeRowID(*sheet, row, -1);
    } else if (step == 0 && row > 0) {
        control.changeRowID(*sheet, row, row - 1);
    } else if (step == 1 && row + 1 < sheet->GetRowCount()) {
        // Moves past either end are ignored: row 0 cannot go up, and in a sheet of 10 rows row 9
        // gives 10 < 10 and stays.
        control.changeRowID(*sheet, row, row + 1);
    }
}

QString TDemoMainWindow::askText(const QString& title, const QString& label) {
    bool given = false;
    // The text is trimmed, so an answer of blanks comes back empty and the callers treat it just
    // like a cancelled dialog.
    const QString text =
        QInputDialog::getText(this, title, label, QLineEdit::Normal, QString(), &given).trimmed();
    return given ? text : QString();
}

// Captions and functions are filled in step, so the position of the chosen caption is also the
// position of its function. Equal captions cannot be told apart: the first by ID is taken. The
// function objects die on return and only the text form of the chosen one leaves.
QString TDemoMainWindow::chooseHostFunction() {
    QStringList captions;
    std::vector<std::unique_ptr<TSSFunction>> functions;
    QSqlQuery query = RunQuery(FHost.database.database(),
                               QStringLiteral("SELECT ID, CAPTION, PARAMS FROM HOST_FUNCTIONS ORDER BY ID"));
    while (query.next()) {
        auto function = std::make_unique<TSSFunction>();
        function->SetFunctionID(query.value(0).toString());
        function->SetCaption(query.value(1).toString());
        function->SetFuncParams(query.value(2).toString());
        captions << query.value(1).toString();
        functions.push_back(std::move(function));
    }
    bool chosen = false;
    const QString caption = QInputDialog::getItem(this, QStringLiteral("Функция расчёта"),
                                                  QStringLiteral("Функция:"), captions, 0, false, &chosen);
    const qsizetype index = captions.indexOf(caption);
    // `chosen` has to be tested as well as the index, because a cancelled dialog can still return
    // a caption that is in the list.
    return chosen && index >= 0 ? functions[index]->SaveToString() : QString();
}

bool TDemoMainWindow::OpenDocument(const QString& path, const QString& shownName) {
    // Load runs first because the panel reads the parameters from the frame the document has
    // filled. If it fails, the shown name and the panel keep their earlier state, while the title
    // and the sum are still refreshed.
    const bool opened = Run(QStringLiteral("Открытие документа"), [&] { FDocument->Load(path); });
    if (opened) {
        // Also clears an earlier name: an ordinary file comes with the empty default, after which
        // save may write to its path.
        FShownName = shownName;
        FParameters->ShowDocumentParams();
    }
    updateTitle();
    updateSelectionSum();
    return opened;
}

void TDemoMainWindow::openFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Открыть документ"), QString(), kFileFilter);
    // The result is not needed, since OpenDocument has already shown any error itself.
    if (!path.isEmpty()) OpenDocument(path);
}

void TDemoMainWindow::newFromTemplate() {
    // Both errors raised below are shown by this Run. A failed load is shown by the inner Run of
    // OpenDocument, which returns false instead of throwing, so the user sees one message and not
    // two.
    Run(QStringLiteral("Создание документа"), [this] {
        const TStringList templates = TStringList::FromCommaText(
            GetListTemplates(FHost.services, QStringLiteral("get_templates"), {}, {}));
        if (templates.IsEmpty()) throw ESSError(QStringLiteral("На сервере нет шаблонов документов"));
        QStringList names;
        // Each entry is a pair: the value is the caption for the user, the name is the key looked
        // up in TEMPLATES. The captions keep the order of the entries, so an index into one list
        // fits the other.
        for (qsizetype i = 0; i < templates.Count(); ++i) names << templates.ValueFromIndex(i);
        bool chosen = false;
        const QString name = QInputDialog::getItem(this, QStringLiteral("Создать по шаблону"),
                                                   QStringLiteral("Шаблон:"), names, 0, false, &chosen);
        if (!chosen) return;
        // The list is not editable, so the chosen caption is one of `names` and the index is
        // valid. Of equal captions the first one counts.
        const QString basic = templates.Names(names.indexOf(name));
        const QString file =
            QueryValue(FHost.database.database(),
                       QStringLiteral("SELECT FILE_NAME FROM TEMPLATES WHERE BASIC = ?"), {basic})
                .toString();
        // Only a file of the demo's own samples: the database names it, the name picks nothing else.
        if (file.isEmpty() || file.contains(u'/') || file.contains(u'\\'))
            throw ESSError(QStringLiteral("Файл шаблона «%1» не найден").arg(name));
        // The shown name keeps the sample's resource path out of the title and sends the first
        // save to the file dialog.
        OpenDocument(kSamples + file, QStringLiteral("Новый документ"));
    });
}

bool TDemoMainWindow::save() {
    // Two cases need a new path: a document opened under a shown name, which must not be saved
    // over, and one that has no path yet.
    if (!FShownName.isEmpty() || FDocument->Path().isEmpty()) return saveAs();
    return Run(QStringLiteral("Сохранение документа"), [this] { FDocument->Save(FDocument->Path()); });
}

bool TDemoMainWindow::saveAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить документ"), QString(), kFileFilter);
    if (path.isEmpty()) return false;
    const bool saved = Run(QStringLiteral("Сохранение документа"), [&] { FDocument->Save(path); });
    // Cleared only after a successful save. After a failure the document still counts as one
    // without its own file, and the next save asks again.
    if (saved) FShownName.clear();
    updateTitle();
    return saved;
}

void TDemoMainWindow::updateTitle() {
    // The shown name wins over the path, because a document created from a template has both.
    const QString name = !FShownName.isEmpty()         ? FShownName
                         : FDocument->Path().isEmpty() ? QStringLiteral("Нет документа")
                                                       : QFileInfo(FDocument->Path()).fileName();
    setWindowTitle(name + QStringLiteral(" — Табулон: демонстрация"));
}

void TDemoMainWindow::showActiveCell(const QString& link) {
    FCellLink->setText(link);
}

void TDemoMainWindow::updateSelectionSum() {
    const engine::Sheet* page = FFrame->SpreadSheetControl().MainBook().activeSheet();
    if (!page) {
        FSelectionSum->clear();
        return;
    }
    // A whole column selected costs what the page's used cells cost.
    const engine::Area& selection = page->view().selection;
    // The limits are inclusive, hence the -1. For a page of 20 rows, a selection reaching far
    // below stops at row 19; a page without rows gives -1 and the loop does not run.
    const int bottom = std::min(selection.bottom, page->rowCount() - 1);
    const int right = std::min(selection.right, page->columnCount() - 1);
    double sum = 0;
    int numbers = 0;
    for (int col = selection.left; col <= right; ++col)
        for (int row = selection.top; row <= bottom; ++row)
            if (const engine::Value& value = page->value(row, col); value.isNumber()) {
                sum += value.number();
                ++numbers;
            }
    // A sum appears only for two or more numbers; text and empty cells are not counted. Cells with
    // 10, a word and 2.5 give "Сумма: 12,50", with the decimal comma of the Russian locale.
    FSelectionSum->setText(numbers > 1
                               ? QStringLiteral("Сумма: ") + QLocale(QLocale::Russian).toString(sum, 'f', 2)
                               : QString());
}

}  // namespace tabulon::demo
