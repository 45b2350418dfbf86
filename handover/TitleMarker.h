#pragma once

#include <string>
#include <string_view>

#include "handover/InstanceScope.h"

namespace korimba {

// The titles of the two hidden windows by which the processes of a hand-over
// find one another: the running player's HandOverListener and a sender at
// work.
inline constexpr std::string_view kListenerTitle = "RADAZ3CENTER";
inline constexpr std::string_view kSenderTitle = "NEW71831";

// "A top-level window titled X exists": while a TitleMarker lives, its
// process holds an exclusive flock on a file of its own in the scope folder,
// named "window.<title>.<pid>.<n>" (the title with every byte other than
// letters, digits, "_" and "-" written as %XX). The kernel drops the flock
// when the process ends, also on a crash, so a marker never outlives its
// holder. Several holders of one title may exist at once.
class TitleMarker {
public:
    TitleMarker(const InstanceScope& scope, std::string_view title);
    // Removes the marker.
    ~TitleMarker();
    TitleMarker(TitleMarker&& other) noexcept;
    TitleMarker& operator=(TitleMarker&& other) noexcept;
    TitleMarker(const TitleMarker&) = delete;
    TitleMarker& operator=(const TitleMarker&) = delete;

    // False when the marker could not be made (an unusable scope folder).
    bool Held() const { return m_fd >= 0; }

private:
    void Release();

    std::string m_path;
    int m_fd = -1;
};

// Whether any process holds a marker of title in scope. Markers left by
// processes that are gone are removed on the way.
bool TitleExists(const InstanceScope& scope, std::string_view title);

}  // namespace korimba
