// tag_bench: the speed and memory of the tag records, as name=value lines.
// Run by hand; it makes its files with sox and lame under $TMPDIR.
//   tag_read_ms                vbmp3_getFileTagInfoEX of 1,000 tagged files, median per file
//   tag_write_ms               vbmp3_setTagInfoEX on a 10 MB file with a 500 kB picture
//                              frame, median
//   tag_write_inplace_ms       a title write on a 50 MB file whose tag has room, median
//   tag_write_peak_rss_mb      the peak memory of a process that writes a title too long
//                              for the room of a 200 MB file's tag
//   tag_read_bomb_peak_rss_mb  the peak memory of a process that opens a file whose title
//                              frame is compressed to hold 300 MiB
// The two memory figures come from a run of this program of its own
// (--write-title, --open), measured by the kernel at its end.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "engine_interface/Vbmp3.h"
#include "tests/engine/Id3Bytes.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using korimba::engine::test::Frame23;
using korimba::engine::test::Latin1Text;
using korimba::engine::test::Tag23;

constexpr int kReadFiles = 1000;
constexpr size_t kBigFileBytes = 10 * 1000 * 1000;
constexpr size_t kPictureBytes = 500 * 1000;
constexpr int kWrites = 9;
constexpr size_t kInPlaceFileBytes = 50 * 1000 * 1000;
constexpr size_t kMovedFileBytes = 200 * 1000 * 1000;
constexpr size_t kBombBytes = size_t(300) << 20;

// True only when the shell reports exit status 0. The call waits for the command to end, so the
// files it makes can be used right after.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An ID3v2.3 tag holding a title and a picture of the given size.
std::string TagWithPicture(size_t pictureBytes) {
    // The length is given because the text starts with a zero byte and would otherwise come out
    // empty. The 14 bytes are the encoding, "image/jpeg" with its closing zero, the picture type 3
    // and an empty description.
    std::string picture = std::string("\0image/jpeg\0\x03\0", 14);
    // The bytes follow from i alone, so each run gets the same picture. The cast keeps bits 24 to
    // 31 of the product: i = 1 gives 0x9E, i = 2 gives 0x3C.
    for (size_t i = 0; i < pictureBytes; ++i) picture += char((i * 2654435761u) >> 24);
    return Tag23(Frame23("TIT2", Latin1Text("Picture")) + Frame23("APIC", picture));
}

// Spaces go in first and the texts over them without a closing zero, so the rest of each field
// stays padded. The title's length is not checked here and must fit its field.
TagRecordEx Record(const std::string& title) {
    TagRecordEx record{};
    std::memset(&record, ' ', sizeof record);
    std::memcpy(record.title, title.data(), title.size());
    std::memset(record.alignment, 0, sizeof record.alignment);
    record.genre = 17;
    std::memcpy(record.genreName, "Rock", 4);
    record.trackNo = 3;
    return record;
}

// Writes a file of at least size bytes: head, then audio again and again,
// without holding it in memory.
bool WriteLargeFile(const fs::path& path, const std::string& head, const std::string& audio,
                    size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    for (size_t at = head.size(); written && at < size; at += audio.size())
        written = std::fwrite(audio.data(), 1, audio.size(), file) == audio.size();
    return std::fclose(file) == 0 && written;
}

