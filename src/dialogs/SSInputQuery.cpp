#include "dialogs/SSInputQuery.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <cmath>

namespace tabulon {

namespace {

const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// n * numerator / denominator, rounded to the nearest pixel.
int mulDiv(int n, int numerator, int denominator) {
    return static_cast<int>(std::lround(double(n) * numerator / denominator));
}

Qt::WindowFlags flagsOf(TFormBorderStyle style) {
    switch (style) {
        case TFormBorderStyle::bsNone:
            return Qt::Dialog | Qt::FramelessWindowHint;
        case TFormBorderStyle::bsToolWindow:
        case TFormBorderStyle::bsSizeToolWin:
            return Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
        case TFormBorderStyle::bsSingle:
        case TFormBorderStyle::bsSizeable:
        case TFormBorderStyle::bsDialog:
            break;
    }
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
}

}  // namespace

TSSInputQuery::TSSInputQuery(const QString& caption, const QString& prompt, const QString& value,
                             int maxLength, TFormBorderStyle borderStyle, QWidget* parent)
    : QDialog(parent, flagsOf(borderStyle)), FBorderStyle(borderStyle) {
    setWindowTitle(caption);
    const QFontMetrics metrics(font());
    FAverageWidth = metrics.horizontalAdvance(kLetters) / int(kLetters.size());
    FCharHeight = metrics.height();
    const int clientWidth = horizontalUnits(180);

    FPrompt = new QLabel(prompt, this);
    FPrompt->setWordWrap(true);
    const int maxPromptWidth = horizontalUnits(164);
    const int promptWidth = std::min(maxPromptWidth, metrics.horizontalAdvance(prompt) + 1);
    FPrompt->setGeometry(horizontalUnits(8), verticalUnits(8), promptWidth,
                         FPrompt->heightForWidth(promptWidth));

    FEdit = new QLineEdit(this);
    if (maxLength > 0) FEdit->setMaxLength(maxLength);
    FEdit->setText(value);  // cut to the maximum length
    FEdit->selectAll();
    FEdit->setGeometry(FPrompt->x(), FPrompt->geometry().bottom() + 1 + 5, horizontalUnits(164),
                       FEdit->sizeHint().height());

    const int buttonTop = FEdit->geometry().bottom() + 1 + 15;
    FOkButton = new QPushButton(QStringLiteral("ОК"), this);
    FOkButton->setGeometry(horizontalUnits(38), buttonTop, horizontalUnits(50), verticalUnits(14));
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    FCancelButton->setGeometry(horizontalUnits(92), buttonTop, horizontalUnits(50), verticalUnits(14));
    FCancelButton->setAutoDefault(false);
    connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const QSize start(clientWidth, FCancelButton->geometry().bottom() + 1 + 13);
    FEditRightMargin = clientWidth - FEdit->geometry().right() - 1;
    FOkRightMargin = clientWidth - FOkButton->x();
    FCancelRightMargin = clientWidth - FCancelButton->x();
    resize(start);
    setMinimumSize(start);
    if (isResizable()) {
        setMaximumSize(QWIDGETSIZE_MAX, start.height());
        setSizeGripEnabled(true);
    } else {
        setMaximumSize(start);
    }
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - rect().center());
    FEdit->setFocus();
}

bool TSSInputQuery::isResizable() const {
    return FBorderStyle == TFormBorderStyle::bsSizeable || FBorderStyle == TFormBorderStyle::bsSizeToolWin;
}

int TSSInputQuery::horizontalUnits(int n) const {
    return mulDiv(n, FAverageWidth, 4);
}

int TSSInputQuery::verticalUnits(int n) const {
    return mulDiv(n, FCharHeight, 8);
}

QString TSSInputQuery::Value() const {
    return FEdit->text();
}

void TSSInputQuery::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = event->size().width();
    FEdit->resize(w - FEditRightMargin - FEdit->x(), FEdit->height());
    FOkButton->move(w - FOkRightMargin, FOkButton->y());
    FCancelButton->move(w - FCancelRightMargin, FCancelButton->y());
}

bool InputQueryEx(const QString& ACaption, const QString& APrompt, QString& Value, int MaxLength,
                  TFormBorderStyle BorderStyle, QWidget* parent) {
    TSSInputQuery query(ACaption, APrompt, Value, MaxLength, BorderStyle, parent);
    if (query.exec() != QDialog::Accepted) return false;
    Value = query.Value();
    return true;
}

}  // namespace tabulon
