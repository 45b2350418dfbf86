#include "engine_fake/ScriptedEngine.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

namespace korimba::engine {

namespace {

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

void ScriptedEngine::Record(const char* name, std::vector<int32_t> args, std::string path) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back({name, std::move(args), std::move(path)});
}

void ScriptedEngine::Fail(int32_t errorNo) {
    std::lock_guard lock(m_mutex);
    m_lastErrors[std::this_thread::get_id()] = errorNo;
}

std::vector<std::string> ScriptedEngine::CallNames() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const Call& call : m_calls) names.push_back(call.name);
    return names;
}

void ScriptedEngine::AddFile(const std::string& path, const StreamInfo& info) {
    std::lock_guard lock(m_mutex);
    m_files[path] = info;
}

void ScriptedEngine::AddTag(const std::string& path, const TagRecordEx& record) {
    m_tags[path] = record;
    TagFields& fields = m_tagFields[path];
    fields.title = FieldText(record.title);
    fields.artist = FieldText(record.artist);
    fields.album = FieldText(record.album);
    fields.year = FieldText(record.year);
    fields.comment = FieldText(record.comment);
    fields.genre = record.genre;
    fields.genreName = FieldText(record.genreName);
    fields.trackNo = record.trackNo;
}

void ScriptedEngine::SetSpectrum(const std::array<int32_t, kSpectrumSize>& left,
                                 const std::array<int32_t, kSpectrumSize>& right) {
    m_spectrumLeft = left;
    m_spectrumRight = right;
}

void ScriptedEngine::Advance(int32_t seconds) {
    if (m_state == kStatePlaying) m_seconds += seconds;
}

void ScriptedEngine::Init() { Record("init"); }

void ScriptedEngine::Free() {
    Record("free");
    m_state = kStateStopped;
    m_queued.reset();
}

// What a prepare found of its file, as it was scripted then.
struct ScriptedEngine::Prepared final : PreparedStream {
    explicit Prepared(std::atomic<int>& count) : streams(count) { ++streams; }
    ~Prepared() override { --streams; }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    std::atomic<int>& streams;
    std::string path;
    std::optional<StreamInfo> info;  // none: the open fails with error
    int32_t error = kErrNone;
};

void ScriptedEngine::SetOpenError(int32_t errorNo) {
    std::lock_guard lock(m_mutex);
    m_openError = errorNo;
}

void ScriptedEngine::OnPrepare(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(m_mutex);
    m_prepareHook = std::move(hook);
}

std::unique_ptr<ScriptedEngine::Prepared> ScriptedEngine::Find(const char* path) {
    auto prepared = std::make_unique<Prepared>(m_preparedStreams);
    prepared->path = path ? path : "";
    std::lock_guard lock(m_mutex);
    const auto found = path ? m_files.find(path) : m_files.end();
    if (found != m_files.end())
        prepared->info = found->second;
    else
        prepared->error = m_openError;
    return prepared;
}

std::unique_ptr<PreparedStream> ScriptedEngine::PrepareOpen(const char* path) {
    Record("prepareOpen", {}, path ? path : "");
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(m_mutex);
        hook = m_prepareHook;
    }
    if (hook) hook(path ? path : "");
    return Find(path);
}

int32_t ScriptedEngine::OpenPrepared(std::unique_ptr<PreparedStream> prepared, StreamInfo* info) {
    const auto* stream = static_cast<const Prepared*>(prepared.get());
    Record("openPrepared", {}, stream ? stream->path : "");
    return stream ? OpenAs(*stream, info) : OpenAs(*Find(nullptr), info);
}

ScriptedEngine::ScriptedEngine() = default;
ScriptedEngine::~ScriptedEngine() = default;

void ScriptedEngine::FinishTrack() {
    m_state = kStateStopped;
    m_seconds = 0;
    m_seekedMs = 0;
    if (m_queued) {
        m_current = m_queued->path;
        m_state = kStatePlaying;
        m_queued.reset();
    }
    if (m_endNotice) m_endNotice();
}

std::string ScriptedEngine::QueuedPath() const { return m_queued ? m_queued->path : ""; }

int32_t ScriptedEngine::QueueNext(std::unique_ptr<PreparedStream> prepared, StreamInfo* info) {
    std::unique_ptr<Prepared> stream(static_cast<Prepared*>(prepared.release()));
    Record("queueNext", {}, stream ? stream->path : "");
    if (!stream || !stream->info || m_queued || m_queueRefused || m_fadeIn || m_fadeOut ||
        m_state == kStateStopped)
        return 0;
    if (info != nullptr) *info = *stream->info;
    m_queued = std::move(stream);
    return 1;
}

int32_t ScriptedEngine::GetNextQueued() {
    Record("getNextQueued");
    return m_queued ? 1 : 0;
}

