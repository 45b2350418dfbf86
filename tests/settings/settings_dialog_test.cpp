/*
 * Runs the real settings window on top of the scripted engine and a temporary settings file, and
 * works it with mouse clicks and key presses. Open builds the window from the stored values; OK
 * writes the file, passes the options on and closes, while the other ways out leave file and
 * engine alone. The window deletes itself after closing, so Closed has to run the deferred
 * deletions before it can tell. File associations are asked about through a scripted question and
 * written to folders inside the temporary directory.
 */
#include "settings_dialog/SettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include "tests/support/ControllerRig.h"
#include "tests/support/QtApplication.h"

namespace korimba {
namespace {

// Answers every question as told and records it.
class ScriptedQuestions : public Questions {
public:
    // Keeps caption and text as one string with a bar between them, so one comparison covers both.
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        asked.push_back(caption + "|" + text);
        return answer;
    }
    // No unless a test says otherwise, so a question that nobody expected changes nothing.
    bool answer = false;
    std::vector<std::string> asked;
};

// Holds the window through a QPointer, which turns null when Qt deletes the window. That makes it
// both the proof of closing and a guard against deleting it twice.
class SettingsDialogTest : public ::testing::Test, protected testing::ControllerRig {
protected:
    // Widgets cannot be created without a QApplication, so it is set up once before the first test
    // of the suite.
    static void SetUpTestSuite() { testing::NeedWidgets(); }
    // Runs before the members and the rig are destroyed, so a window still open goes before the
    // engine and settings it works on. After a close the pointer is null and the delete does
    // nothing.
    ~SettingsDialogTest() override { delete dialog; }

