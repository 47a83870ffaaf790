#pragma once
// The camera sensor model: everything known about one camera raw image while it
// is developed (geometry and colour pattern, black and white levels, the
// linearisation curve, white balance, the camera's colour matrices, the tone
// curve and the shooting data), with the development steps that turn a decoded
// 16-bit sensor plane into 16-bit sRGB, and the development record.
//
// A raw container's file structure derives from it, fills its fields while it
// reads the file, and calls the steps in this order: MovingMosaic (after the
// pattern and margins are known); decode into the sensor plane, counting the
// histograms; BuildLinearizationTable and BuildToneCurve; Linearize and
// PreTransform; SetWhiteBalance; the demosaic; UnsetWhiteBalance (and, where
// the pixels are not square, AdjustToScale); FixGreen, Rotate, the Alpha fill
// and ConvertToProPhotoRGB; SetToneCurve; ConvertFromProPhotoRGB; SetGamma;
// finally SetRawMetaData. BuildToneCurve always runs before SetRawMetaData, so
// the record's tone curve is the curve, also for a load that does not develop.
//
// Colour index: the colour channels of a sensor plane in ascending channel
// order, 0 red, 1 green, 2 blue (or 0 green, 1 cyan, 2 magenta, 3 yellow for a
// four-colour sensor). whiteBalance, blackLevels, the neutrals, cameraWhite,
// histograms, the pattern bytes and the matrices' camera side all use it.
//
// The steps marked static read no member, so a container may call them on
// planes of its own. Failures: the matrix operations throw MatrixError, damaged
// levels and matrices throw FileFormatError; a plane a step cannot handle stays
// as it is; cancelling through the progress object stops a step after the
// current tile.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/rawdev/ColorTriples.h"
#include "fileformat/rawdev/RawFunctions.h"
#include "utils/MatrixOps.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class CameraSensor {
public:
    CameraSensor();
    ~CameraSensor();
    CameraSensor(const CameraSensor&) = delete;
    CameraSensor& operator=(const CameraSensor&) = delete;

    // ---- fields, filled by the container unless noted
    uint16_t orientation = 1;          // EXIF code 1 to 8, applied by Rotate
    uint32_t bitsPerSample = 0;
    float whiteBalance[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // multiplier per colour index; SetWhiteXY
    uint16_t colorTempAsShot = 0;      // kelvin, PreTransform
    int16_t tintAsShot = 0;            // PreTransform
    uint16_t colorTempAuto = 0;        // PreTransform
    int16_t tintAuto = 0;              // PreTransform
    float exposureTime = 0.0f;
    uint32_t iso = 0;
    float focalLength = 0.0f;
    float apertureValue = 0.0f;
    float fNumber = 0.0f;
    uint32_t shutterCount = 0;
    uint32_t rawWidth = 64;
    uint32_t rawHeight = 64;
    uint32_t marginTop = 0;
    uint32_t marginLeft = 0;
    uint32_t marginRight = 0;
    uint32_t marginBottom = 0;
    QString model;
    QString make;
    QString artist;
    QString rightsNotice;
    uint32_t cameraId = 0;
    bool fourColor = false;
    uint32_t colorCount = 0;
    bool xTransLayout = false;
    bool exrLayout = false;
    double temperature1 = 5000.0;
    double temperature2 = 5000.0;
    double baselineExposure = 0.0;
    double exposureScale = 1.0;
    float defaultScaleH = 1.0f;
    float defaultScaleV = 1.0f;
    uint32_t whiteLevel = 0;
    uint16_t colorimetricReference = 0;
    QByteArray cfaPattern;             // 8 x 2, 4 x 4 (cfaLayout 2) or 6 x 6 (xTransLayout)
    uint32_t cfaRepeatRows = 0;
    uint32_t cfaRepeatCols = 0;
    uint32_t cfaLayout = 1;
    uint32_t mosaicType = 0;           // 0 none, 1 four-colour, 2 diagonal, 3 EXR, 4 6 x 6, 5 Bayer
    QList<float> lensInfo;
    std::pair<double, double> whiteXY{0.3324, 0.3474};
    std::vector<std::vector<unsigned>> histograms;
    std::vector<unsigned short> blackLevels;
    std::vector<double> asShotNeutral;
    std::vector<double> autoNeutral;
    std::vector<double> cameraWhite;   // SetWhiteXY
    std::vector<float> linearizationTable;  // BuildLinearizationTable
    std::vector<uint32_t> defaultCropOrigin;
    std::vector<uint32_t> defaultCropSize;
    std::vector<uint32_t> linearizationCurve;
    MatrixD cameraToPCS;               // SetWhiteXY
    MatrixD colorMatrix1, colorMatrix2;
    MatrixD forwardMatrix1, forwardMatrix2;
    MatrixD cameraCalibration1, cameraCalibration2;
    MatrixD reductionMatrix1, reductionMatrix2;
    MatrixD analogBalance;
    const DataStorage::raw_1d_function* toneFunction;  // not owned
    DataStorage::raw_1d_table toneTable;

    // ---- levels, white balance and scaling
    // Makes the pattern relative to the first pixel of the active area. A pattern
    // shorter than its repeat (16 or 36 bytes) is first padded with 0.
    void MovingMosaic();
    // 65,536 linear values indexed by raw value, divided by whiteLevel. Throws
    // FileFormatError "Damaged file!" for whiteLevel 0.
    void BuildLinearizationTable();
    // Replaces a 16-bit or float plane by a float plane in which each colour
    // channel's black is 0 and the white level 1 (not clamped above). Throws
    // "Damaged file!" when a channel's black is at or above the white level.
    void Linearize(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    static void SetWhiteBalance(DataStorage::PixelPlane& plane, const float* factors,
                                DataStorage::ProgressData* progress);
    static void UnsetWhiteBalance(DataStorage::PixelPlane& plane, const float* factors,
                                  DataStorage::ProgressData* progress);
    // Low clip point: the first index from 0 up at which count x 256 reaches the threshold, else 0.
    static unsigned GetMinimum(const std::vector<unsigned>& histogram, unsigned threshold);
    // High clip point: the first index from the top down at which count x 256
    // reaches the threshold; 0 for threshold 0, fewer than 3 bins, or none.
    static unsigned GetMaximum(const std::vector<unsigned>& histogram, unsigned threshold);
    // The camera neutral of the brightest 1/256 of each channel over its black.
    static std::vector<double> GetAutoWhiteBalance(const std::vector<std::vector<unsigned>>& histograms,
                                                   const std::vector<unsigned short>& black);
    // ---- demosaic
    // Both work in place through 32-bit float rows, with memory proportional to
    // the width, take one progress step per written row (the stage is closed on
    // every exit) and throw FileFormatError "Canceled by user" when the user
    // cancels: the rows written so far stay developed, the rest stay mosaic.
    // Both throw "Damaged file!" before touching the plane when the pattern
    // (the 8-row table of SensorColor) has fewer than 16 bytes or an entry
    // beyond the plane's colours.
    //
    // Bayer (2x2 pattern, 0 red, 1 green, 2 blue): an edge-directed
    // interpolation into Red, Green and Blue; each pixel keeps its own sample.
    // Planes of fewer than 8 rows or 2 columns stay as they are.
    static void DeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                         DataStorage::ProgressData* progress);
    // Four colours (0 green, 1 cyan, 2 magenta, 3 yellow, two per row): the
    // Green, Cyan, Magenta and Yellow channels through brightness and two
    // smoothed colour differences. Planes of fewer than 2 rows or 2 columns
    // stay as they are.
    static void GCMYDeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                             DataStorage::ProgressData* progress);
    // The Fujifilm layouts. Each works in place through 32-bit float RGB rows
    // of memory proportional to the width, takes one progress step per written
    // row and throws "Canceled by user" like the two above; each throws
    // "Damaged file!" before touching the plane when the pattern is shorter
    // than its table or holds an entry above 2. Every pixel keeps its own
    // sample; no output is negative. Rows beyond the image stand for the
    // nearest real row of the same pattern phase.
    //
    // The diagonal layout, stored in staggered rows (the odd columns of a row
    // half a row lower than the even ones), green in every other column (the
    // even ones when the first entry is green); the 4 x 4 table of
    // SensorColor2. Interpolated along both diagonals of the lattice, the
    // flatter one chosen per pixel. Planes of fewer than 6 rows or 4 columns
    // stay as they are. Turn45 then puts it on a square grid.
    static void FujiDeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                             DataStorage::ProgressData* progress);
    // X-Trans: the 6 x 6 table of SensorColor6x6, interpolated along rows and
    // along columns, the flatter one chosen per pixel. Planes of fewer than 8
    // rows or 6 columns stay as they are.
    static void FujiDeMosaic6x6(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                DataStorage::ProgressData* progress);
    // EXR: staggered rows like the diagonal layout, colours in pairs of
    // columns (the 8-row table of SensorColorEXR), interpolated along the
    // stored row and along the column. Planes of fewer than 6 rows or 4
    // columns stay as they are. Turn45 then puts it on a square grid.
    static void FujiDeMosaicEXR(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                DataStorage::ProgressData* progress);
    // Resamples a demosaiced plane of staggered rows onto a square grid of
    // floor(W / sqrt 2 + 0.5) by floor(H * sqrt 2 + 0.5) pixels (four-tap
    // cubics, not below 0), and swaps it in: Red, Green, Blue and an unfilled
    // Alpha, 32-bit float, no profile. One progress step per output row;
    // cancelled ("Canceled by user") the plane is unchanged. Planes of fewer
    // than 6 rows or 4 columns stay as they are.
    static void Turn45(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // Resamples the plane by the pixel aspect factors (bicubic). Throws
    // FileFormatError with the image size messages for factors that are not
    // finite and positive or a new size beyond the limits, before allocating.
    static void AdjustToScale(DataStorage::PixelPlane& plane, float scaleH, float scaleV);
    // Pulls bright camera colours toward a neutral highlight (three-colour planes).
    void FixGreen(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // Replaces the plane by itself mirrored and turned as the TIFF/EXIF
    // Orientation code says (2 to 4 keep the size, 5 to 8 exchange width and
    // height), so that it displays upright. Code 1 returns at once; any other
    // code gives an equal copy. Every channel is turned, and constant channels and
    // tiles stay constant.
    static void Rotate(DataStorage::PixelPlane& plane, uint16_t orientation);

    // ---- colour
    // The white chromaticity at which the camera neutral is neutral.
    std::pair<double, double> NeutralToXY(const std::vector<double>& neutral);
    // The XYZ-to-camera matrix for the white, blended between the two
    // calibrations by reciprocal temperature; the outputs likewise when given.
    MatrixD FindXYZtoCamera(const std::pair<double, double>& white, MatrixD* forward, MatrixD* reduction,
                            MatrixD* calibration);
    // Sets cameraWhite, whiteBalance and cameraToPCS for the white. Throws
    // MatrixError "Matrix operator* error" before writing anything when
    // colorCount is outside 1 to 4 or the colour matrix has fewer rows.
    void SetWhiteXY(const std::pair<double, double>& white);
    // The white point of the shot, its matrices and the temperatures and tints.
    // Throws FileFormatError "Damaged file!" for a non-finite result.
    void PreTransform();
    void BuildToneCurve();
    static void ConvertToProPhotoRGB(DataStorage::PixelPlane& plane, const MatrixD& cameraToPCS,
                                     DataStorage::ProgressData* progress);
    static void ConvertFromProPhotoRGB(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    static void SetToneCurve(DataStorage::PixelPlane& plane, const DataStorage::raw_1d_table& table,
                             DataStorage::ProgressData* progress);
    static void SetGamma(DataStorage::PixelPlane& plane, const DataStorage::raw_1d_function& encode,
                         DataStorage::ProgressData* progress);
    static unsigned char CfaRgb(int code);
    static unsigned char CfaGcmy(int code);
    static void RGBtoLAB(LabStruct<float>& lab, const RGBstruct<unsigned short>& rgb);
    static void LABtoRGB(RGBstruct<unsigned short>& rgb, const LabStruct<float>& lab);

    // ---- record
    // Writes the container "FILTER_Raw" inside "TMP" of the node; `flag` adds
    // the tone curve, the matrices, the temperatures and the automatic white.
    void SetRawMetaData(PContainerNode& node, bool flag);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
