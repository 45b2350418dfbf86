/*
 * Fills each period of the sound device in a fixed order: first what is left of a stopped
 * session's tail, then frames read from the ring, then zeros. Start, Pause, Resume and Stop mostly
 * set a phase and an envelope slope, and the fade itself happens frame by frame in ApplyGain as
 * later periods are filled. PlaySession moves the phase on once a ramp or the stream is over.
 * State is worked on in m_local and copied by Publish under a mutex, where Report reads it.
 */
#include "engine/Mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

namespace korimba::engine {
namespace {

// On a capture output fill may wait this long in total for the decoder
// before it pads a gap with silence.
constexpr auto kCaptureWaitLimit = std::chrono::milliseconds(500);

// Envelope change per frame: 512 frames give 1/512, while 0 or fewer count as one frame, so the
// envelope gets there in a single step.
float StepFor(int frames) { return 1.0f / float(std::max(frames, 1)); }

}  // namespace

// m_tail is left alone, so a tail saved by KeepRampTail still plays out before the first frame of
// the new session.
void Mixer::Start(uint32_t generation, int fadeInFrames, bool waitForData, int historyFrames,
                  uint64_t heardFrames) {
    m_phase = Phase::Playing;
    m_historyFrames = static_cast<size_t>(std::clamp(historyFrames, 0, kHistoryFrames));
    m_waitForData = waitForData;
    m_envelope = 0;
    m_envelopeStep = StepFor(fadeInFrames);
    m_local.generation = generation;
    m_local.frames = heardFrames;
    m_local.ended = false;
    m_local.silent = false;
    m_endTold = false;
    m_followGeneration = 0;
    m_followTold = true;
    m_historyRing.fill(0);
    m_historyNext = 0;
    Publish();
}

void Mixer::HoldPaused() {
    m_phase = Phase::Paused;
    m_local.silent = true;
    Publish();
}

void Mixer::Pause(int rampFrames) {
    if (m_phase != Phase::Playing) return;
    m_phase = Phase::Pausing;
    // The ramp begins at the present envelope, so a pause halfway through a fade-in takes only
    // half of rampFrames.
    m_envelopeStep = -StepFor(rampFrames);
}

void Mixer::Resume(int fadeInFrames) {
    if (m_phase != Phase::Pausing && m_phase != Phase::Paused) return;
    m_phase = Phase::Playing;
    m_envelopeStep = StepFor(fadeInFrames);
    m_local.silent = false;
}

void Mixer::Stop(int rampFrames) {
    if (m_phase == Phase::Idle) return;
    // A paused session is already silent and FillSession no longer reads for it, so no ramp could
    // run: it goes idle at once.
    m_phase = m_phase == Phase::Paused ? Phase::Idle : Phase::Stopping;
    m_envelopeStep = -StepFor(rampFrames);
}

void Mixer::KeepRampTail(int maxFrames) {
    if (m_phase != Phase::Stopping) return;
    m_phase = Phase::Idle;
    // Frames the ramp still needs: an envelope of 0.5 falling by 1/512 a frame gives 256. The
    // division relies on Stop having set a negative slope.
    const auto rampLeft = static_cast<size_t>(std::ceil(m_envelope / -m_envelopeStep));
    const size_t frames =
        std::min({rampLeft, static_cast<size_t>(std::max(maxFrames, 0)), m_ring.AvailableFrames()});
    // An earlier tail may still be playing: its unplayed part moves to the front and the new
    // frames are appended behind it.
    const size_t kept = m_tail.size() - m_tailPlayed * 2;
    m_tail.erase(m_tail.begin(), m_tail.begin() + static_cast<long>(m_tailPlayed * 2));
    m_tailPlayed = 0;
    m_tail.resize(kept + frames * 2);
    float* stereo = m_tail.data() + kept;
    m_ring.Read(stereo, frames);
    // Straight down from where the envelope is to silence at the last frame.
    m_envelopeStep = -m_envelope / float(std::max<size_t>(frames, 1));
    ApplyGain(stereo, frames);
    m_envelope = 0;
}

void Mixer::SetVolume(float leftGain, float rightGain) { m_targetGain = {leftGain, rightGain}; }

void Mixer::SetEndNotice(void (*notice)(void*), void* context) {
    m_endNotice = notice;
    m_endContext = context;
}

HeardReport Mixer::Report() const {
    std::lock_guard guard(m_reportMutex);
    return m_published;
}

uint32_t Mixer::HeardGeneration() const {
    std::lock_guard guard(m_reportMutex);
    return m_published.generation;
}

size_t Mixer::TakeFrames(float* stereo, size_t frames) {
    size_t got = m_ring.Read(stereo, frames);
    if (!m_waitForData || m_phase != Phase::Playing) return got;
    // One deadline covers the whole call, not each sleep. A drained ring or a boundary ends the
    // wait early, as FillSession then decides what follows.
    const auto giveUp = std::chrono::steady_clock::now() + kCaptureWaitLimit;
    while (got < frames && !m_ring.Drained() && !m_ring.AtBoundary() &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        got += m_ring.Read(stereo + got * 2, frames - got);
    }
    return got;
}

void Mixer::ApplyGain(float* stereo, size_t frames) {
    // Volume glides across the period so that a change does not click.
    const float left0 = m_gain[0];
    const float right0 = m_gain[1];
    // Dividing by the frame count lands on the target at the last frame: from 0 to 1 over 4 frames
    // gives 0.25, 0.5, 0.75 and 1.
    const float leftStep = (m_targetGain[0] - left0) / float(std::max<size_t>(frames, 1));
    const float rightStep = (m_targetGain[1] - right0) / float(std::max<size_t>(frames, 1));
    for (size_t f = 0; f < frames; ++f) {
        m_envelope = std::clamp(m_envelope + m_envelopeStep, 0.0f, 1.0f);
        const float left = (left0 + leftStep * float(f + 1)) * m_envelope;
        const float right = (right0 + rightStep * float(f + 1)) * m_envelope;
        stereo[2 * f] = std::clamp(stereo[2 * f] * left, -1.0f, 1.0f);
        stereo[2 * f + 1] = std::clamp(stereo[2 * f + 1] * right, -1.0f, 1.0f);
    }
    m_gain = m_targetGain;
}

void Mixer::Remember(const float* stereo, size_t frames) {
    for (size_t f = 0; f < frames; ++f) {
        m_historyRing[2 * m_historyNext] = stereo[2 * f];
        m_historyRing[2 * m_historyNext + 1] = stereo[2 * f + 1];
        m_historyNext = (m_historyNext + 1) % kHistoryFrames;
    }
}

// The tail is copied as it is, because KeepRampTail has already applied volume and envelope to it.
size_t Mixer::PlayTail(float* stereo, size_t frames) {
    const size_t count = std::min(frames, m_tail.size() / 2 - m_tailPlayed);
    if (count == 0) return 0;  // no tail: its storage may be null, which memcpy must not see
    std::memcpy(stereo, m_tail.data() + m_tailPlayed * 2, count * 2 * sizeof(float));
    m_tailPlayed += count;
    if (m_tailPlayed * 2 == m_tail.size()) {
        m_tail.clear();
        m_tailPlayed = 0;
    }
    return count;
}

size_t Mixer::PlaySession(float* stereo, size_t frames) {
    const size_t got = TakeFrames(stereo, frames);
    // Remembered before ApplyGain, so the history holds the samples without volume or fades.
    Remember(stereo, got);
    if (m_phase != Phase::Stopping) m_local.frames += got;
    ApplyGain(stereo, got);
    // The slope has to be checked too, since the envelope is also 0 before a fade-in. Comparing
    // with 0 is exact because ApplyGain clamps there.
    const bool rampedDown = m_envelope == 0.0f && m_envelopeStep < 0;
    // A boundary that no session follows ends the play as the stream's end does.
    const bool ends = m_ring.Drained() || (m_ring.AtBoundary() && m_followGeneration == 0);
    if (m_phase == Phase::Pausing && rampedDown) {
        m_phase = Phase::Paused;
    } else if (m_phase == Phase::Stopping &&
               (rampedDown || m_ring.Drained() || m_ring.AtBoundary())) {
        m_phase = Phase::Idle;
    } else if (m_phase == Phase::Playing && got < frames && ends) {
        m_phase = Phase::Idle;
        m_local.ended = true;
    }
    m_local.silent = m_phase == Phase::Idle || m_phase == Phase::Paused;
    return got;
}

// Carries play over a boundary into the announced session within the same period. The envelope is
// not touched, so there is no fade between the two. A stopping session never crosses.
bool Mixer::StartFollowing() {
    if ((m_phase != Phase::Playing && m_phase != Phase::Pausing) || m_followGeneration == 0 ||
        !m_ring.AtBoundary())
        return false;
    m_ring.PassBoundary();
    // Cleared as it is taken, so the next boundary ends the play unless another session has been
    // announced by then.
    m_local.generation = std::exchange(m_followGeneration, 0);
    m_local.frames = 0;
    m_local.ended = false;
    m_endTold = false;
    m_followTold = false;
    return true;
}

void Mixer::FillSession(float* stereo, size_t frames) {
    size_t got = 0;
    if (m_phase != Phase::Idle && m_phase != Phase::Paused) {
        got = PlaySession(stereo, frames);
        while (got < frames && StartFollowing()) got += PlaySession(stereo + got * 2, frames - got);
    }
    std::memset(stereo + got * 2, 0, (frames - got) * 2 * sizeof(float));
}

void Mixer::Fill(float* stereo, int count) {
    const size_t frames = static_cast<size_t>(count);
    const size_t tail = PlayTail(stereo, frames);
    FillSession(stereo + tail * 2, frames - tail);
    Publish();
}

void Mixer::Publish() {
    // Only tries the lock, so the audio callback never waits for a reader. When it fails, the told
    // flags stay as they are and a due notice is put off as well.
    std::unique_lock guard(m_reportMutex, std::try_to_lock);
    if (!guard.owns_lock()) return;  // the UI is copying; the next period publishes
    m_published.generation = m_local.generation;
    m_published.frames = m_local.frames;
    m_published.ended = m_local.ended;
    m_published.silent = m_local.silent;
    // Only what the spectrum reads, in at most two pieces of the ring: this
    // runs at every period of the sound device.
    constexpr auto kRingFrames = static_cast<size_t>(kHistoryFrames);
    const size_t count = m_historyFrames;
    // The newest count frames end just before m_historyNext and may wrap. In a ring of 8 with
    // count 4 and next 2, from is 6: two frames come from the ring's end and two from its start.
    // They land at the end of the published history, newest last.
    const size_t from = (m_historyNext + kRingFrames - count) % kRingFrames;
    const size_t first = std::min(count, kRingFrames - from);
    float* to = m_published.history.data() + 2 * (kRingFrames - count);
    std::copy_n(m_historyRing.data() + 2 * from, 2 * first, to);
    std::copy_n(m_historyRing.data(), 2 * (count - first), to + 2 * first);
    // Unlocked before the notice, so that the callback can call Report, which takes the same
    // mutex.
    guard.unlock();
    // Told only once the end can be polled, so that whoever is told sees it.
    const bool tell = (m_local.ended && !m_endTold) || !m_followTold;
    m_endTold = m_endTold || m_local.ended;
    m_followTold = true;
    if (tell && m_endNotice != nullptr) m_endNotice(m_endContext);
}

}  // namespace korimba::engine
