// The DNG entry and the record's development steps: recognition, the colour
// maths against independently computed matrices, neutral developments per
// layout, the tone table, the hue/saturation maps, the white measured from the
// image, sizes, progress, thumbnails and the raw data.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <functional>
#include <limits>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/raw/FileFormatDng.h"
#include "fileformat/rawdev/RawFunctions.h"

#include "../../common/LogCapture.h"
#include "DngBuilder.h"
#include "RawPlaneChecks.h"

namespace DngDevelopTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest;
using namespace OmbriTest::DngBuild;

namespace {

// Keeps the bytes of a built file and a read-only buffer over them together. Records made by
// recordOf hold a pointer to the buffer, so a DevFile has to stay alive for as long as a record
// made from it is used. One DevFile can serve several records or loads in turn, which the tests
// use to repeat a case without building the file again.
struct DevFile {
    explicit DevFile(const QByteArray& b) : bytes(b)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray bytes;
    QBuffer buffer;
};

// Gives a fresh record whose metadata has been read, so fields that a test overwrites cannot leak
// into the next case. The check is an EXPECT because gtest's ASSERT macros only compile in
// functions that return void; a failed read is reported and the record is still returned.
std::unique_ptr<DngFileStruct> recordOf(DevFile& f)
{
    auto r = std::make_unique<DngFileStruct>(&f.buffer);
    EXPECT_TRUE(r->ReadMetaData(PContainerNode()));
    return r;
}

// ---- independent colour maths

MatrixD m3(std::initializer_list<double> rowMajor) { return MatrixD(3, 3, rowMajor); }

// Scales the colour to Y = 1, so y must not be zero. For D50 (0.3457, 0.3585) this gives X =
// 0.3457 / 0.3585 = 0.9643 and Z = 0.2958 / 0.3585 = 0.8251.
std::vector<double> xyzOf(double x, double y) { return {x / y, 1.0, (1.0 - x - y) / y}; }

// The daylight locus (CIE), 4000 K to 25000 K.
std::pair<double, double> daylight(double t)
{
    // Two cubics in 1/t meet at 7000 K, which itself belongs to the first. For 6504 K, x comes to
    // 0.3127 and the quadratic below then gives y = 0.3291.
    const double x = t <= 7000 ? -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063
                               : -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.237040;
    return {x, -3.0 * x * x + 2.87 * x - 0.275};
}

// Builds the XYZ matrix that carries the white `from` exactly onto the white `to`, both at Y = 1.
// The test uses it to state the expected result without any help from the record.
MatrixD bradford(const std::pair<double, double>& from, const std::pair<double, double>& to)
{
    const MatrixD b = m3({0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296});
    const std::vector<double> s = b * xyzOf(from.first, from.second), d = b * xyzOf(to.first, to.second);
    // Reads from right to left: into cone responses, each response scaled by target over source,
    // and back to XYZ. For equal whites the three ratios are 1 and the result is the identity.
    return Inverse(b) * Diagonal({d[0] / s[0], d[1] / s[1], d[2] / s[2]}) * b;
}

// Divides by the largest component, so the result peaks at 1 as a camera neutral does. The search
// starts at 0, so at least one component has to be positive; {0.3, 0.6, 0.45} becomes {0.5, 1,
// 0.75}.
std::vector<double> normalised(std::vector<double> v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, x);
    for (double& x : v)
        x /= m;
    return v;
}

// Rows of three, XYZ in and camera colours out. The rows differ enough that a transposed or
// wrongly ordered product gives clearly different numbers.
const std::vector<double> kColour = {0.7, 0.2, -0.1, -0.3, 1.1, 0.15, 0.05, -0.2, 0.9};
// Unequal diagonal values, like those of kAnalog below, so that leaving out either factor shows in
// the result.
const std::vector<double> kCalibration = {1.05, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.95};
const std::vector<double> kAnalog = {1.1, 1.0, 0.9};
const std::pair<double, double> kD50{0.3457, 0.3585};
// Rows that map the white-balanced camera white onto the D50 white.
const std::vector<double> kForward = {0.6, 0.25, 0.3457 / 0.3585 - 0.85, 0.25, 0.7, 0.05,
                                      0.0, 0.1, (1 - 0.3457 - 0.3585) / 0.3585 - 0.1};

// Stores the same values in both halves of each matrix pair. Whatever weight the record gives to
// the two calibration illuminants, the blended matrix is the same, so the expected values need no
// interpolation of their own.
DngRecipe colourRecipe(bool forward)
{
    DngRecipe s;
    s.colorMatrix1 = kColour;
    s.ifd0Reals[50722] = kColour;
    s.ifd0Reals[50723] = kCalibration;
    s.ifd0Reals[50724] = kCalibration;
    s.ifd0Reals[50727] = kAnalog;
    s.ifd0Longs[50778] = {17};
    s.ifd0Longs[50779] = {21};
    // Without these entries the record has to derive its matrix from the colour matrix and a white
    // adaptation; with them it takes the forward path. The test runs both.
    if (forward) {
        s.ifd0Reals[50964] = kForward;
        s.ifd0Reals[50965] = kForward;
    }
    return s;
}

// Takes nine values row by row and indexes them without a check, so a shorter vector would be read
// past its end.
MatrixD fromRows(const std::vector<double>& v) { return MatrixD(3, 3, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]}); }

TEST(DngColour, CameraToPcsAgainstIndependentMaths)
{
    const MatrixD ab = Diagonal(kAnalog), cc = fromRows(kCalibration), cm = fromRows(kColour);
    // The colour matrix acts on XYZ first, then the calibration, then the analog gains. The
    // inverse therefore has to undo them in the opposite order.
    const MatrixD xyzToCamera = ab * cc * cm;
    // One warm white off the daylight locus and four on it, from 4000 K to 7500 K, so that whites
    // near, between and beyond the calibration temperatures are covered.
    const std::vector<std::pair<double, double>> whites = {
        {0.44757, 0.40745}, daylight(4000), daylight(5500), daylight(6504), daylight(7500)};
    for (bool forward : {false, true}) {
        DevFile f(MakeDng(colourRecipe(forward)));
        for (const auto& w : whites) {
            // PreTransform stores its results in the record, so every white gets a new one. The
            // file is the same for all whites of one matrix kind.
            auto r = recordOf(f);
            // Works out what the camera would record for this white. The record is then given that
            // neutral and has to find its way back to the white by itself.
            const std::vector<double> neutral = normalised(xyzToCamera * xyzOf(w.first, w.second));
            r->asShotNeutral = neutral;
            r->PreTransform();
            const std::string name = std::string(forward ? "forward " : "colour ") + std::to_string(w.first);
            // The camera white is the neutral, and it maps onto the D50 white.
            ASSERT_EQ(r->cameraWhite.size(), 3u) << name;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(r->cameraWhite[i], neutral[i], 1e-3) << name;
            // Uses the record's own cameraWhite and not the neutral computed above. The small
            // difference allowed between the two therefore stays out of this check, which can be
            // as tight as 1e-9.
            const std::vector<double> pcs = r->cameraToPCS * r->cameraWhite;
            const std::vector<double> d50 = xyzOf(kD50.first, kD50.second);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(pcs[i], d50[i], 1e-9) << name;

            MatrixD expected;
            if (forward) {
                // Takes the analog gains and the calibration out of the neutral. Dividing by what
                // remains turns the neutral into (1, 1, 1), which the forward matrix sends to the
                // sums of its rows, the D50 white.
                const MatrixD inv = Inverse(ab * cc);
                const std::vector<double> ref = inv * neutral;
                expected = fromRows(kForward) * Inverse(Diagonal(ref)) * inv;
            } else {
                // Goes back to XYZ under the scene's white and then adapts that white to D50.
                expected = bradford(w, kD50) * Inverse(xyzToCamera);
            }
            // Both sides are compared at the scale where the neutral lands on Y = 1. Normalising
            // the neutral divided it by its largest component m, so the colour-matrix path would
            // give Y = 1 / m without this step; the forward path already gives 1, as the middle
            // row sums to 0.25 + 0.7 + 0.05.
            const double y = (expected * neutral)[1];
            expected = (1.0 / y) * expected;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(r->cameraToPCS(i, j), expected(i, j), 1e-3) << name << " " << i << "," << j;
        }
    }
}

