#pragma once
// The DNG file record: one DNG file's raw directory read into the fields of a
// TIFF directory (TiffFileStruct) and of the sensor model (CameraSensor), with
// the DNG fields of its own: version, black deltas, opcode lists, hue and
// saturation maps, tone curve and the shadow settings.
//
// The steps, in the order a load takes them: ReadMetaData (the tag engine's
// tree interpreted: identity and colour tags of IFD0, the raw directory's
// image-data and layout tags, per-camera margins, the composed colour
// matrices), SetCodec (the sample decoder for Compression and bit depth), and
// ReadImage (the raw samples at full size, cropped to the active area, black
// deltas removed, each sample in the channel of its filter colour).
//
// Untrusted input: ReadMetaData ends with the checks that every later step
// relies on (sizes within the image limits, a depth, compression and sample
// count the readers serve, a pattern the colour tables can hold, channel
// counts that agree with the reader, finite matrices, black below white), so
// no reader sizes a buffer from a field that has not been checked. What the
// readers cannot serve is refused with "Unsupported file", what contradicts
// itself with "Damaged file!".

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/ImageInfoStruct.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/tiff/TiffFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// A vector whose element access past its end reads a shared 0, so that a
// reader may index it by any column or row.
template <typename T>
class SafeVector : public std::vector<T> {
public:
    using std::vector<T>::vector;
    const T& operator[](size_t i) const
    {
        static const T null{};
        return i < this->size() ? std::vector<T>::operator[](i) : null;
    }
};

// One entry of a hue/saturation map or look table.
struct HSBModify {
    float hueShift = 0.0f;  // degrees
    float satScale = 0.0f;
    float valScale = 0.0f;
};

// One step of an opcode list.
class OpcodeData {
public:
    virtual ~OpcodeData();
    virtual void Apply(DataStorage::PixelPlane& plane, unsigned short whiteLevel) const = 0;
};

// The polynomial sample mapping: every RowPitch-th row and ColPitch-th column
// of Area (plane coordinates, right and bottom exclusive) in the selected
// colour planes becomes c0 + c1 x + ... + cD x^D of x = sample / scale, then
// times the scale again (the white level for 16-bit planes, rounded to the
// nearest integer and limited to 0..65535; 1 for float planes, limited above
// by 1).
class MapPolynomial : public OpcodeData {
public:
    static constexpr uint32_t kMaxDegree = 8;

    void Apply(DataStorage::PixelPlane& plane, unsigned short whiteLevel) const override;

    RectT<int32_t> Area;
    int32_t Plane = 0;
    int32_t Planes = 0;
    uint32_t RowPitch = 1;
    uint32_t ColPitch = 1;
    std::vector<double> Coefficients;
    uint8_t FourColor = 0;
};

using OpcodeList = std::vector<std::shared_ptr<OpcodeData>>;

// One application of a hue/saturation map or look table to the Red, Green and
// Blue channels of a float plane, in place, tile by tile. The map holds H x S x V
// entries, value-major, then hue, then saturation; Init needs S >= 2 and as many
// entries as the divisions give (the record's maps are checked so at load).
class HueSatMapProcessor {
public:
    void Init(DataStorage::PixelPlane& plane, int32_t hues, int32_t sats, int32_t vals, const HSBModify* map);
    void Process(const RectT<int>& rect);
    // `index`: row x 64 + column inside the current tile.
    void ProcessPixel(int index);

private:
    DataStorage::PixelPlane* m_plane = nullptr;
    float* m_tile[3] = {nullptr, nullptr, nullptr};
    int32_t m_hues = 0, m_sats = 0, m_vals = 1;
    float m_hueScale = 0.0f, m_satScale = 0.0f, m_valScale = 0.0f;
    int32_t m_maxHue = 0, m_maxSat = 0, m_maxVal = 0;
    int32_t m_hueStep = 0, m_valStep = 0;
    const HSBModify* m_map = nullptr;
};

