#include "engine/Player.h"

#include "engine/TagRecords.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace korimba::engine {
namespace {

// The ring buffer holds this much decoded audio: enough to ride over a busy
// moment of the machine, short enough that an equalizer change is heard soon.
constexpr int kRingMs = 300;
constexpr int kMaxRate = 192000;
constexpr int kMinRate = 8000;
// A decoder thread facing a full ring buffer sleeps this long at most (a
// stop wakes it at once): a third of the ring, which it then tops up in one
// go, so that it wakes ten times a second rather than once per block. A
// capture drains the ring far faster than real time and would wait for it,
// so there the decoder naps only briefly.
constexpr auto kDecoderNap = std::chrono::milliseconds(kRingMs / 3);
constexpr auto kCaptureDecoderNap = std::chrono::milliseconds(30);

// Volume 0..100 on a perceptual (cubic) curve: 50 is about -18 dB.
float VolumeGain(int32_t volume) {
    const float v = float(volume) / 100.0f;
    return v * v * v;
}

// A failure of a call on another thread (a tag write on a worker) is kept for
// that thread, so that it reads its own and the commands' number stays theirs.
thread_local int32_t t_lastError = kErrNone;

}  // namespace

Player::Player()
    : m_ring(static_cast<size_t>(kMaxRate) * kRingMs / 1000),
      m_mixer(m_ring),
      m_device(m_mixer, [this] { m_lastError = kErrNoSoundDevice; }) {}

Player::~Player() { EndSession(0); }

int32_t Player::LastError() const {
    return std::this_thread::get_id() == m_commandThread ? m_lastError.load() : t_lastError;
}

std::unique_ptr<Vbmp3PreparedStream> Player::Prepare(const char* path,
                                                     const DecoderOptions& options) {
    auto stream = std::make_unique<Vbmp3PreparedStream>();
    if (path == nullptr) {
        stream->opened.error = kErrUnreadable;
        return stream;
    }
    stream->path = path;
    stream->options = options;
    stream->opened = OpenStream(stream->path, options);
    // The first frame's rate, also for variable rates, whose record says 0.
    if (stream->opened.decoder) stream->startKbps = stream->opened.decoder->BitRateNow();
    return stream;
}

int32_t Player::OpenPrepared(std::unique_ptr<Vbmp3PreparedStream> stream, StreamInfo* info) {
    EndSession(m_fadeOut ? kStopFadeOutMs : kDeclickMs);
    m_path.clear();
    m_opened.reset();
    if (stream == nullptr) {
        m_lastError = kErrUnreadable;
        return 0;
    }
    if (!stream->opened.decoder) {
        m_lastError = stream->opened.error;
        return 0;
    }
    if (info != nullptr) *info = stream->opened.info;
    m_startKbps = stream->startKbps;
    m_path = std::move(stream->path);
    m_opened = std::move(stream->opened.decoder);
    m_openOptions = stream->options;
    return 1;
}

void Player::Play() {
    EndSession(kDeclickMs);
    if (m_path.empty()) {
        m_lastError = kErrNothingOpen;
        return;
    }
    std::unique_ptr<Decoder> decoder = std::move(m_opened);
    if (!decoder) {
        OpenedStream opened = OpenStream(m_path, m_openOptions);
        if (!opened.decoder) {
            m_lastError = opened.error;
            return;
        }
        decoder = std::move(opened.decoder);
    }
    StartSession(std::move(decoder), 0, false);
}

void Player::StartSession(std::unique_ptr<Decoder> decoder, int32_t fromMs, bool paused) {
    const int rate =
        m_openOptions.outputRate > 0 ? m_openOptions.outputRate : decoder->Format().rate;
    auto pipeline = std::make_unique<DecodePipeline>(
        std::move(decoder), rate, m_fadeOut ? size_t(Frames(rate, kTrackEndFadeOutMs)) : 0);
    pipeline->SetEqualizer(m_equalizer);

    m_session = std::make_unique<Session>();
    m_session->generation = ++m_generation;
    m_session->rate = rate;
    m_session->nap = m_device.IsCapture() ? kCaptureDecoderNap : kDecoderNap;
    m_session->startFrame = FramesAt(rate, fromMs);
    m_session->startMs = fromMs;
    m_session->paused = paused;
    {
        std::lock_guard lock(m_device);
        m_device.UseRate(rate);
        // A stop just before (as at every change of track) has not been heard
        // yet: its ramp, cut short, goes out first rather than breaking off.
        m_mixer.KeepRampTail(Frames(rate, kDeclickMs));
        m_ring.Reset(static_cast<size_t>(Frames(rate, kRingMs)));
        m_mixer.Start(m_session->generation, Frames(rate, m_fadeIn ? kFadeInMs : kDeclickMs),
                      m_device.IsCapture(), AnalysedFrames(rate), m_session->startFrame);
        if (paused) m_mixer.HoldPaused();
    }
    Session* session = m_session.get();
    session->pipeline = std::move(pipeline);
    session->thread = std::thread(
        [this, session, generation = session->generation] { Decode(*session, generation); });
    if (!paused) m_device.SetPaused(false);
}

