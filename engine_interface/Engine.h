// The engine as the rest of the program sees it: the same operations as the
// vbmp3_* functions, behind a virtual interface so that the playback
// controller can be tested against ScriptedEngine. Vbmp3Engine forwards to the
// real engine. The methods are called from the UI thread and return within a
// few milliseconds, but for Open, which sniffs the file and reads its tags,
// and a Play or Restart that starts the file again after a stop (its decoder
// opens the file anew), and a Seek of a play, which opens it anew at the
// place. PrepareOpen, Open's slow half, and the tag and file
// methods (GetFileTagInfoEx to GetFilePicture) may also be called from any
// other thread, and take as long as the file needs (a tag write that moves
// the audio copies the whole file); OpenPrepared, Open's other half, is
// quick. GetLastErrorNo tells the calling thread's own latest failure. See Vbmp3.h for results and
// ranges.
#pragma once

#include "engine_interface/Vbmp3.h"

#include <functional>
#include <memory>

namespace korimba::engine {

// What PrepareOpen has done: the file sniffed, its decoder open and its tags
// read, or the failure that stopped it. One not opened is freed with it.
class PreparedStream {
public:
    virtual ~PreparedStream() = default;
};

class Engine {
public:
    virtual ~Engine() = default;

    virtual void Init() = 0;
    virtual void Free() = 0;
    virtual int32_t Open(const char* path, StreamInfo* info) = 0;
    // Open in two halves: PrepareOpen, on any thread, does the slow part as
    // the decode options in effect at its start ask, and never returns null;
    // OpenPrepared, within a few milliseconds, stops what plays and opens
    // what this engine's PrepareOpen made, with Open's results and failure
    // numbers.
    virtual std::unique_ptr<PreparedStream> PrepareOpen(const char* path) = 0;
    virtual int32_t OpenPrepared(std::unique_ptr<PreparedStream> prepared, StreamInfo* info) = 0;
    // Gapless play (vbmp3_queueNext): what this engine's PrepareOpen made
    // follows the current play at its end, without a gap, when this returns
    // 1 (info filled); where it begins the end notice is told and GetState
    // reports its play. GetNextQueued is 1 until it begins; CancelNext drops
    // it, or returns 0 when none is queued (also once it has begun). A
    // stop, a play or an open drops it.
    virtual int32_t QueueNext(std::unique_ptr<PreparedStream> prepared, StreamInfo* info) = 0;
    virtual int32_t GetNextQueued() = 0;
    virtual int32_t CancelNext() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Restart() = 0;
    virtual int32_t Seek(int32_t milliseconds) = 0;
    virtual int32_t GetState(int32_t* seconds) = 0;
    virtual int32_t GetHeardMilliseconds() = 0;
    // notice runs once for every play heard to its end by itself, on an
    // engine thread, when GetState already reports it stopped: it must only
    // hand the news on to the UI thread. An empty function tells nothing.
    virtual void SetEndNotice(std::function<void()> notice) = 0;
    virtual int32_t GetPlayBitRate() = 0;
    virtual int32_t GetLastErrorNo() = 0;
    virtual int32_t SetDecodeOption(const DecoderOptions* options) = 0;
    virtual void SetFadeIn(int32_t on) = 0;
    virtual void SetFadeOut(int32_t on) = 0;
    virtual void GetVolume(int32_t* left, int32_t* right) = 0;
    virtual int32_t SetVolume(int32_t left, int32_t right) = 0;
    virtual void GetSpectrum(int32_t* left, int32_t* right) = 0;
    virtual int32_t SetEqualizer(const int32_t* bands) = 0;
    virtual void Reload() = 0;
    virtual int32_t SetFftWindow(int32_t window) = 0;
    virtual int32_t SetKaraokeUse(int32_t on) = 0;
    virtual int32_t UseAtMarkTag(int32_t on) = 0;
    virtual int32_t SetLyricsNextAdjustTime(int32_t milliseconds) = 0;
    virtual int32_t QuickSeek(int32_t on) = 0;
    virtual int32_t GetWaveOutSupport() = 0;
    virtual int32_t GetVersion() = 0;
    virtual int32_t GetFileTagInfoEx(const char* path, TagRecordEx* record) = 0;
    virtual int32_t SetTagInfoEx(const char* path, const TagRecordEx* record, int32_t writeId3v1,
                                 int32_t writeId3v2) = 0;
    virtual int32_t GetFileTagFields(const char* path, TagFields* fields) = 0;
    virtual int32_t SetTagFields(const char* path, const TagChanges* changes) = 0;
    virtual int32_t CutId3v2(const char* path) = 0;
    virtual void GetGenre(TagRecord* record) = 0;
    virtual int32_t GetFileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info) = 0;
    virtual int32_t GetFilePicture(const char* path, TagPicture* picture) = 0;
};

}  // namespace korimba::engine
