/*
 * Hands out code pairs, serving a held one before the stream. There is room for one pair, and
 * takeEndAfterFullRow fills it only after its own nextPair call has emptied it.
 */
#include "fileformat/RleCodeReader_p.h"

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

bool RleCodeReader::nextPair(unsigned char pair[2])
{
    if (m_hasPending) {
        m_hasPending = false;
        pair[0] = m_pending[0];
        pair[1] = m_pending[1];
        return true;
    }
    return m_stream->ReadBuffer(pair, 2) == 2;
}

int64_t RleCodeReader::read(unsigned char* out, int64_t count)
{
    // Bypasses a held pair, so it must follow a nextPair call, as in the decoders.
    return count > 0 ? m_stream->ReadBuffer(out, count) : 0;
}

bool RleCodeReader::drop(int64_t count)
{
    unsigned char scratch[256];
    if (count <= 0)
        return true;
    // Refused before anything is read, so the stream doesn't move.
    if (count > static_cast<int64_t>(sizeof scratch))
        return false;
    return m_stream->ReadBuffer(scratch, count) == count;
}

void RleCodeReader::takeEndAfterFullRow()
{
    unsigned char pair[2];
    if (!nextPair(pair))
        return;  // the data ends with the row: nothing to take
    if (pair[0] == 0 && pair[1] == 0)
        return;
    if (pair[0] == 0 && pair[1] == 1) {
        m_ended = true;
        return;
    }
    // A pair such as (5, 0x12) starts the next row's data.
    m_hasPending = true;
    m_pending[0] = pair[0];
    m_pending[1] = pair[1];
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
