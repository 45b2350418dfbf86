// The tag editor window and its launcher over the scripted engine.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine_fake/ScriptedEngine.h"
#include "tag_editor/MpegInfoReport.h"
#include "tag_editor/TagEditors.h"
#include "tag_editor/frmTagInput.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

// Copies the bytes with no terminator and no check of the length, so field must be zeroed
// beforehand and text must be shorter than it: the zero left behind the text ends the string.
void Put(char* field, const std::string& text) { std::memcpy(field, text.data(), text.size()); }

// Starts from a zeroed record because Put writes no end of its own. A trackNo of -1 stands for a
// tag without a track number.
TagRecordEx TagOf(const std::string& title, int32_t trackNo, const std::string& genre) {
    TagRecordEx record{};
    Put(record.title, title);
    Put(record.artist, "歌手");
    Put(record.album, "Album");
    Put(record.year, "1999");
    Put(record.comment, "Comment");
    Put(record.genreName, genre);
    // No genre number, so the editor has to find the genre by its name: "Rock" comes out as 17
    // through the list the fixture sets.
    record.genre = -1;
    record.trackNo = trackNo;
    return record;
}

// The same record is scripted into the engine and handed to MpegInfoReport for the expected text,
// so a value changed here moves both sides of that comparison together.
MpegInfoRecord Facts() {
    MpegInfoRecord info{};
    info.version = 1;
    info.layer = 3;
    info.crcFlag = 1;
    info.channelMode = 3;
    info.bitRate = 128;
    info.samplingRate = 44100;
    info.fileSize = 1000;
    info.frames = 38;
    info.totalSeconds = 1;
    return info;
}

// googletest builds the fixture anew for each test, so slots, scripted tags, recorded calls and
// message boxes start fresh. A test scripts the engine, opens an editor, acts on its controls,
// calls Finish for the worker's result, then Settle before it looks at which slots are free.
class TagEditorTest : public ::testing::Test {
protected:
    // Runs once ahead of the suite's tests, since Qt cannot build a widget without its application
    // object.
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    TagEditorTest() {
        // Deliberately out of order by name and by number, so that a list shown in name order can
        // only come from the editor's sorting.
        engine.SetGenres({{0, "Blues"}, {17, "Rock"}, {80, "Folk"}, {8, "Jazz"}});
        // A test that needs another tag scripts the same path again before it opens the editor;
        // the later tag is the one read.
        engine.AddTag(song, TagOf("日本の歌", 5, "Rock"));
        engine.AddFileInfo(song, Facts());
    }

    // An editor with its MPEG report shown.
    frmTagInput& Open(const std::string& path) {
        // Relies on slot 1 being free. An editor opened earlier must be closed and settled first,
        // or Editor(1) would still give that one.
        editors.OpenTagEditor(path);
        frmTagInput* editor = editors.Editor(1);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_NE(editor, nullptr);
        Finish();
        return *editor;
    }
    // Lets the editors' work come back to the UI thread: a report, the result
    // of a write.
    void Finish() {
        // A steady clock, so a change of the system time neither cuts the wait short nor stretches
        // it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (editors.HasWork() && std::chrono::steady_clock::now() < deadline) {
            // Results arrive as events on this thread, so sleeping alone would never end the work.
            // Deletions posted by a closing editor are not run here, as no event loop is running;
            // they wait for Settle.
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A worker that never ends shows up as a failure after ten seconds instead of hanging the
        // run.
        EXPECT_FALSE(editors.HasWork());
    }
    // Runs the deletions that closing asked for.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Joins text and number, as in "Rock=17", so that one comparison checks the order, the names
    // and the stored numbers. A genre without a number shows as "J-Pop=-1".
    static std::vector<std::string> GenresShown(const frmTagInput& editor) {
        std::vector<std::string> names;
        for (int i = 0; i < editor.cbGenre->count(); ++i)
            names.push_back(editor.cbGenre->itemText(i).toStdString() + "=" +
                            std::to_string(editor.cbGenre->itemData(i).toInt()));
        return names;
    }

