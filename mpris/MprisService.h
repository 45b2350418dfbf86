#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine_interface/Engine.h"
#include "mpris/MprisModel.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackView.h"

namespace korimba {

// The player on the session bus for the desktop's media controls (MPRIS):
// the object /org/mpris/MediaPlayer2 with its root and Player interfaces.
// Each method runs what the matching button of the main window runs; the
// window's parts that the bus reaches (the volume bar, raising it, the
// exit) are handed in. Lives on the UI thread, where the bus's calls are
// delivered.
class MprisService {
public:
    struct Parts {
        PlaybackController& controller;
        engine::Engine& engine;  // the tag of the current track
        std::function<int()> volumeBar;
        std::function<void(int)> moveVolumeBar;  // as the user would move it
        std::function<void()> raise;             // the main window forward, unrolled
        std::function<void()> quit;              // the exit a close makes
        // A modal dialog or message box holds the window's buttons: the
        // commands wait for it too, refused.
        std::function<bool()> dialogOpen;
        // Plays a file as a name handed over by a second start does; false
        // when it could not be handed over.
        std::function<bool(const std::string& path)> handOver;
        // Where the tag's picture of the current track is written for the
        // desktop (ArtFolderIn); empty: no pictures.
        std::string artFolder;
    };

    explicit MprisService(Parts parts);
    ~MprisService();
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // Takes kBusName on the session bus, or, when another player holds it,
    // kBusName.instance<pid>, and writes the name taken to nameFile, where a
    // start of the same scope finds it (PlayerRemote.h); without a session
    // bus, or one that refuses, standard error says so once and nameFile is
    // removed. An empty nameFile is none. Returns the name taken, empty for
    // none.
    std::string Publish(const std::string& nameFile);

    // What a command of the controller showed: the status and the track are
    // told to the bus when they changed.
    void Shown(const PlaybackSnapshot& snapshot);
    // The volume bar moved.
    void VolumeMoved();

    static constexpr const char* kBusName = "org.mpris.MediaPlayer2.korimba";

private:
    class BusObject;
    std::unique_ptr<BusObject> m_object;
};

// Whether a session bus can be reached without starting one: its address is
// set, or the user's bus socket stands in runtimeFolder ($XDG_RUNTIME_DIR).
bool SessionBusAvailable(const char* address, const char* runtimeFolder);

}  // namespace korimba
