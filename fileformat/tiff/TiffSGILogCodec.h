#pragma once
// The LogLuv family of high dynamic range codings, turned into display values
// while decoding: relative luminance through a square root (gamma 2.0), 1.0
// and above giving 65535, no exposure applied.
//   TiffSGILogCodec    Compression 34676, Photometric 32844 (LogL): one 16-bit
//                      gray sample a pixel, from 16-bit log luminance coded as
//                      two run-length byte planes.
//   TiffSGILog32Codec  Compression 34676, any other Photometric (LogLuv): three
//                      16-bit samples R, G, B a pixel, from 32-bit log luminance
//                      and u', v' coded as four byte planes.
// (The 24-bit LogLuv of Compression 34677 waits for its u'v' cell table; see
// the folder's README.)
// Read through DecodeRow(uint16_t*): rows of SamplesPerPixel x width values,
// whatever BitsPerSample and SampleFormat say; the bytes are read most
// significant first and never swapped, FillOrder does not apply. Any byte is
// valid data; data that runs out inside a row is a short read (the values of
// the rows before it). Decode only.

#include <cstdint>
#include <vector>

#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class TiffSGILogCodec : public TiffCodec {
public:
    explicit TiffSGILogCodec(TiffFileStruct* tiff) : TiffCodec(tiff) {}

    using TiffCodec::DecodeRow;
    int64_t DecodeRow(uint16_t* row, int count) override;
    // One row: `count` values (the row's width decoded, the rest 0) into
    // `row`, caller-owned. Throws when the data runs out.
    void ReadRow(uint16_t* row, int count);

    // The display value of one 16-bit LogL value.
    static uint16_t LogLToGray(unsigned value);

private:
    std::vector<uint16_t> scratch;
};

class TiffSGILog32Codec : public TiffCodec {
public:
    explicit TiffSGILog32Codec(TiffFileStruct* tiff) : TiffCodec(tiff) {}

    // Before every strip or tile: sizes the row buffer.
    void Reset() override;
    using TiffCodec::DecodeRow;
    int64_t DecodeRow(uint16_t* row, int count) override;
    void ReadRow(uint16_t* row, int count);

    static void Luv32toRGB(unsigned value, RGBstruct<uint16_t>& rgb);

private:
    std::vector<uint32_t> packedPixels;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
