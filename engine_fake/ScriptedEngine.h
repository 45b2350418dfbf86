// A stand-in engine for tests of the engine's users: files and results are
// scripted, every call is recorded, and playback is a simple state machine
// whose clock the test moves (Advance, FinishTrack). As the real engine, it
// takes PrepareOpen and the tag and file calls on any thread; a test scripts
// it while no such call runs.
#pragma once

#include "engine_interface/Engine.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korimba::engine {

class ScriptedEngine final : public Engine {
public:
    struct Call {
        std::string name;           // operation name without the vbmp3_ prefix
        std::vector<int32_t> args;  // number arguments in order
        std::string path;           // for open
    };

    ScriptedEngine();
    ~ScriptedEngine() override;
    ScriptedEngine(const ScriptedEngine&) = delete;
    ScriptedEngine& operator=(const ScriptedEngine&) = delete;

    // Script.
    void AddFile(const std::string& path, const StreamInfo& info);
    // Opening a file that was not added fails with this number.
    void SetOpenError(int32_t errorNo);
    // Runs at the start of every PrepareOpen, on its thread: a test holds a
    // prepare there.
    void OnPrepare(std::function<void(const std::string& path)> hook);
    void SetDecodeOptionResult(int32_t result) { m_decodeOptionResult = result; }
    void SetPlayBitRate(int32_t kbps) { m_bitRate = kbps; }
    // Play and Restart leave the engine stopped, as an output that cannot
    // start would.
    void RefusePlay(bool refused) { m_playRefused = refused; }
    void SetSpectrum(const std::array<int32_t, kSpectrumSize>& left,
                     const std::array<int32_t, kSpectrumSize>& right);
    // Tags and stream facts of files; a path without them reads nothing.
    // The record also serves GetFileTagFields, its texts up to their zero.
    void AddTag(const std::string& path, const TagRecordEx& record);
    // Fields whole, beyond the record's widths, for GetFileTagFields alone.
    void AddTagFields(const std::string& path, const TagFields& fields) {
        m_tagFields[path] = fields;
    }
    void AddFileInfo(const std::string& path, const MpegInfoRecord& info) {
        m_fileInfo[path] = info;
    }
    // Names of genre numbers; the others are empty.
    void SetGenres(std::map<int32_t, std::string> names) { m_genres = std::move(names); }
    // Tag writes and erasures fail with this number (kErrNone: they succeed).
    void SetTagWriteError(int32_t errorNo) { m_tagWriteError = errorNo; }
    // Moves the clock of what is playing.
    void Advance(int32_t seconds);
    // The current track plays to its end: stopped without a stop call, or
    // the queued track playing from its start when one was queued; the end
    // notice is told.
    void FinishTrack();
    // QueueNext refuses, as the real engine does when the next stream needs
    // another output rate.
    void RefuseQueue(bool refused) { m_queueRefused = refused; }

    // Observation.
    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<std::string> CallNames() const;
    void ClearCalls() { m_calls.clear(); }
    const std::string& CurrentPath() const { return m_current; }
    // The file queued to follow the current track; empty when none is.
    std::string QueuedPath() const;
    // Streams PrepareOpen made that are not freed yet.
    int PreparedStreams() const { return m_preparedStreams.load(); }
    const DecoderOptions& DecodeOptions() const { return m_options; }
    // Bands in effect since the last reload; nothing when switched off.
    const std::optional<std::array<int32_t, kEqualizerBands>>& Equalizer() const {
        return m_equalizer;
    }
    // Every record given to SetTagInfoEx, in order.
    struct TagWrite {
        std::string path;
        TagRecordEx record;
    };
    const std::vector<TagWrite>& TagWrites() const { return m_tagWrites; }
    // Every TagChanges given to SetTagFields, in order.
    struct TagFieldsWrite {
        std::string path;
        TagChanges changes;
    };
    const std::vector<TagFieldsWrite>& TagFieldsWrites() const { return m_tagFieldsWrites; }
    bool FadeIn() const { return m_fadeIn; }
    bool FadeOut() const { return m_fadeOut; }