// ---- neutral developments through the entry

std::vector<uint32_t> flatMosaic(uint32_t w, uint32_t h, const QByteArray& cfa, const std::vector<double>& levels)
{
    // Repeats a 2 x 2 pattern over the image and looks up the level by colour number, not by
    // position in the pattern. With 0 1 / 1 2, pixel (1, 1) reads pattern entry 3, which is colour
    // 2, and gets levels[2]. Larger patterns would need other index arithmetic.
    std::vector<uint32_t> v(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            v[size_t(y) * w + x] = uint32_t(std::lround(levels[uint8_t(cfa[int((y % 2) * 2 + x % 2)])]));
    return v;
}

// Feeds every layout a flat field in the proportions of its own camera white. Whatever demosaicing
// and matrices are involved, the developed red, green and blue then have to agree.
TEST(DngEntry, FlatGreyDevelopsToNeutralGrey)
{
    // The levels below are these ratios times 20000. Dividing the raw values by the stored neutral
    // therefore leaves 20000 in all three channels.
    const std::vector<double> ratio = {0.6, 1.0, 0.8};
    const std::vector<double> levels = {12000, 20000, 16000};
    struct Case {
        const char* name;
        std::function<void(DngRecipe&)> make;
    };
    const double x50 = 0.3457 / 0.3585, z50 = (1 - 0.3457 - 0.3585) / 0.3585;
    const Case cases[] = {
        {"colour matrix", [&](DngRecipe& s) {
             s.colorMatrix1 = kColour;
             s.ifd0Reals[50728] = ratio;
             s.samples = flatMosaic(s.width, s.height, s.cfa, levels);
         }},
        {"forward matrix", [&](DngRecipe& s) {
             // The assignment replaces the whole recipe, including the size set before this lambda
             // ran, so width and height are set again before the mosaic is built from them.
             s = colourRecipe(true);
             s.width = 32, s.height = 16;
             s.ifd0Reals[50728] = ratio;
             s.samples = flatMosaic(s.width, s.height, s.cfa, levels);
         }},
        {"four colour", [&](DngRecipe& s) {
             // Every row answers 1 to the D50 white, so a flat field is neutral.
             s.cfa = QByteArray("\0\1\2\3", 4);
             // Checked by row against the D50 white: the first three give 1 each, and the fourth
             // gives 0.5 + 0.5 = 1. Equal raw levels in all four colours are therefore grey.
             s.colorMatrix1 = {1 / x50, 0, 0, 0, 1, 0, 0, 0, 1 / z50, 0.5 / x50, 0.5, 0};
             s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
             s.samples.assign(size_t(s.width) * s.height, 20000);
         }},
        {"linear raw", [&](DngRecipe& s) {
             s.photometric = 34892;
             s.spp = 3;
             s.cfa.clear();
             s.cfaRows = s.cfaCols = 0;
             s.colorMatrix1 = kColour;
             s.ifd0Reals[50728] = ratio;
             // The three samples of a pixel follow each other directly, so the vector ends with
             // width x height x 3 values and there is no mosaic to describe.
             for (uint32_t i = 0; i < s.width * s.height; ++i)
                 for (double l : levels)
                     s.samples.push_back(uint32_t(l));
         }},
        {"monochrome", [&](DngRecipe& s) {
             // A single sample per pixel with no mosaic and no colour matrix makes this a grey
             // file. Red, green and blue of the result still have to be filled alike.
             s.photometric = 34892;
             s.cfa.clear();
             s.cfaRows = s.cfaCols = 0;
             s.colorMatrix1.clear();
             s.samples.assign(size_t(s.width) * s.height, 20000);
         }},
    };
    FileFormatDng dng;
    for (const Case& c : cases) {
        DngRecipe s;
        // The size is set before the case runs, as the lambdas use it to fill the samples.
        s.width = 32;
        s.height = 16;
        c.make(s);
        DevFile f(MakeDng(s));
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        ASSERT_TRUE(dng.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr))
            << c.name << " " << dng.LastError().toStdString();
        ASSERT_EQ(plane.size, SizeT<int>(32, 16)) << c.name;
        EXPECT_EQ(plane.colorChannelType(), ctUInt16) << c.name;
        EXPECT_TRUE(plane.hasChannel(Channel::Red) && plane.hasChannel(Channel::Alpha)) << c.name;
        const std::vector<uint16_t> r = RawCheck::channelOf(plane, 0), g = RawCheck::channelOf(plane, 1),
                                    b = RawCheck::channelOf(plane, 2);
        int worst = 0;
        // Keeps the largest distance of red or blue from green over the whole image, so a tint at
        // the borders counts as much as one in the middle. The limit of 16 is on the 16-bit scale.
        for (size_t i = 0; i < r.size(); ++i)
            worst = std::max({worst, std::abs(int(r[i]) - int(g[i])), std::abs(int(b[i]) - int(g[i]))});
        EXPECT_LE(worst, 16) << c.name;
        // An all-black picture would also be perfectly neutral, so the level is checked as well.
        EXPECT_GT(g[r.size() / 2], 1000) << c.name;
        EXPECT_FALSE(profile.isNull()) << c.name;
        EXPECT_EQ(md->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QString("DNG")) << c.name;
    }
}

// ---- recognition

TEST(DngEntry, CanLoadFileRefusals)
{
    FileFormatDng dng;
    // A null device is refused without touching the last error, unlike the other refusals further
    // down, which set their own text.
    dng.SetLastError("before");
    EXPECT_FALSE(dng.CanLoadFile(nullptr));
    EXPECT_EQ(dng.LastError(), QString("before"));

    QBuffer closed;  // no data: a write-only buffer cannot be opened for reading
    closed.open(QIODevice::WriteOnly);
    EXPECT_FALSE(dng.CanLoadFile(&closed));

    // The version entry is taken out of the main directory and put into a sub-directory.
    // Recognition has to look at the first directory alone, so this file must be refused.
    DngRecipe sub;
    sub.version.clear();
    RawBuild::Dir withVersion;
    withVersion.setLong(254, {1}).setBytes(50706, QByteArray("\1\4\0\0", 4), kByte);
    sub.extraSubIfds = {withVersion};
    QByteArray bigTiff = MakeDng(DngRecipe());
    // In a little-endian TIFF header this byte is the low half of the number after the byte-order
    // mark: 42 for classic TIFF, 43 for BigTIFF.
    bigTiff[2] = 43;
    QByteArray cut = MakeDng(DngRecipe());
    // Assembles the offset of the first directory from header bytes 4 to 7, lowest byte first. The
    // casts to uint8_t keep bytes above 127 from being sign-extended where char is signed.
    const uint32_t ifd0 = uint8_t(cut[4]) | (uint8_t(cut[5]) << 8) | (uint8_t(cut[6]) << 16) | (uint32_t(uint8_t(cut[7])) << 24);
    // Keeps the two-byte entry count and two entries of 12 bytes. The count then promises more
    // entries than the file holds.
    cut.truncate(int(ifd0) + 2 + 12 * 2);
    DngRecipe plain;
    plain.version.clear();
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
    };
    const Case cases[] = {{"dng", MakeDng(DngRecipe()), true},
                          {"big-endian dng", [] { DngRecipe s; s.bigEndian = true; return MakeDng(s); }(), true},
                          {"classic tiff", MakeDng(plain), false},
                          {"version only in a subifd", MakeDng(sub), false},
                          {"bigtiff", bigTiff, false},
                          {"cut inside ifd0", cut, false},
                          {"empty", QByteArray(), false}};
    // The same entry object takes all the cases in turn, so an answer may not depend on the file
    // tried before it.
    for (const Case& c : cases) {
        DevFile f(c.bytes);
        EXPECT_EQ(dng.CanLoadFile(&f.buffer), c.ok) << c.name;
        if (!c.ok)
            EXPECT_EQ(dng.LastError(), QString("Bad File Format")) << c.name;
    }
    EXPECT_TRUE(dng.OpensFiles());
    EXPECT_EQ(dng.FormatId(), 7);
    EXPECT_EQ(int(dng.GetCaps()), 8);
}

