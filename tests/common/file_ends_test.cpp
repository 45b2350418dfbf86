/*
 * Runs ChangeFileEnds on real files in temporary folders and then compares bytes, inode, mode,
 * owner, attributes and the names left in the folder. An Ends describes one change: ChangeOf turns
 * it into the FileEndsChange for the call, and Changed works out the expected bytes in memory, so
 * the two have to agree on sizes. A change that leaves the middle where it is should report
 * kInPlace, one that moves it kReplaced or, where a new file cannot take the old one's place,
 * kRewritten. Calls that need a kill, another user, a file size limit or a fresh memory peak run
 * in a forked child, which reports through its exit status.
 */
#include "common/FileEnds.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/FileEndsSteps.h"
#include "tests/support/LeftoverFiles.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

using testing::ReadFile;
using testing::TempDir;

constexpr std::size_t kTrackBytes = 300 * 1024;
// Chunks small enough that a track of kTrackBytes takes many.
constexpr std::size_t kSmallChunk = 16 * 1024;
// The kernel takes bare numbers as owners, so neither id needs an account on the machine.
constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 12345;

// A track: a head of headSize 'H', a middle whose bytes differ from place
// to place (a shifted middle shows), a tail of tailSize 'T'.
std::string Track(std::size_t headSize, std::size_t tailSize, std::size_t size = kTrackBytes) {
    // size counts the whole track, both ends included. headSize and tailSize must each fit within
    // it, or the fills below run outside the string.
    std::string bytes(size, '\0');
    uint32_t state = 1;
    for (char& byte : bytes) {
        // The fixed seed gives the same bytes on each run, and unsigned arithmetic wraps without
        // harm. The top byte is taken because the low bits of such a generator repeat after a
        // short period, which could hide a shift.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    std::fill_n(bytes.begin(), headSize, 'H');
    std::fill_n(bytes.end() - static_cast<std::ptrdiff_t>(tailSize), tailSize, 'T');
    return bytes;
}

// A new head of size bytes: minSize of tag ('N'), then padding.
std::string Head(uint64_t minSize, uint64_t size) {
    std::string head(size, '\0');
    // Head(1000, 4096) is 1000 'N' and 3096 zero bytes. The smaller of the two sizes is used so
    // that a size below minSize does not fill past the end.
    std::fill_n(head.begin(), std::min(minSize, size), 'N');
    return head;
}

// What a test changes at a track's ends; no newHeadMin: the head goes.
struct Ends {
    // oldHead and oldTail are the bytes at the two ends that the change may replace; what lies
    // between them is the middle and has to survive unchanged.
    uint64_t oldHead = 0;
    std::optional<uint64_t> newHeadMin;
    // Padding added behind the new head, counted only when the middle moves; a head that fits its
    // old place is padded to that place instead.
    uint64_t room = 0;
    uint64_t oldTail = 0;
    // Not set keeps the old tail, while an empty string removes it.
    std::optional<std::string> newTail;
};

FileEndsChange ChangeOf(const Ends& ends) {
    FileEndsChange change;
    change.oldHeadSize = ends.oldHead;
    change.headRoomWhenMoved = ends.room;
    change.oldTailSize = ends.oldTail;
    change.newTail = ends.newTail;
    // Without a new head, newHeadMinSize and renderHead keep the defaults of FileEndsChange, which
    // asks for the head's removal.
    if (ends.newHeadMin) {
        const uint64_t minSize = *ends.newHeadMin;
        // The lambda below copies minSize because the change is returned and outlives this block.
        change.newHeadMinSize = minSize;
        // In pieces, as a tag writer hands them over.
        change.renderHead = [minSize](uint64_t size, const auto& write) {
            // The size comes from the caller, so one renderer serves both a head in its old place
            // and a moved one with room.
            const std::string head = Head(minSize, size);
            // A head of 4096 bytes goes out as four pieces of 1000 and one of 96, as substr clips
            // the last. A refused piece ends the rendering and passes the failure on.
            for (std::size_t at = 0; at < head.size(); at += 1000)
                if (!write(std::string_view(head).substr(at, 1000))) return false;
            return true;
        };
    }
    return change;
}

// A new head exactly as large as the old place does not move the middle; one byte more does.
// Without a new head the middle moves only if there was an old head to take away.
bool MovesTheMiddle(const Ends& ends) {
    return ends.newHeadMin ? *ends.newHeadMin > ends.oldHead : ends.oldHead > 0;
}

// What the change makes of old, written whole in memory.
std::string Changed(const std::string& old, const Ends& ends) {
    // For kGrowingHead, 6000 is more than 4096, so the head becomes 6000 + 4096 = 10096 bytes.
    // With the middle of 302976 and the tail of 128, the track grows from 307200 to 313200.
    const uint64_t headSize = !ends.newHeadMin       ? 0
                              : MovesTheMiddle(ends) ? *ends.newHeadMin + ends.room
                                                     : ends.oldHead;
    return Head(ends.newHeadMin.value_or(0), headSize) +
           old.substr(ends.oldHead, old.size() - ends.oldHead - ends.oldTail) +
           ends.newTail.value_or(old.substr(old.size() - ends.oldTail));
}

// A change that moves the middle: the head outgrows its place.
const Ends kGrowingHead{4096, 6000, 4096, 128, std::string(128, '1')};

// lstat does not follow a symbolic link, so a test can see whether the link itself is still there.
// On failure the test is marked as failed and goes on with a zeroed struct.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs body in a child process: its return is the exit status; minus the
// signal that ended it.
int InChild(const std::function<int()>& body) {
    // The child has its own copy of the test's state, so a failed EXPECT in body would not reach
    // the parent. The outcome has to travel in the status.
    const pid_t pid = ::fork();
    // _exit leaves out exit handlers and the flushing of buffers copied from the parent. A status
    // carries only eight bits, so body must return 0 to 255.
    if (pid == 0) ::_exit(body());
    int status = 0;
    // -1000 lies outside both the statuses and the negated signal numbers, so a failed fork or
    // wait cannot pass for a result; a child ended by SIGKILL gives -9.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The enumerators share the exit status with 100, 200 and 201, which the child bodies return for
// their own failures, so none may take one of those numbers.
int AsStatus(FileEndsWrite write) { return static_cast<int>(write); }

TEST(ChangeFileEnds, WritesAChangeThatFitsInPlace) {
    struct Row {
        const char* what;
        Ends ends;
    };
    const Row rows[] = {
        {"a smaller head and a new tail", {4096, 1000, 4096, 128, std::string(128, '1')}},
        {"a head as large as its place, a tail appended",
         {4096, 4096, 0, 0, std::string(128, '1')}},
        {"a head kept, the tail kept", {4096, 4096, 0, 128, std::nullopt}},
        {"no head, the tail removed", {0, std::nullopt, 0, 128, ""}},
        {"no head, a longer tail", {0, std::nullopt, 0, 128, std::string(300, '1')}},
        // Written piece by piece, not laid out whole first.
        {"a head of several MB", {5 << 20, 3 << 20, 0, 128, std::string(128, '1')}},
    };
    for (const Row& row : rows) {
        TempDir dir;
        // The old head is added to the size because Track counts it in: the last row's head of 5
        // MiB would not fit into 300 KiB.
        const std::string old =
            Track(row.ends.oldHead, row.ends.oldTail, row.ends.oldHead + kTrackBytes);
        const std::string track = dir.Write("a.mp3", old);
        // The second name shows a replacement: a file renamed over a.mp3 would leave b.mp3 on the
        // old inode. It also shows that two names do not keep a fitting change from being
        // kInPlace.
        ASSERT_EQ(::link(track.c_str(), (dir / "b.mp3").c_str()), 0);
        const ino_t inode = StatOf(track).st_ino;

        EXPECT_EQ(ChangeFileEnds(track, ChangeOf(row.ends)), FileEndsWrite::kInPlace) << row.what;

        EXPECT_EQ(ReadFile(track), Changed(old, row.ends)) << row.what;
        EXPECT_EQ(StatOf(track).st_ino, inode) << row.what;
        EXPECT_EQ(StatOf(dir / "b.mp3").st_ino, inode) << row.what;
        EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.mp3", "b.mp3"})) << row.what;
    }
}

TEST(ChangeFileEnds, MovesTheMiddleThroughANewFileWithTheOldMode) {
    struct Row {
        const char* what;
        Ends ends;
    };
    // The three ways to move the middle: a head too large for its place, a head put before a track
    // without one, and a head taken away. In the last the room of 4096 has no effect, as Changed
    // gives a missing head no bytes.
    const Row rows[] = {
        {"a head that outgrows its place", kGrowingHead},
        {"a head where there was none", {0, 3000, 4096, 128, std::nullopt}},
        {"the head removed", {4096, std::nullopt, 4096, 0, std::string(128, '1')}},
    };
    for (const Row& row : rows) {
        TempDir dir;
        const std::string old = Track(row.ends.oldHead, row.ends.oldTail);
        const std::string track = dir.Write("a.mp3", old);
        // An uncommon mode, so that one which a new file got by default would show.
        ASSERT_EQ(::chmod(track.c_str(), 0641), 0);

        EXPECT_EQ(ChangeFileEnds(track, ChangeOf(row.ends)), FileEndsWrite::kReplaced) << row.what;

        EXPECT_EQ(ReadFile(track), Changed(old, row.ends)) << row.what;
        EXPECT_EQ(StatOf(track).st_mode & 07777, 0641u) << row.what;
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"a.mp3"}) << row.what;
    }
}

