// Picks the decoder for a file by its content, not its name: RIFF WAVE holding
// PCM, FLAC and Ogg (Vorbis, Opus) go to libsndfile, RIFF WAVE holding MPEG
// audio (.rmp) and everything else to libmpg123.
#pragma once

#include "engine/Decoder.h"
#include "engine/Id3Tags.h"
#include "engine_interface/Vbmp3.h"

#include <memory>
#include <string>

namespace korimba::engine {

struct OpenedStream {
    std::unique_ptr<Decoder> decoder;  // null on failure
    StreamInfo info{};
    TagFields tags;  // ID3 of MPEG audio, the comments of FLAC and Ogg; PCM WAV has none
    int32_t error = kErrNone;
};

// options: reduction and mono as sent; the output rate is not the decoder's
// concern.
OpenedStream OpenStream(const std::string& path, const DecoderOptions& options);

class MemoryFile;
// The same for bytes in memory, which must outlive the decoder.
OpenedStream OpenStream(MemoryFile& file, const DecoderOptions& options);

}  // namespace korimba::engine
