#include "fileformat/tiff/TiffCCITTCodec.h"

#include <algorithm>
#include <cstring>

#include <QtGlobal>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFaxTables.h"
#include "fileformat/tiff/TiffFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Entries a row's expansion may never use: closing the row (up to three runs),
// the 0 that fill appends, and the closing 0 of a reference row.
constexpr size_t kClosingRoom = 6;

[[noreturn]] void dataEnded()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

} // namespace

TiffCCITTCodec::TiffCCITTCodec(TiffFileStruct* tiff) : TiffCodec(tiff)
{
    // A valid row has at most rowWidth + 2 runs (a leading white 0, one run a
    // pixel, a closing 0); the rounding leaves more than that to the expansion.
    expansionRoom = (size_t(rowWidth) + 31) / 32 * 32 + 3;
    listRoom = expansionRoom + kClosingRoom;
    runStorage.assign(2 * listRoom, 0);
    currentRuns = runStorage.data();
    referenceRuns = runStorage.data() + listRoom;
    Reset();
}

TiffCCITTCodec::~TiffCCITTCodec() = default;

void TiffCCITTCodec::Reset()
{
    bitBuffer = 0;
    bitCount = 0;
    bytesLoaded = 0;
    paddingBits = 0;
    referenceRuns[0] = rowWidth;
    referenceRuns[1] = 0;
    referenceEnd = referenceRuns + 2;
    eolSeen = 0;
    a0 = 0;
    runLength = 0;
    rowRuns = runCursor = currentRuns;
}

void TiffCCITTCodec::needBits(unsigned n)
{
    while (bitCount < n) {
        uint32_t byte = 0;
        if (paddingBits == 0) {
            try {
                // The earliest bit of the data goes to the low end: FillOrder 1
                // data is reversed, FillOrder 2 data is already in that order.
                byte = ReverseTable()[byteMap[m_stream->GetChar()]];
            } catch (const FileFormatError&) {
                paddingBits = 8;
            }
        } else {
            paddingBits += 8;
        }
        // Past the end zero bits stand in for the lookahead; only taking them
        // (dropBits) fails, so the last code of a strip still decodes.
        bitBuffer |= byte << bitCount;
        bitCount += 8;
        ++bytesLoaded;
    }
}

void TiffCCITTCodec::dropBits(unsigned n)
{
    bitBuffer >>= n;
    bitCount -= n;
    if (bitCount < paddingBits)
        dataEnded();
}

bool TiffCCITTCodec::writeRun(uint32_t x)
{
    if (writtenRuns() >= expansionRoom)
        return false;
    *runCursor++ = x;
    return true;
}

bool TiffCCITTCodec::setValue(int64_t x)
{
    if (x < 0 || writtenRuns() >= expansionRoom)
        return false;
    *runCursor++ = uint32_t(runLength + x);
    a0 += uint32_t(x);
    runLength = 0;
    return true;
}

bool TiffCCITTCodec::nextReference(uint32_t& run)
{
    if (referenceCursor >= referenceEnd)
        return false;
    run = *referenceCursor++;
    b1 += run;
    return true;
}

bool TiffCCITTCodec::checkB1()
{
    if (runCursor == rowRuns)
        return true;
    uint32_t run;
    while (b1 <= a0 && b1 < rowWidth)
        if (!nextReference(run) || !nextReference(run))
            return false;
    return true;
}

void TiffCCITTCodec::StartRow()
{
    a0 = 0;
    runLength = 0;
    rowRuns = runCursor = currentRuns;
}

void TiffCCITTCodec::StartReference()
{
    referenceCursor = referenceRuns;
    b1 = 0;
    uint32_t run;
    nextReference(run);
}

void TiffCCITTCodec::SwapRows()
{
    std::swap(currentRuns, referenceRuns);
    referenceEnd = runCursor;
}

void TiffCCITTCodec::SYNC_EOL()
{
    if (eolSeen == 0) {
        for (;;) {
            needBits(11);
            if (lookBits(11) == 0)
                break;
            dropBits(1);
        }
    }
    for (;;) {
        needBits(8);
        if (lookBits(8) != 0)
            break;
        dropBits(8);
    }
    for (;;) {
        needBits(1);
        if (lookBits(1) != 0)
            break;
        dropBits(1);
    }
    dropBits(1);
    eolSeen = 0;
}

