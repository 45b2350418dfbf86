// The tag editor over the real engine, as a person uses it: the editor on
// the playing track, a Japanese title written, the track opened again.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Vbmp3Engine.h"
#include "tag_editor/TagEditors.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QtApplication.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

// The title as mutagen reads it (read_tags.py).
std::string TitleByMutagen(const std::string& path) {
    // Runs the reader as a separate process, so the written tag is judged by code other than the
    // engine's. The result is empty when the process can't start or prints no title line.
    FILE* pipe = ::popen((std::string(KORIMBA_TAG_READER) + " '" + path + "'").c_str(), "r");
    std::string title;
    char line[4096];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text(line);
        // Cuts the five characters of "TIT2=" and the newline at the end: "TIT2=Abc\n" has 9
        // characters, and 9 - 6 leaves the 3 of "Abc".
        if (text.rfind("TIT2=", 0) == 0) title = text.substr(5, text.size() - 6);
    }
    if (pipe != nullptr) ::pclose(pipe);
    return title;
}

TEST(TagEditorOnTheEngine, ANewJapaneseTitleIsShownAtTheNextOpen) {
    testing::NeedWidgets();
    testing::TempDir dir;
    const std::string path = dir / "track.mp3";
    std::filesystem::copy_file(engine::test::Fixture("cbr128.mp3"), path);
    engine::Vbmp3Engine engine;
    engine.Init();
    StreamInfo info{};
    ASSERT_NE(engine.Open(path.c_str(), &info) & 0xffff, 0);
    EXPECT_STREQ(info.title, "Test Tone");
    engine.Play();
    ASSERT_TRUE(engine::test::WaitForState(kStatePlaying, std::chrono::seconds(2)));
    {
        testing::RecordingMessageBoxes messages;
        TagEditors editors(engine, messages);
        editors.OpenTagEditor(path);
        TagEditorWindow* editor = editors.Editor(1);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->titleBox->text(), "Test Tone");
        editor->titleBox->setText("新しい曲名");
        editor->writeButton->click();
        // The write runs on a worker while the track plays on.
        ASSERT_TRUE(testing::WaitUntil(
            [&] {
                QCoreApplication::sendPostedEvents();
                return !editors.HasWork();
            },
            std::chrono::seconds(10)));
        EXPECT_TRUE(messages.shown.empty());
        int32_t seconds = 0;
        EXPECT_EQ(engine.GetState(&seconds), kStatePlaying);
    }
    ASSERT_NE(engine.Open(path.c_str(), &info) & 0xffff, 0);
    EXPECT_STREQ(info.title, "新しい曲名");
    EXPECT_STREQ(info.artist, "KORIMBA Lab");
    EXPECT_EQ(TitleByMutagen(path), "新しい曲名");
    engine.Free();
}

}  // namespace
}  // namespace korimba
