// The picture of an MP3 file's ID3v2 tag (APIC, PIC in v2.2): the front
// cover, else the first picture in a format an image viewer opens. Only
// the picture's frame is read, and none larger than kMaxPictureBytes.
#pragma once

#include <optional>
#include <string>

#include "engine_interface/TagPicture.h"

namespace korimba::engine {

inline constexpr size_t kMaxPictureBytes = size_t(16) << 20;

std::optional<TagPicture> ReadTagPicture(const std::string& path);

}  // namespace korimba::engine
