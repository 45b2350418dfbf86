/*
 * Tests the translation between pipe-separated filter strings and Qt's dialogs, and drives real
 * dialogs without a user. Because a modal dialog blocks its caller, each test first queues an
 * answer, then makes the blocking call; the answer runs inside the dialog's own event loop.
 * Results come back through the name argument, which a cancelled dialog must leave alone. The last
 * test loads Qt's translations and reads the button captions.
 */
#include "dialogs/QtFileDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include "dialogs/QtTranslations.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using namespace std::string_literals;

// Captions and patterns alternate between the bars. A caption that already shows its pattern in
// brackets is kept as it is; "Music" has none, so its pattern is appended. The pattern *.* becomes
// * because it would otherwise demand a dot in the name.
TEST(QtNameFilters, KeepTheCaptionsAndMatchEveryFileForStarDotStar) {
    EXPECT_EQ(QtNameFilters("MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*"),
              (QStringList{"MPEG-1 layer 3(*.mp3)", "全てのﾌｧｲﾙ (*)"}));
    EXPECT_EQ(QtNameFilters("ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*"),
              (QStringList{"ﾌﾟﾚｲﾘｽﾄ(*.m3u)", "全てのﾌｧｲﾙ (*)"}));
    EXPECT_EQ(QtNameFilters("Music|*.mp3;*.rmp"), (QStringList{"Music (*.mp3;*.rmp)"}));
    EXPECT_EQ(QtNameFilters(""), QStringList{});
}

TEST(SelectionText, OnePathOrTheFolderAndNamesAfterNuls) {
    EXPECT_EQ(SelectionText({"/m/a.mp3"}), "/m/a.mp3");
    // The folder is stated once, without a trailing separator, and each name follows after a NUL.
    // Blanks in names therefore need no quoting.
    EXPECT_EQ(SelectionText({"/m/a.mp3", "/m/b c.mp3", "/m/曲.mp3"}),
              "/m\0a.mp3\0b c.mp3\0曲.mp3"s);
}

// Answers the next file dialog that opens, as a user would.
void WhenTheDialogOpens(std::function<void(QFileDialog&)> answer) {
    // The timer can fire only once an event loop runs, which here is the one the dialog starts.
    // That is why this must be called before the dialog function and not after it.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// The dialogs object is built from dir.Path(), so dir has to stay declared before it. Widgets need
// a QApplication, which the suite sets up once before the first test.
class QtFileDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }
    testing::TempDir dir;
    QtFileDialogs dialogs{nullptr, dir.Path()};
};

TEST_F(QtFileDialogsTest, AFirstSaveOpensInTheProgramsFolderAndAddsTheExtension) {
    std::string name;
    QString startedIn;
    WhenTheDialogOpens([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        dialog.selectFile("list");
        // QFileDialog declares accept as protected, while QDialog has it public. The call is
        // virtual, so the file dialog's own checks and default extension still apply.
        static_cast<QDialog&>(dialog).accept();  // as the OK button does
    });
    ASSERT_TRUE(dialogs.AskSaveFile(name, "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*", "m3u"));
    EXPECT_EQ(startedIn.toStdString(), dir.Path());
    EXPECT_EQ(name, dir / "list.m3u");
}

TEST_F(QtFileDialogsTest, SeveralChosenFilesComeBackAsFolderAndNames) {
    for (const char* file : {"a.mp3", "b.mp3", "c.mp3"}) dir.Write(file, "x");
    std::string name = dir / "b.mp3";  // starts from the current track
    QString startedIn;
    WhenTheDialogOpens([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        // Quoted names separated by blanks are how several files are typed into the name field.
        dialog.selectFile("\"a.mp3\" \"b.mp3\" \"c.mp3\"");
        static_cast<QDialog&>(dialog).accept();  // as the OK button does
    });
    ASSERT_TRUE(dialogs.AskOpenFiles(name, "MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*"));
    EXPECT_EQ(startedIn.toStdString(), dir.Path());
    // The s literal keeps its NULs and is appended to the folder, giving the folder followed by
    // three names.
    EXPECT_EQ(name, dir.Path() + "\0a.mp3\0b.mp3\0c.mp3"s);
}

TEST_F(QtFileDialogsTest, CancelLeavesTheNameAsItWas) {
    std::string name = "/somewhere/x.mp3";
    WhenTheDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(dialogs.AskOpenFile(name, "MPEG-1 layer 3(*.mp3)|*.mp3"));
    EXPECT_EQ(name, "/somewhere/x.mp3");
}

// Qt's own texts read in Japanese, like the program's captions.
TEST_F(QtFileDialogsTest, QtsOwnButtonsSpeakJapanese) {
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()))
        << "Qt's translations are missing: install qt6-translations-l10n";
    std::string name;
    for (const bool save : {false, true}) {
        // Declared inside the loop so that captions from the open dialog cannot satisfy the check
        // for the save dialog.
        QStringList texts;
        WhenTheDialogOpens([&](QFileDialog& dialog) {
            for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
                for (const QAbstractButton* button : box->buttons()) texts << button->text();
            // Rejecting ends the blocking call and leaves name empty for the next round.
            dialog.reject();
        });
        if (save)
            dialogs.AskSaveFile(name, "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u", "m3u");
        else
            dialogs.AskOpenFile(name, "MPEG-1 layer 3(*.mp3)|*.mp3");
        EXPECT_TRUE(texts.contains(save ? "保存(&S)" : "開く(&O)")) << qPrintable(texts.join("|"));
        EXPECT_TRUE(texts.contains("キャンセル")) << qPrintable(texts.join("|"));
    }
    // The box is never shown; its standard buttons have their captions as soon as they are
    // created.
    QMessageBox box(QMessageBox::Question, "KORIMBA", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "はい(&Y)");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "いいえ(&N)");
}

}  // namespace
}  // namespace korimba
