#include "app_core/QtOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace korimba {

namespace {

// Qt's options that are followed by a value (QGuiApplication, QApplication,
// the X platform).
constexpr std::array<std::string_view, 12> kWithValue{
    "-style",         "-stylesheet", "-platform",        "-platformpluginpath",
    "-platformtheme", "-plugin",     "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle",  "-session",    "-display",         "-geometry"};
// Those that stand alone, or take their value only after "=".
constexpr std::array<std::string_view, 5> kAlone{"-widgetcount", "-reverse", "-qmljsdebugger",
                                                 "-dialogs", "-fontengine"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& options, std::string_view option) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

}  // namespace

std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        if (option.starts_with("--")) option.remove_prefix(1);  // Qt reads both forms
        const std::size_t equals = option.find('=');
        const bool valueJoined = equals != std::string_view::npos;
        if (valueJoined) option = option.substr(0, equals);
        if (Among(kWithValue, option)) {
            if (!valueJoined) ++i;  // its value follows
            continue;
        }
        if (Among(kAlone, option)) continue;
        names.push_back(arguments[i]);
    }
    return names;
}

}  // namespace korimba
