// The tag editor's rules without widgets: the fields it shows, what a write
// changes, the track number, the genre list, the slots, the MPEG report.
#include <gtest/gtest.h>

#include <string>

#include "engine_fake/ScriptedEngine.h"
#include "tag_editor/EditorSlots.h"
#include "tag_editor/MpegInfoReport.h"
#include "tag_editor/TagForm.h"
#include "tests/support/Repeated.h"

namespace korimba {
namespace {

using testing::Repeated;

// A file's fields whose texts are longer than the editor's boxes hold.
engine::TagFields LongFields() {
    // Each of the five texts exceeds its box: the title 50 characters against 30, the artist 70
    // against 64, the album 50 and the comment 40 against 30, the year 10 against 4.
    engine::TagFields fields;
    fields.title = std::string(50, 'T');
    fields.artist = Repeated("歌", 70);
    fields.album = Repeated("日", 50);
    fields.year = "2001-05-12";
    fields.comment = std::string(40, 'c');
    fields.genreName = "Rock";
    fields.genre = 17;
    fields.trackNo = 5;
    return fields;
}

TEST(TagChangesOf, NothingChangedMarksNothingAndKeepsTheFieldsAsRead) {
    const engine::TagFields loaded = LongFields();
    // FormValuesOf doesn't shorten anything, so the next two lines cut the album and the year by
    // hand, as the widgets would.
    TagFormValues shown = FormValuesOf(loaded);
    shown.album = Repeated("日", 30);  // what the 30-character box shows
    shown.year = "2001";
    // Passing the same values as shown and as current stands for a user who touched nothing. The
    // comparison is between these two; against the loaded fields, the cut album and year would
    // count as edits.
    const engine::TagChanges changes = TagChangesOf(loaded, shown, shown);
    EXPECT_EQ(changes.changed, 0u);
    EXPECT_EQ(changes.values.album, loaded.album);
    EXPECT_EQ(changes.values.year, "2001-05-12");
    EXPECT_EQ(changes.values.trackNo, 5);
    EXPECT_TRUE(changes.writeId3v1);
    EXPECT_TRUE(changes.writeId3v2);
}

TEST(TagChangesOf, EachChangedFieldAloneIsMarkedAndSentWhole) {
    // Each case changes one thing, gives the exact mask expected, and checks the value that would
    // be sent.
    struct Case {
        const char* name;
        void (*edit)(TagFormValues&);
        uint32_t changed;
        void (*check)(const engine::TagFields&);
    };
    // The texts may be longer than any box, since no widget is involved: a title of 200 characters
    // must come out with all 200. For the genre, name and number are compared together, so a
    // change of the number alone is marked, and an empty name forces -1 even where the number
    // still says 17. A track of " 5.0" equals the loaded 5 and marks nothing.
    const Case cases[] = {
        {"title", [](TagFormValues& v) { v.title = std::string(200, 'x'); }, engine::kTagTitle,
         [](const engine::TagFields& f) { EXPECT_EQ(f.title, std::string(200, 'x')); }},
        {"artist", [](TagFormValues& v) { v.artist = Repeated("日", 64); }, engine::kTagArtist,
         [](const engine::TagFields& f) { EXPECT_EQ(f.artist.size(), 192u); }},
        {"album", [](TagFormValues& v) { v.album = Repeated("本", 50); }, engine::kTagAlbum,
         [](const engine::TagFields& f) { EXPECT_EQ(f.album, Repeated("本", 50)); }},
        {"year", [](TagFormValues& v) { v.year = "123456"; }, engine::kTagYear,
         [](const engine::TagFields& f) { EXPECT_EQ(f.year, "123456"); }},
        {"comment emptied", [](TagFormValues& v) { v.comment.clear(); }, engine::kTagComment,
         [](const engine::TagFields& f) { EXPECT_EQ(f.comment, ""); }},
        {"genre", [](TagFormValues& v) { v.genreName = "Jazz", v.genre = 8; }, engine::kTagGenre,
         [](const engine::TagFields& f) {
             EXPECT_EQ(f.genreName, "Jazz");
             EXPECT_EQ(f.genre, 8);
         }},
        {"genre number alone", [](TagFormValues& v) { v.genre = -1; }, engine::kTagGenre,
         [](const engine::TagFields& f) { EXPECT_EQ(f.genre, -1); }},
        {"no genre selected", [](TagFormValues& v) { v.genreName.clear(), v.genre = 17; },
         engine::kTagGenre,
         [](const engine::TagFields& f) {
             EXPECT_EQ(f.genreName, "");
             EXPECT_EQ(f.genre, -1);
         }},
        {"track", [](TagFormValues& v) { v.trackText = "6"; }, engine::kTagTrackNo,
         [](const engine::TagFields& f) { EXPECT_EQ(f.trackNo, 6); }},
        {"v1.0", [](TagFormValues& v) { v.version11 = false; }, engine::kTagTrackNo,
         [](const engine::TagFields& f) { EXPECT_EQ(f.trackNo, -1); }},
        {"track written alike", [](TagFormValues& v) { v.trackText = " 5.0"; }, 0,
         [](const engine::TagFields& f) { EXPECT_EQ(f.trackNo, 5); }},
    };
    const engine::TagFields loaded = LongFields();
    const TagFormValues shown = FormValuesOf(loaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a fresh copy, so that edits don't add up from case to case.
        TagFormValues now = shown;
        c.edit(now);
        const engine::TagChanges changes = TagChangesOf(loaded, shown, now);
        EXPECT_EQ(changes.changed, c.changed);
        c.check(changes.values);
        // The title stands in for all untouched fields: when something else is edited, it must go
        // out as it was loaded.
        if (c.changed != engine::kTagTitle) {
            EXPECT_EQ(changes.values.title, loaded.title);
        }
    }
}

TEST(TagChangesOf, TheTrackNumberOnlyWithVersion11) {
    struct Case {
        bool version11;
        const char* text;
        int32_t trackNo;
    };
    // Without v1.1 the text is ignored and the result is -1. With it, blank text also gives -1,
    // but text that isn't a number gives 0, and "12abc" gives the 12 at its start.
    for (const Case& c :
         {Case{true, "7", 7}, Case{true, "2.5", 2}, Case{true, "3.5", 4}, Case{true, "12abc", 12},
          Case{true, "abc", 0}, Case{true, "  9", 9}, Case{true, "", -1}, Case{true, "   ", -1},
          Case{false, "7", -1}, Case{false, "", -1}}) {
        TagFormValues now;
        now.version11 = c.version11;
        now.trackText = c.text;
        EXPECT_EQ(TrackNumberOf(now), c.trackNo) << c.text << (c.version11 ? " v1.1" : " v1.0");
        // From a file without a track number (-1, shown as "v1.0").
        const engine::TagChanges changes = TagChangesOf({}, TagFormValues{}, now);
        EXPECT_EQ(changes.values.trackNo, c.trackNo) << c.text;
        // A result of -1 equals what the file had and marks nothing. The 0 from "abc" differs from
        // -1, so it does count as a change.
        EXPECT_EQ(changes.changed, c.trackNo == -1 ? 0u : uint32_t(engine::kTagTrackNo)) << c.text;
    }
}

TEST(ParseTrackNumber, TheNumberAtTheStartRoundedHalvesToEven) {
    struct Case {
        const char* text;
        int32_t number;
    };
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2, 4.5 gives 4. Reading stops at the
    // first character that is no part of a plain decimal, so "0x10" gives 0 and "1e3" gives 1, and
    // a sign alone or "inf" gives 0. Numbers beyond 32 bits are held at the nearest limit instead
    // of wrapping round.
    for (const Case& c :
         {Case{"0.5", 0}, Case{"1.5", 2}, Case{"4.5", 4}, Case{"-2.5", -2}, Case{".7", 1},
          Case{"+3", 3}, Case{"0x10", 0}, Case{"inf", 0}, Case{"1e3", 1}, Case{"-", 0},
          Case{"99999999999", INT32_MAX}, Case{"-99999999999", INT32_MIN}})
        EXPECT_EQ(ParseTrackNumber(c.text), c.number) << c.text;
}

TEST(FormValuesOf, ShowsTheFieldsWhole) {
    engine::TagFields fields = LongFields();
    // Without a track number the form must come out as v1.0 with an empty text, not with "-1" in
    // the box.
    fields.trackNo = -1;
    TagFormValues values = FormValuesOf(fields);
    EXPECT_EQ(values.title, fields.title);
    EXPECT_EQ(values.artist, fields.artist);
    EXPECT_EQ(values.album, fields.album);
    EXPECT_EQ(values.year, "2001-05-12");
    EXPECT_EQ(values.comment, fields.comment);
    EXPECT_EQ(values.genreName, "Rock");
    EXPECT_EQ(values.genre, 17);
    EXPECT_FALSE(values.version11);
    EXPECT_EQ(values.trackText, "");
    // The same fields with a number turn v1.1 on and show it as plain decimal text.
    fields.trackNo = 12;
    values = FormValuesOf(fields);
    EXPECT_TRUE(values.version11);
    EXPECT_EQ(values.trackText, "12");
}

TEST(GenreList, SkipsEmptyNamesAndSortsAlphabetically) {
    engine::ScriptedEngine engine;
    // The name of blanks must be dropped like an empty one. 255 is the last number asked for, so
    // Zydeco is listed and Outside, at 300, is not. The lower-case "country" tells the sort orders
    // apart: by byte value it would come after Zydeco, but it belongs between Blues and Rock.
    engine.SetGenres({{0, "Blues"},
                      {1, "  "},
                      {2, "country"},
                      {17, "Rock"},
                      {80, "Acid"},
                      {255, "Zydeco"},
                      {300, "Outside"}});
    const std::vector<GenreEntry> genres = GenreList(engine);
    std::vector<std::pair<std::string, int32_t>> shown;
    // Copied into pairs, which can be compared with the expected list in a single expectation.
    for (const GenreEntry& genre : genres) shown.emplace_back(genre.name, genre.number);
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::string, int32_t>>{
                  {"Acid", 80}, {"Blues", 0}, {"country", 2}, {"Rock", 17}, {"Zydeco", 255}}));
    // Each number is asked for exactly once, whether or not it has a name.
    EXPECT_EQ(engine.Calls().size(), 256u);  // numbers 0 to 255
}