int32_t ScriptedEngine::CancelNext() {
    Record("cancelNext");
    if (!m_queued) return 0;
    m_queued.reset();
    return 1;
}

int32_t ScriptedEngine::Open(const char* path, StreamInfo* info) {
    Record("open", {}, path ? path : "");
    return OpenAs(*Find(path), info);
}

int32_t ScriptedEngine::OpenAs(const Prepared& prepared, StreamInfo* info) {
    m_state = kStateStopped;
    m_queued.reset();
    m_seconds = 0;
    m_seekedMs = 0;
    if (!prepared.info) {
        m_current.clear();
        Fail(prepared.error);
        return 0;
    }
    m_current = prepared.path;
    if (info != nullptr) *info = *prepared.info;
    return 1;
}

void ScriptedEngine::Play() {
    Record("play");
    m_seconds = 0;
    m_seekedMs = 0;
    m_queued.reset();
    if (m_current.empty() || m_playRefused) {
        Fail(kErrNothingOpen);
        m_state = kStateStopped;
        return;
    }
    m_state = kStatePlaying;
}

void ScriptedEngine::Stop() {
    Record("stop");
    m_queued.reset();
    m_state = kStateStopped;
    m_seconds = 0;
    m_seekedMs = 0;
}

void ScriptedEngine::Pause() {
    Record("pause");
    if (m_state == kStatePlaying) m_state = kStatePaused;
}

void ScriptedEngine::Restart() {
    Record("restart");
    if (m_playRefused) return;
    if (m_state == kStatePaused) {
        m_state = kStatePlaying;
    } else if (m_state == kStateStopped && !m_current.empty()) {
        m_state = kStatePlaying;
        m_seconds = 0;
        m_seekedMs = 0;
    }
}

int32_t ScriptedEngine::Seek(int32_t milliseconds) {
    Record("seek", {milliseconds});
    if (m_current.empty()) {
        Fail(kErrNothingOpen);
        return 0;
    }
    const auto file = m_files.find(m_current);
    const int32_t length = file == m_files.end() ? 0 : file->second.totalSeconds;
    if (milliseconds < 0 || milliseconds / 1000 > length) {
        Fail(kErrOutOfRange);
        return 0;
    }
    m_queued.reset();
    if (m_state == kStateStopped) m_state = kStatePaused;
    m_seconds = milliseconds / 1000;
    m_seekedMs = milliseconds % 1000;
    return 1;
}

int32_t ScriptedEngine::GetHeardMilliseconds() {
    Record("getHeardMilliseconds");
    return m_state == kStateStopped ? 0 : m_seconds * 1000 + m_seekedMs;
}

int32_t ScriptedEngine::GetState(int32_t* seconds) {
    Record("getState");
    if (seconds != nullptr) *seconds = m_state == kStateStopped ? 0 : m_seconds;
    return m_state;
}

int32_t ScriptedEngine::GetPlayBitRate() {
    Record("getPlayBitRate");
    return m_state == kStateStopped ? 0 : m_bitRate;
}

int32_t ScriptedEngine::GetLastErrorNo() {
    Record("getLastErrorNo");
    std::lock_guard lock(m_mutex);
    const auto found = m_lastErrors.find(std::this_thread::get_id());
    return found == m_lastErrors.end() ? kErrNone : found->second;
}

int32_t ScriptedEngine::SetDecodeOption(const DecoderOptions* options) {
    Record("setDecodeOption",
           options ? std::vector<int32_t>{options->reduction, options->mono, options->outputRate}
                   : std::vector<int32_t>{});
    if (options == nullptr || m_decodeOptionResult == 0) return 0;
    m_options = *options;
    return m_decodeOptionResult;
}

void ScriptedEngine::SetFadeIn(int32_t on) {
    Record("setFadeIn", {on});
    m_fadeIn = on != 0;
}

void ScriptedEngine::SetFadeOut(int32_t on) {
    Record("setFadeOut", {on});
    m_fadeOut = on != 0;
}

void ScriptedEngine::GetVolume(int32_t* left, int32_t* right) {
    Record("getVolume");
    if (left != nullptr) *left = m_volume[0];
    if (right != nullptr) *right = m_volume[1];
}

int32_t ScriptedEngine::SetVolume(int32_t left, int32_t right) {
    Record("setVolume", {left, right});
    if (left < 0 || left > 100 || right < 0 || right > 100) return 0;
    m_volume = {left, right};
    return 1;
}

void ScriptedEngine::GetSpectrum(int32_t* left, int32_t* right) {
    Record("getSpectrum");
    std::copy(m_spectrumLeft.begin(), m_spectrumLeft.end(), left);
    std::copy(m_spectrumRight.begin(), m_spectrumRight.end(), right);
}