// ---- tone table

TEST(DngTone, ExposureAndProfileCurve)
{
    DevFile f(MakeDng(DngRecipe()));
    // Runs one build of the table from a new record with the given exposure and curve. The inputs
    // are written straight into the record after its metadata is read, and they must be in place
    // before BuildToneCurve.
    auto tableOf = [&](double exposure, std::vector<std::pair<float, float>> curve, bool identity) {
        auto r = recordOf(f);
        r->baselineExposure = exposure;
        r->ProfileToneCurve = curve;
        // Replaces the tone function by the identity, so the table shows the effect of the
        // exposure alone.
        if (identity)
            r->toneFunction = &raw_1d_identity::Get();
        r->BuildToneCurve();
        const float* t = r->toneTable.Table();
        // Copies the table, as it belongs to the record and the record goes away when the lambda
        // returns. Index i stands for the input i / 4096; entry 4097 is one more past the end,
        // expected to equal entry 4096.
        return std::vector<float>(t, t + 4098);
    };
    const std::vector<float> dark = tableOf(-1.0, {}, true);
    // Entry 1024 is the input 0.25, and one stop less makes it 0.125. The last entry still has to
    // reach 1, so a plain halving of the whole table would fail the next check.
    EXPECT_NEAR(dark[1024], 0.125f, 1e-6f);
    EXPECT_NEAR(dark[4096], 1.0f, 1e-6f);
    EXPECT_NEAR(dark[4097], dark[4096], 0.0f);
    const std::vector<float> bright = tableOf(1.0, {}, true);
    // A positive exposure leaves the table as the identity: brightening is not expected in this
    // table, whereas darkening is.
    for (int i : {0, 1000, 2048, 4096})
        EXPECT_NEAR(bright[size_t(i)], float(i) / 4096.0f, 1e-6f) << i;
    const std::vector<float> spline = tableOf(0.0, {{0, 0}, {0.5f, 0.7f}, {1, 1}}, false);
    // Entry 2048 is the input 0.5, the middle point of the curve, and a curve through its points
    // has to give exactly 0.7 there.
    EXPECT_NEAR(spline[2048], 0.7f, 1e-6f);
    EXPECT_NEAR(spline[4096], 1.0f, 1e-6f);
    // One point alone, an output above 1, two points with the same input, and an input that is not
    // a number. None of them can be used as a curve, and the table has to fall back to the default
    // tone curve.
    const std::vector<std::vector<std::pair<float, float>>> unusable = {
        {{0.5f, 0.7f}}, {{0, 0}, {0.5f, 1.5f}, {1, 1}}, {{0, 0}, {0.5f, 0.2f}, {0.5f, 0.7f}, {1, 1}},
        {{0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0.5f}, {1, 1}}};
    for (size_t k = 0; k < unusable.size(); ++k) {
        const std::vector<float> t = tableOf(0.0, unusable[k], false);
        for (int i : {512, 2048, 3000})
            EXPECT_NEAR(t[size_t(i)], float(raw_tone_curve_default::Get().Evaluate(i / 4096.0)), 1e-5f) << k;
    }
}

// ---- hue/saturation maps

TEST(DngMaps, BlendByTemperature)
{
    DevFile f(MakeDng(DngRecipe()));
    // Gives each of the two maps a single entry, with hue shifts of 10 and 30, so the returned
    // shift shows directly how the maps were mixed. The temperature found for the white goes back
    // through temp, for callers that need it in a later call.
    auto blended = [&](const std::pair<double, double>& white, double t1, double t2, uint16_t* temp) {
        auto r = recordOf(f);
        r->whiteXY = white;
        r->temperature1 = t1;
        r->temperature2 = t2;
        r->HueSatMapData1 = {{10.0f, 1.0f, 1.0f}};
        r->HueSatMapData2 = {{30.0f, 2.0f, 1.0f}};
        r->PreTransform();
        *temp = r->colorTempAsShot;
        return r->HueSatMap.at(0).hueShift;
    };
    uint16_t t = 0;
    EXPECT_FLOAT_EQ(blended(daylight(7500), 2856, 6504, &t), 30.0f);  // above
    EXPECT_FLOAT_EQ(blended({0.44757, 0.40745}, 2900, 6504, &t), 10.0f);  // below
    blended(daylight(5000), 2856, 6504, &t);
    // The temperature the record finds for a white need not be exactly the one it was made from.
    // The call above fetches the stored integer, and using it as the lower temperature puts the
    // white exactly on the edge of the range.
    EXPECT_FLOAT_EQ(blended(daylight(5000), double(t), 6504, &t), 10.0f);  // at the lower one
    const float between = blended(daylight(5000), 2856, 6504, &t);
    // The weight is linear in 1/T, not in T. For 5000 K between 2856 K and 6504 K it is
    // (0.00020000 - 0.00015375) / (0.00035014 - 0.00015375) = 0.235, so the shift is about 10 x
    // 0.235 + 30 x 0.765 = 25.3.
    const double fr = (1.0 / t - 1.0 / 6504) / (1.0 / 2856 - 1.0 / 6504);
    EXPECT_NEAR(between, float(10.0 * fr + 30.0 * (1 - fr)), 1e-4f);
    EXPECT_GT(between, 10.0f);
    EXPECT_LT(between, 30.0f);
    // One illuminant: the first map as it is.
    EXPECT_FLOAT_EQ(blended(daylight(5000), 5000, 5000, &t), 10.0f);
}

// Builds a float plane from packed red, green, blue triples. The height follows from the number of
// values, which must be a multiple of 3 x w. The plane has an alpha channel that the source format
// leaves out, so a row of the source is w x 12 bytes: three floats of four bytes per pixel.
PixelPlane rgbPlane(const std::vector<float>& rgb, int w)
{
    const int h = int(rgb.size() / 3 / size_t(w));
    PixelPlane p(ChannelSet::standardChannels(ColorSpace::RGB, true), ctFloat, SizeT<int>(w, h));
    const PixelFormat format(ChannelSet::standardChannels(ColorSpace::RGB, false), ctFloat);
    setData(p, RectT<int>(0, 0, w, h), rgb.data(), unsigned(w * 12), format);
    return p;
}

// The way back from rgbPlane: the same packed triples without alpha, so that input and output can
// be compared index by index.
std::vector<float> rgbOf(const PixelPlane& p)
{
    std::vector<float> out(size_t(p.size.width) * p.size.height * 3);
    const PixelFormat format(ChannelSet::standardChannels(ColorSpace::RGB, false), ctFloat);
    getData(p, RectT<int>(0, 0, p.size.width, p.size.height), out.data(), unsigned(p.size.width * 12), format);
    return out;
}

// Sends a one-row image through a map whose entries all carry the same hue shift and factors of 1.
// The colours' positions in the table then do not matter, and the result shows the shift alone.
// The processor works on the plane in place and is given a plain pointer to the map, which stays
// alive until Process is done.
std::vector<float> mapped(const std::vector<float>& rgb, float shift, int vals = 1)
{
    PixelPlane p = rgbPlane(rgb, int(rgb.size() / 3));
    std::vector<HSBModify> map(size_t(6 * 2 * vals), HSBModify{shift, 1.0f, 1.0f});
    HueSatMapProcessor proc;
    proc.Init(p, 6, 2, vals, map.data());
    proc.Process(RectT<int>(0, 0, p.size.width, p.size.height));
    return rgbOf(p);
}

