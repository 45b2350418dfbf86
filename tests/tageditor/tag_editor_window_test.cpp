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
#include "tag_editor/TagEditorWindow.h"
#include "tag_editor/TagEditors.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/Repeated.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using testing::Repeated;

// Copies the bytes with neither a terminator nor a length check. The field must therefore be
// zeroed beforehand and be longer than the text in bytes, not characters: "歌手" takes 6 bytes in
// UTF-8.
void Put(char* field, const std::string& text) { std::memcpy(field, text.data(), text.size()); }

TagRecordEx TagOf(const std::string& title, int32_t trackNo, const std::string& genre) {
    // The empty braces zero the whole record, which gives each text written by Put its terminating
    // null.
    TagRecordEx record{};
    Put(record.title, title);
    Put(record.artist, "歌手");
    Put(record.album, "Album");
    Put(record.year, "1999");
    Put(record.comment, "Comment");
    Put(record.genreName, genre);
    // The genre is given by name only. A test that expects a number, such as 17 for Rock, shows
    // that the editor took it from the genre list.
    record.genre = -1;
    // -1 stands for a tag without a track number, which the editor shows as v1.0 with an empty
    // track box.
    record.trackNo = trackNo;
    return record;
}

// Stream facts for the song. The tests compare the editor's label with MpegInfoReport of this same
// record, so the values may change freely without any expected text having to follow.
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

// Each test gets its own folder, scripted engine, message recorder and launcher. A test opens an
// editor through the launcher, drives its widgets directly, calls Finish to bring the worker's
// result back to the UI thread, and then looks at what the engine and the message recorder noted.
// Settle comes last, because it deletes a closed window and so ends the life of every reference to
// it.
class TagEditorWindowTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object is built, because a QWidget can't be created
    // without a QApplication.
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    TagEditorWindowTest() {
        // The genres are deliberately out of alphabetical order, so a list shown in the order
        // given here would fail the checks made through GenresShown.
        engine.SetGenres({{0, "Blues"}, {17, "Rock"}, {80, "Folk"}, {8, "Jazz"}});
        engine.AddTag(song, TagOf("日本の歌", 5, "Rock"));
        engine.AddFileInfo(song, Facts());
    }

    // An editor with its MPEG report shown.
    TagEditorWindow& Open(const std::string& path) {
        // Looks in slot 1 only, so a test that opens a second editor this way must first close the
        // earlier one and call Settle. An empty path still opens a window, one with no file behind
        // it.
        editors.OpenTagEditor(path);
        TagEditorWindow* editor = editors.Editor(1);
        EXPECT_NE(editor, nullptr);
        Finish();
        return *editor;
    }
    // Lets the editors' work come back to the UI thread: a report, the result
    // of a write.
    void Finish() {
        // Results are delivered through the event queue, so waiting alone would never end the
        // work; the loop has to keep processing events. The ten-second limit turns a worker that
        // hangs into a failed expectation instead of a test run that never finishes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (editors.HasWork() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(editors.HasWork());
    }
    // Runs the deletions that closing asked for.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Gives the entries in the order of the box, each as name=number, for example "Rock=17". A
    // genre that has no number in the list reads "J-Pop=-1".
    static std::vector<std::string> GenresShown(const TagEditorWindow& editor) {
        std::vector<std::string> names;
        for (int i = 0; i < editor.genreBox->count(); ++i)
            names.push_back(editor.genreBox->itemText(i).toStdString() + "=" +
                            std::to_string(editor.genreBox->itemData(i).toInt()));
        return names;
    }

    // The order of these members matters. The folder must exist before the song is written into
    // it, and the launcher is built from the engine and the message recorder. Destruction runs in
    // reverse, so the launcher goes first, while both of them still exist.
    testing::TempDir dir;
    const std::string song = dir.Write("song.mp3", "bytes");
    engine::ScriptedEngine engine;
    testing::RecordingMessageBoxes messages;
    TagEditors editors{engine, messages};
};