class DngFileStruct : public TiffFileStruct, public CameraSensor {
public:
    // Reads the header's byte-order mark; neither "II" nor "MM" (or no device)
    // throws "Can not create DngFileStruct!".
    explicit DngFileStruct(QIODevice* device);
    ~DngFileStruct() override;

    // Fills the record from the file's directories. False when the file holds
    // no usable raw directory (no IFD0, no directory of full resolution, no
    // strip or tile offsets, no colour planes, an empty crop). Throws
    // FileFormatError for what the readers cannot serve or what is damaged.
    bool ReadMetaData(PContainerNode root) override;

    // Installs the sample decoder for Compression, tiles, depth and version.
    using BaseReadWrite::SetCodec;
    void SetCodec();

    // The raw image at full size into `plane` (see the reader family below).
    // Throws "Read error!" when data runs out and "Canceled by user".
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    // The opcodes of one OpcodeList tag; never throws (a list ends quietly at
    // data that runs short).
    OpcodeList CreateOpcodeList(const QByteArray& bytes) const;

    // The Deflate row length in bytes that SetCodec passes.
    uint64_t DeflateRowBytes() const;
    // The category-16 flag of the lossless JPEG decoders (versions below 1.1).
    bool Category16() const;

    // The reader family: one instance of ReadFull per stored type, channel
    // count and colour functor.
#define OMBRI_DNG_READERS(name)                                                                                    \
    void ReadFull##name##Float16(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);             \
    void ReadFull##name##Float24(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);             \
    void ReadFull##name##Float32(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);             \
    void ReadFull##name##UInt16(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    OMBRI_DNG_READERS(RGBA)
    OMBRI_DNG_READERS(RGB)
    OMBRI_DNG_READERS(CFA)
    OMBRI_DNG_READERS(StaggeredCFA)
    OMBRI_DNG_READERS(GCMY)
    OMBRI_DNG_READERS(CFA6x6)
    OMBRI_DNG_READERS(EXR)
    OMBRI_DNG_READERS(Mono)
#undef OMBRI_DNG_READERS
    void ReadFullRGBAUInt8(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadFullRGBUInt8(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    // ---- reduced-size readers (DngReducedReaders.cpp)
    // A plane about half the active size (a quarter of the width for the
    // staggered layout) in which pixel (X, Y) gathers, per colour, what the
    // full-size reader gives the active cells of columns S X and S X + 1 of
    // rows 2Y and 2Y + 1 (staggered: columns S X to S X + 3 of row 2Y); a
    // later cell of the same colour replaces an earlier one. Throws "Read
    // error!", "Canceled by user" and, for a channel count the plane cannot
    // hold, "Unsupported file".
    void ReadReducedImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
#define OMBRI_DNG_REDUCED(name)                                                                                   \
    void ReadReduced##name##Float16(DataStorage::PixelPlane& plane, DataStorage::ChannelSet channels,             \
                                    DataStorage::ProgressData* progress);                                         \
    void ReadReduced##name##Float24(DataStorage::PixelPlane& plane, DataStorage::ChannelSet channels,             \
                                    DataStorage::ProgressData* progress);                                         \
    void ReadReduced##name##Float32(DataStorage::PixelPlane& plane, DataStorage::ChannelSet channels,             \
                                    DataStorage::ProgressData* progress);                                         \
    void ReadReduced##name##UInt16(DataStorage::PixelPlane& plane, DataStorage::ChannelSet channels,              \
                                   DataStorage::ProgressData* progress);
    OMBRI_DNG_REDUCED(RGBA)
    OMBRI_DNG_REDUCED(RGB)
    OMBRI_DNG_REDUCED(CFA)
    OMBRI_DNG_REDUCED(StaggeredCFA)
    OMBRI_DNG_REDUCED(GCMY)
    OMBRI_DNG_REDUCED(CFA6x6)
    OMBRI_DNG_REDUCED(Mono)
