// The engine's C-style interface: one engine per process, called from the
// thread that called vbmp3_init (the UI thread), but for the tag and file
// calls (vbmp3_getFileTagInfoEX to vbmp3_getFileInfo, and the two below
// extern "C"), which any thread may make at any time, also several at once on
// different files; vbmp3_free waits for those under way. The slow half of an
// open (vbmp3_prepareOpen) and vbmp3_freePrepared may also run on any thread. Playback runs on the
// engine's own threads and is observed by polling vbmp3_getState; the one
// call back is the end notice, which tells that a play has been heard to its
// end.
//
// Results: operations that report success return non-zero on success and 0 on
// failure (vbmp3_open: the low 16 bits); a failure also sets the number that
// vbmp3_getLastErrorNo returns on the thread that made the call (a fall back
// to the silent clock counts as the commands' thread's; see Vbmp3ErrorNo
// below).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine_interface/TagFields.h"
#include "engine_interface/TagPicture.h"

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

// The tag of a file as vbmp3_getGenre and vbmp3_getFileInfo exchange it.
// Texts are UTF-8, cut at a character boundary; the engine reads a field up
// to its first zero byte without leading and trailing spaces, and fills the
// rest of a field it writes with zero bytes. Fixed layout: do not reorder.
struct TagRecord {
    char title[128];
    char artist[128];
    char album[128];
    char year[5];
    char comment[128];
    char alignment[3];  // zero bytes
    int32_t genre;      // 0..255, -1 no genre
    char genreName[128];
};
static_assert(sizeof(TagRecord) == 652);
static_assert(offsetof(TagRecord, year) == 384 && offsetof(TagRecord, comment) == 389);
static_assert(offsetof(TagRecord, genre) == 520 && offsetof(TagRecord, genreName) == 524);

// TagRecord with the track number, as vbmp3_getFileTagInfoEX and
// vbmp3_setTagInfoEX exchange it. Fixed layout: do not reorder.
struct TagRecordEx {
    char title[128];
    char artist[128];
    char album[128];
    char year[5];
    char comment[128];
    char alignment[3];  // zero bytes
    int32_t genre;      // 0..255, -1 no genre
    char genreName[128];
    int32_t trackNo;  // -1: no track number (an ID3v1.0 tag)
};
static_assert(sizeof(TagRecordEx) == 656);
static_assert(offsetof(TagRecordEx, year) == 384 && offsetof(TagRecordEx, comment) == 389);
static_assert(offsetof(TagRecordEx, genre) == 520 && offsetof(TagRecordEx, genreName) == 524);
static_assert(offsetof(TagRecordEx, trackNo) == 652);

// Facts of an MPEG audio stream, filled by vbmp3_getFileInfo from its first
// frame and a scan of all frames. Fixed layout: do not reorder.
struct MpegInfoRecord {
    int32_t version;        // 1, 2, or 3 for MPEG 2.5
    int32_t layer;          // 1..3
    int32_t crcFlag;        // the header's protection bit: 0 when frames carry CRCs
    int32_t privateBit;     // 0 or 1
    int32_t channelMode;    // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int32_t copyrightBit;   // 0 or 1
    int32_t originalBit;    // 0 or 1
    int32_t emphasis;       // 0 none, 1 50/15 us, 2 reserved, 3 CCITT J.17
    int32_t modeExtension;  // joint stereo's mode extension, 0..3
    int32_t bitRate;        // kbit/s: the frames' rate, the average for a variable rate
    int32_t samplingRate;   // Hz
    int32_t fileSize;       // bytes of the whole file (at most 2^31 - 1)
    int32_t frames;         // MPEG frames of the stream
    int32_t totalSeconds;   // playing time, rounded to the nearest second
};
static_assert(sizeof(MpegInfoRecord) == 56);
static_assert(offsetof(MpegInfoRecord, bitRate) == 36);
static_assert(offsetof(MpegInfoRecord, totalSeconds) == 52);

// Failure numbers of vbmp3_getLastErrorNo. Stable: they are shown to users.
enum Vbmp3ErrorNo : int32_t {
    kErrNone = 0,
    kErrUnreadable = 1,       // missing, not a regular file, no permission
    kErrNotAudio = 2,         // empty, no MPEG frames, only a tag, random bytes
    kErrUnsupported = 3,      // RIFF WAVE that is neither PCM nor MPEG audio
    kErrDecoder = 4,          // the decoding library could not be set up
    kErrNoSoundDevice = 5,    // no device: playback runs on a silent clock
    kErrOutOfRange = 6,       // an option or value outside its accepted range
    kErrNothingOpen = 7,      // play or restart without a file opened
    kErrNotInitialised = 8,   // called before vbmp3_init or after vbmp3_free
    kErrReadOnlyFile = 9,     // a tag write on a file that may not be written
    kErrReadOnlyFolder = 10,  // a tag write in a folder that may not be written
    kErrWriteFailed = 11,     // the new file could not be written (disk full): the old one stays
};

enum Vbmp3State : int32_t { kStateStopped = 0, kStatePlaying = 1, kStatePaused = 2 };

constexpr int kSpectrumSize = 256;
constexpr int kEqualizerBands = 10;