TEST(DngMaps, ShiftsAndSamplesOutsideTheColours)
{
    const std::vector<float> in = {0.8f, 0.4f, 0.2f, 0.1f, 0.6f, 0.3f, 0.5f, 0.5f, 0.5f, 0.0f, -1.0f, 0.0f};
    for (int vals : {1, 2}) {
        // A full turn has to give the colours back, with one exception: the sample of -1 comes out
        // as 0. Running it with one and with two value divisions covers maps with and without a
        // third dimension.
        const std::vector<float> same = mapped(in, 360.0f, vals);
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_NEAR(same[i], std::max(0.0f, in[i]), 1e-5f) << i << " vals " << vals;
    }
    // 120 degrees: red to green.
    const std::vector<float> turned = mapped({0.8f, 0.0f, 0.0f}, 120.0f);
    EXPECT_NEAR(turned[0], 0.0f, 1e-5f);
    EXPECT_NEAR(turned[1], 0.8f, 1e-5f);
    // NaN and infinite samples carry no colour.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> odd = mapped({nan, 0.5f, 0.2f, inf, 0.5f, 0.2f}, 0.0f);
    for (size_t i = 0; i < odd.size(); ++i)
        EXPECT_TRUE(std::isfinite(odd[i])) << i;
    // The sample that is not finite becomes 0 while its neighbours keep their values: the second
    // pixel still has 0.5 in green.
    EXPECT_NEAR(odd[0], 0.0f, 1e-6f);
    EXPECT_NEAR(odd[3], 0.0f, 1e-6f);
    EXPECT_NEAR(odd[4], 0.5f, 1e-5f);
}

// ---- white level

struct WhiteCase {
    const char* name;
    // Two rows of two cells, each holding a colour number that also picks the entry in rgb.
    QByteArray cfa;
    std::vector<float> rgb;  // per Bayer colour: the level of its cells
    bool floatFile;
    // The expected measurement: every channel's level divided by the largest one.
    std::vector<double> neutral;
    // Tells whether the measurement is also expected in asShotNeutral. In the cases below that
    // holds when no channel measures 0, and for an all-zero image, where the measurement falls
    // back to ones.
    bool copied;
};

TEST(DngWhite, LevelsFromHistograms)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The balanced case gives 0.25 / 0.5 = 0.5 and 0.375 / 0.5 = 0.75. A sample that is negative
    // or not a number counts as 0, as does a colour absent from the pattern. A sample of 4 counts
    // as 1, so the level 0.5 beside it gives 65535 / 131070 = 0.5.
    const WhiteCase cases[] = {
        {"balanced", QByteArray("\0\1\1\2", 4), {0.25f, 0.5f, 0.375f}, false, {0.5, 1.0, 0.75}, true},
        {"float file", QByteArray("\0\1\1\2", 4), {0.25f, 0.5f, 0.375f}, true, {0.5, 1.0, 0.75}, true},
        {"black channel", QByteArray("\0\1\1\2", 4), {0.0f, 0.5f, 0.25f}, false, {0.0, 1.0, 0.5}, false},
        {"all zero", QByteArray("\0\1\1\2", 4), {0.0f, 0.0f, 0.0f}, false, {1.0, 1.0, 1.0}, true},
        {"unused channel", QByteArray("\0\1\1\0", 4), {0.25f, 0.5f, 0.375f}, false, {0.5, 1.0, 0.0}, false},
        {"nan and negative", QByteArray("\0\1\1\2", 4), {nan, 0.5f, -3.0f}, false, {0.0, 1.0, 0.0}, false},
        {"above white", QByteArray("\0\1\1\2", 4), {4.0f, 0.5f, 0.5f}, false, {1.0, 65535.0 / 131070.0, 65535.0 / 131070.0}, true},
    };
    DngRecipe s;
    s.width = 16;
    s.height = 8;
    s.colorMatrix1 = kColour;
    for (const WhiteCase& c : cases) {
        DevFile f(MakeDng(s));
        auto r = recordOf(f);
        ASSERT_TRUE(r->UseAutoWhiteBalance);
        // The pattern is written into the record, not into the file, so one recipe serves all the
        // cases. The record's array has 16 entries in rows of two, filled by repeating the 2 x 2
        // pattern: entry 5 is row 2, column 1 and takes c.cfa[1].
        r->cfaPattern = QByteArray(16, '\0');
        for (int i = 0; i < 16; ++i)
            r->cfaPattern[i] = c.cfa[(i / 2 % 2) * 2 + i % 2];
        r->SampleFormat = c.floatFile ? 3 : 1;
        if (c.floatFile)
            r->whiteLevel = 1;
        std::vector<float> px;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // Fills only the channel of the cell's own colour, as a mosaic spread over three
                // channels looks before demosaicing. The zeros in the other two channels are no
                // measurements and must not enter the histograms.
                const int ch = uint8_t(c.cfa[(y % 2) * 2 + x % 2]);
                for (int k = 0; k < 3; ++k)
                    px.push_back(k == ch ? c.rgb[size_t(ch)] : 0.0f);
            }
        PixelPlane plane = rgbPlane(px, 16);
        r->MeasureWhiteLevel(plane);
        ASSERT_EQ(r->autoNeutral.size(), 3u) << c.name;
        ASSERT_EQ(r->histograms.size(), 3u) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r->autoNeutral[size_t(k)], c.neutral[size_t(k)], 2e-4) << c.name << " " << k;
        EXPECT_EQ(!r->asShotNeutral.empty(), c.copied) << c.name;
        if (c.copied)
            EXPECT_EQ(r->asShotNeutral, r->autoNeutral) << c.name;
    }
    // Out-of-range samples land in the end bins.
    DevFile f(MakeDng(s));
    auto r = recordOf(f);
    r->cfaPattern = QByteArray("\0\1\1\2\0\1\1\2\0\1\1\2\0\1\1\2", 16);
    std::vector<float> px(size_t(16) * 8 * 3, 0.0f);
    // Values 0, 6 and 12 are the red samples of pixels 0, 2 and 4 in the first row, which are all
    // red cells.
    px[0] = nan;
    px[6] = -3.0f;
    px[12] = 9.0f;
    r->MeasureWhiteLevel(rgbPlane(px, 16));
    EXPECT_EQ(r->histograms[0][65535], 1u);
    // A quarter of the 128 pixels are red cells, so the red histogram holds 32 counts. The 9 goes
    // to the top bin; the other 31, with the negative and the undefined sample among them, are in
    // bin 0.
    EXPECT_EQ(r->histograms[0][0], 31u);
}

TEST(DngWhite, MonochromeAndGivenNeutralsAreKept)
{
    DngRecipe s;
    // A neutral in the file switches the automatic white balance off. The flat plane below would
    // measure as (1, 1, 1), so finding 0.5 afterwards shows that the stored neutral was not
    // overwritten.
    s.ifd0Reals[50728] = {0.5, 1.0, 0.7};
    DevFile f(MakeDng(s));
    auto r = recordOf(f);
    EXPECT_FALSE(r->UseAutoWhiteBalance);
    std::vector<float> px(size_t(16) * 8 * 3, 0.25f);
    r->MeasureWhiteLevel(rgbPlane(px, 16));
    ASSERT_EQ(r->asShotNeutral.size(), 3u);
    EXPECT_NEAR(r->asShotNeutral[0], 0.5, 1e-6);
}

// ---- sizes, metadata, progress