    void Open() {
        // Must be created with new, as the window deletes itself on close. The lookup knows a type
        // for mp3 only and gives an empty text for the rest, and the last callback does nothing,
        // so the tests start nothing on the system.
        dialog = new SettingsDialog(
            nullptr,
            {{engine, controller, settings, settingsFile, cdDrives, messages},
             questions,
             {{dir / "data", dir / "config"},
              [](const std::string& extension) { return extension == "mp3" ? "audio/mpeg" : ""; },
              [](const std::string&, const std::vector<std::string>&) {}},
             "/opt/korimba/korimba"});
        dialog->show();
        dialog->activateWindow();
        // Lets Qt handle the events of showing and activating, so that the controls are laid out
        // and visible before a test looks at them.
        QApplication::processEvents();
    }
    // Deleted once Qt has run the deletions it deferred.
    bool Closed() {
        // A window that deletes itself on close is only marked for deletion at first. Without this
        // call the pointer would still be set and each closing would look like a failure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }
    // Sends the key straight to the control, so it arrives even if the window system has not given
    // the window the focus. The focus is still asked for first, since what Enter does depends on
    // the button that has it.
    void Press(QWidget* target, Qt::Key keyCode) {
        target->setFocus();
        QKeyEvent key(QEvent::KeyPress, keyCode, Qt::NoModifier);
        QApplication::sendEvent(target, &key);
    }
    std::string Stored() { return testing::ReadFile(settingsFile.Path()); }

    QPointer<SettingsDialog> dialog;
    ScriptedQuestions questions;
};

TEST_F(SettingsDialogTest, EveryControlAtItsPlace) {
    Open();
    EXPECT_EQ(dialog->windowTitle(), "設定");
    EXPECT_EQ(dialog->size(), QSize(340, 164));
    // Equal limits mean that the user cannot resize the window; the places below are fixed in
    // pixels.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(dialog->isModal());

    struct Row {
        const char* name;
        const char* container;  // frame title; empty for the dialog itself
        QRect place;
        const char* caption;
    };
    // Places are relative to the parent, so a button at 8, 16 in a frame at 8, 8 sits at 16, 24 in
    // the window. The number in a button's name is its choice and not its position:
    // channelButton1, mono, stands above channelButton0.
    const Row rows[] = {
        {"frameDownSampling", "", {8, 8, 121, 73}, "ダウンサンプリング"},
        {"reductionButton0", "ダウンサンプリング", {8, 16, 105, 17}, "1/1 (44k→ 44k)"},
        {"reductionButton1", "ダウンサンプリング", {8, 32, 105, 17}, "1/2 (44k→ 22k)"},
        {"reductionButton2", "ダウンサンプリング", {8, 48, 105, 17}, "1/4 (44k→ 11k)"},
        {"frameChannels", "", {8, 88, 89, 57}, "出力ﾁｬﾝﾈﾙ"},
        {"channelButton1", "出力ﾁｬﾝﾈﾙ", {8, 16, 73, 17}, "モノラル"},
        {"channelButton0", "出力ﾁｬﾝﾈﾙ", {8, 32, 73, 17}, "ステレオ"},
        {"frameOutRate", "", {136, 8, 121, 41}, "出力レート"},
        {"outRateBox", "出力レート", {16, 16, 89, 18}, ""},
        {"fadeOutBox", "", {144, 56, 97, 13}, "フェードアウト"},
        {"fadeInBox", "", {144, 72, 97, 13}, "フェードイン"},
        {"frameCd", "", {136, 88, 121, 41}, "CD ROM"},
        {"cdDriveBox", "CD ROM", {16, 16, 97, 20}, ""},
        {"okButton", "", {104, 136, 73, 25}, "設定(&S)"},
        {"cancelButton", "", {184, 136, 73, 25}, "ｷｬﾝｾﾙ"},
        {"frameAssociations", "", {264, 8, 73, 153}, "関連付け"},
        {"associationButton0", "関連付け", {8, 16, 57, 25}, "*.mp3"},
        {"associationButton1", "関連付け", {8, 40, 57, 25}, "*.rmp"},
        {"associationButton2", "関連付け", {8, 64, 57, 25}, "*.m3u"},
        {"associationButton3", "関連付け", {8, 88, 57, 25}, "*.pls"},
    };
    for (const Row& row : rows) {
        const QWidget* control = dialog->findChild<QWidget*>(row.name);
        // ASSERT and not EXPECT, because the lines below use the pointer.
        ASSERT_NE(control, nullptr) << row.name;
        EXPECT_EQ(control->geometry(), row.place) << row.name;
        // The cast gives null when the parent is no frame, which stands for the window itself and
        // matches the empty container in the table.
        const auto* frame = qobject_cast<const QGroupBox*>(control->parentWidget());
        EXPECT_EQ(frame ? frame->title().toStdString() : "", row.container) << row.name;
        QString caption;
        // Frames keep their caption as a title and buttons as a text. The rate box and the drive
        // list are neither, so their caption stays empty.
        if (const auto* box = qobject_cast<const QGroupBox*>(control)) caption = box->title();
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            caption = button->text();
        EXPECT_EQ(caption.toStdString(), row.caption) << row.name;
        EXPECT_TRUE(control->isVisible()) << row.name;
    }
    // The default button is the one that Enter presses when no other button has the focus.
    EXPECT_TRUE(dialog->okButton->isDefault());
    EXPECT_FALSE(dialog->cdDriveBox->isEditable());
    EXPECT_EQ(dialog->outRateBox->maxLength(), 6);
    EXPECT_EQ(dialog->outRateBox->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(SettingsDialogTest, TheControlsShowWhatIsStored) {
    dir.Write("dor3_setting.ini",
              "[Option]\nreduction=1\nChannels=mono\nBitRate=192000\n"
              "FadeIn=ON\nCDDrive=/media/CDROM1/\n");
    // The stored drive is written in other capitals than the list has, and must still be found.
    cdDrives.SetDrives({"/media/cdrom0/", "/media/cdrom1/"});
    Open();
    EXPECT_TRUE(dialog->reductionButtons[1]->isChecked());
    EXPECT_TRUE(dialog->channelButtons[1]->isChecked());
    EXPECT_FALSE(dialog->channelButtons[0]->isChecked());
    EXPECT_EQ(dialog->outRateBox->text(), "192000");
    EXPECT_TRUE(dialog->fadeInBox->isChecked());
    EXPECT_FALSE(dialog->fadeOutBox->isChecked());
    ASSERT_EQ(dialog->cdDriveBox->count(), 2);
    EXPECT_EQ(dialog->cdDriveBox->itemText(1), "/media/cdrom1/");
    // The list box counts from 0 where the form's choice counts from 1, so the second drive is 1
    // here.
    EXPECT_EQ(dialog->cdDriveBox->currentIndex(), 1);
}

TEST_F(SettingsDialogTest, WithoutACdDriveTheListSaysSo) {
    Open();
    // ASSERT, so that the text of the entry is looked at only when there is exactly one.
    ASSERT_EQ(dialog->cdDriveBox->count(), 1);
    EXPECT_EQ(dialog->cdDriveBox->currentText(), "NOT FOUND");
    EXPECT_TRUE(dialog->reductionButtons[0]->isChecked());
    EXPECT_TRUE(dialog->channelButtons[0]->isChecked());
    EXPECT_EQ(dialog->outRateBox->text(), "44100");
}

// Six characters: the highest rates the engine accepts can be typed, and no
// more.
TEST_F(SettingsDialogTest, TheRateBoxTakesEveryRateTheEngineAccepts) {
    Open();
    dialog->outRateBox->clear();
    // Typed key by key, as a user would; the seventh character is dropped and the first six stay.
    QTest::keyClicks(dialog->outRateBox, "1234567");
    EXPECT_EQ(dialog->outRateBox->text(), "123456");

    dialog->outRateBox->clear();
    QTest::keyClicks(dialog->outRateBox, "176400");
    EXPECT_EQ(dialog->outRateBox->text(), "176400");
    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    EXPECT_NE(Stored().find("\nBitRate=176400\n"), std::string::npos) << Stored();
    // Nothing is playing, so OK has already passed the rate to the engine.
    EXPECT_EQ(engine.DecodeOptions().outputRate, 176400);
}

// Opening the dialog and pressing OK keeps the stored rate, whatever its
// length.
TEST_F(SettingsDialogTest, AStoredRateSurvivesOkUnchanged) {
    // 8000 and 192000 differ in length, so a box too short for the longer ones would store a cut
    // rate here.
    for (const char* rate : {"8000", "44100", "176400", "192000"}) {
        dir.Write("dor3_setting.ini", std::string("[Option]\nBitRate=") + rate + "\n");
        Open();
        EXPECT_EQ(dialog->outRateBox->text().toStdString(), rate);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        // Must also run before the next round, because Open puts a new window into the same
        // pointer.
        EXPECT_TRUE(Closed()) << rate;
        EXPECT_NE(Stored().find(std::string("\nBitRate=") + rate + "\n"), std::string::npos)
            << Stored();
        EXPECT_EQ(engine.DecodeOptions().outputRate, std::stoi(rate)) << rate;
    }
}

// OK as a click or as Enter outside the other buttons; Cancel, Escape and
// the close box discard.
TEST_F(SettingsDialogTest, OkWritesAndClosesTheOthersDiscard) {
    enum class Way { Click, EnterInTheBox, Cancel, EnterOnCancel, Escape, CloseBox };
    struct Row {
        Way way;
        bool written;
    };
    // Enter counts as OK from the rate box but as Cancel when the Cancel button has the focus.
    for (const Row& row :
         {Row{Way::Click, true}, Row{Way::EnterInTheBox, true}, Row{Way::Cancel, false},
          Row{Way::EnterOnCancel, false}, Row{Way::Escape, false}, Row{Way::CloseBox, false}}) {
        // File and recorded calls are cleared, so that what is found at the end of a round was
        // made by that round.
        std::filesystem::remove(settingsFile.Path());
        engine.ClearCalls();
        Open();
        // Three controls are changed in every round, also in those that discard, so that there is
        // something to be lost.
        QTest::mouseClick(dialog->channelButtons[1], Qt::LeftButton);
        QTest::mouseClick(dialog->reductionButtons[2], Qt::LeftButton);
        // "abc" is no number and is stored as 0, which the form accepts without a message here.
        dialog->outRateBox->setText("abc");
        switch (row.way) {
        case Way::Click: QTest::mouseClick(dialog->okButton, Qt::LeftButton); break;
        case Way::EnterInTheBox: Press(dialog->outRateBox, Qt::Key_Return); break;
        case Way::Cancel: QTest::mouseClick(dialog->cancelButton, Qt::LeftButton); break;
        case Way::EnterOnCancel: Press(dialog->cancelButton, Qt::Key_Return); break;
        case Way::Escape: Press(dialog->outRateBox, Qt::Key_Escape); break;
        case Way::CloseBox: dialog->close(); break;
        }
        const int index = int(row.way);
        EXPECT_TRUE(Closed()) << index;
        if (row.written) {
            // The whole file is compared: the section is created with the six keys in their order.
            // Fades and drive were not touched and get their default texts.
            EXPECT_EQ(Stored(),
                      "[Option]\nreduction=2\nChannels=mono\nBitRate=0\nFadeIn=OFF\n"
                      "FadeOut=OFF\nCDDrive=NOT FOUND\n")
                << index;
            EXPECT_EQ(engine.DecodeOptions().mono, 1) << index;
        } else {
            // The file was removed above, so its absence shows that nothing was written at all,
            // not even unchanged values.
            EXPECT_FALSE(std::filesystem::exists(settingsFile.Path())) << index;
            EXPECT_TRUE(engine.Calls().empty()) << index;
        }
    }
}

TEST_F(SettingsDialogTest, AnAssociationIsMadeOnlyOnYes) {
    Open();
    QTest::mouseClick(dialog->associationButtons[0], Qt::LeftButton);
    // ASSERT, as the next check reads the first entry.
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0],
              "KORIMBA|このアプリでは関連付けの解除はサポートしていません\r\n"
              "解除する場合は手動で行ってもらうことになります\r\n拡張子 mp3 "
              "に関連付けてよろしいですか？");
    // The answer is still no, so not even the folders may have been made.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));

    questions.answer = true;
    QTest::mouseClick(dialog->associationButtons[1], Qt::LeftButton);
    EXPECT_NE(questions.asked.back().find("拡張子 rmp に"), std::string::npos);
    // The lookup given in Open has no type for rmp, so a type is made from the extension:
    // audio/x-rmp. For mp3 it would have been the one returned.
    EXPECT_EQ(testing::ReadFile(dir / "config/mimeapps.list"),
              "[Default Applications]\naudio/x-rmp=korimba.desktop;\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "data/applications/korimba.desktop"));
    EXPECT_TRUE(dialog->isVisible());  // the dialog stays open
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace korimba