TEST(ChangeFileEnds, WritesThroughASymbolicLink) {
    TempDir dir;
    const std::string old = Track(kGrowingHead.oldHead, kGrowingHead.oldTail);
    const std::string track = dir.Write("a.mp3", old);
    // The target is relative and resolves within the folder. Had the new file been renamed over
    // the link, link.mp3 would be a regular file and a.mp3 would still hold the old bytes.
    ASSERT_EQ(::symlink("a.mp3", (dir / "link.mp3").c_str()), 0);

    EXPECT_EQ(ChangeFileEnds(dir / "link.mp3", ChangeOf(kGrowingHead)), FileEndsWrite::kReplaced);

    EXPECT_EQ(ReadFile(track), Changed(old, kGrowingHead));
    EXPECT_TRUE(S_ISLNK(StatOf(dir / "link.mp3").st_mode));
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.mp3", "link.mp3"}));
}

// Two names of one file: a new file renamed over one would leave the other
// with the old tag and the disk holding both.
TEST(ChangeFileEnds, RewritesAFileOfTwoNamesInPlace) {
    TempDir dir;
    const std::string old = Track(kGrowingHead.oldHead, kGrowingHead.oldTail);
    const std::string track = dir.Write("a.mp3", old);
    ASSERT_EQ(::chmod(track.c_str(), 0604), 0);
    ASSERT_EQ(::link(track.c_str(), (dir / "b.mp3").c_str()), 0);
    const ino_t inode = StatOf(track).st_ino;

    EXPECT_EQ(ChangeFileEnds(track, ChangeOf(kGrowingHead)), FileEndsWrite::kRewritten);

    const std::string expected = Changed(old, kGrowingHead);
    EXPECT_EQ(ReadFile(track), expected);
    EXPECT_EQ(StatOf(track).st_ino, inode);
    EXPECT_EQ(StatOf(dir / "b.mp3").st_ino, inode);
    EXPECT_EQ(StatOf(track).st_nlink, 2u);
    EXPECT_EQ(StatOf(track).st_mode & 07777, 0604u);
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.mp3", "b.mp3"}));

    // Back into the room the moved head got: in place again.
    const Ends shrink{6000 + 4096, 5000, 4096, 128, std::string(128, '2')};
    // The head now takes 6000 + 4096 = 10096 bytes, so one of 5000 fits and the middle stays. The
    // change goes in through b.mp3 and is read through a.mp3, which works only while both name one
    // inode.
    EXPECT_EQ(ChangeFileEnds(dir / "b.mp3", ChangeOf(shrink)), FileEndsWrite::kInPlace);
    EXPECT_EQ(ReadFile(track), Changed(expected, shrink));
    EXPECT_EQ(StatOf(track).st_ino, inode);
}

