/*
 * Reads Olympus raw files and turns their sensor data into pixels. ReadMetaData comes first: it
 * takes size, strips, colour pattern, levels and white balance from the tags, and its flags decide
 * which codec SetCodec installs. sensorRow then hands out decoded rows in stored order, and the
 * image readers place them in the plane as a mosaic or as half-size pixels. They share one strip
 * cursor, stripIndex and rowsInStrip, so a second reading must start with seekFirstStrip and a new
 * codec, as LoadThumbnail does.
 */
#include "fileformat/raw/OrfFileStruct.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>
#include <set>

#include "fileformat/FileFormatError.h"
#include "fileformat/common/JpegFileStruct.h"
#include "fileformat/raw/RawCameraMatrices.h"
#include "fileformat/raw/RawNoteHelpers_p.h"
#include "fileformat/rawcodecs/OlympusHuffmanCodec.h"
#include "fileformat/rawcodecs/Packed12BitR.h"
#include "fileformat/rawcodecs/PackedRaw.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/rawdev/SensorColor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// A tag number and the name it is filed under. A number has a meaning only within its directory:
// 0x0100 is ThumbnailImage in the main note, CameraType2 in the equipment directory and
// WB_RBLevels in image processing. The names are lookup keys as well as labels: ReadMetaData asks
// for BlackLevel2, LensType or RedBalance and LoadThumbnail for ThumbnailImage, so after renaming
// such a row the value counts as absent.
struct OrfTagName {
    unsigned tag;
    const char* name;
};

// 117 named of 117
const OrfTagName kOrfMainTags[] = {
    {0x0000, "MakerNoteVersion"}, {0x0001, "MinoltaCameraSettingsOld"}, {0x0003, "MinoltaCameraSettings"},
    {0x0040, "CompressedImageSize"}, {0x0081, "PreviewImageData"}, {0x0088, "PreviewImageStart"},
    {0x0089, "PreviewImageLength"}, {0x0100, "ThumbnailImage"}, {0x0104, "BodyFirmwareVersion"},
    {0x0200, "SpecialMode"}, {0x0201, "Quality"}, {0x0202, "Macro"}, {0x0203, "BWMode"},
    {0x0204, "DigitalZoom"}, {0x0205, "FocalPlaneDiagonal"}, {0x0206, "LensDistortionParams"},
    {0x0207, "CameraType"}, {0x0208, "TextInfo"}, {0x0209, "CameraID"}, {0x020B, "EpsonImageWidth"},
    {0x020C, "EpsonImageHeight"}, {0x020D, "EpsonSoftware"}, {0x0280, "PreviewImage"},
    {0x0300, "PreCaptureFrames"}, {0x0301, "WhiteBoard"}, {0x0302, "OneTouchWB"},
    {0x0303, "WhiteBalanceBracket"}, {0x0304, "WhiteBalanceBias"}, {0x0403, "SceneMode"},
    {0x0404, "SerialNumber"}, {0x0405, "Firmware"}, {0x0E00, "PrintIM"}, {0x0F00, "DataDump"},
    {0x0F01, "DataDump2"}, {0x0F04, "ZoomedPreviewStart"}, {0x0F05, "ZoomedPreviewLength"},
    {0x0F06, "ZoomedPreviewSize"}, {0x1000, "ShutterSpeedValue"}, {0x1001, "ISOValue"},
    {0x1002, "ApertureValue"}, {0x1003, "BrightnessValue"}, {0x1004, "FlashMode"}, {0x1005, "FlashDevice"},
    {0x1006, "ExposureCompensation"}, {0x1007, "SensorTemperature"}, {0x1008, "LensTemperature"},
    {0x1009, "LightCondition"}, {0x100A, "FocusRange"}, {0x100B, "FocusMode"}, {0x100C, "ManualFocusDistance"},
    {0x100D, "ZoomStepCount"}, {0x100E, "FocusStepCount"}, {0x100F, "Sharpness"}, {0x1010, "FlashChargeLevel"},
    {0x1011, "ColorMatrix"}, {0x1012, "BlackLevel"}, {0x1013, "ColorTemperatureBG"},
    {0x1014, "ColorTemperatureRG"}, {0x1015, "WBMode"}, {0x1017, "RedBalance"}, {0x1018, "BlueBalance"},
    {0x1019, "ColorMatrixNumber"}, {0x101A, "SerialNumber"}, {0x101B, "ExternalFlashAE1_0"},
    {0x101C, "ExternalFlashAE2_0"}, {0x101D, "InternalFlashAE1_0"}, {0x101E, "InternalFlashAE2_0"},
    {0x101F, "ExternalFlashAE1"}, {0x1020, "ExternalFlashAE2"}, {0x1021, "InternalFlashAE1"},
    {0x1022, "InternalFlashAE2"}, {0x1023, "FlashExposureComp"}, {0x1024, "InternalFlashTable"},
    {0x1025, "ExternalFlashGValue"}, {0x1026, "ExternalFlashBounce"}, {0x1027, "ExternalFlashZoom"},
    {0x1028, "ExternalFlashMode"}, {0x1029, "Contrast"}, {0x102A, "SharpnessFactor"}, {0x102B, "ColorControl"},
    {0x102C, "ValidBits"}, {0x102D, "CoringFilter"}, {0x102E, "OlympusImageWidth"},
    {0x102F, "OlympusImageHeight"}, {0x1030, "SceneDetect"}, {0x1031, "SceneArea"}, {0x1033, "SceneDetectData"},
    {0x1034, "CompressionRatio"}, {0x1035, "PreviewImageValid"}, {0x1036, "PreviewImageStart"},
    {0x1037, "PreviewImageLength"}, {0x1038, "AFResult"}, {0x1039, "CCDScanMode"}, {0x103A, "NoiseReduction"},
    {0x103B, "FocusStepInfinity"}, {0x103C, "FocusStepNear"}, {0x103D, "LightValueCenter"},
    {0x103E, "LightValuePeriphery"}, {0x103F, "FieldCount"}, {0x2010, "EquipmentIFD"},
    {0x2020, "CameraSettingsIFD"}, {0x2030, "RawDevelopmentIFD"}, {0x2031, "RawDev2IFD"},
    {0x2040, "ImageProcessingIFD"}, {0x2050, "FocusInfoIFD"}, {0x2100, "Olympus2100IFD"},
    {0x2200, "Olympus2200IFD"}, {0x2300, "Olympus2300IFD"}, {0x2400, "Olympus2400IFD"},
    {0x2500, "Olympus2500IFD"}, {0x2600, "Olympus2600IFD"}, {0x2700, "Olympus2700IFD"},
    {0x2800, "Olympus2800IFD"}, {0x2900, "Olympus2900IFD"}, {0x3000, "RawInfoIFD"}, {0x4000, "MainInfoIFD"},
    {0x5000, "UnknownInfoIFD"},
};