#undef OMBRI_DNG_REDUCED
    void ReadReducedRGBAUInt8(DataStorage::PixelPlane& plane, DataStorage::ChannelSet channels,
                              DataStorage::ProgressData* progress);
    void ReadReducedRGBUInt8(DataStorage::PixelPlane& plane, DataStorage::ChannelSet channels,
                             DataStorage::ProgressData* progress);
    // The sides of the plane ReadReducedImage makes.
    SizeT<int> ReducedSize() const;
    // The reduced readers fold the cells of whole pixels through a plan of
    // where each channel comes from; true folds every cell one by one as the
    // cell rule states it, which the tests compare the plan with.
    bool reducedCellByCell = false;
    // Threads of the Deflate tile reads and of the uncompressed strip read:
    // 0 takes the hardware's (at most 8), 1 reads on the calling thread alone.
    unsigned readThreads = 0;

    // ---- development (DngDevelop.cpp)
    // The white level of each colour channel from its histogram (the level the
    // brightest 1/256 of its samples reach), AutoNeutral from them and, when
    // the file has no as-shot white, AsShotNeutral. Run after Linearize; the
    // plane is only read. One member per sensor layout.
    void MaximumRGB(const DataStorage::PixelPlane& plane);
    void MaximumRGBA(const DataStorage::PixelPlane& plane);
    void MaximumEXR(const DataStorage::PixelPlane& plane);
    void MaximumGCMY(const DataStorage::PixelPlane& plane);
    void MaximumCFA6x6(const DataStorage::PixelPlane& plane);
    void MaximumMono(const DataStorage::PixelPlane& plane);
    void MaximumStaggeredCFA(const DataStorage::PixelPlane& plane);
    void MaximumCFA(const DataStorage::PixelPlane& plane);
    // The white level of a reduced plane of a four-colour or 6 x 6 sensor:
    // each channel of a pixel counts only when a site of its cell carried it.
    void ReducedMaximumGCMY(const DataStorage::PixelPlane& plane);
    void ReducedMaximum6x6(const DataStorage::PixelPlane& plane);
    // The member of the full-size loads for this record's layout.
    void MeasureWhiteLevel(const DataStorage::PixelPlane& plane);
    // Baseline exposure composed with the profile tone curve (or ToneFunction)
    // into the tone table.
    void BuildToneCurve();
    // The shot's white, matrices, white balance, temperatures and tints, and
    // the hue/saturation map blended for the as-shot temperature. Throws
    // MatrixError for matrices that cannot be inverted and "Damaged file!"
    // for a non-finite result.
    void PreTransform();
    // Camera colour (or grey) to linear ProPhoto RGB, then the hue/saturation
    // map and the look table.
    void Transform(DataStorage::PixelPlane& plane);
    // Applies an opcode list with the white level saturated to 16 bits.
    void ApplyOpcodes(const OpcodeList& list, DataStorage::PixelPlane& plane) const;
    // The container "STD": resolution, Width x Height, Make, Model, Author, Copyright.
    void AddStdContainer(PContainerNode root);
    // Reads the tag set; the developed size (scaled, turned), depth, RGB.
    // False, `info` untouched, when the tag set cannot be read; false with
    // `info` filled for an empty raw image.
    bool GetImageInfo(ImageInfoStruct& info);
    // The embedded reduced images' sizes (turned), then the half-size raw preview's.
    std::list<SizeT<int>> GetSizesOfImages(PContainerNode root);
    // The smallest embedded reduced image whose larger side reaches `size`,
    // decoded into `plane`; false when none fits or it cannot be decoded.
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
                       DataStorage::ProgressData* progress);
    // The developed size that "STD" and the image information report.
    SizeT<int> ScaledSize() const;

    // ---- DNG fields
    uint32_t DNGVersion = 0;
    bool UseAutoWhiteBalance = false;
    bool SwapSamplePairs = false;
    bool Monochrome = false;
    uint32_t DefaultBlackRender = 0;
    double Shadows = 5.0;
    double ShadowScale = 1.0;
    SafeVector<short> BlackLevelDeltaH;
    SafeVector<short> BlackLevelDeltaV;
    OpcodeList OpcodeList1, OpcodeList2, OpcodeList3;
    int32_t HueSatMapDims[3] = {0, 0, 1};
    int32_t LookTableDims[3] = {0, 0, 1};
    std::vector<HSBModify> HueSatMapData1, HueSatMapData2, LookTableData, HueSatMap;
    std::vector<std::pair<float, float>> ProfileToneCurve;
    // The raw directory's offsets (StripOffsets, else TileOffsets) and the
    // next one a reader opens.
    std::vector<uint32_t> DataOffsets;
    uint32_t DataOffsetIndex = 0;
    // The depth of the packed samples SetCodec installed a decoder for (10, 12
    // or 14), else 0.
    uint32_t PackedBits = 0;

    // Decodes `rows` stored rows of `perRow` samples each and returns the
    // samples decoded. Packed rows start on a byte: the bits after a row's
    // last sample are padding, dropped before the next row.
    template <typename T>
    int64_t ReadStoredRows(T* samples, size_t perRow, size_t rows)
    {
        return ReadDecoded(samples, unsigned(perRow * rows));
    }
    int64_t ReadStoredRows(uint16_t* samples, size_t perRow, size_t rows);
    // CFAPlaneColor: the colour code of each plane index of CFAPattern.
    QByteArray CFAPlaneColor;

    static constexpr uint32_t kMaxSide = 262144;
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 31;