TEST(EditorSlots, LowestFreeSlotFirstAndZeroWhenFull) {
    EditorSlots slots;
    for (int16_t expected = 1; expected <= 10; ++expected) {
        ASSERT_EQ(slots.FindFreeEditorSlot(), expected);
        // Finding a slot doesn't reserve it; without Take the next search would give the same
        // number again.
        slots.Take(expected, "/m/" + std::to_string(expected) + ".mp3");
    }
    EXPECT_EQ(slots.FindFreeEditorSlot(), 0);
    // 7 is freed before 4, so the answer 4 shows that the lowest number wins and not the one that
    // has been free longest.
    slots.Free(7);
    slots.Free(4);
    EXPECT_EQ(slots.FindFreeEditorSlot(), 4);
    EXPECT_EQ(slots.Slot(4).path, "/m/4.mp3");  // a closed editor leaves its path behind
    // This flag alone tells whether a slot is free; the path left behind says nothing about it.
    EXPECT_FALSE(slots.Slot(4).inUse);
}

// The base record that the report tests start from, each changing one field. Its numbers agree
// with one another: 4000000 bytes are 32000000 bits, which at 128000 bits per second last 250
// seconds.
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
    // The CRC flag reads the other way round from the rest: 1 is reported as "No" and 0 as "Yes".
    info.crcFlag = 1;
    info.privateBit = 0;
    info.originalBit = 1;
    info.copyrightBit = 0;
    info.emphasis = 0;
    return info;
}