    // Members are built in this order: the folder has to exist before song is written into it.
    testing::TempDir dir;
    // A real file, because a path that does not exist opens no editor. Its content does not
    // matter: tag and stream facts come from the scripted engine.
    const std::string song = dir.Write("song.mp3", "bytes");
    engine::ScriptedEngine engine;
    testing::RecordingMessageBoxes messages;
    // Declared last, so it is built after the engine and the message boxes it works with and
    // destroyed before them.
    TagEditors editors{engine, messages};
};

// An empty path opens an editor too, with blank fields, which is enough to check the layout.
TEST_F(TagEditorTest, ControlsSitAtTheirPlaces) {
    frmTagInput& editor = Open("");
    EXPECT_EQ(editor.windowTitle(), "ID3 tag editor");
    EXPECT_EQ(editor.size(), QSize(frmTagInput::kWidth, frmTagInput::kHeight));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
    EXPECT_TRUE(editor.windowFlags() & Qt::Tool);
    EXPECT_FALSE(editor.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(editor.parentWidget(), nullptr);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The Manhattan length adds both axes: 5 pixels across and 3 down pass, 5 and 4 do not.
    EXPECT_LE((editor.geometry().center() - centre).manhattanLength(),
              8);  // give or take the frame
    struct Place {
        QWidget* control;
        QRect rect;
        int maxLength;
    };
    // 32767 is QLineEdit's own default, for boxes without a limit of their own. The 0 beside the
    // other controls is filler that the loop does not compare.
    for (const Place& place : {
             Place{editor.TxtEditFileName, {2, 3, 230, 18}, 32767},
             Place{editor.txtTrack, {56, 24, 177, 18}, 30},
             Place{editor.txtArtist, {56, 42, 177, 18}, 64},
             Place{editor.txtAlbum, {56, 60, 177, 18}, 30},
             Place{editor.txtYYYYMM, {56, 79, 41, 18}, 4},
             Place{editor.cbGenre, {136, 78, 97, 20}, 0},
             Place{editor.txtComment, {56, 98, 177, 18}, 30},
             Place{editor.txtTrackNo, {56, 120, 41, 18}, 32767},
             Place{editor.chkSelVer[0], {100, 124, 49, 12}, 0},
             Place{editor.chkSelVer[1], {144, 124, 49, 12}, 0},
             Place{editor.cmdReg, {8, 144, 73, 25}, 0},
             Place{editor.cmdCancel, {80, 144, 73, 25}, 0},
             Place{editor.cmdDelID3, {152, 144, 73, 25}, 0},
             Place{editor.fraMpegInfo, {240, 0, 145, 169}, 0},
         }) {
        EXPECT_EQ(place.control->geometry(), place.rect)
            << place.control->objectName().toStdString();
        if (auto* box = qobject_cast<QLineEdit*>(place.control)) {
            EXPECT_EQ(box->maxLength(), place.maxLength) << box->objectName().toStdString();
        }
    }
    EXPECT_EQ(editor.fraMpegInfo->title(), "MPEG  info");
    EXPECT_EQ(editor.chkSelVer[0]->text(), "v1.0");
    EXPECT_EQ(editor.chkSelVer[1]->text(), "v1.1");
    EXPECT_EQ(editor.cmdReg->text(), "設定(&S)");
    EXPECT_EQ(editor.cmdCancel->text(), "ｷｬﾝｾﾙ");
    EXPECT_EQ(editor.cmdDelID3->text(), "ID3tag消去");
    EXPECT_TRUE(editor.cmdReg->isDefault());
    EXPECT_TRUE(editor.TxtEditFileName->isReadOnly());
    EXPECT_FALSE(editor.cbGenre->isEditable());
    struct Caption {
        const char* text;
        QRect rect;
    };
    for (const Caption& caption :
         {Caption{"ﾀｲﾄﾙ", {8, 26, 39, 12}}, Caption{"ｱｰﾃｨｽﾄ", {8, 44, 39, 12}},
          Caption{"ｱﾙﾊﾞﾑ", {8, 62, 39, 12}}, Caption{"ﾘﾘｰｽ年", {7, 81, 41, 12}},
          Caption{"ｼﾞｬﾝﾙ", {98, 82, 33, 12}}, Caption{"ｺﾒﾝﾄ", {8, 99, 39, 12}},
          Caption{"ﾄﾗｯｸ番号", {4, 124, 50, 12}}}) {
        // Captions are found by their text, so a misspelt one fails as missing rather than as
        // misplaced.
        QLabel* found = nullptr;
        for (QLabel* label : editor.findChildren<QLabel*>())
            if (label->text() == caption.text) found = label;
        // Fatal, because the next lines dereference the label.
        ASSERT_NE(found, nullptr) << caption.text;
        EXPECT_EQ(found->geometry(), caption.rect) << caption.text;
        EXPECT_TRUE(found->alignment() & Qt::AlignHCenter) << caption.text;
    }
}

// The scripted tag names "Rock" with no number, yet the box must hold 17, the number from the
// engine's genre list.
TEST_F(TagEditorTest, FillsTheFieldsTheGenreAndTheReport) {
    frmTagInput& editor = Open(song);
    EXPECT_EQ(editor.EditPath(), song);
    EXPECT_EQ(editor.SlotNumber(), 1);
    EXPECT_EQ(editor.txtTrack->text(), "日本の歌");
    EXPECT_EQ(editor.txtArtist->text(), "歌手");
    EXPECT_EQ(editor.txtAlbum->text(), "Album");
    EXPECT_EQ(editor.txtYYYYMM->text(), "1999");
    EXPECT_EQ(editor.txtComment->text(), "Comment");
    EXPECT_EQ(editor.cbGenre->currentText(), "Rock");
    EXPECT_EQ(editor.cbGenre->currentData().toInt(), 17);
    EXPECT_TRUE(editor.chkSelVer[1]->isChecked());
    EXPECT_EQ(editor.txtTrackNo->text(), "5");
    EXPECT_EQ(editor.TxtEditFileName->text().toStdString(), song);
    EXPECT_EQ(editor.LaMpegInfo->text().toStdString(), MpegInfoReport(Facts()));
    // Sorted by name: the numbers run 0, 80, 8, 17.
    EXPECT_EQ(GenresShown(editor),
              (std::vector<std::string>{"Blues=0", "Folk=80", "Jazz=8", "Rock=17"}));
}

// Scripts song again with no track number and no genre. The missing track number is what selects
// v1.0.
TEST_F(TagEditorTest, WithoutTrackNumberVersion10AndAnEmptyBox) {
    engine.AddTag(song, TagOf("Song", -1, ""));
    frmTagInput& editor = Open(song);
    EXPECT_TRUE(editor.chkSelVer[0]->isChecked());
    EXPECT_EQ(editor.txtTrackNo->text(), "");
    EXPECT_EQ(editor.cbGenre->currentIndex(), -1);
    editor.cmdReg->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::TagChanges& changes = engine.TagFieldsWrites()[0].changes;
    // An untouched editor still sends its write, with no field marked as changed and -1 handed
    // back for both missing numbers.
    EXPECT_EQ(changes.changed, 0u);
    EXPECT_EQ(changes.values.trackNo, -1);
    EXPECT_EQ(changes.values.genre, -1);
}

// "J-Pop" is not among the scripted genres. It is sorted in between Folk and Jazz, with -1 as its
// number.
TEST_F(TagEditorTest, AGenreOutsideTheListJoinsItInItsPlace) {
    engine.AddTag(song, TagOf("Song", -1, "J-Pop"));
    frmTagInput& editor = Open(song);
    EXPECT_EQ(editor.cbGenre->currentText(), "J-Pop");
    EXPECT_EQ(GenresShown(editor),
              (std::vector<std::string>{"Blues=0", "Folk=80", "J-Pop=-1", "Jazz=8", "Rock=17"}));
    // Chosen again after another, it is the genre the file has.
    editor.cbGenre->setCurrentIndex(editor.cbGenre->findText("Rock"));
    // Passing through Rock and back shows that the genre is compared with the file's own at the
    // write, not marked as soon as the box changes.
    editor.cbGenre->setCurrentIndex(editor.cbGenre->findText("J-Pop"));
    editor.cmdReg->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::TagChanges& changes = engine.TagFieldsWrites()[0].changes;
    EXPECT_EQ(changes.changed & engine::kTagGenre, 0u);
    EXPECT_EQ(changes.values.genreName, "J-Pop");
}

// Two ways to have no tag: no path at all, and a file that exists but has no tag scripted.
TEST_F(TagEditorTest, AnUnreadableTagLeavesEverythingEmpty) {
    const std::string other = dir.Write("other.mp3", "x");
    for (const std::string& path : {std::string(), other}) {
        frmTagInput& editor = Open(path);
        EXPECT_EQ(editor.txtTrack->text(), "");
        EXPECT_FALSE(editor.chkSelVer[0]->isChecked());
        EXPECT_FALSE(editor.chkSelVer[1]->isChecked());
        EXPECT_EQ(editor.TxtEditFileName->text(), "");
        EXPECT_EQ(editor.LaMpegInfo->text(), "");
        // The tag is asked for even with an empty path, and once it fails no request for the
        // stream facts follows.
        EXPECT_EQ(engine.CallNames().back(), "getFileTagFields");
        // Write and erase change no file when there is none.
        if (path.empty()) {
            editor.cmdReg->click();
            Finish();
            editor.cmdDelID3->click();
            Finish();
            EXPECT_TRUE(engine.TagFieldsWrites().empty());
            EXPECT_EQ(editors.Editor(1), &editor);  // still open
        }
        // Frees slot 1 for the next round, which Open depends on.
        editor.close();
        Settle();
    }
}

// The tag is scripted but the stream facts are not: the fields fill as usual, while the report
// falls back to its template and the file name stays empty.
TEST_F(TagEditorTest, UnreadableStreamFactsShowTheEmptyTemplate) {
    const std::string other = dir.Write("other.mp3", "x");
    engine.AddTag(other, TagOf("Song", 3, ""));
    frmTagInput& editor = Open(other);
    EXPECT_EQ(editor.txtTrack->text(), "Song");
    EXPECT_EQ(editor.LaMpegInfo->text(), kEmptyMpegInfoReport);
    EXPECT_EQ(editor.TxtEditFileName->text(), "");
}

TEST_F(TagEditorTest, WriteSendsTheFieldsAndCloses) {
    frmTagInput& editor = Open(song);
    editor.txtTrack->setText("新しい題");
    editor.cbGenre->setCurrentIndex(editor.cbGenre->findText("Jazz"));
    // A fraction is accepted in the box; 2.5 is sent as 2.
    editor.txtTrackNo->setText("2.5");
    editor.cmdReg->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::ScriptedEngine::TagFieldsWrite& write = engine.TagFieldsWrites()[0];
    EXPECT_EQ(write.path, song);
    EXPECT_EQ(write.changes.changed,
              uint32_t(engine::kTagTitle | engine::kTagGenre | engine::kTagTrackNo));
    EXPECT_EQ(write.changes.values.title, "新しい題");
    // Untouched fields travel along with their values; the mask in changed tells which ones the
    // user edited.
    EXPECT_EQ(write.changes.values.year, "1999");
    EXPECT_EQ(write.changes.values.genreName, "Jazz");
    EXPECT_EQ(write.changes.values.genre, 8);
    EXPECT_EQ(write.changes.values.trackNo, 2);
    EXPECT_TRUE(write.changes.writeId3v1);
    EXPECT_TRUE(write.changes.writeId3v2);
    // The write must go through the call that takes TagChanges, so the fake's other list of writes
    // stays empty.
    EXPECT_TRUE(engine.TagWrites().empty());
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
    EXPECT_EQ(editors.FindFreeEditorSlot(), 1);
}

// The count is of repeats, not of characters: "説明" 20 times is 40 characters.
std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// Texts longer than the boxes hold, as ID3v2 keeps them.
engine::TagFields LongFields() {
    // Three texts exceed their boxes: album 50 characters against 30, year 10 against 4, comment
    // 40 against 30. The rest fit.
    engine::TagFields fields;
    fields.title = "Title";
    fields.artist = "Artist";
    fields.album = std::string(50, 'A');
    fields.year = "2001-05-12";
    fields.comment = Repeated("説明", 20);
    fields.genreName = "Rock";
    fields.genre = 17;
    fields.trackNo = 3;
    return fields;
}

TEST_F(TagEditorTest, TextsLongerThanTheBoxesStayWholeWhenUntouched) {
    engine.AddTagFields(song, LongFields());
    frmTagInput& editor = Open(song);
    EXPECT_EQ(editor.txtAlbum->text().toStdString(), std::string(30, 'A'));
    EXPECT_EQ(editor.txtYYYYMM->text(), "2001");
    // 15 repeats of two characters are the 30 that the box holds.
    EXPECT_EQ(editor.txtComment->text().toStdString(), Repeated("説明", 15));
    editor.cmdReg->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::TagChanges& changes = engine.TagFieldsWrites()[0].changes;
    EXPECT_EQ(changes.changed, 0u);  // no frame of the file is rewritten
    // The values carry the full texts from the file, not the cut ones on show.
    EXPECT_EQ(changes.values.album, std::string(50, 'A'));
    EXPECT_EQ(changes.values.year, "2001-05-12");
    EXPECT_EQ(changes.values.comment, Repeated("説明", 20));
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
}

// Each case makes one edit in a fresh editor and names the exact mask expected, so a field marked
// by mistake fails as well as one missed.
TEST_F(TagEditorTest, AWriteMarksWhatTheUserChangedAlone) {
    struct Case {
        const char* name;
        void (*edit)(frmTagInput&);
        uint32_t changed;
    };
    // The cases with 0 end at what was shown: the album typed back to its 30 letters, and "3.0"
    // for track 3. Choosing v1.0 marks the track number, since that version has no room for one.
    const Case cases[] = {
        {"title", [](frmTagInput& e) { e.txtTrack->setText("新しい題"); }, engine::kTagTitle},
        {"year", [](frmTagInput& e) { e.txtYYYYMM->setText("2002"); }, engine::kTagYear},
        {"album typed back as shown",
         [](frmTagInput& e) {
             e.txtAlbum->setText("other");
             e.txtAlbum->setText(QString(30, 'A'));
         },
         0},
        {"comment emptied", [](frmTagInput& e) { e.txtComment->clear(); }, engine::kTagComment},
        {"genre", [](frmTagInput& e) { e.cbGenre->setCurrentIndex(e.cbGenre->findText("Jazz")); },
         engine::kTagGenre},
        {"track", [](frmTagInput& e) { e.txtTrackNo->setText("4"); }, engine::kTagTrackNo},
        {"track written alike", [](frmTagInput& e) { e.txtTrackNo->setText("3.0"); }, 0},
        {"v1.0", [](frmTagInput& e) { e.chkSelVer[0]->setChecked(true); }, engine::kTagTrackNo},
    };
    // Scripted once for all cases. The fake does not apply writes to its tag, so the year reads
    // "2001-05-12" again after the case that sent "2002".
    engine.AddTagFields(song, LongFields());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTagInput& editor = Open(song);
        c.edit(editor);
        editor.cmdReg->click();
        Finish();
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(engine.TagFieldsWrites().empty());
        const engine::TagChanges& changes = engine.TagFieldsWrites().back().changes;
        EXPECT_EQ(changes.changed, c.changed);
        // Apart from the year case, the whole date must survive although the box shows just
        // "2001".
        EXPECT_EQ(changes.values.year, c.changed == engine::kTagYear ? "2002" : "2001-05-12");
        EXPECT_EQ(changes.values.album, std::string(50, 'A'));
        // Lets the closed editor go, so that the next case opens in slot 1 again.
        Settle();
    }
    EXPECT_EQ(engine.TagFieldsWrites()[0].changes.values.title, "新しい題");
}