TEST(ChangeFileEnds, KeepsAnOwnerAndGroupOtherThanTheWriters) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TempDir dir;
    const std::string old = Track(kGrowingHead.oldHead, kGrowingHead.oldTail);
    const std::string track = dir.Write("a.mp3", old);
    ASSERT_EQ(::chown(track.c_str(), kOtherUser, kOtherGroup), 0);
    // Set after the owner, since chown may clear the set-group-ID bit that this mode carries.
    ASSERT_EQ(::chmod(track.c_str(), 02664), 0);

    EXPECT_EQ(ChangeFileEnds(track, ChangeOf(kGrowingHead)), FileEndsWrite::kReplaced);

    EXPECT_EQ(ReadFile(track), Changed(old, kGrowingHead));
    const struct stat info = StatOf(track);
    EXPECT_EQ(info.st_uid, kOtherUser);
    EXPECT_EQ(info.st_gid, kOtherGroup);
    EXPECT_EQ(info.st_mode & 07777, 02664u);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"a.mp3"});
}

// A user who may write another's track cannot give a new file its owner:
// the track is rewritten in place and stays the other's.
TEST(ChangeFileEnds, RewritesInPlaceAFileWhoseOwnerANewFileCannotGet) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as a second user";
    TempDir dir;
    // The second user has to be able to make and remove files beside the track, so that the owner
    // is what decides between replacing and rewriting.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::string old = Track(kGrowingHead.oldHead, kGrowingHead.oldTail);
    const std::string track = dir.Write("a.mp3", old);
    ASSERT_EQ(::chmod(track.c_str(), 0666), 0);
    const ino_t inode = StatOf(track).st_ino;

    const int status = InChild([&] {
        // The order matters: once setuid has given up root, setgroups and setgid would be refused.
        // All of it happens in the child, so the parent stays root for the checks.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)
            return 100;
        return AsStatus(ChangeFileEnds(track, ChangeOf(kGrowingHead)));
    });

    EXPECT_EQ(status, AsStatus(FileEndsWrite::kRewritten));
    EXPECT_EQ(ReadFile(track), Changed(old, kGrowingHead));
    const struct stat info = StatOf(track);
    EXPECT_EQ(info.st_ino, inode);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 0u);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"a.mp3"});
}