TEST(DngEntry, SizesWithScaleAndOrientation)
{
    struct Case {
        const char* name;
        unsigned orientation;
        std::vector<double> scale;
        int w, h;
    };
    // The scale applies along the sensor's own axes before the picture is turned: 16 x 8 with a
    // scale of 1.5 becomes 24 x 8, and orientation 6 then makes it 8 x 24. Orientations 5 to 8 all
    // swap width and height.
    const Case cases[] = {{"upright", 1, {}, 16, 8},       {"scaled", 1, {1.5, 1.0}, 24, 8},
                          {"orientation 5", 5, {}, 8, 16}, {"orientation 6", 6, {1.5, 1.0}, 8, 24},
                          {"orientation 7", 7, {}, 8, 16}, {"orientation 8", 8, {}, 8, 16}};
    FileFormatDng dng;
    for (const Case& c : cases) {
        DngRecipe s;
        s.ifd0Longs[274] = {c.orientation};
        // An empty maker text must not appear as an empty value in the metadata, which is checked
        // below.
        s.make = "";
        if (!c.scale.empty())
            s.rawTags[50718] = IfdTag{kRational, {uint32_t(c.scale[0] * 2), 2, uint32_t(c.scale[1] * 2), 2}, {}};
        DevFile f(MakeDng(s));
        ImageInfoStruct info;
        // The image info, the metadata-only read and the full load reach the size by separate
        // calls, and all three have to agree for the same file.
        ASSERT_TRUE(dng.GetImageInfo(&f.buffer, info)) << c.name;
        EXPECT_EQ(SizeT<int>(info.width, info.height), SizeT<int>(c.w, c.h)) << c.name;
        EXPECT_EQ(info.bitsPerSample, 16) << c.name;
        shared_ptr<MetaData> md(new MetaData);
        ASSERT_TRUE(dng.LoadMetaInfo(&f.buffer, md)) << c.name;
        const MetaDataSection::ptr_t& st = md->GetSection("/STD");
        EXPECT_EQ(SizeT<int>(st->GetValue("Width").toInt(), st->GetValue("Height").toInt()), SizeT<int>(c.w, c.h))
            << c.name;
        EXPECT_FALSE(st->IsExistValue("Make")) << c.name;
        EXPECT_EQ(st->GetValue("Model").toString(), QString("DngTestCam")) << c.name;
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> loaded(new MetaData);
        ASSERT_TRUE(dng.LoadPlane(&f.buffer, plane, profile, loaded, nullptr, nullptr)) << c.name;
        EXPECT_EQ(plane.size, SizeT<int>(c.w, c.h)) << c.name;
        const MetaDataSection::ptr_t& ls = loaded->GetSection("/STD");
        EXPECT_EQ(SizeT<int>(ls->GetValue("Width").toInt(), ls->GetValue("Height").toInt()), SizeT<int>(c.w, c.h))
            << c.name;
    }
}

TEST(DngEntry, ProgressClosedOnEveryExit)
{
    FileFormatDng dng;
    DevFile good(MakeDng(DngRecipe()));
    DngRecipe cutRecipe;
    cutRecipe.rowsPerStrip = 2;
    cutRecipe.cutLastUnit = 10;
    cutRecipe.rawInIfd0 = true;  // the raw data ends the file
    DevFile cut(MakeDng(cutRecipe));
    // Remembers the highest progress value seen. The base class advances the value first, and it
    // is then read under the progress mutex, since steps may come from more than one thread.
    struct Recorder : ProgressData {
        void step() override
        {
            ProgressData::step();
            std::lock_guard<std::recursive_mutex> lock(mutex);
            highest = std::max(highest, value);
        }
        double highest = 0.0;
    };
    const char* names[] = {"success", "failure", "cancel"};
    for (int kind = 0; kind < 3; ++kind) {
        Recorder progress;
        progress.cancel = kind == 2;
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        OmbriTest::LogCapture log;
        const bool ok = dng.LoadPlane(kind == 1 ? &cut.buffer : &good.buffer, plane, profile, md, nullptr, &progress);
        EXPECT_EQ(ok, kind == 0) << names[kind];
        // However the load ends, the stages it opened have to be closed again; otherwise a caller
        // that reuses the progress object would nest its next stage inside a dead one.
        EXPECT_TRUE(progress.stages.empty()) << names[kind];
        if (kind == 0) {
            // The value is a sum of many fractions, so the end is tested with a margin on both
            // sides of 1.
            EXPECT_GT(progress.highest, 0.995);
            EXPECT_LE(progress.highest, 1.0 + 1e-9);
        }
        if (kind == 1)
            EXPECT_EQ(dng.LastError(), QString("Read error!"));
        if (kind == 2) {
            EXPECT_EQ(dng.LastError(), QString("Canceled by user"));
            EXPECT_TRUE(log.criticals().join("|").contains("FileFormatDng::LoadPlane() : exception caught Canceled by user"));
        }
    }
    // A caller's profile stays.
    FileFormatBase::ProfilePtr mine;
    PixelPlane plane;
    shared_ptr<MetaData> md;
    ASSERT_TRUE(dng.LoadPlane(&good.buffer, plane, mine, md, nullptr, nullptr));
    // The first load filled the empty pointer. The second is handed that profile and must leave it
    // in place, so the two pointers have to be the same object.
    FileFormatBase::ProfilePtr kept = mine;
    ASSERT_TRUE(dng.LoadPlane(&good.buffer, plane, mine, md, nullptr, nullptr));
    EXPECT_EQ(mine.get(), kept.get());
}

TEST(DngEntry, SingularMatrixIsDamaged)
{
    DngRecipe s;
    // Three equal rows have determinant 0, so no camera-to-XYZ matrix can be found by inversion.
    // The load has to report this as a damaged file rather than deliver a picture full of
    // infinities.
    s.colorMatrix1 = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    s.ifd0Reals[50728] = {0.5, 1.0, 0.7};
    DevFile f(MakeDng(s));
    FileFormatDng dng;
    PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md;
    OmbriTest::LogCapture log;
    EXPECT_FALSE(dng.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr));
    EXPECT_EQ(dng.LastError(), QString("Damaged file!"));
    EXPECT_TRUE(log.criticals().join("|").contains("FileFormatDng::LoadPlane() : exception caught Damaged file!"));
}

// ---- thumbnails and raw data

TEST(DngThumbnails, SizesOfBayerAndStaggeredFiles)
{
    FileFormatDng dng;
    DngRecipe big;
    big.width = 4000;
    big.height = 3000;
    big.bits = 8;
    big.samples.assign(size_t(4000) * 3000, 0);
    big.ifd0Longs[274] = {6};
    DevFile f(MakeDng(big));
    const std::list<SizeT<int>> sizes = dng.GetThumbnailSizes(&f.buffer);
    // The last size is that of the preview made from the raw data: half of 4000 x 3000 is 2000 x
    // 1500, and orientation 6 turns it to 1500 x 2000. The embedded sizes are turned in the same
    // way.
    EXPECT_EQ(sizes, (std::list<SizeT<int>>{SizeT<int>(48, 64), SizeT<int>(1500, 2000)}));

    DngRecipe st;
    st.width = 40;
    st.height = 20;
    st.cfaLayout = 2;
    st.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8);
    st.cfaRows = 2;
    st.cfaCols = 4;
    DevFile g(MakeDng(st));
    // The quarter-width plane already has the picture's proportions.
    EXPECT_EQ(dng.GetThumbnailSizes(&g.buffer).back(), SizeT<int>(10, 10));
}

TEST(DngThumbnails, EmbeddedPreviewChoice)
{
    DngRecipe s;
    // Adds a second, larger embedded preview in plain green, so the colour of the returned image
    // tells which preview was taken.
    RawBuild::Dir large;
    large.setLong(254, {1}).setLong(256, {200}).setLong(257, {150}).set(258, {8, 8, 8}).set(259, {7});
    large.set(262, {6}).set(277, {3});
    large.strips = {RawBuild::jpegPreview(200, 150, 20, 200, 40)};
    s.extraSubIfds = {large};
    DevFile f(MakeDng(s));
    FileFormatDng dng;
    struct Case {
        unsigned size;
        bool ok;
        bool green;  // the large preview
    };
    // A request for 100 has to pick the green 200 x 150 preview, while 50 and 0 are answered with
    // one that is not green. 1000 is larger than the embedded ones, so the colour check is skipped
    // for it.
    for (const Case& c : {Case{100, true, true}, Case{50, true, false}, Case{0, true, false}, Case{1000, true, false}}) {
        QImage image;
        EXPECT_EQ(dng.LoadThumbnail(&f.buffer, image, c.size, nullptr), c.ok) << c.size;
        // Above the embedded size the preview comes from the raw data.
        EXPECT_EQ(!image.isNull(), c.ok) << c.size;
        if (!c.ok || image.isNull() || c.size > 200)
            continue;
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_EQ(centre.green() > centre.red(), c.green) << c.size;
    }
    // A broken embedded preview fails the thumbnail, not the load.
    QByteArray broken = MakeDng(DngRecipe());
    const QByteArray soi("\xFF\xD8", 2);
    // Keeps the two marker bytes that open the JPEG data and overwrites what follows, so the
    // preview still looks like a JPEG at its start but cannot be decoded.
    const int at = broken.indexOf(soi);
    ASSERT_GE(at, 0);
    for (int i = at + 2; i < at + 200 && i < broken.size(); ++i)
        broken[i] = char(0x5A);
    DevFile b(broken);
    QImage image;
    // Clears the error first, so that the text found afterwards must come from this call.
    dng.SetLastError("");
    EXPECT_FALSE(dng.LoadThumbnail(&b.buffer, image, 32, nullptr));
    EXPECT_FALSE(dng.LastError().isEmpty());
    PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md;
    QImage thumb;
    // The thumbnail is an extra of the full load, so its failure is swallowed there. The intact
    // file below shows that the same call does fill the image when it can.
    EXPECT_TRUE(dng.LoadPlane(&b.buffer, plane, profile, md, &thumb, nullptr));
    QImage good;
    DevFile ok(MakeDng(DngRecipe()));
    EXPECT_TRUE(dng.LoadPlane(&ok.buffer, plane, profile, md, &good, nullptr));
    EXPECT_FALSE(good.isNull());
}