TEST_F(TagEditorTest, AJapaneseArtistAsLongAsTheBoxTakesIsSentWhole) {
    frmTagInput& editor = Open(song);
    const std::string artist = Repeated("歌", 64);
    // Japanese reaches the box as the input method's committed text.
    editor.txtArtist->selectAll();
    // The commit replaces the selected text. Without the selection, the two characters already
    // there would take up part of the 64.
    QInputMethodEvent typed;
    typed.setCommitString(QString::fromStdString(artist + "手"));
    QApplication::sendEvent(editor.txtArtist, &typed);
    EXPECT_EQ(editor.txtArtist->text().toStdString(), artist);  // the 65th is refused
    editor.cmdReg->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::TagChanges& changes = engine.TagFieldsWrites()[0].changes;
    EXPECT_EQ(changes.changed, uint32_t(engine::kTagArtist));
    // 64 characters of three UTF-8 bytes each: the box counts characters, so nothing may cut the
    // text at 64 bytes.
    EXPECT_EQ(changes.values.artist.size(), 192u);
    EXPECT_EQ(changes.values.artist, artist);
}

TEST_F(TagEditorTest, EnterWritesEscapeCancels) {
    frmTagInput& first = Open(song);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to a text box, not to a button; the write comes from cmdReg being the default
    // button.
    QApplication::sendEvent(first.txtTrack, &enter);
    Finish();
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
    // From here on first refers to a deleted window, and slot 1 is free for second.
    Settle();
    frmTagInput& second = Open(song);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(second.txtArtist, &escape);
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
    // Still the one write from Enter, so Escape closed the editor without writing.
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
    // On a focused button Enter clicks that button.
    frmTagInput& third = Open(song);
    third.cmdCancel->setFocus();
    QKeyEvent enterOnCancel(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(third.cmdCancel, &enterOnCancel);
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
    // A count of 2 would mean that Enter had gone to the default button instead of the focused
    // one.
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
}

// Erasing takes its own engine call, cutID3v2, rather than a write with emptied fields.
TEST_F(TagEditorTest, EraseCutsTheId3v2TagAndCloses) {
    frmTagInput& editor = Open(song);
    editor.cmdDelID3->click();
    Finish();
    EXPECT_EQ(engine.Calls().back().name, "cutID3v2");
    EXPECT_EQ(engine.Calls().back().path, song);
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
}

TEST_F(TagEditorTest, AFileGoneBeforeTheWriteMakesTheButtonsDoNothing) {
    frmTagInput& editor = Open(song);
    std::filesystem::remove(song);
    // Opening has already made calls; clearing them leaves just what the two buttons cause.
    engine.ClearCalls();
    editor.cmdReg->click();
    Finish();
    editor.cmdDelID3->click();
    Finish();
    EXPECT_TRUE(engine.Calls().empty());
    Settle();
    // With nothing done, the editor stays open, and no message box is expected either way.
    EXPECT_EQ(editors.Editor(1), &editor);
}

TEST_F(TagEditorTest, ARefusedWriteSaysWhyAndKeepsTheEditor) {
    engine.SetTagWriteError(kErrReadOnlyFile);
    frmTagInput& editor = Open(song);
    editor.txtTrack->setText("typed");
    editor.cmdReg->click();
    Finish();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "KORIMBA");
    EXPECT_EQ(messages.shown[0].text, song + "\n\n" + TagWriteFailureText(kErrReadOnlyFile));
    // The scripted error holds for the erasure too, so a second box appears.
    editor.cmdDelID3->click();
    Finish();
    EXPECT_EQ(messages.shown.size(), 2u);
    Settle();
    EXPECT_EQ(editors.Editor(1), &editor);
    // What the user typed must outlast the failures, so that it can be saved on another try.
    EXPECT_EQ(editor.txtTrack->text(), "typed");
}

