#include "engine/Player.h"

#include "engine/StreamOpener.h"

#include <chrono>
#include <cstdio>

namespace korimba::engine {
namespace {

// The ring buffer holds this much decoded audio: enough to ride over a busy
// moment of the machine, short enough that an equalizer change is heard soon.
constexpr int kRingMs = 300;
constexpr int kMaxRate = 192000;
constexpr int kMinRate = 8000;
// A decoder thread facing a full ring buffer sleeps this long at most.
constexpr auto kDecoderNap = std::chrono::milliseconds(30);

// Volume 0..100 on a perceptual (cubic) curve: 50 is about -18 dB.
float volumeGain(int32_t volume) {
    const float v = float(volume) / 100.0f;
    return v * v * v;
}

}  // namespace

Player::Player()
    : m_sdl(std::make_unique<SdlOutput>()),
      m_ring(static_cast<size_t>(kMaxRate) * kRingMs / 1000),
      m_mixer(m_ring) {
    if (m_sdl->available())
        m_output = m_sdl.get();
    else
        useSilentClock();
}

Player::~Player() {
    endSession(0);
    m_output->close();
}

void Player::useSilentClock() {
    std::fprintf(stderr, "korimba engine: no sound device (%s); playing on a silent clock\n",
                 m_sdl->failure().c_str());
    if (m_output != nullptr) m_output->close();
    m_silentClock = std::make_unique<SilentClockOutput>();
    m_output = m_silentClock.get();
    m_lastError = kErrNoSoundDevice;
}

bool Player::ensureOutput(int rate) {
    if (m_output->isOpen() && m_output->rate() == rate) return true;
    if (m_output->open(rate, m_mixer)) return true;
    if (m_output != m_sdl.get()) return false;
    useSilentClock();
    return m_output->open(rate, m_mixer);
}

int32_t Player::open(const char* path, StreamInfo* info) {
    endSession(m_fadeOut ? kStopFadeOutMs : kDeclickMs);
    m_path.clear();
    m_opened.reset();
    if (path == nullptr) {
        m_lastError = kErrUnreadable;
        return 0;
    }
    OpenedStream opened = openStream(path, m_options);
    if (!opened.decoder) {
        m_lastError = opened.error;
        return 0;
    }
    if (info != nullptr) *info = opened.info;
    // The first frame's rate, also for variable rates, whose record says 0.
    m_startKbps = opened.decoder->bitRateNow();
    m_path = path;
    m_opened = std::move(opened.decoder);
    m_openOptions = m_options;
    return 1;
}

void Player::play() {
    endSession(kDeclickMs);
    if (m_path.empty()) {
        m_lastError = kErrNothingOpen;
        return;
    }
    std::unique_ptr<Decoder> decoder = std::move(m_opened);
    if (!decoder) {
        OpenedStream opened = openStream(m_path, m_openOptions);
        if (!opened.decoder) {
            m_lastError = opened.error;
            return;
        }
        decoder = std::move(opened.decoder);
    }
    const int rate =
        m_openOptions.outputRate > 0 ? m_openOptions.outputRate : decoder->format().rate;
    if (!ensureOutput(rate)) return;
    auto pipeline = std::make_unique<DecodePipeline>(
        std::move(decoder), rate, m_fadeOut ? size_t(frames(rate, kTrackEndFadeOutMs)) : 0);
    pipeline->setEqualizer(m_equalizer);

    m_session = std::make_unique<Session>();
    m_session->generation = ++m_generation;
    m_session->rate = rate;
    {
        OutputLock lock(*m_output);
        // A stop just before (as at every change of track) has not been heard
        // yet: its ramp, cut short, goes out first rather than breaking off.
        m_mixer.keepRampTail(frames(rate, kDeclickMs));
        m_ring.reset(static_cast<size_t>(frames(rate, kRingMs)));
        m_mixer.start(m_session->generation, frames(rate, m_fadeIn ? kFadeInMs : kDeclickMs),
                      m_output->isCapture());
    }
    Session* session = m_session.get();
    session->thread = std::thread(
        [this, session, pipeline = std::move(pipeline)] { decode(*session, *pipeline); });
    m_output->setPaused(false);
}

// The decoder thread: checks for stop before every block, and sleeps while
// the ring buffer is full.
void Player::decode(Session& session, DecodePipeline& pipeline) {
    std::vector<float> block;
    uint64_t written = 0;
    int lastKbps = -1;
    while (!session.stopRequested.load()) {
        {
            std::lock_guard guard(session.mutex);
            if (session.equalizerChange) {
                pipeline.setEqualizer(*session.equalizerChange);
                session.equalizerChange.reset();
            }
        }
        if (!pipeline.next(block)) break;
        const size_t count = block.size() / 2;
        const int kbps = pipeline.bitRateNow();
        if (kbps != lastKbps) {
            std::lock_guard guard(session.mutex);
            // The block starts after what is written and what the end fade
            // holds back (roughly: the held frames precede it).
            session.marks.push_back({written + pipeline.heldFrames(), kbps});
            lastKbps = kbps;
        }
        for (size_t done = 0; done < count;) {
            done += m_ring.write(block.data() + done * 2, count - done);
            if (done == count) break;
            std::unique_lock guard(session.mutex);
            session.wake.wait_for(guard, kDecoderNap,
                                  [&session] { return session.stopRequested.load(); });
            if (session.stopRequested.load()) return;
        }
        written += count;
    }
    m_ring.markFinished();
}

void Player::endSession(int rampMs) {
    if (!m_session) return;
    {
        OutputLock lock(*m_output);
        m_mixer.stop(frames(m_session->rate, rampMs));
    }
    {
        std::lock_guard guard(m_session->mutex);
        m_session->stopRequested = true;
    }
    m_session->wake.notify_all();
    m_session->thread.join();
    m_session.reset();
}

std::optional<HeardReport> Player::currentReport() const {
    HeardReport report = m_mixer.report();
    if (!m_session || report.generation != m_session->generation) return std::nullopt;
    return report;
}

void Player::stop() { endSession(m_fadeOut ? kStopFadeOutMs : kDeclickMs); }

void Player::pause() {
    if (!m_session || m_session->paused) return;
    OutputLock lock(*m_output);
    m_mixer.pause(frames(m_session->rate, kDeclickMs));
    m_session->paused = true;
}

void Player::restart() {
    if (!m_session) {
        play();
        return;
    }
    if (!m_session->paused) return;
    {
        OutputLock lock(*m_output);
        m_mixer.resume(frames(m_session->rate, m_fadeIn ? kFadeInMs : kDeclickMs));
    }
    m_session->paused = false;
    m_output->setPaused(false);
}

int32_t Player::state(int32_t* seconds) {
    if (seconds != nullptr) *seconds = 0;
    if (m_session) {
        const std::optional<HeardReport> report = currentReport();
        if (report && report->ended) {
            endSession(0);
        } else {
            if (seconds != nullptr && report)
                *seconds = static_cast<int32_t>(report->frames / uint64_t(m_session->rate));
            return m_session->paused ? kStatePaused : kStatePlaying;
        }
    }
    // Nothing plays: once the last fade has sounded the device can rest.
    if (m_output->isOpen() && m_mixer.report().silent) m_output->setPaused(true);
    return kStateStopped;
}

int32_t Player::playBitRate() {
    const std::optional<HeardReport> report = currentReport();
    if (!m_session) return 0;
    std::lock_guard guard(m_session->mutex);
    auto& marks = m_session->marks;
    while (report && marks.size() >= 2 && marks[1].frame <= report->frames) marks.pop_front();
    // Right after play, before the decoder's first block is heard: the rate
    // the stream starts with, so that the display shows a rate at once.
    return marks.empty() ? m_startKbps : marks.front().kbps;
}

int32_t Player::setDecodeOption(const DecoderOptions* options) {
    if (options == nullptr || options->reduction < 0 || options->reduction > 2 ||
        options->mono < 0 || options->mono > 1 || options->outputRate < kMinRate ||
        options->outputRate > kMaxRate) {
        m_lastError = kErrOutOfRange;
        return 0;
    }
    m_options = *options;
    return 1;
}

void Player::volume(int32_t* left, int32_t* right) const {
    if (left != nullptr) *left = m_volume[0];
    if (right != nullptr) *right = m_volume[1];
}

int32_t Player::setVolume(int32_t left, int32_t right) {
    if (left < 0 || left > 100 || right < 0 || right > 100) {
        m_lastError = kErrOutOfRange;
        return 0;
    }
    m_volume = {left, right};
    applyVolume();
    return 1;
}

void Player::applyVolume() {
    OutputLock lock(*m_output);
    m_mixer.setVolume(volumeGain(m_volume[0]), volumeGain(m_volume[1]));
}

void Player::spectrum(int32_t* left, int32_t* right) {
    if (left == nullptr || right == nullptr) return;
    const std::optional<HeardReport> report = currentReport();
    if (!report) {
        std::fill(left, left + kSpectrumSize, 0);
        std::fill(right, right + kSpectrumSize, 0);
        return;
    }
    m_spectrum.analyze(report->history, m_session->rate, left, right);
}

int32_t Player::setEqualizer(const int32_t* bands) {
    if (bands == nullptr) {
        m_equalizerSent.reset();
        return 1;
    }
    EqualizerBands values{};
    for (int i = 0; i < kEqualizerBands; ++i) {
        if (bands[i] < -128 || bands[i] > 128) {
            m_lastError = kErrOutOfRange;
            return 0;
        }
        values[i] = bands[i];
    }
    m_equalizerSent = values;
    return 1;
}

void Player::reload() {
    m_equalizer = m_equalizerSent;
    if (m_session) {
        std::lock_guard guard(m_session->mutex);
        m_session->equalizerChange = m_equalizer;
    }
}

int32_t Player::setFftWindow(int32_t window) {
    if (!m_spectrum.setWindow(window)) {
        m_lastError = kErrOutOfRange;
        return 0;
    }
    return 1;
}

}  // namespace korimba::engine
