#pragma once

#include <string>

#include "engine_interface/Vbmp3.h"

namespace korimba {

// The lines of the "MPEG  info" frame, each ending with CR LF: file size,
// playing time, frames, version and layer, bit rate, sampling rate, mode,
// and the header flags (CRCs inverted: 0 means the frames carry them).
// A channel mode or emphasis outside 0..3 leaves its line out.
std::string MpegInfoReport(const MpegInfoRecord& info);

// The twelve lines shown when the engine could not read the stream.
extern const char* const kEmptyMpegInfoReport;

}  // namespace korimba
