#pragma once
// LZW (Compression 5): decoding in the TIFF code order (most significant bit
// first, widths changing one code early) and in the old order of early writers
// (least significant bit first), told apart by a strip's first two bytes; and
// encoding in the TIFF order.
//
// Corrupt data fails with "Read error!": a data code before any clear code, a
// code above the next free entry, a code after a clear code that is neither a
// byte nor the end code, and a table that would pass 4,096 entries. A strip
// whose end code comes before the rows asked for yields a short count, and
// nothing after it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class TiffLZWCodec : public TiffCodec {
public:
    explicit TiffLZWCodec(TiffFileStruct* tiff);
    ~TiffLZWCodec() override;

    // Before every strip or tile: reads the strip's code order from its first
    // two bytes (the stream is left where it was).
    void Reset() override;
    // Ends the strip being encoded: the pending code, the end code, the last bits.
    int64_t FlushData() override;
    using TiffCodec::DecodeRow;
    using TiffCodec::EncodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;
    int64_t EncodeRow(const unsigned char* row, int count) override;

    bool OldCodeOrder() const { return oldCodeOrder; }

private:
    static constexpr int kClear = 256;
    static constexpr int kEnd = 257;
    static constexpr int kMaxEntries = 4096;
    static constexpr int kHashSize = 9001;

    struct HashEntry {
        int32_t fcode;
        uint16_t code;
    };

    void resetTable();
    // Writes the string of entry `e` into dst[0, length) backwards.
    void writeString(int32_t e, unsigned char* dst) const;

    void putCode(unsigned code);
    void writeClear();
    void clearHash();

    // decoding
    int32_t pendingEntry = -1;
    int32_t previousEntry = -1;
    int32_t pendingDone = 0;
    // The table as arrays: an entry's string is its prefix entry's string and
    // its last byte (its first byte is headOf[e][0]); strings are written backwards straight into the output.
    // tableSize is the next free entry (0 before the first strip).
    int32_t tableSize = 0;
    uint16_t prefixOf[kMaxEntries] = {};
    uint16_t lengthOf[kMaxEntries] = {};
    unsigned char lastOf[kMaxEntries] = {};
    // The first four bytes of each string (fewer used when shorter): short
    // strings are one 4-byte store, long ones walk only past their fourth.
    unsigned char headOf[kMaxEntries][4] = {};
    std::vector<unsigned char> pendingBytes;  // the unfinished string, expanded
    // The strip's bytes, read ahead in blocks: one virtual character read per
    // byte cost most of the decoding time. Emptied by Reset.
    std::vector<unsigned char> input;
    size_t inputAt = 0;
    size_t inputEnd = 0;
    void refill();
    // Decoding keeps up to 64 bits ahead (encoding uses the low 32).
    uint64_t bitBuffer = 0;
    uint32_t bitCount = 0;
    int32_t codeWidth = 9;
    int32_t earlyChange = 1;
    bool oldCodeOrder = false;
    bool endSeen = false;
    // encoding
    int32_t bytesIn = 0;
    int32_t bitsOut = 0;
    int32_t ratio = 0;
    int32_t checkpoint = 10000;
    int32_t maxCode = 511;
    uint16_t pendingCode = 0xFFFF;
    uint16_t freeCode = 258;
    std::vector<HashEntry> hashTable;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