// 24 named of 24
const OrfTagName kOrfEquipmentTags[] = {
    {0x0000, "EquipmentVersion"}, {0x0100, "CameraType2"}, {0x0101, "SerialNumber"},
    {0x0102, "InternalSerialNumber"}, {0x0103, "FocalPlaneDiagonal"}, {0x0104, "BodyFirmwareVersion"},
    {0x0201, "LensType"}, {0x0202, "LensSerialNumber"}, {0x0203, "LensModel"}, {0x0204, "LensFirmwareVersion"},
    {0x0205, "MaxApertureAtMinFocal"}, {0x0206, "MaxApertureAtMaxFocal"}, {0x0207, "MinFocalLength"},
    {0x0208, "MaxFocalLength"}, {0x020A, "MaxApertureAtCurrentFocal"}, {0x020B, "LensProperties"},
    {0x0301, "Extender"}, {0x0302, "ExtenderSerialNumber"}, {0x0303, "ExtenderModel"},
    {0x0304, "ExtenderFirmwareVersion"}, {0x1000, "FlashType"}, {0x1001, "FlashModel"},
    {0x1002, "FlashFirmwareVersion"}, {0x1003, "FlashSerialNumber"},
};

// 54 named of 54
const OrfTagName kOrfCameraSettingsTags[] = {
    {0x0000, "CameraSettingsVersion"}, {0x0100, "PreviewImageValid"}, {0x0101, "PreviewImageStart"},
    {0x0102, "PreviewImageLength"}, {0x0200, "ExposureMode"}, {0x0201, "AELock"}, {0x0202, "MeteringMode"},
    {0x0203, "ExposureShift"}, {0x0300, "MacroMode"}, {0x0301, "FocusMode"}, {0x0302, "FocusProcess"},
    {0x0303, "AFSearch"}, {0x0304, "AFAreas"}, {0x0305, "AFPointSelected"}, {0x0307, "AFFineTuneAdj"},
    {0x0400, "FlashMode"}, {0x0401, "FlashExposureComp"}, {0x0403, "FlashRemoteControl"},
    {0x0404, "FlashControlMode"}, {0x0405, "FlashIntensity"}, {0x0406, "ManualFlashStrength"},
    {0x0500, "WhiteBalance2"}, {0x0501, "WhiteBalanceTemperature"}, {0x0502, "WhiteBalanceBracket"},
    {0x0503, "CustomSaturation"}, {0x0504, "ModifiedSaturation"}, {0x0505, "ContrastSetting"},
    {0x0506, "SharpnessSetting"}, {0x0507, "ColorSpace"}, {0x0509, "SceneMode"}, {0x050A, "NoiseReduction"},
    {0x050B, "DistortionCorrection"}, {0x050C, "ShadingCompensation"}, {0x050D, "CompressionFactor"},
    {0x050F, "Gradation"}, {0x0520, "PictureMode"}, {0x0521, "PictureModeSaturation"},
    {0x0522, "PictureModeHue"}, {0x0523, "PictureModeContrast"}, {0x0524, "PictureModeSharpness"},
    {0x0525, "PictureModeBWFilter"}, {0x0526, "PictureModeTone"}, {0x0527, "NoiseFilter"},
    {0x0529, "ArtFilter"}, {0x052C, "MagicFilter"}, {0x0600, "DriveMode"}, {0x0601, "PanoramaMode"},
    {0x0603, "ImageQuality2"}, {0x0604, "ImageStabilization"}, {0x0900, "ManometerPressure"},
    {0x0901, "ManometerReading"}, {0x0902, "ExtendedWBDetect"}, {0x0903, "LevelGaugeRoll"},
    {0x0904, "LevelGaugePitch"},
};

// 14 named of 14
const OrfTagName kOrfRawDevelopmentTags[] = {
    {0x0000, "RawDevVersion"}, {0x0100, "RawDevExposureBiasValue"}, {0x0101, "RawDevWhiteBalanceValue"},
    {0x0102, "RawDevWBFineAdjustment"}, {0x0103, "RawDevGrayPoint"}, {0x0104, "RawDevSaturationEmphasis"},
    {0x0105, "RawDevMemoryColorEmphasis"}, {0x0106, "RawDevContrastValue"}, {0x0107, "RawDevSharpnessValue"},
    {0x0108, "RawDevColorSpace"}, {0x0109, "RawDevEngine"}, {0x010A, "RawDevNoiseReduction"},
    {0x010B, "RawDevEditStatus"}, {0x010C, "RawDevSettings"},
};

// 23 named of 23
const OrfTagName kOrfRawDevelopment2Tags[] = {
    {0x0000, "RawDevVersion"}, {0x0100, "RawDevExposureBiasValue"}, {0x0101, "RawDevWhiteBalance"},
    {0x0102, "RawDevWhiteBalanceValue"}, {0x0103, "RawDevWBFineAdjustment"}, {0x0104, "RawDevGrayPoint"},
    {0x0105, "RawDevContrastValue"}, {0x0106, "RawDevSharpnessValue"}, {0x0107, "RawDevSaturationEmphasis"},
    {0x0108, "RawDevMemoryColorEmphasis"}, {0x0109, "RawDevColorSpace"}, {0x010A, "RawDevNoiseReduction"},
    {0x010B, "RawDevEngine"}, {0x010C, "RawDevPictureMode"}, {0x010D, "RawDevPMSaturation"},
    {0x010E, "RawDevPMContrast"}, {0x010F, "RawDevPMSharpness"}, {0x0110, "RawDevPM_BWFilter"},
    {0x0111, "RawDevPMPictureTone"}, {0x0112, "RawDevGradation"}, {0x0113, "RawDevSaturation3"},
    {0x0119, "RawDevAutoGradation"}, {0x0120, "RawDevPMNoiseFilter"},
};