private:
    void readIdentity(const PContainerNode& ifd0);
    void readColourTags(const PContainerNode& ifd0);
    void readRawDirectory(const PContainerNode& raw);
    void readExif(const PContainerNode& root);
    void completeCalibration();
    void applyCameraMargins();
    void applyLayout(uint32_t blackRepeatRows, uint32_t blackRepeatCols);
    // Refuses a raw directory without a tag its image needs (the size, sample
    // layout and compression, the strips or tiles covering it, and for a
    // colour mosaic its pattern and ColorMatrix1), or of a size past the limits.
    void checkRawDirectory(const PContainerNode& ifd0, const PContainerNode& raw) const;
    // The refusals every reader relies on; see the file comment.
    void checkReadable(const QByteArray& rawPattern) const;
    // The reader of the directory's layout and sample type; null when none.
    using Reader = void (DngFileStruct::*)(DataStorage::PixelPlane&, DataStorage::ProgressData*);
    Reader chooseReader() const;
    // Colour channels of the plane ReadImage makes.
    unsigned planeColours() const;
    unsigned readerSlots(Reader r) const;

    template <typename Stored, unsigned N, class Functor>
    friend struct DngFullReader;
    template <typename Stored, class Functor, unsigned S, unsigned N>
    friend struct DngReducedReader;
    template <typename Stored, class Functor, unsigned S, unsigned N>
    void ReadReduced(DataStorage::PixelPlane& plane, const DataStorage::ChannelSet& channels,
                     DataStorage::ProgressData* progress);
    using ReducedReaderFn = void (DngFileStruct::*)(DataStorage::PixelPlane&, DataStorage::ChannelSet,
                                                    DataStorage::ProgressData*);
    ReducedReaderFn chooseReducedReader(unsigned& colourSlots) const;
    DataStorage::ChannelSet sensorChannels() const;
    // The histogram pass shared by the full and reduced white-level steps:
    // maxima, AutoNeutral and, when asked, AsShotNeutral from `histograms`.
    void settleWhite(unsigned channels);
    // The raw preview gets the pixel-aspect scaling of the full load.
    bool rawPreviewScales() const;
    template <class Functor>
    void measureReducedWhite(const DataStorage::PixelPlane& plane, unsigned channels);

    bool m_temperaturesExchanged = false;

    template <class Functor>
    void measureWhite(const DataStorage::PixelPlane& plane, unsigned channels, unsigned perPixel);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
