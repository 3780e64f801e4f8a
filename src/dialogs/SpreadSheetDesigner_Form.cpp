/*
 * Extends the cell style dialog with number, currency and percent kinds whose codes are built from
 * a spin box of decimal places, and with a kind that admits every code. Opening a style picks a
 * kind from its code in `initializeInformation`; `setFormatType` then shows that kind's panel and
 * loads the spin box from the selected code. In the other direction `currentFormat` builds a code
 * from the checked kind and its count, or asks the base class when the kind has no panel.
 * `kPrecisionKinds` and `FPanels` tie kinds, code parts and widgets together.
 */
#include "dialogs/SpreadSheetDesigner_Form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tabulon {

namespace {

// How the precision kinds write their codes: prefix, decimal places, suffix.
struct PrecisionKind {
    int type;
    const char* prefix;
    const char* suffix;
};
// The constructor walks this table by index beside `kPanelNames` and `FPanels`, so all three need
// the same order and length.
constexpr PrecisionKind kPrecisionKinds[] = {
    {TSpreadSheetDesignerForm::ftNumber, "0", ""},
    {TSpreadSheetDesignerForm::ftCurrency, "#,##0", "\\$"},
    {TSpreadSheetDesignerForm::ftPercent, "0", "%"},
};

// Not empty, only characters of `allowed`, at most one ".".
bool consistsOf(const QString& code, QStringView allowed) {
    // Without the test for empty, the loop below would accept an empty code for every kind.
    if (code.isEmpty() || code.count(u'.') > 1) return false;
    for (QChar c : code)
        if (!allowed.contains(c)) return false;
    return true;
}

}  // namespace

bool TSpreadSheetDesignerForm::isNumber(const QString& code) {
    return consistsOf(code, u".0");
}

// The "%" is demanded separately because the character test alone would also accept a plain
// "0.00".
bool TSpreadSheetDesignerForm::isPercent(const QString& code) {
    return code.contains(u'%') && consistsOf(code, u"%.0");
}

// Every number code passes here too, so callers that must tell the two apart ask `isNumber` first.
// A percent code fails, since "%" is not in the set.
bool TSpreadSheetDesignerForm::isCurrency(const QString& code) {
    return consistsOf(code, u" #$,.0\\_");
}

// Dropping everything but points and zeros first keeps a suffix out of the count: "#,##0.00\$"
// becomes "0.00", its point is at 1 of 4 characters, and 4 - 1 - 1 gives 2.
int TSpreadSheetDesignerForm::getFormatPrecision(const QString& code) {
    QString digits;
    for (QChar c : code)
        if (c == u'.' || c == u'0') digits += c;
    const qsizetype point = digits.indexOf(u'.');
    return point < 0 ? 0 : int(digits.size() - point - 1);
}

QString TSpreadSheetDesignerForm::buildFormat(int type, int precision) {
    for (const PrecisionKind& kind : kPrecisionKinds) {
        if (kind.type != type) continue;
        QString code = QString::fromLatin1(kind.prefix);
        // Precision 2 turns "#,##0" into "#,##0.00" before the suffix is added. At 0 and -1 no
        // point is written, so both make the same code.
        if (precision > 0) code += u'.' + QString(precision, u'0');
        return code + QString::fromLatin1(kind.suffix);
    }
    return {};
}

bool TSpreadSheetDesignerForm::Execute(QWidget* parent, engine::Sheet& sheet, const engine::Area& area) {
    return TSpreadSheetDesignerForm(sheet, area, parent).execute();
}

TSpreadSheetDesignerForm::TSpreadSheetDesignerForm(engine::Sheet& sheet, const engine::Area& area,
                                                   QWidget* parent)
    : CellStyleDialog(sheet, area, parent) {
    rbPercent = addFormatType(ftPercent, QStringLiteral("&Процентный"), 3);
    rbAllFormats = addFormatType(ftAllFormats, QStringLiteral("(&все форматы)"), 6);
    rbPercent->setObjectName(QStringLiteral("rbPercent"));
    rbAllFormats->setObjectName(QStringLiteral("rbAllFormats"));
    static const std::array<const char*, 3> kPanelNames = {
        "pnlDigitFormatChildDigit", "pnlDigitFormatChildMoney", "pnlDigitFormatChildPercent"};

    for (std::size_t i = 0; i < FPanels.size(); ++i) {
        auto* panel = new QFrame;
        panel->setObjectName(QString::fromLatin1(kPanelNames[i]));
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        auto* label = new QLabel(QStringLiteral("Число десятичных знаков:"), panel);
        auto* count = new QSpinBox(panel);
        count->setRange(kMinPrecision, kMaxPrecision);
        count->setValue(kDefaultPrecision);
        // Arrows only: a typed value could be anything, the arrows keep it a count.
        count->findChild<QLineEdit*>()->setReadOnly(true);
        label->setBuddy(count);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(count);
        row->addStretch();
        auto* layout = new QVBoxLayout(panel);
        layout->addLayout(row);
        layout->addStretch();
        addFormatPanel(panel);
        FPanels[i] = {kPrecisionKinds[i].type, panel, count};
        // Connected after the default value is set, so that filling the panel does not run
        // `formatChanged` on a half-built dialog.
        connect(count, &QSpinBox::valueChanged, this, &TSpreadSheetDesignerForm::formatChanged);
    }
    // Comes last, when buttons and panels exist. The base constructor could not do this work for
    // the class, because virtual calls made there do not reach the overrides here.
    initialize();
}