TEST(DngRawData, LinearisedCroppedWithOpcodes)
{
    DngRecipe s;
    s.width = 20;
    s.height = 10;
    s.samples.assign(size_t(20) * 10, 1000);
    // The active area is 9 - 1 = 8 rows high and 18 - 2 = 16 columns wide, which is the size
    // expected from the 20 x 10 file.
    s.rawLongs[50829] = {1, 2, 9, 18};  // ActiveArea: top, left, bottom, right
    PolynomialOp add;
    add.coefficients = {100.0 / 65535.0, 1.0};  // + 100 on the 16-bit scale
    PolynomialOp twice;
    twice.coefficients = {0.0, 2.0};
    // The two lists do not commute, so the result shows their order: adding first gives (1000 +
    // 100) x 2 = 2200, while doubling first would give 2 x 1000 + 100 = 2100.
    s.rawBlocks[51008] = OpcodeListBytes({AnyOp{true, add, {}}});
    s.rawBlocks[51009] = OpcodeListBytes({AnyOp{true, twice, {}}});
    DevFile f(MakeDng(s));
    FileFormatDng dng;
    PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md(new MetaData);
    ASSERT_TRUE(dng.LoadRawData(&f.buffer, plane, profile, md, nullptr)) << dng.LastError().toStdString();
    EXPECT_EQ(plane.size, SizeT<int>(16, 8));
    EXPECT_EQ(plane.colorChannelType(), ctFloat);
    const std::vector<float> px = rgbOf(plane);
    // Pixel (0, 0) of the crop is a red cell (pattern 0 1 / 1 2 from the crop's corner).
    EXPECT_NEAR(px[0] + px[1] + px[2], 2.0 * 1100.0 / 65535.0, 1e-5);
    const MetaDataSection::ptr_t& raw = md->GetSection("/TMP/FILTER_Raw");
    ASSERT_FALSE(raw.isNull());
    for (const char* key : {"ToneCurve", "ColorMatrix1", "ColorMatrix2", "Temperature1", "Temperature2",
                            "ColorTempAuto", "TintAuto", "CameraToPCS", "MosaicType"})
        EXPECT_TRUE(raw->IsExistValue(key)) << key;
    // The rest of the development keys of a Bayer file.
    for (const char* key : {"Type", "Orientation", "BitsPerSample", "WhiteBalance0", "WhiteBalance1", "WhiteBalance2",
                            "ExposureTime", "ColorTempAsShot", "TintAsShot", "ISO", "FocalLength", "ApertureValue",
                            "FNumber", "Make", "Model", "DefaultScaleH", "DefaultScaleV", "CFAPattern",
                            "CFARepeatPatternDIM", "CameraToPCS_Size"})
        EXPECT_TRUE(raw->IsExistValue(key)) << key;
    // White-balance entries are numbered by camera colour, so a three-colour file stops at index
    // 2.
    EXPECT_FALSE(raw->IsExistValue("WhiteBalance3"));
    EXPECT_EQ(raw->GetValue("MosaicType").toInt(), 5);
    EXPECT_EQ(raw->GetValue("Type").toString(), QString("Ombri::Document::Filters::PostProcessing"));
    // The key would also exist for a curve of nothing but zeros, so at least one value has to
    // differ from 0.
    bool nonZero = false;
    for (const QVariant& v : raw->GetValue("ToneCurve").toList())
        nonZero = nonZero || v.toDouble() != 0.0;
    EXPECT_TRUE(nonZero);
    EXPECT_EQ(md->GetSection("/STD")->GetValue("Width").toInt(), 16);
}

} // namespace

// ---- the white level of raw previews

namespace {

// Fills a 16-bit plane with one repeated pixel. perPixel needs one value per colour channel in the
// order of the plane's colour format, without alpha; the row length in bytes is taken from that
// format.
PixelPlane uint16Plane(const ChannelSet& channels, SizeT<int> size, const std::vector<uint16_t>& perPixel)
{
    PixelPlane p(channels, ctUInt16, size);
    const PixelFormat format = p.pixelFormat(cfColor);
    std::vector<uint16_t> px;
    for (int i = 0; i < size.width * size.height; ++i)
        px.insert(px.end(), perPixel.begin(), perPixel.end());
    setData(p, RectT<int>(0, 0, size.width, size.height), px.data(), unsigned(format.pixelSize * size.width), format);
    return p;
}

} // namespace

TEST(DngWhite, ReducedFourColourMaxima)
{
    DngRecipe s;
    s.width = 8;
    s.height = 8;
    s.cfa = QByteArray("\1\3\0\2\1\3\2\0", 8);
    s.cfaRows = 4;
    s.cfaCols = 2;
    s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
    s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
    struct Case {
        const char* name;
        std::vector<uint16_t> gcmy;
        std::vector<double> neutral;
        bool copied;
    };
    // Dividing by the largest, 60000, gives 1, 0.5, 0.75 and 0. The zero keeps the measurement
    // from being copied to asShotNeutral, whereas an entirely black plane gives ones and is
    // copied.
    const Case cases[] = {
        {"levels", {60000, 30000, 45000, 0}, {1.0, 0.5, 0.75, 0.0}, false},
        {"all zero", {0, 0, 0, 0}, {1.0, 1.0, 1.0, 1.0}, true},
    };
    for (const Case& c : cases) {
        DevFile f(MakeDng(s));
        auto r = recordOf(f);
        ASSERT_TRUE(r->fourColor);
        ASSERT_TRUE(r->UseAutoWhiteBalance);
        const PixelPlane plane = uint16Plane(ChannelSet{Channel::Green, Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Alpha}, SizeT<int>(4, 4), c.gcmy);
        r->ReducedMaximumGCMY(plane);
        ASSERT_EQ(r->autoNeutral.size(), 4u) << c.name;
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(r->autoNeutral[k], c.neutral[k], 1e-4) << c.name << " " << k;
        EXPECT_EQ(!r->asShotNeutral.empty(), c.copied) << c.name;
        // All 16 pixels of the 4 x 4 plane have the same value, so each histogram has its whole
        // count in one bin, and zeros are counted too.
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(r->histograms[k][c.gcmy[k]], 16u) << c.name << " " << k;
    }
}