// An ACL as the kernel holds it in system.posix_acl_* (version 2, then
// tag, permissions and id per entry), so that no ACL tool is needed.
std::string Acl(bool forFolder) {
    struct Entry {
        uint16_t tag;
        uint16_t perm;
        uint32_t id;
    };
    constexpr uint32_t kNoId = 0xFFFFFFFF;
    const uint16_t all = forFolder ? 7 : 6;
    // The owner, one named user, the owning group, the mask and all others, in the ascending order
    // of tags that the kernel requires. A named user also needs the mask entry. With the four
    // bytes of the version this makes 4 + 5 * 8 = 44 bytes.
    const Entry entries[] = {{0x01, all, kNoId},
                             {0x02, 4, kOtherUser},
                             {0x04, 4, kNoId},
                             {0x10, all, kNoId},
                             {0x20, 0, kNoId}};
    std::string bytes(4, '\0');
    bytes[0] = 2;
    for (const Entry& entry : entries) {
        char raw[8];
        std::memcpy(raw, &entry.tag, 2);
        std::memcpy(raw + 2, &entry.perm, 2);
        std::memcpy(raw + 4, &entry.id, 4);
        bytes.append(raw, sizeof raw);
    }
    return bytes;
}

// An attribute that is missing, or longer than the buffer, gives nullopt, whereas an empty one
// gives an empty string; the comparisons rely on the difference.
std::optional<std::string> Attribute(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    if (size < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(size));
}

