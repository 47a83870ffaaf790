/*
 * Implements the codec that changes nothing: each row goes straight to the typed buffer call of
 * the stream given to the constructor. The stream applies the byte order and decides how failures
 * show, so short reads come back as smaller counts. The stream pointer is used without a test and
 * must not be null.
 */
#include "fileformat/BaseCodec.h"

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

BaseCodec::~BaseCodec() = default;

// Nothing to prepare, as no state is kept from one row to the next.
void BaseCodec::Reset() {}

int64_t BaseCodec::FlushData()
{
    // Each EncodeRow has already handed its whole row to the stream, so nothing is left to write.
    return 0;
}

int64_t BaseCodec::DecodeRow(unsigned char* row, int count) { return m_stream->ReadBuffer(row, count); }
int64_t BaseCodec::DecodeRow(uint16_t* row, int count) { return m_stream->ReadBuffer(row, count); }
int64_t BaseCodec::DecodeRow(uint24* row, int count) { return m_stream->ReadBuffer(row, count); }
int64_t BaseCodec::DecodeRow(uint32_t* row, int count) { return m_stream->ReadBuffer(row, count); }
int64_t BaseCodec::DecodeRow(uint64_t* row, int count) { return m_stream->ReadBuffer(row, count); }
int64_t BaseCodec::DecodeRow(float16* row, int count) { return m_stream->ReadBuffer(row, count); }
int64_t BaseCodec::DecodeRow(float24* row, int count) { return m_stream->ReadBuffer(row, count); }
int64_t BaseCodec::DecodeRow(float* row, int count) { return m_stream->ReadBuffer(row, count); }
int64_t BaseCodec::DecodeRow(double* row, int count) { return m_stream->ReadBuffer(row, count); }

// The result is in bytes, while DecodeRow counts elements: three uint16_t values give 6 here and 3
// there.
int64_t BaseCodec::EncodeRow(const unsigned char* row, int count) { return m_stream->WriteBuffer(row, count); }
int64_t BaseCodec::EncodeRow(const uint16_t* row, int count) { return m_stream->WriteBuffer(row, count); }
int64_t BaseCodec::EncodeRow(const uint32_t* row, int count) { return m_stream->WriteBuffer(row, count); }
int64_t BaseCodec::EncodeRow(const uint64_t* row, int count) { return m_stream->WriteBuffer(row, count); }
int64_t BaseCodec::EncodeRow(const float* row, int count) { return m_stream->WriteBuffer(row, count); }
int64_t BaseCodec::EncodeRow(const double* row, int count) { return m_stream->WriteBuffer(row, count); }

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