// 50 named of 52
const OrfTagName kOrfImageProcessingTags[] = {
    {0x0000, "ImageProcessingVersion"}, {0x0100, "WB_RBLevels"}, {0x0102, "WB_RBLevels3000K"},
    {0x0103, "WB_RBLevels3300K"}, {0x0104, "WB_RBLevels3600K"}, {0x0105, "WB_RBLevels3900K"},
    {0x0106, "WB_RBLevels4000K"}, {0x0107, "WB_RBLevels4300K"}, {0x0108, "WB_RBLevels4500K"},
    {0x0109, "WB_RBLevels4800K"}, {0x010A, "WB_RBLevels5300K"}, {0x010B, "WB_RBLevels6000K"},
    {0x010C, "WB_RBLevels6600K"}, {0x010D, "WB_RBLevels7500K"}, {0x010E, "WB_RBLevelsCWB1"},
    {0x010F, "WB_RBLevelsCWB2"}, {0x0110, "WB_RBLevelsCWB3"}, {0x0111, "WB_RBLevelsCWB4"},
    {0x0113, "WB_GLevel3000K"}, {0x0114, "WB_GLevel3300K"}, {0x0115, "WB_GLevel3600K"},
    {0x0116, "WB_GLevel3900K"}, {0x0117, "WB_GLevel4000K"}, {0x0118, "WB_GLevel4300K"},
    {0x0119, "WB_GLevel4500K"}, {0x011A, "WB_GLevel4800K"}, {0x011B, "WB_GLevel5300K"},
    {0x011C, "WB_GLevel6000K"}, {0x011D, "WB_GLevel6600K"}, {0x011E, "WB_GLevel7500K"}, {0x011F, "WB_GLevel"},
    {0x0200, "ColorMatrix"}, {0x0310, "CoringFilter"}, {0x0311, "CoringValues"}, {0x0600, "BlackLevel2"},
    {0x0610, "GainBase"}, {0x0611, "ValidBits"}, {0x0612, "CropLeft"}, {0x0613, "CropTop"},
    {0x0614, "CropWidth"}, {0x0615, "CropHeight"}, {0x1010, "NoiseReduction2"},
    {0x1011, "DistortionCorrection2"}, {0x1012, "ShadingCompensation2"}, {0x101C, "MultipleExposureMode"},
    {0x1103, "UnknownBlock"}, {0x1112, "AspectRatio"}, {0x1113, "AspectFrame"}, {0x1200, "FaceDetect"},
    {0x1201, "FaceDetectArea"},
};

// 19 named of 19
const OrfTagName kOrfFocusInfoTags[] = {
    {0x0000, "FocusInfoVersion"}, {0x0209, "AutoFocus"}, {0x0210, "SceneDetect"}, {0x0211, "SceneArea"},
    {0x0212, "SceneDetectData"}, {0x0300, "ZoomStepCount"}, {0x0301, "FocusStepCount"},
    {0x0303, "FocusStepInfinity"}, {0x0304, "FocusStepNear"}, {0x0305, "FocusDistance"}, {0x0308, "AFPoint"},
    {0x1201, "ExternalFlash"}, {0x1203, "ExternalFlashGuideNumber"}, {0x1204, "ExternalFlashBounce"},
    {0x1205, "ExternalFlashZoom"}, {0x1208, "InternalFlash"}, {0x1209, "ManualFlash"},
    {0x1500, "SensorTemperature"}, {0x1600, "ImageStabilization"},
};

// 36 named of 36
const OrfTagName kOrfRawInfoTags[] = {
    {0x0000, "RawInfoVersion"}, {0x0100, "WB_RBLevelsUsed"}, {0x0110, "WB_RBLevelsAuto"},
    {0x0120, "WB_RBLevelsShade"}, {0x0121, "WB_RBLevelsCloudy"}, {0x0122, "WB_RBLevelsFineWeather"},
    {0x0123, "WB_RBLevelsTungsten"}, {0x0124, "WB_RBLevelsEveningSunlight"},
    {0x0130, "WB_RBLevelsDaylightFluor"}, {0x0131, "WB_RBLevelsDayWhiteFluor"},
    {0x0132, "WB_RBLevelsCoolWhiteFluor"}, {0x0133, "WB_RBLevelsWhiteFluorescent"}, {0x0200, "ColorMatrix2"},
    {0x0310, "CoringFilter"}, {0x0311, "CoringValues"}, {0x0600, "BlackLevel2"}, {0x0601, "YCbCrCoefficients"},
    {0x0611, "ValidPixelDepth"}, {0x0612, "CropLeft"}, {0x0613, "CropTop"}, {0x0614, "CropWidth"},
    {0x0615, "CropHeight"}, {0x1000, "LightSource"}, {0x1001, "WhiteBalanceComp"},
    {0x1010, "SaturationSetting"}, {0x1011, "HueSetting"}, {0x1012, "ContrastSetting"},
    {0x1013, "SharpnessSetting"}, {0x2000, "CMExposureCompensation"}, {0x2001, "CMWhiteBalance"},
    {0x2002, "CMWhiteBalanceComp"}, {0x2010, "CMWhiteBalanceGrayPoint"}, {0x2020, "CMSaturation"},
    {0x2021, "CMHue"}, {0x2022, "CMContrast"}, {0x2023, "CMSharpness"},
};

// Searches the table from the top; N is deduced from the array, so a table can grow without a
// count to adjust. A number without a row still gets a name, with the number in decimal: 0x0010 in
// the main table gives "Unknown (16)".
template <size_t N>
QByteArray orfNameOf(const OrfTagName (&table)[N], unsigned tag)
{
    for (const OrfTagName& row : table)
        if (row.tag == tag)
            return QByteArray(row.name);
    return "Unknown (" + QByteArray::number(tag) + ")";
}

// The lens keys whose numbers are known; the others give an empty list.
const struct {
    // All three must match the bytes given to GetLensType.
    unsigned char first, second, third;
    float values[4];
} kOrfLenses[] = {
    {0, 1, 0, {50, 50, 2, 2}},         {0, 18, 0, {14, 45, 3.5f, 5.6f}},  {0, 22, 0, {17.5f, 45, 3.5f, 5.6f}},
    {0, 15, 0, {7, 14, 4, 4}},         {2, 4, 10, {7, 14, 4, 4}},         {1, 12, 0, {300, 800, 5.6f, 5.6f}},
    {2, 11, 10, {12.5f, 12.5f, 12, 12}}, {2, 3, 0, {14, 50, 3.8f, 5.6f}}, {2, 3, 1, {14, 50, 3.8f, 5.6f}},
};

