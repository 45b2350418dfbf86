// The main window without the mouse: its keys, and the names screen readers
// and tool tips give its skinned controls. What screen readers are told of
// changes needs a screen reader's bus: the desktop test listens there.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <string>
#include <vector>

#include "engine_fake/ScriptedEngine.h"
#include "mainwindow/MainKeys.h"
#include "mainwindow/MainWindow.h"
#include "tests/mainwindow/TestSkin.h"
#include "tests/support/ControllerRig.h"
#include "tests/support/HeldPlaylistWorker.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingWindowOpener.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;

// The window has to be given a PetCare; empty bodies keep the pet out of these cases.
class NoPet : public PetCare {
public:
    void LoadPet() override {}
    void SavePet() override {}
    void GrowPet(std::int32_t, const std::string&, std::int32_t) override {}
};

// A base class rather than a member: bases are built before members, and Qt needs its application
// before the fixture's window, a widget, can exist.
struct Widgets {
    Widgets() { testing::NeedWidgets(); }
};

// Widgets has to stay first in the list of bases, because they are built in that order and the
// application must come before the rest.
class MainWindowAccessTest : private Widgets,
                             public ::testing::Test,
                             protected testing::PlaybackRig {
protected:
    // Connects the controller to the window, then makes three tracks known to both the engine and
    // the playlist before the window is set up. Each track is stereo and 185 seconds long, which
    // the display texts checked further down rely on.
    MainWindowAccessTest() {
        controller.ShowOn(window);
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
            paths.push_back(dir.Write(name, "x"));
            StreamInfo info{};
            info.channels = 2;
            info.bitRate = 128;
            info.samplingRate = 44100;
            info.totalSeconds = 185;
            engine.AddFile(paths.back(), info);
            playlist.AddEntry(paths.back());
        }
        window.EnsureLoaded();
    }

    QAccessibleInterface* Accessible() { return QAccessible::queryAccessibleInterface(&window); }
    // Finds a child by the name a screen reader would speak. An unknown name is recorded as a
    // failure here and gives null, since an assertion that returns at once cannot be used in a
    // function with a result.
    QAccessibleInterface* Control(const QString& name) {
        QAccessibleInterface* found = nullptr;
        for (int k = 0; k < Accessible()->childCount(); ++k)
            if (Accessible()->child(k)->text(QAccessible::Name) == name)
                found = Accessible()->child(k);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The second track playing, nothing recorded yet.
    void PlaySecond() {
        controller.OpenTrack(paths[1]);
        playlist.MarkPlaying(paths[1]);
        engine.Advance(7);
        // Forgets the calls made by opening the track, so that a case sees only those its own
        // action causes.
        engine.ClearCalls();
    }
    // Goes to the widget itself and not through the window system, so the case does not depend on
    // which window has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window, Qt::Key(key), modifiers);
    }

    Names paths;
    NoPet pet;
    Skin skin = testing::PlainSkin();
    testing::RecordingWindowOpener windows;
    PlaybackController controller{
        {engine, playlist, settings, settingsFile, cdDrives, messages, opens}};
    testing::HeldPlaylistWorker batches;
    // Declared last: members are built in order and destroyed in reverse, so the window comes
    // after everything it is given and goes before it.
    MainWindow window{{engine, controller, playlist, settingsFile, pet, random, skin, dir.Path(),
                       windows, batches.worker, [] {}, [] {}}};
};

