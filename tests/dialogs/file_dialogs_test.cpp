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

TEST(QtNameFilters, KeepTheCaptionsAndMatchEveryFileForStarDotStar) {
    EXPECT_EQ(QtNameFilters("MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*"),
              (QStringList{"MPEG-1 layer 3(*.mp3)", "全てのﾌｧｲﾙ (*)"}));
    EXPECT_EQ(QtNameFilters("ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*"),
              (QStringList{"ﾌﾟﾚｲﾘｽﾄ(*.m3u)", "全てのﾌｧｲﾙ (*)"}));
    EXPECT_EQ(QtNameFilters("Music|*.mp3;*.rmp"), (QStringList{"Music (*.mp3;*.rmp)"}));
    EXPECT_EQ(QtNameFilters(""), QStringList{});
}

// Answers the next file dialog that opens, as a user would.
void WhenTheDialogOpens(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

class QtFileDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }
    testing::TempDir dir;
    QtFileDialogs dialogs{nullptr, dir.Path()};
};

TEST_F(QtFileDialogsTest, AFirstSaveOpensInTheProgramsFolderAndAddsTheExtension) {
    QString startedIn;
    WhenTheDialogOpens([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        dialog.selectFile("list");
        static_cast<QDialog&>(dialog).accept();  // as the OK button does
    });
    EXPECT_EQ(dialogs.AskSaveFile("", "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*", "m3u"),
              dir / "list.m3u");
    EXPECT_EQ(startedIn.toStdString(), dir.Path());
}

TEST_F(QtFileDialogsTest, SeveralChosenFilesComeBackAsFullPathsInTheirOrder) {
    for (const char* file : {"a.mp3", "b c.mp3", "曲.mp3"}) dir.Write(file, "x");
    QString startedIn, preselected;
    WhenTheDialogOpens([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        preselected = dialog.selectedFiles().value(0);
        dialog.selectFile("\"曲.mp3\" \"a.mp3\" \"b c.mp3\"");
        static_cast<QDialog&>(dialog).accept();  // as the OK button does
    });
    const std::string filter = "MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*";
    EXPECT_EQ(dialogs.AskOpenFiles(dir / "a.mp3", filter),  // starts from the current track
              (std::vector<std::string>{dir / "曲.mp3", dir / "a.mp3", dir / "b c.mp3"}));
    EXPECT_EQ(startedIn.toStdString(), dir.Path());
    EXPECT_EQ(preselected.toStdString(), dir / "a.mp3");
}

TEST_F(QtFileDialogsTest, ACancelGivesNothing) {
    for (const bool several : {false, true}) {
        WhenTheDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
        if (several)
            EXPECT_TRUE(
                dialogs.AskOpenFiles("/somewhere/x.mp3", "MPEG-1 layer 3(*.mp3)|*.mp3").empty());
        else
            EXPECT_EQ(dialogs.AskOpenFile("/somewhere/x.mp3", "MPEG-1 layer 3(*.mp3)|*.mp3"),
                      std::nullopt);
    }
}

// Qt's own texts read in Japanese, like the program's captions.
TEST_F(QtFileDialogsTest, QtsOwnButtonsSpeakJapanese) {
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()))
        << "Qt's translations are missing: install qt6-translations-l10n";
    for (const bool save : {false, true}) {
        QStringList texts;
        WhenTheDialogOpens([&](QFileDialog& dialog) {
            for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
                for (const QAbstractButton* button : box->buttons()) texts << button->text();
            dialog.reject();
        });
        if (save)
            dialogs.AskSaveFile("", "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u", "m3u");
        else
            dialogs.AskOpenFile("", "MPEG-1 layer 3(*.mp3)|*.mp3");
        EXPECT_TRUE(texts.contains(save ? "保存(&S)" : "開く(&O)")) << qPrintable(texts.join("|"));
        EXPECT_TRUE(texts.contains("キャンセル")) << qPrintable(texts.join("|"));
    }
    QMessageBox box(QMessageBox::Question, "KORIMBA", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "はい(&Y)");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "いいえ(&N)");
}

}  // namespace
}  // namespace korimba