const TSpreadSheetDesignerForm::PrecisionPanel* TSpreadSheetDesignerForm::panelOf(int type) const {
    // The null test skips slots that are not filled yet; their type is 0 and could otherwise match
    // a kind.
    for (const PrecisionPanel& panel : FPanels)
        if (panel.type == type && panel.panel) return &panel;
    return nullptr;
}

int TSpreadSheetDesignerForm::precision(int type) const {
    const PrecisionPanel* panel = panelOf(type);
    return panel ? panel->count->value() : 0;
}

// The spin box clamps the value to its range, and a changed value reaches `formatChanged` through
// the signal. Kinds without a panel are ignored.
void TSpreadSheetDesignerForm::setPrecision(int type, int precision) {
    if (const PrecisionPanel* panel = panelOf(type)) panel->count->setValue(precision);
}

QString TSpreadSheetDesignerForm::formatTypeDescription(int type) const {
    switch (type) {
        case ftAllFormats:
            return QStringLiteral("Все форматы.");
        case ftPercent:
            return QStringLiteral(
                "В процентном формате значение ячеек умножается на 100 и выводится на экран "
                "с символом процента.");
        default:
            return CellStyleDialog::formatTypeDescription(type);
    }
}

bool TSpreadSheetDesignerForm::isFormatOfType(int type, const QString& code) const {
    switch (type) {
        case ftNumber:
            return isNumber(code);
        case ftCurrency:
            return isCurrency(code);
        case ftPercent:
            return isPercent(code);
        case ftAllFormats:
            return true;
        default:
            return CellStyleDialog::isFormatOfType(type, code);
    }
}

void TSpreadSheetDesignerForm::setFormatType(int type) {
    // The base checks the kind, describes it and lists its codes with the current one selected.
    CellStyleDialog::setFormatType(type);
    const PrecisionPanel* panel = panelOf(type);
    if (!panel) return;
    showFormatPanel(panel->panel);
    // The decimal places of the selected code; without any code of the kind the count stays.
    if (formatList()->count() > 0) {
        // Loading the count from the code is no edit by the user; unblocked, `valueChanged` would
        // run `formatChanged` in the middle of the switch.
        const QSignalBlocker quiet(panel->count);
        panel->count->setValue(getFormatPrecision(selectedFormat()));
    }
}

void TSpreadSheetDesignerForm::initializeInformation(const engine::Style& style) {
    // While the base initializes, `currentStyleFormat` answers empty; the style's code is stored
    // afterwards, before the kind is chosen from it.
    FCurrentFormat.clear();
    CellStyleDialog::initializeInformation(style);
    FCurrentFormat = style.numberFormat;
    // The order decides between overlapping tests: "0.00" would also pass as currency, while
    // "#,##0.00\$" fails the first two and ends there. A code that fails all three keeps the kind
    // the base chose, unless that kind has a precision panel.
    if (isNumber(FCurrentFormat))
        setFormatType(ftNumber);
    else if (isPercent(FCurrentFormat))
        setFormatType(ftPercent);
    else if (isCurrency(FCurrentFormat))
        setFormatType(ftCurrency);
    else if (panelOf(formatType()))
        // A code such as 0.00E+00 that no precision kind writes stays visible as it is.
        setFormatType(ftAllFormats);
}

QString TSpreadSheetDesignerForm::getCurrentFormat() const {
    const PrecisionPanel* panel = panelOf(formatType());
    return panel ? buildFormat(panel->type, panel->count->value()) : QString();
}

QString TSpreadSheetDesignerForm::currentFormat() const {
    // Empty exactly when the kind has no panel, since each precision kind writes at least its
    // prefix.
    const QString built = getCurrentFormat();
    return built.isEmpty() ? CellStyleDialog::currentFormat() : built;
}

}  // namespace tabulon
