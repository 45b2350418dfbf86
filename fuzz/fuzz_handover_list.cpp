// The hand-over list as the running player takes it, a few lines at a time,
// from whatever a second start (or anything else) left in it. Every take
// shortens the file, so the takes end.
#include <cstdlib>

#include "common/TextHelpers.h"
#include "fuzz/FuzzInput.h"
#include "handover/HandOverFiles.h"

using namespace korimba;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t linesPerTake = 1 + data[0] % 8;
    const std::string path = fuzz::WriteScratchFile("add.dat", fuzz::BytesOf(data + 1, size - 1));
    size_t lines = 0;
    for (size_t takes = 0;; ++takes) {
        const std::optional<std::vector<std::string>> taken = TakeListLines(path, linesPerTake);
        if (!taken) break;
        if (takes > size || taken->size() > linesPerTake) std::abort();
        lines += taken->size();
        if (!FileExists(path)) break;
    }
    if (lines > size || FileExists(path)) std::abort();
    return 0;
}
