/*
 * Drives a live playlist window through its menu items, keys, drops and double-clicks, and checks
 * what reaches the playlist, the controller, the recorded messages and the list box. A test fills
 * the playlist, calls Open, scripts the dialog answers and triggers commands, then compares
 * Entries, the playlist's own paths, or Shown, the text in the list box's model. Searches, Load
 * and drops that need reading finish on a worker, so such a test can look at the state in between
 * and must call Finish before it judges the result. The process's current folder is shared by the
 * whole program and moved by the window, so the fixture puts it back after each test.
 */
#include "playlist_window/PlaylistWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ControllerRig.h"
#include "tests/support/FileDrop.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingWindowOpener.h"
#include "tests/support/ScriptedFileDialogs.h"

namespace korimba {
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// The window with its dialogs answered by the test.
class ScriptedPlaylistWindow : public PlaylistWindow {
public:
    using PlaylistWindow::PlaylistWindow;
    // An empty answer stands for a cancelled dialog. The shown list gains a record for each dialog
    // opened, so its size also tells whether a command got as far as asking.
    testing::ScriptedFileDialogs dialogs;

protected:
    FileDialogs& Dialogs() override { return dialogs; }
};

// The rig is a base class, so the playlist, controller, engine and message record exist before
// this fixture's members and outlive the window that refers to them.
class PlaylistWindowTest : public ::testing::Test, protected testing::ControllerRig {
protected:
    // Qt needs its application object before the first widget is constructed, hence the set-up
    // ahead of the first fixture.
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    // The window goes first, while everything it refers to is still alive; if it was closed in the
    // test the pointer is already null and the delete does nothing. The current folder is put back
    // last, because the window can change it, and before the temporary folders are destroyed with
    // the members.
    ~PlaylistWindowTest() override {
        delete window;
        fs::current_path(startFolder);
    }

    testing::RecordingWindowOpener windows;

    // Needs that no window is open: a second call would overwrite the only pointer to the first
    // window, which has no parent to delete it. Entries added before this call test what the
    // window shows at the start, later ones test its updates.
    ScriptedPlaylistWindow& Open() {
        window = new ScriptedPlaylistWindow({playlist, controller, cdDrives, messages, memory,
                                             programFolder.Path(), icon, windows});
        window->show();
        return *window;
    }
    // Gives the paths as the playlist stores them, byte for byte and without needing a window,
    // unlike Shown.
    Names Entries() const {
        Names names;
        for (const PlaylistEntry& entry : playlist.Entries()) names.push_back(entry.path);
        return names;
    }
    // Reads the display text from the model, so it covers both the updating of rows and the
    // conversion of names to characters. The window must be open.
    Names Shown() const {
        Names names;
        const QAbstractItemModel& model = *window->listBox->model();
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(model.index(row, 0).data().toString().toStdString());
        return names;
    }
    // Asks for the selection, not for the current row, as Qt keeps the two apart and a row can be
    // current without being selected.
    int SelectedRow() const {
        const QModelIndexList rows = window->listBox->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? -1 : rows.front().row();
    }
    // Setting the current index on the view makes the row current and selects it too, which the
    // commands on the selected entry rely on.
    void Select(int row) {
        window->listBox->setCurrentIndex(window->listBox->model()->index(row, 0));
    }
    // Puts a file on disk and registers the same path with the engine, so that both a check for
    // the file and an attempt to play it succeed. The content is a dummy, since the engine gets
    // its stream details here.
    std::string Track(const std::string& name) {
        const std::string path = dir.Write(name, "x");
        engine.AddFile(path, StreamInfo{});
        return path;
    }
    // A Qt scroll area takes its drag and drop events on the viewport, so the drop is aimed there
    // and not at the list box.
    void Drop(const Names& paths) { testing::DropFilesOn(*window->listBox->viewport(), paths); }
    // Lets the window's work on its thread (a search, a Load) come back.
    void Finish() {
        // The deadline turns a worker that hangs into a failed test after ten seconds. Events are
        // processed on each pass so that the window can take its result in, and the pointer is
        // tested each time because those events may also destroy the window.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window && window->Working() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed assertion returns from this helper only; the calling test goes on after it.
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->Working());
    }

