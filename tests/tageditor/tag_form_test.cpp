// The tag editor's rules without widgets: the record it hands to the
// engine, the track number, the genre list, the slots, the MPEG report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ScriptedEngine.h"
#include "tageditor/EditorSlots.h"
#include "tageditor/MpegInfoReport.h"
#include "tageditor/TagForm.h"

namespace korimba {
namespace {

// Returns the whole field, with its width taken from the array type, so padding and zero bytes are
// compared too. Reading it as a C string would stop at the first zero, or run past a field that
// has none.
template <size_t N>
std::string Bytes(const char (&field)[N]) {
    return std::string(field, N);
}

TEST(PackTagRecord, TextsArePaddedWithSpacesWithoutZero) {
    TagFormValues values;
    values.title = std::string(30, 'T');
    values.artist = "Artist";
    values.year = "2024";
    values.comment = "";
    // Each of these characters takes three UTF-8 bytes, so the text is longer than the 128-byte
    // field and the cut falls inside a character.
    for (int i = 0; i < 50; ++i) values.album += "日";  // 150 bytes: 42 characters fit
    const TagRecordEx record = PackTagRecord(values);
    struct Row {
        const char* field;
        std::string bytes;
        std::string expected;
    };
    std::string album;
    for (int i = 0; i < 42; ++i) album += "日";
    // 42 characters fill 126 bytes. The two bytes left over become spaces instead of the first
    // part of a 43rd character, which would be broken UTF-8.
    album += "  ";
    for (const Row& row : {
             // Text fields are filled up with spaces to the last byte. The alignment bytes are no
             // text and stay zero.
             Row{"title", Bytes(record.title), std::string(30, 'T') + std::string(98, ' ')},
             Row{"artist", Bytes(record.artist), "Artist" + std::string(122, ' ')},
             Row{"album", Bytes(record.album), album},
             Row{"year", Bytes(record.year), "2024 "},
             Row{"comment", Bytes(record.comment), std::string(128, ' ')},
             Row{"alignment", Bytes(record.alignment), std::string(3, '\0')},
             Row{"genreName", Bytes(record.genreName), std::string(128, ' ')},
         })
        EXPECT_EQ(row.bytes, row.expected) << row.field;
    // Untouched form values mean no genre and no track number, both written as -1.
    EXPECT_EQ(record.genre, -1);
    EXPECT_EQ(record.trackNo, -1);
}

TEST(PackTagRecord, LongTextsAreCutAtTheFieldsWidth) {
    TagFormValues values;
    values.title = std::string(200, 'x');
    values.year = "123456";
    const TagRecordEx record = PackTagRecord(values);
    EXPECT_EQ(Bytes(record.title), std::string(128, 'x'));
    // The year has only five bytes, so the sixth digit is dropped and no terminator is kept.
    EXPECT_EQ(Bytes(record.year), "12345");
}

TEST(PackTagRecord, SelectedGenreCarriesItsNumber) {
    TagFormValues values;
    values.genreName = "Rock";
    values.genre = 17;
    const TagRecordEx record = PackTagRecord(values);
    EXPECT_EQ(Bytes(record.genreName), "Rock" + std::string(124, ' '));
    // Name and number travel together; the number is taken from the form and not looked up again
    // from the name.
    EXPECT_EQ(record.genre, 17);
}

TEST(PackTagRecord, TrackNumberOnlyWithVersion11) {
    struct Case {
        bool version11;
        const char* text;
        int32_t trackNo;
    };
    // With v1.1, blank text means no number (-1), while text without a leading number gives 0.
    // With v1.0 the text is ignored and the result is -1. Both 2.5 and 3.5 are halves, and they go
    // to the even neighbours 2 and 4.
    for (const Case& c :
         {Case{true, "7", 7}, Case{true, "2.5", 2}, Case{true, "3.5", 4}, Case{true, "12abc", 12},
          Case{true, "abc", 0}, Case{true, "  9", 9}, Case{true, "", -1}, Case{true, "   ", -1},
          Case{false, "7", -1}, Case{false, "", -1}}) {
        TagFormValues values;
        values.version11 = c.version11;
        values.trackText = c.text;
        EXPECT_EQ(PackTagRecord(values).trackNo, c.trackNo)
            << c.text << (c.version11 ? " v1.1" : " v1.0");
    }
}

TEST(ParseTrackNumber, TheNumberAtTheStartRoundedHalvesToEven) {
    struct Case {
        const char* text;
        int32_t number;
    };
    // Only a plain decimal number at the start counts: "0x10" stops after the 0, "1e3" after the
    // 1, and "inf" has no digits and gives 0. Values too large for 32 bits end at the nearest
    // limit instead of wrapping round.
    for (const Case& c :
         {Case{"0.5", 0}, Case{"1.5", 2}, Case{"4.5", 4}, Case{"-2.5", -2}, Case{".7", 1},
          Case{"+3", 3}, Case{"0x10", 0}, Case{"inf", 0}, Case{"1e3", 1}, Case{"-", 0},
          Case{"99999999999", INT32_MAX}, Case{"-99999999999", INT32_MIN}})
        EXPECT_EQ(ParseTrackNumber(c.text), c.number) << c.text;
}

TEST(FormValuesOf, ReadsTheRecordAsTheEngineFilledIt) {
    TagRecordEx record{};
    // The record was zeroed, so this field ends in zero bytes, while the artist below is all
    // spaces without any zero. Both kinds of filling must be trimmed away, and the leading spaces
    // of the title as well.
    std::memcpy(record.title, "  Title  ", 9);
    std::memset(record.artist, ' ', sizeof record.artist);
    // Fills all five bytes, so there is no terminating zero and reading must stop at the field's
    // width.
    std::memcpy(record.year, "1999 ", 5);
    std::strcpy(record.genreName, "Rock");
    record.genre = 17;
    record.trackNo = -1;
    TagFormValues values = FormValuesOf(record);
    EXPECT_EQ(values.title, "Title");
    EXPECT_EQ(values.artist, "");
    EXPECT_EQ(values.year, "1999");
    EXPECT_EQ(values.genreName, "Rock");
    EXPECT_EQ(values.genre, 17);
    EXPECT_FALSE(values.version11);
    EXPECT_EQ(values.trackText, "");
    // Only the track number changes, and that alone switches the form from v1.0 to v1.1.
    record.trackNo = 12;
    values = FormValuesOf(record);
    EXPECT_TRUE(values.version11);
    EXPECT_EQ(values.trackText, "12");
}

TEST(GenreList, SkipsEmptyNamesAndSortsAlphabetically) {
    engine::ScriptedEngine engine;
    // The blank name is skipped, and 300 lies beyond the last number asked for. The lower-case
    // "country" lands between Blues and Rock, so sorting ignores case; a plain byte comparison
    // would put it last.
    engine.SetGenres({{0, "Blues"},
                      {1, "  "},
                      {2, "country"},
                      {17, "Rock"},
                      {80, "Acid"},
                      {255, "Zydeco"},
                      {300, "Outside"}});
    const std::vector<GenreEntry> genres = GenreList(engine);
    std::vector<std::pair<std::string, int32_t>> shown;
    for (const GenreEntry& genre : genres) shown.emplace_back(genre.name, genre.number);
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::string, int32_t>>{
                  {"Acid", 80}, {"Blues", 0}, {"country", 2}, {"Rock", 17}, {"Zydeco", 255}}));
    // The engine is asked once for each number, blank names included.
    EXPECT_EQ(engine.Calls().size(), 256u);  // numbers 0 to 255
}

