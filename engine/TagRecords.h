// The tag operations of the vbmp3_* interface: records to and from
// TagFields, the files read and replaced safely. Each returns the failure
// number (kErrNone on success) of Vbmp3ErrorNo.
#pragma once

#include "engine/Id3Tags.h"
#include "engine_interface/Vbmp3.h"

#include <string>

namespace korimba::engine {

// The fields of a record as a writer filled it: each text up to its first
// zero byte without leading and trailing spaces.
TagFields FieldsOfRecord(const TagRecordEx& record);

// Fills a record (zero bytes after each text, texts cut at a character
// boundary).
void FillRecord(const TagFields& fields, TagRecord& record);
void FillRecord(const TagFields& fields, TagRecordEx& record);

int32_t ReadTagRecord(const std::string& path, TagRecordEx& record);
int32_t ReadTagFields(const std::string& path, TagFields& fields);
// Which tags are written is said by writeId3v1 and writeId3v2 (1: write).
// The fields that read back as the record holds them are unchanged.
int32_t WriteTagRecord(const std::string& path, const TagRecordEx& record, bool writeId3v1,
                       bool writeId3v2);
int32_t WriteTagChanges(const std::string& path, const TagChanges& changes);
int32_t CutId3v2Tag(const std::string& path);
void FillGenreName(TagRecord& record);
int32_t ReadFileInfo(const std::string& path, TagRecord& tag, MpegInfoRecord& info);

}  // namespace korimba::engine
