#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace korimba::testing {

// Files beside a target that a clean-up of killed writers' temporary files
// must take or leave, each made by make and checked by ExpectCleared.
struct LeftoverRow {
    std::string name;
    std::function<void(const std::string& name)> make;
    bool removed;
};

// Makes the rows' files in dir and, for the rows that hold theirs, keeps a
// writer's lock on it until destroyed.
class LeftoverFiles {
public:
    explicit LeftoverFiles(TempDir& dir) : m_dir(dir) {}
    ~LeftoverFiles() {
        for (const int fd : m_held) ::close(fd);
    }

    // A plain file of one byte.
    void Write(const std::string& name) { m_dir.Write(name, "x"); }
    // One whose writer still lives: its flock is held.
    void Hold(const std::string& name) {
        Write(name);
        m_held.push_back(::open((m_dir / name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(m_held.back(), LOCK_EX), 0);
    }

    // What has the form of a temporary file of ours, named stem and a suffix,
    // but is not a regular file of ours with one link: a link, a second name
    // of a file, a folder, another user's (which only root can make, so
    // without root it is a plain one, taken).
    std::vector<LeftoverRow> NotOurs(const std::string& stem) {
        return {
            {stem + "Link01",
             [this](const std::string& name) {
                 ::symlink(m_dir.Write("linked", "x").c_str(), (m_dir / name).c_str());
             },
             false},
            {stem + "Hard01",
             [this](const std::string& name) {
                 ::link(m_dir.Write("hard", "x").c_str(), (m_dir / name).c_str());
             },
             false},
            {stem + "Dir001",
             [this](const std::string& name) { std::filesystem::create_directory(m_dir / name); },
             false},
            {stem + "Other1",
             [this](const std::string& name) {
                 Write(name);
                 if (::geteuid() == 0) {
                     ASSERT_EQ(::chown((m_dir / name).c_str(), 65534, 65534), 0);
                 }
             },
             ::geteuid() != 0},
        };
    }

    void Make(const std::vector<LeftoverRow>& rows) {
        for (const LeftoverRow& row : rows) row.make(row.name);
    }

    // Each row's file gone or there as the row says, and what the link and
    // the second name stood for still there.
    void ExpectCleared(const std::vector<LeftoverRow>& rows) const {
        for (const LeftoverRow& row : rows)
            EXPECT_EQ(std::filesystem::symlink_status(m_dir / row.name).type() ==
                          std::filesystem::file_type::not_found,
                      row.removed)
                << row.name;
        for (const char* kept : {"linked", "hard"})
            EXPECT_TRUE(std::filesystem::exists(m_dir / kept)) << kept;
    }

private:
    TempDir& m_dir;
    std::vector<int> m_held;
};

}  // namespace korimba::testing