TEST_F(TagEditorWindowTest, ControlsSitAtTheirPlaces) {
    // The layout doesn't depend on a file, so the window is opened without one.
    TagEditorWindow& editor = Open("");
    EXPECT_EQ(editor.windowTitle(), "ID3 tag editor");
    EXPECT_EQ(editor.size(), QSize(TagEditorWindow::kWidth, TagEditorWindow::kHeight));
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
    EXPECT_TRUE(editor.windowFlags() & Qt::Tool);
    EXPECT_FALSE(editor.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(editor.parentWidget(), nullptr);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((editor.geometry().center() - centre).manhattanLength(),
              8);  // give or take the frame
    // One table serves all controls. The length is compared only where the control turns out to be
    // a QLineEdit; for the others the 0 is just a filler. 32767 is the QLineEdit default, so the
    // path and track boxes have no limit of their own.
    struct Place {
        QWidget* control;
        QRect rect;
        int maxLength;
    };
    for (const Place& place : {
             Place{editor.pathBox, {2, 3, 230, 18}, 32767},
             Place{editor.titleBox, {56, 24, 177, 18}, 30},
             Place{editor.artistBox, {56, 42, 177, 18}, 64},
             Place{editor.albumBox, {56, 60, 177, 18}, 30},
             Place{editor.yearBox, {56, 79, 41, 18}, 4},
             Place{editor.genreBox, {136, 78, 97, 20}, 0},
             Place{editor.commentBox, {56, 98, 177, 18}, 30},
             Place{editor.trackNumberBox, {56, 120, 41, 18}, 32767},
             Place{editor.versionButtons[0], {100, 124, 44, 12}, 0},
             Place{editor.versionButtons[1], {144, 124, 49, 12}, 0},
             Place{editor.writeButton, {8, 144, 73, 25}, 0},
             Place{editor.cancelButton, {80, 144, 73, 25}, 0},
             Place{editor.eraseButton, {152, 144, 73, 25}, 0},
             Place{editor.mpegInfoFrame, {240, 0, 145, 169}, 0},
         }) {
        EXPECT_EQ(place.control->geometry(), place.rect)
            << place.control->objectName().toStdString();
        // The cast gives null for buttons, the combo box and the frame, which skips the length
        // check for them.
        if (auto* box = qobject_cast<QLineEdit*>(place.control)) {
            EXPECT_EQ(box->maxLength(), place.maxLength) << box->objectName().toStdString();
        }
    }
    EXPECT_EQ(editor.mpegInfoFrame->title(), "MPEG  info");
    EXPECT_EQ(editor.versionButtons[0]->text(), "v1.0");
    EXPECT_EQ(editor.versionButtons[1]->text(), "v1.1");
    EXPECT_EQ(editor.writeButton->text(), "設定(&S)");
    EXPECT_EQ(editor.cancelButton->text(), "ｷｬﾝｾﾙ");
    EXPECT_EQ(editor.eraseButton->text(), "ID3tag消去");
    EXPECT_TRUE(editor.writeButton->isDefault());
    EXPECT_TRUE(editor.pathBox->isReadOnly());
    EXPECT_FALSE(editor.genreBox->isEditable());
    // The captions are found by their text, since the window offers no members for them as it does
    // for its input controls.
    struct Caption {
        const char* text;
        QRect rect;
    };
    for (const Caption& caption :
         {Caption{"ﾀｲﾄﾙ", {8, 26, 39, 12}}, Caption{"ｱｰﾃｨｽﾄ", {8, 44, 39, 12}},
          Caption{"ｱﾙﾊﾞﾑ", {8, 62, 39, 12}}, Caption{"ﾘﾘｰｽ年", {7, 81, 41, 12}},
          Caption{"ｼﾞｬﾝﾙ", {98, 82, 33, 12}}, Caption{"ｺﾒﾝﾄ", {8, 99, 39, 12}},
          Caption{"ﾄﾗｯｸ番号", {4, 124, 50, 12}}}) {
        QLabel* found = nullptr;
        for (QLabel* label : editor.findChildren<QLabel*>())
            if (label->text() == caption.text) found = label;
        // Has to be an ASSERT, because the next lines dereference the label.
        ASSERT_NE(found, nullptr) << caption.text;
        EXPECT_EQ(found->geometry(), caption.rect) << caption.text;
        // The alignment is a set of flags; only the horizontal part is tested, and the vertical
        // one is left open.
        EXPECT_TRUE(found->alignment() & Qt::AlignHCenter) << caption.text;
    }
}

TEST_F(TagEditorWindowTest, FillsTheFieldsTheGenreAndTheReport) {
    TagEditorWindow& editor = Open(song);
    EXPECT_EQ(editor.EditPath(), song);
    EXPECT_EQ(editor.SlotNumber(), 1);
    EXPECT_EQ(editor.titleBox->text(), "日本の歌");
    EXPECT_EQ(editor.artistBox->text(), "歌手");
    EXPECT_EQ(editor.albumBox->text(), "Album");
    EXPECT_EQ(editor.yearBox->text(), "1999");
    EXPECT_EQ(editor.commentBox->text(), "Comment");
    EXPECT_EQ(editor.genreBox->currentText(), "Rock");
    // The tag came with -1 as its genre number, so this 17 belongs to the list entry selected for
    // the name Rock.
    EXPECT_EQ(editor.genreBox->currentData().toInt(), 17);
    EXPECT_TRUE(editor.versionButtons[1]->isChecked());
    EXPECT_EQ(editor.trackNumberBox->text(), "5");
    EXPECT_EQ(editor.pathBox->text().toStdString(), song);
    EXPECT_EQ(editor.mpegInfoLabel->text().toStdString(), MpegInfoReport(Facts()));
    // Sorted by name and not by number: Folk with 80 stands before Jazz with 8.
    EXPECT_EQ(GenresShown(editor),
              (std::vector<std::string>{"Blues=0", "Folk=80", "Jazz=8", "Rock=17"}));
}

TEST_F(TagEditorWindowTest, WithoutTrackNumberVersion10AndAnEmptyBox) {
    // Registers the song again, in place of the tag from the constructor, now without track number
    // and genre.
    engine.AddTag(song, TagOf("Song", -1, ""));
    TagEditorWindow& editor = Open(song);
    EXPECT_TRUE(editor.versionButtons[0]->isChecked());
    EXPECT_EQ(editor.trackNumberBox->text(), "");
    // An index of -1 is Qt's value for no selection. An empty genre name must not fall back to the
    // first entry, or an untouched write would give the file that genre.
    EXPECT_EQ(editor.genreBox->currentIndex(), -1);
    editor.writeButton->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::TagChanges& changes = engine.TagFieldsWrites()[0].changes;
    // A write is sent even though nothing was edited. The empty mask is what tells the engine that
    // no field is to change, while the values still carry -1 for the missing track number and
    // genre.
    EXPECT_EQ(changes.changed, 0u);
    EXPECT_EQ(changes.values.trackNo, -1);
    EXPECT_EQ(changes.values.genre, -1);
}

TEST_F(TagEditorWindowTest, AGenreOutsideTheListJoinsItInItsPlace) {
    // J-Pop is not among the four genres the engine knows, so the box has to add an entry for it.
    engine.AddTag(song, TagOf("Song", -1, "J-Pop"));
    TagEditorWindow& editor = Open(song);
    EXPECT_EQ(editor.genreBox->currentText(), "J-Pop");
    EXPECT_EQ(GenresShown(editor),
              (std::vector<std::string>{"Blues=0", "Folk=80", "J-Pop=-1", "Jazz=8", "Rock=17"}));
    // Chosen again after another, it is the genre the file has.
    editor.genreBox->setCurrentIndex(editor.genreBox->findText("Rock"));
    // Going to Rock and back shows that a change is judged by comparing the final selection with
    // the one first shown, not by noting that the box was touched.
    editor.genreBox->setCurrentIndex(editor.genreBox->findText("J-Pop"));
    editor.writeButton->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::TagChanges& changes = engine.TagFieldsWrites()[0].changes;
    EXPECT_EQ(changes.changed & engine::kTagGenre, 0u);
    EXPECT_EQ(changes.values.genreName, "J-Pop");
}

TEST_F(TagEditorWindowTest, AnUnreadableTagLeavesEverythingEmpty) {
    // The file exists on disk but the engine was given no tag for it, so the read fails in the
    // same way as for the empty path.
    const std::string other = dir.Write("other.mp3", "x");
    for (const std::string& path : {std::string(), other}) {
        TagEditorWindow& editor = Open(path);
        EXPECT_EQ(editor.titleBox->text(), "");
        EXPECT_FALSE(editor.versionButtons[0]->isChecked());
        EXPECT_FALSE(editor.versionButtons[1]->isChecked());
        EXPECT_EQ(editor.pathBox->text(), "");
        EXPECT_EQ(editor.mpegInfoLabel->text(), "");
        // The tag read is the last call made, so after its failure the engine is not asked for
        // stream facts. That is why the report label is empty here and doesn't show the template.
        EXPECT_EQ(engine.CallNames().back(), "getFileTagFields");
        // Write and erase change no file when there is none.
        if (path.empty()) {
            editor.writeButton->click();
            Finish();
            editor.eraseButton->click();
            Finish();
            EXPECT_TRUE(engine.TagFieldsWrites().empty());
            EXPECT_EQ(editors.Editor(1), &editor);  // still open
        }
        // Slot 1 must be free again before the next pass, because Open looks for its editor there.
        editor.close();
        Settle();
    }
}

TEST_F(TagEditorWindowTest, UnreadableStreamFactsShowTheEmptyTemplate) {
    const std::string other = dir.Write("other.mp3", "x");
    // Gives the file a tag but no stream facts, so the first read succeeds and the second one
    // fails.
    engine.AddTag(other, TagOf("Song", 3, ""));
    TagEditorWindow& editor = Open(other);
    EXPECT_EQ(editor.titleBox->text(), "Song");
    EXPECT_EQ(editor.mpegInfoLabel->text(), kEmptyMpegInfoReport);
    // The path box stays empty although the tag was read; it is filled only when the stream facts
    // could be read too.
    EXPECT_EQ(editor.pathBox->text(), "");
}

TEST_F(TagEditorWindowTest, WriteSendsTheFieldsAndCloses) {
    TagEditorWindow& editor = Open(song);
    editor.titleBox->setText("新しい題");
    editor.genreBox->setCurrentIndex(editor.genreBox->findText("Jazz"));
    // A half is rounded to the even neighbour, so 2.5 is sent as 2 and not as 3.
    editor.trackNumberBox->setText("2.5");
    editor.writeButton->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::ScriptedEngine::TagFieldsWrite& write = engine.TagFieldsWrites()[0];
    EXPECT_EQ(write.path, song);
    // Three edits set exactly three bits. The year below is still sent with its old value, but
    // without its bit it isn't marked as a change.
    EXPECT_EQ(write.changes.changed,
              uint32_t(engine::kTagTitle | engine::kTagGenre | engine::kTagTrackNo));
    EXPECT_EQ(write.changes.values.title, "新しい題");
    EXPECT_EQ(write.changes.values.year, "1999");
    EXPECT_EQ(write.changes.values.genreName, "Jazz");
    EXPECT_EQ(write.changes.values.genre, 8);
    EXPECT_EQ(write.changes.values.trackNo, 2);
    EXPECT_TRUE(write.changes.writeId3v1);
    EXPECT_TRUE(write.changes.writeId3v2);
    // The engine keeps a separate list for its other way of writing tags; the editor must not use
    // that one.
    EXPECT_TRUE(engine.TagWrites().empty());
    Settle();
    // The slot is given back along with the window, so the next editor gets number 1 again.
    EXPECT_EQ(editors.Editor(1), nullptr);
    EXPECT_EQ(editors.FindFreeEditorSlot(), 1);
}

// Texts longer than the boxes hold, as ID3v2 keeps them.
engine::TagFields LongFields() {
    engine::TagFields fields;
    fields.title = "Title";
    fields.artist = "Artist";
    fields.album = std::string(50, 'A');
    fields.year = "2001-05-12";
    // Two characters repeated 20 times make 40, against the 30 the comment box holds. The album
    // has 50 against 30, the year 10 against 4.
    fields.comment = Repeated("説明", 20);
    fields.genreName = "Rock";
    fields.genre = 17;
    fields.trackNo = 3;
    return fields;
}

TEST_F(TagEditorWindowTest, TextsLongerThanTheBoxesStayWholeWhenUntouched) {
    engine.AddTagFields(song, LongFields());
    TagEditorWindow& editor = Open(song);
    EXPECT_EQ(editor.albumBox->text().toStdString(), std::string(30, 'A'));
    EXPECT_EQ(editor.yearBox->text(), "2001");
    // The box cuts by characters, not bytes: 15 repeats of two characters are exactly 30.
    EXPECT_EQ(editor.commentBox->text().toStdString(), Repeated("説明", 15));
    editor.writeButton->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::TagChanges& changes = engine.TagFieldsWrites()[0].changes;
    EXPECT_EQ(changes.changed, 0u);  // no frame of the file is rewritten
    // The values sent come from the fields as they were read. Taking them from the boxes would
    // shorten the album to 30 characters and the year to 2001.
    EXPECT_EQ(changes.values.album, std::string(50, 'A'));
    EXPECT_EQ(changes.values.year, "2001-05-12");
    EXPECT_EQ(changes.values.comment, Repeated("説明", 20));
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
}

TEST_F(TagEditorWindowTest, AWriteMarksWhatTheUserChangedAlone) {
    // The edit is a plain function pointer, which a lambda without captures converts to. The last
    // member is the exact mask expected, with 0 for edits that end where they began.
    struct Case {
        const char* name;
        void (*edit)(TagEditorWindow&);
        uint32_t changed;
    };
    // The edits that leave a field equal to what was shown must give 0: the album typed back as
    // its 30 visible characters, and a track of "3.0", which parses to the 3 already there.
    // Choosing v1.0 marks the track number, since that version carries none and the 3 has to go.
    const Case cases[] = {
        {"title", [](TagEditorWindow& e) { e.titleBox->setText("新しい題"); }, engine::kTagTitle},
        {"year", [](TagEditorWindow& e) { e.yearBox->setText("2002"); }, engine::kTagYear},
        {"album typed back as shown",
         [](TagEditorWindow& e) {
             e.albumBox->setText("other");
             e.albumBox->setText(QString(30, 'A'));
         },
         0},
        {"comment emptied", [](TagEditorWindow& e) { e.commentBox->clear(); }, engine::kTagComment},
        {"genre",
         [](TagEditorWindow& e) { e.genreBox->setCurrentIndex(e.genreBox->findText("Jazz")); },
         engine::kTagGenre},
        {"track", [](TagEditorWindow& e) { e.trackNumberBox->setText("4"); }, engine::kTagTrackNo},
        {"track written alike", [](TagEditorWindow& e) { e.trackNumberBox->setText("3.0"); }, 0},
        {"v1.0", [](TagEditorWindow& e) { e.versionButtons[0]->setChecked(true); },
         engine::kTagTrackNo},
    };
    // Set once for all cases. A recorded write doesn't alter these fields: the case after the year
    // edit again expects 2001-05-12.
    engine.AddTagFields(song, LongFields());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TagEditorWindow& editor = Open(song);
        c.edit(editor);
        editor.writeButton->click();
        Finish();
        ASSERT_FALSE(engine.TagFieldsWrites().empty());
        // The writes of all cases pile up in one list, so only the last one belongs to the current
        // case.
        const engine::TagChanges& changes = engine.TagFieldsWrites().back().changes;
        EXPECT_EQ(changes.changed, c.changed);
        EXPECT_EQ(changes.values.year, c.changed == engine::kTagYear ? "2002" : "2001-05-12");
        EXPECT_EQ(changes.values.album, std::string(50, 'A'));
        // Deletes the closed editor and frees slot 1 for the next case; no reference to that
        // window may be used after this.
        Settle();
    }
    EXPECT_EQ(engine.TagFieldsWrites()[0].changes.values.title, "新しい題");
}

