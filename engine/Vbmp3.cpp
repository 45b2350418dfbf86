// The process's one engine behind the C-style interface.
#include "engine/Vbmp3.h"

#include "engine/Player.h"

#include <memory>

using korimba::engine::Player;

namespace {

// Version 1.00.
constexpr int32_t kVersion = 100;

std::unique_ptr<Player>& engine() {
    static std::unique_ptr<Player> player;
    return player;
}

// Runs call on the engine, or answers fallback before vbmp3_init.
template <typename Call, typename Result>
Result withEngine(Call call, Result fallback) {
    if (Player* player = engine().get()) return call(*player);
    return fallback;
}

template <typename Call>
void withEngine(Call call) {
    if (Player* player = engine().get()) call(*player);
}

}  // namespace

extern "C" {

void vbmp3_init() {
    if (!engine()) engine() = std::make_unique<Player>();
}

void vbmp3_free() { engine().reset(); }

int32_t vbmp3_open(const char* path, StreamInfo* info) {
    return withEngine([&](Player& p) { return p.open(path, info); }, 0);
}

void vbmp3_play() {
    withEngine([](Player& p) { p.play(); });
}

void vbmp3_stop() {
    withEngine([](Player& p) { p.stop(); });
}

void vbmp3_pause() {
    withEngine([](Player& p) { p.pause(); });
}

void vbmp3_restart() {
    withEngine([](Player& p) { p.restart(); });
}

int32_t vbmp3_getState(int32_t* seconds) {
    if (seconds != nullptr) *seconds = 0;
    return withEngine([&](Player& p) { return p.state(seconds); }, int32_t{kStateStopped});
}

void vbmp3_setEndNotice(Vbmp3EndNotice notice, void* context) {
    withEngine([&](Player& p) { p.setEndNotice(notice, context); });
}

int32_t vbmp3_getPlayBitRate() {
    return withEngine([](Player& p) { return p.playBitRate(); }, 0);
}

int32_t vbmp3_getLastErrorNo() {
    return withEngine([](Player& p) { return p.lastError(); }, int32_t{kErrNotInitialised});
}

int32_t vbmp3_setDecodeOption(const DecoderOptions* options) {
    return withEngine([&](Player& p) { return p.setDecodeOption(options); }, 0);
}

void vbmp3_setFadeIn(int32_t on) {
    withEngine([&](Player& p) { p.setFadeIn(on != 0); });
}

void vbmp3_setFadeOut(int32_t on) {
    withEngine([&](Player& p) { p.setFadeOut(on != 0); });
}

void vbmp3_getVolume(int32_t* left, int32_t* right) {
    withEngine([&](Player& p) { p.volume(left, right); });
}

int32_t vbmp3_setVolume(int32_t left, int32_t right) {
    return withEngine([&](Player& p) { return p.setVolume(left, right); }, 0);
}

void vbmp3_getSpectrum(int32_t* left, int32_t* right) {
    withEngine([&](Player& p) { p.spectrum(left, right); });
}

int32_t vbmp3_setEqualizer(const int32_t* bands) {
    return withEngine([&](Player& p) { return p.setEqualizer(bands); }, 0);
}

void vbmp3_reload() {
    withEngine([](Player& p) { p.reload(); });
}

int32_t vbmp3_setFftWindow(int32_t window) {
    return withEngine([&](Player& p) { return p.setFftWindow(window); }, 0);
}

int32_t vbmp3_setKaraokeUse(int32_t) { return 1; }

int32_t vbmp3_useAtMarkTag(int32_t) { return 1; }

int32_t vbmp3_setLyricsNextAdjustTime(int32_t) { return 1; }

int32_t vbmp3_quickSeek(int32_t) { return 1; }

int32_t vbmp3_getWaveOutSupport() {
    return withEngine([](Player& p) { return int32_t{p.hasSoundDevice() ? 1 : 0}; }, 0);
}

int32_t vbmp3_getVersion() { return kVersion; }

}  // extern "C"
