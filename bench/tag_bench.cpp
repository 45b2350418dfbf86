// tag_bench: the speed of the tag records, as name=value lines. Run by hand;
// it makes its files with sox and lame under $TMPDIR.
//   tag_read_ms   vbmp3_getFileTagInfoEX of 1,000 tagged files, median per file
//   tag_write_ms  vbmp3_setTagInfoEX on a 10 MB file with a 500 kB picture frame, median
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "engine/Vbmp3.h"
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

}  // namespace

int main() {
    const korimba::testing::TempDir temp;
    const fs::path folder = temp.Path();
    fs::create_directory(folder / "many");
    const fs::path wav = folder / "one.wav";
    const fs::path tagged = folder / "tagged.mp3";
    const fs::path plain = folder / "plain.mp3";
    // The order matters, as both lame calls read the tone sox makes; the first failure skips the
    // rest.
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
        // The path is built before the clock starts and the result checked after it stops, so the
        // figure covers the call alone.
        const auto start = Clock::now();
        const int32_t result = vbmp3_getFileTagInfoEX(path.c_str(), &record);
        reads.push_back(MillisecondsSince(start));
        if (result == 0 || std::strcmp(record.title, "Bench Title") != 0) {
            std::fprintf(stderr, "tag_bench: %s read wrongly\n", path.c_str());
            return 1;
        }
    }

    const std::string audio = korimba::testing::ReadFile(plain.string());
    // The tag comes first, then whole copies of the one-second track until 10,000,000 bytes are
    // reached, so the file may end up to one copy above that.
    std::string big = TagWithPicture(kPictureBytes);
    while (big.size() < kBigFileBytes) big += audio;
    const std::string bigFile = temp.Write("big.mp3", big);
    std::vector<double> writes;
    // All nine writes go to the same file, each over the result of the one before, and the title
    // changes from "Title 0" to "Title 8".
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
    vbmp3_free();

    // Printed only once all reads and writes have succeeded; a failed run leaves no figures.
    std::printf("tag_read_ms=%.3f\n", korimba::bench::Median(reads));
    std::printf("tag_write_ms=%.1f\n", korimba::bench::Median(writes));
    return 0;
}