TEST(MpegInfoReport, TheExampleLineByLine) {
    // Fixes the order of the twelve lines, the CRLF after each, the last included, and the time
    // both in seconds and as minutes and seconds: 250 is 4 times 60 plus 10, so 04:10.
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

// One change to the example record, and either a line that must then appear or a text that must be
// absent. An empty string in either place switches that check off.
struct ReportCase {
    const char* name;
    void (*change)(MpegInfoRecord&);
    const char* line;  // expected among the lines; empty: see missing
    const char* missing;
};

class MpegInfoReportLines : public ::testing::TestWithParam<ReportCase> {};

TEST_P(MpegInfoReportLines, ShowTheFieldsAsDesigned) {
    MpegInfoRecord info = Example();
    GetParam().change(info);
    const std::string report = MpegInfoReport(info);
    // Stops a report that is too short here, since size() - 2 below would wrap round to a huge
    // position.
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    // Looks at the first character, which is the terminating null when the string is empty.
    if (*GetParam().line) {
        // The line break in front and the CRLF behind make this a match of a whole line and not of
        // a part of one. It can't find the first line of the report, which has no break before it.
        EXPECT_NE(report.find(std::string("\n") + GetParam().line + "\r\n"), std::string::npos)
            << report;
    }
    if (*GetParam().missing) {
        EXPECT_EQ(report.find(GetParam().missing), std::string::npos) << report;
        size_t lines = 0;
        for (char c : report) lines += c == '\n';
        // The example has twelve lines. A value without a name drops its line altogether, leaving
        // eleven, rather than a label with nothing after it.
        EXPECT_EQ(lines, 11u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MpegInfoReportLines,
    ::testing::Values(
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
    // The template has the same labels in the same order as a filled report, so both take up
    // twelve lines in the editor's label.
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
    // Only a key phrase of each reason is looked for, which leaves the rest of the wording free to
    // change.
    for (const Case& c :
         {Case{kErrUnreadable, "見つからない"}, Case{kErrNotAudio, "MP3ファイルではない"},
          Case{kErrUnsupported, "RIFF (WAVE) 形式"}, Case{kErrReadOnlyFile, "読み取り専用"},
          Case{kErrReadOnlyFolder, "フォルダ"}, Case{kErrWriteFailed, "ディスクの空き"}}) {
        const std::string text = TagWriteFailureText(c.errorNo);
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.errorNo << text;
        // This sentence, telling the user that the file is as it was, has to be in the text for
        // every one of these errors.
        EXPECT_NE(text.find("ファイルは元のままです。"), std::string::npos) << c.errorNo;
    }
}

}  // namespace
}  // namespace korimba
