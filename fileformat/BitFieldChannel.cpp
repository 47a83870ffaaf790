#include "fileformat/BitFieldChannel_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

BitFieldChannel::BitFieldChannel(uint32_t mask) : m_mask(mask)
{
    if (mask) {
        m_shift = (31 - __builtin_clz(mask)) - 7;
        m_bits = __builtin_popcount(mask);
    }
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