// zlib data that inflates to size zero bytes.
std::string DeflatedZeros(size_t size) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::string zeros(1 << 16, '\0');
    std::string out;
    std::vector<char> chunk(1 << 16);
    for (size_t left = size; left > 0;) {
        const size_t count = std::min(left, zeros.size());
        left -= count;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(count);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// What this program does when run for a memory figure: one write or one
// open, nothing else. Exit status 0 when it worked.
int RunOne(const std::string& what, const std::string& path) {
    vbmp3_init();
    int32_t result = 0;
    if (what == "--write-title") {
        korimba::engine::TagChanges changes;
        changes.values.title = std::string(4000, 'T');  // more than the tag's room
        changes.changed = korimba::engine::kTagTitle;
        result = vbmp3_setTagFields(path.c_str(), &changes);
    } else if (what == "--open") {
        StreamInfo info{};
        result = vbmp3_open(path.c_str(), &info) & 0xffff;
    }
    vbmp3_free();
    return result != 0 ? 0 : 1;
}

// The peak resident memory, in MB, of this program run as RunOne; a
// negative number when that run failed.
double PeakMegabytesOf(const char* self, const std::string& what, const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execl(self, self, what.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss / 1024.0;  // kilobytes
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) return RunOne(argv[1], argv[2]);
    const korimba::testing::TempDir temp;
    const fs::path folder = temp.Path();
    fs::create_directory(folder / "many");
    const fs::path wav = folder / "one.wav";
    const fs::path tagged = folder / "tagged.mp3";
    const fs::path plain = folder / "plain.mp3";
    if (!Run("sox -n -r 44100 -c 2 -b 16 " + wav.string() + " synth 1 sine 440 gain -6") ||
        !Run("lame --quiet -b 128 --cbr --tt 'Bench Title' --ta 'Bench Artist' --tl Album "
             "--ty 2024 --tc Comment --tg Rock --tn 7 " +
             wav.string() + " " + tagged.string()) ||
        !Run("lame --quiet -b 128 --cbr " + wav.string() + " " + plain.string())) {
        std::fprintf(stderr, "tag_bench: cannot make the test files (sox, lame)\n");
        return 1;
    }
    vbmp3_init();

    for (int i = 0; i < kReadFiles; ++i)
        fs::copy_file(tagged, folder / "many" / (std::to_string(i) + ".mp3"));
    std::vector<double> reads;
    for (int i = 0; i < kReadFiles; ++i) {
        const std::string path = (folder / "many" / (std::to_string(i) + ".mp3")).string();
        TagRecordEx record{};
        const auto start = Clock::now();
        const int32_t result = vbmp3_getFileTagInfoEX(path.c_str(), &record);
        reads.push_back(MillisecondsSince(start));
        if (result == 0 || std::strcmp(record.title, "Bench Title") != 0) {
            std::fprintf(stderr, "tag_bench: %s read wrongly\n", path.c_str());
            return 1;
        }
    }

    const std::string audio = korimba::testing::ReadFile(plain.string());
    std::string big = TagWithPicture(kPictureBytes);
    while (big.size() < kBigFileBytes) big += audio;
    const std::string bigFile = temp.Write("big.mp3", big);
    std::vector<double> writes;
    for (int i = 0; i < kWrites; ++i) {
        const TagRecordEx record = Record("Title " + std::to_string(i));
        const auto start = Clock::now();
        const int32_t result = vbmp3_setTagInfoEX(bigFile.c_str(), &record, 1, 1);
        writes.push_back(MillisecondsSince(start));
        if (result == 0) {
            std::fprintf(stderr, "tag_bench: write failed (%d)\n", vbmp3_getLastErrorNo());
            return 1;
        }
    }

    // A tag with room for its title to change, before 50 MB of audio.
    const std::string roomy = Tag23(Frame23("TIT2", Latin1Text("Roomy")) + std::string(4096, '\0'));
    const fs::path inPlaceFile = folder / "inplace.mp3";
    if (!WriteLargeFile(inPlaceFile, roomy, audio, kInPlaceFileBytes)) return 1;
    std::vector<double> inPlace;
    for (int i = 0; i < kWrites; ++i) {
        korimba::engine::TagChanges changes;
        changes.values.title = "Title " + std::to_string(i);
        changes.changed = korimba::engine::kTagTitle;
        const auto start = Clock::now();
        const int32_t result = vbmp3_setTagFields(inPlaceFile.c_str(), &changes);
        inPlace.push_back(MillisecondsSince(start));
        if (result == 0) {
            std::fprintf(stderr, "tag_bench: in-place write failed (%d)\n", vbmp3_getLastErrorNo());
            return 1;
        }
    }
    vbmp3_free();

    const fs::path movedFile = folder / "moved.mp3";
    const fs::path bombFile = folder / "bomb.mp3";
    const std::string compressed = DeflatedZeros(kBombBytes);
    const std::string bomb = "TIT2" + korimba::engine::test::Be32(uint32_t(compressed.size() + 4)) +
                             std::string("\x00\x80", 2) +
                             korimba::engine::test::Be32(uint32_t(kBombBytes)) + compressed;
    if (!WriteLargeFile(movedFile, roomy, audio, kMovedFileBytes) ||
        !WriteLargeFile(bombFile, Tag23(bomb), audio, Tag23(bomb).size() + 1)) {
        std::fprintf(stderr, "tag_bench: cannot write the large files\n");
        return 1;
    }
    const double writePeak = PeakMegabytesOf(argv[0], "--write-title", movedFile);
    const double bombPeak = PeakMegabytesOf(argv[0], "--open", bombFile);
    if (writePeak < 0 || bombPeak < 0) {
        std::fprintf(stderr, "tag_bench: the measured write or open failed\n");
        return 1;
    }

    std::printf("tag_read_ms=%.3f\n", korimba::bench::Median(reads));
    std::printf("tag_write_ms=%.1f\n", korimba::bench::Median(writes));
    std::printf("tag_write_inplace_ms=%.3f\n", korimba::bench::Median(inPlace));
    std::printf("tag_write_peak_rss_mb=%.1f\n", writePeak);
    std::printf("tag_read_bomb_peak_rss_mb=%.1f\n", bombPeak);
    return 0;
}