TEST(MainKeys, EachKeyHasItsCommandAndOnlyWithoutModifiers) {
    struct Row {
        int key;
        Qt::KeyboardModifiers modifiers;
        KeyCommand command;
    };
    using A = PanelAction;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Fields not named in a row keep their defaults, so the comparison also proves that a key
    // commands nothing else; {} is a key that does nothing. The keypad's modifier is the exception
    // to the rule of no modifiers, and F10 counts only with Shift.
    const Row rows[] = {
        {Qt::Key_Z, none, {.action = A::Back}},
        {Qt::Key_X, none, {.action = A::Play}},
        {Qt::Key_C, none, {.action = A::Pause}},
        {Qt::Key_V, none, {.action = A::Stop}},
        {Qt::Key_B, none, {.action = A::Next}},
        {Qt::Key_L, none, {.action = A::Open}},
        {Qt::Key_Up, none, {.volumeStep = 5}},
        {Qt::Key_Down, Qt::KeypadModifier, {.volumeStep = -5}},
        {Qt::Key_Menu, none, {.menu = true}},
        {Qt::Key_F10, Qt::ShiftModifier, {.menu = true}},
        {Qt::Key_F10, none, {}},
        {Qt::Key_X, Qt::ControlModifier, {}},
        {Qt::Key_B, Qt::ShiftModifier, {}},
        {Qt::Key_Space, none, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CommandOfKey(row.key, row.modifiers), row.command)
            << QKeySequence(row.key | row.modifiers.toInt()).toString().toStdString();
}

// From the same state, the key and a click on the button (and a screen
// reader's press of it) make the same engine calls and leave the same track.
TEST_F(MainWindowAccessTest, EachKeyDoesWhatItsButtonDoes) {
    struct Row {
        int key;
        QPoint button;  // in the transport panel at 141, 22, rows of 9
        const char* name;
    };
    // The heights fall inside the rows: 22 + 22 = 44 lies in the third row, 40 to 48, which is
    // PLAY.
    const Row rows[] = {
        {Qt::Key_Z, {170, 22 + 13}, "前の曲"},   {Qt::Key_X, {170, 22 + 22}, "再生"},
        {Qt::Key_C, {170, 22 + 31}, "一時停止"}, {Qt::Key_V, {170, 22 + 40}, "停止"},
        {Qt::Key_B, {170, 22 + 49}, "次の曲"},
    };
    struct Outcome {
        Names calls;
        std::string path;
        bool operator==(const Outcome&) const = default;
    };
    for (const Row& row : rows) {
        std::vector<Outcome> outcomes;
        for (int way = 0; way < 3; ++way) {
            // Puts the same state back before each way, as the way before it may have paused,
            // stopped or changed the track. The second of three tracks has a different neighbour
            // on each side, so BACK and NEXT cannot be mistaken for each other.
            PlaySecond();
            if (way == 0) QTest::mouseClick(&window, Qt::LeftButton, {}, row.button);
            if (way == 1) Key(row.key);
            if (way == 2)
                Control(row.name)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
            outcomes.push_back({engine.CallNames(), engine.CurrentPath()});
        }
        // Without this, three ways that all did nothing would count as equal.
        EXPECT_FALSE(outcomes[0].calls.empty()) << row.name;
        EXPECT_EQ(outcomes[1], outcomes[0]) << "key of " << row.name;
        EXPECT_EQ(outcomes[2], outcomes[0]) << "screen reader's press of " << row.name;
    }
}

// L asks for files with the OPEN button's dialog.
TEST_F(MainWindowAccessTest, LOpensTheFileDialog) {
    std::vector<QString> asked;
    // Has to be armed before the click or key: a modal dialog holds up the call that opened it,
    // and the timer then fires in the dialog's own event loop, notes its class and closes it.
    const auto cancelWhenAsked = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                asked.push_back(dialog->metaObject()->className());
                dialog->close();
            }
        });
    };
    cancelWhenAsked();
    QTest::mouseClick(&window, Qt::LeftButton, {}, {170, 22 + 4});
    cancelWhenAsked();
    Key(Qt::Key_L);
    EXPECT_EQ(asked, (std::vector<QString>{"QFileDialog", "QFileDialog"}));
}

TEST_F(MainWindowAccessTest, TheArrowsStepTheVolumeWithinItsRange) {
    QAccessibleValueInterface* volume = Control("音量")->valueInterface();
    ASSERT_NE(volume, nullptr);
    volume->setCurrentValue(42);
    engine.ClearCalls();
    // Steps of 5: 42 goes up to 47, then down twice to 37, with one engine call for each key.
    Key(Qt::Key_Up);
    EXPECT_EQ(volume->currentValue().toInt(), 47);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(volume->currentValue().toInt(), 37);
    ASSERT_EQ(engine.Calls().size(), 3u);
    EXPECT_EQ(engine.Calls().back().name, "setVolume");
    // Both channels get the same volume, as the balance stands in the middle.
    EXPECT_EQ(engine.Calls().back().args, (std::vector<std::int32_t>{37, 37}));
    // More presses than needed: from 37 the twelfth gives 97, and the next stops at 100 instead of
    // 102.
    for (int press = 0; press < 30; ++press) Key(Qt::Key_Up);
    EXPECT_EQ(volume->currentValue().toInt(), 100);
}

