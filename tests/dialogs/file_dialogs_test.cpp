/*
 * Checks the file dialogs by opening real Qt dialogs and answering them from inside. An Ask or
 * Browse call blocks in the dialog's own event loop, so a test first queues its answer with
 * WhenTheDialogOpens and then makes the call. The answer reads the dialog into locals of the test
 * and sets off its closing, and the expectations on those locals run once the call has returned.
 * The tests of QtNameFilters and NameFilterShows need no dialog: they cover how a filter string
 * becomes Qt's form and which names that form shows.
 */
#include "dialogs/QtFileDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "dialogs/QtTranslations.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

// The input alternates captions and patterns, split at "|". A caption that already carries its
// pattern in parentheses is kept as it is, but "(*.*)" becomes "(*)", since as a plain wildcard
// "*.*" would miss names without a dot.
TEST(QtNameFilters, KeepTheCaptionsAndMatchEveryFileForStarDotStar) {
    EXPECT_EQ(QtNameFilters("MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*"),
              (QStringList{"MPEG-1 layer 3(*.mp3)", "全てのﾌｧｲﾙ (*)"}));
    EXPECT_EQ(QtNameFilters("ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*"),
              (QStringList{"ﾌﾟﾚｲﾘｽﾄ(*.m3u)", "全てのﾌｧｲﾙ (*)"}));
    // A caption without parentheses gets its pattern appended in them, semicolon included.
    EXPECT_EQ(QtNameFilters("Music|*.mp3;*.rmp"), (QStringList{"Music (*.mp3;*.rmp)"}));
    EXPECT_EQ(QtNameFilters(""), QStringList{});
}