TEST(DngWhite, Reduced6x6CountsOnlyTheColoursACellCarried)
{
    DngRecipe s;
    s.width = 6;
    s.height = 6;
    s.cfaRows = s.cfaCols = 6;
    // The cell of pixel (0, 0) is all green; every other cell has red and blue.
    s.cfa = QByteArray("\1\1\0\1\1\2"
                       "\1\1\2\1\1\0"
                       "\0\2\1\0\2\1"
                       "\1\0\1\2\0\1"
                       "\1\0\1\2\1\0"
                       "\2\1\0\1\2\1",
                       36);
    DevFile f(MakeDng(s));
    auto r = recordOf(f);
    ASSERT_TRUE(r->xTransLayout);
    PixelPlane plane = uint16Plane(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, SizeT<int>(3, 3), {30000, 60000, 45000});
    // Each pixel of the 3 x 3 plane stands for a 2 x 2 cell of the mosaic. The first cell has no
    // red or blue, so those channels are set to 0 there as placeholders, not as measurements.
    const uint16_t greenOnly[3] = {0, 60000, 0};
    setData(plane, RectT<int>(0, 0, 1, 1), greenOnly, 6, plane.pixelFormat(cfColor));
    r->ReducedMaximum6x6(plane);
    auto total = [](const std::vector<unsigned>& h) {
        uint64_t n = 0;
        for (unsigned v : h)
            n += v;
        return n;
    };
    ASSERT_EQ(r->histograms.size(), 3u);
    // Nine cells carry green but only eight carry red and blue. Were the placeholders counted, the
    // totals would be 9 and bin 0 of red and blue would not be empty.
    EXPECT_EQ(total(r->histograms[0]), 8u);
    EXPECT_EQ(total(r->histograms[1]), 9u);
    EXPECT_EQ(total(r->histograms[2]), 8u);
    EXPECT_EQ(r->histograms[0][0], 0u);
    EXPECT_EQ(r->histograms[2][0], 0u);
    ASSERT_EQ(r->autoNeutral.size(), 3u);
    EXPECT_NEAR(r->autoNeutral[0], 0.5, 1e-4);
    EXPECT_NEAR(r->autoNeutral[2], 0.75, 1e-4);
}

// ---- thumbnails from the raw data

TEST(DngThumbnails, RawPreviewHasTheListedSizeAndThePicturesProportions)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> scale;  // DefaultScale as rationals; empty: none
        unsigned orientation;
        int layout;  // 0 Bayer, 1 staggered, 2 dual-sample
        SizeT<int> size;
    };
    // The raw plane is halved first, 40 x 24 to 20 x 12. A scale of 2 doubles its axis, and
    // orientation 6 swaps the sides last. A staggered file is reduced to a quarter of its width,
    // 40 / 4 = 10.
    const Case cases[] = {
        {"1 x 1", {1, 1, 1, 1}, 1, 0, SizeT<int>(20, 12)},
        {"2 x 1", {2, 1, 1, 1}, 1, 0, SizeT<int>(40, 12)},
        {"1 x 2", {1, 1, 2, 1}, 1, 0, SizeT<int>(20, 24)},
        {"2 x 1 turned", {2, 1, 1, 1}, 6, 0, SizeT<int>(12, 40)},
        {"turned", {}, 6, 0, SizeT<int>(12, 20)},
        {"staggered", {}, 1, 1, SizeT<int>(10, 12)},
        {"staggered turned", {}, 6, 1, SizeT<int>(12, 10)},
        {"dual-sample", {}, 1, 2, SizeT<int>(10, 12)},
    };
    FileFormatDng dng;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngRecipe s;
        s.width = 40;
        s.height = 24;
        s.rawInIfd0 = true;  // no embedded preview
        s.ifd0Longs[274] = {c.orientation};
        if (!c.scale.empty())
            s.rawTags[50718] = IfdTag{kRational, c.scale, {}};
        if (c.layout == 1) {
            s.cfaLayout = 2;
            s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8);
            s.cfaRows = 2;
            s.cfaCols = 4;
        }
        // With two samples per pixel the file is 20 pixels wide, and halving gives the 10 x 12
        // expected above.
        if (c.layout == 2) {
            s.spp = 2;
            s.width = 20;
        }
        DevFile f(MakeDng(s));
        const std::list<SizeT<int>> sizes = dng.GetThumbnailSizes(&f.buffer);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back(), c.size);
        QImage image;
        // The requested size is far above the picture's, so the preview comes back at its natural
        // size and can be compared with the listed one.
        ASSERT_TRUE(dng.LoadThumbnail(&f.buffer, image, 4096, nullptr));
        EXPECT_EQ(SizeT<int>(image.width(), image.height()), c.size);
        if (c.layout != 0)
            continue;
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        ASSERT_TRUE(dng.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr));
        // Within one pixel of the picture's proportions.
        EXPECT_NEAR(double(image.width()), double(image.height()) * plane.size.width / plane.size.height, 1.0);
    }
}

// ---- progress steps, linear-raw opcodes, stored temperatures

namespace {

// The shares of the steps the load's own stage takes, in order.
struct StepShares : ProgressData::StepObserver {
    void stepStarted(std::size_t depth, double width) override
    {
        if (depth == 1)
            widths.push_back(width);
    }
    void stageEnded(std::size_t depth) override
    {
        if (depth == 1)
            ++ended;
    }
    std::vector<double> widths;
    int ended = 0;
};

// A flat three-sample file whose levels are 20000 times its stored neutral, so it develops to
// grey. It sets its own size and can replace a whole recipe.
DngRecipe linearRawRecipe()
{
    DngRecipe s;
    s.width = 32;
    s.height = 16;
    s.photometric = 34892;
    s.spp = 3;
    s.cfa.clear();
    s.cfaRows = s.cfaCols = 0;
    s.colorMatrix1 = kColour;
    s.ifd0Reals[50728] = {0.6, 1.0, 0.8};
    for (uint32_t i = 0; i < s.width * s.height; ++i)
        for (uint32_t l : {12000u, 20000u, 16000u})
            s.samples.push_back(l);
    return s;
}

} // namespace

TEST(DngEntry, ProgressStepsOfEachLayout)
{
    struct Case {
        const char* name;
        std::function<void(DngRecipe&)> make;
        std::vector<double> widths;
    };
    // Every colour layout fills its stage; a grey file has no white-balance steps.
    const Case cases[] = {
        {"bayer", [](DngRecipe&) {}, {0.44, 0.02, 0.02, 0.45, 0.02, 0.02, 0.0, 0.01, 0.01, 0.01}},
        {"four colour",
         [](DngRecipe& s) {
             s.cfa = QByteArray("\0\1\2\3", 4);
             s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
             s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
         },
         {0.44, 0.02, 0.02, 0.45, 0.02, 0.02, 0.0, 0.01, 0.01, 0.01}},
        {"staggered",
         [](DngRecipe& s) {
             s.cfaLayout = 2;
             s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8);
             s.cfaRows = 2;
             s.cfaCols = 4;
         },
         {0.44, 0.02, 0.02, 0.23, 0.22, 0.02, 0.02, 0.0, 0.01, 0.01, 0.01}},
        {"linear raw", [](DngRecipe& s) { s = linearRawRecipe(); },
         {0.89, 0.02, 0.02, 0.02, 0.02, 0.0, 0.01, 0.01, 0.01}},
        {"monochrome",
         [](DngRecipe& s) {
             s.photometric = 34892;
             s.cfa.clear();
             s.cfaRows = s.cfaCols = 0;
             s.colorMatrix1.clear();
         },
         {0.89, 0.02, 0.0, 0.01, 0.01, 0.01}},
    };
    FileFormatDng dng;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngRecipe s;
        s.width = 32;
        s.height = 16;
        c.make(s);
        DevFile f(MakeDng(s));
        ProgressData progress;
        StepShares shares;
        progress.observer = &shares;
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        ASSERT_TRUE(dng.LoadPlane(&f.buffer, plane, profile, md, nullptr, &progress)) << dng.LastError().toStdString();
        // An ASSERT, because the loop below indexes both lists with the same i.
        ASSERT_EQ(shares.widths.size(), c.widths.size());
        double sum = 0.0, expected = 0.0;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_NEAR(shares.widths[i], c.widths[i], 1e-12) << i;
            sum += shares.widths[i];
            expected += c.widths[i];
        }
        EXPECT_NEAR(sum, expected, 1e-12);
        EXPECT_EQ(shares.ended, 1);
        EXPECT_TRUE(progress.stages.empty());
    }
}

