// What the fuzz targets share: a scratch folder for the files a reader
// expects on disk, and the bytes of one input as a file in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korimba::fuzz {

// A folder of this process's own, made at the first call and removed at exit:
// in /dev/shm (memory) where it can be, else in the temporary folder.
const std::string& ScratchFolder();

// Writes bytes to name in the scratch folder, replacing what stood there, and
// returns the file's path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

inline std::string_view BytesOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace korimba::fuzz