TEST_F(MainWindowAccessTest, TheMenuKeyAndShiftF10OpenTheMenu) {
    window.show();
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        Key(modifiers == Qt::NoModifier ? Qt::Key_Menu : Qt::Key_F10, modifiers);
        // The key press returns while the menu is still open, which is why it can be found as the
        // active popup. It is closed again below so that the second key has to open it anew.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions()[0]->text(), "操作(&C)");
        menu->close();
    }
}

// Every control in reading order, where it stands at scale 2 and what it is.
TEST_F(MainWindowAccessTest, ScreenReadersSeeEachControlByItsName) {
    window.show();
    struct Row {
        const char* name;
        QAccessible::Role role;
        QRect place;
    };
    using Q = QAccessible;
    const Row rows[] = {
        {"開く", Q::Button, {141, 22, 76, 9}},
        {"前の曲", Q::Button, {141, 31, 76, 9}},
        {"再生", Q::Button, {141, 40, 76, 9}},
        {"一時停止", Q::Button, {141, 49, 76, 9}},
        {"停止", Q::Button, {141, 58, 76, 9}},
        {"次の曲", Q::Button, {141, 67, 76, 9}},
        {"プレイリスト", Q::Button, {88, 18, 19, 7}},
        {"イコライザ", Q::Button, {88, 25, 19, 7}},
        {"タグ編集", Q::Button, {88, 32, 19, 7}},
        {"最小化", Q::Button, {187, 1, 12, 10}},
        {"巻き上げ", Q::Button, {199, 1, 12, 10}},
        {"閉じる", Q::Button, {211, 1, 12, 10}},
        {"音量", Q::Slider, {3, 17, 11, 76}},
        {"バランス", Q::Slider, {132, 86, 50, 11}},
        {"時間", Q::StaticText, {15, 49, 113, 13}},
        {"タイトル", Q::StaticText, {15, 62, 113, 24}},
        {"音声の形式", Q::StaticText, {14, 86, 119, 10}},
        {"スペクトル", Q::Animation, {15, 17, 67, 24}},
        {"スライム", Q::Animation, {180, 77, 44, 23}},
    };
    QAccessibleInterface* accessible = Accessible();
    // Stops the case on a wrong count, since the loop below uses the same index for the rows and
    // the children.
    ASSERT_EQ(accessible->childCount(), int(std::size(rows)));
    window.ChooseScale(2);
    for (int k = 0; k < accessible->childCount(); ++k) {
        const Row& row = rows[k];
        QAccessibleInterface* control = accessible->child(k);
        EXPECT_EQ(control->text(QAccessible::Name), QString::fromUtf8(row.name));
        EXPECT_EQ(control->role(), row.role) << row.name;
        // Rows are in skin pixels, the screen reader's places in screen positions. PLAY at 141, 40
        // with 76 by 9 is expected 282, 80 from the window's corner with 152 by 18.
        const QRect onScreen(window.mapToGlobal(row.place.topLeft() * 2), row.place.size() * 2);
        EXPECT_EQ(control->rect(), onScreen) << row.name;
        EXPECT_EQ(control->parent(), accessible) << row.name;
        EXPECT_EQ(accessible->indexOfChild(control), k);
        // The way back: the centre of a control's place must lead to that same control.
        EXPECT_EQ(accessible->childAt(onScreen.center().x(), onScreen.center().y()), control)
            << row.name;
        EXPECT_FALSE(control->state().invisible) << row.name;
    }
    // Rolled up, the window keeps only its top strip, where the close button is. Controls below it
    // stay in the list, so they are still found by name, but are marked invisible.
    window.ToggleShade();
    EXPECT_FALSE(Control("閉じる")->state().invisible);
    EXPECT_TRUE(Control("再生")->state().invisible) << "rolled up out of sight";
}

