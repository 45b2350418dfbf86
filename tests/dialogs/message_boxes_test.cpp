#include "dialogs/QtMessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "tests/support/QtApplication.h"

namespace korimba {
namespace {

class QtMessageBoxesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    // Two windows of the program side by side, neither active yet.
    QtMessageBoxesTest() {
        for (QWidget* window : {&left, &right}) {
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            window->show();
        }
        left.setGeometry(40, 60, 360, 280);
        right.setGeometry(430, 200, 330, 340);
    }

    static void Activate(QWidget& window) {
        window.activateWindow();
        QElapsedTimer waited;
        waited.start();
        while (QApplication::activeWindow() != &window && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(QApplication::activeWindow(), &window);
    }

    // Where the next box opens; it is then answered with its default button.
    QRect WhereTheBoxOpens(const std::function<void()>& show) {
        QRect shownAt;
        QTimer::singleShot(0, [&shownAt] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownAt = box->frameGeometry();
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        });
        show();
        return shownAt;
    }

    static void ExpectCentredOn(const QRect& box, const QWidget& window) {
        const QPoint offset = box.center() - window.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2)
            << "box at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }

    QWidget left, right;
    FormScale scale;
    QtMessageBoxes messages{scale};
    QtQuestions questions{scale};
};

// The association question over the settings dialog, an error over the
// playlist window: each box over the window the user is in, and a second box
// right after a first over the same one.
TEST_F(QtMessageBoxesTest, ABoxOpensCentredOnTheActiveWindow) {
    Activate(left);
    ExpectCentredOn(WhereTheBoxOpens([this] {
                        messages.ShowMessage("読めません", "KORIMBA", MessageIcon::None);
                    }),
                    left);
    Activate(right);
    ExpectCentredOn(WhereTheBoxOpens([this] { EXPECT_TRUE(questions.AskYesNo("?", "KORIMBA")); }),
                    right);
    ExpectCentredOn(WhereTheBoxOpens([this] {
                        messages.ShowMessage("読めません", "KORIMBA", MessageIcon::Critical);
                    }),
                    right);
}

// A message while another of the program's windows is the one the user is
// in goes over it, not over the main window; before the user was in any,
// over the main window; once the user's window has gone, over the main
// window again.
TEST_F(QtMessageBoxesTest, WithoutAnActiveWindowABoxOpensOverTheMainWindow) {
    messages.SetMainWindow(&right);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    ExpectCentredOn(WhereTheBoxOpens([this] {
                        messages.ShowMessage("曲を開けません", "KORIMBA", MessageIcon::None);
                    }),
                    right);
    Activate(left);
    ExpectCentredOn(WhereTheBoxOpens([this] {
                        messages.ShowMessage("曲を開けません", "KORIMBA", MessageIcon::None);
                    }),
                    left);
    left.hide();
    ExpectCentredOn(WhereTheBoxOpens([this] {
                        messages.ShowMessage("曲を開けません", "KORIMBA", MessageIcon::None);
                    }),
                    right);
}

}  // namespace
}  // namespace korimba