TEST_F(TagEditorWindowTest, AJapaneseArtistAsLongAsTheBoxTakesIsSentWhole) {
    TagEditorWindow& editor = Open(song);
    const std::string artist = Repeated("歌", 64);
    // Japanese reaches the box as the input method's committed text.
    editor.artistBox->selectAll();
    QInputMethodEvent typed;
    // Offers 65 characters, one more than the box takes.
    typed.setCommitString(QString::fromStdString(artist + "手"));
    QApplication::sendEvent(editor.artistBox, &typed);
    EXPECT_EQ(editor.artistBox->text().toStdString(), artist);  // the 65th is refused
    editor.writeButton->click();
    Finish();
    ASSERT_EQ(engine.TagFieldsWrites().size(), 1u);
    const engine::TagChanges& changes = engine.TagFieldsWrites()[0].changes;
    EXPECT_EQ(changes.changed, uint32_t(engine::kTagArtist));
    // 64 characters of three UTF-8 bytes each make 192 bytes, so no limit counted in bytes has
    // shortened the name on its way to the engine.
    EXPECT_EQ(changes.values.artist.size(), 192u);
    EXPECT_EQ(changes.values.artist, artist);
}

TEST_F(TagEditorWindowTest, EnterWritesEscapeCancels) {
    TagEditorWindow& first = Open(song);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to a text box and not to the write button, which has to react because it is the
    // window's default button.
    QApplication::sendEvent(first.titleBox, &enter);
    Finish();
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
    Settle();
    TagEditorWindow& second = Open(song);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(second.artistBox, &escape);
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
    // The count is still the 1 left by the first editor, so Escape closed the second one without
    // writing.
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
    // On a focused button Enter clicks that button.
    TagEditorWindow& third = Open(song);
    // The focus decides here. If Enter still went to the default button, the window would close
    // just the same, but the write count checked at the end would be 2.
    third.cancelButton->setFocus();
    QKeyEvent enterOnCancel(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(third.cancelButton, &enterOnCancel);
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
}

TEST_F(TagEditorWindowTest, EraseCutsTheId3v2TagAndCloses) {
    TagEditorWindow& editor = Open(song);
    editor.eraseButton->click();
    Finish();
    // Erasing goes through its own engine call, not through a write of emptied fields.
    EXPECT_EQ(engine.Calls().back().name, "cutID3v2");
    EXPECT_EQ(engine.Calls().back().path, song);
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
}

TEST_F(TagEditorWindowTest, AFileGoneBeforeTheWriteMakesTheButtonsDoNothing) {
    TagEditorWindow& editor = Open(song);
    // Removed after the editor has loaded it, so the path was valid when the window opened and
    // only a check at the click can notice the loss.
    std::filesystem::remove(song);
    // Drops the calls made while loading, so that the empty list below speaks for the two clicks
    // alone.
    engine.ClearCalls();
    editor.writeButton->click();
    Finish();
    editor.eraseButton->click();
    Finish();
    EXPECT_TRUE(engine.Calls().empty());
    Settle();
    EXPECT_EQ(editors.Editor(1), &editor);
}

TEST_F(TagEditorWindowTest, ARefusedWriteSaysWhyAndKeepsTheEditor) {
    // The error applies to erasing as well, which is why the second click below brings a second
    // message.
    engine.SetTagWriteError(kErrReadOnlyFile);
    TagEditorWindow& editor = Open(song);
    editor.titleBox->setText("typed");
    editor.writeButton->click();
    Finish();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "KORIMBA");
    // The message names the file first, then a blank line, then the reason for this error number.
    EXPECT_EQ(messages.shown[0].text, song + "\n\n" + TagWriteFailureText(kErrReadOnlyFile));
    editor.eraseButton->click();
    Finish();
    EXPECT_EQ(messages.shown.size(), 2u);
    Settle();
    EXPECT_EQ(editors.Editor(1), &editor);
    // The typed text survives both refusals, so the user can try again without entering it a
    // second time.
    EXPECT_EQ(editor.titleBox->text(), "typed");
}