// The right margin of cameras known by their cameraId. A camera without a row keeps 0, and the
// packed layout replaces either by 20.
const struct {
    uint32_t key;
    uint32_t right;
} kOrfRightMargins[] = {
    {0x116072F6, 16}, {0x65C77944, 4},  {0x66674260, 24}, {0x7CDC4805, 24},
    {0x8BC91868, 24}, {0xB8709EE2, 24}, {0xFF6E13DA, 24},
};

// The two bytes behind the byte-order mark, read as one word in the file's order: "RO" after "II"
// and "OR" after "MM" both give 0x4F52. The other accepted endings, "RS" and "SR", give 0x5352 and
// so do not count as standard.
constexpr uint16_t kOrfStandardWord = 0x4F52;

} // namespace

// QT_TRANSLATE_NOOP only marks the message for the translators; the base class receives it
// untranslated.
OrfFileStruct::OrfFileStruct(QIODevice* device)
    : RawFileStruct(device, QT_TRANSLATE_NOOP("FileFormat", "Can not create OrfFileStruct!"))
{
    outputWidth = outputHeight = 100;
}

OrfFileStruct::~OrfFileStruct() = default;

// The device must not be null. It is left at position 0, since peek does not advance, so a caller
// that needs its old position has to save it. A file shorter than four bytes gives a shorter array
// and matches none of the marks.
bool OrfFileStruct::IsOrf(QIODevice* device)
{
    if (!device->seek(0))
        return false;
    const QByteArray head = device->peek(4);
    return head == "IIRO" || head == "MMOR" || head == "IIRS" || head == "MMSR";
}

// Works in an order that matters: defaults first, then IFD0, EXIF and the maker note over them,
// and last the values derived from all of these. False means that the base class could not read
// the tags or that there is no IFD0; a single missing tag leaves the value set before it.
bool OrfFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    uint64_t at = 2;
    const uint16_t word = ReadWord(at);
    standardSignature = word == kOrfStandardWord;
    // Defaults for what the tags may leave out; bitsPerSample is replaced below when IFD0 has it.
    colorCount = 3;
    orientation = 1;
    bitsPerSample = 12;
    mosaicType = 5;
    cfaRepeatRows = cfaRepeatCols = 2;

    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (ifd0.IsEmpty())
        return false;
    if (HasValue(ifd0, "PhotometricInterpretation"))
        photometricInterpretation = FirstValue(ifd0, "PhotometricInterpretation").toUInt();
    ReadIfd0Texts(ifd0, true);
    if (HasValue(ifd0, "ImageWidth"))
        rawWidth = FirstValue(ifd0, "ImageWidth").toUInt();
    if (HasValue(ifd0, "ImageLength")) {
        const uint32_t length = FirstValue(ifd0, "ImageLength").toUInt();
        // The colour pattern repeats every two rows, so an odd height is rounded up: 2735 becomes
        // 2736, and sensorRow may fill row 2735 with zeros. The largest 32-bit value stays as it
        // is, because adding one would wrap it to 0.
        oddLength = (length & 1) != 0 && length < 0xFFFFFFFFu;
        rawHeight = oddLength ? length + 1 : length;
    }
    // Without the tag the whole picture counts as one strip, so rawHeight must be settled before
    // this.
    rowsPerStrip = HasValue(ifd0, "RowsPerStrip") ? FirstValue(ifd0, "RowsPerStrip").toUInt() : rawHeight;
    if (HasValue(ifd0, "BitsPerSample"))
        bitsPerSample = FirstValue(ifd0, "BitsPerSample").toUInt();
    stripOffsets.clear();
    const PDataNode nodeStripOffsets = ifd0.GetDataNode(QByteArray("StripOffsets"));
    for (const QVariant& v : nodeStripOffsets.Values())
        stripOffsets.push_back(v.toUInt());

    const std::vector<QVariant> counts = ifd0.GetDataNode(QByteArray("StripByteCounts")).Values();
    // A single strip of exactly 8/5 bytes a pixel, 16 bytes for every 10 pixels, is the packed
    // layout. At 4000 by 3000 that is 19200000 bytes: times 5 it equals 12000000 times 8. The
    // 18000000 bytes of plain 12-bit samples do not match.
    if (counts.size() == 1) {
        // In 64 bits: the product wraps in 32 above 536 million pixels.
        packedLayout = uint64_t(counts[0].toUInt()) * 5 == uint64_t(rawHeight) * rawWidth * 8;
    } else if (counts.size() >= 2) {
        // The first strip is taken as full, and its bytes divided by its rows give the size of a
        // row: 600000 bytes in 100 rows make 6000. A later strip of 300000 bytes then holds 50
        // rows, and fieldGap becomes 50.
        const uint32_t rowBytes = rowsPerStrip == 0 ? 0 : counts[0].toUInt() / rowsPerStrip;
        // No row size to count the rows of a short strip with.
        if (rowBytes == 0)
            damaged();
        for (const QVariant& c : counts) {
            const uint32_t rows = c.toUInt() / rowBytes;
            if (rows < rowsPerStrip) {
                // Only the first short strip counts. The readers of two-field pictures use the gap
                // to run the row counter up to the end of that strip; the cap keeps the value
                // within a signed 32-bit integer.
                fieldGap = int32_t(std::min<uint32_t>(rowsPerStrip - rows, 0x7FFFFFFF));
                break;
            }
        }
    }

    ReadExif(root, true);
    // A missing colour pattern does not fail the metadata; the image readers stop on it.
    cfaKnown = RawNotes::readExifCfa(root, cfaPattern);

    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    if (!note.IsEmpty()) {
        unsigned red = 0, blue = 0;
        const PContainerNode processing = note.GetSubContainer(QByteArray("ImageProcessingTags"));
        const PContainerNode rawInfo = note.GetSubContainer(QByteArray("RawInfoTags"));
        auto takeBlack = [&](const PContainerNode& c) {
            const PDataNode nodeBlackLevel2 = c.GetDataNode(QByteArray("BlackLevel2"));
            for (const QVariant& v : nodeBlackLevel2.Values())
                blackLevels.push_back(uint16_t(v.toUInt()));
        };
        // One directory supplies both the balance and the black levels. The raw info tags are
        // asked only when there are no image processing tags at all, even if those lack the
        // values.
        if (!processing.IsEmpty()) {
            const PDataNode levels = processing.GetDataNode(QByteArray("WB_RBLevels"));
            red = levels.GetValue(0).toUInt();
            blue = levels.GetValue(1).toUInt();
            takeBlack(processing);
        } else if (!rawInfo.IsEmpty()) {
            const PDataNode levels = rawInfo.GetDataNode(QByteArray("WB_RBLevelsUsed"));
            red = levels.GetValue(0).toUInt();
            blue = levels.GetValue(1).toUInt();
            takeBlack(rawInfo);
        }
        // The main note's own black level serves only when the chosen directory gave none, so the
        // two lists are not joined.
        if (blackLevels.empty()) {
            const PDataNode nodeBlackLevel = note.GetDataNode(QByteArray("BlackLevel"));
            for (const QVariant& v : nodeBlackLevel.Values())
                blackLevels.push_back(uint16_t(v.toUInt()));
        }
        // Both levels are needed. If either is zero, the main tags replace those they hold; if one
        // is still zero afterwards, whiteBalance stays untouched.
        if (red == 0 || blue == 0) {
            if (HasValue(note, "RedBalance"))
                red = FirstValue(note, "RedBalance").toUInt();
            if (HasValue(note, "BlueBalance"))
                blue = FirstValue(note, "BlueBalance").toUInt();
        }
        if (red != 0 && blue != 0) {
            // A level of 256 is a gain of 1: 512 gives 2.0, and the neutral computed below becomes
            // 0.5. Index 1, between the two, is left alone.
            whiteBalance[0] = float(red) / 256.0f;
            whiteBalance[2] = float(blue) / 256.0f;
        }
        const PContainerNode equipment = note.GetSubContainer(QByteArray("EquipmentTags"));
        if (!equipment.IsEmpty() && HasValue(equipment, "LensType")) {
            const PDataNode lens = equipment.GetDataNode(QByteArray("LensType"));
            // Byte 1 is not part of the key. Bytes 0, 2 and 3 holding 0, 1 and 0 find the row 50,
            // 50, 2, 2.
            lensInfo = GetLensType(static_cast<unsigned char>(GetDataNodeByte(lens, 0)),
                                   static_cast<unsigned char>(GetDataNodeByte(lens, 2)),
                                   static_cast<unsigned char>(GetDataNodeByte(lens, 3)));
        }
    }
    // The mark raised by the maker note holds only for 16-bit samples. SetCodec and the 7-byte
    // skip in sensorRow both rely on it, so it must be settled before the first row is read.
    if (bitsPerSample != 16)
        compressedMark = false;
    // The level every Olympus file is developed against, whatever its depth.
    whiteLevel = 4000;
    marginTop = marginLeft = marginBottom = 0;
    marginRight = 0;
    for (const auto& row : kOrfRightMargins)
        if (row.key == cameraId)
            marginRight = row.right;
    MovingMosaic();
    temperature1 = 2850.0;
    temperature2 = 6500.0;
    asShotNeutral.assign(size_t(colorCount), 1.0);
    // The neutral is the reciprocal of the gain, so whiteBalance must be final by now. Zero red
    // and blue levels were turned away above, as they would divide by zero here.
    for (uint32_t i = 0; i < colorCount && i < 4; ++i)
        asShotNeutral[i] = 1.0 / double(whiteBalance[i]);
    // Comes after the camera table, so that 20 wins over its margin, and before the geometry is
    // checked.
    if (packedLayout)
        marginRight = 20;
    CheckGeometry();
    stripIndex = 0;
    // Counting the strip as used up makes the first sensorRow open strip 0.
    rowsInStrip = rowsPerStrip;
    return true;
}