TEST(NameFilterShows, APatternOfTheFilterMatchesTheNameWhateverItsCase) {
    const struct {
        const char* nameFilter;
        const char* name;
        bool shown;
    } cases[] = {
        {"MPEG-1 layer 3(*.mp3)", "a.mp3", true},
        {"MPEG-1 layer 3(*.mp3)", "曲 B.MP3", true},
        {"MPEG-1 layer 3(*.mp3)", "a.flac", false},
        {"MPEG-1 layer 3(*.mp3)", "a.mp3.flac", false},
        {"MPEG-1 layer 3(*.mp3)", "xmp3", false},
        {"MPEG-1 layer 3(*.mp3)", "", false},
        {"全てのﾌｧｲﾙ (*)", "a.flac", true},
        {"全てのﾌｧｲﾙ (*)", "noextension", true},
        {"Audio (*.mp3 *.flac *.ogg)", "a.flac", true},
        {"Audio (*.mp3 *.flac *.ogg)", "a.opus", false},
        {"ﾌﾟﾚｲﾘｽﾄ(*.m3u)", "list.m3u", true},
        {"ﾌﾟﾚｲﾘｽﾄ(*.m3u)", "list", false},
        {"Tracks (track??.mp3)", "track01.mp3", true},
        {"Tracks (track??.mp3)", "track1.mp3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFilterShows(c.nameFilter, QString::fromUtf8(c.name)), c.shown)
            << c.nameFilter << " / " << c.name;
}

// Answers the next file dialog that opens, as a user would.
void WhenTheDialogOpens(std::function<void(QFileDialog&)> answer) {
    // The timer fires only when an event loop runs, which is the one the modal dialog starts, so
    // this has to be called before the dialog is asked for. It fires once, so every dialog needs
    // its own call. The answer is copied because this function returns before it runs; whatever
    // the answer captures by reference must live until the dialog call returns.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

class QtFileDialogsTest : public ::testing::Test {
protected:
    // A locale of the system that is not Japanese: the dialogs speak Japanese all the same.
    static void SetUpTestSuite() {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        // The variables are set first because Qt takes the system locale from the environment.
        testing::NeedWidgets();
    }
    // Declared before the dialogs, whose initializer already uses its path.
    testing::TempDir dir;
    QtFileDialogs dialogs{nullptr, dir.Path()};
};

TEST_F(QtFileDialogsTest, AFirstSaveOpensInTheProgramsFolderAndAddsTheExtension) {
    QString startedIn;
    WhenTheDialogOpens([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        dialog.selectFile("list");
        // QFileDialog makes accept() protected, so it is called through the base class; being
        // virtual, it still runs the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();  // as the OK button does
    });
    // With an empty start path the folder given to the constructor is used, and "list" gains the
    // "m3u" of the last argument.
    EXPECT_EQ(dialogs.AskSaveFile("", "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*", "m3u"),
              dir / "list.m3u");
    EXPECT_EQ(startedIn.toStdString(), dir.Path());
}

TEST_F(QtFileDialogsTest, SeveralChosenFilesComeBackAsFullPathsInTheirOrder) {
    for (const char* file : {"a.mp3", "b c.mp3", "曲.mp3"}) dir.Write(file, "x");
    QString startedIn, preselected;
    WhenTheDialogOpens([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        // value(0) gives an empty string when nothing is selected, where indexing would be out of
        // range.
        preselected = dialog.selectedFiles().value(0);
        // Quotes keep the name with a space in one piece. The order is deliberately not
        // alphabetical, so a sorted result would fail.
        dialog.selectFile("\"曲.mp3\" \"a.mp3\" \"b c.mp3\"");
        static_cast<QDialog&>(dialog).accept();  // as the OK button does
    });
    const std::string filter = "MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*";
    EXPECT_EQ(dialogs.AskOpenFiles(dir / "a.mp3", filter),  // starts from the current track
              (std::vector<std::string>{dir / "曲.mp3", dir / "a.mp3", dir / "b c.mp3"}));
    EXPECT_EQ(startedIn.toStdString(), dir.Path());
    EXPECT_EQ(preselected.toStdString(), dir / "a.mp3");
}

// The current track is chosen again only where the filter shows it.
TEST_F(QtFileDialogsTest, OnlyAFileTheFirstFilterShowsIsPreselected) {
    // The same "b.flac" appears under both filter orders: it is preselected when the filter for
    // all files comes first, and not when the MP3 filter does.
    const struct {
        const char* start;
        const char* filter;
        bool preselected;
    } cases[] = {
        {"a.mp3", "MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*", true},
        {"b.flac", "MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*", false},
        {"b.flac", "全てのﾌｧｲﾙ (*.*)|*.*|MPEG-1 layer 3(*.mp3)|*.mp3", true},
        {"list.m3u", "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*", true},
    };
    for (const auto& c : cases) {
        const std::string start = dir.Write(c.start, "x");
        QStringList selected;
        QString startedIn;
        WhenTheDialogOpens([&](QFileDialog& dialog) {
            startedIn = dialog.directory().absolutePath();
            selected = dialog.selectedFiles();
            dialog.reject();
        });
        dialogs.AskOpenFile(start, c.filter);
        // The start file's folder opens in every case, even where the file itself is not
        // preselected.
        EXPECT_EQ(startedIn.toStdString(), dir.Path()) << c.start;
        EXPECT_EQ(selected.contains(QString::fromStdString(start)), c.preselected)
            << c.start << " in " << c.filter << ": " << qPrintable(selected.join("|"));
    }
}

// The folder's first listing, with the columns as the user first sees them.
struct ListedRow {
    QStringList texts;  // name, size, type, date
    QList<int> contentWidths;
    QList<int> columnWidths;
};
struct Listing {
    std::vector<ListedRow> rows;
    bool everyColumnSeen = false;  // no column reaches past the view
};

// Everything is read before reject(), which ends the dialog and lets the waiting AskOpenFile call
// return.
Listing WhenListed(QFileDialog& dialog, QTreeView& view) {
    std::filesystem::create_directories(KORIMBA_ARTIFACTS);
    dialog.grab().save(KORIMBA_ARTIFACTS "/file_dialog.png");
    Listing listing;
    listing.everyColumnSeen = view.header()->length() <= view.viewport()->width();
    std::vector<ListedRow>& rows = listing.rows;
    QAbstractItemModel& model = *view.model();
    QStyleOptionViewItem option;
    // Gives the option the view's font and style, on which the delegate's size hints depend.
    option.initFrom(&view);
    for (int row = 0; row < model.rowCount(view.rootIndex()); ++row) {
        ListedRow listed;
        for (int column = 0; column < 4; ++column) {
            const QModelIndex index = model.index(row, column, view.rootIndex());
            listed.texts << index.data().toString();
            listed.contentWidths << view.itemDelegate()->sizeHint(option, index).width();
            listed.columnWidths << view.header()->sectionSize(column);
        }
        rows.push_back(listed);
    }
    dialog.reject();
    return listing;
}

// Under a system locale that is not Japanese the dialog writes dates and
// folders in Japanese, and its columns hold what the folder shows.
TEST_F(QtFileDialogsTest, TheListingReadsInJapaneseAndFitsItsColumns) {
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()))
        << "Qt's translations are missing: install qt6-translations-l10n";
    // Under a Japanese system locale the test would pass without proving anything.
    ASSERT_NE(QLocale::system().language(), QLocale::Japanese);
    std::filesystem::create_directory(dir / "サブフォルダ");
    // 481280 bytes are 470 * 1024, so the size column has a text of several digits to hold,
    // without that much being written.
    std::filesystem::resize_file(dir.Write("曲.mp3", ""), 481280);
    dir.Write("b.flac", "x");

    QLocale::Language language = QLocale::AnyLanguage;
    Listing listing;
    WhenTheDialogOpens([&](QFileDialog& dialog) {
        language = dialog.locale().language();
        auto* files = dialog.findChild<QFileSystemModel*>();
        auto* view = dialog.findChild<QTreeView*>();
        ASSERT_NE(files, nullptr);
        ASSERT_NE(view, nullptr);
        // The model lists folders in the background, so the rows are complete only after this
        // signal. The view pointer is captured by value because this answer has returned by then.
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog, view, &listing, this](const QString& folder) {
                             // The model may report other folders as well; only the test's own
                             // counts.
                             if (folder != QString::fromStdString(dir.Path())) return;
                             // once the dialog has taken the size it asked for
                             QTimer::singleShot(0, &dialog, [&dialog, view, &listing] {
                                 listing = WhenListed(dialog, *view);
                             });
                         });
    });
    dialogs.AskOpenFile(dir / "曲.mp3", "MPEG-1 layer 3(*.mp3)|*.mp3|全てのﾌｧｲﾙ (*.*)|*.*");

    EXPECT_EQ(language, QLocale::Japanese);
    EXPECT_TRUE(listing.everyColumnSeen);
    const std::vector<ListedRow>& rows = listing.rows;
    ASSERT_EQ(rows.size(), 2u);  // the folder and the MP3 file; the FLAC file is hidden
    // Rows are told apart by name, so the test doesn't depend on the sort order.
    const ListedRow& folder = rows[0].texts[0] == "サブフォルダ" ? rows[0] : rows[1];
    const ListedRow& track = rows[0].texts[0] == "曲.mp3" ? rows[0] : rows[1];
    EXPECT_EQ(folder.texts[2].toStdString(), "フォルダ");
    EXPECT_FALSE(track.texts[2].contains("audio")) << qPrintable(track.texts[2]);
    // Accepts "2024/1/5 9:07": year first, month, day and hour unpadded or not, and no seconds.
    const QRegularExpression japaneseDate("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$");
    for (const ListedRow& row : rows)
        EXPECT_TRUE(japaneseDate.match(row.texts[3]).hasMatch()) << qPrintable(row.texts[3]);
    // Starts at 1, so the name column is not held to its content's width.
    for (const ListedRow& row : rows)
        for (int column = 1; column < 4; ++column)
            EXPECT_GE(row.columnWidths[column], row.contentWidths[column])
                << qPrintable(row.texts[0]) << ": " << qPrintable(row.texts[column]);
}

