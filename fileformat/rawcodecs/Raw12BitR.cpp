/*
 * Runs the same group decoder as Raw12Bit with only the first template flag set; an empty request
 * returns before touching the source or the group state.
 */
#include "fileformat/rawcodecs/Raw12BitR.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

Raw12BitR::Raw12BitR(BaseReadWrite* stream) : BaseCodec(stream), m_source(stream) {}

int64_t Raw12BitR::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0)
        return 0;
    const int64_t done = ByteGroups12<true, false>::Decode(m_source, m_state, samples, count);
    m_source.Settle();
    return done;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