// Two headers are accepted. After "OLYMP" the entries follow in the byte order already set, with
// base 0; "OLYMPUS" brings a byte-order mark of its own and makes the start of the note the base.
// Another header, a count of zero or a failed read is no error: the tree then lacks the note or
// the rest of it.
void OrfFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int, std::set<unsigned int>*)
{
    // Its destructor runs on each way out, early returns and exceptions included. The note may
    // switch the byte order and moves the position, and the caller goes on reading with both.
    struct Restore {
        OrfFileStruct* s;
        unsigned short order;
        int64_t back;
        ~Restore()
        {
            s->SetByteOrder(order);
            s->Seek(uint64_t(back));
        }
    } restore{this, ByteOrder(), Position()};
    // Tags stored before an exception stay in the tree, so a damaged note costs its remaining
    // entries and not the whole file.
    try {
        unsigned char head[8];
        uint64_t at = offset;
        if (ReadBuffer(head, 8, at) != 8)
            return;
        if (!std::equal(head, head + 5, reinterpret_cast<const unsigned char*>("OLYMP")))
            return;
        if (!Seek(at))
            return;
        int base = 0;
        if (std::equal(head, head + 7, reinterpret_cast<const unsigned char*>("OLYMPUS"))) {
            // "II" reads little-endian, any other mark big-endian.
            SetByteOrder(ReadWord() == LittleEndian ? LittleEndian : BigEndian);
            // Steps over the word between the byte-order mark and the entry count.
            ReadWord();
            base = int(offset);
            // Only a first sign of compressed data; ReadMetaData drops it again unless the samples
            // have 16 bits.
            compressedMark = true;
        }
        const unsigned n = ReadWord();
        if (n == 0)
            return;
        PContainerNode note = RawNotes::makerNote(root);
        // Each sub-directory position once: entries pointing many times at
        // one large directory must not multiply the reading.
        std::set<unsigned int> read;
        for (unsigned i = 0; i < n; ++i) {
            PDataNode node;
            GetTiffTag(node, base);
            // The name must be set before the node is stored, since values are later looked up by
            // name.
            SetMakerNoteDescription(node);
            const unsigned id = node.GetAttribute("Id").toUInt();
            const char* name = nullptr;
            // The naming method that belongs to the directory, passed on so that one
            // readSubDirectory serves all seven kinds.
            void (OrfFileStruct::*describe)(PDataNode) = nullptr;
            switch (id) {
            case 0x2010: name = "EquipmentTags"; describe = &OrfFileStruct::SetEquipmentDescription; break;
            case 0x2020: name = "CameraSettingsTags"; describe = &OrfFileStruct::SetCameraSettingsDescription; break;
            case 0x2030: name = "RawDevelopmentTags"; describe = &OrfFileStruct::SetRawDevelopmentDescription; break;
            case 0x2031: name = "RawDevelopment2Tags"; describe = &OrfFileStruct::SetRawDevelopment2Description; break;
            case 0x2040: name = "ImageProcessingTags"; describe = &OrfFileStruct::SetImageProcessingDescription; break;
            case 0x2050: name = "FocusInfoTags"; describe = &OrfFileStruct::SetFocusInfoDescription; break;
            case 0x3000: name = "RawInfoTags"; describe = &OrfFileStruct::SetRawInfoDescription; break;
            default: break;
            }
            // An ordinary tag is stored as it is. An entry that points to a directory is not
            // stored itself; the container read from that position stands in for it.
            if (!name) {
                note.AddNode(node);
                continue;
            }
            // Without an "Offset" (four bytes or fewer) there is no directory.
            const QVariant position = node.GetAttribute("Offset");
            if (!position.isValid())
                continue;
            if (read.insert(position.toUInt()).second)
                readSubDirectory(note, name, position.toUInt(), base, describe);
        }
    } catch (...) {
    }
}