TEST(EditorSlots, LowestFreeSlotFirstAndZeroWhenFull) {
    EditorSlots slots;
    for (int16_t expected = 1; expected <= 10; ++expected) {
        ASSERT_EQ(slots.FindFreeEditorSlot(), expected);
        slots.Take(expected, "/m/" + std::to_string(expected) + ".mp3");
    }
    EXPECT_EQ(slots.FindFreeEditorSlot(), 0);
    // Slot 7 is freed before slot 4, yet 4 is offered first: the number decides, not the order of
    // closing.
    slots.Free(7);
    slots.Free(4);
    EXPECT_EQ(slots.FindFreeEditorSlot(), 4);
    EXPECT_EQ(slots.Slot(4).path, "/m/4.mp3");  // a closed editor leaves its path behind
    EXPECT_FALSE(slots.Slot(4).inUse);
}

// The common starting point for the report tests: the first one checks the full text, and each
// later case changes one field of it.
MpegInfoRecord Example() {
    MpegInfoRecord info{};
    info.fileSize = 4000000;
    info.totalSeconds = 250;
    info.frames = 9570;
    info.version = 1;
    info.layer = 3;
    info.bitRate = 128;
    info.samplingRate = 44100;
    info.channelMode = 1;
    // This flag reads the other way round from the bits below: 0 reports "CRCs = Yes" and anything
    // else "No", while for the other bits only 1 gives "Yes".
    info.crcFlag = 1;
    info.privateBit = 0;
    info.originalBit = 1;
    info.copyrightBit = 0;
    info.emphasis = 0;
    return info;
}

