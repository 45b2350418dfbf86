// Playlist files as the player reads them: the input is up to four files,
// .m3u and .pls, parted by kFileSeparator, that may name each other; the
// first is read into a playlist. What was read is written out and must read
// back as the same list.
#include <cstdlib>
#include <string_view>

#include "common/RandomGenerator.h"
#include "fuzz/FuzzInput.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistFile.h"

using namespace korimba;

namespace {

constexpr std::string_view kFileSeparator = "\n--8<--\n";
constexpr const char* kFileNames[] = {"0.m3u", "1.pls", "2.m3u", "3.pls"};
constexpr size_t kFileCount = std::size(kFileNames);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view rest = fuzz::BytesOf(data + 1, size - 1);
    std::string first;
    for (size_t i = 0; i < kFileCount; ++i) {
        const size_t end = i + 1 < kFileCount ? rest.find(kFileSeparator) : rest.npos;
        const std::string path = fuzz::WriteScratchFile(kFileNames[i], rest.substr(0, end));
        if (i == 0) first = path;
        rest = end == rest.npos ? std::string_view() : rest.substr(end + kFileSeparator.size());
    }

    RandomGenerator random;
    random.Seed(data[0]);
    Playlist playlist(random);
    playlist.SetPlayMode(static_cast<std::int16_t>(data[0] % 4));  // 3: a damaged setting
    ReadPlaylistFile(playlist, first);

    const std::string written = fuzz::ScratchFolder() + "/written.m3u";
    if (!WritePlaylistFile(playlist, written)) std::abort();
    Playlist reread(random);
    ReadPlaylistFile(reread, written);
    if (reread.Count() != playlist.Count()) std::abort();
    for (int i = 1; i <= playlist.Count(); ++i)
        if (reread.PathAt(i) != playlist.PathAt(i)) std::abort();
    return 0;
}
