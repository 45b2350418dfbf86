#include "windows/SecondaryWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "tests/support/ControllerRig.h"
#include "tests/support/QtApplication.h"

namespace korimba {
namespace {

class NoQuestions : public Questions {
public:
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

class SecondaryWindowsTest : public ::testing::Test, protected testing::ControllerRig {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    // The open settings dialogs of the owner.
    QList<FrmSetting*> Settings() { return owner.findChildren<FrmSetting*>(); }

    QWidget owner;
    PetState pet;
    NoQuestions questions;
    SecondaryWindows windows{{playlist,
                              controller,
                              cdDrives,
                              messages,
                              pet,
                              random,
                              LoadSkin(),
                              dir.Path() + "/",
                              {engine, controller, settings, settingsFile, cdDrives, messages},
                              questions}};
};

// A second show brings the open dialog forward; after a close the next show
// makes a fresh one, which reads the file again.
TEST_F(SecondaryWindowsTest, TheSettingsDialogIsOneAtATimeAndFreshAfterAClose) {
    windows.ShowSettings(owner);
    ASSERT_EQ(Settings().size(), 1);
    QPointer<FrmSetting> first = Settings()[0];
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), &owner);

    first->TeOutRate->setText("12345");
    windows.ShowSettings(owner);
    ASSERT_EQ(Settings().size(), 1);
    EXPECT_EQ(Settings()[0], first.data());
    EXPECT_EQ(first->TeOutRate->text(), "12345");  // as the user left it

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    windows.ShowSettings(owner);
    ASSERT_EQ(Settings().size(), 1);
    EXPECT_EQ(Settings()[0]->TeOutRate->text(), "44100");
}

}  // namespace
}  // namespace korimba