int32_t Player::Seek(int32_t milliseconds) {
    CatchUp();
    if (m_path.empty()) {
        m_lastError = kErrNothingOpen;
        return 0;
    }
    if (milliseconds < 0) {
        m_lastError = kErrOutOfRange;
        return 0;
    }
    // A play's decoder is on its thread, in the middle of its stream: the
    // file is opened anew. Stopped, the one the open made serves, once.
    std::unique_ptr<Decoder> decoder = m_session ? nullptr : std::move(m_opened);
    if (!decoder) {
        OpenedStream opened = OpenStream(m_path, m_openOptions);
        if (!opened.decoder) {
            m_lastError = opened.error;
            return 0;
        }
        decoder = std::move(opened.decoder);
    }
    if (!decoder->Seek(FramesAt(decoder->Format().rate, milliseconds))) {
        m_lastError = kErrOutOfRange;
        return 0;
    }
    const bool paused = !m_session || m_session->paused;
    EndSession(kDeclickMs);
    StartSession(std::move(decoder), milliseconds, paused);
    return 1;
}

int32_t Player::QueueNext(std::unique_ptr<Vbmp3PreparedStream> stream, StreamInfo* info) {
    CatchUp();
    if (!m_session || m_followOn || m_fadeIn || m_fadeOut || !stream || !stream->opened.decoder)
        return 0;
    const int rate = stream->options.outputRate > 0 ? stream->options.outputRate
                                                    : stream->opened.decoder->Format().rate;
    if (rate != m_session->rate) return 0;
    auto pipeline = std::make_unique<DecodePipeline>(std::move(stream->opened.decoder), rate, 0);
    pipeline->SetEqualizer(m_equalizer);
    const uint32_t generation = ++m_generation;
    {
        // The mixer knows of it before the decoder can mark the boundary.
        std::lock_guard lock(m_device);
        m_mixer.Follow(generation);
    }
    {
        std::lock_guard guard(m_session->mutex);
        if (!m_session->decoderDone) {
            m_session->next = std::move(pipeline);
            m_session->nextGeneration = generation;
        }
    }
    if (pipeline) {  // too late: the decoder has finished, no boundary will come
        std::lock_guard lock(m_device);
        m_mixer.DropFollowing();
        return 0;
    }
    if (info != nullptr) *info = stream->opened.info;
    m_followOn = FollowOn{generation, std::move(stream->path), stream->options, stream->startKbps};
    return 1;
}

bool Player::NextQueued() {
    CatchUp();
    return m_followOn.has_value();
}

bool Player::CancelNext() {
    CatchUp();
    if (!m_followOn) return false;
    {
        std::lock_guard lock(m_device);
        // Fill has passed the boundary: the queued play is already heard.
        if (!m_mixer.DropFollowing()) return false;
    }
    std::unique_ptr<DecodePipeline> dropped;
    {
        std::lock_guard guard(m_session->mutex);
        dropped = std::move(m_session->next);
    }
    m_followOn.reset();
    return true;
}

void Player::CatchUp() {
    if (!m_followOn || !m_session || m_mixer.HeardGeneration() != m_followOn->generation) return;
    m_session->generation = m_followOn->generation;
    m_session->startFrame = 0;
    m_session->startMs = 0;
    m_path = std::move(m_followOn->path);
    m_openOptions = m_followOn->options;
    m_startKbps = m_followOn->startKbps;
    m_opened.reset();
    m_followOn.reset();
}

