/*
 * Checks that pressing a registered widget lets a formula editor lose the focus without ending its
 * editing, while pressing another widget ends it. The parameterized fixture puts the editor beside
 * registered and unregistered widgets and gives it the focus; a click then moves the focus, and
 * the editor asks the registry at that moment whether a control is pressed. A second fixture
 * exercises the registry by itself: its indexes, its pressed flag, and what happens when a widget
 * or a registry is destroyed first.
 */
#include "control/SSClickedControls.h"

#include "sheetview/TestApp.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tabulon;

namespace {

// Stands in for the formula editor: it ends its editing when it loses the focus, unless a
// registered control is being pressed.
class FormulaEditorStandIn : public QLineEdit {
public:
    FormulaEditorStandIn(TClickedControls& registry, QWidget* parent)
        : QLineEdit(parent), registry_(registry) {}
    bool editing = true;

protected:
    void focusOutEvent(QFocusEvent* event) override {
        // The registry is asked while the focus is leaving, so a flag set any later would not save
        // the editing. Nothing here sets editing back to true, so one missed press stays visible
        // to the test.
        if (!registry_.IsControlPressed()) editing = false;
        QLineEdit::focusOutEvent(event);
    }

private:
    TClickedControls& registry_;
};

// A registered widget that passes the focus to another one as it is pressed, as a pane does when
// it focuses its main child.
class FocusPasser : public QWidget {
public:
    FocusPasser(QWidget* target, QWidget* parent) : QWidget(parent), target_(target) {
        // Without a focus policy the click itself moves no focus; the only move is the one made in
        // mousePressEvent.
        setFocusPolicy(Qt::NoFocus);
        setMinimumSize(20, 20);
    }

protected:
    // The focus changes in the middle of the press, so the editor hears of it before the release,
    // and the new focus widget need not be a registered one.
    void mousePressEvent(QMouseEvent* /*event*/) override { target_->setFocus(Qt::OtherFocusReason); }

private:
    QWidget* target_;
};

// How a press reaches a widget: through its window, as the window system delivers it, or to the
// widget directly, as test tools do. Both must set the flag before the editor hears of the focus.
enum class Delivery { ThroughWindow, ToWidget };

class ClickedControlsTest : public sheetview::test::WidgetTest,
                            public ::testing::WithParamInterface<Delivery> {
protected:
    ClickedControlsTest() {
        auto* layout = new QHBoxLayout(&window);
        for (QWidget* widget :
             std::initializer_list<QWidget*>{editor, registered, unregistered, container, passer}) {
            layout->addWidget(widget);
        }
        // The layout gives the inner line edit an area inside the container, so that a click at
        // its centre lands on it.
        new QHBoxLayout(container);
        container->layout()->addWidget(inner);
        registry.Add(registered);
        registry.Add(container);
        registry.Add(passer);
        window.show();
        // The clicks need a window that is on screen, and the editor must hold the focus before a
        // test can take it away.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        editor->setFocus();
    }
    void click(QWidget* widget) {
        if (GetParam() == Delivery::ThroughWindow) {
            // A QWindow takes positions in its own coordinates, so the widget's centre is mapped
            // to the window first.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                              widget->mapTo(&window, widget->rect().center()));
        } else {
            QTest::mouseClick(widget, Qt::LeftButton);
        }
    }

    // Declared before the window so that it is destroyed after it: the editor keeps a reference to
    // the registry and may still ask it while the window goes down. The widgets below also depend
    // on their order, as passer is built from unregistered.
    TClickedControls registry;
    QWidget window;
    FormulaEditorStandIn* editor = new FormulaEditorStandIn(registry, &window);
    QPushButton* registered = new QPushButton("fx", &window);
    QPushButton* unregistered = new QPushButton("Другая", &window);
    QWidget* container = new QWidget(&window);
    QLineEdit* inner = new QLineEdit(container);
    FocusPasser* passer = new FocusPasser(unregistered, &window);
};

TEST_P(ClickedControlsTest, PressOnARegisteredButtonKeepsTheFormulaEditing) {
    // Starts as true, so the test also fails if the clicked signal does not come.
    bool pressedInClick = true;
    QObject::connect(registered, &QPushButton::clicked,
                     [&] { pressedInClick = registry.IsControlPressed(); });
    click(registered);
    EXPECT_TRUE(editor->editing);
    EXPECT_EQ(QApplication::focusWidget(), registered);  // the focus did move
    // The button's own click handling runs after the flag was cleared.
    EXPECT_FALSE(pressedInClick);
    EXPECT_FALSE(registry.IsControlPressed());
}

// The line edit is not registered itself; the press counts because its parent container is.
TEST_P(ClickedControlsTest, PressInsideARegisteredWidgetKeepsTheFormulaEditing) {
    click(inner);
    EXPECT_TRUE(editor->editing);
    EXPECT_EQ(QApplication::focusWidget(), inner);
}

TEST_P(ClickedControlsTest, PressOnARegisteredWidgetThatPassesTheFocusOnKeepsTheFormulaEditing) {
    click(passer);
    EXPECT_TRUE(editor->editing);
    EXPECT_EQ(QApplication::focusWidget(), unregistered);
}

TEST_P(ClickedControlsTest, PressOnAnUnregisteredButtonEndsTheEditing) {
    click(unregistered);
    EXPECT_FALSE(editor->editing);
    EXPECT_FALSE(registry.IsControlPressed());
}

// The returned 0 is the index the button had as the first one added. From then on it behaves like
// the unregistered button.
TEST_P(ClickedControlsTest, AButtonNoLongerRegisteredEndsTheEditing) {
    EXPECT_EQ(registry.Remove(registered), 0);
    click(registered);
    EXPECT_FALSE(editor->editing);
}

INSTANTIATE_TEST_SUITE_P(Deliveries, ClickedControlsTest,
                         ::testing::Values(Delivery::ThroughWindow, Delivery::ToWidget),
                         [](const auto& info) {
                             // These names become part of the test names, which may hold letters,
                             // digits and underscores but no spaces.
                             return info.param == Delivery::ThroughWindow ? "ThroughWindow" : "ToWidget";
                         });

class ClickedControlsRegistry : public sheetview::test::WidgetTest {
protected:
    TClickedControls registry;
    QWidget window;
};

TEST_F(ClickedControlsRegistry, KeepsOneEntryPerWidgetAndAnswersIndexes) {
    auto* first = new QPushButton(&window);
    auto* second = new QPushButton(&window);
    EXPECT_EQ(registry.Add(first), 0);
    EXPECT_EQ(registry.Add(second), 1);
    EXPECT_EQ(registry.Add(first), -1);
    EXPECT_EQ(registry.Add(nullptr), -1);
    EXPECT_EQ(registry.Count(), 2);
    // Removing answers the index the entry had and closes the gap: second moves down to 0, so
    // adding first again gives 1.
    EXPECT_EQ(registry.Remove(first), 0);
    EXPECT_EQ(registry.Remove(first), -1);
    EXPECT_EQ(registry.Remove(nullptr), -1);
    EXPECT_EQ(registry.Add(first), 1);
    registry.Clear();
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_FALSE(registry.PressControl(first));
}

// PressControl answers true just for the press that sets the flag. Presses are not counted, so one
// reset is enough after two calls.
TEST_F(ClickedControlsRegistry, ASecondPressBeforeTheReleaseChangesNothing) {
    auto* button = new QPushButton(&window);
    registry.Add(button);
    EXPECT_TRUE(registry.PressControl(button));
    EXPECT_FALSE(registry.PressControl(button));
    EXPECT_TRUE(registry.IsControlPressed());
    registry.ResetControlPressed();
    EXPECT_FALSE(registry.IsControlPressed());
}

// The release goes to a button that was not added to the registry, so the flag must not depend on
// the pressed widget seeing its own release.
TEST_F(ClickedControlsRegistry, AReleaseElsewhereClearsTheFlag) {
    auto* button = new QPushButton(&window);
    auto* elsewhere = new QPushButton(&window);
    registry.Add(button);
    window.show();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(registry.IsControlPressed());
    QTest::mouseRelease(elsewhere, Qt::LeftButton);
    EXPECT_FALSE(registry.IsControlPressed());
}

TEST_F(ClickedControlsRegistry, AWidgetDestroyedWhileRegisteredLeavesTheRegistry) {
    auto* gone = new QPushButton(&window);
    auto* kept = new QPushButton(&window);
    registry.Add(gone);
    registry.Add(kept);
    delete gone;
    EXPECT_EQ(registry.Count(), 1);
    // Index 0 shows that the entry of the deleted button was taken out and the next one moved up.
    EXPECT_EQ(registry.Remove(kept), 0);
    // A registry that goes first leaves its widgets working.
    auto early = std::make_unique<TClickedControls>();
    early->Add(kept);
    early.reset();
    window.show();
    // There is nothing to compare here: the click passes if it does not reach into the destroyed
    // registry.
    QTest::mouseClick(kept, Qt::LeftButton);
}

}  // namespace