bool TiffCCITTCodec::expandRun(const TIFFFaxTabEnt* table, unsigned bits, uint8_t termState, uint8_t makeUpState)
{
    for (;;) {
        needBits(bits);
        tableEntry = &table[lookBits(bits)];
        dropBits(tableEntry->Width);
        if (tableEntry->State == termState)
            return setValue(tableEntry->Param);
        if (tableEntry->State == makeUpState || tableEntry->State == S_MakeUp) {
            // Make-up codes once the row is already past its end are not data.
            if (a0 > rowWidth)
                return false;
            a0 += tableEntry->Param;
            runLength += int32_t(tableEntry->Param);
            continue;
        }
        if (tableEntry->State == S_EOL)
            eolSeen = 1;
        return false;
    }
}

void TiffCCITTCodec::EXPAND1D()
{
    for (;;) {
        if (!expandRun(TIFFFaxWhiteTable, 12, S_TermW, S_MakeUpW) || a0 >= rowWidth)
            return;
        if (!expandRun(TIFFFaxBlackTable, 13, S_TermB, S_MakeUpB) || a0 >= rowWidth)
            return;
        // A white and a black run of 0 say nothing: take them back, so that such
        // codes cannot fill the list.
        if (writtenRuns() >= 2 && runCursor[-1] == 0 && runCursor[-2] == 0)
            runCursor -= 2;
    }
}

void TiffCCITTCodec::EXPAND2D()
{
    uint32_t run;
    while (a0 < rowWidth) {
        needBits(7);
        tableEntry = &TIFFFaxMainTable[lookBits(7)];
        dropBits(tableEntry->Width);
        switch (tableEntry->State) {
        case S_Pass:
            if (!checkB1() || !nextReference(run))
                return;
            runLength += int32_t(b1 - a0);
            a0 = b1;
            if (!nextReference(run))
                return;
            break;
        case S_Horiz: {
            const bool blackFirst = (writtenRuns() & 1) != 0;
            const bool ok = blackFirst ? expandRun(TIFFFaxBlackTable, 13, S_TermB, S_MakeUpB) &&
                                             expandRun(TIFFFaxWhiteTable, 12, S_TermW, S_MakeUpW)
                                       : expandRun(TIFFFaxWhiteTable, 12, S_TermW, S_MakeUpW) &&
                                             expandRun(TIFFFaxBlackTable, 13, S_TermB, S_MakeUpB);
            if (!ok || !checkB1())
                return;
            break;
        }
        case S_V0:
            if (!checkB1() || !setValue(int64_t(b1) - a0) || !nextReference(run))
                return;
            break;
        case S_VR:
            if (!checkB1() || !setValue(int64_t(b1) - a0 + tableEntry->Param) || !nextReference(run))
                return;
            break;
        case S_VL:
            if (!checkB1() || !setValue(int64_t(b1) - a0 - tableEntry->Param))
                return;
            // Back to the change before b1; never before the reference row's start.
            if (referenceCursor == referenceRuns)
                return;
            --referenceCursor;
            b1 -= *referenceCursor;
            break;
        case S_Ext:
            // Uncompressed mode is not decoded: the rest of the row is one run.
            if (writeRun(rowWidth - std::min(a0, rowWidth)))
                a0 = rowWidth;
            return;
        case S_EOL:
            if (writeRun(rowWidth - std::min(a0, rowWidth)))
                a0 = rowWidth;
            needBits(4);
            dropBits(4);
            eolSeen = 1;
            return;
        default:
            return;
        }
    }
    // A pass code that ended the row leaves its run to be written.
    if (runLength != 0)
        setValue(0);
}

void TiffCCITTCodec::CLEANUP_RUNS()
{
    if (runLength != 0) {
        // Past the expansion's room the run is written in the closing room.
        *runCursor++ = uint32_t(runLength);
        runLength = 0;
    }
    if (a0 != rowWidth) {
        // A row that runs past the width is cut there: the run that crosses it
        // keeps its colour and what fits of it.
        while (a0 > rowWidth && runCursor > rowRuns) {
            --runCursor;
            a0 -= std::min(a0, *runCursor);
            if (a0 <= rowWidth) {
                *runCursor = rowWidth - a0;
                ++runCursor;
                a0 = rowWidth;
            }
        }
        if (a0 < rowWidth) {
            if (writtenRuns() & 1)
                *runCursor++ = 0;
            *runCursor++ = rowWidth - a0;
        } else if (a0 > rowWidth) {
            *runCursor++ = rowWidth;
            *runCursor++ = 0;
        }
        a0 = rowWidth;
    }
    runLength = 0;
}