// The decoder thread: checks for stop before every block, and sleeps while
// the ring buffer is full.
void Player::Decode(Session& session, uint32_t generation) {
    std::vector<float> block;
    uint64_t written = session.startFrame;
    int lastKbps = -1;
    DecodePipeline* pipeline = session.pipeline.get();
    while (!session.stopRequested.load()) {
        {
            std::lock_guard guard(session.mutex);
            if (session.equalizerChange) {
                pipeline->SetEqualizer(*session.equalizerChange);
                session.equalizerChange.reset();
            }
        }
        if (!pipeline->Next(block)) {
            if (!TakeNext(session, generation)) break;
            pipeline = session.pipeline.get();
            written = 0;
            lastKbps = -1;
            continue;
        }
        const size_t count = block.size() / 2;
        const int kbps = pipeline->BitRateNow();
        if (kbps != lastKbps) {
            std::lock_guard guard(session.mutex);
            // The block starts after what is written and what the end fade
            // holds back (roughly: the held frames precede it).
            session.marks.push_back({generation, written + pipeline->HeldFrames(), kbps});
            lastKbps = kbps;
        }
        for (size_t done = 0; done < count;) {
            done += m_ring.Write(block.data() + done * 2, count - done);
            if (done == count) break;
            std::unique_lock guard(session.mutex);
            session.wake.wait_for(guard, session.nap,
                                  [&session] { return session.stopRequested.load(); });
            if (session.stopRequested.load()) return;
        }
        written += count;
    }
    m_ring.MarkFinished();
}

bool Player::TakeNext(Session& session, uint32_t& generation) {
    std::unique_ptr<DecodePipeline> ended;  // let go of outside the lock
    std::lock_guard guard(session.mutex);
    if (!session.next) {
        session.decoderDone = true;
        return false;
    }
    m_ring.MarkBoundary();
    ended = std::exchange(session.pipeline, std::move(session.next));
    generation = session.nextGeneration;
    // The bands sent for the stream that ended: the queued one had them
    // already (QueueNext, Reload).
    session.equalizerChange.reset();
    return true;
}

void Player::EndSession(int rampMs) {
    if (!m_session) return;
    {
        std::lock_guard lock(m_device);
        m_mixer.Stop(Frames(m_session->rate, rampMs));
        m_mixer.DropFollowing();
    }
    {
        std::lock_guard guard(m_session->mutex);
        m_session->stopRequested = true;
        m_session->pipeline->Interrupt();
    }
    m_session->wake.notify_all();
    m_session->thread.join();
    m_session.reset();
    m_followOn.reset();
    m_device.Rest();
}

// The display asks several times a second also while nothing plays: no copy
// of the report then.
std::optional<HeardReport> Player::CurrentReport() {
    if (!m_session) return std::nullopt;
    CatchUp();
    HeardReport report = m_mixer.Report();
    if (report.generation != m_session->generation) return std::nullopt;
    return report;
}

void Player::Stop() { EndSession(m_fadeOut ? kStopFadeOutMs : kDeclickMs); }

void Player::Pause() {
    if (!m_session || m_session->paused) return;
    std::lock_guard lock(m_device);
    m_mixer.Pause(Frames(m_session->rate, kDeclickMs));
    m_session->paused = true;
}

void Player::Restart() {
    if (!m_session) {
        Play();
        return;
    }
    if (!m_session->paused) return;
    {
        std::lock_guard lock(m_device);
        m_mixer.Resume(Frames(m_session->rate, m_fadeIn ? kFadeInMs : kDeclickMs));
    }
    m_session->paused = false;
    m_device.SetPaused(false);
}

int32_t Player::State(int32_t* seconds) {
    if (seconds != nullptr) *seconds = 0;
    if (m_session) {
        const std::optional<HeardReport> report = CurrentReport();
        if (report && report->ended) {
            EndSession(0);
        } else {
            if (seconds != nullptr && report)
                *seconds = static_cast<int32_t>(report->frames / uint64_t(m_session->rate));
            return m_session->paused ? kStatePaused : kStatePlaying;
        }
    }
    // Nothing plays: once the last fade has sounded the device can rest.
    if (m_mixer.Report().silent) m_device.SetPaused(true);
    return kStateStopped;
}

// As State's seconds: 0 once the play has ended. Counted from the place a
// seek asked for, so that a play paused there gives that place back exactly.
int32_t Player::HeardMilliseconds() {
    const std::optional<HeardReport> report = CurrentReport();
    if (!report || report->ended) return 0;
    const uint64_t since = report->frames - std::min(report->frames, m_session->startFrame);
    const uint64_t milliseconds =
        uint64_t(m_session->startMs) + since * 1000 / uint64_t(m_session->rate);
    return static_cast<int32_t>(std::min<uint64_t>(milliseconds, INT32_MAX));
}

