/*
 * Checks the text input dialog in two ways: its layout, limits and resizing on the widget itself,
 * and its result through the modal InputQueryEx. Expected positions are computed from the dialog's
 * own font, so the tests hold whatever font the system uses. For the modal part a timer acts on
 * the dialog from inside its event loop, and the caller's string shows whether the input was
 * accepted.
 */
#include "dialogs/SSInputQuery.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "sheetview/TestApp.h"

using namespace tabulon;

namespace {

using InputQueryTest = tabulon::sheetview::test::WidgetTest;

TEST_F(InputQueryTest, IsLaidOutInDialogUnitsOfItsFont) {
    TSSInputQuery query("Новый лист", "Название листа:", "Лист1", 0, TFormBorderStyle::bsDialog);
    const QFontMetrics fm(query.font());
    // The base width is the mean advance of the 52 Latin letters, rounded down. Four horizontal
    // units make one such width and eight vertical units one font height, so the dialog's 180
    // units are 45 mean letter widths.
    const int x = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
    ASSERT_GT(x, 0);
    EXPECT_EQ(query.horizontalUnits(4), x);
    EXPECT_EQ(query.verticalUnits(8), fm.height());

    EXPECT_EQ(query.windowTitle(), "Новый лист");
    EXPECT_EQ(query.width(), query.horizontalUnits(180));
    EXPECT_EQ(query.Prompt().pos(), QPoint(query.horizontalUnits(8), query.verticalUnits(8)));
    EXPECT_EQ(query.Edit().geometry().left(), query.Prompt().x());
    // QRect's bottom is the last row inside the rectangle, so 1 is added to reach the first row
    // below it. A prompt at y 10 with height 20 has its bottom at 29, and the edit starts at 35.
    EXPECT_EQ(query.Edit().y(), query.Prompt().geometry().bottom() + 1 + 5);
    EXPECT_EQ(query.Edit().width(), query.horizontalUnits(164));
    EXPECT_EQ(query.OkButton().text(), QString::fromUtf8("\u041E\u041A"));  // Cyrillic О and К
    EXPECT_EQ(query.OkButton().geometry(),
              QRect(query.horizontalUnits(38), query.Edit().geometry().bottom() + 1 + 15,
                    query.horizontalUnits(50), query.verticalUnits(14)));
    // The OK button ends at unit 88, 38 plus 50, which leaves 4 units between the buttons.
    EXPECT_EQ(query.CancelButton().x(), query.horizontalUnits(92));
    EXPECT_EQ(query.height(), query.CancelButton().geometry().bottom() + 1 + 13);
    EXPECT_TRUE(query.OkButton().isDefault());
    EXPECT_EQ(query.Edit().selectedText(), "Лист1");
    EXPECT_EQ(query.minimumSize(), query.maximumSize());  // a dialog frame does not resize

    // A long prompt wraps within its width and pushes the rest down.
    TSSInputQuery wrapped("", QString("Очень длинное пояснение ").repeated(8), "", 0,
                          TFormBorderStyle::bsDialog);
    EXPECT_EQ(wrapped.Prompt().width(), wrapped.horizontalUnits(164));
    // More than two lines high, so the text has wrapped and not been cut off.
    EXPECT_GT(wrapped.Prompt().height(), 2 * wrapped.fontMetrics().height());
    EXPECT_GT(wrapped.height(), query.height());
}

TEST_F(InputQueryTest, ADefaultLongerThanTheMaximumShowsCutAndTypingStopsThere) {
    // The fourth argument is the greatest length, and 0 means no limit, as the second dialog
    // shows.
    TSSInputQuery query("", "Код:", "123456789", 5, TFormBorderStyle::bsDialog);
    EXPECT_EQ(query.Value(), "12345");
    // The default text starts out selected, so typing would replace it. Moving to the end without
    // selecting makes the new characters meet the limit instead.
    query.Edit().end(false);
    QTest::keyClicks(&query.Edit(), "678");
    EXPECT_EQ(query.Value(), "12345");

    TSSInputQuery unlimited("", "Код:", QString(300, 'x'), 0, TFormBorderStyle::bsDialog);
    EXPECT_EQ(unlimited.Value().size(), 300);
}

TEST_F(InputQueryTest, AResizableDialogGrowsOnlyInWidthWithTheEditAndButtonsFollowing) {
    TSSInputQuery query("", "Имя:", "", 0, TFormBorderStyle::bsSizeable);
    query.show();
    QApplication::processEvents();
    const QSize start = query.size();
    // Distances to the right side are taken before resizing and compared afterwards, which shows
    // that the edit stretches while the Cancel button moves.
    const int editMargin = start.width() - query.Edit().geometry().right();
    const int cancelMargin = start.width() - query.CancelButton().x();

    query.resize(start.width() + 120, start.height() + 80);
    QApplication::processEvents();
    // The extra 120 pixels of width are taken and the extra 80 of height refused.
    EXPECT_EQ(query.size(), QSize(start.width() + 120, start.height()));
    EXPECT_EQ(query.width() - query.Edit().geometry().right(), editMargin);
    EXPECT_EQ(query.width() - query.CancelButton().x(), cancelMargin);

    // The starting size is also the smallest, so shrinking brings the dialog back to it and no
    // further.
    query.resize(start.width() - 60, start.height() - 20);
    QApplication::processEvents();
    EXPECT_EQ(query.size(), start);
}

// Runs InputQueryEx and, once it shows, does `act` to it.
bool ask(QString& value, const std::function<void(TSSInputQuery&)>& act) {
    // Has to be queued before the call below, which returns only once the dialog is closed. `act`
    // is copied into the timer's function.
    QTimer::singleShot(0, [act] {
        if (auto* query = qobject_cast<TSSInputQuery*>(QApplication::activeModalWidget())) act(*query);
    });
    return InputQueryEx("Ввод", "Значение:", value, 10);
}

// Tries Escape, the Cancel button and closing the window after the text was edited; the caller's
// string has to survive these. Only the last case, Return, accepts the input.
TEST_F(InputQueryTest, OnlyOkChangesTheValue) {
    QString value = "было";
    EXPECT_FALSE(ask(value, [](TSSInputQuery& q) {
        q.Edit().setText("стало");
        QTest::keyClick(&q.Edit(), Qt::Key_Escape);
    }));
    EXPECT_EQ(value, "было");
    EXPECT_FALSE(ask(value, [](TSSInputQuery& q) {
        q.Edit().setText("стало");
        q.CancelButton().click();
    }));
    EXPECT_FALSE(ask(value, [](TSSInputQuery& q) {
        q.Edit().setText("стало");
        q.close();
    }));
    // Covers the Cancel button and the closing together, since either would have left the new text
    // here.
    EXPECT_EQ(value, "было");
    EXPECT_TRUE(ask(value, [](TSSInputQuery& q) {
        q.Edit().setText("стало");
        // Return reaches the OK button because it is the dialog's default.
        QTest::keyClick(&q.Edit(), Qt::Key_Return);
    }));
    EXPECT_EQ(value, "стало");
}

}  // namespace
