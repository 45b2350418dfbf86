// The picture of a file's tag that the desktop's media controls show.
#include <gtest/gtest.h>

#include "engine_interface/Vbmp3.h"
#include "tests/engine/Id3Bytes.h"
#include "tests/support/TempDir.h"

namespace korimba::engine {
namespace {

using test::Frame23;
using test::Frame24;
using test::Tag23;
using test::Tag24;

// The bytes in front are the signature a PNG file starts with, and kJpeg below starts like a JPEG.
// What follows them is plain text, so no case needs a decodable image.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "png body";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body";

// A v2.3/v2.4 picture frame's content: Latin-1 description.
std::string Picture(const std::string& mime, char type, const std::string& image,
                    const std::string& description = "cover") {
    // The zeros are appended as single characters. A "\0" literal in their place would append
    // nothing and run the fields together.
    return std::string(1, '\0') + mime + '\0' + type + description + '\0' + image;
}

struct PictureCase {
    const char* name;
    std::string tag;
    std::string extension;  // empty: no picture
    std::string bytes;
};

std::vector<PictureCase> Cases() {
    // The description is "cv" in two-byte characters, ended by two zero bytes. A reader that
    // stopped at the first zero byte would start the image inside the description.
    const std::string utf16Description =
        std::string("\x01image/png\0\x03\xFF\xFE", 14) + std::string("c\0v\0\0\0", 6) + kPng;
    const std::string pic22Body = std::string(
                                      "\0PNG\x03"
                                      "x\0",
                                      7) +
                                  kPng;
    // A v2.2 frame has a three-byte size and no flags. The two zeros and one char hold only bodies
    // below 256 bytes; this one has 7 + 16 = 23.
    const std::string pic22 = "PIC" + std::string("\0\0", 2) + char(pic22Body.size()) + pic22Body;
    // The MIME type is empty, so the expected "jpg" can come only from the image's first bytes.
    // The text frame in front has to be stepped over.
    const std::string v24Frames =
        Frame24("TIT2", "\3t") + Frame24("APIC", Picture("", '\x00', kJpeg));
    return {
        {"FrontCoverBeforeOthers",
         Tag23(Frame23("APIC", Picture("image/jpeg", '\x04', kJpeg)) +
               Frame23("APIC", Picture("image/png", '\x03', kPng))),
         "png", kPng},
        {"FirstPictureWithoutFrontCover", Tag24(v24Frames, uint32_t(v24Frames.size())), "jpg",
         kJpeg},
        {"Utf16Description", Tag23(Frame23("APIC", utf16Description)), "png", kPng},
        {"Version22", std::string("ID3\x02\x00\x00", 6) + test::Syncsafe(pic22.size()) + pic22,
         "png", kPng},
        {"FormatByTheNamedType", Tag23(Frame23("APIC", Picture("image/png", '\x03', "raw"))), "png",
         "raw"},
        {"LinkOnly", Tag23(Frame23("APIC", Picture("-->", '\x03', "http://x/a.png"))), "", ""},
        {"UnknownFormat", Tag23(Frame23("APIC", Picture("image/x-ours", '\x03', "raw"))), "", ""},
        {"DescriptionWithoutEnd",
         Tag23(Frame23("APIC", std::string("\0image/png\0\x03"
                                           "abc",
                                           14))),
         "", ""},
        {"NoTag", "no tag here at all", "", ""},
    };
}

class EnginePicture : public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override { vbmp3_init(); }
    void TearDown() override { vbmp3_free(); }
};

TEST_P(EnginePicture, IsTheFrontCoverOrTheFirstImage) {
    const PictureCase& c = GetParam();
    testing::TempDir dir;
    const std::string path = dir.Write("track.mp3", c.tag + std::string(400, '\xAA'));
    // Both fields start out filled, so a case without a picture passes only if the call clears
    // them.
    TagPicture picture{"old", "old"};
    EXPECT_EQ(vbmp3_getFilePicture(path.c_str(), &picture), c.extension.empty() ? 0 : 1);
    EXPECT_EQ(picture.extension, c.extension);
    EXPECT_EQ(picture.bytes, c.bytes);
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tags, EnginePicture, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnginePictureFile, AMissingFileOrNullPathHasNone) {
    vbmp3_init();
    TagPicture picture{"old", "old"};
    EXPECT_EQ(vbmp3_getFilePicture("/nonexistent/track.mp3", &picture), 0);
    EXPECT_TRUE(picture.bytes.empty());
    EXPECT_EQ(vbmp3_getFilePicture(nullptr, &picture), 0);
    vbmp3_free();
}

}  // namespace
}  // namespace korimba::engine
