/*
 * Drives the about box through its child widgets, found by object name, and checks its layout, its
 * texts and what each way of pressing does to the pet in the keeper. The fixture holds a keeper on
 * an empty temporary directory, a reference to that keeper's state and a guarded pointer to the
 * box. A test opens the box, presses, and then asks whether the box is gone. The press tests run
 * for a click, Enter and Escape alike. main builds the QApplication first, since no widget can
 * exist without one.
 */
#include "pet_dialog/AboutBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "tests/support/TempDir.h"

namespace korimba {
namespace {

enum class Press { Click, Enter, Escape };
// GoogleTest finds this by argument lookup, so a parameter shows as a word in listings and
// failures.
void PrintTo(Press press, std::ostream* out) {
    *out << (press == Press::Click ? "click" : press == Press::Enter ? "Enter" : "Escape");
}

class AboutBoxTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the box goes while its keeper still exists. If the
    // box has already deleted itself, the QPointer is null and the delete does nothing.
    ~AboutBoxTest() override { delete box; }

    void Open(const std::string& title = "KORIMBA Ver 0.15") {
        box = new AboutBox(nullptr, keeper, title);
        box->show();
    }
    template <typename T>
    T* Control(const char* name) const {
        T* control = box->findChild<T*>(name);
        // Not an ASSERT, because the fatal form cannot be used in a function that returns a value.
        // A caller that dereferences the null still crashes, but the missing name is reported
        // first.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLabel* Label(const char* name) const { return Control<QLabel>(name); }
    QLineEdit* Entry() const { return Control<QLineEdit>("nameEntry"); }
    QPushButton* Ok() const { return Control<QPushButton>("okButton"); }

    void Do(Press press) {
        if (press == Press::Click) {
            Ok()->click();
            return;
        }
        // A key goes to the focused widget, as from a keyboard, and Qt passes it up to the parents
        // when that widget ignores it. Without any focus the box gets it directly.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box.data();
        QKeyEvent key(QEvent::KeyPress, press == Press::Enter ? Qt::Key_Return : Qt::Key_Escape,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &key);
    }
    bool Closed() {
        // A box that deletes itself later waits for an event loop, and none runs here, so pending
        // deletes are delivered by hand. True therefore means destroyed, not just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return box.isNull();
    }

    testing::TempDir dir;
    RandomGenerator random;
    // Must stay below dir and random: members are built in declared order and this initializer
    // uses both.
    PetKeeper keeper{{dir / "data.dat", random}};
    // Expected to follow every change the box makes in the keeper, so a test that compares before
    // and after takes its own copy.
    const PetState& pet = keeper.State();
    QPointer<AboutBox> box;
};

TEST_F(AboutBoxTest, ControlsSitAtTheirPlaces) {
    Open();
    EXPECT_EQ(box->size(), QSize(AboutBox::kWidth, AboutBox::kHeight));
    // Equal limits mean that the user cannot resize the box.
    EXPECT_EQ(box->minimumSize(), box->maximumSize());
    struct Place {
        const char* name;
        QRect rect;
    };
    // The owner label lies across the name label and the entry. That works because the tests below
    // let just one of the two groups be visible.
    for (const Place& place :
         {Place{"icon", {10, 2, 32, 32}}, Place{"nameLabel", {10, 42, 24, 12}},
          Place{"nameEntry", {40, 40, 121, 18}}, Place{"ownerLabel", {12, 44, 144, 12}},
          Place{"okButton", {12, 60, 156, 21}}})
        EXPECT_EQ(Control<QWidget>(place.name)->geometry(), place.rect) << place.name;
    EXPECT_EQ(Label("titleLabel")->pos(), QPoint(48, 2));
    EXPECT_EQ(Label("creditLabel")->pos(), QPoint(64, 20));
    EXPECT_EQ(Label("creditLabel")->text(), "製作  ぽるかどん");
    EXPECT_EQ(Label("titleLabel")->palette().color(QPalette::WindowText), QColor(192, 0, 192));
    EXPECT_EQ(Label("creditLabel")->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(Label("titleLabel")->font().pixelSize(), 13);
    EXPECT_EQ(Label("ownerLabel")->font().pixelSize(), 11);
    EXPECT_TRUE(Ok()->isDefault());
    EXPECT_EQ(Entry()->maxLength(), 15);

    // Samples one column through the line between header and controls: grey at y 36, white at 37
    // and 38, background again at 39. Image and widget coordinates agree at a device pixel ratio
    // of 1.
    const QImage image = box->grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 36), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(100, 37), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(100, 38), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(100, 39), QColor(192, 192, 192));
}

TEST_F(AboutBoxTest, ShowsTheOwnersIcon) {
    // A box made as this widget's child dies with it at the end of the test; the QPointer then
    // keeps the fixture from deleting it twice.
    QWidget owner;
    QPixmap icon(32, 32);
    icon.fill(Qt::red);
    owner.setWindowIcon(QIcon(icon));
    box = new AboutBox(&owner, keeper, "KORIMBA Ver 0.15");
    // A widget with a parent is drawn inside it unless it has a window flag.
    EXPECT_TRUE(box->isWindow());
    EXPECT_EQ(Label("icon")->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
}

TEST_F(AboutBoxTest, TitleAndCaptionTakeTheSameForm) {
    struct Form {
        const char* title;
        const char* caption;
    };
    // The caption keeps the title's first word and drops the version: "KORIMBA Ver 0.15" gives
    // "KORIMBA" and the fixed ending.
    for (const Form& form : {Form{"こりんばくん Ver0.15", "こりんばくんのバージョン情報"},
                             Form{"KORIMBA Ver 0.15", "KORIMBAのバージョン情報"}}) {
        Open(form.title);
        EXPECT_EQ(Label("titleLabel")->text(), form.title);
        EXPECT_EQ(box->windowTitle(), form.caption);
        // Open just overwrites the pointer, so each box has to go before the next round.
        delete box;
    }
}

TEST_F(AboutBoxTest, WithoutOwnerOffersTheEntry) {
    Open();
    EXPECT_EQ(Ok()->text(), "登 録");
    // isVisible is true only while the box itself is shown too, so this relies on the show call in
    // Open.
    EXPECT_TRUE(Entry()->isVisible());
    EXPECT_TRUE(Label("nameLabel")->isVisible());
    EXPECT_EQ(Label("nameLabel")->text(), "名前");
    EXPECT_FALSE(Label("ownerLabel")->isVisible());
}

class AboutBoxPressTest : public AboutBoxTest, public ::testing::WithParamInterface<Press> {};

// The button does nothing with an empty name; Escape leaves the box.
TEST_P(AboutBoxPressTest, AnEmptyNameRegistersNothing) {
    Open();
    Do(GetParam());
    EXPECT_EQ(Closed(), GetParam() == Press::Escape);
    EXPECT_EQ(pet, PetState{});
    // After Escape there is no box left to search for the button.
    if (box) EXPECT_EQ(Ok()->text(), "登 録");
}

TEST_P(AboutBoxPressTest, ANameIsRecordedAndTheNextPressCloses) {
    Open();
    Entry()->setFocus();
    Entry()->setText(" ぽるかどん");
    // With a name in the entry all three presses register it, Escape included, and the box stays
    // open.
    Do(GetParam());
    ASSERT_FALSE(Closed());
    EXPECT_EQ(pet.OwnerName, " ぽるかどん") << "as typed";
    EXPECT_GE(pet.MajorStat1, 150) << "a new pet";
    EXPECT_LE(pet.MajorStat1, 299);
    EXPECT_FALSE(Entry()->isVisible());
    EXPECT_FALSE(Label("nameLabel")->isVisible());
    EXPECT_TRUE(Label("ownerLabel")->isVisible());
    // Four spaces: three belong to the label and the fourth is the name's own leading one. The
    // name without it shows three in the next test.
    EXPECT_EQ(Label("ownerLabel")->text(), "ユーザー名    ぽるかどん");
    EXPECT_EQ(Ok()->text(), "Ｏ Ｋ");

    // A copy, since pet follows the keeper. The second press must close the box without making
    // another pet.
    const PetState created = pet;
    Do(GetParam());
    EXPECT_TRUE(Closed());
    EXPECT_EQ(pet, created);
}

TEST_P(AboutBoxPressTest, WithAnOwnerShowsTheNameAndCloses) {
    keeper.NewPet("ぽるかどん");
    const PetState owned = pet;
    Open();
    EXPECT_EQ(Ok()->text(), "Ｏ Ｋ");
    EXPECT_EQ(Label("ownerLabel")->text(), "ユーザー名   ぽるかどん");
    EXPECT_TRUE(Label("ownerLabel")->isVisible());
    EXPECT_FALSE(Entry()->isVisible());
    EXPECT_FALSE(Label("nameLabel")->isVisible());
    Do(GetParam());
    EXPECT_TRUE(Closed());
    EXPECT_EQ(pet, owned);
}

INSTANTIATE_TEST_SUITE_P(AboutBox, AboutBoxPressTest,
                         ::testing::Values(Press::Click, Press::Enter, Press::Escape));

TEST_F(AboutBoxTest, FifteenJapaneseCharactersFillTheThirtyNameBytes) {
    Open();
    // Sixteen characters, one more than the entry's limit, so the last one is cut off.
    Entry()->setText("秘密結社ぽるかどん秘密結社ぽるか");
    EXPECT_EQ(Entry()->text(), "秘密結社ぽるかどん秘密結社ぽる") << "the field takes 15 characters";
    Ok()->click();
    EXPECT_EQ(pet.OwnerName, "秘密結社ぽるかどん秘密結社ぽる");
    // Fifteen characters of two bytes each leave no zero byte, so readers of these bytes cannot
    // count on a terminator.
    EXPECT_EQ(std::count(pet.OwnerNameBytes.begin(), pet.OwnerNameBytes.end(), 0), 0);
}

}  // namespace
}  // namespace korimba

// The application lives on main's stack: kept in a static it would outlive
// Qt's own statics, and the keyboard device Qt makes for the key presses
// above would crash the program's exit.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Has to happen before the QApplication is built, which picks its platform then. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