    // Taken while the fixture is built, before a window exists that could change it.
    fs::path startFolder = fs::current_path();
    testing::TempDir programFolder;
    // Declared after programFolder because members are initialised in that order and this one
    // reads its path. The folder search test expects its first dialog to start there.
    PlaylistDialogMemory memory{{}, programFolder.Path()};
    QImage icon{32, 32, QImage::Format_ARGB32};
    // A QPointer becomes null when its object is destroyed, which is how the tests see that
    // closing a window really deletes it.
    QPointer<ScriptedPlaylistWindow> window;
};

// Each inner list is one entry of the menu bar, its own caption first and then its items. The two
// arrows stand alone because they are plain actions in the bar, without a menu under them.
TEST_F(PlaylistWindowTest, MenusCarryEveryCaptionInItsOrder) {
    Open();
    EXPECT_EQ(window->windowTitle(), "ﾌﾟﾚｲﾘｽﾄ");
    const std::vector<std::vector<std::string>> expected{
        {"ﾘｽﾄ(&L)", "新規(&N)", "ﾛｰﾄﾞ(&L)", "ｾｰﾌﾞ(&S)", "-", "閉じる(&X)"},
        {"編集(&E)", "追加(&A)", "削除(&D)", "ID3タグ編集(&I)"},
        {"モード(&P)", "りすと", "らんだむ", "りぴーと"},
        {"特殊(&S)", "ﾌｫﾙﾀﾞ検索(&F)", "CD検索(&C)"},
        {"▲"},
        {"▼"},
    };
    // Builds the same shape from the live menus, with a dash for a separator, so that one
    // comparison covers captions, access keys, order and anything extra.
    std::vector<std::vector<std::string>> shown;
    for (QAction* top : window->menuBar->actions()) {
        std::vector<std::string> menu{top->text().toStdString()};
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                menu.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        shown.push_back(menu);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(window->playModeItems[0]->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(window->playModeItems[2]->shortcut(), QKeySequence(Qt::Key_F3));
}

// The mode is set before the window opens, then changed by key and by menu item, so the mark is
// checked at the start and after both ways of changing it.
TEST_F(PlaylistWindowTest, TheModeMarkFollowsThePlayModeAndTheFunctionKeys) {
    playlist.SetPlayMode(Playlist::kRandom);
    Open();
    // Returns all three marks together, so a comparison also fails when the old mark stays on
    // beside the new one.
    const auto marks = [this] {
        std::vector<bool> checked;
        for (QAction* item : window->playModeItems) checked.push_back(item->isChecked());
        return checked;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    window->activateWindow();
    // Qt fires a shortcut only in an active window; without the wait the key press could come too
    // early and do nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->listBox, Qt::Key_F3);  // the menu is closed
    EXPECT_EQ(playlist.PlayMode(), Playlist::kRepeat);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
    window->playModeItems[0]->trigger();
    EXPECT_EQ(playlist.PlayMode(), Playlist::kList);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
}

TEST_F(PlaylistWindowTest, TheListFillsTheWindowAboveAStripAndSnapsBackWhenShrunk) {
    Open();
    // The menu bar's height depends on the style and font, so it is measured. With a bar of 22 the
    // window would be 254 high and the list would cover rows 22 to 238, leaving the 15 rows of the
    // strip.
    const int menuHeight = window->menuBar->height();
    EXPECT_EQ(window->size(), QSize(473, menuHeight + 232));
    EXPECT_EQ(window->listBox->geometry(), QRect(0, menuHeight, 473, 232 - 15));
    // Both sides are below the minimum, so both are corrected. The 96 includes the menu bar: with
    // a bar of 22 the list keeps 59 rows.
    window->resize(100, 40);
    EXPECT_EQ(window->size(), QSize(175, 96));
    EXPECT_EQ(window->listBox->height(), 96 - menuHeight - 15);
}

TEST_F(PlaylistWindowTest, TheListShowsThePlaylistAfterEveryChangeWhileOpen) {
    playlist.AddEntry("/music/a.mp3");
    Open();
    EXPECT_TRUE(playlist.Observed());
    EXPECT_EQ(Shown(), Names{"/music/a.mp3"});
    // A hex escape takes in every hex digit that follows, so this one ends only because a dot
    // comes next; a letter from a to f there would be swallowed.
    playlist.AddEntry("/music/\x83\x65.mp3");  // a CP932 name is shown as its characters
    EXPECT_EQ(Shown(), (Names{"/music/a.mp3", "/music/テ.mp3"}));
    window->close();
    // The deletion is deferred to an event loop, and the test runs none, so the posted event is
    // delivered by hand. Until then the pointer would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);  // closing destroys it
    EXPECT_FALSE(playlist.Observed());
    // A window still registered with the playlist would be called here after its destruction.
    playlist.AddEntry("/music/c.mp3");  // nothing is shown while closed
}

// The track paused or playing is where the list stands, selecting nothing.
TEST_F(PlaylistWindowTest, TheCurrentTracksRowIsTheCurrentRowUnselected) {
    const std::string a = Track("a.mp3"), b = Track("b.mp3");
    playlist.AddEntry(a);
    playlist.AddEntry(b);
    // Done before the window opens, so the row has to come from the controller's state and not
    // from a notice of a track change.
    controller.OpenPausedAt(b, 0);
    Open();
    EXPECT_EQ(window->listBox->currentIndex().row(), 1);
    EXPECT_EQ(SelectedRow(), -1);
}

// Selection, Delete and the moves; the list before is a b c.
TEST_F(PlaylistWindowTest, DeleteAndMoveKeepTheDesignedSelection) {
    // One row of the table: the command runs with the given row selected, then both the order of
    // entries and the selection are checked.
    struct Case {
        const char* name;
        int selected;  // row; -1: none
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*command)(PlaylistWindow&);
        Names after;
        int selectedAfter;
    };
    const auto del = [](PlaylistWindow& w) { w.deleteEntryItem->trigger(); };
    const auto up = [](PlaylistWindow& w) { w.moveUpItem->trigger(); };
    const auto down = [](PlaylistWindow& w) { w.moveDownItem->trigger(); };
    const auto deleteKey = [](PlaylistWindow& w) { QTest::keyClick(w.listBox, Qt::Key_Delete); };
    // After a delete the selection keeps its row number, or falls back to the new last row: taking
    // row 1 from a b c leaves row 1 selected, now c, while taking row 2 selects row 1. After a
    // move it follows the entry, so c moved up from row 2 is selected at row 1. Moves past either
    // end change nothing.
    const Case cases[] = {
        {"delete middle", 1, del, {"a", "c"}, 1},
        {"delete last", 2, del, {"a", "b"}, 1},
        {"delete key", 0, deleteKey, {"b", "c"}, 0},
        {"delete nothing selected", -1, del, {"a", "b", "c"}, -1},
        {"up", 2, up, {"a", "c", "b"}, 1},
        {"up on first", 0, up, {"a", "b", "c"}, 0},
        {"down", 0, down, {"b", "a", "c"}, 1},
        {"down on last", 2, down, {"a", "b", "c"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the list must also drop the selection, as the same window serves all the cases:
        // the row with nothing selected would otherwise act on what the case before it left
        // selected.
        playlist.ClearList();
        for (const char* path : {"a", "b", "c"}) playlist.AddEntry(path);
        // The first case fills the list before the window exists, the later ones while it is open.
        if (!window) Open();
        if (c.selected >= 0) Select(c.selected);
        c.command(*window);
        EXPECT_EQ(Entries(), c.after);
        EXPECT_EQ(SelectedRow(), c.selectedAfter);
    }
    // With no row left to fall back to, the selection has to end up empty.
    playlist.ClearList();
    playlist.AddEntry("only");
    Select(0);
    window->deleteEntryItem->trigger();
    EXPECT_EQ(playlist.Count(), 0);
    EXPECT_EQ(SelectedRow(), -1);
}

// Moved rows are drawn anew without the list being laid out again, but for
// the last row, whose width Qt gives every row.
TEST_F(PlaylistWindowTest, MovedRowsAreShownAndTheLastRowSetsTheWidth) {
    // Far wider than the window, and placed third of four so that the short last row decides the
    // width at first.
    const std::string wide(300, 'w');
    for (const std::string& path : {std::string("a"), std::string("b"), wide, std::string("c")})
        playlist.AddEntry(path);
    Open();
    // Pending layout and paint events are handled before the grab, otherwise the picture could
    // still show the state before the change.
    const auto shown = [this] {
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    const QImage before = shown();
    // Entries are counted from one here: a, b, wide, c becomes b, a, wide, c.
    playlist.SwapWithNext(1);
    const QImage moved = shown();
    EXPECT_TRUE(moved != before);
    // Forces a complete layout and repaint. If the picture stays the same, the partial redraw
    // after the swap had already drawn the rows correctly.
    window->listBox->doItemsLayout();
    window->listBox->viewport()->update();
    EXPECT_TRUE(shown() == moved);

    const QScrollBar& across = *window->listBox->horizontalScrollBar();
    // There is nothing to scroll although the wide row is in the list, because the narrow last row
    // sets the width.
    EXPECT_EQ(across.maximum(), 0);
    // Swaps the third entry with the fourth, which puts the wide one last and so widens every row.
    playlist.SwapWithNext(3);
    // Called for its event processing alone, which lets the new layout reach the scroll bar before
    // its range is read.
    shown();
    EXPECT_GT(across.maximum(), 0);
}

TEST_F(PlaylistWindowTest, TheTagEditorOpensForTheSelectedEntry) {
    for (const char* path : {"/m/a.mp3", "/m/b.mp3"}) playlist.AddEntry(path);
    Open();
    window->editTagItem->trigger();  // nothing selected
    EXPECT_TRUE(windows.calls.empty());
    Select(1);
    window->editTagItem->trigger();
    ASSERT_EQ(windows.calls.size(), 1u);
    EXPECT_EQ(windows.calls[0].window, "tagEditor");
    EXPECT_EQ(windows.calls[0].path, "/m/b.mp3");
}

TEST_F(PlaylistWindowTest, DropsAppendWithoutDuplicatesOrPlaying) {
    const std::string a = Track("a.mp3"), b = Track("b.mp3");
    playlist.AddEntry(a);
    Open();
    // The new file comes first and the known one second, so the duplicate is skipped without
    // stopping the drop or moving the entry already there.
    Drop({b, a});
    EXPECT_EQ(Entries(), (Names{a, b}));
    EXPECT_EQ(Shown(), (Names{a, b}));
    EXPECT_EQ(engine.CurrentPath(), "");
}

// A dropped folder and playlist file reach the list box as one insertion of
// rows below those it had.
TEST_F(PlaylistWindowTest, ADropOfAFolderAndAPlaylistIsShownAsOneInsertion) {
    fs::create_directory(dir / "music");
    const std::string a = Track("music/a.mp3"), b = Track("music/b.mp3");
    // Names a track that the folder also yields, so a duplicate arises between two things dropped
    // together.
    const std::string list = dir.Write("list.m3u", "/m/x.mp3\r\n" + a + "\r\n");
    playlist.AddEntry("/m/first.mp3");
    Open();
    const QAbstractItemModel& model = *window->listBox->model();
    // The spies start after Open, so the rows put in while the window was being built are not
    // counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    Drop({dir / "music", list});
    // Read on the worker, like a Load: nothing changes until it is back.
    EXPECT_TRUE(window->Working());
    EXPECT_EQ(Shown(), Names{"/m/first.mp3"});
    Finish();
    // The folder's tracks come first, as it was dropped first. The playlist file then adds only
    // its first line, since its second is already in from the folder.
    EXPECT_EQ(Shown(), (Names{"/m/first.mp3", a, b, "/m/x.mp3"}));
    ASSERT_EQ(inserted.count(), 1);
    // Arguments 1 and 2 of the signal are the first and last new row: three entries below row 0
    // make rows 1 to 3.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(engine.CurrentPath(), "");
}

TEST_F(PlaylistWindowTest, DoubleClickPlaysTheItemWhenItsFileExists) {
    const std::string a = Track("a.mp3");
    playlist.AddEntry(dir / "missing.mp3");
    playlist.AddEntry(a);
    Open();
    // As the window system delivers it: two clicks make the double-click.
    const auto doubleClick = [this](int row) {
        QCoreApplication::processEvents();  // the list lays its items out
        QWidget* viewport = window->listBox->viewport();
        const QRect item = window->listBox->visualRect(window->listBox->model()->index(row, 0));
        // The click goes to the native window so that it takes the usual route through Qt to the
        // list. visualRect answers in viewport coordinates, hence the mapping to the window's own.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                           viewport->mapTo(window, item.center()));
    };
    // The first row's file was never written, so the engine must stay without a track; the second
    // shows that the same click does play an existing file.
    doubleClick(0);
    EXPECT_EQ(engine.CurrentPath(), "");
    doubleClick(1);
    EXPECT_EQ(engine.CurrentPath(), a);
}

TEST_F(PlaylistWindowTest, AddStartsAtTheCurrentTrackAndKeepsTheChoiceAsCurrentPath) {
    const std::string a = Track("a.mp3"), b = Track("b.mp3");
    controller.OpenTrack(a);
    Open();
    window->dialogs.answer = {dir / "typed.mp3"};  // no such file: nothing is added
    window->addFileItem->trigger();
    // The dialog starts at the playing track, because opening it made it the controller's current
    // path.
    EXPECT_EQ(window->dialogs.shown.back().startedFrom, a);
    // The filter is a chain of caption and pattern pairs, parted by bars, with blanks between the
    // patterns of one pair.
    EXPECT_EQ(window->dialogs.shown.back().filter,
              "MPEG-1 layer 3(*.mp3)|*.mp3|FLAC, Ogg Vorbis, Opus(*.flac *.ogg *.oga *.opus)|"
              "*.flac *.ogg *.oga *.opus|全てのﾌｧｲﾙ (*.*)|*.*");
    // The chosen path is kept even though the file does not exist and the list stays empty.
    EXPECT_EQ(controller.CurrentPath(), dir / "typed.mp3");
    EXPECT_EQ(playlist.Count(), 0);
    window->dialogs.answer = {b};
    window->addFileItem->trigger();
    EXPECT_EQ(Shown(), Names{b});
    EXPECT_EQ(engine.CurrentPath(), a);  // added, not played
    // Cancelling must leave the current path at the file added before.
    window->dialogs.answer.clear();
    window->addFileItem->trigger();
    EXPECT_EQ(controller.CurrentPath(), b);
}

TEST_F(PlaylistWindowTest, SaveThenLoadGivesBackTheListAndNewEmptiesIt) {
    // Deliberately out of alphabetical order, so that sorting on the way out or back in would
    // show.
    for (const char* path : {"/m/b.mp3", "/m/a.mp3", "/m/c.mp3"}) playlist.AddEntry(path);
    Open();
    window->dialogs.answer = {dir / "list.m3u"};
    window->saveListItem->trigger();
    EXPECT_EQ(window->dialogs.shown.back().startedFrom, "");
    EXPECT_EQ(window->dialogs.shown.back().defaultExtension, "m3u");
    EXPECT_EQ(window->dialogs.shown.back().filter, "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*");
    // Each line ends in CR LF, the last one included.
    EXPECT_EQ(testing::ReadFile(dir / "list.m3u"), "/m/b.mp3\r\n/m/a.mp3\r\n/m/c.mp3\r\n");

    window->newListItem->trigger();
    EXPECT_EQ(Shown(), Names{});
    window->dialogs.answer.clear();
    window->saveListItem->trigger();  // cancelled: the file stays
    window->dialogs.answer = {dir / "empty.m3u"};
    window->saveListItem->trigger();
    EXPECT_EQ(testing::ReadFile(dir / "empty.m3u"), "");

    playlist.AddEntry("/m/other.mp3");
    window->dialogs.answer = {dir / "list.m3u"};
    window->loadListItem->trigger();  // replaces the list
    Finish();
    // Save and Load share one remembered file: the last completed Save was to empty.m3u, and the
    // cancelled one before it left no trace.
    EXPECT_EQ(window->dialogs.shown.back().startedFrom, dir / "empty.m3u");
    EXPECT_EQ(Shown(), (Names{"/m/b.mp3", "/m/a.mp3", "/m/c.mp3"}));
    EXPECT_EQ(memory.listFilePath, dir / "list.m3u");
}

// What a hand-over or the main window adds while a Load reads its file is
// not lost to the Load's replacing of the list: it follows the loaded list,
// as it would have after a modal Load.
TEST_F(PlaylistWindowTest, WhatArrivesDuringALoadFollowsTheLoadedList) {
    const std::string list = dir.Write("list.m3u", "/m/b.mp3\r\n/m/c.mp3\r\n");
    playlist.AddEntry("/m/old.mp3");
    Open();
    window->dialogs.answer = {list};
    window->loadListItem->trigger();
    ASSERT_TRUE(window->Working());
    // Arrives between the start of the Load and its result. The second path is also in the file,
    // so it must appear once, at its place in the loaded list, while the old entry goes.
    playlist.AddBatch({"/m/handed.mp3", "/m/b.mp3"});
    Finish();
    EXPECT_EQ(Shown(), (Names{"/m/b.mp3", "/m/c.mp3", "/m/handed.mp3"}));

    window->dialogs.answer = {list};
    window->loadListItem->trigger();
    ASSERT_TRUE(window->Working());
    // The list held three entries when this Load began and holds one when it ends. Skipping the
    // first three as old would lose the dropped track, so the clearing has to be taken into
    // account.
    playlist.ClearList();  // a drop on the main window replaced the list meanwhile
    playlist.AddBatch({"/m/dropped.mp3"});
    Finish();
    EXPECT_EQ(Shown(), (Names{"/m/b.mp3", "/m/c.mp3", "/m/dropped.mp3"}));
}

TEST_F(PlaylistWindowTest, ASaveThatFailsSaysSo) {
    playlist.AddEntry("/m/a.mp3");
    Open();
    // The parent folder is never created, so the file cannot be opened for writing.
    window->dialogs.answer = {dir / "no folder/list.m3u"};
    window->saveListItem->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "プレイリストを保存できませんでした\n" + dir / "no folder/list.m3u");
}

TEST_F(PlaylistWindowTest, ALoadOfAnUnreadableFileSaysSoAndKeepsTheList) {
    playlist.AddEntry("/m/a.mp3");
    Open();
    const std::string locked = dir.Write("locked.m3u", "/m/b.mp3\r\n");
    ::chmod(locked.c_str(), 0);
    // Root may read the file whatever its mode, in which case the failure cannot be provoked and
    // the test is skipped.
    if (::access(locked.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not hold (root)";
    window->dialogs.answer = {locked};
    window->loadListItem->trigger();
    // There is no Finish before this check: the message must be there when the command returns.
    EXPECT_EQ(messages.shown.at(0).text, "プレイリストを読めませんでした\n" + locked);
    EXPECT_EQ(Entries(), Names{"/m/a.mp3"});
}

TEST_F(PlaylistWindowTest, FolderSearchAppendsTheFolderAloneAndClosingRestoresTheProgramFolder) {
    fs::create_directories(dir / "music/sub");
    for (const char* name : {"music/a.mp3", "music/B.MP3", "music/c.wav", "music/sub/d.mp3"})
        dir.Write(name, "x");
    playlist.AddEntry("/m/first.mp3");
    Open();
    window->dialogs.answer = {dir / "music"};
    window->searchFolderItem->trigger();
    Finish();
    EXPECT_EQ(window->dialogs.shown.back().dialog, "folder");
    EXPECT_EQ(window->dialogs.shown.back().startedFrom, programFolder.Path());
    EXPECT_EQ(window->dialogs.shown.back().filter, "フォルダを選択してください");
    // The walk stays out of the subfolder, skips the wav file and accepts the extension in either
    // case. B comes before a because capitals sort first in byte order.
    EXPECT_EQ(Shown(), (Names{"/m/first.mp3", dir / "music/B.MP3", dir / "music/a.mp3"}));
    // The search makes the chosen folder the process's current one, which is what closing the
    // window has to undo.
    EXPECT_EQ(fs::current_path(), fs::path(dir / "music"));
    EXPECT_EQ(memory.searchFolderPath, dir / "music");

    window->dialogs.answer = {dir / "gone"};
    window->searchFolderItem->trigger();
    EXPECT_FALSE(window->Working());  // the folder cannot be entered: nothing to walk
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "ファイルまたはフォルダが見つかりません");
    // Unlike the CD search, a failed folder search leaves the list as it was.
    EXPECT_EQ(playlist.Count(), 3);

    window->closeItem->trigger();
    EXPECT_EQ(fs::current_path(), fs::path(programFolder.Path()));
}

TEST_F(PlaylistWindowTest, CdSearchReplacesTheListWithTheWholeDisc) {
    fs::create_directories(dir / "cdrom/disc1");
    dir.Write("cdrom/1.mp3", "x");
    dir.Write("cdrom/disc1/2.mp3", "x");
    playlist.AddEntry("/m/first.mp3");
    Open();
    window->searchCdItem->trigger();  // no drive: nothing happens
    EXPECT_EQ(Entries(), Names{"/m/first.mp3"});

    fs::create_directory(dir / "nodisc");
    // Drives are selected by a number counted from one: 1 has no disc, 2 is the disc to walk and 3
    // passes the disc check but has no folder. The two failures can thus be told apart by their
    // messages.
    cdDrives.SetDrives({dir / "nodisc/", dir / "cdrom/", dir / "gone/"});
    cdDrives.SetDiscCheck([this](const std::string& root) { return root != dir / "nodisc/"; });
    cdDrives.SelectDrive(2);
    window->searchCdItem->trigger();
    EXPECT_EQ(Shown(), Names{});  // cleared at once, filled once the walk is back
    Finish();
    // This search goes into subfolders, which the folder search does not, and lists a folder's own
    // files before those below it.
    EXPECT_EQ(Shown(), (Names{dir / "cdrom/1.mp3", dir / "cdrom/disc1/2.mp3"}));
    // A drive without its disc, or one whose folder has gone: the list was
    // cleared first.
    cdDrives.SelectDrive(1);
    window->searchCdItem->trigger();
    EXPECT_EQ(messages.shown.back().text, "ディスクが入っていません");
    EXPECT_EQ(playlist.Count(), 0);
    // Gives the next attempt something to clear, as the list is already empty from the one before.
    playlist.AddEntry("/m/first.mp3");
    cdDrives.SelectDrive(3);
    window->searchCdItem->trigger();
    EXPECT_EQ(messages.shown.back().text, "ファイルまたはフォルダが見つかりません");
    EXPECT_EQ(playlist.Count(), 0);
}

// The searches and Load run on a thread of their own; until their result is
// back the window refuses what would change the list, under a busy pointer:
// a second search or Load, the Delete key, a drop.
TEST_F(PlaylistWindowTest, WhileAWalkOrALoadRunsTheCommandsThatChangeTheListWait) {
    fs::create_directory(dir / "music");
    const std::string a = Track("music/a.mp3"), b = Track("b.mp3");
    const std::string list = dir.Write("list.m3u", "/m/x.mp3\r\n");
    playlist.AddEntry("/m/first.mp3");
    Open();
    // The nine commands that must be disabled during the work, Save among them although it only
    // reads the list.
    const auto changers = [this] {
        return std::vector<QAction*>{
            window->newListItem,  window->loadListItem,     window->saveListItem,
            window->addFileItem,  window->deleteEntryItem,  window->moveUpItem,
            window->moveDownItem, window->searchFolderItem, window->searchCdItem};
    };
    struct Case {
        QAction* PlaylistWindow::*command;
        std::string answer;
        Names after;
    };
    // The cases build on each other: the search appends to the first entry, then the Load replaces
    // both. The track b.mp3 appears in neither result, since its drop is refused and not kept for
    // later.
    const Case cases[] = {
        {&PlaylistWindow::searchFolderItem, dir / "music", {"/m/first.mp3", a}},
        {&PlaylistWindow::loadListItem, list, {"/m/x.mp3"}},
    };
    for (const Case& c : cases) {
        window->dialogs.answer = {c.answer};
        (window->*c.command)->trigger();
        ASSERT_TRUE(window->Working());
        for (QAction* item : changers())
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        EXPECT_TRUE(window->closeItem->isEnabled());
        EXPECT_TRUE(window->playModeItems[1]->isEnabled());
        EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
        // A disabled action ignores trigger, so neither call may open a dialog; the count of
        // dialogs at the end proves it.
        window->searchFolderItem->trigger();
        window->loadListItem->trigger();
        // Gives the Delete key a row to act on; without a selection it would do nothing anyway and
        // prove nothing.
        Select(0);
        QTest::keyClick(window->listBox, Qt::Key_Delete);
        Drop({b});
        Finish();
        EXPECT_EQ(Entries(), c.after);
        for (QAction* item : changers())
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
    }
    // One dialog for each case: the four triggers made while the window was busy opened none.
    EXPECT_EQ(window->dialogs.shown.size(), 2u);
    EXPECT_TRUE(messages.shown.empty());
}

// Closed while its walk runs, the window goes at once and its result, which
// would have filled the list, is dropped.
TEST_F(PlaylistWindowTest, ClosingTheWindowDuringAWalkDropsItsResult) {
    fs::create_directories(dir / "cdrom/disc1");
    // A result that was delivered after all would leave 200 entries in the playlist, not 0.
    for (int i = 0; i < 200; ++i) dir.Write("cdrom/disc1/" + std::to_string(i) + ".mp3", "x");
    cdDrives.SetDrives({dir / "cdrom/"});
    cdDrives.SetDiscCheck([](const std::string&) { return true; });
    Open();
    window->searchCdItem->trigger();
    ASSERT_TRUE(window->Working());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    // Gives a late result time to arrive and be handled; checking right after the close could pass
    // merely because the walk was still running.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents();
    EXPECT_EQ(playlist.Count(), 0);
    EXPECT_EQ(fs::current_path(), fs::path(programFolder.Path()));
}

}  // namespace
}  // namespace korimba
