/*
 * Turns the numbers of one MpegInfoRecord into text for a label, one CR LF line after another.
 * Plain numbers are joined to their captions, flags become Yes or No, and mode and emphasis pick a
 * finished line from a table. Nothing is kept between calls.
 */
#include "tag_editor/MpegInfoReport.h"

#include <array>
#include <cstdio>

namespace korimba {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::array<const char*, 4> kModeLines{"Mode = Stereo", "Mode = Joint stereo",
                                                "Mode = Dual channel", "Mode = Mono"};
constexpr std::array<const char*, 4> kEmphasisLines{"Emphasis = None", "Emphasis = 50/15ms",
                                                    "Emphasis = Reserved", "Emphasis = CCITT j.17"};
// The version value printed as 2.5; 1 and 2 print as they are.
constexpr int32_t kVersion25 = 3;

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }

std::string TwoDigits(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Uses value as an index into lines: channel mode 1 adds "Mode = Joint stereo", while 4 or -1 adds
// nothing.
template <size_t N>
void AddChoice(std::string& report, const std::array<const char*, N>& lines, int32_t value) {
    if (value >= 0 && static_cast<size_t>(value) < N)
        report += std::string(lines[value]) + kLineEnd;
}

}  // namespace

// Holds the captions in the order MpegInfoReport adds them, so a line added or moved there needs
// the same change here.
const char* const kEmptyMpegInfoReport =
    "FileSize = \r\nTotalTime = \r\nFrames = \r\nMPEG-n Layer n\r\nbitrate = \r\n"
    "SamplingRate = \r\nMode = \r\nCRCs = \r\nPrivate = \r\nOriginal = \r\nCopyright = \r\n"
    "Emphasis = \r\n";

std::string MpegInfoReport(const MpegInfoRecord& info) {
    const auto line = [](const std::string& text) { return text + kLineEnd; };
    std::string report;
    report += line("FileSize = " + std::to_string(info.fileSize) + " Byte");
    // Minutes are not split into hours: 3725 seconds gives "TotalTime = 3725s (62:05)".
    report +=
        line("TotalTime = " + std::to_string(info.totalSeconds) + "s (" +
             TwoDigits(info.totalSeconds / 60) + ":" + TwoDigits(info.totalSeconds % 60) + ")");
    report += line("Frames = " + std::to_string(info.frames));
    report += line(
        "MPEG-" + (info.version == kVersion25 ? std::string("2.5") : std::to_string(info.version)) +
        " Layer " + std::to_string(info.layer));
    report += line("bitrate = " + std::to_string(info.bitRate) + "kbit/sec");
    report += line("SamplingRate = " + std::to_string(info.samplingRate) + "Hz");
    AddChoice(report, kModeLines, info.channelMode);
    report += line(std::string("CRCs = ") + YesNo(info.crcFlag == 0));
    report += line(std::string("Private = ") + YesNo(info.privateBit == 1));
    report += line(std::string("Original = ") + YesNo(info.originalBit == 1));
    report += line(std::string("Copyright = ") + YesNo(info.copyrightBit == 1));
    AddChoice(report, kEmphasisLines, info.emphasis);
    return report;
}

}  // namespace korimba