// The write runs on a worker: until its result is back the window waits
// under a busy pointer and refuses a second write or an erasure.
TEST_F(TagEditorTest, WhileAWriteRunsTheButtonsThatChangeTheFileWait) {
    frmTagInput& editor = Open(song);
    editor.txtTrack->setText("typed");
    editor.cmdReg->click();
    // Checked before Finish: the result needs this thread's events to come back, so the window is
    // still waiting here even if the worker is already done.
    EXPECT_FALSE(editor.cmdReg->isEnabled());
    EXPECT_FALSE(editor.cmdDelID3->isEnabled());
    EXPECT_TRUE(editor.cmdCancel->isEnabled());
    EXPECT_EQ(editor.cursor().shape(), Qt::BusyCursor);
    // Tries all three ways in: click() does nothing on a disabled button, and Enter must not get
    // past that through the default button.
    editor.cmdReg->click();
    editor.cmdDelID3->click();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor.txtTrack, &enter);
    Finish();
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
    // The last call being the write shows that no erasure was queued behind it.
    EXPECT_EQ(engine.CallNames().back(), "setTagFields");
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
}

// Uses the erasure, so the waiting state is seen to end after a failure on that path as well.
TEST_F(TagEditorTest, AFailedWriteGivesTheButtonsAndThePointerBack) {
    engine.SetTagWriteError(kErrWriteFailed);
    frmTagInput& editor = Open(song);
    editor.cmdDelID3->click();
    Finish();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(editor.cmdReg->isEnabled());
    EXPECT_TRUE(editor.cmdDelID3->isEnabled());
    EXPECT_NE(editor.cursor().shape(), Qt::BusyCursor);
}

