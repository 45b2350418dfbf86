#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/InstanceLock.h"
#include "app/InstanceScope.h"
#include "app/TitleMarker.h"
#include "tests/app/HandOverTestSupport.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// The names in the scope folder that belong to window markers.
int MarkerFilesIn(const InstanceScope& scope) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scope.Folder()))
        count += entry.path().filename().string().starts_with("window.");
    return count;
}

class RuntimeFolderVariable {
public:
    RuntimeFolderVariable() {
        if (const char* value = std::getenv("XDG_RUNTIME_DIR")) m_saved = value;
    }
    ~RuntimeFolderVariable() {
        if (m_saved)
            ::setenv("XDG_RUNTIME_DIR", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::optional<std::string> m_saved;
};

TEST(InstanceScope, ARuntimeFolderForEachProgramFolder) {
    const RuntimeFolderVariable restore;
    const AppPaths here = BuildAppPaths("/opt/here/korimba");
    const AppPaths there = BuildAppPaths("/opt/there/korimba");
    const std::string own = "korimba-" + std::to_string(::geteuid()) + "-";

    const testing::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    EXPECT_TRUE(InstanceScope(here).Folder().starts_with(runtime / own));
    EXPECT_EQ(InstanceScope(here).Folder(),
              InstanceScope(BuildAppPaths("/opt/here/other")).Folder());
    EXPECT_NE(InstanceScope(here).Folder(), InstanceScope(there).Folder());

    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(InstanceScope(here).Folder().starts_with("/tmp/" + own));
    for (const char* unusable : {"relative/run", "/nonexistent/run"}) {
        ::setenv("XDG_RUNTIME_DIR", unusable, 1);
        EXPECT_TRUE(InstanceScope(here).Folder().starts_with("/tmp/" + own)) << unusable;
    }
}

TEST(InstanceLock, OneHolderAtATime) {
    const testing::ProgramFolder program;
    EXPECT_FALSE(InstanceRunning(program.scope));
    std::optional<InstanceLock> first(std::in_place, program.scope);
    EXPECT_TRUE(first->Held());
    EXPECT_FALSE(first->AnotherInstanceRuns());
    EXPECT_TRUE(InstanceRunning(program.scope));
    {
        const InstanceLock second(program.scope);
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(second.AnotherInstanceRuns());
    }
    const InstanceLock moved = std::move(*first);
    first.reset();  // the moved-from lock releases nothing
    EXPECT_TRUE(moved.Held());
    EXPECT_TRUE(InstanceRunning(program.scope));
}

TEST(InstanceLock, TakenAgainOnceItsHolderIsGone) {
    const testing::ProgramFolder program;
    std::optional<InstanceLock> first(std::in_place, program.scope);
    first.reset();
    EXPECT_FALSE(InstanceRunning(program.scope));
    EXPECT_TRUE(InstanceLock(program.scope).Held());
}

TEST(TitleMarker, SeveralHoldersOfOneTitle) {
    const testing::ProgramFolder program;
    EXPECT_FALSE(TitleExists(program.scope, kFrmCenterTitle));
    std::optional<TitleMarker> one(std::in_place, program.scope, kFrmCenterTitle);
    std::optional<TitleMarker> two(std::in_place, program.scope, kFrmCenterTitle);
    EXPECT_TRUE(one->Held() && two->Held());
    EXPECT_TRUE(TitleExists(program.scope, kFrmCenterTitle));
    one.reset();
    EXPECT_TRUE(TitleExists(program.scope, kFrmCenterTitle));
    two.reset();
    EXPECT_FALSE(TitleExists(program.scope, kFrmCenterTitle));
    EXPECT_EQ(MarkerFilesIn(program.scope), 0);
}

TEST(TitleMarker, TitlesAreMatchedWhole) {
    const testing::ProgramFolder program;
    const TitleMarker sender(program.scope, kFrmDummyTitle);
    const TitleMarker odd(program.scope, "a.b/c d%");
    EXPECT_TRUE(TitleExists(program.scope, kFrmDummyTitle));
    EXPECT_TRUE(TitleExists(program.scope, "a.b/c d%"));
    for (const char* other : {"RADAZ3CENTER", "NEW7183", "NEW718311", "new71831", "a", "a.b", ""})
        EXPECT_FALSE(TitleExists(program.scope, other)) << other;
}

TEST(TitleMarker, MovedMarkerIsHeldByItsNewOwner) {
    const testing::ProgramFolder program;
    std::optional<TitleMarker> first(std::in_place, program.scope, kFrmCenterTitle);
    TitleMarker second(program.scope, kFrmDummyTitle);
    second = std::move(*first);  // drops the sender marker, takes the receiver's
    first.reset();
    EXPECT_TRUE(TitleExists(program.scope, kFrmCenterTitle));
    EXPECT_FALSE(TitleExists(program.scope, kFrmDummyTitle));
}

TEST(InstanceMarks, UnusableScopeFolderMakesNoMarksAndNoSecondInstance) {
    const testing::ProgramFolder program;
    testing::TempDir other;
    std::filesystem::copy_file(other.Write("plain", "x"), program.scope.Folder());

    const InstanceLock lock(program.scope);
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(lock.AnotherInstanceRuns());
    EXPECT_FALSE(TitleMarker(program.scope, kFrmCenterTitle).Held());
    EXPECT_FALSE(TitleExists(program.scope, kFrmCenterTitle));
    EXPECT_FALSE(InstanceRunning(program.scope));
}

TEST(InstanceMarks, SeenFromOtherProcessesAndGoneWithAKilledHolder) {
    const testing::ProgramFolder program;
    ChildProcess running([&](const auto& ready) {
        const InstanceLock lock(program.scope);
        const TitleMarker center(program.scope, kFrmCenterTitle);
        if (!lock.Held() || !center.Held()) return EXIT_FAILURE;
        ready();
        ::pause();
        return EXIT_SUCCESS;
    });
    ASSERT_TRUE(running.WaitUntilReady(5s));
    EXPECT_TRUE(TitleExists(program.scope, kFrmCenterTitle));
    EXPECT_TRUE(InstanceRunning(program.scope));
    EXPECT_TRUE(InstanceLock(program.scope).AnotherInstanceRuns());

    running.Kill();
    EXPECT_FALSE(TitleExists(program.scope, kFrmCenterTitle));
    EXPECT_EQ(MarkerFilesIn(program.scope), 0);  // the dead holder's file was cleared away
    EXPECT_FALSE(InstanceRunning(program.scope));
    EXPECT_TRUE(InstanceLock(program.scope).Held());
}

}  // namespace
}  // namespace korimba
