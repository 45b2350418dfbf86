// Engine over the process's real engine (the vbmp3_* functions).
#pragma once

#include "engine_interface/Engine.h"

#include <memory>
#include <utility>

namespace korimba::engine {

// Starts loading the sound library on a thread of its own, for a program
// that knows early that it will play: vbmp3_init then finds it loaded, or
// waits for the rest.
void LoadSoundLibraryAhead();

class Vbmp3Engine final : public Engine {
public:
    void Init() override { vbmp3_init(); }
    void Free() override { vbmp3_free(); }
    int32_t Open(const char* path, StreamInfo* info) override { return vbmp3_open(path, info); }
    std::unique_ptr<PreparedStream> PrepareOpen(const char* path) override {
        return std::make_unique<Prepared>(vbmp3_prepareOpen(path));
    }
    int32_t OpenPrepared(std::unique_ptr<PreparedStream> prepared, StreamInfo* info) override {
        auto* stream = static_cast<Prepared*>(prepared.get());
        return vbmp3_openPrepared(stream ? stream->Take() : nullptr, info);
    }
    int32_t QueueNext(std::unique_ptr<PreparedStream> prepared, StreamInfo* info) override {
        auto* stream = static_cast<Prepared*>(prepared.get());
        return vbmp3_queueNext(stream ? stream->Take() : nullptr, info);
    }
    int32_t GetNextQueued() override { return vbmp3_getNextQueued(); }
    int32_t CancelNext() override { return vbmp3_cancelNext(); }
    void Play() override { vbmp3_play(); }
    void Stop() override { vbmp3_stop(); }
    void Pause() override { vbmp3_pause(); }
    void Restart() override { vbmp3_restart(); }
    int32_t Seek(int32_t milliseconds) override { return vbmp3_seek(milliseconds); }
    int32_t GetState(int32_t* seconds) override { return vbmp3_getState(seconds); }
    int32_t GetHeardMilliseconds() override { return vbmp3_getHeardMilliseconds(); }
    void SetEndNotice(std::function<void()> notice) override {
        // The engine lets go of the old notice before it is replaced.
        vbmp3_setEndNotice(nullptr, nullptr);
        m_endNotice = std::move(notice);
        if (m_endNotice) vbmp3_setEndNotice(&Vbmp3Engine::TellEnd, this);
    }
    int32_t GetPlayBitRate() override { return vbmp3_getPlayBitRate(); }
    int32_t GetLastErrorNo() override { return vbmp3_getLastErrorNo(); }
    int32_t SetDecodeOption(const DecoderOptions* options) override {
        return vbmp3_setDecodeOption(options);
    }
    void SetFadeIn(int32_t on) override { vbmp3_setFadeIn(on); }
    void SetFadeOut(int32_t on) override { vbmp3_setFadeOut(on); }
    void GetVolume(int32_t* left, int32_t* right) override { vbmp3_getVolume(left, right); }
    int32_t SetVolume(int32_t left, int32_t right) override { return vbmp3_setVolume(left, right); }
    void GetSpectrum(int32_t* left, int32_t* right) override { vbmp3_getSpectrum(left, right); }
    int32_t SetEqualizer(const int32_t* bands) override { return vbmp3_setEqualizer(bands); }
    void Reload() override { vbmp3_reload(); }
    int32_t SetFftWindow(int32_t window) override { return vbmp3_setFftWindow(window); }
    int32_t SetKaraokeUse(int32_t on) override { return vbmp3_setKaraokeUse(on); }
    int32_t UseAtMarkTag(int32_t on) override { return vbmp3_useAtMarkTag(on); }
    int32_t SetLyricsNextAdjustTime(int32_t milliseconds) override {
        return vbmp3_setLyricsNextAdjustTime(milliseconds);
    }
    int32_t QuickSeek(int32_t on) override { return vbmp3_quickSeek(on); }
    int32_t GetWaveOutSupport() override { return vbmp3_getWaveOutSupport(); }
    int32_t GetVersion() override { return vbmp3_getVersion(); }
    int32_t GetFileTagInfoEx(const char* path, TagRecordEx* record) override {
        return vbmp3_getFileTagInfoEX(path, record);
    }
    int32_t SetTagInfoEx(const char* path, const TagRecordEx* record, int32_t writeId3v1,
                         int32_t writeId3v2) override {
        return vbmp3_setTagInfoEX(path, record, writeId3v1, writeId3v2);
    }
    int32_t GetFileTagFields(const char* path, TagFields* fields) override {
        return vbmp3_getFileTagFields(path, fields);
    }
    int32_t SetTagFields(const char* path, const TagChanges* changes) override {
        return vbmp3_setTagFields(path, changes);
    }
    int32_t CutId3v2(const char* path) override { return vbmp3_cutID3v2(path); }
    void GetGenre(TagRecord* record) override { vbmp3_getGenre(record); }
    int32_t GetFileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info) override {
        return vbmp3_getFileInfo(path, tag, info);
    }
    int32_t GetFilePicture(const char* path, TagPicture* picture) override {
        return vbmp3_getFilePicture(path, picture);
    }

private:
    class Prepared final : public PreparedStream {
    public:
        explicit Prepared(Vbmp3PreparedStream* stream) : m_stream(stream) {}
        ~Prepared() override { vbmp3_freePrepared(m_stream); }
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        Vbmp3PreparedStream* Take() { return std::exchange(m_stream, nullptr); }

    private:
        Vbmp3PreparedStream* m_stream;
    };

    // Static, as a plain function pointer cannot carry an object; self is the this given at
    // registration.
    static void TellEnd(void* self) { static_cast<Vbmp3Engine*>(self)->m_endNotice(); }

    // Read on the output thread, so change it only while no notice is registered.
    std::function<void()> m_endNotice;
};

}  // namespace korimba::engine
