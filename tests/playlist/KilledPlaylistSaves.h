#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "common/FileIo.h"
#include "common/RandomGenerator.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistFile.h"

namespace korimba::testing {

// The temporary files that saves left in folder, those with
// kTemporaryInfix in their names; removed when remove is set.
inline int TemporaryFilesIn(const std::string& folder, bool remove) {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(kTemporaryInfix) == std::string::npos) continue;
        ++found;
        if (remove) std::filesystem::remove(entry.path());
    }
    return found;
}

// A time from none to longest, evenly drawn.
inline std::chrono::steady_clock::duration DrawDuration(std::chrono::steady_clock::duration longest,
                                                        std::mt19937& draws) {
    using Duration = std::chrono::steady_clock::duration;
    return Duration(std::uniform_int_distribution<Duration::rep>(0, longest.count())(draws));
}

// Saves of one playlist file cut short by SIGKILL: in each round a child
// process saves two lists over the file in turn until it is killed at a
// random moment. The file must then hold the one or the other whole, and
// after the next save, whose writer clears what a killed save left, no
// temporary file may lie beside it. The folder is the caller's; the saver
// is a fork of this process, so call it while no other thread runs.
class KilledPlaylistSaves {
public:
    explicit KilledPlaylistSaves(const std::string& folder)
        : m_folder(folder), m_path(folder + "/saved.m3u") {
        for (int i = 0; i < kEntries; ++i) {
            m_first.AddEntry(EntryPath(i));
            m_second.AddEntry(EntryPath(kEntries - 1 - i));
        }
        m_second.AddEntry(EntryPath(kEntries));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedSaves; ++i) Save(i % 2 == 0 ? m_second : m_first);
        // Kills fall anywhere in the first few saves after the child's start.
        m_longestWait = (std::chrono::steady_clock::now() - start) * 3 / kTimedSaves;
        m_firstText = ReadText();
        Save(m_second);
        m_secondText = ReadText();
    }

    void Round() {
        int started[2];
        if (::pipe(started) != 0) std::abort();
        const pid_t saver = ::fork();
        if (saver == 0) {
            ::close(started[0]);
            if (::write(started[1], "s", 1) != 1) ::_exit(1);
            for (;;) {
                WritePlaylistFile(m_first, m_path);
                WritePlaylistFile(m_second, m_path);
            }
        }
        ::close(started[1]);
        char byte = 0;
        const bool began = ::read(started[0], &byte, 1) == 1;
        ::close(started[0]);
        if (began) std::this_thread::sleep_for(DrawDuration(m_longestWait, m_draws));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);

        const std::string text = ReadText();
        m_damaged += text != m_firstText && text != m_secondText;
        m_killsWithinASave += TemporaryFilesIn(m_folder, false) > 0;
        Save(m_first);
        m_leftovers += TemporaryFilesIn(m_folder, true);
    }

    // Rounds after which the file held neither list whole.
    int Damaged() const { return m_damaged; }
    // Temporary files beside the file after the next save, summed.
    int Leftovers() const { return m_leftovers; }
    // Whether the kills reach into the saves: the rounds whose kill left a
    // temporary file behind (for the next save to clear).
    int KillsWithinASave() const { return m_killsWithinASave; }

private:
    static constexpr int kEntries = 2000;  // about 100 kB a list
    static constexpr int kTimedSaves = 10;

    static std::string EntryPath(int i) {
        return "/home/user/音楽/アルバム " + std::to_string(i / 12) + "/曲 " + std::to_string(i) +
               ".mp3";
    }

    void Save(const Playlist& list) {
        if (!WritePlaylistFile(list, m_path)) std::abort();
    }

    std::string ReadText() const {
        std::ifstream in(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string m_folder;
    std::string m_path;
    RandomGenerator m_random;
    Playlist m_first{m_random};
    Playlist m_second{m_random};
    std::string m_firstText;
    std::string m_secondText;
    std::chrono::steady_clock::duration m_longestWait{};
    std::mt19937 m_draws{std::random_device{}()};
    int m_damaged = 0;
    int m_leftovers = 0;
    int m_killsWithinASave = 0;
};

}  // namespace korimba::testing