TEST_F(QtFileDialogsTest, TheFolderBrowserShowsFoldersAndGivesTheChosenOne) {
    std::filesystem::create_directory(dir / "music");
    QString title;
    bool foldersOnly = false;
    WhenTheDialogOpens([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        // Both are needed: the mode makes a folder the thing chosen, and the option hides the
        // files.
        foldersOnly = dialog.fileMode() == QFileDialog::Directory &&
                      dialog.testOption(QFileDialog::ShowDirsOnly);
        dialog.selectFile("music");
        static_cast<QDialog&>(dialog).accept();  // as the OK button does
    });
    EXPECT_EQ(dialogs.BrowseForFolder(dir.Path(), "フォルダを選択してください"), dir / "music");
    EXPECT_EQ(title.toStdString(), "フォルダを選択してください");
    EXPECT_TRUE(foldersOnly);
}

TEST_F(QtFileDialogsTest, ACancelGivesNothing) {
    // Several files report a cancel as an empty list, a single file as nullopt.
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
        // The "&" marks the shortcut letter and is part of the button's text, so it has to be
        // matched too.
        EXPECT_TRUE(texts.contains(save ? "保存(&S)" : "開く(&O)")) << qPrintable(texts.join("|"));
        EXPECT_TRUE(texts.contains("キャンセル")) << qPrintable(texts.join("|"));
    }
    // The box is never shown: its buttons have their texts once it is built, which has to happen
    // after the translations are loaded.
    QMessageBox box(QMessageBox::Question, "KORIMBA", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "はい(&Y)");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "いいえ(&N)");
}

}  // namespace
}  // namespace korimba
