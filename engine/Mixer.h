// The audio callback's side of playback: takes frames from the ring buffer,
// applies the fade envelope and the channel volumes, and reports what has
// been heard. Commands are given with the output locked, so fill never sees
// them half done; fill itself never waits on a lock that another thread
// holds for long (reports are published with try_lock).
#pragma once

#include "engine/Output.h"
#include "engine/RingBuffer.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace korimba::engine {

// Enough for the spectrum's 21.3 ms at the highest output rate, 192 kHz.
constexpr int kHistoryFrames = 4096;

// What the listener has heard of the session with that generation.
struct HeardReport {
    uint32_t generation = 0;
    uint64_t frames = 0;  // frames heard since the session started
    bool ended = false;   // the stream played to its end
    bool silent = true;   // nothing more will come out until the next command
    // The most recently heard stereo frames, oldest first, before volume.
    std::array<float, kHistoryFrames * 2> history{};
};

class Mixer final : public Source {
public:
    explicit Mixer(RingBuffer& ring) : m_ring(ring) {}

    // The following run with the output locked (or while it is closed).
    // Starts a session: the ring buffer holds (or will hold) its frames.
    // Reports carry the newest historyFrames heard frames at the end of their
    // history (all of it by default); the rest of it is left as it was.
    // A session that starts within its stream (a seek) counts the frames
    // before that place as heard.
    void Start(uint32_t generation, int fadeInFrames, bool waitForData,
               int historyFrames = kHistoryFrames, uint64_t heardFrames = 0);
    // Right after Start: the session waits, paused, before its first frame.
    void HoldPaused();
    void Pause(int rampFrames);
    void Resume(int fadeInFrames);
    // Ramps down over rampFrames, then stays silent.
    void Stop(int rampFrames);
    // Before the ring buffer is emptied for the next session: takes what is
    // left of a stop's ramp, cut to at most maxFrames, out of the ring and
    // ramps it down to silence there, so that it is heard before the next
    // session's first frame instead of breaking off.
    void KeepRampTail(int maxFrames);
    void SetVolume(float leftGain, float rightGain);
    // The session with that generation follows at the ring buffer's
    // boundary, without a gap and without a fade; 0: none does, the session
    // ends there.
    void Follow(uint32_t generation) { m_followGeneration = generation; }
    // Drops the session that was to follow; false when none was waiting (it
    // may have begun already).
    bool DropFollowing() { return std::exchange(m_followGeneration, 0) != 0; }
    // notice(context) runs on fill's thread once per session, right after a
    // report telling of its end, or of the next session that followed it,
    // has been published.
    void SetEndNotice(void (*notice)(void*), void* context);

    // Any thread: a copy of the latest report, or just its generation.
    HeardReport Report() const;
    uint32_t HeardGeneration() const;

    void Fill(float* stereo, int frames) override;

private:
    enum class Phase { Idle, Playing, Pausing, Paused, Stopping };

    size_t TakeFrames(float* stereo, size_t frames);
    size_t PlayTail(float* stereo, size_t frames);
    void FillSession(float* stereo, size_t frames);
    // Plays the session's frames up to the ring buffer's boundary.
    size_t PlaySession(float* stereo, size_t frames);
    // At the boundary: the following session starts, if there is one.
    bool StartFollowing();
    void ApplyGain(float* stereo, size_t frames);
    void Remember(const float* stereo, size_t frames);
    void Publish();

    RingBuffer& m_ring;
    Phase m_phase = Phase::Idle;
    bool m_waitForData = false;
    float m_envelope = 0;
    float m_envelopeStep = 0;  // per frame; the envelope stays within 0..1
    std::array<float, 2> m_gain{1, 1};
    std::array<float, 2> m_targetGain{1, 1};
    std::vector<float> m_tail;  // the end of a stopped session's ramp, to be heard first
    size_t m_tailPlayed = 0;
    HeardReport m_local;  // owned by fill, copied out by publish
    void (*m_endNotice)(void*) = nullptr;
    void* m_endContext = nullptr;
    bool m_endTold = false;
    uint32_t m_followGeneration = 0;
    bool m_followTold = true;  // the notice for the last session followed was given
    size_t m_historyNext = 0;
    size_t m_historyFrames = kHistoryFrames;  // how many of the newest are published
    std::array<float, kHistoryFrames * 2> m_historyRing{};

    mutable std::mutex m_reportMutex;
    HeardReport m_published;
};

}  // namespace korimba::engine