// The caller is in the middle of its own entry list, so the old position is restored on success
// and failure alike, and exceptions end here: a damaged directory keeps the entries read so far
// and the caller goes on with its next tag. A directory without entries gets no container, which
// ReadMetaData treats as a missing one. The byte order and base are those of the note.
void OrfFileStruct::readSubDirectory(PContainerNode note, const char* name, unsigned int position, int base,
                                     void (OrfFileStruct::*describe)(PDataNode))
{
    const int64_t back = Position();
    try {
        if (Seek(position)) {
            const unsigned n = ReadWord();
            if (n != 0) {
                PContainerNode sub = RawNotes::subContainer(note, name);
                for (unsigned i = 0; i < n; ++i) {
                    PDataNode node;
                    GetTiffTag(node, base);
                    (this->*describe)(node);
                    sub.AddNode(node);
                }
            }
        }
    } catch (...) {
    }
    Seek(uint64_t(back));
}

QByteArray OrfFileStruct::MakerNoteTagName(unsigned int tag)
{
    return orfNameOf(kOrfMainTags, tag);
}

// Takes the number from the node's Id attribute and sets the name found for it. The methods below
// do the same, each with the table of its own directory, and ReadMakerNote chooses which one is
// used.
void OrfFileStruct::SetMakerNoteDescription(PDataNode node)
{
    node.SetName(orfNameOf(kOrfMainTags, node.GetAttribute("Id").toUInt()));
}

void OrfFileStruct::SetEquipmentDescription(PDataNode node)
{
    node.SetName(orfNameOf(kOrfEquipmentTags, node.GetAttribute("Id").toUInt()));
}

void OrfFileStruct::SetCameraSettingsDescription(PDataNode node)
{
    node.SetName(orfNameOf(kOrfCameraSettingsTags, node.GetAttribute("Id").toUInt()));
}

void OrfFileStruct::SetRawDevelopmentDescription(PDataNode node)
{
    node.SetName(orfNameOf(kOrfRawDevelopmentTags, node.GetAttribute("Id").toUInt()));
}

// Not interchangeable with the method above: 0x0101 is RawDevWhiteBalanceValue there and
// RawDevWhiteBalance here.
void OrfFileStruct::SetRawDevelopment2Description(PDataNode node)
{
    node.SetName(orfNameOf(kOrfRawDevelopment2Tags, node.GetAttribute("Id").toUInt()));
}

void OrfFileStruct::SetImageProcessingDescription(PDataNode node)
{
    node.SetName(orfNameOf(kOrfImageProcessingTags, node.GetAttribute("Id").toUInt()));
}

void OrfFileStruct::SetFocusInfoDescription(PDataNode node)
{
    node.SetName(orfNameOf(kOrfFocusInfoTags, node.GetAttribute("Id").toUInt()));
}

void OrfFileStruct::SetRawInfoDescription(PDataNode node)
{
    node.SetName(orfNameOf(kOrfRawInfoTags, node.GetAttribute("Id").toUInt()));
}

// Gives the four numbers in the order of the table row: 0, 18, 0 returns 14, 45, 3.5, 5.6. The
// empty list for an unknown lens is an ordinary result and must be expected by whoever reads
// lensInfo.
QList<float> OrfFileStruct::GetLensType(unsigned char first, unsigned char second, unsigned char third)
{
    for (const auto& row : kOrfLenses)
        if (row.first == first && row.second == second && row.third == third)
            return {row.values[0], row.values[1], row.values[2], row.values[3]};
    return {};
}

// Decides by the flags ReadMetaData left, so it must run after that. A 12-bit file marked "IIRO"
// gets Packed12BitR and one marked "IIRS" Raw12Bit; a 16-bit file with an "OLYMPUS" note gets the
// Huffman decoder, and what remains the base codec. Each call makes a new codec, so no decoding
// state is carried over from an earlier reading.
void OrfFileStruct::SetCodec()
{
    // The packed layout first: its samples are 12-bit too.
    if (packedLayout)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::PackedRaw>(this));
    else if (bitsPerSample == 12 && standardSignature)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed12BitR>(this));
    else if (bitsPerSample == 12)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12Bit>(this));
    else if (compressedMark)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::OlympusHuffmanCodec>(this, rawWidth));
    else
        BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(this));
}

// Decodes the next stored row into row, which needs room for rawWidth samples. It does not seek to
// index: rows come in file order, and index serves only to recognise the row added by rounding up
// an odd height. False means a missing strip or a short row, which the callers turn into a read
// error.
bool OrfFileStruct::sensorRow(uint16_t* row, uint32_t index)
{
    // A new strip is due when the current one has given all its rows. When rowsPerStrip is 0 this
    // condition holds for each row, and the inner test then lets only the first call open a strip,
    // so that all rows come from strip 0.
    if (rowsInStrip >= rowsPerStrip || (rowsPerStrip == 0 && stripIndex == 0)) {
        if (rowsPerStrip != 0 || stripIndex == 0) {
            rowsInStrip = 0;
            bool moved = stripIndex < stripOffsets.size();
            if (moved) {
                // Compressed data begins 7 bytes into its strip.
                const uint64_t skip = compressedMark && !packedLayout ? 7 : 0;
                // The sum is formed in 64 bits, so an offset near the end of the 32-bit range does
                // not wrap when the skip is added.
                moved = Seek(uint64_t(stripOffsets[stripIndex]) + skip);
                ++stripIndex;
            }
            if (!moved) {
                // With ImageLength 2735 the last row has index 2735 and no strip of its own need
                // exist for it; it becomes black. Any other row without a strip is a failure.
                if (!(oddLength && index == rawHeight - 1))
                    return false;
                std::fill(row, row + rawWidth, uint16_t(0));
                return true;
            }
        }
    }
    // A partly decoded row does not count as whole, and the strip cursor moves on all the same.
    const bool whole = ReadDecoded(row, rawWidth) == int64_t(rawWidth);
    ++rowsInStrip;
    if (whole)
        return true;
    // The row that rounding an odd height up added is no stored data.
    if (oddLength && index == rawHeight - 1) {
        std::fill(row, row + rawWidth, uint16_t(0));
        return true;
    }
    return false;
}

