#pragma once
// The camera colour matrices of the TIFF-like raw containers: per container one
// constant table of entries, each with its camera keys (CRC-32 of the trimmed
// model text; Pentax also the maker note's model number) and eighteen values,
// the XYZ-to-camera matrix at 2850 K row by row, then the one at 6500 K. A key
// that no entry holds (0 among them) gets the default matrix in both places.
// The tables are data only (RawCameraMatrices.cpp): adding an entry changes no
// code.

#include <cstddef>
#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {

struct CameraMatrixEntry {
    uint32_t keys[9];    // unused places hold 0, which is no camera's key
    double values[18];
};

struct CameraMatrixTable {
    const CameraMatrixEntry* entries;
    size_t count;
};

extern const CameraMatrixTable kPentaxCameraMatrices;
extern const CameraMatrixTable kFujifilmCameraMatrices;
extern const CameraMatrixTable kPanasonicCameraMatrices;
extern const CameraMatrixTable kSamsungCameraMatrices;
extern const CameraMatrixTable kOlympusCameraMatrices;

// The matrix of a camera the tables do not know, row by row.
extern const double kDefaultCameraMatrix[9];

// The eighteen values of the entry holding `key`; null for none (and for 0).
const double* FindCameraMatrices(const CameraMatrixTable& table, uint32_t key);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
