#include "fileformat/RLE8.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

int64_t RLE8::DecodeRow(unsigned char* row, int length)
{
    if (length <= 0)
        return 0;
    const int64_t n = length;
    if (m_codes.ended()) {
        std::memset(row, 0, static_cast<size_t>(n));
        return n;
    }
    int64_t pos = 0;
    auto zeroRest = [&]() { std::memset(row + pos, 0, static_cast<size_t>(n - pos)); };
    auto zeros = [&](int64_t count) {
        std::memset(row + pos, 0, static_cast<size_t>(count));
        pos += count;
    };

    // A delta of an earlier row leaves zeros at the start of this one.
    if (m_skip > 0) {
        const int64_t k = std::min(m_skip, n);
        zeros(k);
        m_skip -= k;
    }

    bool filledByCodes = false;
    while (pos < n) {
        unsigned char code[2];
        if (!m_codes.nextPair(code)) {
            zeroRest();
            return pos;
        }
        filledByCodes = true;
        if (code[0] > 0) {
            const int64_t k = std::min<int64_t>(code[0], n - pos);  // the rest of a long run is lost
            std::memset(row + pos, code[1], static_cast<size_t>(k));
            pos += k;
            continue;
        }
        switch (code[1]) {
        case 0:  // end of line
            zeroRest();
            return n;
        case 1:  // end of bitmap: this row is complete, the ones after it are zero
            zeroRest();
            m_codes.setEnded();
            return n;
        case 2: {  // delta: dx samples right, dy rows down
            unsigned char d[2];
            if (!m_codes.nextPair(d)) {
                zeroRest();
                return pos;
            }
            m_skip = d[0] + int64_t(d[1]) * n;
            const int64_t k = std::min(m_skip, n - pos);
            zeros(k);
            m_skip -= k;
            break;
        }
        default: {  // absolute run of e bytes, padded to an even count
            const int64_t e = code[1];
            const int64_t k = std::min(e, n - pos);
            const int64_t got = m_codes.read(row + pos, k);
            pos += got;
            if (got < k || !m_codes.drop(e - k + (e & 1))) {
                zeroRest();
                return pos;
            }
            break;
        }
        }
    }
    if (filledByCodes && m_skip == 0)
        m_codes.takeEndAfterFullRow();
    return n;
}

int64_t RLE8::EncodeRow(const unsigned char* row, int length)
{
    std::vector<unsigned char> out;
    const int64_t n = std::max(length, 0);
    out.reserve(static_cast<size_t>(n + n / 128 + 4));
    int64_t pos = 0;
    while (pos < n) {
        const unsigned char b = row[pos];
        if (pos + 1 < n && row[pos + 1] == b) {
            int64_t run = 2;
            while (run < 255 && pos + run < n && row[pos + run] == b)
                ++run;
            out.push_back(static_cast<unsigned char>(run));
            out.push_back(b);
            pos += run;
            continue;
        }
        // A literal goes on until four equal bytes would start a run worth more.
        int64_t lit = 0;
        while (lit < 255 && pos + lit < n) {
            const int64_t i = pos + lit;
            if (i + 3 < n && row[i] == row[i + 1] && row[i] == row[i + 2] && row[i] == row[i + 3])
                break;
            ++lit;
        }
        if (lit >= 3) {
            out.push_back(0);
            out.push_back(static_cast<unsigned char>(lit));
            out.insert(out.end(), row + pos, row + pos + lit);
            if (lit & 1)
                out.push_back(0);
            pos += lit;
        } else {
            // An absolute run needs at least 3 bytes: one or two go out as runs of one.
            out.push_back(1);
            out.push_back(b);
            pos += 1;
        }
    }
    out.push_back(0);
    out.push_back(0);
    return m_stream->WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