constexpr const char* kUserAttribute = "user.korimba.test";
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// The build folder rather than /tmp: tmpfs may keep no user attributes.
TEST(ChangeFileEnds, KeepsExtendedAttributesAndAcls) {
    TempDir dir(std::filesystem::current_path());
    const std::string old = Track(kGrowingHead.oldHead, kGrowingHead.oldTail);
    const std::string track = dir.Write("a.mp3", old);
    const std::string acl = Acl(false);
    if (::setxattr(track.c_str(), kUserAttribute, "kept", 4, 0) != 0 ||
        ::setxattr(track.c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.Path()
                     << " keeps no user attributes or ACLs: " << std::strerror(errno);
    // Read only after the ACL is set, because an access ACL rewrites the permission bits: owner 6,
    // mask 6 and others 0 make the mode 0660.
    const mode_t mode = StatOf(track).st_mode & 07777;

    EXPECT_EQ(ChangeFileEnds(track, ChangeOf(kGrowingHead)), FileEndsWrite::kReplaced);

    EXPECT_EQ(ReadFile(track), Changed(old, kGrowingHead));
    EXPECT_EQ(Attribute(track, kUserAttribute), "kept");
    EXPECT_EQ(Attribute(track, kAccessAcl), acl);
    EXPECT_EQ(StatOf(track).st_mode & 07777, mode);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"a.mp3"});
}

