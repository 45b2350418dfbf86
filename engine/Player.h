// The engine itself: the state machine behind the vbmp3_* functions. The
// commands run on the thread that called vbmp3_init (the UI thread) and
// return within a few milliseconds, but for Open (it sniffs the file and
// reads its tags: Prepare, which may run on any other thread instead) and a
// Play or Restart that opens the file anew after a stop, and a Seek of a play
// (it opens the file anew at the place); the tag and file
// calls may also run on other threads (see Vbmp3.h).
//
// Threads: the UI thread gives commands; a decoder thread per play runs the
// DecodePipeline into the RingBuffer; the output's thread (SDL's callback, or
// the silent clock) drains it through the Mixer, and the AudioDevice's
// thread opens the device. State and elapsed time come from the Mixer's
// report of what has been heard, stamped with the play's generation so that
// a report from an earlier play is never taken for the current one.
#pragma once

#include "engine/AudioDevice.h"
#include "engine/DecodePipeline.h"
#include "engine/FrequencyAnalyzer.h"
#include "engine/Mixer.h"
#include "engine/RingBuffer.h"
#include "engine/StreamOpener.h"
#include "engine_interface/Vbmp3.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// An open's slow half, done (vbmp3_prepareOpen): it belongs to no engine.
struct Vbmp3PreparedStream {
    std::string path;
    DecoderOptions options{0, 0, 0};  // those it was opened with
    korimba::engine::OpenedStream opened;
    int32_t startKbps = 0;  // the rate of the first frame
};

namespace korimba::engine {

// Fade lengths. With fading off, starts, resumes, pauses and stops still
// ramp over a few milliseconds so that they do not click.
constexpr int kFadeInMs = 300;            // every start and resume
constexpr int kTrackEndFadeOutMs = 1000;  // the last second of a track
constexpr int kStopFadeOutMs = 200;       // after vbmp3_stop
constexpr int kDeclickMs = 5;

using EqualizerBands = std::array<int32_t, kEqualizerBands>;

class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int32_t Open(const char* path, StreamInfo* info) {
        return OpenPrepared(Prepare(path, DecodeOptions()), info);
    }
    // Open's slow half, on any thread, with the options given.
    static std::unique_ptr<Vbmp3PreparedStream> Prepare(const char* path,
                                                        const DecoderOptions& options);
    // The options as last accepted, for a prepare on any thread.
    DecoderOptions DecodeOptions() const {
        std::lock_guard lock(m_optionsMutex);
        return m_options;
    }
    // Open's quick half: stops what plays and makes the prepared stream the
    // open file. Null fails as an unreadable file.
    int32_t OpenPrepared(std::unique_ptr<Vbmp3PreparedStream> stream, StreamInfo* info);
    // Queues the prepared stream to follow the current play at its end,
    // sample after sample, into the same output: 1 when it will, with info
    // filled as Open fills it; 0 when it cannot (nothing plays, a fade is on,
    // the stream failed, it needs another output rate, the current stream
    // has been decoded to its end, or another one is queued), and nothing
    // changes. The stream is taken in any case.
    int32_t QueueNext(std::unique_ptr<Vbmp3PreparedStream> stream, StreamInfo* info);
    // The stream queued has not begun to be heard yet.
    bool NextQueued();
    // Drops the stream queued, also when it is being decoded: the current
    // play then ends where it would have followed. False when none is
    // queued (also when it has begun to be heard: it is the current play).
    bool CancelNext();
    void Play();
    void Stop();
    void Pause();
    void Restart();
    // See vbmp3_seek.
    int32_t Seek(int32_t milliseconds);
    int32_t State(int32_t* seconds);
    int32_t HeardMilliseconds();
    void SetEndNotice(Vbmp3EndNotice notice, void* context) {
        std::lock_guard lock(m_device);
        m_mixer.SetEndNotice(notice, context);
    }
    int32_t PlayBitRate();
    // The latest failure of a call on this thread: the commands' thread's
    // also tells of a sound device that would not open.
    int32_t LastError() const;
    int32_t SetDecodeOption(const DecoderOptions* options);
    void SetFadeIn(bool on) { m_fadeIn = on; }
    void SetFadeOut(bool on) { m_fadeOut = on; }
    void Volume(int32_t* left, int32_t* right) const;
    int32_t SetVolume(int32_t left, int32_t right);
    void Spectrum(int32_t* left, int32_t* right);
    int32_t SetEqualizer(const int32_t* bands);
    void Reload();
    int32_t SetFftWindow(int32_t window);
    bool HasSoundDevice() const { return m_device.HasSoundDevice(); }

