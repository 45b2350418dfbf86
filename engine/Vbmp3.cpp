// The process's one engine behind the C-style interface.
#include "engine_interface/Vbmp3.h"

#include "engine/Id3Picture.h"
#include "engine/Player.h"
#include "engine/TagRecords.h"

#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

using korimba::engine::Player;

namespace {

// Version 1.00.
constexpr int32_t kVersion = 100;

// Empty until vbmp3_init and again after vbmp3_free. It is handed out by reference so that those
// two can fill and clear the pointer itself.
std::unique_ptr<Player>& engine() {
    static std::unique_ptr<Player> player;
    return player;
}

// Runs call on the engine, or answers fallback before vbmp3_init.
template <typename Call, typename Result>
Result WithEngine(Call call, Result fallback) {
    if (Player* player = engine().get()) return call(*player);
    // Result is deduced from fallback alone, which is why callers with an enum constant write
    // int32_t{...}: with the bare constant the return type would be the enum, and the int32_t from
    // call would not convert to it.
    return fallback;
}

// The tag and file calls may run on other threads while the commands' thread
// frees the engine: it waits for them (a tag write so finishes on its file).
std::shared_mutex& lifetime() {
    static std::shared_mutex mutex;
    return mutex;
}

template <typename Call, typename Result>
Result WithEngineOnAnyThread(Call call, Result fallback) {
    std::shared_lock lock(lifetime());
    return WithEngine(call, fallback);
}

// Chosen when no fallback is given; without an engine the call is simply dropped.
template <typename Call>
void WithEngine(Call call) {
    if (Player* player = engine().get()) call(*player);
}

}  // namespace

