#pragma once
// 12-bit samples packed big-endian in byte groups: bytes b0 b1 b2 give
// b0 << 4 | b1 >> 4 and (b1 & 0x0F) << 8 | b2.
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

class Raw12Bit : public BaseCodec {
public:
    explicit Raw12Bit(BaseReadWrite* stream);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

    // Drops a half-used group (its last four bits are padding), so that the
    // next sample starts on the next byte: for containers whose rows each
    // begin on a byte.
    void StartOnByte();

private:
    ByteSource m_source;
    ByteGroupState m_state;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