TEST(MpegInfoReport, TheExampleLineByLine) {
    // 250 seconds are 4 * 60 + 10, hence 04:10. Each line, the last one too, ends in a carriage
    // return and a line feed.
    EXPECT_EQ(MpegInfoReport(Example()),
              "FileSize = 4000000 Byte\r\n"
              "TotalTime = 250s (04:10)\r\n"
              "Frames = 9570\r\n"
              "MPEG-1 Layer 3\r\n"
              "bitrate = 128kbit/sec\r\n"
              "SamplingRate = 44100Hz\r\n"
              "Mode = Joint stereo\r\n"
              "CRCs = No\r\n"
              "Private = No\r\n"
              "Original = Yes\r\n"
              "Copyright = No\r\n"
              "Emphasis = None\r\n");
}

struct ReportCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*change)(MpegInfoRecord&);
    const char* line;  // expected among the lines; empty: see missing
    // Text that must not occur in the report at all; empty when the case expects a line instead.
    const char* missing;
};

class MpegInfoReportLines : public testing::TestWithParam<ReportCase> {};

TEST_P(MpegInfoReportLines, ShowTheFieldsAsDesigned) {
    MpegInfoRecord info = Example();
    GetParam().change(info);
    const std::string report = MpegInfoReport(info);
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    if (*GetParam().line) {
        // The line is searched for together with its line ends, so "MPEG-2 Layer 3" can't match a
        // part of another line. The leading newline also means that the first line of the report
        // can't be tested this way.
        EXPECT_NE(report.find(std::string("\n") + GetParam().line + "\r\n"), std::string::npos)
            << report;
    }
    if (*GetParam().missing) {
        EXPECT_EQ(report.find(GetParam().missing), std::string::npos) << report;
        size_t lines = 0;
        for (char c : report) lines += c == '\n';
        // A value outside the known range drops its whole line, label included, which leaves 11 of
        // the usual 12.
        EXPECT_EQ(lines, 11u);
    }
}

