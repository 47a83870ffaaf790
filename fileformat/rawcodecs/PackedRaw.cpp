/*
 * Passes each row to the shared 12-bit group decoder with both template flags set; m_state carries
 * an unfinished group from one call into the next.
 */
#include "fileformat/rawcodecs/PackedRaw.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

PackedRaw::PackedRaw(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

int64_t PackedRaw::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const int64_t done = ByteGroups12<true, true>::Decode(m_source, m_state, samples, count);
    m_source.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