TEST_F(MainWindowAccessTest, TheBarsGiveTheirValuesAndTheDisplaysTheirTexts) {
    engine.SetPlayBitRate(128);
    controller.OpenTrack(paths[0]);
    engine.Advance(65);
    // Brings the new position to the window: 65 seconds heard of 185 read as 01:05 / 03:05.
    controller.Refresh();
    const auto text = [&](const char* name) {
        QAccessibleTextInterface* shown = Control(name)->textInterface();
        EXPECT_NE(shown, nullptr) << name;
        return shown ? shown->text(0, shown->characterCount()).toStdString() : std::string();
    };
    EXPECT_EQ(text("時間"), "01:05 / 03:05");
    const TrackInfo& track = controller.Track();
    EXPECT_EQ(text("タイトル"), track.UpperLine + "\n" + track.LowerLine);
    EXPECT_EQ(text("音声の形式"), "128kbit 44 kHz stereo");

    QAccessibleValueInterface* balance = Control("バランス")->valueInterface();
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->currentValue().toInt(), 100);
    EXPECT_EQ(balance->minimumValue().toInt(), 0);
    EXPECT_EQ(balance->maximumValue().toInt(), 200);
    engine.ClearCalls();
    balance->setCurrentValue(150);  // the second channel at half the volume
    EXPECT_EQ(balance->currentValue().toInt(), 150);
    ASSERT_EQ(engine.Calls().size(), 1u);
    // One call carries both channels: the first stays at 100, and the second gets 200 - 150 = 50.
    EXPECT_EQ(engine.Calls()[0].args, (std::vector<std::int32_t>{100, 50}));
    EXPECT_EQ(Control("音量")->valueInterface()->maximumValue().toInt(), 100);
    // A control offers only what suits its role: a button has no value, a bar no text.
    EXPECT_EQ(Control("再生")->valueInterface(), nullptr);
    EXPECT_EQ(Control("音量")->textInterface(), nullptr);
}

// What Qt asks once the pointer rests on the window, and the pointer
// resting there.
TEST_F(MainWindowAccessTest, ToolTipsNameTheButtonsAndBars) {
    window.show();
    struct Row {
        QPoint at;
        const char* tip;
    };
    // The places without a tip come after ones with a tip, so that a tip is there to be taken
    // away.
    const Row rows[] = {
        {{170, 44}, "再生"}, {{95, 28}, "イコライザ"}, {{216, 5}, "閉じる"},
        {{8, 50}, "音量"},   {{150, 92}, "バランス"},  {{60, 70}, ""},  // the title
        {{100, 5}, ""},                                                 // the background
    };
    for (const int scale : {2, 1}) {
        window.ChooseScale(scale);
        for (const Row& row : rows) {
            const QPoint at = row.at * scale;
            // Sent directly, without the wait for the pointer to rest, and in window pixels: the
            // skin's place times the scale.
            QHelpEvent help(QEvent::ToolTip, at, window.mapToGlobal(at));
            QApplication::sendEvent(&window, &help);
            const std::string where = std::to_string(row.at.x()) + "," +
                                      std::to_string(row.at.y()) + " at scale " +
                                      std::to_string(scale);
            // An empty tip means that none may show. Qt takes a tip down after a short delay, so
            // that branch waits instead of checking at once.
            if (*row.tip)
                EXPECT_EQ(QToolTip::text(), QString::fromUtf8(row.tip)) << where;
            else
                EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) << where;
        }
    }
    QToolTip::hideText();
    // The whole path this time, with Qt's own delay before it asks for a tip. The loop ended at
    // scale 1, so skin pixels are window pixels here, and 67 is the first line of the NEXT row.
    QTest::mouseMove(&window, {170, 67});
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QToolTip::isVisible() && QToolTip::text() == "次の曲"; }, 5000))
        << "no tool tip after the pointer rested: " << QToolTip::text().toStdString();
}

}  // namespace
}  // namespace korimba
