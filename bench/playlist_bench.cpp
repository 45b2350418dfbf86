// Playlist speed, run by hand: adding 30,000 distinct tracks one by one (as
// a walk or a playlist file names them), the same paths as a user's names,
// each asked of the file system whether it is a folder, reading a
// 30,000-line M3U, and for comparison the adds with a plain linear duplicate
// scan. Each figure is the best of several runs, in ms.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "common/RandomGenerator.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistFile.h"

namespace {

namespace bench = korimba::bench;

constexpr int kPaths = 30000;
constexpr int kRuns = 5;

// The running number i in the file name keeps the paths distinct although artist and album repeat:
// i = 97 gives "Artist 0/Album 6/97 - Track title.mp3".
std::vector<std::string> MakePaths() {
    std::vector<std::string> paths;
    for (int i = 0; i < kPaths; ++i)
        paths.push_back("/home/user/Music/Artist " + std::to_string(i % 97) + "/Album " +
                        std::to_string(i % 13) + "/" + std::to_string(i) + " - Track title.mp3");
    return paths;
}

}  // namespace

int main() {
    const std::vector<std::string> paths = MakePaths();
    korimba::RandomGenerator random;

    const double add = bench::BestMilliseconds(kRuns, [&] {
        korimba::Playlist playlist(random);
        for (const std::string& path : paths) playlist.AddTrack(path);
        if (playlist.Count() != kPaths) std::abort();
    });
    const double named = bench::BestMilliseconds(kRuns, [&] {
        korimba::Playlist playlist(random);
        for (const std::string& path : paths) playlist.AddEntry(path);
        if (playlist.Count() != kPaths) std::abort();
    });

    const double linear = bench::BestMilliseconds(kRuns, [&] {
        std::vector<std::string> list;
        for (const std::string& path : paths) {
            bool found = false;
            for (const std::string& entry : list)
                if (entry == path) {
                    found = true;
                    break;
                }
            if (!found) list.push_back(path);
        }
        if (list.size() != paths.size()) std::abort();
    });

    char pattern[] = "/tmp/korimba-bench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string m3u = dir + "/big.m3u";
    {
        std::ofstream out(m3u, std::ios::binary);
        out << "#EXTM3U\r\n";
        for (const std::string& path : paths) out << "#EXTINF:200,Title\r\n" << path << "\r\n";
    }
    const double read = bench::BestMilliseconds(kRuns, [&] {
        korimba::Playlist playlist(random);
        korimba::ReadPlaylistFile(playlist, m3u);
        if (playlist.Count() != kPaths) std::abort();
    });
    std::filesystem::remove_all(dir);

    std::printf("add30000_ms=%.1f\n", add);
    std::printf("add30000_named_ms=%.1f\n", named);
    std::printf("m3u30000_ms=%.1f\n", read);
    std::printf("add30000_linear_ms=%.1f\n", linear);
    return 0;
}
