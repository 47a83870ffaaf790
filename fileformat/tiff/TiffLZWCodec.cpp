/*
 * Converts between LZW codes and rows of bytes, one strip or tile at a time. For decoding, Reset
 * comes first and picks the bit order; each DecodeRow call then turns codes into bytes, extends
 * the string table, and keeps a string that overruns the row for the next call. For encoding,
 * EncodeRow holds back the match found so far, so a strip is complete only after FlushData. Both
 * directions share bitBuffer, bitCount and codeWidth and must not be mixed within a strip.
 */
#include "fileformat/tiff/TiffLZWCodec.h"

#include <cstring>

#include <QtGlobal>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

[[noreturn]] void corrupt()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

} // namespace

TiffLZWCodec::TiffLZWCodec(TiffFileStruct* tiff) : TiffCodec(tiff) {}

TiffLZWCodec::~TiffLZWCodec() = default;

// The single-byte entries are filled in once, while tableSize is still 0. Later resets only move
// the end of the table back.
void TiffLZWCodec::resetTable()
{
    if (tableSize == 0) {
        for (int i = 0; i < 258; ++i) {
            prefixOf[i] = 0;
            lengthOf[i] = 1;
            lastOf[i] = static_cast<unsigned char>(i);
            headOf[i][0] = static_cast<unsigned char>(i);
        }
    }
    // Entries never move: later ones are simply overwritten.
    tableSize = 258;
}

void TiffLZWCodec::Reset()
{
    codeWidth = 9;
    bitBuffer = 0;
    bitCount = 0;
    endSeen = false;
    // A strip opens with the clear code, 256 in 9 bits. Most significant bit first, its first byte
    // is 0x80; least significant bit first, it is 0x00 followed by a byte whose lowest bit is 1.
    const unsigned char b0 = m_stream->GetChar();
    const unsigned char b1 = m_stream->GetChar();
    m_stream->Skip(-2);
    inputAt = inputEnd = 0;
    oldCodeOrder = b0 == 0 && (b1 & 1) != 0;
    earlyChange = oldCodeOrder ? 0 : 1;
    resetTable();
    pendingDone = 0;
    pendingEntry = -1;
    previousEntry = -1;
}

void TiffLZWCodec::refill()
{
    refillInput(input, inputAt, inputEnd);
}

// The prefix chain yields the last byte first, so dst is filled from its end and must have room
// for lengthOf[e] bytes. An entry below 258 ends the chain.
void TiffLZWCodec::writeString(int32_t e, unsigned char* dst) const
{
    unsigned char* q = dst + lengthOf[e] - 1;
    while (e >= 258) {
        *q-- = lastOf[e];
        e = prefixOf[e];
    }
    *q = static_cast<unsigned char>(e);
}