extern "C" {

void vbmp3_init() {
    std::lock_guard lock(lifetime());
    if (!engine()) engine() = std::make_unique<Player>();
}

void vbmp3_free() {
    std::lock_guard lock(lifetime());
    engine().reset();
}

int32_t vbmp3_open(const char* path, StreamInfo* info) {
    return WithEngine([&](Player& p) { return p.Open(path, info); }, 0);
}

// The options are read under the lifetime lock, the file outside it: a
// prepare on a slow disk keeps no vbmp3_free waiting.
Vbmp3PreparedStream* vbmp3_prepareOpen(const char* path) {
    const std::optional<DecoderOptions> options =
        WithEngineOnAnyThread([](Player& p) { return std::optional(p.DecodeOptions()); },
                              std::optional<DecoderOptions>());
    if (!options) {
        auto stream = std::make_unique<Vbmp3PreparedStream>();
        stream->opened.error = kErrNotInitialised;
        return stream.release();
    }
    return Player::Prepare(path, *options).release();
}

int32_t vbmp3_openPrepared(Vbmp3PreparedStream* stream, StreamInfo* info) {
    std::unique_ptr<Vbmp3PreparedStream> taken(stream);
    return WithEngine([&](Player& p) { return p.OpenPrepared(std::move(taken), info); }, 0);
}

void vbmp3_freePrepared(Vbmp3PreparedStream* stream) { delete stream; }

int32_t vbmp3_queueNext(Vbmp3PreparedStream* stream, StreamInfo* info) {
    std::unique_ptr<Vbmp3PreparedStream> taken(stream);
    return WithEngine([&](Player& p) { return p.QueueNext(std::move(taken), info); }, 0);
}

int32_t vbmp3_getNextQueued() {
    return WithEngine([](Player& p) { return int32_t{p.NextQueued() ? 1 : 0}; }, 0);
}

int32_t vbmp3_cancelNext() {
    return WithEngine([](Player& p) { return int32_t{p.CancelNext() ? 1 : 0}; }, 0);
}

void vbmp3_play() {
    WithEngine([](Player& p) { p.Play(); });
}

void vbmp3_stop() {
    WithEngine([](Player& p) { p.Stop(); });
}

void vbmp3_pause() {
    WithEngine([](Player& p) { p.Pause(); });
}

void vbmp3_restart() {
    WithEngine([](Player& p) { p.Restart(); });
}

int32_t vbmp3_seek(int32_t milliseconds) {
    return WithEngine([&](Player& p) { return p.Seek(milliseconds); }, int32_t{0});
}

int32_t vbmp3_getState(int32_t* seconds) {
    // Cleared before the engine is asked, so the caller reads 0 even when there is no engine to
    // fill it in.
    if (seconds != nullptr) *seconds = 0;
    return WithEngine([&](Player& p) { return p.State(seconds); }, int32_t{kStateStopped});
}

int32_t vbmp3_getHeardMilliseconds() {
    return WithEngine([](Player& p) { return p.HeardMilliseconds(); }, int32_t{0});
}

// Before vbmp3_init the notice is dropped, not kept for later, so it has to be set after each
// vbmp3_init.
void vbmp3_setEndNotice(Vbmp3EndNotice notice, void* context) {
    WithEngine([&](Player& p) { p.SetEndNotice(notice, context); });
}

int32_t vbmp3_getPlayBitRate() {
    return WithEngine([](Player& p) { return p.PlayBitRate(); }, 0);
}

int32_t vbmp3_getLastErrorNo() {
    return WithEngineOnAnyThread([](Player& p) { return p.LastError(); },
                                 int32_t{kErrNotInitialised});
}

int32_t vbmp3_setDecodeOption(const DecoderOptions* options) {
    return WithEngine([&](Player& p) { return p.SetDecodeOption(options); }, 0);
}

void vbmp3_setFadeIn(int32_t on) {
    // Any non-zero value switches the fade on, unlike the write flags of vbmp3_setTagInfoEX.
    WithEngine([&](Player& p) { p.SetFadeIn(on != 0); });
}

void vbmp3_setFadeOut(int32_t on) {
    WithEngine([&](Player& p) { p.SetFadeOut(on != 0); });
}

// Without an engine neither value is written, so callers should initialise both.
void vbmp3_getVolume(int32_t* left, int32_t* right) {
    WithEngine([&](Player& p) { p.Volume(left, right); });
}

int32_t vbmp3_setVolume(int32_t left, int32_t right) {
    return WithEngine([&](Player& p) { return p.SetVolume(left, right); }, 0);
}

void vbmp3_getSpectrum(int32_t* left, int32_t* right) {
    WithEngine([&](Player& p) { p.Spectrum(left, right); });
}

int32_t vbmp3_setEqualizer(const int32_t* bands) {
    return WithEngine([&](Player& p) { return p.SetEqualizer(bands); }, 0);
}

void vbmp3_reload() {
    WithEngine([](Player& p) { p.Reload(); });
}

int32_t vbmp3_setFftWindow(int32_t window) {
    return WithEngine([&](Player& p) { return p.SetFftWindow(window); }, 0);
}

// This and the next three answer 1 without asking for an engine, so they succeed even before
// vbmp3_init.
int32_t vbmp3_setKaraokeUse(int32_t) { return 1; }

int32_t vbmp3_useAtMarkTag(int32_t) { return 1; }

int32_t vbmp3_setLyricsNextAdjustTime(int32_t) { return 1; }

int32_t vbmp3_quickSeek(int32_t) { return 1; }

int32_t vbmp3_getWaveOutSupport() {
    return WithEngine([](Player& p) { return int32_t{p.HasSoundDevice() ? 1 : 0}; }, 0);
}

int32_t vbmp3_getVersion() { return kVersion; }

int32_t vbmp3_getFileTagInfoEX(const char* path, TagRecordEx* record) {
    return WithEngineOnAnyThread([&](Player& p) { return p.ReadTag(path, record); }, 0);
}

int32_t vbmp3_setTagInfoEX(const char* path, const TagRecordEx* record, int32_t writeId3v1,
                           int32_t writeId3v2) {
    return WithEngineOnAnyThread(
        [&](Player& p) { return p.WriteTag(path, record, writeId3v1 == 1, writeId3v2 == 1); }, 0);
}

int32_t vbmp3_cutID3v2(const char* path) {
    return WithEngineOnAnyThread([&](Player& p) { return p.CutId3v2(path); }, 0);
}

// Needs no engine, so it also works before vbmp3_init. The record is both input (genre) and output
// (genreName); null is ignored.
void vbmp3_getGenre(TagRecord* record) {
    if (record != nullptr) korimba::engine::FillGenreName(*record);
}

int32_t vbmp3_getFileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info) {
    return WithEngineOnAnyThread([&](Player& p) { return p.FileInfo(path, tag, info); }, 0);
}

}  // extern "C"

int32_t vbmp3_getFileTagFields(const char* path, korimba::engine::TagFields* fields) {
    if (fields != nullptr) *fields = korimba::engine::TagFields{};
    return WithEngineOnAnyThread([&](Player& p) { return p.ReadTagFields(path, fields); }, 0);
}

int32_t vbmp3_getFilePicture(const char* path, korimba::engine::TagPicture* picture) {
    if (picture != nullptr) *picture = korimba::engine::TagPicture{};
    if (path == nullptr || picture == nullptr) return 0;
    return WithEngineOnAnyThread(
        [&](Player&) {
            auto found = korimba::engine::ReadTagPicture(path);
            if (found) *picture = std::move(*found);
            return int32_t{found.has_value()};
        },
        0);
}

int32_t vbmp3_setTagFields(const char* path, const korimba::engine::TagChanges* changes) {
    return WithEngineOnAnyThread([&](Player& p) { return p.WriteTagFields(path, changes); }, 0);
}