// The write runs on a worker: until its result is back the window waits
// under a busy pointer and refuses a second write or an erasure.
TEST_F(TagEditorWindowTest, WhileAWriteRunsTheButtonsThatChangeTheFileWait) {
    TagEditorWindow& editor = Open(song);
    editor.titleBox->setText("typed");
    editor.writeButton->click();
    // These checks must come before Finish: the worker's result reaches the window only through
    // the event loop, so here the write still counts as running.
    EXPECT_FALSE(editor.writeButton->isEnabled());
    EXPECT_FALSE(editor.eraseButton->isEnabled());
    EXPECT_TRUE(editor.cancelButton->isEnabled());
    EXPECT_EQ(editor.cursor().shape(), Qt::BusyCursor);
    // click() on a disabled button does nothing. Enter takes another route, through the text box,
    // and has to be refused as well.
    editor.writeButton->click();
    editor.eraseButton->click();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor.titleBox, &enter);
    Finish();
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
    // With one write counted and setTagFields as the last call, neither the second write nor the
    // erasure was merely put off until later.
    EXPECT_EQ(engine.CallNames().back(), "setTagFields");
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
}

TEST_F(TagEditorWindowTest, AFailedWriteGivesTheButtonsAndThePointerBack) {
    engine.SetTagWriteError(kErrWriteFailed);
    TagEditorWindow& editor = Open(song);
    // Uses the erasure, so that the way back from a failure is covered for this button too and not
    // only for writing.
    editor.eraseButton->click();
    Finish();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(editor.writeButton->isEnabled());
    EXPECT_TRUE(editor.eraseButton->isEnabled());
    EXPECT_NE(editor.cursor().shape(), Qt::BusyCursor);
}