    // Tags and stream facts of files (TagRecords); the current play goes on.
    int32_t ReadTag(const char* path, TagRecordEx* record);
    int32_t WriteTag(const char* path, const TagRecordEx* record, bool writeId3v1, bool writeId3v2);
    int32_t ReadTagFields(const char* path, TagFields* fields);
    int32_t WriteTagFields(const char* path, const TagChanges* changes);
    int32_t CutId3v2(const char* path);
    int32_t FileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info);

private:
    // Keeps a failure's number; 1 on success, else 0.
    int32_t Result(int32_t error);

    struct BitRateMark {
        uint32_t generation;  // of the play
        uint64_t frame;       // first frame, counted from the start of the play
        int kbps;
    };
    // One play of the current file, from play to stop or end, and of those
    // queued to follow it.
    struct Session {
        uint32_t generation = 0;  // of the play being heard
        int rate = 0;
        // Where in the stream it started (a seek), at rate and as asked.
        uint64_t startFrame = 0;
        int32_t startMs = 0;
        // How long the decoder sleeps at most while the ring buffer is full.
        std::chrono::milliseconds nap{0};
        bool paused = false;
        std::thread thread;
        std::atomic<bool> stopRequested{false};
        // Shared with the decoder thread.
        std::mutex mutex;
        std::condition_variable wake;
        std::unique_ptr<DecodePipeline> pipeline;  // run by thread
        // The stream queued to follow, until the decoder thread takes it.
        std::unique_ptr<DecodePipeline> next;
        uint32_t nextGeneration = 0;
        bool decoderDone = false;  // the last stream has been decoded to its end
        std::deque<BitRateMark> marks;
        std::optional<std::optional<EqualizerBands>> equalizerChange;
    };

    void Decode(Session& session, uint32_t generation);
    // The decoder thread, at the end of a stream: goes on with the queued one,
    // if any, after a boundary in the ring buffer.
    bool TakeNext(Session& session, uint32_t& generation);
    // A queued play whose first frames have been heard becomes the current one.
    void CatchUp();
    int Frames(int rate, int ms) const { return rate * ms / 1000; }
    static uint64_t FramesAt(int rate, int32_t ms) { return uint64_t(rate) * uint64_t(ms) / 1000; }
    // Plays decoder from fromMs (its place in the stream), or holds it
    // paused there.
    void StartSession(std::unique_ptr<Decoder> decoder, int32_t fromMs, bool paused);
    // Stops the decoder thread and forgets the play; rampMs fades out what
    // is still sounding.
    void EndSession(int rampMs);
    // The session's report, or nothing when the report is from another play.
    std::optional<HeardReport> CurrentReport();
    void ApplyVolume();

    RingBuffer m_ring;
    Mixer m_mixer;
    FrequencyAnalyzer m_spectrum;

    std::string m_path;                     // empty: nothing open
    std::unique_ptr<Decoder> m_opened;      // decoder made by open, used by the first play
    mutable std::mutex m_optionsMutex;      // a prepare on another thread reads m_options
    DecoderOptions m_options{0, 0, 0};      // as last accepted; outputRate 0: the stream's own
    DecoderOptions m_openOptions{0, 0, 0};  // as they were when the current file was opened
    bool m_fadeIn = false;
    bool m_fadeOut = false;
    std::array<int32_t, 2> m_volume{100, 100};
    std::optional<EqualizerBands> m_equalizerSent;
    std::optional<EqualizerBands> m_equalizer;  // in effect since the last reload
    const std::thread::id m_commandThread = std::this_thread::get_id();
    std::atomic<int32_t> m_lastError{kErrNone};  // of the commands' thread
    int32_t m_startKbps = 0;                     // the rate of the opened stream's first frame
    uint32_t m_generation = 0;
    std::unique_ptr<Session> m_session;
    // The play queued to follow the current one, until it is heard.
    struct FollowOn {
        uint32_t generation = 0;
        std::string path;
        DecoderOptions options{0, 0, 0};
        int32_t startKbps = 0;
    };
    std::optional<FollowOn> m_followOn;
    // Last: its threads stop first, before what they read goes.
    AudioDevice m_device;
};

}  // namespace korimba::engine