int32_t Player::PlayBitRate() {
    const std::optional<HeardReport> report = CurrentReport();
    if (!m_session) return 0;
    std::lock_guard guard(m_session->mutex);
    auto& marks = m_session->marks;
    if (report) {
        while (!marks.empty() && marks.front().generation < report->generation) marks.pop_front();
        // Marks of a play queued to follow come after those of the one heard.
        while (marks.size() >= 2 && marks[1].generation == report->generation &&
               marks[1].frame <= report->frames)
            marks.pop_front();
    }
    // Right after play, before the decoder's first block is heard: the rate
    // the stream starts with, so that the display shows a rate at once.
    return marks.empty() ? m_startKbps : marks.front().kbps;
}

int32_t Player::SetDecodeOption(const DecoderOptions* options) {
    if (options == nullptr || options->reduction < 0 || options->reduction > 2 ||
        options->mono < 0 || options->mono > 1 || options->outputRate < kMinRate ||
        options->outputRate > kMaxRate) {
        m_lastError = kErrOutOfRange;
        return 0;
    }
    std::lock_guard lock(m_optionsMutex);
    m_options = *options;
    return 1;
}

void Player::Volume(int32_t* left, int32_t* right) const {
    if (left != nullptr) *left = m_volume[0];
    if (right != nullptr) *right = m_volume[1];
}

int32_t Player::SetVolume(int32_t left, int32_t right) {
    if (left < 0 || left > 100 || right < 0 || right > 100) {
        m_lastError = kErrOutOfRange;
        return 0;
    }
    m_volume = {left, right};
    ApplyVolume();
    return 1;
}

void Player::ApplyVolume() {
    std::lock_guard lock(m_device);
    m_mixer.SetVolume(VolumeGain(m_volume[0]), VolumeGain(m_volume[1]));
}

void Player::Spectrum(int32_t* left, int32_t* right) {
    if (left == nullptr || right == nullptr) return;
    const std::optional<HeardReport> report = CurrentReport();
    if (!report) {
        std::fill(left, left + kSpectrumSize, 0);
        std::fill(right, right + kSpectrumSize, 0);
        return;
    }
    m_spectrum.Analyze(report->history, m_session->rate, left, right);
}

int32_t Player::SetEqualizer(const int32_t* bands) {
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

void Player::Reload() {
    m_equalizer = m_equalizerSent;
    if (m_session) {
        std::lock_guard guard(m_session->mutex);
        m_session->equalizerChange = m_equalizer;
        if (m_session->next) m_session->next->SetEqualizer(m_equalizer);
    }
}

int32_t Player::SetFftWindow(int32_t window) {
    if (!m_spectrum.SetWindow(window)) {
        m_lastError = kErrOutOfRange;
        return 0;
    }
    return 1;
}

int32_t Player::Result(int32_t error) {
    if (error == kErrNone) return 1;
    if (std::this_thread::get_id() == m_commandThread)
        m_lastError = error;
    else
        t_lastError = error;
    return 0;
}

int32_t Player::ReadTag(const char* path, TagRecordEx* record) {
    if (path == nullptr || record == nullptr) return Result(kErrUnreadable);
    return Result(ReadTagRecord(path, *record));
}

int32_t Player::WriteTag(const char* path, const TagRecordEx* record, bool writeId3v1,
                         bool writeId3v2) {
    if (path == nullptr || record == nullptr) return Result(kErrUnreadable);
    return Result(WriteTagRecord(path, *record, writeId3v1, writeId3v2));
}

int32_t Player::ReadTagFields(const char* path, TagFields* fields) {
    if (path == nullptr || fields == nullptr) return Result(kErrUnreadable);
    return Result(engine::ReadTagFields(path, *fields));
}

int32_t Player::WriteTagFields(const char* path, const TagChanges* changes) {
    if (path == nullptr || changes == nullptr) return Result(kErrUnreadable);
    return Result(WriteTagChanges(path, *changes));
}

int32_t Player::CutId3v2(const char* path) {
    if (path == nullptr) return Result(kErrUnreadable);
    return Result(CutId3v2Tag(path));
}

int32_t Player::FileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info) {
    if (path == nullptr || tag == nullptr || info == nullptr) return Result(kErrUnreadable);
    return Result(ReadFileInfo(path, *tag, *info));
}

}  // namespace korimba::engine