// Closed while its write runs, the editor goes at once; the write is made
// all the same and its result, a failure here, tells nobody.
TEST_F(TagEditorTest, AnEditorClosedDuringItsWriteDropsTheResult) {
    // The failure is what makes this test tell: a result still delivered to somebody would put up
    // a message box.
    engine.SetTagWriteError(kErrReadOnlyFile);
    frmTagInput& editor = Open(song);
    editor.cmdReg->click();
    editor.cmdCancel->click();
    // Deletes the window before Finish handles the result, so the result arrives with its editor
    // gone.
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
    // The launcher still counts the write as work after the editor is gone, which lets the test
    // wait for it.
    Finish();
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

// Slots run from 1 to 10 and are filled in order. The same file may be open in several editors at
// once.
TEST_F(TagEditorTest, TheEleventhEditorIsRefusedAndAFreedSlotIsReused) {
    for (int16_t slot = 1; slot <= 10; ++slot) {
        editors.OpenTagEditor(song);
        ASSERT_NE(editors.Editor(slot), nullptr);
        EXPECT_EQ(editors.Editor(slot)->SlotNumber(), slot);
    }
    frmTagInput* tenth = editors.Editor(10);
    editors.OpenTagEditor(song);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "10個までしか編集できません");
    EXPECT_EQ(messages.shown[0].caption, "KORIMBA");
    // The refused open must not replace the editor in the last slot.
    EXPECT_EQ(editors.Editor(10), tenth);

    editors.Editor(4)->cmdCancel->click();
    Settle();
    // The freed slot is found again in the middle of the row; the others keep their numbers.
    EXPECT_EQ(editors.FindFreeEditorSlot(), 4);
    editors.OpenTagEditor(song);
    ASSERT_NE(editors.Editor(4), nullptr);
    EXPECT_EQ(editors.Editor(4)->SlotNumber(), 4);
    // 0 means that no slot is free, which is why numbering starts at 1.
    EXPECT_EQ(editors.FindFreeEditorSlot(), 0);
}

// Unlike the empty path, which opens a blank editor, a path that leads to no regular file opens
// none.
TEST_F(TagEditorTest, AMissingFileOpensNothingSilently) {
    editors.OpenTagEditor(dir / "missing.mp3");
    editors.OpenTagEditor(dir.Path());  // a folder is no file either
    EXPECT_EQ(editors.Editor(1), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    // The path is turned down before the engine is asked for anything.
    EXPECT_TRUE(engine.Calls().empty());
}

}  // namespace
}  // namespace korimba
