#pragma once
// Plain colour triples shared by the raw development and the TIFF readers.

namespace Ombri {
namespace Document {
namespace FileFormat {

template <typename T>
struct RGBstruct {
    T red;
    T green;
    T blue;
};

template <typename T>
struct LabStruct {
    T L;
    T a;
    T b;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