void TiffCCITTCodec::fill(unsigned char* row, uint32_t* runs, uint32_t* end, unsigned width)
{
    static const unsigned char kMasks[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
    if ((end - runs) & 1)
        *end++ = 0;
    unsigned x = 0;
    for (uint32_t* r = runs; r < end && x < width; ++r) {
        if (*r > width - x)
            *r = width - x;
        unsigned n = *r;
        const bool black = ((r - runs) & 1) != 0;
        unsigned char* p = row + x / 8;
        const unsigned bit = x & 7;
        x += n;
        if (n == 0)
            continue;
        if (bit) {
            // The rest of a partly painted byte.
            const unsigned take = std::min(n, 8 - bit);
            const unsigned char mask = static_cast<unsigned char>(kMasks[take] >> bit);
            *p = black ? (*p | mask) : (*p & ~mask);
            ++p;
            n -= take;
        }
        if (n >= 8) {
            std::memset(p, black ? 0xFF : 0x00, n / 8);
            p += n / 8;
            n &= 7;
        }
        if (n)
            *p = black ? (*p | kMasks[n]) : (*p & ~kMasks[n]);
    }
}

void TiffCCITTCodec::FinishRow(unsigned char* row)
{
    CLEANUP_RUNS();
    // The bits past the width read 0 whatever the caller's buffer held.
    std::memset(row, 0, size_t(rowBytes));
    // fill may append a 0 run: room for it is in the closing room.
    fill(row, rowRuns, runCursor, rowWidth);
}

void TiffCCITTCodec::AlignTo(unsigned bits)
{
    const uint64_t consumed = bytesLoaded * 8 - bitCount;
    const unsigned skip = unsigned((bits - consumed % bits) % bits);
    if (skip == 0)
        return;
    needBits(skip);
    // Alignment may run into the end of the data: the next row then fails.
    bitBuffer >>= skip;
    bitCount -= skip;
    paddingBits = std::min(paddingBits, bitCount);
}

template <typename RowFn> int64_t TiffCCITTCodec::DecodeRows(unsigned char* dst, int count, RowFn rowFn)
{
    if (count <= 0 || !RowIsPaintable())
        return 0;
    int64_t done = 0;
    while (done < count) {
        const int64_t n = std::min<int64_t>(rowBytes, count - done);
        unsigned char* row = dst + done;
        if (n < rowBytes) {
            scratchRow.assign(size_t(rowBytes), 0);
            row = scratchRow.data();
        }
        bool more = true;
        try {
            StartRow();
            more = rowFn(row);
        } catch (...) {
            // The interrupted row is not painted; its runs are closed so that the
            // lists stay whole.
            CLEANUP_RUNS();
            return done;
        }
        if (!more)
            return done;
        if (row != dst + done)
            std::memcpy(dst + done, row, size_t(n));
        done += n;
    }
    return done;
}

int64_t TiffCCITTRLECodec::DecodeRow(unsigned char* dst, int count)
{
    return DecodeRows(dst, count, [this](unsigned char* row) {
        EXPAND1D();
        FinishRow(row);
        AlignTo(8);
        return true;
    });
}

int64_t TiffCCITTRLEWCodec::DecodeRow(unsigned char* dst, int count)
{
    return DecodeRows(dst, count, [this](unsigned char* row) {
        EXPAND1D();
        FinishRow(row);
        AlignTo(16);
        return true;
    });
}

TiffCCITT_T4Codec::TiffCCITT_T4Codec(TiffFileStruct* tiff) : TiffCCITTCodec(tiff), t4Options(tiff->T4Options) {}

int64_t TiffCCITT_T4Codec::DecodeRow(unsigned char* dst, int count)
{
    return DecodeRows(dst, count, [this](unsigned char* row) {
        SYNC_EOL();
        if ((t4Options & 1) == 0) {
            EXPAND1D();
            FinishRow(row);
            return true;
        }
        needBits(1);
        const bool oneDimensional = lookBits(1) != 0;
        dropBits(1);
        StartReference();
        if (oneDimensional)
            EXPAND1D();
        else
            EXPAND2D();
        FinishRow(row);
        // The closing change of the row, for the row after it.
        *runCursor++ = 0;
        SwapRows();
        return true;
    });
}

int64_t TiffCCITT_T6Codec::DecodeRow(unsigned char* dst, int count)
{
    return DecodeRows(dst, count, [this](unsigned char* row) {
        StartReference();
        EXPAND2D();
        FinishRow(row);
        // An EOL here is the end of the data (the end-of-block code): this row
        // and every later one in the strip are not delivered.
        if (eolSeen)
            return false;
        *runCursor++ = 0;
        SwapRows();
        return true;
    });
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
