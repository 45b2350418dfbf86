// The command line as a start reads it: the input holds the arguments parted
// by NUL (which no argument can hold), each read for its file names.
#include <string_view>
#include <vector>

#include "app_core/CommandLine.h"
#include "fuzz/FuzzInput.h"
#include "message_boxes/MessageBoxes.h"

using namespace korimba;

namespace {

class SilentMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::BytesOf(data, size);
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        arguments.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    SilentMessageBoxes messages;
    CommandNames(arguments, messages);
    JoinedCommandLine(arguments);
    return 0;
}
