// The engine's C-style interface: one engine per process, called from the UI
// thread only. Playback runs on the engine's own threads and is observed by
// polling vbmp3_getState; the one call back is the end notice, which tells
// that a play has been heard to its end.
//
// Results: operations that report success return non-zero on success and 0 on
// failure (vbmp3_open: the low 16 bits); a failure also sets the number that
// vbmp3_getLastErrorNo returns (see Vbmp3ErrorNo below).
#pragma once

#include <cstdint>

// Filled by vbmp3_open. Fixed layout shared with the player: do not reorder.
struct StreamInfo {
    char title[128];       // UTF-8, zero-terminated within the field
    char artist[128];      // UTF-8, zero-terminated within the field
    int32_t channels;      // 2 = stereo
    int32_t bitRate;       // kbit/s, 0 for variable bit rate; bit/s for PCM WAV
    int32_t samplingRate;  // Hz, the stream's own rate
    int32_t totalSeconds;  // playing time, rounded to the nearest second
};
static_assert(sizeof(StreamInfo) == 272);

// Passed to vbmp3_setDecodeOption. Fixed layout: do not reorder.
struct DecoderOptions {
    int32_t reduction;   // 0, 1, 2: decode MPEG audio at 1/1, 1/2, 1/4 of its rate
    int32_t mono;        // 1: mix to one channel, heard on both speakers
    int32_t outputRate;  // Hz delivered to the sound device, 8000..192000
};
static_assert(sizeof(DecoderOptions) == 12);

// Failure numbers of vbmp3_getLastErrorNo. Stable: they are shown to users.
enum Vbmp3ErrorNo : int32_t {
    kErrNone = 0,
    kErrUnreadable = 1,      // missing, not a regular file, no permission
    kErrNotAudio = 2,        // empty, no MPEG frames, only a tag, random bytes
    kErrUnsupported = 3,     // RIFF WAVE that is neither PCM nor MPEG audio
    kErrDecoder = 4,         // the decoding library could not be set up
    kErrNoSoundDevice = 5,   // no device: playback runs on a silent clock
    kErrOutOfRange = 6,      // an option or value outside its accepted range
    kErrNothingOpen = 7,     // play or restart without a file opened
    kErrNotInitialised = 8,  // called before vbmp3_init or after vbmp3_free
};

enum Vbmp3State : int32_t { kStateStopped = 0, kStatePlaying = 1, kStatePaused = 2 };

constexpr int kSpectrumSize = 256;
constexpr int kEqualizerBands = 10;

extern "C" {

void vbmp3_init();
void vbmp3_free();

int32_t vbmp3_open(const char* path, StreamInfo* info);
void vbmp3_play();
void vbmp3_stop();
void vbmp3_pause();
// Resumes a paused file; from the stopped state starts the current file from
// its beginning.
void vbmp3_restart();
// State of what is being heard; seconds heard of the current file (0 stopped).
int32_t vbmp3_getState(int32_t* seconds);
// notice(context) is called once for every play heard to its end by itself (not
// for a stop), on the engine's output thread, when vbmp3_getState already
// reports it stopped. It must return at once and call no vbmp3_ function;
// hand it on to the caller's own thread. Null tells nothing. Once this
// returns, the previous notice is no longer being called. Kept until
// vbmp3_free.
typedef void (*Vbmp3EndNotice)(void* context);
void vbmp3_setEndNotice(Vbmp3EndNotice notice, void* context);
int32_t vbmp3_getPlayBitRate();
int32_t vbmp3_getLastErrorNo();

// Takes effect at the next vbmp3_open. Refused (0, nothing changes) outside
// reduction 0..2, mono 0..1, outputRate 8000..192000.
int32_t vbmp3_setDecodeOption(const DecoderOptions* options);
void vbmp3_setFadeIn(int32_t on);
void vbmp3_setFadeOut(int32_t on);
void vbmp3_getVolume(int32_t* left, int32_t* right);
// Each channel 0..100 on a perceptual curve; refused outside that range.
int32_t vbmp3_setVolume(int32_t left, int32_t right);
// Fills 256 values per channel: bin k covers k * rate / 512 Hz. The value is
// 88 + the bin's level in dB relative to a full-scale sine, floored at 0:
// silence gives 0, a full-scale tone 88 in its bin, -48 dBFS gives 40.
void vbmp3_getSpectrum(int32_t* left, int32_t* right);
// Ten band values -128..128 (-12..+12 dB), or null for off; takes effect at
// vbmp3_reload. A value outside the range refuses the whole array.
int32_t vbmp3_setEqualizer(const int32_t* bands);
void vbmp3_reload();

// 0 rectangular, 1 Hann (the default), 2 Hamming, 3 Blackman,
// 4 Blackman-Harris; anything else is refused.
int32_t vbmp3_setFftWindow(int32_t window);
// Accepted and without effect: the player has no karaoke, lyrics or seeking.
int32_t vbmp3_setKaraokeUse(int32_t on);
int32_t vbmp3_useAtMarkTag(int32_t on);
int32_t vbmp3_setLyricsNextAdjustTime(int32_t milliseconds);
int32_t vbmp3_quickSeek(int32_t on);
// 1 when a sound device is in use, 0 while playing on the silent clock.
int32_t vbmp3_getWaveOutSupport();
// Engine version times 100.
int32_t vbmp3_getVersion();

}  // extern "C"