// The value 2 selects the two-field storage, with all even rows before the odd ones; any other
// value means rows in their natural order. LoadThumbnail makes the same choice for the reduced
// readers.
void OrfFileStruct::ReadMosaic(PixelPlane& plane, ProgressData* progress)
{
    if (photometricInterpretation == 2)
        ReadImage2(plane, progress);
    else
        ReadImage(plane, progress);
}

// Fills the plane with the mosaic at full size. ReadMetaData sets marginTop to 0, so output row y
// is also sensor row y; with another top margin the rows above it would first have to be decoded
// and dropped.
void OrfFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    if (!cfaKnown)
        RawNotes::noColourPattern();
    CheckStrips();
    BeginMosaic(plane, outputWidth, outputHeight, true);
    // Sensor rows are decoded straight into the band's buffers, one spare
    // sample behind each as in the other readers.
    MosaicBands bands(*this, plane, size_t(rawWidth) + 1, marginLeft);
    ProgressHelper helper(progress);
    helper.SetTotal(int(outputHeight));
    for (uint32_t y = 0; y < outputHeight; ++y) {
        if (!sensorRow(bands.Row(y), y))
            readError();
        // Only after the row is completely decoded, and before the next one is asked for.
        bands.Done(y);
        helper.NextStep();
    }
    FinishMosaic(uint64_t(outputWidth) * outputHeight);
}

// Same result as ReadImage for a picture stored as two fields: pass(0) places rows 0, 2, 4 and so
// on, pass(1) rows 1, 3, 5. Since sensorRow delivers in stored order, the passes cannot be swapped
// or merged into one loop.
void OrfFileStruct::ReadImage2(PixelPlane& plane, ProgressData* progress)
{
    if (!cfaKnown)
        RawNotes::noColourPattern();
    CheckStrips();
    BeginMosaic(plane, outputWidth, outputHeight, true);
    const SensorColor color(cfaPattern);
    std::vector<uint16_t> row(size_t(rawWidth) + 1, 0);
    std::vector<uint16_t> pixels(size_t(outputWidth) * 3, 0);
    ProgressHelper helper(progress);
    helper.SetTotal(int(outputHeight));
    auto pass = [&](uint32_t first) {
        for (uint32_t y = first; y < outputHeight; y += 2) {
            if (!sensorRow(row.data(), y))
                readError();
            // Each pixel gets one measured colour and zeros in the other two; without clearing,
            // samples of a row with another colour order would remain beside the new ones.
            std::fill(pixels.begin(), pixels.end(), uint16_t(0));
            for (uint32_t x = 0; x < outputWidth; ++x) {
                // A pixel has three slots. A colour number above 2 would land in the next pixel,
                // and for the last pixel behind the buffer, so it is held at 2.
                const unsigned c = std::min<unsigned>(color(x, y, 0), 2u);
                const uint16_t v = row[size_t(marginLeft) + x];
                ++histograms[c][v];
                pixels[size_t(x) * 3 + c] = v;
            }
            WriteRow(plane, y, pixels);
            helper.NextStep();
        }
    };
    pass(0);
    // Decoded and thrown away: each call raises rowsInStrip by one. If the even field ends in a
    // strip of 50 rows out of 100, fifty calls fill the count, and the odd field starts by opening
    // the next strip.
    for (int32_t i = 0; i < fieldGap; ++i)
        if (!sensorRow(row.data(), 0))
            readError();
    pass(1);
    FinishMosaic(uint64_t(outputWidth) * outputHeight);
}

// Moves nothing in the file itself; the next sensorRow finds the strip used up and opens strip 0.
void OrfFileStruct::seekFirstStrip()
{
    stripIndex = 0;
    rowsInStrip = rowsPerStrip;
}

// Common start of both reduced readers. The halves are integer divisions, so an odd last column or
// row of the output area is dropped.
void OrfFileStruct::startReduced(PixelPlane& plane)
{
    if (!cfaKnown)
        RawNotes::noColourPattern();
    CheckStrips();
    BeginMosaic(plane, outputWidth / 2, outputHeight / 2, true);
}

// Makes one full-colour pixel from each cell of two by two samples, without interpolation. Two
// sensor rows are held at a time, and a must be read before b because they follow each other in
// the file.
void OrfFileStruct::ReadReducedImage(PixelPlane& plane, ProgressData* progress)
{
    startReduced(plane);
    const uint32_t width = outputWidth / 2, height = outputHeight / 2;
    const SensorColor color(cfaPattern);
    std::vector<uint16_t> a(size_t(rawWidth) + 1, 0), b(size_t(rawWidth) + 1, 0);
    std::vector<uint16_t> pixels(size_t(width) * 3, 0);
    ProgressHelper helper(progress);
    helper.SetTotal(int(height));
    // The pattern repeats every two columns and rows, so the colours of the first cell hold for
    // all cells and are looked up once.
    const unsigned c[4] = {std::min<unsigned>(color(0, 0, 0), 2u), std::min<unsigned>(color(1, 0, 0), 2u),
                           std::min<unsigned>(color(0, 1, 0), 2u), std::min<unsigned>(color(1, 1, 0), 2u)};
    for (uint32_t y = 0; y < height; ++y) {
        if (!sensorRow(a.data(), 2 * y) || !sensorRow(b.data(), 2 * y + 1))
            readError();
        for (uint32_t x = 0; x < width; ++x) {
            // First column of the cell: with marginLeft 0, pixel 3 takes columns 6 and 7.
            const size_t k = size_t(marginLeft) + 2 * x;
            const uint16_t v[4] = {a[k], a[k + 1], b[k], b[k + 1]};
            uint16_t* p = &pixels[size_t(x) * 3];
            p[0] = p[1] = p[2] = 0;
            for (int i = 0; i < 4; ++i) {
                // Of two samples with the same colour the later one stays. With the colours 0, 1,
                // 1, 2 and the samples 100, 200, 210, 50 the pixel becomes 100, 210, 50, while the
                // histogram counts both 200 and 210.
                p[c[i]] = v[i];
                ++histograms[c[i]][v[i]];
            }
        }
        WriteRow(plane, y, pixels);
        helper.NextStep();
    }
    // Counts sensor samples and not pixels, as the histograms took four values for each pixel:
    // 4000 by 3000 samples give 2000 by 1500 pixels and a count of 12000000.
    FinishMosaic(uint64_t(outputWidth) * outputHeight);
}