// Closed while its write runs, the editor goes at once; the write is made
// all the same and its result, a failure here, tells nobody.
TEST_F(TagEditorWindowTest, AnEditorClosedDuringItsWriteDropsTheResult) {
    engine.SetTagWriteError(kErrReadOnlyFile);
    TagEditorWindow& editor = Open(song);
    editor.writeButton->click();
    editor.cancelButton->click();
    // The window is deleted before any result has been delivered, so a result that still reached
    // for it would touch a dead object. The launcher keeps count of the work itself, which lets
    // Finish wait for it with no editor left.
    Settle();
    EXPECT_EQ(editors.Editor(1), nullptr);
    Finish();
    EXPECT_EQ(engine.TagFieldsWrites().size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TagEditorWindowTest, TheEleventhEditorIsRefusedAndAFreedSlotIsReused) {
    // The same song is opened ten times; an editor already open on a file doesn't stop another
    // one. Each new window must take the lowest free number.
    for (int16_t slot = 1; slot <= 10; ++slot) {
        editors.OpenTagEditor(song);
        ASSERT_NE(editors.Editor(slot), nullptr);
        EXPECT_EQ(editors.Editor(slot)->SlotNumber(), slot);
    }
    // Kept to show that the refused attempt leaves the window in the last slot alone.
    TagEditorWindow* tenth = editors.Editor(10);
    editors.OpenTagEditor(song);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "10個までしか編集できません");
    EXPECT_EQ(messages.shown[0].caption, "KORIMBA");
    EXPECT_EQ(editors.Editor(10), tenth);

    // Frees a slot in the middle, so reuse of a gap can be told apart from simply counting on.
    editors.Editor(4)->cancelButton->click();
    Settle();
    EXPECT_EQ(editors.FindFreeEditorSlot(), 4);
    editors.OpenTagEditor(song);
    ASSERT_NE(editors.Editor(4), nullptr);
    EXPECT_EQ(editors.Editor(4)->SlotNumber(), 4);
    // 0 means that no slot is free; the numbers themselves start at 1.
    EXPECT_EQ(editors.FindFreeEditorSlot(), 0);
}

