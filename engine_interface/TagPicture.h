// A picture of a file's tag, as the desktop's media controls show it.
#pragma once

#include <string>

namespace korimba::engine {

struct TagPicture {
    std::string extension;  // of its format: "png", "jpg", "gif", "webp", "bmp"
    std::string bytes;      // the image file's bytes
};

}  // namespace korimba::engine