// Flags are tried with 2 or 7 as well, to show that values other than 0 and 1 have a fixed
// meaning. Minutes are not carried over into hours: 3725 seconds are 62 * 60 + 5, shown as 62:05.
// The last argument turns each case's name into its test name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Fields, MpegInfoReportLines,
    testing::Values(
        ReportCase{"Version25", [](MpegInfoRecord& i) { i.version = 3; }, "MPEG-2.5 Layer 3", ""},
        ReportCase{"Version2", [](MpegInfoRecord& i) { i.version = 2; }, "MPEG-2 Layer 3", ""},
        ReportCase{"Layer2", [](MpegInfoRecord& i) { i.layer = 2; }, "MPEG-1 Layer 2", ""},
        ReportCase{"CrcZeroIsYes", [](MpegInfoRecord& i) { i.crcFlag = 0; }, "CRCs = Yes", ""},
        ReportCase{"CrcOtherIsNo", [](MpegInfoRecord& i) { i.crcFlag = 7; }, "CRCs = No", ""},
        ReportCase{"PrivateOne", [](MpegInfoRecord& i) { i.privateBit = 1; }, "Private = Yes", ""},
        ReportCase{"PrivateTwo", [](MpegInfoRecord& i) { i.privateBit = 2; }, "Private = No", ""},
        ReportCase{"OriginalTwo", [](MpegInfoRecord& i) { i.originalBit = 2; }, "Original = No",
                   ""},
        ReportCase{"CopyrightOne", [](MpegInfoRecord& i) { i.copyrightBit = 1; }, "Copyright = Yes",
                   ""},
        ReportCase{"CopyrightTwo", [](MpegInfoRecord& i) { i.copyrightBit = 2; }, "Copyright = No",
                   ""},
        ReportCase{"Stereo", [](MpegInfoRecord& i) { i.channelMode = 0; }, "Mode = Stereo", ""},
        ReportCase{"Dual", [](MpegInfoRecord& i) { i.channelMode = 2; }, "Mode = Dual channel", ""},
        ReportCase{"Mono", [](MpegInfoRecord& i) { i.channelMode = 3; }, "Mode = Mono", ""},
        ReportCase{"ModeFour", [](MpegInfoRecord& i) { i.channelMode = 4; }, "", "Mode"},
        ReportCase{"ModeNegative", [](MpegInfoRecord& i) { i.channelMode = -1; }, "", "Mode"},
        ReportCase{"Emphasis5015", [](MpegInfoRecord& i) { i.emphasis = 1; }, "Emphasis = 50/15ms",
                   ""},
        ReportCase{"EmphasisReserved", [](MpegInfoRecord& i) { i.emphasis = 2; },
                   "Emphasis = Reserved", ""},
        ReportCase{"EmphasisCcitt", [](MpegInfoRecord& i) { i.emphasis = 3; },
                   "Emphasis = CCITT j.17", ""},
        ReportCase{"EmphasisFour", [](MpegInfoRecord& i) { i.emphasis = 4; }, "", "Emphasis"},
        ReportCase{"NoTime", [](MpegInfoRecord& i) { i.totalSeconds = 0; },
                   "TotalTime = 0s (00:00)", ""},
        ReportCase{"LongTime", [](MpegInfoRecord& i) { i.totalSeconds = 3725; },
                   "TotalTime = 3725s (62:05)", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MpegInfoReport, TheEmptyTemplateHasTwelveLines) {
    // The labels stand in the same order as in a filled report.
    EXPECT_STREQ(kEmptyMpegInfoReport,
                 "FileSize = \r\nTotalTime = \r\nFrames = \r\nMPEG-n Layer n\r\nbitrate = \r\n"
                 "SamplingRate = \r\nMode = \r\nCRCs = \r\nPrivate = \r\nOriginal = \r\n"
                 "Copyright = \r\nEmphasis = \r\n");
}

TEST(TagWriteFailureText, SaysWhyAndThatTheFileIsKept) {
    struct Case {
        int32_t errorNo;
        const char* reason;
    };
    // Looks only for a telling part of each reason, so the sentence around it can be reworded
    // without breaking the test.
    for (const Case& c :
         {Case{kErrUnreadable, "見つからない"}, Case{kErrNotAudio, "MP3ファイルではない"},
          Case{kErrUnsupported, "RIFF (WAVE) 形式"}, Case{kErrReadOnlyFile, "読み取り専用"},
          Case{kErrReadOnlyFolder, "フォルダ"}, Case{kErrWriteFailed, "ディスクの空き"}}) {
        const std::string text = TagWriteFailureText(c.errorNo);
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.errorNo << text;
        // Checked for every error number, because the user has to learn each time that the file is
        // unchanged.
        EXPECT_NE(text.find("ファイルは元のままです。"), std::string::npos) << c.errorNo;
    }
}

}  // namespace
}  // namespace korimba
