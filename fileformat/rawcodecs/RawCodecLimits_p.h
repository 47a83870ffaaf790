#pragma once
// Limits shared by the raw decoders.

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

// The most samples of one row (or of the width a decoder keeps buffers for):
// no image may have more pixels on a side.
constexpr int kMaxRowSamples = 262144;

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
