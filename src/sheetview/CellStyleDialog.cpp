/*
 * Runs the modal cell format dialog: five tabs load the style of the top left cell of an area, and
 * confirming writes what the user touched to the whole area. Widget signals end in touch,
 * formatChanged or edgeToggled, which record in change_ what was edited and redraw the samples.
 * The loading_ flag mutes these while the code itself fills the widgets, so loading marks nothing
 * as changed. editedStyle reads the values back from the widgets, change pairs them with the
 * recorded marks, and accept applies the result to the sheet. The pages must all be built before
 * initialize fills them.
 */
#include "sheetview/CellStyleDialog.h"

#include "engine/Book.h"
#include "engine/NumberFormat.h"
#include "engine/NumberFormatTable.h"
#include "engine/Sheet.h"
#include "sheetview/CellLookCache.h"
#include "sheetview/CellText.h"
#include "sheetview/EntryGuard.h"
#include "sheetview/SheetPainter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tabulon::sheetview {

using engine::BorderEdge;
using engine::BorderLine;
using engine::Color;
using engine::FillPattern;
using engine::Style;
using Edge = CellStyleChange::Edge;

namespace {

const QString kUndoName = QStringLiteral("Формат ячеек");

// The descriptions of the kinds of number formats, by kind.
const std::array<QString, 5> kDescriptions = {
    QStringLiteral("Общий формат используется для отображения как текстовых, так и числовых значений "
                   "произвольного типа."),
    QStringLiteral("Числовой формат является наиболее общим способом представления чисел."),
    QStringLiteral("Формат \"Денежный\" используется для отображения денежных величин."),
    QStringLiteral("Форматы даты и времени служат для отображения дат и времени, представленных числами, в "
                   "виде дат."),
    QStringLiteral("Значения в текстовом формате отображаются точно так же, как вводятся. Они обрабатываются "
                   "как строки вне зависимости от их содержания."),
};

// These two codes belong to types without a panel: currentFormat returns them directly, and
// isFormatOfType keeps them out of the lists.
const QString kGeneralCode = QStringLiteral("General");
const QString kTextCode = QStringLiteral("@");

// A plain substring test on the code, not on its parsed form: "0.00 ₽" counts as currency, "0.00"
// does not.
bool isCurrencyCode(const QString& code) {
    return code.contains(u'$') || code.contains(u'₽') || code.contains(QStringLiteral("р."));
}

// The font names and sizes as the sheet keeps them.
constexpr std::array<int, 16> kFontSizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48};

// The position encodes the style: 2 for bold plus 1 for italic, so index 3 is both.
// initializeInformation and editedStyle rely on this order.
const std::array<QString, 4> kFontStyles = {QStringLiteral("обычный"), QStringLiteral("курсив"),
                                            QStringLiteral("полужирный"),
                                            QStringLiteral("полужирный курсив")};

// Border lines as the line list offers them, finest first.
struct LineName {
    // Stored as an int in the item data of the line list, so the order of the entries is free and
    // need not follow the enum.
    BorderLine line;
    // UTF-8 text, turned into a QString when the list is filled.
    const char* name;
};
const LineName kLines[] = {
    {BorderLine::Thin, "тонкая"},
    {BorderLine::Hair, "волосяная"},
    {BorderLine::Dotted, "точечная"},
    {BorderLine::Dashed, "штриховая"},
    {BorderLine::DashDot, "штрихпунктирная"},
    {BorderLine::DashDotDot, "штрихпунктирная с двумя точками"},
    {BorderLine::Medium, "средняя"},
    {BorderLine::MediumDashed, "средняя штриховая"},
    {BorderLine::MediumDashDot, "средняя штрихпунктирная"},
    {BorderLine::MediumDashDotDot, "средняя штрихпунктирная с двумя точками"},
    {BorderLine::SlantDashDot, "наклонная штрихпунктирная"},
    {BorderLine::Thick, "толстая"},
    {BorderLine::Double, "двойная"},
};

// Fill patterns in the order of the engine's patterns; "сплошная" stands for no pattern too,
// which the colour "нет цвета" then turns into no fill.
const std::array<const char*, 19> kPatterns = {
    "сплошная",
    "сплошная",
    "серый 50%",
    "серый 75%",
    "серый 25%",
    "горизонтальная штриховка",
    "вертикальная штриховка",
    "диагональная штриховка вниз",
    "диагональная штриховка вверх",
    "диагональная сетка",
    "толстая диагональная сетка",
    "тонкая горизонтальная штриховка",
    "тонкая вертикальная штриховка",
    "тонкая диагональная штриховка вниз",
    "тонкая диагональная штриховка вверх",
    "тонкая сетка",
    "тонкая диагональная сетка",
    "серый 12,5%",
    "серый 6,25%",
};

// Takes over the name, size and effects but not the colour, which the font sample sets on the
// painter's pen.
QFont previewFont(const engine::Font& font) {
    QFont f(font.name);
    f.setStyleHint(QFont::SansSerif);
    // QFont needs a point size above zero, so a size of 0 or less is shown as 10.
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    return f;
}

}  // namespace

