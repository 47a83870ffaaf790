/*
 * Builds small raw files in memory from recipes and checks what the format entries and the
 * Panasonic container reader make of them. The first group goes through the entries: grey balance,
 * matrix choice and its log line, orientation, kept raw data, colour profile and progress. The
 * second group drives Rw2FileStruct directly, where ReadMetaData has to succeed before SetCodec
 * picks a decoder and ReadMosaic fills a plane. Expected values come from the recipe, so a changed
 * recipe default can shift the numbers in several tests. The logging rules and the profile
 * registry are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLoggingCategory>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/raw/FileFormatPef.h"
#include "fileformat/raw/FileFormatRw2.h"
#include "fileformat/raw/FileFormatSRW.h"
#include "fileformat/raw/RawCameraMatrices.h"
#include "fileformat/raw/Rw2FileStruct.h"
#include "fileformat/raw/SrwFileStruct.h"

#include "../../common/LogCapture.h"
#include "RawTestFiles.h"

namespace RawFrameTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
namespace Enc = OmbriTest::RawEnc;

// Returns three 16-bit values per pixel, row after row, so pixel (x, y) starts at (y * w + x) * 3.
// The row stride is w * 6 bytes, three channels of two bytes. The plane must have that layout,
// since the buffer is sized for it while the format is taken from the plane.
std::vector<uint16_t> pixels(const DataStorage::PixelPlane& plane)
{
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::cfColor);
    const int w = plane.size.width, h = plane.size.height;
    std::vector<uint16_t> px(size_t(w) * size_t(h) * 3);
    DataStorage::getData(plane, RectT<int>(0, 0, w, h), px.data(), unsigned(w) * 6, format);
    return px;
}

// A grey Panasonic file: equal raw values in every colour over black 15.
QByteArray greyRw2(const QByteArray& model, uint16_t orientation = 1, uint32_t w = 64, uint32_t h = 48)
{
    Rw2Recipe s;
    s.model = model;
    s.width = w;
    s.height = h;
    s.orientation = orientation;
    // The sample value 20000 does not fit in 12 bits, whose top is 4095, so the file has to
    // declare 16.
    s.bits = 16;
    s.data = plainSamples(flatGrey(w, h, 20000));
    return makeRw2(s);
}

TEST(RawFrame, FlatGreyDevelopsToGrey)
{
    struct Case {
        const char* name;
        QByteArray model;
    };
    const Case cases[] = {
        {"listed camera", forgeModel("Lumix", 0x77B2FA0Cu)},
        {"unknown camera (default matrix)", "NoSuchCamera"},
    };
    FileFormatRw2 rw2;
    for (const Case& c : cases) {
        // An empty model means that no text with the wanted key was made; without this stop the
        // first case would quietly test an unlisted camera.
        ASSERT_FALSE(c.model.isEmpty());
        MemoryFile f(greyRw2(c.model));
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        // The metadata pointer stays null here, and the load must still succeed.
        shared_ptr<MetaData> md;
        ASSERT_TRUE(rw2.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr)) << c.name << rw2.LastError().toStdString();
        ASSERT_EQ(plane.size, SizeT<int>(64, 48)) << c.name;
        EXPECT_EQ(plane.channelType(DataStorage::Channel::Red), DataStorage::ctUInt16) << c.name;
        const std::vector<uint16_t> px = pixels(plane);
        int worst = 0;
        for (size_t i = 0; i < px.size(); i += 3) {
            // Green is the reference: the largest distance of red or blue from it, over all
            // pixels, is kept. The limit of 16 below leaves room for rounding on a scale up to
            // 65535.
            worst = std::max({worst, std::abs(int(px[i]) - int(px[i + 1])), std::abs(int(px[i + 2]) - int(px[i + 1]))});
        }
        EXPECT_LE(worst, 16) << c.name;
        // A black plane would pass the grey check too, so the green value of pixel 100 (row 1,
        // column 36) must be clearly above zero.
        EXPECT_GT(px[3 * 100 + 1], 1000) << c.name;
        EXPECT_FALSE(profile.isNull()) << c.name;
    }
}

// The extended log names the matrices of each development: the camera's own
// for a camera of the table, the default one for any other. Off by default.
TEST(RawFrame, TheLogNamesTheMatrixAFileIsDevelopedWith)
{
    struct Case {
        const char* name;
        uint32_t modelId;
        const char* line;
    };
    const Case cases[] = {
        {"Pentax of the table", 0x12994, "developed with the camera's own colour matrices"},
        {"Pentax of no table", 0x99999,
         "the camera is not in the matrix table, developed with the default colour matrix"},
    };
    const FileFormatPef pef;
    // Each call gets its own device, plane and metadata, so the two loads of a case differ in
    // nothing but the logging rules.
    auto load = [&pef](const QByteArray& bytes) {
        MemoryFile f(bytes);
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md(new MetaData);
        return pef.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PefRecipe s;
        s.strips = {plainSamples(ramp(64, 48, kGRBG, 4000))};
        s.modelId = c.modelId;
        const QByteArray file = makePef(s);
        // The key is padded to eight hex digits, so 0x12994 is written as 00012994. Both sides are
        // compared in upper case, which makes the case of the hex digits irrelevant.
        const QString expected = QStringLiteral("Raw file of \"PENTAX Corporation PENTAX TestCam\" (camera key 0x%1): %2")
                                     .arg(c.modelId, 8, 16, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(c.line))
                                     .toUpper();
        {
            OmbriTest::LogCapture log;
            ASSERT_TRUE(load(file));
            for (const QString& m : log.all())
                EXPECT_NE(m.toUpper(), expected) << "logged while the category is off";
        }
        // Filter rules hold for the whole process. They are cleared again at the end of each
        // round, otherwise the quiet half of the next case would already find the category on.
        QLoggingCategory::setFilterRules(QStringLiteral("ombri.raw.development.info=true"));
        {
            OmbriTest::LogCapture log;
            ASSERT_TRUE(load(file));
            QStringList upper;
            for (const QString& m : log.all())
                upper << m.toUpper();
            EXPECT_TRUE(upper.contains(expected)) << log.all().join(QLatin1Char('\n')).toStdString();
        }
        QLoggingCategory::setFilterRules(QString());
    }
}

// The keys of one row must all lead to the same pair of matrices. A pair is 18 numbers, two 3x3
// matrices row by row, so v[0] is the first entry of the first matrix and v[17] (9 + 3 * 2 + 2)
// the last entry of the second. Checking both ends shows a table that has slipped by an entry.
TEST(RawFrame, MatrixTablesByKey)
{
    struct Case {
        const char* name;
        const CameraMatrixTable* table;
        std::vector<uint32_t> keys;
        double first, last;
    };
    const Case cases[] = {
        {"Samsung four keys", &kSamsungCameraMatrices, {0x0B259D50, 0x867964A6, 0xEA92DA86, 0xF0EA6BEE}, 0.8306, 0.5311},
        {"Samsung negative entry", &kSamsungCameraMatrices, {0xA6F9AEBE, 0xF467175C}, 1.3298, 0.5931},
        {"Panasonic five keys", &kPanasonicCameraMatrices,
         {0x31A97B11, 0x3BD92B8C, 0x6CEF2BCA, 0x9776D5CE, 0xB8AE1415}, 0.8239, 0.649},
        {"Pentax model number", &kPentaxCameraMatrices, {0x12994, 0xE63A3EDA}, 1.0642, 1.0687},
        {"Fujifilm six keys", &kFujifilmCameraMatrices,
         {0x9B58AC89, 0xA152CDF9, 0xD4FE33ED, 0xD52C5157, 0xE224A33C, 0xE99E1A5D}, 1.4143, 0.4395},
    };
    for (const Case& c : cases)
        for (uint32_t key : c.keys) {
            const double* v = FindCameraMatrices(*c.table, key);
            ASSERT_NE(v, nullptr) << c.name << " " << key;
            EXPECT_DOUBLE_EQ(v[0], c.first) << c.name;
            EXPECT_DOUBLE_EQ(v[17], c.last) << c.name;
        }
    // A key that is not in the table gives null, so callers have to test the result before
    // indexing it.
    EXPECT_EQ(FindCameraMatrices(kSamsungCameraMatrices, 0), nullptr);
    EXPECT_EQ(FindCameraMatrices(kSamsungCameraMatrices, 0x31A97B11), nullptr);  // another container's key
    // Index 5 is row 1, column 2 of the first matrix; its sign must survive.
    EXPECT_DOUBLE_EQ(FindCameraMatrices(kSamsungCameraMatrices, 0xA6F9AEBE)[5], -0.1235);

    // SetMatrix: the pair of the key, or the default matrix twice.
    MemoryFile f(greyRw2("x"));
    Rw2FileStruct rw2(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(rw2.ReadMetaData(root));
    // Setting the key by hand after the parse exercises the lookup without having to forge a model
    // name for it.
    rw2.cameraId = 0x8EB4A507;
    rw2.SetMatrix();
    EXPECT_DOUBLE_EQ(rw2.colorMatrix1(0, 0), 1.2034);
    EXPECT_DOUBLE_EQ(rw2.colorMatrix2(2, 2), 0.4582);
    // The second call on the same object must overwrite both matrices, leaving nothing of the pair
    // found before.
    rw2.cameraId = 0;
    rw2.SetMatrix();
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            EXPECT_DOUBLE_EQ(rw2.colorMatrix1(r, col), kDefaultCameraMatrix[3 * r + col]);
            EXPECT_DOUBLE_EQ(rw2.colorMatrix2(r, col), kDefaultCameraMatrix[3 * r + col]);
        }
}

// Other tests rely on these names to reach a table entry through the model text. A name must keep
// its prefix, hash exactly to the key, and have no blanks at either end, since trimming would
// change the text and with it the key.
TEST(RawFrame, ForgedModelsReachTheirKeys)
{
    for (uint32_t key : {0u + 1u, 0xAAAC415Fu, 0x67D70032u, 0xFFFFFFFFu}) {
        const QByteArray model = forgeModel("Model", key);
        ASSERT_FALSE(model.isEmpty());
        EXPECT_TRUE(model.startsWith("Model"));
        EXPECT_EQ(crcOf(model), key);
        EXPECT_EQ(model.trimmed(), model);
    }
}

TEST(RawFrame, DevicesAndOtherFiles)
{
    FileFormatSRW srw;
    FileFormatRw2 rw2;
    // The casts give both elements one type, without which the braced list could not be deduced.
    for (const RawFormatEntry* e : {static_cast<const RawFormatEntry*>(&srw), static_cast<const RawFormatEntry*>(&rw2)}) {
        // A null device is refused without touching the message, so the earlier text must still be
        // there. A file that cannot be opened does replace it.
        e->SetLastError(QString("kept"));
        EXPECT_FALSE(e->CanLoadFile(nullptr));
        EXPECT_EQ(e->LastError(), QString("kept"));
        ImageInfoStruct info;
        EXPECT_FALSE(e->GetImageInfo(nullptr, info));
        EXPECT_TRUE(e->GetThumbnailSizes(nullptr).empty());
        QFile missing(QStringLiteral("/nonexistent-folder/x.srw"));
        EXPECT_FALSE(e->CanLoadFile(&missing));
        EXPECT_EQ(e->LastError(), QString("Can not open file"));
        // A TIFF of another make.
        SrwRecipe s;
        // The Samsung entry must turn this file down because of its make; for the Panasonic entry
        // it is a foreign container altogether.
        s.make = "OTHER";
        MemoryFile f(makeSrw(s));
        EXPECT_FALSE(e->CanLoadFile(&f.buffer));
        EXPECT_EQ(e->LastError(), QString("Bad File Format"));
        shared_ptr<MetaData> none;
        // Each entry gets a file it accepts, so the failure of LoadMetaInfo below can come from
        // nothing but the null metadata pointer.
        MemoryFile good(e == &srw ? makeSrw(SrwRecipe()) : greyRw2("x"));
        EXPECT_TRUE(e->CanLoadFile(&good.buffer));
        EXPECT_FALSE(e->LoadMetaInfo(&good.buffer, none));
        EXPECT_TRUE(e->OpensFiles());
    }
}

TEST(RawFrame, OrientationTurnsInfoAndStd)
{
    struct Case {
        const char* name;
        uint16_t orientation;
        int w, h;
    };
    // Orientations 6 and 8 are quarter turns, so the 64 x 48 sensor is reported as 48 x 64.
    const Case cases[] = {{"upright", 1, 64, 48}, {"orientation 6", 6, 48, 64}, {"orientation 8", 8, 48, 64}};
    FileFormatRw2 rw2;
    for (const Case& c : cases) {
        MemoryFile f(greyRw2("x", c.orientation));
        ImageInfoStruct info;
        ASSERT_TRUE(rw2.GetImageInfo(&f.buffer, info)) << c.name;
        EXPECT_EQ(SizeT<int>(info.width, info.height), SizeT<int>(c.w, c.h)) << c.name;
        EXPECT_EQ(info.bitsPerSample, 16) << c.name;
        auto stdSize = [](const shared_ptr<MetaData>& md) {
            const MetaDataSection::ptr_t& s = md->GetSection("/STD");
            return SizeT<int>(s->GetValue("Width").toInt(), s->GetValue("Height").toInt());
        };
        shared_ptr<MetaData> meta(new MetaData);
        ASSERT_TRUE(rw2.LoadMetaInfo(&f.buffer, meta)) << c.name;
        EXPECT_EQ(stdSize(meta), SizeT<int>(c.w, c.h)) << c.name;
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QString("RW2")) << c.name;
        // Fresh metadata, so the sizes checked after the load cannot be left over from
        // LoadMetaInfo.
        shared_ptr<MetaData> loaded(new MetaData);
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        ASSERT_TRUE(rw2.LoadPlane(&f.buffer, plane, profile, loaded, nullptr, nullptr)) << c.name;
        EXPECT_EQ(plane.size, SizeT<int>(c.w, c.h)) << c.name;
        EXPECT_EQ(stdSize(loaded), SizeT<int>(c.w, c.h)) << c.name;
        EXPECT_FALSE(loaded->GetSection("/TMP/FILTER_Raw").isNull()) << c.name;
        EXPECT_FALSE(loaded->GetSection("/TMP/FILTER_Raw")->IsExistValue("rawData")) << c.name;
        shared_ptr<MetaData> rawMeta(new MetaData);
        DataStorage::PixelPlane raw;
        // LoadRawData returns the mosaic as the sensor delivers it: neither the plane nor the
        // recorded size is turned, even for orientation 6 or 8.
        ASSERT_TRUE(rw2.LoadRawData(&f.buffer, raw, profile, rawMeta, nullptr)) << c.name;
        EXPECT_EQ(raw.size, SizeT<int>(64, 48)) << c.name;
        EXPECT_EQ(stdSize(rawMeta), SizeT<int>(64, 48)) << c.name;
        // The record's tone curve is the curve, not zeros.
        const QVariant curve = rawMeta->GetSection("/TMP/FILTER_Raw")->GetValue("ToneCurve");
        EXPECT_TRUE(curve.isValid()) << c.name;
        // Stays false for an empty list as well, so a curve without points fails like one made of
        // zeros.
        bool nonZero = false;
        for (const QVariant& v : curve.toList())
            nonZero = nonZero || v.toDouble() != 0.0;
        EXPECT_TRUE(nonZero) << c.name;
    }
}

// The keep-raw-data bit stores the linear ProPhoto plane, turned, before the
// tone curve and gamma: the developed plane's later steps must not reach it.
TEST(RawFrame, KeepRawDataBitStoresTheLinearPlane)
{
    FileFormatRw2 rw2;
    // Bit 0 asks for the linear plane to be put into the metadata under "rawData". The setting
    // stays on the entry until it is changed, which is why the end of the test switches it off and
    // on again.
    rw2.setOptionBits(1);
    MemoryFile f(greyRw2("x", 6));
    DataStorage::PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md(new MetaData);
    ASSERT_TRUE(rw2.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr)) << rw2.LastError().toStdString();
    const MetaDataSection::ptr_t& section = md->GetSection("/TMP/FILTER_Raw");
    ASSERT_FALSE(section.isNull());
    ASSERT_TRUE(section->IsExistValue("rawData"));
    const DataStorage::PixelPlane stored = section->GetValue("rawData").value<DataStorage::PixelPlane>();
    ASSERT_EQ(stored.size, SizeT<int>(48, 64));
    ASSERT_EQ(plane.size, SizeT<int>(48, 64));
    // RGB without alpha as floats takes 12 bytes per pixel, hence the stride of 48 * 12 below.
    // Reading both planes in one format makes their values comparable.
    const DataStorage::PixelFormat format(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false),
                                          DataStorage::ctFloat);
    std::vector<float> linear(size_t(48) * 64 * 3), developed(linear.size());
    DataStorage::getData(stored, RectT<int>(0, 0, 48, 64), linear.data(), 48 * 12, format);
    DataStorage::getData(plane, RectT<int>(0, 0, 48, 64), developed.data(), 48 * 12, format);
    // The pixel at column 24, row 32 of the turned plane: (32 * 48 + 24) * 3 = 4680.
    const size_t centre = (size_t(32) * 48 + 24) * 3;
    // Grey stays grey in the linear plane, and darker than after the gamma.
    EXPECT_NEAR(linear[centre], linear[centre + 1], 1e-3);
    EXPECT_NEAR(linear[centre + 2], linear[centre + 1], 1e-3);
    EXPECT_GT(linear[centre + 1], 0.05f);
    // The gamma lifts mid-tones, so the stored value has to be lower by a clear gap. If both
    // planes shared one buffer, the values would be equal and this would fail.
    EXPECT_LT(linear[centre + 1], developed[centre + 1] - 0.05f);

    // Without the bit nothing is stored (also not with null metadata).
    rw2.setOptionBits(0);
    shared_ptr<MetaData> plain(new MetaData);
    ASSERT_TRUE(rw2.LoadPlane(&f.buffer, plane, profile, plain, nullptr, nullptr));
    EXPECT_FALSE(plain->GetSection("/TMP/FILTER_Raw")->IsExistValue("rawData"));
    rw2.setOptionBits(1);
    // With the bit set but no metadata there is nowhere to store the plane; the load has to skip
    // that step and still succeed.
    shared_ptr<MetaData> none;
    EXPECT_TRUE(rw2.LoadPlane(&f.buffer, plane, profile, none, nullptr, nullptr));
}

// The profile argument works both ways: a null one is filled in, a given one is left alone.
// Pointers are compared, not contents, so replacing a profile with an equal copy would fail as
// well.
TEST(RawFrame, ProfileKeptOrSrgb)
{
    FileFormatRw2 rw2;
    MemoryFile f(greyRw2("x"));
    DataStorage::PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md;
    ASSERT_TRUE(rw2.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr));
    ASSERT_FALSE(profile.isNull());
    FileFormatBase::ProfilePtr kept = profile;
    DataStorage::PixelPlane again;
    FileFormatBase::ProfilePtr mine = kept;
    ASSERT_TRUE(rw2.LoadPlane(&f.buffer, again, mine, md, nullptr, nullptr));
    EXPECT_EQ(mine.get(), kept.get());
    // Null gets the registry's "*sRGB"; any other profile passed in stays.
    DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
    EXPECT_EQ(profile.get(), registry->Get("*sRGB").get());
    FileFormatBase::ProfilePtr other = registry->Get("*Gray22");
    ASSERT_FALSE(other.isNull());
    FileFormatBase::ProfilePtr passed = other;
    ASSERT_TRUE(rw2.LoadPlane(&f.buffer, again, passed, md, nullptr, nullptr));
    EXPECT_EQ(passed.get(), other.get());
}

TEST(RawFrame, ProgressEndsAtOneAndCancels)
{
    FileFormatRw2 rw2;
    MemoryFile f(greyRw2("x"));
    struct Case {
        const char* name;
        bool damaged, cancel;
    };
    const Case cases[] = {{"success", false, false}, {"failure", true, false}, {"cancel", false, true}};
    for (const Case& c : cases) {
        // The base step runs first so that the value read here is already advanced. The maximum is
        // kept under the object's own mutex, and is what shows how far the load got.
        struct Recorder : DataStorage::ProgressData {
            void step() override
            {
                DataStorage::ProgressData::step();
                std::lock_guard<std::recursive_mutex> lock(mutex);
                highest = std::max(highest, value);
            }
            double highest = 0.0;
        } progress;
        // The flag is set before the load begins, so the outcome does not depend on timing.
        progress.cancel.store(c.cancel);
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        QByteArray bytes = greyRw2("x");
        if (c.damaged)
            bytes.chop(2000);
        MemoryFile file(bytes);
        OmbriTest::LogCapture log;
        const bool ok = rw2.LoadPlane(&file.buffer, plane, profile, md, nullptr, &progress);
        EXPECT_EQ(ok, !c.damaged && !c.cancel) << c.name;
        // Checked for all three outcomes: a load that fails or is cancelled must also take its
        // nested stages off the list.
        EXPECT_TRUE(progress.stages.empty()) << c.name;
        if (ok) {
            // The last stage (the gamma) fills the range up to 1.0.
            EXPECT_GT(progress.highest, 0.995) << c.name;
            // The small excess allows for rounding when the fractions of the stages are added up.
            EXPECT_LE(progress.highest, 1.0 + 1e-9) << c.name;
        }
        if (c.cancel) {
            EXPECT_EQ(rw2.LastError(), QString("Canceled by user")) << c.name;
            EXPECT_TRUE(log.criticals().join("|").contains("FileFormatRw2::LoadPlane() : exception caught Canceled by user")) << c.name;
        }
        if (c.damaged)
            EXPECT_EQ(rw2.LastError(), QString("Read error!")) << c.name;
    }
}

TEST(Rw2Container, SignatureAndCompressionCodes)
{
    // Lengths are explicit because of the zero bytes in the heads. The third byte is 'U', zero and
    // '*' in turn, so the comparison below expects yes, yes and no, the last being a plain TIFF.
    for (const QByteArray& head : {QByteArray("IIU\0xxxx", 8), QByteArray("MM\0Uxxxx", 8), QByteArray("II*\0xxxx", 8)}) {
        MemoryFile file(head);
        EXPECT_EQ(Rw2FileStruct::IsRw2(&file.buffer), head[2] != '*');
    }
    struct Case {
        const char* name;
        int compression, param;
        const char* error;  // null: decodes the mosaic
    };
    // A value of -1 leaves the tag out of the file. The two tags are joined as compression * 10 +
    // parameter, so 34316 and 2 give 343162, and 34315 and 12 give 343150 + 12, the same code and
    // therefore the same decoder. Without tags the code is 34316 alone.
    const Case cases[] = {
        {"packed 343162", 34316, 2, nullptr},
        {"Panasonic split 0 343163", 34316, 3, nullptr},
        {"Panasonic split 8200 343164", 34316, 4, nullptr},
        {"Panasonic 5 343165", 34316, 5, nullptr},
        {"343166 refused", 34316, 6, "Unsupported compression"},
        {"no tags: unpacked", -1, -1, nullptr},
        {"other compression reaching 343162", 34315, 12, nullptr},
    };
    const uint32_t w = 64, h = 8;
    // The fixed seed gives the same samples on each run; the modulus keeps them within 12 bits.
    std::mt19937 rng(5);
    Enc::Rows rows(h, Enc::Row(w));
    for (auto& r : rows)
        for (auto& v : r)
            v = uint16_t(rng() % 4096);
    FileFormatRw2 entry;
    for (const Case& c : cases) {
        Rw2Recipe s;
        s.width = w;
        s.height = h;
        s.compression = c.compression;
        s.compressionParam = c.param;
        const int code = c.compression < 0 ? 34316 : c.compression * 10 + (c.param < 0 ? 0 : c.param);
        // Encoders that are handed this copy may replace it with the values their form can hold.
        // For the others it stays equal to the source rows, so the round trip must be exact.
        Enc::Rows expect = rows;
        switch (code) {
        case 343162: s.data = toBytes(Enc::EncodeByteGroups(rows, true, true)); break;
        case 343163: s.data = toBytes(Enc::EncodePanasonic(rows, 0, &expect)); break;
        case 343164: s.data = toBytes(Enc::EncodePanasonic(rows, 8200, &expect)); break;
        case 343165: s.data = toBytes(Enc::EncodePanasonic5(rows, 12)); break;
        default: s.data = toBytes(Enc::EncodePanasonicUnpacked(rows, 12, false, &expect)); break;
        }
        MemoryFile f(makeRw2(s));
        ASSERT_TRUE(entry.CanLoadFile(&f.buffer)) << c.name;
        Rw2FileStruct rw2(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(rw2.ReadMetaData(root)) << c.name;
        EXPECT_EQ(rw2.compression, uint32_t(code)) << c.name;
        if (c.error) {
            // The parse accepts an unknown code, and the refusal comes when the decoder is chosen.
            // The samples encoded for this case are therefore never decoded.
            try {
                rw2.SetCodec();
                ADD_FAILURE() << c.name;
            } catch (const FileFormatError& e) {
                EXPECT_EQ(e.message(), QString(c.error)) << c.name;
            }
            continue;
        }
        rw2.SetCodec();
        DataStorage::PixelPlane plane;
        rw2.ReadMosaic(plane, nullptr);
        const std::vector<uint16_t> px = pixels(plane);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const size_t i = (size_t(y) * w + x) * 3;
                // A mosaic pixel has its sample in one colour and zero in the other two, so the
                // sum gives the raw value without needing to know the filter colour there.
                ASSERT_EQ(uint16_t(px[i] + px[i + 1] + px[i + 2]), expect[y][x]) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(Rw2Container, BordersMarginTableFiltersAndLevels)
{
    struct Case {
        const char* name;
        std::function<void(Rw2Recipe&)> make;
        uint32_t top, left, right, bottom;
    };
    // Right and bottom are what the sensor has left: for "borders" 64 - 4 - 50 = 10 and 48 - 2 -
    // 40 = 6. An image reaching past the sensor gives 0 instead of wrapping round. Table entries
    // are applied afterwards: for 0x6CBFF4BE the bottom is still 48 - 4 - 30 = 14, worked out with
    // the file's top of 4 before that is set to 0. An entry can also depend on the width, as 3836
    // and 4000 show.
    const Case cases[] = {
        {"borders", [](Rw2Recipe& s) { s.top = 2; s.left = 4; s.imageWidth = 50; s.imageHeight = 40; }, 2, 4, 10, 6},
        {"image width past the row", [](Rw2Recipe& s) { s.left = 4; s.imageWidth = 100; }, 0, 4, 0, 0},
        {"0x67D70032 at 3836", [](Rw2Recipe& s) { s.model = forgeModel("L", 0x67D70032u); s.width = 3836; s.imageWidth = 3000; }, 0, 0, 42, 0},
        {"0x67D70032 at 4000 keeps", [](Rw2Recipe& s) { s.model = forgeModel("L", 0x67D70032u); s.width = 4000; s.imageWidth = 3000; }, 0, 0, 1000, 0},
        {"0x6CBFF4BE sets the top only",
         [](Rw2Recipe& s) { s.model = forgeModel("L", 0x6CBFF4BEu); s.top = 4; s.left = 2; s.imageWidth = 40; s.imageHeight = 30; },
         0, 2, 22, 14},
        {"0x0608CA2D", [](Rw2Recipe& s) { s.model = forgeModel("L", 0x0608CA2Du); }, 0, 3, 15, 3},
    };
    for (const Case& c : cases) {
        Rw2Recipe s;
        c.make(s);
        // Sixteen bytes are far too few for a mosaic, but margins come from the metadata and no
        // pixel is read.
        s.data = QByteArray(16, '\0');
        MemoryFile f(makeRw2(s));
        Rw2FileStruct rw2(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(rw2.ReadMetaData(root)) << c.name;
        EXPECT_EQ(rw2.marginTop, c.top) << c.name;
        EXPECT_EQ(rw2.marginLeft, c.left) << c.name;
        EXPECT_EQ(rw2.marginRight, c.right) << c.name;
        EXPECT_EQ(rw2.marginBottom, c.bottom) << c.name;
    }

    const struct {
        int filters;
        // Values outside 1, 3 and 4 give the same cell here, including the missing tag (-1).
        const char* cell;  // rows 0 and 1 of the cell at the origin
    } patterns[] = {{0, "\x01\x00\x02\x01"}, {1, "\x00\x01\x01\x02"}, {2, "\x01\x00\x02\x01"},
                    {3, "\x01\x02\x00\x01"}, {4, "\x02\x01\x01\x00"}, {5, "\x01\x00\x02\x01"}, {-1, "\x01\x00\x02\x01"}};
    for (const auto& p : patterns) {
        Rw2Recipe s;
        s.filters = p.filters;
        s.data = QByteArray(16, '\0');
        MemoryFile f(makeRw2(s));
        Rw2FileStruct rw2(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(rw2.ReadMetaData(root)) << p.filters;
        // The pattern holds the four-byte cell over and over, so its first 16 bytes are four
        // copies. The explicit length of 4 is needed as each cell contains a zero byte.
        EXPECT_EQ(rw2.cfaPattern.left(16), QByteArray(p.cell, 4).repeated(4)) << "Filters " << p.filters;
    }

    Rw2Recipe s;
    s.black = {0, 10, 20};
    s.wb = {400, 200, 0};
    s.data = QByteArray(16, '\0');
    MemoryFile f(makeRw2(s));
    Rw2FileStruct rw2(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(rw2.ReadMetaData(root));
    // An offset of 15 is added to each stored black level: 0, 10 and 20 become 15, 25 and 35.
    EXPECT_EQ(rw2.blackLevels, (std::vector<unsigned short>{15, 25, 35}));
    // Red is taken relative to green, 400 / 200 = 2. A stored zero for blue yields the neutral
    // factor 1 rather than wiping out the channel.
    EXPECT_FLOAT_EQ(rw2.whiteBalance[0], 2.0f);
    EXPECT_FLOAT_EQ(rw2.whiteBalance[2], 1.0f);
    EXPECT_EQ(rw2.whiteLevel, 4095u);
}

TEST(Rw2Container, StripsFromRawDataOffsetAndPreviews)
{
    const Enc::Rows rows = ramp(64, 48, kGRBG, 4000);
    Rw2Recipe s;
    s.data = plainSamples(rows);
    s.rawDataOffset = true;
    s.bits = 16;
    s.orientation = 6;
    MemoryFile f(makeRw2(s));
    Rw2FileStruct rw2(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(rw2.ReadMetaData(root));
    ASSERT_EQ(rw2.stripOffsets.size(), 1u);
    rw2.SetCodec();
    DataStorage::PixelPlane plane;
    rw2.ReadMosaic(plane, nullptr);
    const std::vector<uint16_t> px = pixels(plane);
    // Row 5, column 7 is pixel 5 * 64 + 7 = 327; a strip offset that is off by even one sample
    // would show up on the ramp.
    EXPECT_EQ(uint16_t(px[(5 * 64 + 7) * 3] + px[(5 * 64 + 7) * 3 + 1] + px[(5 * 64 + 7) * 3 + 2]), rows[5][7]);

    // Without "JpgFromRaw": the half-size development, turned.
    FileFormatRw2 entry;
    // The listed size is the half-size one before turning, 32 x 24, while the loaded preview below
    // is turned to 24 x 32. The requested 160 exceeds both sides and does not enlarge it.
    EXPECT_EQ(entry.GetThumbnailSizes(&f.buffer), (std::list<SizeT<int>>{SizeT<int>(32, 24)}));
    DataStorage::PixelPlane preview;
    ASSERT_TRUE(rw2.LoadThumbnail(root, preview, 160, nullptr));
    EXPECT_EQ(preview.size, SizeT<int>(24, 32));
    QImage image;
    EXPECT_TRUE(entry.LoadThumbnail(&f.buffer, image, 160, nullptr));
    EXPECT_EQ(image.size(), QSize(24, 32));
    // The same preview as the load's thumbnail: developed from the sensor's
    // size, not from the turned size of the developed plane.
    {
        QImage loadThumb;
        DataStorage::PixelPlane developed;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> md;
        ASSERT_TRUE(entry.LoadPlane(&f.buffer, developed, profile, md, &loadThumb, nullptr));
        EXPECT_EQ(developed.size, SizeT<int>(48, 64));
        EXPECT_EQ(loadThumb.size(), QSize(24, 32));
    }

    // With a 100 x 80 "JpgFromRaw": taken at full size.
    s.jpeg = jpegPreview(100, 80);
    s.orientation = 1;
    MemoryFile g(makeRw2(s));
    EXPECT_EQ(entry.GetThumbnailSizes(&g.buffer), (std::list<SizeT<int>>{SizeT<int>(100, 80)}));
    Rw2FileStruct withJpeg(&g.buffer);
    PContainerNode root2;
    ASSERT_TRUE(withJpeg.ReadMetaData(root2));
    DataStorage::PixelPlane jpeg;
    ASSERT_TRUE(withJpeg.LoadThumbnail(root2, jpeg, 160, nullptr));
    EXPECT_EQ(jpeg.size, SizeT<int>(100, 80));
    QImage thumb;
    DataStorage::PixelPlane developed;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> md;
    ASSERT_TRUE(entry.LoadPlane(&g.buffer, developed, profile, md, &thumb, nullptr));
    EXPECT_EQ(thumb.size(), QSize(100, 80));

    // The preview's half-size read of a truncated file fails.
    Rw2Recipe truncated;
    // The header is whole, but 100 bytes cannot fill the mosaic, so the failure comes from reading
    // samples and not from the parse.
    truncated.data = QByteArray(100, '\0');
    QByteArray cut = makeRw2(truncated);
    MemoryFile h(cut);
    EXPECT_FALSE(entry.LoadThumbnail(&h.buffer, image, 160, nullptr));
}

// GetImageInfo alone must refuse these files, so bad sizes are caught while parsing, before any
// plane is allocated from them. A left border of 64 on a sensor 64 wide leaves no image column,
// and margins from the camera table have to be checked against the sensor in the same way.
TEST(Rw2Container, MalformedFilesFailBeforeReading)
{
    struct Case {
        const char* name;
        std::function<void(Rw2Recipe&)> make;
    };
    const Case cases[] = {
        {"no BitsPerSample", [](Rw2Recipe& s) { s.bits = -1; }},
        {"bits 32", [](Rw2Recipe& s) { s.bits = 32; }},
        {"border at the sensor width", [](Rw2Recipe& s) { s.left = 64; }},
        {"table margins over a small sensor", [](Rw2Recipe& s) { s.model = forgeModel("L", 0x4CDE1B1Au); }},
        {"width 0", [](Rw2Recipe& s) { s.width = 0; }},
    };
    FileFormatRw2 entry;
    for (const Case& c : cases) {
        Rw2Recipe s;
        c.make(s);
        s.data = QByteArray(64, '\0');
        MemoryFile f(makeRw2(s));
        ImageInfoStruct info;
        EXPECT_FALSE(entry.GetImageInfo(&f.buffer, info)) << c.name;
        EXPECT_EQ(entry.LastError(), QString("Damaged file!")) << c.name;
    }
}

} // namespace

} // namespace RawFrameTestFile