int32_t ScriptedEngine::SetEqualizer(const int32_t* bands) {
    if (bands == nullptr) {
        Record("setEqualizer");
        m_equalizerSent.reset();
        return 1;
    }
    std::array<int32_t, kEqualizerBands> values{};
    std::copy(bands, bands + kEqualizerBands, values.begin());
    Record("setEqualizer", std::vector<int32_t>(values.begin(), values.end()));
    m_equalizerSent = values;
    return 1;
}

void ScriptedEngine::Reload() {
    Record("reload");
    m_equalizer = m_equalizerSent;
}

int32_t ScriptedEngine::SetFftWindow(int32_t window) {
    Record("setFftWindow", {window});
    return 1;
}

int32_t ScriptedEngine::SetKaraokeUse(int32_t on) {
    Record("setKaraokeUse", {on});
    return 1;
}

int32_t ScriptedEngine::UseAtMarkTag(int32_t on) {
    Record("useAtMarkTag", {on});
    return 1;
}

int32_t ScriptedEngine::SetLyricsNextAdjustTime(int32_t milliseconds) {
    Record("setLyricsNextAdjustTime", {milliseconds});
    return 1;
}

int32_t ScriptedEngine::QuickSeek(int32_t on) {
    Record("quickSeek", {on});
    return 1;
}

int32_t ScriptedEngine::GetWaveOutSupport() {
    Record("getWaveOutSupport");
    return 1;
}

int32_t ScriptedEngine::GetVersion() {
    Record("getVersion");
    return 100;
}

int32_t ScriptedEngine::GetFileTagInfoEx(const char* path, TagRecordEx* record) {
    std::lock_guard lock(m_mutex);
    Record("getFileTagInfoEX", {}, path ? path : "");
    const auto found = path ? m_tags.find(path) : m_tags.end();
    if (record != nullptr) *record = found == m_tags.end() ? TagRecordEx{} : found->second;
    if (found != m_tags.end()) return 1;
    Fail(kErrUnreadable);
    return 0;
}

int32_t ScriptedEngine::SetTagInfoEx(const char* path, const TagRecordEx* record,
                                     int32_t writeId3v1, int32_t writeId3v2) {
    std::lock_guard lock(m_mutex);
    Record("setTagInfoEX", {writeId3v1, writeId3v2}, path ? path : "");
    if (record != nullptr) m_tagWrites.push_back({path ? path : "", *record});
    if (m_tagWriteError == kErrNone) return 1;
    Fail(m_tagWriteError);
    return 0;
}

int32_t ScriptedEngine::GetFileTagFields(const char* path, TagFields* fields) {
    std::lock_guard lock(m_mutex);
    Record("getFileTagFields", {}, path ? path : "");
    const auto found = path ? m_tagFields.find(path) : m_tagFields.end();
    if (fields != nullptr) *fields = found == m_tagFields.end() ? TagFields{} : found->second;
    if (found != m_tagFields.end()) return 1;
    Fail(kErrUnreadable);
    return 0;
}

int32_t ScriptedEngine::SetTagFields(const char* path, const TagChanges* changes) {
    std::lock_guard lock(m_mutex);
    Record("setTagFields", {}, path ? path : "");
    if (changes != nullptr) m_tagFieldsWrites.push_back({path ? path : "", *changes});
    if (m_tagWriteError == kErrNone) return 1;
    Fail(m_tagWriteError);
    return 0;
}

int32_t ScriptedEngine::CutId3v2(const char* path) {
    std::lock_guard lock(m_mutex);
    Record("cutID3v2", {}, path ? path : "");
    if (m_tagWriteError == kErrNone) return 1;
    Fail(m_tagWriteError);
    return 0;
}

void ScriptedEngine::GetGenre(TagRecord* record) {
    if (record == nullptr) return;
    Record("getGenre", {record->genre});
    const auto found = m_genres.find(record->genre);
    const std::string name = found == m_genres.end() ? std::string() : found->second;
    std::memset(record->genreName, 0, sizeof record->genreName);
    std::memcpy(record->genreName, name.data(), std::min(name.size(), sizeof record->genreName));
}

int32_t ScriptedEngine::GetFileInfo(const char* path, TagRecord* tag, MpegInfoRecord* info) {
    std::lock_guard lock(m_mutex);
    Record("getFileInfo", {}, path ? path : "");
    if (tag != nullptr) *tag = TagRecord{};
    const auto found = path ? m_fileInfo.find(path) : m_fileInfo.end();
    if (info != nullptr) *info = found == m_fileInfo.end() ? MpegInfoRecord{} : found->second;
    if (found != m_fileInfo.end()) return 1;
    Fail(kErrNotAudio);
    return 0;
}

int32_t ScriptedEngine::GetFilePicture(const char* path, TagPicture* picture) {
    std::lock_guard lock(m_mutex);
    Record("getFilePicture", {}, path ? path : "");
    if (picture != nullptr) *picture = TagPicture{};
    return 0;
}

}  // namespace korimba::engine