// The same cells as in ReadReducedImage, but the two rows of a cell lie in different fields. The
// first pass therefore writes half-finished pixels to the plane, and the second reads them back
// and completes them, which saves holding a whole field in memory.
void OrfFileStruct::ReadReducedImage2(PixelPlane& plane, ProgressData* progress)
{
    startReduced(plane);
    const uint32_t width = outputWidth / 2, height = outputHeight / 2;
    const SensorColor color(cfaPattern);
    std::vector<uint16_t> a(size_t(rawWidth) + 1, 0);
    std::vector<uint16_t> pixels(size_t(width) * 3, 0);
    ProgressHelper helper(progress);
    // Each output row is written twice, once per field.
    helper.SetTotal(int(height) * 2);
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::cfColor);
    auto cell = [&](uint32_t field) {
        const unsigned c0 = std::min<unsigned>(color(0, field, 0), 2u);
        const unsigned c1 = std::min<unsigned>(color(1, field, 0), 2u);
        for (uint32_t y = 0; y < height; ++y) {
            if (!sensorRow(a.data(), 2 * y + field))
                readError();
            // For the colours 0, 1, 1, 2 the first field leaves 100, 200, 0. The second must start
            // from that row to reach 100, 210, 50; starting from zeros it would lose the 100.
            if (field == 0)
                std::fill(pixels.begin(), pixels.end(), uint16_t(0));
            else
                DataStorage::getData(plane, RectT<int>(0, int(y), int(width), int(y) + 1), pixels.data(),
                                     unsigned(format.pixelSize) * width, format);
            for (uint32_t x = 0; x < width; ++x) {
                const size_t k = size_t(marginLeft) + 2 * x;
                uint16_t* p = &pixels[size_t(x) * 3];
                p[c0] = a[k];
                ++histograms[c0][a[k]];
                p[c1] = a[k + 1];
                ++histograms[c1][a[k + 1]];
            }
            WriteRow(plane, y, pixels);
            helper.NextStep();
        }
    };
    cell(0);
    // Uses up the rest of the even field's short strip, so that cell(1) begins on a strip of its
    // own.
    for (int32_t i = 0; i < fieldGap; ++i)
        if (!sensorRow(a.data(), 0))
            readError();
    cell(1);
    FinishMosaic(uint64_t(outputWidth) * outputHeight);
}

void OrfFileStruct::SetMatrix()
{
    SetMatrixFrom(kOlympusCameraMatrices);
}

// Prefers the JPEG in the maker note: one of 160 by 120 serves a size of 160, while a request for
// 256 is developed from the sensor data. That second way gives half the output size whatever was
// asked, so scaling is left to the caller. It needs the values ReadMetaData has set.
bool OrfFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    if (!note.IsEmpty() && HasValue(note, "ThumbnailImage")) {
        // Decoded whole, and only when its larger side reaches the size asked.
        try {
            // QBuffer works on this array without copying it, so the array must be declared first
            // and outlive both the buffer and the reader. An exception from the JPEG is swallowed
            // and leads on to the sensor data.
            QByteArray jpeg = FirstValue(note, "ThumbnailImage").toByteArray();
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::ReadOnly);
            JpegFileStruct reader(&buffer, true);
            if (reader.ReadHeader(true, false) == JPEG_HEADER_OK &&
                std::max(reader.Width(), reader.Height()) >= size) {
                reader.ReadScaledImage(plane, 1, false, orientation, progress);
                return true;
            }
        } catch (...) {
        }
    }
    // From the first strip with a fresh decoder, whatever was read before.
    seekFirstStrip();
    // Needed together with the rewind: a decoder that has already run would carry its state into
    // the first row.
    SetCodec();
    if (photometricInterpretation == 2)
        ReadReducedImage2(plane, progress);
    else
        ReadReducedImage(plane, progress);
    // Both tables are built from the reading just done, so they come after the reduced reader and
    // before the steps that apply them.
    BuildLinearizationTable();
    BuildToneCurve();
    Linearize(plane, progress);
    // The matrix has to be in place before the colour conversion below uses cameraToPCS.
    SetMatrix();
    PreTransform();
    FixGreen(plane, nullptr);
    Rotate(plane, orientation);
    ConvertToProPhotoRGB(plane, cameraToPCS, nullptr);
    const float opaque = 1.0f;
    // After Rotate, so that plane.size is the final size and the whole turned picture becomes
    // opaque. A plane without an alpha channel is passed over.
    if (DataStorage::DataChannel* alpha = plane.channelWriteOnly(DataStorage::Channel::Alpha))
        alpha->fillRect(RectT<int>(0, 0, plane.size.width, plane.size.height), &opaque);
    // The tone curve belongs between the two conversions, on ProPhoto RGB values; the sRGB gamma
    // comes last, once the colours have left that space.
    SetToneCurve(plane, toneTable, progress);
    ConvertFromProPhotoRGB(plane, nullptr);
    SetGamma(plane, DataStorage::ColorSpace_sRGB::Get().GammaFunction(), progress);
    return true;
}

// Lists the half-size picture that LoadThumbnail can develop first, then the JPEG of the maker
// note if there is one whose size can be read. The list thus has one or two entries.
std::list<SizeT<int>> OrfFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<SizeT<int>> sizes;
    // Orientations 5 to 8 swap the sides: an output of 4000 by 3000 with orientation 6 is listed
    // as 1500 by 2000.
    const bool turned = orientation > 4;
    const int w = int(outputWidth / 2), h = int(outputHeight / 2);
    sizes.push_back(turned ? SizeT<int>(h, w) : SizeT<int>(w, h));
    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    SizeT<int> s;
    if (!note.IsEmpty() && HasValue(note, "ThumbnailImage") &&
        JpegSize(FirstValue(note, "ThumbnailImage").toByteArray(), s))
        sizes.push_back(s);
    return sizes;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