// A new file takes the folder's default ACL; the track had none of its own.
TEST(ChangeFileEnds, GivesNoAclOfTheFolderToAFileWithout) {
    TempDir dir(std::filesystem::current_path());
    const std::string old = Track(kGrowingHead.oldHead, kGrowingHead.oldTail);
    const std::string track = dir.Write("a.mp3", old);
    ASSERT_EQ(::chmod(track.c_str(), 0644), 0);
    const std::string acl = Acl(true);
    // The default ACL is set after the track is written; the other way round, the track would have
    // inherited it and would no longer be a file without an ACL.
    if (::setxattr(dir.Path().c_str(), kDefaultAcl, acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.Path()
                     << " keeps no ACLs: " << std::strerror(errno);

    EXPECT_EQ(ChangeFileEnds(track, ChangeOf(kGrowingHead)), FileEndsWrite::kReplaced);

    EXPECT_EQ(ReadFile(track), Changed(old, kGrowingHead));
    EXPECT_EQ(Attribute(track, kAccessAcl), std::nullopt);
    EXPECT_EQ(StatOf(track).st_mode & 07777, 0644u);
}

// kEither stands for a kill in the midst of overwriting, when the track may hold a mixture; the
// test then compares no bytes until the next write is done.
enum class Content { kOld, kNew, kEither };

// A writer killed at a step of a moving change, then the next write in the
// folder: of another track, or of the same one again.
TEST(ChangeFileEnds, TheNextWriteClearsOrCompletesAKilledOne) {
    struct Row {
        const char* what;
        bool twoNames;
        FileEndsStep killedAt;
        int chunksBefore;  // steps of that kind done before the kill
        Content rightAfter;
        bool nextOfTheSameTrack;
        Content atTheEnd;
    };
    // The completed copy is the turning point. Killed before it, the change is dropped and the old
    // bytes stay; killed from then on, the next write in the folder has to finish it, even when
    // that write is meant for another track.
    const Row rows[] = {
        {"replaced, killed copying the middle", false, FileEndsStep::kBuilding, 3, Content::kOld,
         false, Content::kOld},
        {"rewritten, killed copying the middle", true, FileEndsStep::kBuilding, 3, Content::kOld,
         false, Content::kOld},
        {"rewritten, killed with the copy complete", true, FileEndsStep::kComplete, 1,
         Content::kOld, false, Content::kNew},
        {"rewritten, killed overwriting", true, FileEndsStep::kOverwriting, 4, Content::kEither,
         false, Content::kNew},
        {"rewritten, killed once overwritten", true, FileEndsStep::kOverwritten, 1, Content::kNew,
         false, Content::kNew},
        {"replaced, killed copying, the same track next", false, FileEndsStep::kBuilding, 3,
         Content::kOld, true, Content::kNew},
        {"rewritten, killed overwriting, the same track next", true, FileEndsStep::kOverwriting, 4,
         Content::kEither, true, Content::kNew},
    };
    for (const Row& row : rows) {
        TempDir dir;
        const std::string old = Track(kGrowingHead.oldHead, kGrowingHead.oldTail);
        const std::string expected = Changed(old, kGrowingHead);
        const std::string track = dir.Write("a.mp3", old);
        const std::string other = dir.Write("other.mp3", Track(0, 0, 1000));
        std::vector<std::string> names{"a.mp3", "other.mp3"};
        if (row.twoNames) {
            // The second name turns a replacement into a rewrite in place, the only way that
            // reaches the later steps.
            ASSERT_EQ(::link(track.c_str(), (dir / "b.mp3").c_str()), 0);
            names.push_back("b.mp3");
        }
        std::sort(names.begin(), names.end());
        const ino_t inode = StatOf(track).st_ino;

        const int status = InChild([&] {
            // Steps of other kinds are not counted. With killedAt kBuilding and chunksBefore 3,
            // the kill comes at the third kBuilding call. SIGKILL cannot be caught, so no clean-up
            // of the writer's own runs.
            int reached = 0;
            FileEndsWatch watch{kSmallChunk, [&](FileEndsStep step) {
                                    if (step == row.killedAt && ++reached == row.chunksBefore)
                                        ::raise(SIGKILL);
                                }};
            return AsStatus(ChangeFileEnds(track, ChangeOf(kGrowingHead), watch));
        });
        // Any other status means that the step was not reached often enough and the rest of the
        // row would prove nothing.
        ASSERT_EQ(status, -SIGKILL) << row.what;
        if (row.rightAfter != Content::kEither) {
            EXPECT_EQ(ReadFile(track), row.rightAfter == Content::kOld ? old : expected)
                << row.what;
        }
        // More names than before show that the killed writer left something, without which the
        // later check for a clean folder would pass for nothing.
        EXPECT_GT(NamesIn(dir.Path()).size(), names.size()) << row.what << ": nothing left";

        // Both rows of this kind end with the new bytes, but by different ways. With one name this
        // call makes the change afresh; with two the killed change is completed, and this call
        // itself returns kFailed.
        if (row.nextOfTheSameTrack) {
            // A completed rewrite of this track replaced what the change was made from.
            EXPECT_EQ(ChangeFileEnds(track, ChangeOf(kGrowingHead)),
                      row.twoNames ? FileEndsWrite::kFailed : FileEndsWrite::kReplaced)
                << row.what;
        } else {
            // Appends 128 bytes to the other track, a change that needs no new file of its own, so
            // a cleared folder is due to the clean-up alone.
            const Ends tail{0, std::nullopt, 0, 0, std::string(128, '1')};
            EXPECT_EQ(ChangeFileEnds(other, ChangeOf(tail)), FileEndsWrite::kInPlace) << row.what;
        }

        EXPECT_EQ(ReadFile(track), row.atTheEnd == Content::kOld ? old : expected) << row.what;
        EXPECT_EQ(NamesIn(dir.Path()), names) << row.what;
        if (row.twoNames) {
            EXPECT_EQ(StatOf(dir / "b.mp3").st_ino, inode) << row.what;
        }
    }
}

// What the clean-up before a write takes for the leftover of a killed
// writer, beside what only looks like one.
TEST(ChangeFileEnds, ClearsOnlyTheLeftoversOfItsOwnWriters) {
    TempDir dir;
    const std::string track = dir.Write("a.mp3", Track(0, 128, 1000));
    const std::string otherBytes = Track(0, 0, 1000);
    const std::string other = dir.Write("b.mp3", otherBytes);
    // The names of complete copies end in an inode number in decimal. The rows that carry b.mp3's
    // real number are either held or misspelt, so the check at the end expects b.mp3 to keep its
    // bytes.
    const std::string otherInode = std::to_string(StatOf(other).st_ino);
    testing::LeftoverFiles files(dir);
    const auto write = [&](const std::string& name) { files.Write(name); };
    const auto hold = [&](const std::string& name) { files.Hold(name); };
    // The flag tells whether the name is to be cleared. Near misses have to stay: a suffix of five
    // characters, one with an underscore, a number with a leading zero, a name with no track
    // before it. "backup" has six letters and stays too, so length alone does not decide.
    std::vector<testing::LeftoverRow> rows = {
        {"a.mp3.korimba-Ab12Cd", write, true},
        {"b.mp3.korimba-Zz99Yy", write, true},  // beside another track
        {"gone.mp3.korimba-Qw12Er", write, true},
        {"gone.mp3.korimba-Qw12Er.complete-123", write, true},
        // Its number is not b.mp3's: another file stood there when it was made.
        {"b.mp3.korimba-Ab12Cd.complete-" + std::to_string(StatOf(other).st_ino + 1), write, true},
        {"a.mp3.korimba-HeLd01", hold, false},
        {"b.mp3.korimba-HeLd02.complete-" + otherInode, hold, false},
        {"a.mp3.korimba-backup", write, false},
        {"a.mp3.korimba-Ab12C", write, false},
        {"a.mp3.korimba-Ab_2Cd", write, false},
        {"b.mp3.korimba-Ab12Cd.complete-0" + otherInode, write, false},
        {"b.mp3.korimba-Ab12Cd.complete-x", write, false},
        {"b.mp3.complete-" + otherInode, write, false},
        {".korimba-Ab12Cd", write, false},
    };
    for (testing::LeftoverRow& row : files.NotOurs("a.mp3.korimba-")) rows.push_back(row);
    files.Make(rows);

    const Ends tail{0, std::nullopt, 0, 128, std::string(128, '1')};
    EXPECT_EQ(ChangeFileEnds(track, ChangeOf(tail)), FileEndsWrite::kInPlace);

    files.ExpectCleared(rows);
    EXPECT_EQ(ReadFile(other), otherBytes);
}

// RLIMIT_FSIZE stands for a full disk: a write past it fails (SIGXFSZ
// ignored) as one past the free space would.
TEST(ChangeFileEnds, AFullDiskLeavesTheFileAsItWas) {
    struct Row {
        const char* what;
        bool twoNames;
        Ends ends;
        rlim_t limit;
    };
    const Ends growingTail{0, std::nullopt, 0, 0, std::string(128, '1')};
    // Moving needs 313200 bytes and is stopped at 204800, in the midst of the copy. The appended
    // tail has room for 50 of its 128 bytes, so a partly written tail has to be cut off again to
    // get the old file back.
    const Row rows[] = {
        {"replaced", false, kGrowingHead, kTrackBytes * 2 / 3},
        {"rewritten", true, kGrowingHead, kTrackBytes * 2 / 3},
        {"in place, a tail past the end", false, growingTail, kTrackBytes + 50},
    };
    for (const Row& row : rows) {
        TempDir dir;
        const std::string old = Track(row.ends.oldHead, row.ends.oldTail);
        const std::string track = dir.Write("a.mp3", old);
        std::vector<std::string> names{"a.mp3"};
        if (row.twoNames) {
            ASSERT_EQ(::link(track.c_str(), (dir / "b.mp3").c_str()), 0);
            names.push_back("b.mp3");
        }
        const ino_t inode = StatOf(track).st_ino;

        // The limit and the ignored signal apply to a whole process, and a lowered hard limit
        // cannot be raised again without privilege. In the child they do not touch the other
        // tests.
        const int status = InChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{row.limit, row.limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
            return AsStatus(ChangeFileEnds(track, ChangeOf(row.ends)));
        });

        EXPECT_EQ(status, AsStatus(FileEndsWrite::kFailed)) << row.what;
        // For the track of two names this means that the copy has to fail before the first old
        // byte is overwritten.
        EXPECT_EQ(ReadFile(track), old) << row.what;
        EXPECT_EQ(StatOf(track).st_ino, inode) << row.what;
        EXPECT_EQ(NamesIn(dir.Path()), names) << row.what;
    }
}

TEST(ChangeFileEnds, RefusesAChangeItCannotWrite) {
    struct Row {
        const char* what;
        std::function<FileEndsChange()> change;
    };
    // Takes a valid change and swaps in a renderer that ignores the size asked for and hands over
    // a fixed head. The head is captured by copy because the parameter is gone when the renderer
    // runs.
    const auto withHead = [](uint64_t oldHead, uint64_t minSize, std::string head) {
        FileEndsChange change = ChangeOf({oldHead, minSize, 4096, 128, std::string(128, '1')});
        change.renderHead = [head](uint64_t, const auto& write) { return write(head); };
        return change;
    };
    // The overlapping ends are 153600 and 153601 bytes, one more than the track has. In place,
    // 5000 bytes would run 904 over the 4096 of the old head and into the middle; a moved head has
    // to be exactly 6000 + 4096 = 10096.
    const Row rows[] = {
        {"a head past the end",
         [] {
             return ChangeOf({kTrackBytes + 1, 10, 0, 0, "x"});
         }},
        {"a head and a tail that overlap",
         [] {
             return ChangeOf({kTrackBytes / 2, 10, 0, kTrackBytes / 2 + 1, "x"});
         }},
        {"a head shorter than its place", [&] { return withHead(4096, 100, "short"); }},
        {"a head longer than its place", [&] { return withHead(4096, 100, Head(100, 5000)); }},
        {"a moved head shorter than asked", [&] { return withHead(4096, 6000, Head(6000, 6000)); }},
        {"a moved head longer than asked", [&] { return withHead(4096, 6000, Head(6000, 20000)); }},
        {"a head that fails",
         [] {
             FileEndsChange change = ChangeOf(kGrowingHead);
             change.renderHead = [](uint64_t, const auto&) { return false; };
             return change;
         }},
    };
    for (const Row& row : rows) {
        TempDir dir;
        const std::string old = Track(4096, 128);
        const std::string track = dir.Write("a.mp3", old);
        EXPECT_EQ(ChangeFileEnds(track, row.change()), FileEndsWrite::kFailed) << row.what;
        // A renderer may fail after some of its bytes were handed over, so the old content has to
        // be intact even then, with no temporary file left behind.
        EXPECT_EQ(ReadFile(track), old) << row.what;
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"a.mp3"}) << row.what;
    }

    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // Opening a pipe in the ordinary way waits for its other end, so a call that did not guard
    // against this would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::string& path : {dir / "missing", dir / "folder", dir / "pipe", std::string()})
        EXPECT_EQ(ChangeFileEnds(path, ChangeOf(kGrowingHead)), FileEndsWrite::kFailed) << path;
}