// A colour of the book's palette: an entry for "automatic" (its text says what that means here),
// a swatch for each of the classic colours, and one more entry for a colour of the cell that the
// palette does not offer, so that loading and confirming never changes it.
class PaletteColorBox : public QComboBox {
public:
    // Entry 0 is the automatic colour and entry i + 1 is palette colour i, for i from 0 to
    // kWindowText - 1. That makes kWindowText + 1 entries; color and setColor calculate with this
    // layout. The box keeps a reference to the book, which must outlive it.
    PaletteColorBox(const engine::Book& book, const QString& automaticText, QWidget* parent)
        : QComboBox(parent), book_(book) {
        setIconSize(QSize(44, 12));
        addItem(automaticText);
        for (int i = 0; i < engine::Palette::kWindowText; ++i) addItem(swatch(Color::indexed(i)), QString());
    }

    // Reverses the layout of the entries: index 1 gives palette colour 0, index kWindowText gives
    // the last swatch, and an index beyond that gives the colour kept in other_. No selection (-1)
    // reads as automatic, like entry 0.
    Color color() const {
        const int i = currentIndex();
        if (i <= 0) return {};
        if (i > engine::Palette::kWindowText) return other_;
        return Color::indexed(i - 1);
    }

    // Selects the entry that stands for the colour. Automatic and the palette colours have fixed
    // entries; whatever else comes, including an indexed value of kWindowText or more, goes to the
    // extra entry at the end.
    void setColor(const Color& color) {
        if (color.isAuto()) return setCurrentIndex(0);
        if (color.kind == Color::Kind::Indexed && color.value < std::uint32_t(engine::Palette::kWindowText))
            return setCurrentIndex(static_cast<int>(color.value) + 1);
        other_ = color;
        // The count equals kWindowText + 1 only while the extra entry is absent. Later calls reuse
        // it with a new icon, so there is at most one, and color can tell it by its index alone.
        if (count() == engine::Palette::kWindowText + 1) addItem(QString());
        setItemIcon(count() - 1, swatch(color));
        setItemText(count() - 1, QStringLiteral("другой"));
        setCurrentIndex(count() - 1);
    }

private:
    QIcon swatch(const Color& color) const {
        QPixmap pixmap(iconSize());
        pixmap.fill(CellLookCache::color(book_, color, Qt::black));
        QPainter p(&pixmap);
        p.setPen(palette().color(QPalette::Mid));
        // With a one pixel pen, drawRect reaches one pixel past the width and height it is given.
        // For the 44 by 12 icon the rectangle is cut to 43 by 11, so that the right and bottom
        // lines stay inside the pixmap.
        p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
        return QIcon(pixmap);
    }

    const engine::Book& book_;
    // Holds the colour behind the extra entry; color reads it only when that entry is selected.
    Color other_;
};

// A box that shows the edited style as a cell shows it: the font, the borders or the fill.
class StylePreview : public QFrame {
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;
    // The painter is kept and called at each repaint, so it should read the current state then
    // rather than capture values that the user can still edit.
    StylePreview(Painter painter, QWidget* parent) : QFrame(parent), painter_(std::move(painter)) {
        setFrameShape(QFrame::StyledPanel);
        setMinimumSize(160, 56);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // The base class draws the frame first. The painter gets the contents area less 4 pixels on
    // each side, already filled with the base colour of the widget's palette.
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter p(this);
        const QRect inside = contentsRect().adjusted(4, 4, -4, -4);
        p.fillRect(inside, palette().color(QPalette::Base));
        painter_(p, inside);
    }

private:
    Painter painter_;
};

