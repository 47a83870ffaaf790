#pragma once
// The CCITT (ITU-T) fax decoders of bilevel images: the shared run-length
// machinery (bit input, one- and two-dimensional expansion of a row into a
// list of runs, closing and painting the row) and the four schemes:
//   TiffCCITTRLECodec    Compression 2      modified Huffman, rows byte-aligned
//   TiffCCITTRLEWCodec   Compression 32771  the same, rows 16-bit aligned
//   TiffCCITT_T4Codec    Compression 3      T.4, EOL before each row; 2-D rows
//                                           when bit 0 of T4Options is set
//   TiffCCITT_T6Codec    Compression 4      T.6, two-dimensional, no EOL
// Rows come out 1 bit a pixel, the first pixel in the most significant bit,
// 0 white and 1 black. Decode only.
//
// Untrusted input: a row never writes more runs than its list holds, and the
// cursor on the reference row never leaves the runs that row has; data that
// asks for either ends the row there (the row is closed to full width). Data
// that runs out inside a row is a short read: DecodeRow returns the bytes of
// the rows completed before it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

struct TIFFFaxTabEnt;

class TiffCCITTCodec : public TiffCodec {
public:
    explicit TiffCCITTCodec(TiffFileStruct* tiff);
    ~TiffCCITTCodec() override;

    // Before every strip: empty bit input, an all-white reference row.
    void Reset() override;
    using TiffCodec::DecodeRow;

    // Paints runs [runs, end) (white, black, white, ...) into `row`, 1 bit a
    // pixel, most significant bit first; at most `width` pixels, cutting the
    // run that passes it. `row` holds (width + 7) / 8 bytes, caller-owned; bits
    // past the runs are left as they are. Appends a 0 run when the count is odd
    // (room for it is the caller's).
    static void fill(unsigned char* row, uint32_t* runs, uint32_t* end, unsigned width);

protected:
    // One row of each scheme; each throws when the data runs out.
    void SYNC_EOL();
    void EXPAND1D();
    void EXPAND2D();
    void CLEANUP_RUNS();

    // Starts a row: a0 = 0, the runs go to currentRuns.
    void StartRow();
    // The reference cursor at the reference row's start, b1 at its first change.
    void StartReference();
    // Closes the row's runs and paints them into `row`.
    void FinishRow(unsigned char* row);
    // The finished row becomes the reference of the next one.
    void SwapRows();
    // Drops bits up to the next multiple of `bits` of the strip's data.
    void AlignTo(unsigned bits);

    // Runs `count` rows through `rowFn` into `dst`, `count` bytes in all (a
    // last partial row through a scratch row); the bytes of the rows completed
    // before data ran out, or before `rowFn` returned false.
    template <typename RowFn> int64_t DecodeRows(unsigned char* dst, int count, RowFn rowFn);

    bool RowIsPaintable() const { return rowBytes > 0 && uint64_t(rowBytes) * 8 >= rowWidth; }

    uint32_t bitBuffer = 0;
    uint32_t bitCount = 0;
    const TIFFFaxTabEnt* tableEntry = nullptr;
    uint32_t a0 = 0;
    uint32_t* runCursor = nullptr;
    uint32_t* rowRuns = nullptr;
    uint32_t b1 = 0;
    int32_t runLength = 0;
    uint32_t* referenceCursor = nullptr;
    uint32_t eolSeen = 0;
    std::vector<uint32_t> runStorage;
    uint32_t* referenceRuns = nullptr;
    uint32_t* currentRuns = nullptr;

    // Bit input: at least n bits held (zero bits past the data's end), the
    // next n bits, and taking n bits (throws when they lie past the end).
    void needBits(unsigned n);
    void dropBits(unsigned n);
    unsigned lookBits(unsigned n) const { return bitBuffer & ((1u << n) - 1); }

private:
    // Writes runLength + x at the cursor; false (nothing written) when the
    // row's list is full or x is negative.
    bool setValue(int64_t x);
    bool writeRun(uint32_t x);
    // The next reference run; false past the reference row's end.
    bool nextReference(uint32_t& run);
    bool checkB1();
    // One run of the given colour through the run tables; false when a code of
    // another kind ends the row.
    bool expandRun(const TIFFFaxTabEnt* table, unsigned bits, uint8_t termState, uint8_t makeUpState);
    size_t writtenRuns() const { return size_t(runCursor - rowRuns); }

    size_t listRoom = 0;        // entries of each list
    size_t expansionRoom = 0;   // entries an expansion may write; the rest closes the row
    uint32_t* referenceEnd = nullptr;  // past the reference row's last run
    uint64_t bytesLoaded = 0;   // since Reset, for the row alignment
    uint32_t paddingBits = 0;   // zero bits held past the end of the data
    std::vector<unsigned char> scratchRow;
};

class TiffCCITTRLECodec : public TiffCCITTCodec {
public:
    explicit TiffCCITTRLECodec(TiffFileStruct* tiff) : TiffCCITTCodec(tiff) {}
    using TiffCCITTCodec::DecodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;
};

class TiffCCITTRLEWCodec : public TiffCCITTCodec {
public:
    explicit TiffCCITTRLEWCodec(TiffFileStruct* tiff) : TiffCCITTCodec(tiff) {}
    using TiffCCITTCodec::DecodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;
};

class TiffCCITT_T4Codec : public TiffCCITTCodec {
public:
    explicit TiffCCITT_T4Codec(TiffFileStruct* tiff);
    using TiffCCITTCodec::DecodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;

private:
    uint32_t t4Options = 0;
};

class TiffCCITT_T6Codec : public TiffCCITTCodec {
public:
    explicit TiffCCITT_T6Codec(TiffFileStruct* tiff) : TiffCCITTCodec(tiff) {}
    using TiffCCITTCodec::DecodeRow;
    int64_t DecodeRow(unsigned char* row, int count) override;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