int64_t TiffLZWCodec::DecodeRow(unsigned char* dst, int len)
{
    if (len <= 0)
        return 0;
    // Nothing follows the end code: a row asked for after it is a short read.
    if (endSeen)
        return 0;
    if (tableSize == 0)
        resetTable();
    int p = 0;
    // The previous row ended inside a string. With 4 of 10 bytes delivered, a 5-byte row takes 5
    // and returns with pendingDone at 9; a longer row takes all 6 and goes on decoding.
    if (pendingDone > 0) {
        const int left = int(pendingBytes.size()) - pendingDone;
        const int n = std::min(left, len);
        std::memcpy(dst, pendingBytes.data() + pendingDone, size_t(n));
        p = n;
        if (n < left) {
            pendingDone += n;
            return len;
        }
        pendingDone = 0;
        pendingEntry = -1;
    }
    // The decoder's state lives in locals through the loop (members only
    // around the rare block reads and failures).
    const bool old = oldCodeOrder;
    int32_t size = tableSize;
    int32_t previous = previousEntry;
    uint64_t buffer = bitBuffer;
    uint32_t count = bitCount;
    uint32_t width = uint32_t(codeWidth);
    const uint32_t early = uint32_t(earlyChange);
    auto save = [&] {
        tableSize = size;
        previousEntry = previous;
        bitBuffer = buffer;
        bitCount = count;
        codeWidth = int32_t(width);
    };
    auto next = [&]() -> unsigned {
        if (count < width) {
            for (;;) {
                const unsigned char* in = input.data();
                size_t at = inputAt;
                const size_t end = inputEnd;
                // In the old order new bytes go above the unread bits and used bits are shifted
                // out below. In the TIFF order used bits stay above the unread ones until the mask
                // drops them.
                if (old) {
                    while (count <= 56 && at < end) {
                        buffer |= uint64_t(in[at++]) << count;
                        count += 8;
                    }
                } else {
                    while (count <= 56 && at < end) {
                        buffer = (buffer << 8) | in[at++];
                        count += 8;
                    }
                }
                inputAt = at;
                if (count >= width)
                    break;
                save();
                refill();
            }
        }
        unsigned code;
        if (old) {
            code = unsigned(buffer) & ((1u << width) - 1);
            buffer >>= width;
        } else {
            code = unsigned(buffer >> (count - width)) & ((1u << width) - 1);
        }
        count -= width;
        return code;
    };
    while (p < len) {
        unsigned code = next();
        if (code == kClear) {
            size = 258;
            width = 9;
            code = next();
            if (code == kEnd) {
                endSeen = true;
                break;
            }
            if (code > 255) {
                save();
                corrupt();
            }
            dst[p++] = static_cast<unsigned char>(code);
            previous = int32_t(code);
            continue;
        }
        if (code == kEnd) {
            endSeen = true;
            break;
        }
        // A code equal to size names the entry about to be defined, so the entry must be stored
        // before its string is written. After the byte A, code 258 as the next code gives AA.
        if (previous < 0 || int32_t(code) > size || size >= kMaxEntries) {
            save();
            corrupt();
        }
        // The new entry: the previous string and the first byte of the
        // current one (its own first byte for the code being defined).
        prefixOf[size] = uint16_t(previous);
        lengthOf[size] = uint16_t(lengthOf[previous] + 1);
        lastOf[size] = int32_t(code) < size ? headOf[code][0] : headOf[previous][0];
        std::memcpy(headOf[size], headOf[previous], 4);
        if (lengthOf[previous] < 4)
            headOf[size][lengthOf[previous]] = lastOf[size];
        ++size;
        // With early at 1 the width becomes 10 when size reaches 511, with early at 0 when it
        // reaches 512.
        if (uint32_t(size) + early >= (1u << width) && width < 12)
            ++width;
        if (code < 256) {
            dst[p++] = static_cast<unsigned char>(code);
        } else {
            const int length = lengthOf[code];
            // The 4-byte copy needs that much room even for a shorter string. For length 6 the
            // loop writes offsets 5 and 4, and the copy fills 0 to 3.
            if (length <= len - p && len - p >= 4) {
                // Bytes past a short string are written over by the next ones.
                unsigned char* q = dst + p + length - 1;
                unsigned e = code;
                for (int n = length; n > 4; --n) {
                    *q-- = lastOf[e];
                    e = prefixOf[e];
                }
                std::memcpy(dst + p, headOf[code], 4);
                p += length;
            } else if (length <= len - p) {
                writeString(int32_t(code), dst + p);
                p += length;
            } else {
                pendingBytes.resize(size_t(length));
                writeString(int32_t(code), pendingBytes.data());
                const int n = len - p;
                std::memcpy(dst + p, pendingBytes.data(), size_t(n));
                pendingEntry = int32_t(code);
                pendingDone = n;
                p = len;
            }
        }
        previous = int32_t(code);
    }
    save();
    return p;
}

// Fewer than 8 bits stay behind in the buffer between calls; FlushData writes the remainder.
void TiffLZWCodec::putCode(unsigned code)
{
    bitBuffer = (bitBuffer << codeWidth) | code;
    bitCount += uint32_t(codeWidth);
    while (bitCount >= 8) {
        m_stream->PutChar(static_cast<unsigned char>((bitBuffer >> (bitCount - 8)) & 0xFF));
        bitCount -= 8;
    }
    bitsOut += codeWidth;
}

void TiffLZWCodec::clearHash()
{
    hashTable.assign(size_t(kHashSize), HashEntry{-1, 0});
}