// The area is cut by formattedArea once, here; loading, the samples and accept all work on the cut
// area_.
CellStyleDialog::CellStyleDialog(engine::Sheet& sheet, const engine::Area& area, QWidget* parent)
    : QDialog(parent), sheet_(sheet), area_(formattedArea(sheet, area)) {
    setWindowTitle(QStringLiteral("Формат ячеек"));
    pages_ = new QTabWidget(this);
    // The number page must stay the first tab, because accept returns to index 0 to show why a
    // format was refused. Each build method adds its page to pages_, which therefore exists before
    // them.
    buildNumberPage();
    buildAlignmentPage();
    buildFontPage();
    buildBorderPage();
    buildFillPage();

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, guarded(this, [this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &CellStyleDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
    // Comes last, since it sets widgets on all five pages and then refreshes their samples.
    initialize();
}

CellStyleDialog::~CellStyleDialog() = default;

engine::Book& CellStyleDialog::book() const {
    return sheet_.book();
}

bool CellStyleDialog::execute() {
    return exec() == QDialog::Accepted;
}

// Loads the dialog from the top left cell alone; other cells of a mixed area may look different,
// which is why only recorded changes are applied later.
void CellStyleDialog::initialize() {
    const engine::Cell* cell = sheet_.cell(area_.top, area_.left);
    // A position without a cell takes style 0 of the book's style table.
    initial_ = book().styles().at(cell ? cell->style : 0);
    // Cleared before the widgets are set: the handler for line style and colour does not test
    // loading_, and with no recorded edges it has nothing to restyle.
    change_ = {};
    loading_ = true;
    initializeInformation(initial_);
    loading_ = false;
    refreshSamples();
}

// --- number page -------------------------------------------------------------------------------

void CellStyleDialog::buildNumberPage() {
    auto* page = new QWidget;
    auto* typesBox = new QGroupBox(QStringLiteral("Числовые форматы"), page);
    typesLayout_ = new QVBoxLayout(typesBox);
    types_ = new QButtonGroup(this);
    addFormatType(ftGeneral, QStringLiteral("&Общий"), 0);
    addFormatType(ftNumber, QStringLiteral("&Числовой"), 1);
    addFormatType(ftCurrency, QStringLiteral("&Денежный"), 2);
    addFormatType(ftDateTime, QStringLiteral("&Дата/Время"), 3);
    addFormatType(ftText, QStringLiteral("&Текстовый"), 4);
    typesLayout_->addStretch();
    // idClicked reports clicks of the user, not setChecked from code. setFormatType fills the list
    // and the edit with loading_ set, so nothing is recorded there; the explicit formatChanged
    // afterwards records the new format, also for the types that have no edit.
    connect(types_, &QButtonGroup::idClicked, this, [this](int type) {
        setFormatType(type);
        formatChanged();
    });

    auto* settings = new QGroupBox(QStringLiteral("Настройки"), page);
    auto* settingsLayout = new QVBoxLayout(settings);
    description_ = new QLabel(settings);
    description_->setWordWrap(true);
    description_->setMinimumHeight(description_->fontMetrics().lineSpacing() * 3);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    formatPanels_ = new QStackedWidget(settings);
    emptyPanel_ = new QWidget;
    formatPanels_->addWidget(emptyPanel_);
    listPanel_ = new QWidget;
    auto* listLayout = new QVBoxLayout(listPanel_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    formatCode_ = new QLineEdit(listPanel_);
    formatCode_->setObjectName(QStringLiteral("formatCode"));
    auto* codeLabel = new QLabel(QStringLiteral("&Код формата:"), listPanel_);
    codeLabel->setBuddy(formatCode_);
    formatList_ = new QListWidget(listPanel_);
    formatList_->setObjectName(QStringLiteral("formatList"));
    listLayout->addWidget(codeLabel);
    listLayout->addWidget(formatCode_);
    listLayout->addWidget(formatList_);
    formatPanels_->addWidget(listPanel_);
    // The list feeds the edit, and currentFormat reads the edit. An empty text arrives when the
    // list loses its current item, for example on clear, and must not wipe the code in the edit.
    connect(formatList_, &QListWidget::currentTextChanged, this, [this](const QString& code) {
        if (!code.isEmpty()) formatCode_->setText(code);
    });
    // textChanged fires for typing and for setText alike; loading_ tells the two apart inside
    // formatChanged.
    connect(formatCode_, &QLineEdit::textChanged, this, &CellStyleDialog::formatChanged);

    auto* sampleBox = new QGroupBox(QStringLiteral("Образец"), settings);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sample_ = new QLabel(sampleBox);
    sample_->setObjectName(QStringLiteral("sample"));
    sample_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sampleLayout->addWidget(sample_);
    refusal_ = new QLabel(settings);
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #c00000"));
    refusal_->hide();

    settingsLayout->addWidget(sampleBox);
    settingsLayout->addWidget(formatPanels_, 1);
    settingsLayout->addWidget(description_);
    settingsLayout->addWidget(refusal_);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(typesBox);
    layout->addWidget(settings, 1);
    pages_->addTab(page, QStringLiteral("Число"));
}

// Adds a radio button whose id in the group is the type, so that formatType and setFormatType need
// no mapping. The button is created without a parent and gets one when the layout takes it in.
QRadioButton* CellStyleDialog::addFormatType(int type, const QString& text, int position) {
    auto* button = new QRadioButton(text);
    button->setObjectName(QStringLiteral("formatType%1").arg(type));
    types_->addButton(button, type);
    typesLayout_->insertWidget(position, button);
    return button;
}

// Gives null for a type that has no button.
QRadioButton* CellStyleDialog::formatTypeButton(int type) const {
    return qobject_cast<QRadioButton*>(types_->button(type));
}

void CellStyleDialog::addFormatPanel(QWidget* panel) {
    formatPanels_->addWidget(panel);
}

// The panel must already be in the stack, either from buildNumberPage or through addFormatPanel.
void CellStyleDialog::showFormatPanel(QWidget* panel) {
    formatPanels_->setCurrentWidget(panel);
}

QWidget* CellStyleDialog::formatListPanel() const {
    return listPanel_;
}

// The id of the checked button is the type itself; it is -1 while none is checked.
int CellStyleDialog::formatType() const {
    return types_->checkedId();
}

// A type outside the table gets an empty description instead of reading past its end.
QString CellStyleDialog::formatTypeDescription(int type) const {
    return type >= 0 && type < int(kDescriptions.size()) ? kDescriptions[std::size_t(type)] : QString();
}

// Decides which list a code belongs to. Codes that the engine does not find, the general code and
// text codes belong to none. A code with a currency sign is left out of the numbers, so "0.00 ₽"
// is listed under currency only. Types without a case here get false and thus an empty list.
bool CellStyleDialog::isFormatOfType(int type, const QString& code) const {
    const auto format = engine::NumberFormat::find(code);
    if (!format || code == kGeneralCode || format->isText()) return false;
    switch (type) {
        case ftNumber:
            return !format->isDateTime() && !isCurrencyCode(code);
        case ftCurrency:
            return isCurrencyCode(code);
        case ftDateTime:
            return format->isDateTime();
        default:
            return false;
    }
}

// Collects the built-in codes in id order, then those used by the styles of the book, each code
// once. As the initial style comes from the same style table, its code is among them.
QStringList CellStyleDialog::knownFormats() const {
    QStringList codes;
    const engine::NumberFormatTable builtIns;
    for (int id = 0; id < engine::NumberFormatTable::kFirstCustomId; ++id)
        if (builtIns.contains(id)) codes << builtIns.code(id);
    const engine::StyleTable& styles = book().styles();
    for (std::uint32_t i = 0; i < styles.size(); ++i)
        if (!codes.contains(styles.at(i).numberFormat)) codes << styles.at(i).numberFormat;
    return codes;
}

// Refills the list for a type. Clearing and filling can change the current item and so the edit,
// hence the loading_ guard.
void CellStyleDialog::listFormats(int type) {
    // The earlier value is restored rather than set to false, because initializeInformation gets
    // here with loading_ already true and still has widgets to set.
    const bool wasLoading = std::exchange(loading_, true);
    formatList_->clear();
    for (const QString& code : knownFormats())
        if (isFormatOfType(type, code)) formatList_->addItem(code);
    loading_ = wasLoading;
}

// Selects the code in the list, which copies it to the edit through currentTextChanged. If the
// list lacks the code, the first entry is taken: going from a general cell to the number type
// yields the first number code. With an empty list the code goes straight to the edit.
void CellStyleDialog::setFormat(const QString& code) {
    const bool wasLoading = std::exchange(loading_, true);
    const auto found = formatList_->findItems(code, Qt::MatchExactly);
    if (!found.isEmpty())
        formatList_->setCurrentItem(found.first());
    else if (formatList_->count() > 0)
        formatList_->setCurrentRow(0);
    // A code that no list offers stays in the edit, so that confirming keeps it.
    if (found.isEmpty() && formatList_->count() == 0) formatCode_->setText(code);
    loading_ = wasLoading;
}

// Returns an empty string when no entry is current; this is the list's choice, which can differ
// from a code typed into the edit.
QString CellStyleDialog::selectedFormat() const {
    const QListWidgetItem* item = formatList_->currentItem();
    return item ? item->text() : QString();
}

// Checks the button, shows the description and switches the panel; used both for loading and for
// clicks. A type that the switch does not name gets the list panel too.
void CellStyleDialog::setFormatType(int type) {
    if (QAbstractButton* button = types_->button(type)) button->setChecked(true);
    description_->setText(formatTypeDescription(type));
    switch (type) {
        case ftGeneral:
        case ftText:
            showFormatPanel(emptyPanel_);
            break;
        default:
            showFormatPanel(listPanel_);
            listFormats(type);
            // Starts from the loaded code, not from what was typed, so returning to the type of
            // the cell brings its own format back.
            setFormat(initial_.numberFormat);
            break;
    }
}

// For types with a list the edit decides, so a typed code counts even if it is not in the list or
// would fit another type.
QString CellStyleDialog::currentFormat() const {
    switch (formatType()) {
        case ftGeneral:
            return kGeneralCode;
        case ftText:
            return kTextCode;
        default:
            return formatCode_->text();
    }
}

// Called for each edit of the code or type. The last refusal concerned the old code, so it is
// hidden before the new one is marked as changed.
void CellStyleDialog::formatChanged() {
    if (loading_) return;
    refusal_->hide();
    touch(CellStyleChange::NumberFormat);
}

// Formats the value of the top left cell with the current code. While the code does not compile,
// the engine's message takes the place of the sample, so the user sees the problem before
// confirming.
QString CellStyleDialog::sampleText() const {
    QString error;
    const auto format = engine::NumberFormat::compile(currentFormat(), &error);
    if (!format) return error;
    return displayText(sheet_.value(area_.top, area_.left), *format).text;
}

// --- alignment page ----------------------------------------------------------------------------

void CellStyleDialog::buildAlignmentPage() {
    auto* page = new QWidget;
    auto* alignBox = new QGroupBox(QStringLiteral("Выравнивание"), page);
    // The entries of this box and the vertical one must follow the order of engine::HAlign and
    // engine::VAlign: loading casts the enum to an index, and editedStyle casts the index back.
    horizontal_ = new QComboBox(alignBox);
    horizontal_->addItems({QStringLiteral("по значению"), QStringLiteral("по левому краю"),
                           QStringLiteral("по центру"), QStringLiteral("по правому краю"),
                           QStringLiteral("с заполнением"), QStringLiteral("по ширине")});
    vertical_ = new QComboBox(alignBox);
    vertical_->addItems({QStringLiteral("по верхнему краю"), QStringLiteral("по центру"),
                         QStringLiteral("по нижнему краю"), QStringLiteral("по ширине")});
    auto* alignLayout = new QFormLayout(alignBox);
    alignLayout->addRow(QStringLiteral("по &горизонтали"), horizontal_);
    alignLayout->addRow(QStringLiteral("по &вертикали"), vertical_);

    auto* showBox = new QGroupBox(QStringLiteral("Отображение"), page);
    wordWrap_ = new QCheckBox(QStringLiteral("&Переносить по словам"), showBox);
    wordWrap_->setObjectName(QStringLiteral("wordWrap"));
    (new QVBoxLayout(showBox))->addWidget(wordWrap_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(alignBox);
    layout->addWidget(showBox);
    layout->addStretch();
    pages_->addTab(page, QStringLiteral("&Выравнивание"));

    // Connected after the boxes are filled, because adding the first items moves the index from -1
    // to 0. touch can lead to refreshSamples, which needs the samples of pages that are built
    // later.
    connect(horizontal_, &QComboBox::currentIndexChanged, this,
            [this] { touch(CellStyleChange::Horizontal); });
    connect(vertical_, &QComboBox::currentIndexChanged, this, [this] { touch(CellStyleChange::Vertical); });
    connect(wordWrap_, &QCheckBox::toggled, this, [this] { touch(CellStyleChange::WordWrap); });
}

// --- font page ---------------------------------------------------------------------------------

void CellStyleDialog::buildFontPage() {
    auto* page = new QWidget;
    fontName_ = new QFontComboBox(page);
    // Font names can be long: the list shows them whole, the box needs not grow the dialog.
    fontName_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontName_->setMinimumContentsLength(24);
    fontSize_ = new QComboBox(page);
    // Being editable, the box can show and accept sizes that are not in the list, such as 10.5.
    fontSize_->setEditable(true);
    for (int size : kFontSizes) fontSize_->addItem(QString::number(size));
    fontStyle_ = new QComboBox(page);
    fontStyle_->setObjectName(QStringLiteral("fontStyle"));
    for (const QString& name : kFontStyles) fontStyle_->addItem(name);
    underline_ = new QCheckBox(QStringLiteral("По&дчёркнутый"), page);
    strikeout_ = new QCheckBox(QStringLiteral("&Зачёркнутый"), page);
    fontColor_ = new PaletteColorBox(book(), QStringLiteral("авто"), page);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Шрифт:"), fontName_);
    form->addRow(QStringLiteral("&Начертание:"), fontStyle_);
    form->addRow(QStringLiteral("&Размер:"), fontSize_);
    form->addRow(QStringLiteral("&Цвет:"), fontColor_);
    auto* effects = new QHBoxLayout;
    effects->addWidget(underline_);
    effects->addWidget(strikeout_);
    effects->addStretch();
    form->addRow(effects);

    auto* sampleBox = new QGroupBox(QStringLiteral("Образец"), page);
    fontSample_ = new StylePreview(
        [this](QPainter& p, const QRect& r) {
            const Style style = editedStyle();
            p.setFont(previewFont(style.font));
            p.setPen(CellLookCache::color(book(), style.font.color, Qt::black));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("АаБбВв AaBbYyZz"));
        },
        sampleBox);
    (new QVBoxLayout(sampleBox))->addWidget(fontSample_);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(sampleBox, 1);
    pages_->addTab(page, QStringLiteral("&Шрифт"));

    connect(fontName_, &QFontComboBox::currentFontChanged, this,
            [this] { touch(CellStyleChange::FontName); });
    connect(fontSize_, &QComboBox::currentTextChanged, this, [this] { touch(CellStyleChange::FontSize); });
    // One list holds both attributes, so a choice marks both: going from bold to italic must clear
    // the one and set the other in all cells of the area.
    connect(fontStyle_, &QComboBox::currentIndexChanged, this, [this] {
        touch(CellStyleChange::Bold);
        touch(CellStyleChange::Italic);
    });
    connect(underline_, &QCheckBox::toggled, this, [this] { touch(CellStyleChange::Underline); });
    connect(strikeout_, &QCheckBox::toggled, this, [this] { touch(CellStyleChange::Strikeout); });
    connect(fontColor_, &QComboBox::currentIndexChanged, this, [this] { touch(CellStyleChange::FontColor); });
}

// --- border page -------------------------------------------------------------------------------

void CellStyleDialog::buildBorderPage() {
    auto* page = new QWidget;

    auto* presetsBox = new QGroupBox(QStringLiteral("Все"), page);
    auto* presets = new QHBoxLayout(presetsBox);
    auto* none = new QPushButton(QStringLiteral("&нет"), presetsBox);
    auto* outline = new QPushButton(QStringLiteral("вне&шние"), presetsBox);
    outline->setObjectName(QStringLiteral("outline"));
    auto* inside = new QPushButton(QStringLiteral("&внутренние"), presetsBox);
    presets->addWidget(none);
    presets->addWidget(outline);
    presets->addWidget(inside);
    // Inside lines exist only between cells: vertical ones need at least two columns, horizontal
    // ones at least two rows. The buttons and the sample follow these two flags.
    const bool manyRows = area_.rowCount() > 1, manyColumns = area_.columnCount() > 1;
    inside->setEnabled(manyRows || manyColumns);

    auto* edgesBox = new QGroupBox(QStringLiteral("Отдельные"), page);
    auto* edges = new QGridLayout(edgesBox);
    const std::array<std::pair<Edge, QString>, CellStyleChange::EdgeCount> edgeTexts = {{
        {Edge::Left, QStringLiteral("С&лева")},
        {Edge::Top, QStringLiteral("Св&ерху")},
        {Edge::Right, QStringLiteral("Спр&ава")},
        {Edge::Bottom, QStringLiteral("Сни&зу")},
        {Edge::InsideVertical, QStringLiteral("Внутри по верти&кали")},
        {Edge::InsideHorizontal, QStringLiteral("Внутри по го&ризонтали")},
    }};
    for (const auto& [edge, text] : edgeTexts) {
        auto* button = new QPushButton(text, edgesBox);
        button->setObjectName(QStringLiteral("edge%1").arg(int(edge)));
        button->setCheckable(true);
        edgeButtons_[edge] = button;
        // Two buttons per row in enum order: Left (0) and Top (1) fill row 0, InsideHorizontal (5)
        // lands in row 2, column 1.
        edges->addWidget(button, edge / 2, edge % 2);
        // The init capture copies the edge, because a structured binding cannot be captured by
        // name before C++20.
        connect(button, &QPushButton::toggled, this, [this, edge = edge](bool on) { edgeToggled(edge, on); });
    }
    edgeButtons_[Edge::InsideVertical]->setEnabled(manyColumns);
    edgeButtons_[Edge::InsideHorizontal]->setEnabled(manyRows);

    auto* lineBox = new QGroupBox(QStringLiteral("Линия"), page);
    lineStyle_ = new QComboBox(lineBox);
    lineStyle_->setObjectName(QStringLiteral("lineStyle"));
    for (const LineName& line : kLines) lineStyle_->addItem(QString::fromUtf8(line.name), int(line.line));
    lineColor_ = new PaletteColorBox(book(), QStringLiteral("авто"), lineBox);
    auto* lineForm = new QFormLayout(lineBox);
    lineForm->addRow(QStringLiteral("&тип линии:"), lineStyle_);
    lineForm->addRow(QStringLiteral("&цвет:"), lineColor_);

    auto* sampleBox = new QGroupBox(QStringLiteral("Образец"), page);
    borderSample_ = new StylePreview(
        [this, manyRows, manyColumns](QPainter& p, const QRect& r) {
            // Taken once per repaint, with the edges as drawn so far, and used for all sample
            // cells.
            const CellStyleChange change = this->change();
            // Two cells each way where the area has them, so that the inside lines show.
            const int columns = manyColumns ? 2 : 1, rows = manyRows ? 2 : 1;
            // A small area of its own, starting at (0, 0), lets applied tell outline from inside
            // edges just as it does for the real area.
            const engine::Area sampleArea{0, 0, rows - 1, columns - 1};
            const QRect grid = r.adjusted(12, 8, -12, -8);
            for (int row = 0; row < rows; ++row) {
                for (int col = 0; col < columns; ++col) {
                    // Divides the grid evenly: with a width of 100 and two columns, the cells
                    // start at offsets 0 and 50 and are 50 wide.
                    const QRect cell(grid.left() + col * grid.width() / columns,
                                     grid.top() + row * grid.height() / rows, grid.width() / columns,
                                     grid.height() / rows);
                    Style shown = initial_;
                    if (row > 0 || col > 0) shown.borders = {};  // only the first cell is known
                    shown = change.applied(shown, sampleArea, row, col);
                    paintCellBorders(p, book(), shown.borders, cell.adjusted(1, 1, 0, 0));
                }
            }
        },
        sampleBox);
    (new QVBoxLayout(sampleBox))->addWidget(borderSample_);

    auto* layout = new QGridLayout(page);
    layout->addWidget(presetsBox, 0, 0);
    layout->addWidget(edgesBox, 1, 0);
    layout->addWidget(lineBox, 0, 1);
    layout->addWidget(sampleBox, 1, 1);
    layout->setRowStretch(2, 1);
    pages_->addTab(page, QStringLiteral("&Граница"));

    connect(none, &QPushButton::clicked, this, [this] {
        setEdges(
            {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom, Edge::InsideVertical, Edge::InsideHorizontal},
            false);
    });
    connect(outline, &QPushButton::clicked, this, [this] {
        setEdges({Edge::Left, Edge::Top, Edge::Right, Edge::Bottom}, true);
    });
    connect(inside, &QPushButton::clicked, this, [this, manyRows, manyColumns] {
        if (manyColumns) setEdges({Edge::InsideVertical}, true);
        if (manyRows) setEdges({Edge::InsideHorizontal}, true);
    });
    // A new line or colour goes to the edges the user has drawn.
    const auto restyle = [this] {
        // Edges that are unset or were removed by the user stay so; a line loaded from the cell
        // but not touched keeps its own style, too. Without the test for None, choosing a colour
        // would bring removed edges back.
        for (int e = 0; e < CellStyleChange::EdgeCount; ++e)
            if (change_.edges[e] && change_.edges[e]->line != BorderLine::None)
                change_.edges[e] = currentLine();
        refreshSamples();
    };
    connect(lineStyle_, &QComboBox::currentIndexChanged, this, restyle);
    connect(lineColor_, &QComboBox::currentIndexChanged, this, restyle);
}

// Combines the line type from the item data with the selected colour; used for new edges and for
// restyling drawn ones.
BorderEdge CellStyleDialog::currentLine() const {
    return {static_cast<BorderLine>(lineStyle_->currentData().toInt()), lineColor_->color()};
}

// Calling edgeToggled directly matters where the button already has the wanted state, since
// setChecked then emits nothing. If the first cell has no left border, its button is off, yet
// "нет" must still record the removal for the other cells. Where the state differs, setChecked
// emits toggled and the edge is recorded once.
void CellStyleDialog::setEdges(std::initializer_list<Edge> edges, bool on) {
    for (Edge edge : edges) {
        // The button tells the change through edgeToggled; an edge already shown is drawn again.
        if (edgeButtons_[edge]->isChecked() == on) edgeToggled(edge, on);
        edgeButtons_[edge]->setChecked(on);
    }
}

void CellStyleDialog::edgeToggled(Edge edge, bool on) {
    if (loading_) return;
    // Switching off stores an empty edge rather than resetting the optional: a set edge replaces
    // the border of the cells, an unset one leaves it alone.
    change_.edges[edge] = on ? currentLine() : BorderEdge{};
    refreshSamples();
}

// --- fill page ---------------------------------------------------------------------------------

void CellStyleDialog::buildFillPage() {
    auto* page = new QWidget;
    auto* fillBox = new QGroupBox(QStringLiteral("Заливка ячеек"), page);
    fillColor_ = new PaletteColorBox(book(), QStringLiteral("нет цвета"), fillBox);
    fillColor_->setObjectName(QStringLiteral("fillColor"));
    fillPattern_ = new QComboBox(fillBox);
    // Starts at 1, as entry 0 has the same name as entry 1. The item data holds the pattern
    // number, which is one more than the index.
    for (std::size_t i = 1; i < kPatterns.size(); ++i)
        fillPattern_->addItem(QString::fromUtf8(kPatterns[i]), int(i));
    auto* form = new QFormLayout(fillBox);
    form->addRow(QStringLiteral("&цвет:"), fillColor_);
    form->addRow(QStringLiteral("&Узор:"), fillPattern_);

    auto* sampleBox = new QGroupBox(QStringLiteral("Образец"), page);
    fillSample_ = new StylePreview(
        [this](QPainter& p, const QRect& r) {
            const CellLook look = CellLookCache::make(book(), editedStyle());
            if (look.fillBackground.isValid()) p.fillRect(r, look.fillBackground);
            if (look.fill.style() != Qt::NoBrush) p.fillRect(r, look.fill);
        },
        sampleBox);
    (new QVBoxLayout(sampleBox))->addWidget(fillSample_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fillBox);
    layout->addWidget(sampleBox, 1);
    pages_->addTab(page, QStringLiteral("&Заливка"));

    connect(fillColor_, &QComboBox::currentIndexChanged, this, [this] { touch(CellStyleChange::Fill); });
    connect(fillPattern_, &QComboBox::currentIndexChanged, this, [this] { touch(CellStyleChange::Fill); });
}

// --- loading, editing, confirming --------------------------------------------------------------

void CellStyleDialog::initializeInformation(const Style& style) {
    // Loads the widgets from a style; the caller must have set loading_, or the setters would mark
    // attributes as changed. The order of the tests picks the type: text, then dates, then
    // currency, so a date code with a currency sign still loads as a date. A code that the engine
    // does not find loads as a number unless it is the general code.
    const auto format = engine::NumberFormat::find(style.numberFormat);
    int type = ftGeneral;
    if (style.numberFormat == kTextCode)
        type = ftText;
    else if (format && format->isDateTime())
        type = ftDateTime;
    else if (style.numberFormat != kGeneralCode)
        type = isFormatOfType(ftCurrency, style.numberFormat) ? ftCurrency : ftNumber;
    setFormatType(type);
    // Must follow setFormatType, which may have put the first list entry into the edit if the list
    // lacks the code. This restores the exact code of the cell.
    formatCode_->setText(style.numberFormat);

    horizontal_->setCurrentIndex(int(style.horizontal));
    vertical_->setCurrentIndex(int(style.vertical));
    wordWrap_->setChecked(style.wordWrap);

    fontName_->setCurrentFont(QFont(style.font.name));
    fontSize_->setCurrentText(QString::number(style.font.size));
    // Bold and italic give 2 + 1 = 3, the last entry of the list; neither gives 0.
    fontStyle_->setCurrentIndex((style.font.bold ? 2 : 0) + (style.font.italic ? 1 : 0));
    underline_->setChecked(style.font.underline);
    strikeout_->setChecked(style.font.strikeout);
    fontColor_->setColor(style.font.color);

    const engine::Borders& b = style.borders;
    // In the order of the first four Edge values, so that the index also finds the matching
    // button.
    const std::array<const BorderEdge*, 4> outline = {&b.left, &b.top, &b.right, &b.bottom};
    for (int e = 0; e < 4; ++e) edgeButtons_[e]->setChecked(outline[e]->line != BorderLine::None);
    // One cell cannot tell what lies between the cells of the area, so the inside buttons start
    // switched off.
    edgeButtons_[Edge::InsideVertical]->setChecked(false);
    edgeButtons_[Edge::InsideHorizontal]->setChecked(false);
    // The line boxes take the first existing border in the order left, top, right, bottom; without
    // borders they keep their selection.
    for (const BorderEdge* edge : outline) {
        if (edge->line == BorderLine::None) continue;
        // findData gives -1 for a line type that is not in the list; the first entry is then
        // shown.
        lineStyle_->setCurrentIndex(std::max(0, lineStyle_->findData(int(edge->line))));
        lineColor_->setColor(edge->color);
        break;
    }

    const engine::Fill& fill = style.fill;
    // No pattern and a solid fill share the first entry of the pattern list; the colour box tells
    // them apart, with automatic meaning no fill.
    const bool patterned = fill.pattern != FillPattern::None && fill.pattern != FillPattern::Solid;
    fillColor_->setColor(patterned                            ? fill.background
                         : fill.pattern == FillPattern::Solid ? fill.foreground
                                                              : Color{});
    // The list begins with pattern 1, so pattern 4 is at index 3, whose item data is 4 again.
    fillPattern_->setCurrentIndex(patterned ? int(fill.pattern) - 1 : 0);
}

// Marks an attribute as changed by the user; without the mark, its value from editedStyle is
// ignored when the change is applied.
void CellStyleDialog::touch(CellStyleChange::Attribute attribute) {
    if (loading_) return;
    change_.set(attribute);
    refreshSamples();
}

// Reads all widgets, touched or not, on top of the loaded style. The samples use it as it is; for
// the sheet, change adds the marks that limit it to the edited attributes.
Style CellStyleDialog::editedStyle() const {
    Style s = initial_;
    s.numberFormat = currentFormat();
    s.horizontal = static_cast<engine::HAlign>(horizontal_->currentIndex());
    s.vertical = static_cast<engine::VAlign>(vertical_->currentIndex());
    s.wordWrap = wordWrap_->isChecked();

    s.font.name = fontName_->currentFont().family();
    bool sized = false;
    const double size = QString(fontSize_->currentText()).replace(u',', u'.').toDouble(&sized);
    // Text that is no number, such as an empty edit, or a size outside 1 to 409 leaves the loaded
    // size in place.
    if (sized && size >= 1 && size <= 409) s.font.size = size;
    // Splits the index again: 2 is bold, 1 is italic, and 3 is both, as 3 >= 2 and 3 % 2 == 1.
    s.font.bold = fontStyle_->currentIndex() >= 2;
    s.font.italic = fontStyle_->currentIndex() % 2 == 1;
    s.font.underline = underline_->isChecked();
    s.font.strikeout = strikeout_->isChecked();
    s.font.color = fontColor_->color();

    const Color color = fillColor_->color();
    const auto pattern = static_cast<FillPattern>(fillPattern_->currentData().toInt());
    // A solid fill keeps its colour in the foreground, a pattern in the background, the same
    // places from which loading takes it. Solid with the automatic colour becomes an empty fill.
    if (pattern == FillPattern::Solid)
        s.fill = color.isAuto() ? engine::Fill{} : engine::Fill{FillPattern::Solid, color, {}};
    else
        s.fill = engine::Fill{pattern, {}, color};
    return s;
}

// change_ carries the marks and edges, while the values are read from the widgets at the time of
// the call, so its own style member need not be kept up to date.
CellStyleChange CellStyleDialog::change() const {
    CellStyleChange change = change_;
    change.style = editedStyle();
    return change;
}

// Sets the number sample at once; the other three are only scheduled for repaint and read the
// state when they are painted.
void CellStyleDialog::refreshSamples() {
    sample_->setText(sampleText());
    fontSample_->update();
    borderSample_->update();
    fillSample_->update();
}

QString CellStyleDialog::refusal() const {
    // isHidden tells whether the label itself was hidden. isVisible would also be false while
    // another tab is in front, and the refusal would then read as empty.
    return refusal_->isHidden() ? QString() : refusal_->text();
}

// Applies the change to the sheet and closes the dialog only if that succeeds; the refusal shown
// otherwise stays until the format is edited or confirmed again.
void CellStyleDialog::accept() {
    QString error;
    if (!change().apply(sheet_, area_, kUndoName, &error)) {
        // The dialog stays open on the number page with the reason, and the cells stay as they were.
        refusal_->setText(error);
        refusal_->show();
        pages_->setCurrentIndex(0);
        formatCode_->setFocus();
        QApplication::beep();
        return;
    }
    QDialog::accept();
}

}  // namespace tabulon::sheetview
