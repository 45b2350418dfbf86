// The owner of the secondary windows: one dialog of each kind at a time,
// owned as asked, brought forward rather than loaded again.
#include "secondary_windows/SecondaryWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <vector>

#include "tag_editor/TagEditorWindow.h"
#include "tests/support/QtApplication.h"
#include "tests/windows/SecondaryWindowsRig.h"

namespace korimba {
namespace {

class SecondaryWindowsTest : public ::testing::Test, protected testing::SecondaryWindowsRig {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    ~SecondaryWindowsTest() override {
        for (EqualizerWindow* window : Equalizers()) delete window;
    }

    // The open settings dialogs of the owner.
    QList<SettingsDialog*> Settings() { return owner.findChildren<SettingsDialog*>(); }
    // The open equalizer dialogs, owned or not.
    static std::vector<EqualizerWindow*> Equalizers() {
        std::vector<EqualizerWindow*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<EqualizerWindow*>(widget);
                window && window->isVisible())
                found.push_back(window);
        }
        return found;
    }
};

// A second show brings the open dialog forward; after a close the next show
// makes a fresh one, which reads the file again.
TEST_F(SecondaryWindowsTest, TheSettingsDialogIsOneAtATimeAndFreshAfterAClose) {
    windows.ShowSettings(owner);
    ASSERT_EQ(Settings().size(), 1);
    QPointer<SettingsDialog> first = Settings()[0];
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), &owner);

    first->outRateBox->setText("12345");
    windows.ShowSettings(owner);
    ASSERT_EQ(Settings().size(), 1);
    EXPECT_EQ(Settings()[0], first.data());
    EXPECT_EQ(first->outRateBox->text(), "12345");  // as the user left it

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    windows.ShowSettings(owner);
    ASSERT_EQ(Settings().size(), 1);
    EXPECT_EQ(Settings()[0]->outRateBox->text(), "44100");
}

TEST_F(SecondaryWindowsTest, EqualizerShownAgainComesForwardAsItWas) {
    windows.ShowEqualizer(nullptr);
    ASSERT_EQ(Equalizers().size(), 1u);
    EqualizerWindow* first = Equalizers().front();
    EXPECT_EQ(first->parentWidget(), nullptr);
    first->bandSliders[3]->setValue(-50);  // not applied
    windows.ShowEqualizer(&owner);
    ASSERT_EQ(Equalizers().size(), 1u);
    EXPECT_EQ(Equalizers().front(), first);
    EXPECT_EQ(first->bandSliders[3]->value(), -50);
    EXPECT_TRUE(first->applyButton->isEnabled());

    // Closed, it goes; the next show loads a new one, owned as asked.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Equalizers().empty());
    windows.ShowEqualizer(&owner);
    ASSERT_EQ(Equalizers().size(), 1u);
    EqualizerWindow* second = Equalizers().front();
    EXPECT_EQ(second->parentWidget(), &owner);
    EXPECT_EQ(second->bandSliders[3]->value(), 0);
    EXPECT_FALSE(second->applyButton->isEnabled());
    EXPECT_TRUE(engine.Calls().empty());
}

// Tag editors open without owner, one per call, up to ten.
TEST_F(SecondaryWindowsTest, EveryCallOpensATagEditorOfItsOwn) {
    const auto editors = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += dynamic_cast<TagEditorWindow*>(window) != nullptr && window->isVisible();
        return count;
    };
    windows.OpenTagEditor("");
    windows.OpenTagEditor("");
    EXPECT_EQ(editors(), 2);
    windows.OpenTagEditor(dir.Path() + "/missing.mp3");
    EXPECT_EQ(editors(), 2);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace korimba