extern "C" {

void vbmp3_init();
void vbmp3_free();

int32_t vbmp3_open(const char* path, StreamInfo* info);
// vbmp3_open in two halves, so that its slow half need not hold up the
// commands' thread. vbmp3_prepareOpen sniffs the file, opens its decoder and
// reads its tags, as the decode options in effect at its start open it, on
// any thread; it never returns null, and keeps a failure for the open.
// vbmp3_openPrepared, on the commands' thread, returns within a few
// milliseconds: it stops what plays and opens what was prepared, with
// vbmp3_open's result and failure numbers (8 for a stream prepared before
// vbmp3_init or after vbmp3_free), and takes the stream in any case.
// vbmp3_freePrepared frees a stream that will not be opened, on any thread,
// also after vbmp3_free, which does not wait for a prepare under way.
// vbmp3_open(path, info) is vbmp3_openPrepared(vbmp3_prepareOpen(path), info).
typedef struct Vbmp3PreparedStream Vbmp3PreparedStream;
Vbmp3PreparedStream* vbmp3_prepareOpen(const char* path);
int32_t vbmp3_openPrepared(Vbmp3PreparedStream* stream, StreamInfo* info);
void vbmp3_freePrepared(Vbmp3PreparedStream* stream);
// Gapless play. vbmp3_queueNext queues a prepared stream to follow the
// current play at its end, its first sample right after the last one, in the
// same output: 1 when it will, info filled as vbmp3_openPrepared fills it; 0
// when it cannot, and nothing changes: nothing plays, a fade is on, the
// prepare failed, the stream needs another output rate, the current stream
// has been decoded to its end, or another one is queued. It takes the stream
// in any case. Where the queued stream begins, the end notice is called for
// the play that ended, the queued stream becomes the current file and
// vbmp3_getState reports its play, counting from its first frame. A stop, a
// play or an open drops the queued stream.
int32_t vbmp3_queueNext(Vbmp3PreparedStream* stream, StreamInfo* info);
// 1 while a queued stream has not begun to be heard.
int32_t vbmp3_getNextQueued();
// Drops the queued stream, also when it is being decoded (the current play
// then ends where it would have followed): 1; 0 when none is queued, also
// when it has begun to be heard already and is the current play.
int32_t vbmp3_cancelNext();
void vbmp3_play();
void vbmp3_stop();
void vbmp3_pause();
// Resumes a paused file; from the stopped state starts the current file from
// its beginning.
void vbmp3_restart();
// Moves what plays to milliseconds from the start of the current file: what
// was decoded ahead is dropped and the seconds heard count from there.
// Playing, it goes on from there; paused, it stays paused there; stopped with
// a file open, the file is made ready there, paused, and vbmp3_restart plays
// on from there. 0 when nothing is open (7), the place lies beyond the end of
// the file or before its start (6), or the file no longer opens (its own
// error); nothing changes then. A stream queued to follow is dropped.
int32_t vbmp3_seek(int32_t milliseconds);
// State of what is being heard; seconds heard of the current file (0 stopped).
int32_t vbmp3_getState(int32_t* seconds);
// The seconds of vbmp3_getState in milliseconds (ours): where a play was
// stopped can be kept to the millisecond.
int32_t vbmp3_getHeardMilliseconds();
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
// Accepted and without effect: the player has no karaoke or lyrics, and a
// seek (vbmp3_seek) is always exact.
int32_t vbmp3_setKaraokeUse(int32_t on);
int32_t vbmp3_useAtMarkTag(int32_t on);
int32_t vbmp3_setLyricsNextAdjustTime(int32_t milliseconds);
int32_t vbmp3_quickSeek(int32_t on);
// 1 when a sound device is in use, 0 while playing on the silent clock.
int32_t vbmp3_getWaveOutSupport();
// Engine version times 100.
int32_t vbmp3_getVersion();

// Tags. Reading prefers ID3v2 over ID3v1, field by field; Latin-1 text that
// holds CP932 double-byte characters is read as CP932. A file that the
// engine can open gives a record also without a tag (empty texts, genre -1,
// trackNo -1); anything else gives 0 and a zero-filled record.
int32_t vbmp3_getFileTagInfoEX(const char* path, TagRecordEx* record);
// Writes the record's fields into the ID3v1 tag (writeId3v1 1; ID3v1.1 with
// the track number, ID3v1.0 when trackNo is -1; CP932 text) and the ID3v2
// tag (writeId3v2 1; the version the file has, v2.4 for a new tag), and
// keeps everything else of the file. A field that reads back as the record
// holds it is the user's unchanged field: its ID3v2 frame keeps its bytes.
// The file keeps its links, owner, mode and attributes; on failure
// (kErrUnreadable, kErrNotAudio, kErrUnsupported for a RIFF container,
// kErrReadOnlyFile, kErrReadOnlyFolder, kErrWriteFailed) the file stays as
// it was and the result is 0.
int32_t vbmp3_setTagInfoEX(const char* path, const TagRecordEx* record, int32_t writeId3v1,
                           int32_t writeId3v2);
// Removes the ID3v2 tag and nothing else; failures as vbmp3_setTagInfoEX.
int32_t vbmp3_cutID3v2(const char* path);
// Fills genreName with the ID3v1 genre name of record->genre (0..255);
// empty where the list has no name.
void vbmp3_getGenre(TagRecord* record);
// Stream facts of an MPEG audio file and its tag; 0 (records zero-filled)
// when the file holds no MPEG audio.
int32_t vbmp3_getFileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info);

}  // extern "C"

// The tags' fields whole, beyond the records' fixed widths (TagFields.h):
// read as vbmp3_getFileTagInfoEX reads them, and written as
// vbmp3_setTagInfoEX writes them, but only the fields named changed.
int32_t vbmp3_getFileTagFields(const char* path, korimba::engine::TagFields* fields);
int32_t vbmp3_setTagFields(const char* path, const korimba::engine::TagChanges* changes);
// The picture a desktop shows for an MP3 file (TagPicture.h): the front cover
// of its ID3v2 tag, else its first picture; 0 (picture emptied) without one.
int32_t vbmp3_getFilePicture(const char* path, korimba::engine::TagPicture* picture);
