// The tag module on arbitrary bytes: the tags are read as the open path and
// the editor read them, written back (both, one or none of ID3v1 and ID3v2,
// by the first byte) and erased, and what a write made reads again.
#include <span>
#include <string>

#include "engine/Id3Tags.h"

using namespace korimba::engine;

namespace {

TagFields TagsOf(const std::string& bytes) {
    return ReadTags(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    TagChanges changes{TagsOf(file), static_cast<uint32_t>(choice >> 2) & kAllTagFields,
                       (choice & 1) != 0, (choice & 2) != 0};
    changes.values.title += "\xe6\x97\xa5";  // a change that needs more than Latin-1
    const std::string written = Retagged(file, changes);
    TagsOf(written);
    TagsOf(WithoutId3v2(written));
    GenreName(choice);
    return 0;
}
