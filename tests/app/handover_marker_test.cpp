/*
 * Checks the marks by which one start of the player finds another: the folder chosen for them, the
 * lock for the one running instance, and the markers for window titles. Paths give a scope, the
 * scope names a folder, and locks and markers built on that scope are then looked up through the
 * same scope or a fresh one. Tests that change XDG_RUNTIME_DIR share the process environment, so
 * each puts a restoring object in place before its first change. Held marks last as long as the
 * objects that own them, which is why many sit in an optional that can be emptied midway.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "handover/InstanceLock.h"
#include "handover/InstanceScope.h"
#include "handover/TitleMarker.h"
#include "tests/app/HandOverTestSupport.h"

namespace korimba {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// The names in the scope folder that belong to window markers.
int MarkerFilesIn(const InstanceScope& scope) {
    int count = 0;
    // The iterator throws when the folder is missing, so this can only be asked of a scope whose
    // folder has been made.
    for (const auto& entry : std::filesystem::directory_iterator(scope.Folder()))
        count += entry.path().filename().string().starts_with("window.");
    return count;
}

// Puts XDG_RUNTIME_DIR back at the end of its scope, even when an assertion leaves the test early.
// It must be constructed before the first setenv, or it would save the test's own value.
class RuntimeFolderVariable {
public:
    RuntimeFolderVariable() {
        // The value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* value = std::getenv("XDG_RUNTIME_DIR")) m_saved = value;
    }
    ~RuntimeFolderVariable() {
        if (m_saved)
            ::setenv("XDG_RUNTIME_DIR", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    // Empty means the variable was not set at all, which is restored by unsetting it; a variable
    // set to an empty string is kept as such.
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
    // The program's own name plays no part: korimba and other both lie in /opt/here and so share a
    // scope, while /opt/there gets another.
    EXPECT_EQ(InstanceScope(here).Folder(),
              InstanceScope(BuildAppPaths("/opt/here/other")).Folder());
    EXPECT_NE(InstanceScope(here).Folder(), InstanceScope(there).Folder());

    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(InstanceScope(here).Folder().starts_with("/tmp/" + own));
    // A relative path is refused outright. The absolute one lacks its parent too, unlike the next
    // test, where only the last level is missing and gets made.
    for (const char* unusable : {"relative/run", "/nonexistent/run"}) {
        ::setenv("XDG_RUNTIME_DIR", unusable, 1);
        EXPECT_TRUE(InstanceScope(here).Folder().starts_with("/tmp/" + own)) << unusable;
    }
}

// A runtime folder that is missing when the first start looks for it is
// made then, so that the starts after it, and anything else that makes the
// folder meanwhile, still lead to the same scope.
TEST(InstanceScope, AMissingRuntimeFolderIsMadeAndKept) {
    const RuntimeFolderVariable restore;
    const testing::TempDir parent;
    const std::string runtime = parent / "run";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const AppPaths here = BuildAppPaths("/opt/here/korimba");

    const std::string first = InstanceScope(here).Folder();
    EXPECT_TRUE(first.starts_with(runtime + "/korimba-")) << first;
    EXPECT_EQ(std::filesystem::status(runtime).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(InstanceScope(here).Folder(), first);
}

// A scope folder somebody else has made in a shared place: owned by another
// user, open to others, or a link to elsewhere. Each holds a running player's
// marks, which must not keep this user's player from starting.
class ForeignScopeFolder : public ::testing::Test {
protected:
    enum class Foreign { kOtherOwner, kOpenToOthers, kLink };

    // The members are initialised before this body runs, so restore has already saved the old
    // value and runtime exists.
    ForeignScopeFolder() { ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1); }

    // Makes folder in the way of how, with held marks of a player in it.
    void MakeForeign(const std::string& folder, Foreign how) {
        // An existing directory is accepted here without an error, but the link made next needs
        // its name to be free.
        std::filesystem::create_directory(how == Foreign::kLink ? elsewhere.Path() : folder);
        if (how == Foreign::kLink)
            std::filesystem::create_directory_symlink(elsewhere.Path(), folder);
        ::chmod(folder.c_str(), how == Foreign::kOpenToOthers ? 0777 : 0700);
        for (const char* name : {"/instance.lock", "/window.RADAZ3CENTER.1.0"}) {
            std::ofstream(folder + name).put('x');
            // The holders are kept in the fixture so that they outlive this call and the files
            // stay held while the test looks at them.
            m_holders.push_back(std::make_unique<testing::FlockHolder>(folder + name));
        }
        // The result goes unchecked; the caller leaves this case out unless it runs as root.
        if (how == Foreign::kOtherOwner) ::chown(folder.c_str(), kOtherUser, kOtherUser);
    }

    static constexpr uid_t kOtherUser = 54321;
    // Declared first, so it saves the variable before the constructor changes it and restores it
    // after the other members are gone.
    const RuntimeFolderVariable restore;
    const testing::TempDir runtime;
    const testing::TempDir elsewhere;
    const testing::TempDir program;
    const AppPaths paths = BuildAppPaths(program / "korimba");

private:
    // Declared last and so destroyed first, before the temporary folders that contain the held
    // files.
    std::vector<std::unique_ptr<testing::FlockHolder>> m_holders;
};

TEST_F(ForeignScopeFolder, IsLeftForAPrivateOneThatEveryStartFinds) {
    const bool root = ::geteuid() == 0;  // only root can give a folder away
    for (const Foreign how : {Foreign::kOtherOwner, Foreign::kOpenToOthers, Foreign::kLink}) {
        if (how == Foreign::kOtherOwner && !root) continue;
        SCOPED_TRACE(static_cast<int>(how));
        // Asked anew in each round, while neither a foreign nor a private folder is left from the
        // round before.
        const std::string usual = InstanceScope(paths).Folder();
        MakeForeign(usual, how);

        const InstanceScope scope(paths);
        EXPECT_NE(scope.Folder(), usual);
        EXPECT_NE(scope.Notice().find(usual), std::string::npos) << scope.Notice();
        EXPECT_FALSE(TitleExists(scope, kListenerTitle));
        const InstanceLock lock(scope);
        EXPECT_TRUE(lock.Held());
        const TitleMarker center(scope, kListenerTitle);
        // A fresh scope stands for a later start: it must reach the same private folder and see
        // the marks held there.
        EXPECT_TRUE(TitleExists(InstanceScope(paths), kListenerTitle));
        EXPECT_TRUE(InstanceLock(InstanceScope(paths)).AnotherInstanceRuns());

        // Gone again, the foreign folder does not part the player from later starts.
        std::filesystem::remove_all(usual);
        EXPECT_EQ(InstanceScope(paths).Folder(), scope.Folder());
        EXPECT_TRUE(InstanceScope(paths).Notice().empty());
        // Without this the next round would get the private folder as its usual one, since a scope
        // keeps to it once it exists.
        std::filesystem::remove_all(scope.Folder());
    }
}

TEST_F(ForeignScopeFolder, WithNoPrivateOneTheMarksAreLeftAloneAndThatIsSaid) {
    const std::string usual = InstanceScope(paths).Folder();
    MakeForeign(usual, Foreign::kOpenToOthers);
    // Asked only now that the usual folder is foreign, so the answer is the private folder used in
    // its stead.
    const std::string instead = InstanceScope(paths).Folder();
    // Frees the name for the link; a plain remove would fail on a folder with anything in it.
    std::filesystem::remove(instead);
    MakeForeign(instead, Foreign::kLink);

    const InstanceScope scope(paths);
    EXPECT_NE(scope.Notice().find(instead), std::string::npos) << scope.Notice();
    const InstanceLock lock(scope);
    EXPECT_FALSE(lock.Held());
    // Not holding the lock does not imply another instance: with no usable folder both answers are
    // no, so a start is not mistaken for a second one.
    EXPECT_FALSE(lock.AnotherInstanceRuns());
    EXPECT_FALSE(InstanceRunning(scope));
    EXPECT_FALSE(TitleExists(scope, kListenerTitle));
    EXPECT_FALSE(TitleMarker(scope, kSenderTitle).Held());
}

TEST(InstanceLock, OneHolderAtATime) {
    const testing::ProgramFolder program;
    EXPECT_FALSE(InstanceRunning(program.scope));
    std::optional<InstanceLock> first(std::in_place, program.scope);
    EXPECT_TRUE(first->Held());
    EXPECT_FALSE(first->AnotherInstanceRuns());
    EXPECT_TRUE(InstanceRunning(program.scope));
    {
        // Both locks live in one process, so exclusion has to work between two objects and not
        // just between two processes.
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
    EXPECT_FALSE(TitleExists(program.scope, kListenerTitle));
    std::optional<TitleMarker> one(std::in_place, program.scope, kListenerTitle);
    std::optional<TitleMarker> two(std::in_place, program.scope, kListenerTitle);
    EXPECT_TRUE(one->Held() && two->Held());
    EXPECT_TRUE(TitleExists(program.scope, kListenerTitle));
    one.reset();
    // The title lasts until its last holder goes, so dropping one of two changes nothing for a
    // lookup.
    EXPECT_TRUE(TitleExists(program.scope, kListenerTitle));
    two.reset();
    EXPECT_FALSE(TitleExists(program.scope, kListenerTitle));
    EXPECT_EQ(MarkerFilesIn(program.scope), 0);
}

TEST(TitleMarker, TitlesAreMatchedWhole) {
    const testing::ProgramFolder program;
    const TitleMarker sender(program.scope, kSenderTitle);
    // A slash cannot stand in a file name, and dots also separate the parts of names such as
    // window.RADAZ3CENTER.1.0, so this title has to survive being turned into one.
    const TitleMarker odd(program.scope, "a.b/c d%");
    EXPECT_TRUE(TitleExists(program.scope, kSenderTitle));
    EXPECT_TRUE(TitleExists(program.scope, "a.b/c d%"));
    // Near misses: names cut short, lengthened or in lower case, the odd title cut before its dot
    // and before its slash, and the empty title.
    for (const char* other : {"RADAZ3CENTER", "NEW7183", "NEW718311", "new71831", "a", "a.b", ""})
        EXPECT_FALSE(TitleExists(program.scope, other)) << other;
}

TEST(TitleMarker, MovedMarkerIsHeldByItsNewOwner) {
    const testing::ProgramFolder program;
    std::optional<TitleMarker> first(std::in_place, program.scope, kListenerTitle);
    TitleMarker second(program.scope, kSenderTitle);
    second = std::move(*first);  // drops the sender marker, takes the receiver's
    // Destroying the moved-from marker must not take away the title that second now holds.
    first.reset();
    EXPECT_TRUE(TitleExists(program.scope, kListenerTitle));
    EXPECT_FALSE(TitleExists(program.scope, kSenderTitle));
}

TEST(InstanceMarks, UnusableScopeFolderMakesNoMarksAndNoSecondInstance) {
    const testing::ProgramFolder program;
    testing::TempDir other;
    // Puts a plain file where the scope folder belongs, so no mark can be created beneath that
    // path.
    std::filesystem::copy_file(other.Write("plain", "x"), program.scope.Folder());

    const InstanceLock lock(program.scope);
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(lock.AnotherInstanceRuns());
    EXPECT_FALSE(TitleMarker(program.scope, kListenerTitle).Held());
    EXPECT_FALSE(TitleExists(program.scope, kListenerTitle));
    EXPECT_FALSE(InstanceRunning(program.scope));
}

TEST(InstanceMarks, SeenFromOtherProcessesAndGoneWithAKilledHolder) {
    const testing::ProgramFolder program;
    ChildProcess running([&](const auto& ready) {
        const InstanceLock lock(program.scope);
        const TitleMarker center(program.scope, kListenerTitle);
        if (!lock.Held() || !center.Held()) return EXIT_FAILURE;
        // Reported only after both marks are held, so the parent's checks cannot run ahead of
        // them.
        ready();
        ::pause();
        return EXIT_SUCCESS;
    });
    ASSERT_TRUE(running.WaitUntilReady(5s));
    EXPECT_TRUE(TitleExists(program.scope, kListenerTitle));
    EXPECT_TRUE(InstanceRunning(program.scope));
    EXPECT_TRUE(InstanceLock(program.scope).AnotherInstanceRuns());

    // A killed process runs no destructors, so neither the lock nor the marker is given up by its
    // owner's own code.
    running.Kill();
    // This lookup has to precede the count below, being the only use of the scope between the kill
    // and that count.
    EXPECT_FALSE(TitleExists(program.scope, kListenerTitle));
    EXPECT_EQ(MarkerFilesIn(program.scope), 0);  // the dead holder's file was cleared away
    EXPECT_FALSE(InstanceRunning(program.scope));
    EXPECT_TRUE(InstanceLock(program.scope).Held());
}

}  // namespace
}  // namespace korimba