void TiffLZWCodec::writeClear()
{
    clearHash();
    ratio = 0;
    bytesIn = 0;
    bitsOut = 0;
    // The clear code still goes out at the old width, because the decoder drops to 9 bits only
    // after reading it.
    putCode(kClear);
    codeWidth = 9;
    maxCode = 511;
    freeCode = 258;
}

int64_t TiffLZWCodec::EncodeRow(const unsigned char* data, int n)
{
    if (hashTable.size() != size_t(kHashSize))
        clearHash();
    int s = 0;
    // 0xFFFF is no possible code and marks the start of a strip. Otherwise the pending match
    // carries on from the previous row.
    if (n > 0 && pendingCode == 0xFFFF) {
        clearHash();
        putCode(kClear);
        pendingCode = data[0];
        bytesIn += 1;
        s = 1;
    }
    for (; s < n; ++s) {
        const unsigned c = data[s];
        bytesIn += 1;
        // Codes stay below 4096, so prefix and byte together form a unique key. A key of -1 marks
        // a free slot.
        const int32_t fcode = int32_t((c << 12) + pendingCode);
        int32_t h = int32_t((c << 5) ^ pendingCode);
        if (h > kHashSize - 1)
            h -= kHashSize;
        bool found = false;
        if (hashTable[size_t(h)].fcode == fcode) {
            found = true;
        } else if (hashTable[size_t(h)].fcode >= 0) {
            // 9001 is prime, so this step can reach every slot. At most 3836 entries (258 to 4093)
            // exist between clears, so the search ends.
            const int32_t d = h == 0 ? 1 : kHashSize - h;
            do {
                h -= d;
                if (h < 0)
                    h += kHashSize;
                if (hashTable[size_t(h)].fcode == fcode) {
                    found = true;
                    break;
                }
            } while (hashTable[size_t(h)].fcode >= 0);
        }
        if (found) {
            pendingCode = hashTable[size_t(h)].code;
            continue;
        }
        putCode(pendingCode);
        hashTable[size_t(h)] = HashEntry{fcode, freeCode};
        // Clearing at 4093 keeps the width within 12 bits. Below that, assigning 511 widens the
        // next code to 10 bits; the decoder, one entry behind, is then at size 511 and widens too.
        if (freeCode == 4093) {
            writeClear();
        } else if (freeCode >= maxCode) {
            freeCode += 1;
            codeWidth += 1;
            maxCode = (1 << codeWidth) - 1;
        } else {
            freeCode += 1;
            if (bytesIn >= checkpoint) {
                checkpoint = bytesIn + 10000;
                int32_t r;
                // Input bytes per output bit, times 256: 10000 bytes in 40000 bits give 64. From
                // 0x800000 bytes on the product would overflow, so the divisor is scaled down
                // instead. A ratio that has not risen clears the table.
                if (bytesIn < 0x800000)
                    r = bitsOut > 0 ? (bytesIn * 256) / bitsOut : 0x7FFFFFFF;
                else
                    r = (bitsOut >> 8) ? bytesIn / (bitsOut >> 8) : 0x7FFFFFFF;
                if (r <= ratio)
                    writeClear();
                else
                    ratio = r;
            }
        }
        pendingCode = static_cast<uint16_t>(c);
    }
    return n;
}

int64_t TiffLZWCodec::FlushData()
{
    if (pendingCode != 0xFFFF) {
        putCode(pendingCode);
        pendingCode = 0xFFFF;
        // Reading that code adds a table entry on the decoder's side; when that
        // entry fills the current width the decoder widens before the end code,
        // so the end code must be written at the wider width too.
        if (freeCode >= maxCode && codeWidth < 12)
            codeWidth += 1;
    }
    putCode(kEnd);
    // The remaining bits go to the top of a zero-padded byte: 101 becomes 0xA0.
    if (bitCount > 0)
        m_stream->PutChar(static_cast<unsigned char>((bitBuffer << (8 - bitCount)) & 0xFF));
    bitBuffer = 0;
    bitCount = 0;
    codeWidth = 9;
    clearHash();
    maxCode = 511;
    freeCode = 258;
    bytesIn = 0;
    bitsOut = 0;
    ratio = 0;
    checkpoint = 10000;
    return 0;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
