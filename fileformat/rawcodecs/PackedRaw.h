#pragma once
// The byte groups of Raw12BitR with one byte in every 16 skipped: the byte at
// offset 15, 31, 47 ... from the codec's creation is read and dropped.
//
// The group in progress and the byte counter persist across rows and Reset, so a
// row that does not end on a group continues it in the next row. Data that runs
// out ends the row: DecodeRow returns the samples completed.
#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteGroups12_p.h"
#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class PackedRaw : public BaseCodec {
public:
    explicit PackedRaw(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    ByteSource m_source;
    ByteGroupState m_state;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