    // Engine.
    void Init() override;
    void Free() override;
    int32_t Open(const char* path, StreamInfo* info) override;
    std::unique_ptr<PreparedStream> PrepareOpen(const char* path) override;
    int32_t OpenPrepared(std::unique_ptr<PreparedStream> prepared, StreamInfo* info) override;
    int32_t QueueNext(std::unique_ptr<PreparedStream> prepared, StreamInfo* info) override;
    int32_t GetNextQueued() override;
    int32_t CancelNext() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Restart() override;
    // A place past the open file's length (StreamInfo.totalSeconds) is
    // refused; a stopped file is paused there.
    int32_t Seek(int32_t milliseconds) override;
    int32_t GetState(int32_t* seconds) override;
    // The clock's seconds, and what a seek added below a second.
    int32_t GetHeardMilliseconds() override;
    void SetEndNotice(std::function<void()> notice) override { m_endNotice = std::move(notice); }
    int32_t GetPlayBitRate() override;
    int32_t GetLastErrorNo() override;
    int32_t SetDecodeOption(const DecoderOptions* options) override;
    void SetFadeIn(int32_t on) override;
    void SetFadeOut(int32_t on) override;
    void GetVolume(int32_t* left, int32_t* right) override;
    int32_t SetVolume(int32_t left, int32_t right) override;
    void GetSpectrum(int32_t* left, int32_t* right) override;
    int32_t SetEqualizer(const int32_t* bands) override;
    void Reload() override;
    int32_t SetFftWindow(int32_t window) override;
    int32_t SetKaraokeUse(int32_t on) override;
    int32_t UseAtMarkTag(int32_t on) override;
    int32_t SetLyricsNextAdjustTime(int32_t milliseconds) override;
    int32_t QuickSeek(int32_t on) override;
    int32_t GetWaveOutSupport() override;
    int32_t GetVersion() override;
    int32_t GetFileTagInfoEx(const char* path, TagRecordEx* record) override;
    int32_t SetTagInfoEx(const char* path, const TagRecordEx* record, int32_t writeId3v1,
                         int32_t writeId3v2) override;
    int32_t GetFileTagFields(const char* path, TagFields* fields) override;
    int32_t SetTagFields(const char* path, const TagChanges* changes) override;
    int32_t CutId3v2(const char* path) override;
    void GetGenre(TagRecord* record) override;
    int32_t GetFileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info) override;
    // A scripted file holds no picture.
    int32_t GetFilePicture(const char* path, TagPicture* picture) override;

private:
    struct Prepared;

    void Record(const char* name, std::vector<int32_t> args = {}, std::string path = {});
    // Keeps errorNo for the calling thread.
    void Fail(int32_t errorNo);

    // The scripted file at path, or the scripted failure.
    std::unique_ptr<Prepared> Find(const char* path);
    // Makes the prepared file the open one, or fails as it says.
    int32_t OpenAs(const Prepared& prepared, StreamInfo* info);

    // Guards the calls, the tags and files, the failure numbers and the
    // prepare hook.
    mutable std::recursive_mutex m_mutex;

    std::vector<Call> m_calls;
    std::function<void()> m_endNotice;
    std::function<void(const std::string&)> m_prepareHook;
    std::atomic<int> m_preparedStreams{0};
    std::map<std::string, StreamInfo> m_files;
    std::map<std::string, TagRecordEx> m_tags;
    std::map<std::string, TagFields> m_tagFields;
    std::map<std::string, MpegInfoRecord> m_fileInfo;
    std::map<int32_t, std::string> m_genres;
    int32_t m_tagWriteError = kErrNone;
    std::vector<TagWrite> m_tagWrites;
    std::vector<TagFieldsWrite> m_tagFieldsWrites;
    int32_t m_openError = kErrNotAudio;
    int32_t m_decodeOptionResult = 1;
    std::map<std::thread::id, int32_t> m_lastErrors;
    std::string m_current;
    std::unique_ptr<Prepared> m_queued;  // to follow the current track
    bool m_queueRefused = false;
    int32_t m_state = kStateStopped;
    int32_t m_seconds = 0;
    int32_t m_seekedMs = 0;  // below a second, from the last seek
    int32_t m_bitRate = 0;
    bool m_playRefused = false;
    DecoderOptions m_options{0, 0, 0};
    bool m_fadeIn = false;
    bool m_fadeOut = false;
    std::array<int32_t, 2> m_volume{100, 100};
    std::array<int32_t, kSpectrumSize> m_spectrumLeft{};
    std::array<int32_t, kSpectrumSize> m_spectrumRight{};
    std::optional<std::array<int32_t, kEqualizerBands>> m_equalizerSent;
    std::optional<std::array<int32_t, kEqualizerBands>> m_equalizer;
};

}  // namespace korimba::engine