TEST(DngEntry, LinearRawFullLoadAndPreviewAgreeWithOpcodeList3)
{
    // Opcode list 3 halves the red plane of a flat linear-raw file without a
    // preview of its own: the full load and the preview from the raw data
    // show the same picture, and both differ from the file without the list.
    PolynomialOp halfRed;
    halfRed.coefficients = {0.0, 0.5};
    DngRecipe with = linearRawRecipe();
    with.rawInIfd0 = true;
    with.rawBlocks[51022] = OpcodeListBytes({AnyOp{true, halfRed, {}}});
    DngRecipe without = linearRawRecipe();
    without.rawInIfd0 = true;
    FileFormatDng dng;
    auto full = [&](const DngRecipe& s) {
        DevFile f(MakeDng(s));
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        EXPECT_TRUE(dng.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr)) << dng.LastError().toStdString();
        const size_t centre = size_t(plane.size.height / 2) * size_t(plane.size.width) + size_t(plane.size.width / 2);
        std::vector<int> rgb;
        for (int k = 0; k < 3; ++k)
            rgb.push_back((int(RawCheck::channelOf(plane, k).at(centre)) + 128) / 257);
        return rgb;
    };
    auto preview = [&](const DngRecipe& s) {
        DevFile f(MakeDng(s));
        QImage image;
        EXPECT_TRUE(dng.LoadThumbnail(&f.buffer, image, 4096, nullptr)) << dng.LastError().toStdString();
        const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
        return std::vector<int>{c.red(), c.green(), c.blue()};
    };
    const std::vector<int> fullWith = full(with), fullWithout = full(without);
    const std::vector<int> previewWith = preview(with), previewWithout = preview(without);
    for (int k = 0; k < 3; ++k) {
        // Allows 2 of 255 for the different routes: the full load develops every pixel, while the
        // preview works on reduced data.
        EXPECT_NEAR(fullWith[size_t(k)], previewWith[size_t(k)], 2) << k;
        EXPECT_NEAR(fullWithout[size_t(k)], previewWithout[size_t(k)], 2) << k;
    }
    // Agreement alone would also hold if both ways skipped the list, so red has to drop by more
    // than 20.
    EXPECT_GT(fullWithout[0] - fullWith[0], 20);
}

TEST(DngRawData, AsShotTemperatureStoredUnsigned)
{
    // CIE 1960 u, v of the 25-mired (40,000 K) point of Robertson's table,
    // halfway between its 20- and 30-mired entries.
    const double u = (0.18133 + 0.18208) / 2, v = (0.26846 + 0.27119) / 2;
    // Converts u, v to x = 3u / d and y = 2v / d. Here d is about 2.2048, which gives x = 0.2472
    // and y = 0.2448.
    const double d = 2 * u - 8 * v + 4;
    struct Case {
        const char* name;
        std::pair<double, double> xy;
        int lowest, highest;
    };
    // 40,000 does not fit a signed 16-bit number and would come back as -25536. A white outside
    // the table has to give 65535, the largest unsigned value, and the 2,856 K case checks an
    // ordinary temperature.
    const Case cases[] = {{"40,000 K", {3 * u / d, 2 * v / d}, 38000, 42000},
                          {"beyond every line", {0.24, 0.23}, 65535, 65535},
                          {"2,856 K", {0.44757, 0.40745}, 2800, 2900}};
    FileFormatDng dng;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngRecipe s;
        // Stores the white's x and y as fractions over a million, so 0.44757 becomes 447570 /
        // 1000000.
        s.ifd0Tags[50729] = IfdTag{kRational, {uint32_t(std::lround(c.xy.first * 1e6)), 1000000u,
                                               uint32_t(std::lround(c.xy.second * 1e6)), 1000000u}, {}};
        DevFile f(MakeDng(s));
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        ASSERT_TRUE(dng.LoadRawData(&f.buffer, plane, profile, md, nullptr)) << dng.LastError().toStdString();
        const MetaDataSection::ptr_t& raw = md->GetSection("/TMP/FILTER_Raw");
        ASSERT_FALSE(raw.isNull());
        const int t = raw->GetValue("ColorTempAsShot").toInt();
        EXPECT_GE(t, c.lowest);
        EXPECT_LE(t, c.highest);
    }
}

TEST(DngThumbnails, RawPreviewMeasuresTheWhiteOnItsOwnPlane)
{
    // A half-size preview of a flat Bayer file without an as-shot white: every
    // pixel of the reduced plane counts once per channel, no more.
    DngRecipe s;
    s.width = 40;
    s.height = 24;
    s.rawInIfd0 = true;
    s.samples = flatMosaic(s.width, s.height, s.cfa, {12000, 20000, 16000});
    DevFile f(MakeDng(s));
    // Works on the record directly and not through the entry, as the histograms have to be read
    // after the preview is made.
    DngFileStruct record(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(record.ReadMetaData(root));
    ASSERT_TRUE(record.UseAutoWhiteBalance);
    PixelPlane plane;
    ASSERT_TRUE(record.LoadThumbnail(root, plane, 4096, nullptr));
    ASSERT_EQ(plane.size, SizeT<int>(20, 12));
    ASSERT_EQ(record.histograms.size(), 3u);
    for (size_t ch = 0; ch < 3; ++ch) {
        uint64_t total = 0;
        for (unsigned v : record.histograms[ch])
            total += v;
        // The 40 x 24 mosaic is halved to 20 x 12 = 240 pixels. A larger count would mean that the
        // full mosaic had been measured, or the same plane more than once.
        EXPECT_EQ(total, 240u) << ch;
    }
    ASSERT_EQ(record.autoNeutral.size(), 3u);
    // The levels relative to green are 12000 / 20000 = 0.6 and 16000 / 20000 = 0.8.
    EXPECT_NEAR(record.autoNeutral[0], 0.6, 1e-3);
    EXPECT_NEAR(record.autoNeutral[2], 0.8, 1e-3);
}

TEST(DngEntry, StdContentsAndTheRegisteredProfile)
{
    DngRecipe s;
    // A fraction that is not in lowest terms: 600 / 2 has to arrive as 300.
    s.rawTags[282] = IfdTag{kRational, {600, 2}, {}};
    s.rawTags[283] = IfdTag{kRational, {240, 1}, {}};
    s.rawTags[296] = IfdTag{kShort, {3}, {}};
    // The length of 14 includes the terminating zero. The text also has spaces at both ends, and
    // both the zero and the spaces have to be gone from the stored author.
    s.ifd0Tags[315] = IfdTag{kAscii, {}, QByteArray("  Ann Author ", 14)};
    s.ifd0Tags[33432] = IfdTag{kAscii, {}, QByteArray("(c) Ann", 8)};
    DevFile f(MakeDng(s));
    FileFormatDng dng;
    shared_ptr<MetaData> meta(new MetaData);
    ASSERT_TRUE(dng.LoadMetaInfo(&f.buffer, meta));
    PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> loaded(new MetaData);
    ASSERT_TRUE(dng.LoadPlane(&f.buffer, plane, profile, loaded, nullptr, nullptr));
    // The metadata-only read and the full load have to write the same standard values.
    for (const shared_ptr<MetaData>& md : {meta, loaded}) {
        const MetaDataSection::ptr_t& st = md->GetSection("/STD");
        ASSERT_FALSE(st.isNull());
        EXPECT_DOUBLE_EQ(st->GetValue("XResolution").toDouble(), 300.0);
        EXPECT_DOUBLE_EQ(st->GetValue("YResolution").toDouble(), 240.0);
        EXPECT_EQ(st->GetValue("ResolutionUnit").toInt(), 3);
        EXPECT_EQ(st->GetValue("Make").toString(), QString("Maker"));
        EXPECT_EQ(st->GetValue("Model").toString(), QString("DngTestCam"));
        EXPECT_EQ(st->GetValue("Author").toString(), QString("Ann Author"));
        EXPECT_EQ(st->GetValue("Copyright").toString(), QString("(c) Ann"));
        EXPECT_EQ(SizeT<int>(st->GetValue("Width").toInt(), st->GetValue("Height").toInt()), SizeT<int>(16, 8));
    }
    // Without a profile of the caller's the load gives the registry's sRGB object.
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    ASSERT_NE(registry, nullptr);
    // Compares the pointers, not the contents: the load has to share the registered profile object
    // instead of making an equal one.
    EXPECT_EQ(profile.get(), registry->Get(QStringLiteral("*sRGB")).get());
}

} // namespace DngDevelopTestFile