TEST_F(TagEditorWindowTest, AFlacOrOggFileOpensNothingButSaysOnlyMp3TagsAreEdited) {
    // The files hold just "x", so the refusal rests on the extension, and "b.OGG" shows that upper
    // case is matched too.
    for (const char* name : {"a.flac", "b.OGG", "c.oga", "d.opus"}) {
        // Emptied for each name, so that the count of 1 below is the message of this file.
        messages.shown.clear();
        editors.OpenTagEditor(dir.Write(name, "x"));
        EXPECT_EQ(editors.Editor(1), nullptr) << name;
        ASSERT_EQ(messages.shown.size(), 1u) << name;
        EXPECT_EQ(messages.shown[0].text, "MP3ファイルのタグしか編集できません");
        EXPECT_EQ(messages.shown[0].caption, "KORIMBA");
    }
    // The refusal comes before any use of the engine, even before the genre list is read.
    EXPECT_TRUE(engine.Calls().empty());
}

TEST_F(TagEditorWindowTest, AMissingFileOpensNothingSilently) {
    // The extension is one the editor accepts, so only the missing file can be the reason. This
    // differs from an empty path, which does open a window.
    editors.OpenTagEditor(dir / "missing.mp3");
    editors.OpenTagEditor(dir.Path());  // a folder is no file either
    EXPECT_EQ(editors.Editor(1), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(engine.Calls().empty());
}

}  // namespace
}  // namespace korimba
