// FLAC, Ogg Vorbis and Opus through the engine: what an open tells, and that
// rates, fades, the equalizer, the spectrum and the clock treat them as they
// treat MP3. The fixtures exist where their encoders are installed.
#include "EngineTestSupport.h"
#include "engine/StreamOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "engine/Vbmp3Engine.h"
#include "engine_interface/TagFields.h"
#include "playback/PlaybackController.h"
#include "tests/support/InlineOpens.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDir.h"

namespace korimba::engine::test {
namespace {

using namespace std::chrono_literals;

// Runs one set of checks over each row of kFiles, where the expected rate and title stand beside
// the file name, then adds single tests for tags, exact samples and damaged files. Most tests
// drive the global vbmp3 calls in the order init, open, play, free, and PlayToEnd gives back a
// capture to be measured. One test goes through a PlaybackController instead, and DecodeAll reads
// a decoder with no playback at all. A test whose fixture is absent is skipped, not failed.
struct FileCase {
    const char* file;
    int32_t rate;  // the stream's own
    const char* title;
};

// The PCM WAV's tones (440 Hz left, 1000 Hz right, -6 dBFS, 2 s), encoded.
const FileCase kFiles[] = {
    {"tone.flac", 44100, "フラックの曲"},
    {"tone.ogg", 44100, "ヴォルビスの曲"},
    // Opus decodes at 48 kHz whatever rate it was made from.
    {"tone.opus", 48000, "オーパスの曲"},
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

// GoogleTest takes only letters, digits and underscores in a parameter's name, so "tone.flac"
// becomes "tone_flac".
std::string CaseName(const char* file) {
    std::string name = file;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

class EngineCompressed : public ::testing::TestWithParam<FileCase> {
protected:
    void SetUp() override {
        // A skip during SetUp keeps the test body from running, so the tests below can take the
        // file for granted.
        if (!std::filesystem::exists(Fixture(GetParam().file)))
            GTEST_SKIP() << GetParam().file << " was not made: its encoder is not installed";
    }
    std::string Path() const { return Fixture(GetParam().file); }
};

TEST_P(EngineCompressed, OpenTellsTheStreamAndItsOwnTitle) {
    vbmp3_init();
    StreamInfo info{};
    // Only the low 16 bits of the result tell whether the open worked; zero there is a failure.
    ASSERT_NE(vbmp3_open(Path().c_str(), &info) & 0xffff, 0) << vbmp3_getLastErrorNo();
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplingRate, GetParam().rate);
    EXPECT_EQ(info.totalSeconds, 2);
    EXPECT_EQ(info.bitRate, 0);  // variable
    EXPECT_STREQ(info.title, GetParam().title);
    EXPECT_STREQ(info.artist, "歌手");
    vbmp3_free();
}

TEST_P(EngineCompressed, PlaysBothTonesWholeAtAnOutputRateOfItsOwnOrAnother) {
    // 44100 is the FLAC and Vorbis files' own rate and 48000 the Opus file's, so each file is
    // played once at its own rate and once at another.
    for (const int32_t rate : {44100, 48000}) {
        const Capture c = PlayToEnd(GetParam().file, rate, [&] {
            const DecoderOptions options{0, 0, rate};
            ASSERT_NE(vbmp3_setDecodeOption(&options), 0);
        });
        EXPECT_NEAR(c.Seconds(), 2.0, 0.05) << rate;
        EXPECT_NEAR(ToneFrequency(c.left, c.rate), 440, 2) << rate;
        EXPECT_NEAR(ToneFrequency(c.right, c.rate), 1000, 3) << rate;
        // The level must stay at the source's -6 dB at both rates: a change of rate may not change
        // the loudness.
        EXPECT_NEAR(ToneLevelDb(c.left, c.rate, 440), -6, 1) << rate;
    }
}

TEST_P(EngineCompressed, FadesAndTheEqualizerWorkOnItsSamples) {
    const Capture c = PlayToEnd(GetParam().file, GetParam().rate, [] {
        vbmp3_setFadeIn(1);
        vbmp3_setFadeOut(1);
        int32_t bands[kEqualizerBands] = {};
        bands[4] = -128;  // 1 kHz down by 12 dB
        ASSERT_NE(vbmp3_setEqualizer(bands), 0);
        vbmp3_reload();
    });
    // The fades may not shorten the track. The window from 0.4 to 0.6 s used below lies after the
    // fade-in and before the fade-out, which starts near 1.0 s of the 2 s, so it holds the full
    // level.
    ASSERT_GT(c.Seconds(), 1.9);
    // Fade-in over the first 300 ms, fade-out over the last second.
    EXPECT_LT(Rms(c.left, 0.0, 0.05, c.rate), Rms(c.left, 0.4, 0.6, c.rate) / 3);
    EXPECT_LT(Rms(c.left, c.Seconds() - 0.1, c.Seconds(), c.rate),
              Rms(c.left, 0.4, 0.6, c.rate) / 5);
    EXPECT_NEAR(ToneLevelDb(c.right, c.rate, 1000), -6 - 12, 1.5);
}

TEST_P(EngineCompressed, SpectrumAndClockRunAsTheyPlay) {
    UseAudioDriver("dummy");
    vbmp3_init();
    ASSERT_NE(vbmp3_open(Path().c_str(), nullptr) & 0xffff, 0);
    vbmp3_play();
    std::this_thread::sleep_for(500ms);
    int32_t left[kSpectrumSize];
    int32_t right[kSpectrumSize];
    vbmp3_getSpectrum(left, right);
    // Values lie 46.875 Hz apart: 440 Hz near 9, 1 kHz near 21.
    EXPECT_NEAR(std::max_element(left, left + kSpectrumSize) - left, 9, 1);
    // 440 / 46.875 is 9.4 and 1000 / 46.875 is 21.3, so the peak may fall one place to either
    // side.
    EXPECT_NEAR(std::max_element(right, right + kSpectrumSize) - right, 21, 1);
    int32_t seconds = 0;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    // The call writes the seconds before they are compared, so it has to come first in the
    // condition. A play that ends early or a clock that stands still leaves the loop too, and the
    // check after it then fails.
    while (vbmp3_getState(&seconds) == kStatePlaying && seconds < 1 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(seconds, 1);
    EXPECT_TRUE(WaitForState(kStateStopped, 3s));
    vbmp3_free();
}

TEST_P(EngineCompressed, TagCallsGiveTheCommentsAndNoMpegReport) {
    vbmp3_init();
    TagFields fields;
    ASSERT_NE(vbmp3_getFileTagFields(Path().c_str(), &fields), 0);
    EXPECT_EQ(fields.title, GetParam().title);
    EXPECT_EQ(fields.artist, "歌手");
    TagRecord tag{};
    MpegInfoRecord info{};
    EXPECT_EQ(vbmp3_getFileInfo(Path().c_str(), &tag, &info), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNotAudio);
    // An ID3 tag in front would make the file no FLAC or Ogg file.
    const std::filesystem::path copy = std::filesystem::temp_directory_path() /
                                       ("korimba-" + std::to_string(::getpid()) + GetParam().file);
    // The write is tried on a copy, which keeps the shared fixture whole. The process id and the
    // file's name in the path keep tests running at the same time apart.
    std::filesystem::copy_file(Path(), copy, std::filesystem::copy_options::overwrite_existing);
    TagChanges changes;
    changes.values.title = "x";
    changes.changed = kTagTitle;
    EXPECT_EQ(vbmp3_setTagFields(copy.c_str(), &changes), 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrUnsupported);
    // An unchanged size shows that the refused write put no tag in front or behind.
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(Path()));
    std::filesystem::remove(copy);
    vbmp3_free();
}

// What the title display shows comes from the controller, as for an MP3.
TEST_P(EngineCompressed, TheTitleDisplayShowsItsOwnTitle) {
    korimba::testing::TempDir dir;
    Vbmp3Engine engine;
    RandomGenerator random;
    Playlist playlist{random};
    Settings settings;
    SettingsFile settingsFile{dir / "dor3_setting.ini"};
    CdDriveList cdDrives;
    korimba::testing::RecordingMessageBoxes messages;
    korimba::testing::InlineOpens opens;
    // Declared last, the controller is destroyed first, while everything it was built from still
    // exists.
    PlaybackController controller{
        {engine, playlist, settings, settingsFile, cdDrives, messages, opens}};
    UseAudioDriver("dummy");
    engine.Init();
    // The expectations follow with no wait, so the open must be finished when this call returns.
    controller.OpenTrack(Path());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(controller.Track().LowerLine, GetParam().title);
    EXPECT_EQ(controller.Track().UpperLine, "歌手");
    EXPECT_EQ(controller.Track().SampleRateText, GetParam().rate == 48000 ? "48 kHz" : "44 kHz");
    EXPECT_EQ(controller.Track().TrackLength, 2);
    controller.Stop();
    engine.Free();
}

INSTANTIATE_TEST_SUITE_P(Files, EngineCompressed, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return CaseName(info.param.file); });

TEST(EngineCompressedTags, FlacCommentsFillEveryField) {
    // These tests do not use the fixture class, so each looks for its file itself.
    if (!std::filesystem::exists(Fixture("tone.flac"))) GTEST_SKIP() << "flac is not installed";
    vbmp3_init();
    TagFields fields;
    ASSERT_NE(vbmp3_getFileTagFields(Fixture("tone.flac").c_str(), &fields), 0);
    EXPECT_EQ(fields.album, "アルバム");
    EXPECT_EQ(fields.year, "2024");
    EXPECT_EQ(fields.trackNo, 3);
    vbmp3_free();
}

// Gives the samples interleaved, or none if the file does not open. The factor 2 is the channel
// count: only stereo files may be passed.
std::vector<float> DecodeAll(const std::string& file) {
    const OpenedStream opened = OpenStream(Fixture(file), DecoderOptions{0, 0, 0});
    std::vector<float> all;
    if (!opened.decoder) return all;
    std::vector<float> block(4096 * 2);
    while (const size_t frames = opened.decoder->Read(block.data(), 4096))
        all.insert(all.end(), block.begin(), block.begin() + frames * 2);
    return all;
}

TEST(EngineCompressedSamples, FlacDecodesToTheSamplesOfTheWaveItWasMadeFrom) {
    if (!std::filesystem::exists(Fixture("tone.flac"))) GTEST_SKIP() << "flac is not installed";
    const std::vector<float> wave = DecodeAll("pcm.wav");
    // Two seconds of 44100 stereo frames are 176400 samples. Checking this first keeps two failed
    // opens, both empty, from comparing as equal.
    ASSERT_EQ(wave.size(), 44100u * 2 * 2);
    // FLAC is lossless, so the comparison is exact, with no tolerance. EXPECT_TRUE keeps a
    // mismatch from printing the vectors.
    EXPECT_TRUE(DecodeAll("tone.flac") == wave);
}

TEST(EngineCompressedDamage, AnOggCutShortPlaysWhatItHoldsWithoutALength) {
    if (!std::filesystem::exists(Fixture("cut.ogg"))) GTEST_SKIP() << "oggenc is not installed";
    vbmp3_init();
    StreamInfo info{};
    ASSERT_NE(vbmp3_open(Fixture("cut.ogg").c_str(), &info) & 0xffff, 0);
    // Zero stands for an unknown length here; the file still opens and plays.
    EXPECT_EQ(info.totalSeconds, 0);
    vbmp3_free();
    const Capture c = PlayToEnd("cut.ogg", 44100);
    // The bounds only ask for some sound and less than the whole 2 s, so the exact place of the
    // cut does not matter.
    EXPECT_GT(c.Seconds(), 0.1);
    EXPECT_LT(c.Seconds(), 2.0);
    EXPECT_NEAR(ToneFrequency(c.left, c.rate), 440, 2);
}

TEST(EngineCompressedRefusal, ADamagedFlacIsNoAudio) {
    if (!std::filesystem::exists(Fixture("damaged.flac"))) GTEST_SKIP() << "flac is not installed";
    vbmp3_init();
    StreamInfo info{};
    // The refusal comes at the open, before anything could be played.
    EXPECT_EQ(vbmp3_open(Fixture("damaged.flac").c_str(), &info) & 0xffff, 0);
    EXPECT_EQ(vbmp3_getLastErrorNo(), kErrNotAudio);
    vbmp3_free();
}

}  // namespace
}  // namespace korimba::engine::test