// The peak of the resident memory, in KB, from /proc/self/status.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    // rfind from position 0 matches only at the start of the line. stol skips the blanks before
    // the number and stops at the unit behind it.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A track of many MB: a write that held it whole would show in the peak.
TEST(ChangeFileEnds, CopiesTheMiddleInChunks) {
    // The track has 16 MiB and the peak may grow by less than 8 MiB, so even half of the track
    // held at once would show.
    constexpr std::size_t kLargeTrack = 16 << 20;
    constexpr long kMostKilobytes = 8 << 10;
    for (const bool twoNames : {false, true}) {
        TempDir dir;
        const std::string old = Track(kGrowingHead.oldHead, kGrowingHead.oldTail, kLargeTrack);
        const std::string track = dir.Write("a.mp3", old);
        if (twoNames) {
            ASSERT_EQ(::link(track.c_str(), (dir / "b.mp3").c_str()), 0);
        }

        // The child reports the growth of its peak in MB.
        const int status = InChild([&] {
            // Writing 5 there starts the peak afresh from what is resident now.
            if (!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush)) return 200;
            // The child starts with the parent's memory, the whole of old included. Only the
            // growth from here on is the write's own.
            const long before = PeakKilobytes();
            const FileEndsWrite write = ChangeFileEnds(track, ChangeOf(kGrowingHead));
            if (write != (twoNames ? FileEndsWrite::kRewritten : FileEndsWrite::kReplaced))
                return 201;
            // Shifting by 10 turns KB into whole MB, rounded down: 8191 KB count as 7 and pass,
            // 8192 as 8 and fail. The cap of 199 keeps a large growth apart from 200 and 201 and
            // within the eight bits of a status.
            return static_cast<int>(std::min<long>((PeakKilobytes() - before) >> 10, 199));
        });
        if (status == 200) GTEST_SKIP() << "this kernel cannot start the peak of memory afresh";
        // A negative status means that a signal ended the child; it would otherwise pass the
        // comparison below as a small growth.
        ASSERT_GE(status, 0) << "twoNames " << twoNames;
        ASSERT_NE(status, 201) << "twoNames " << twoNames;
        EXPECT_LT(status, kMostKilobytes >> 10) << "twoNames " << twoNames;
        EXPECT_EQ(ReadFile(track), Changed(old, kGrowingHead)) << "twoNames " << twoNames;
    }
}

}  // namespace
}  // namespace korimba
