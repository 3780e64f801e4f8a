#include "dialogs/SSWaitingWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace tabulon {

namespace {
const QString kCaptionArg = QStringLiteral("--caption");
const QString kTextArg = QStringLiteral("--text");
const QString kWidthArg = QStringLiteral("--width");
const QString kHeightArg = QStringLiteral("--height");
const QString kCancelArg = QStringLiteral("--cancel");
const QString kDelayArg = QStringLiteral("--delay");
constexpr int kMaxSize = 4096;
constexpr char kTextPrefix[] = "text ";
}  // namespace

QStringList TSSWaitingSettings::toArguments() const {
    return {kCaptionArg, caption,
            kTextArg,    mainText,
            kWidthArg,   QString::number(width),
            kHeightArg,  QString::number(height),
            kCancelArg,  cancelButton ? QStringLiteral("1") : QStringLiteral("0"),
            kDelayArg,   QString::number(showDelayMs)};
}

std::optional<TSSWaitingSettings> TSSWaitingSettings::fromArguments(const QStringList& arguments) {
    if (arguments.size() % 2 != 0) return std::nullopt;
    TSSWaitingSettings s;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        bool ok = true;
        const int number = value.toInt(&ok);
        if (name == kCaptionArg)
            s.caption = value;
        else if (name == kTextArg)
            s.mainText = value;
        else if (name == kCancelArg && (value == u"0" || value == u"1"))
            s.cancelButton = value == u"1";
        else if (ok && number >= 0 && number <= kMaxSize && name == kWidthArg)
            s.width = number;
        else if (ok && number >= 0 && number <= kMaxSize && name == kHeightArg)
            s.height = number;
        else if (ok && number >= 0 && name == kDelayArg)
            s.showDelayMs = number;
        else
            return std::nullopt;
    }
    return s;
}

QByteArray waitingprotocol::textLine(const QString& text) {
    return kTextPrefix + QUrl::toPercentEncoding(text);
}

std::optional<QString> waitingprotocol::textOf(const QByteArray& line) {
    if (!line.startsWith(kTextPrefix)) return std::nullopt;
    return QUrl::fromPercentEncoding(line.mid(int(sizeof(kTextPrefix)) - 1));
}

TSSWaitingWindow::TSSWaitingWindow(const TSSWaitingSettings& settings)
    : QWidget(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(settings.caption);
    setFixedSize(settings.width, settings.height);
    // It must not take the keyboard from the busy window it stands for.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* panel = new QFrame(this);
    panel->setGeometry(0, 0, settings.width, settings.height);
    FMainLabel = new QLabel(settings.mainText, panel);
    FMainLabel->setObjectName(QStringLiteral("FMainLabel"));
    FMainLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FMainLabel->setGeometry(20, 10, std::max(0, settings.width - 40), 23);

    if (settings.cancelButton) {
        FCloseButton = new QPushButton(QStringLiteral("Отмена"), this);
        FCloseButton->setObjectName(QStringLiteral("FCloseButton"));
        FCloseButton->setGeometry(settings.width - 95, settings.height - 65, 75, 25);
        FCloseButton->setDefault(true);
        connect(FCloseButton, &QPushButton::clicked, this, [this] {
            emit cancelled();
            CloseDialog();
        });
    }
    setGeometry(centredGeometry());
}

QRect TSSWaitingWindow::centredGeometry() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, width(), height());
    return {work.left() + work.width() / 2 - width() / 2, work.top() + work.height() / 2 - height() / 2,
            width(), height()};
}

QString TSSWaitingWindow::MainText() const {
    return FMainLabel->text();
}

void TSSWaitingWindow::SetMainText(const QString& text) {
    FMainLabel->setText(text);
}

void TSSWaitingWindow::CloseDialog() {
    if (FClosing) return;
    FClosing = true;
    close();
    emit closed();
}

bool TSSWaitingWindow::execute(const QByteArray& line) {
    if (line == waitingprotocol::kClose) {
        CloseDialog();
        return false;
    }
    if (const auto text = waitingprotocol::textOf(line)) SetMainText(*text);
    return true;
}

void TSSWaitingWindow::closeEvent(QCloseEvent* event) {
    if (FClosing)
        event->accept();
    else
        event->ignore();
}

void TSSWaitingWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would close a dialog; this window closes only when its caller says so.
    if (event->key() == Qt::Key_Escape) return event->accept();
    QWidget::keyPressEvent(event);
}

}  // namespace tabulon
