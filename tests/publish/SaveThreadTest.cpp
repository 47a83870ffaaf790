// The upload encoder with the real format registry: the plane each pass
// encodes (source level, target size, profile), the byte-limit passes and their
// end, the user's stored options left alone while the upload still uses quality
// 90, failures that leave nothing to send, cancelling, a reused output array,
// and the metadata that may leave the machine (cross-checked with exiftool).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

#include "cmm/CIEColor.h"
#include "cmm/cGammaTable.h"
#include "cmm/cProfile.h"
#include "datastorage/imaging/ResizePlaneBicubic.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/registry/FileFormatManager.h"
#include "publish/SaveThread.h"
#include "publish/UploadMetaData.h"
#include "tests/fileformat/FakeFormat.h"
#include "tests/common/QtTestPrinters.h"

namespace SaveThreadTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::Document::MetaData;
using Ombri::Document::MetaDataSection;
using Ombri::Document::FileFormat::FileFormatManager;
using Ombri::Document::FileFormat::FileSaveOptionsJpeg;
using Ombri::Publish::SaveThread;

namespace {

using MetaPtr = Ombri::Document::shared_ptr<MetaData>;

// An RGB (or RGBA) 8-bit plane with a texture that JPEG cannot squeeze to
// nothing: a slow gradient plus noise from a small congruential generator.
PixelPlane texturedPlane(int w, int h, bool alpha = false)
{
    const ChannelSet channels = ChannelSet::standardChannels(ColorSpace::RGB, alpha);
    PixelPlane plane(channels, ctUInt8, SizeT<int>(w, h));
    const PixelFormat format(channels, ctUInt8);
    // The pixel size in bytes also serves as the channel count, which holds because each channel
    // is one byte.
    const int n = format.pixelSize;
    // One buffer of 64 rows is reused for each strip, so a 6000 x 4000 plane needs about 1 MB here
    // instead of a second full copy.
    std::vector<unsigned char> rows(size_t(w) * size_t(n) * 64);
    // The fixed seed gives the same pixels for the same arguments on each run, so sizes and bytes
    // are repeatable.
    uint32_t state = 12345;
    for (int top = 0; top < h; top += 64) {
        // The last strip may be shorter: a height of 100 is written as 64 rows and then 36.
        const int count = std::min(64, h - top);
        for (int y = 0; y < count; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < n; ++c) {
                    // Unsigned arithmetic wraps modulo 2^32, as the generator needs. The top five
                    // bits give noise from 0 to 31 on top of the gradient: at x = 160, row 0,
                    // channel 1 the gradient is (160 + 40) / 16 = 12, so v lies between 12 and 43.
                    state = state * 1664525u + 1013904223u;
                    const int v = (x + 2 * (top + y) + 40 * c) / 16 + int(state >> 27);
                    // Colour values wrap at 256, while alpha runs from 249 to 255, so it is
                    // neither constant nor far from opaque.
                    rows[(size_t(y) * size_t(w) + size_t(x)) * size_t(n) + size_t(c)] =
                        c == 3 ? 255 - (x % 7) : static_cast<unsigned char>(v & 255);
                }
        setData(plane, RectT<int>(0, top, w, top + count), rows.data(), unsigned(w * n), format);
    }
    return plane;
}

// An RGB profile with a D65 white point, widely spaced primaries and gamma 1.8, so it is easily
// told apart from an ordinary sRGB one.
CMM::cProfile::ptr_t wideGamutProfile()
{
    const CMM::sCIExyY d65(0.3127f, 0.3290f, 1.0f);
    CMM::sCIExyYTriple wide;
    wide.Red = CMM::sCIExyY(0.7347f, 0.2653f, 1.0f);
    wide.Green = CMM::sCIExyY(0.1152f, 0.8264f, 1.0f);
    wide.Blue = CMM::sCIExyY(0.1566f, 0.0177f, 1.0f);
    const float gamma = 1.8f;
    CMM::cGammaTable curves[3];
    for (auto& c : curves)
        c.Build(256, 1, &gamma);
    return CMM::cProfile::CreateRGB(&d65, &wide, curves);
}

// Gives an empty array for a null profile or a failed save. Two empty arrays compare equal, so the
// tests first assert that the profiles exist or that the size is plausible.
QByteArray profileBytes(const CMM::cProfile::ptr_t& profile)
{
    QBuffer buffer;
    if (profile.isNull() || !profile->Save(buffer))
        return QByteArray();
    return buffer.data();
}

// Runs an encoder to its end and hands back what it wrote.
struct Encoded {
    bool ok = false;
    QByteArray bytes;
    std::vector<SaveThread::Pass> passes;
};

Encoded encode(const DataPyramid& pyramid, const MetaPtr& meta, SizeT<int> limit, int byteLimit,
               const QString& format = QStringLiteral("jpeg"))
{
    Encoded e;
    // The encoder writes into e.bytes, so e is declared first and outlives the thread.
    SaveThread thread(e.bytes, format, pyramid, meta, limit, byteLimit);
    thread.start();
    thread.wait();
    // The result and the pass list are read after wait(), when the worker has ended and can no
    // longer change them.
    e.ok = thread.succeeded();
    e.passes = thread.passes();
    return e;
}

// The bytes decoded by the program's own registry, through a temporary file.
struct Decoded {
    PixelPlane plane;
    MetaPtr meta{new MetaData};
};

// Failures are reported with EXPECT because the function returns a value, which ASSERT does not
// allow. After a failed load the caller gets whatever the plane holds, and its own size or profile
// check then fails as well.
Decoded decode(const QByteArray& bytes, const QString& name = QStringLiteral("upload.jpg"))
{
    Decoded d;
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    FileFormatManager registry;
    registry.SetSilentMode(true);
    EXPECT_TRUE(registry.LoadPlane(path, d.plane, d.meta, nullptr, nullptr)) << registry.lastError().toStdString();
    return d;
}

// Converts to tightly packed 8-bit RGB, so two planes can be compared byte by byte whatever their
// inner layout; an alpha channel is left out.
std::vector<unsigned char> rgbBytes(const PixelPlane& plane)
{
    const PixelFormat format(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8);
    std::vector<unsigned char> out(size_t(plane.size.width) * size_t(plane.size.height) * 3);
    getData(plane, RectT<int>(plane.size), out.data(), unsigned(plane.size.width * 3), format);
    return out;
}

class SaveThreadTest : public ::testing::Test {
protected:
    // Options stored by one test, such as the JPEG quality of 75, would otherwise change the
    // encodings of the next.
    void SetUp() override { QSettings().clear(); }
};

// ---- The plane of a pass -----------------------------------------------------------

TEST_F(SaveThreadTest, LimitedUploadIsResizedFromTheLevelNearTwiceTheLimit)
{
    DataPyramid pyramid(texturedPlane(4000, 3000));
    ASSERT_GE(pyramid.levelCount(), 2);
    ASSERT_EQ(pyramid.level(1).size, SizeT<int>(2000, 1500));
    // The width decides: 1024 / 4000 = 0.256, and 3000 x 0.256 = 768. Level 1 is 1.95 times the
    // target, while the next halving, 1000 x 750, would already be too small and need enlarging.
    const PixelPlane plane = SaveThread::PlaneForLimit(pyramid, SizeT<int>(1024, 2048));
    ASSERT_EQ(plane.size, SizeT<int>(1024, 768));
    // Exactly the resize of level 1.
    PixelPlane want(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(1024, 768));
    // Resizing level 1 directly gives the reference. Size alone would not show which level was
    // used; the bytes do.
    ASSERT_TRUE(ResizePlaneBicubic<unsigned char>(PixelPlane(pyramid.level(1)), want));
    EXPECT_TRUE(rgbBytes(plane) == rgbBytes(want));

    // The same choice is checked through the running thread. A byte limit of 0 means none, so a
    // single pass is expected.
    const Encoded e = encode(pyramid, MetaPtr(), SizeT<int>(1024, 2048), 0);
    ASSERT_TRUE(e.ok);
    ASSERT_EQ(e.passes.size(), 1u);
    EXPECT_EQ(e.passes[0].plane, SizeT<int>(1024, 768));
    EXPECT_EQ(decode(e.bytes).plane.size, SizeT<int>(1024, 768));
}

TEST_F(SaveThreadTest, ImagesWithinTheLimitOrWithoutOneAreNotResized)
{
    DataPyramid small(texturedPlane(600, 400));
    // A side of zero or less switches the whole limit off: 600 x 400 stays as it is under (0, 100)
    // although 400 exceeds 100, and under (300, -1) although 600 exceeds 300.
    struct Case { const char* name; SizeT<int> limit; } cases[] = {
        {"fits 1024 x 2048", SizeT<int>(1024, 2048)}, {"no limit", SizeT<int>(0, 0)},
        {"one side 0", SizeT<int>(0, 100)}, {"negative side", SizeT<int>(300, -1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane plane = SaveThread::PlaneForLimit(small, c.limit);
        EXPECT_EQ(plane.size, SizeT<int>(600, 400));
        EXPECT_TRUE(rgbBytes(plane) == rgbBytes(PixelPlane(small)));
    }
}

TEST_F(SaveThreadTest, TargetSidesAreAtLeastOnePixel)
{
    DataPyramid strip(texturedPlane(10000, 9));
    // Scaling by 1024 / 10000 turns the height of 9 into 0.92, which would be 0 when cut to a
    // whole number. The side is held at 1 instead.
    const PixelPlane plane = SaveThread::PlaneForLimit(strip, SizeT<int>(1024, 2048));
    EXPECT_EQ(plane.size, SizeT<int>(1024, 1));
}

TEST_F(SaveThreadTest, ResizedPlaneKeepsTheColourProfile)
{
    const CMM::cProfile::ptr_t wide = wideGamutProfile();
    ASSERT_FALSE(wide.isNull());
    PixelPlane source = texturedPlane(1200, 800);
    source.setProfile(wide);
    DataPyramid pyramid(source);
    // The smaller ratio counts: 600 / 1200 = 0.5 against 600 / 800 = 0.75, so the result is 600 x
    // 400.
    const PixelPlane plane = SaveThread::PlaneForLimit(pyramid, SizeT<int>(600, 600));
    ASSERT_EQ(plane.size, SizeT<int>(600, 400));
    // The resized plane refers to the very same profile object, not to an equal copy.
    EXPECT_EQ(plane.profile.get(), wide.get());

    const Encoded e = encode(pyramid, MetaPtr(), SizeT<int>(600, 600), 0);
    ASSERT_TRUE(e.ok);
    const Decoded d = decode(e.bytes);
    ASSERT_FALSE(d.plane.profile.isNull());
    // The decoded file has a profile object of its own, so here the serialised bytes are compared
    // instead of the pointers.
    EXPECT_EQ(profileBytes(d.plane.profile), profileBytes(wide));
}

// ---- Byte limit -----------------------------------------------------------------------

TEST_F(SaveThreadTest, ByteLimitShrinksBySquareRootTimesOnePointOne)
{
    DataPyramid pyramid(texturedPlane(3000, 2000));
    // The unlimited encoding supplies the file size from which the limit is derived, so the test
    // does not depend on how well the encoder compresses.
    const Encoded whole = encode(pyramid, MetaPtr(), SizeT<int>(0, 0), 0);
    ASSERT_TRUE(whole.ok);
    // Half the full-size file: s = sqrt(2) x 1.1 as in a 6,000,000-byte file
    // under a 3,000,000-byte limit.
    const int limit = whole.bytes.size() / 2;
    const Encoded e = encode(pyramid, MetaPtr(), SizeT<int>(0, 0), limit);
    ASSERT_TRUE(e.ok);
    // The first pass tries the full size and overshoots; the second must fit, which is what the
    // extra factor of 1.1 is for.
    ASSERT_EQ(e.passes.size(), 2u);
    EXPECT_EQ(e.passes[0].plane, SizeT<int>(3000, 2000));
    // s = 1.4142 x 1.1 = 1.5556, so the sides become 3000 / s = 1928.5 and 2000 / s = 1285.7, both
    // cut to whole pixels.
    EXPECT_EQ(e.passes[1].limit, SizeT<int>(1928, 1285));
    // Fitting the source into 1928 x 1285 keeps its proportions. The height is the tighter side:
    // 1285 / 2000 = 0.6425, and 3000 x 0.6425 = 1927.5 is cut to 1927, one less than the limit
    // allows.
    EXPECT_EQ(e.passes[1].plane, SizeT<int>(1927, 1285));
    EXPECT_LE(e.bytes.size(), limit);
    EXPECT_EQ(e.bytes.size(), e.passes[1].bytes);
}

// ---- Failures ---------------------------------------------------------------------------

TEST_F(SaveThreadTest, FailuresLeaveNothingToSend)
{
    // A profile far larger than the byte limit: no size makes the file small
    // enough, and the passes end once a side would fall below one pixel.
    PixelPlane profiled = texturedPlane(600, 400);
    profiled.setProfile(wideGamutProfile());
    const int profileSize = profileBytes(profiled.profile).size();
    // Makes sure the profile is really there and has some weight, since half its size becomes the
    // byte limit below.
    ASSERT_GT(profileSize, 400);
    DataPyramid withProfile(profiled);
    const Encoded tooSmall = encode(withProfile, MetaPtr(), SizeT<int>(0, 0), profileSize / 2);
    EXPECT_FALSE(tooSmall.ok);
    EXPECT_TRUE(tooSmall.bytes.isEmpty());
    EXPECT_GE(tooSmall.passes.size(), 2u);
    // Each file holds the whole profile and is therefore more than twice the limit, so each step
    // divides the sides by at least 1.55. From 400 rows that reaches one pixel after about 14
    // steps, well below 30; an endless loop would hang here.
    EXPECT_LT(tooSmall.passes.size(), 30u);

    // JPEG refuses a side above 65,535 pixels.
    DataPyramid wide(texturedPlane(70000, 8));
    const Encoded refused = encode(wide, MetaPtr(), SizeT<int>(0, 0), 0);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.bytes.isEmpty());

    // A writer that fails after writing its first bytes.
    auto* failing = new FakeFormats::FakeFormat("Joint Photographic Experts Group (*.jpg *.jpeg)", "jpg", 0x0D,
                                                65535u, 3, "JPEG");
    // The flag is set through the raw pointer before the format moves into the list and the list
    // into the encoder's own registry.
    failing->failSave = true;
    FileFormatManager::Formats formats;
    formats.emplace_back(failing);
    QByteArray output;
    DataPyramid small(texturedPlane(60, 40));
    {
        // The encoder lives in an inner block so that the output is examined after its destructor
        // has run, as the dialog would find it.
        SaveThread thread(output, QStringLiteral("jpeg"), small, MetaPtr(), SizeT<int>(0, 0), 0,
                          std::unique_ptr<FileFormatManager>(new FileFormatManager(std::move(formats))));
        thread.start();
        thread.wait();
        EXPECT_FALSE(thread.succeeded());
        ASSERT_EQ(thread.passes().size(), 1u);
        // Bytes did reach the output before the failure, so the empty array below shows that they
        // were removed and not merely that nothing was written.
        EXPECT_GT(thread.passes()[0].bytes, 0);
    }
    EXPECT_TRUE(output.isEmpty());
}

TEST_F(SaveThreadTest, CancelEndsTheEncoding)
{
    // The plane is large, and the format is PNG, so that the encoding lasts long enough to be
    // interrupted.
    DataPyramid pyramid(texturedPlane(6000, 4000));
    QByteArray output;
    SaveThread thread(output, QStringLiteral("png"), pyramid, MetaPtr(), SizeT<int>(0, 0), 0);
    thread.start();
    QElapsedTimer clock;
    clock.start();
    // Waiting for the first progress value places the cancel in the middle of the encoding. The
    // loop also ends if the thread finishes early or shows no progress for 30 s.
    while (thread.displayValue() == 0 && thread.isRunning() && clock.elapsed() < 30000)
        QThread::msleep(1);
    // Without this check, an encoding that had already finished would make the cancel below
    // meaningless.
    ASSERT_TRUE(thread.isRunning()) << "the encoding ended before it could be cancelled";
    thread.cancel();
    ASSERT_TRUE(thread.wait(30000));
    EXPECT_FALSE(thread.succeeded());
    EXPECT_TRUE(output.isEmpty());

    // Destroying a running encoder stops it first.
    QByteArray other;
    {
        // QThread aborts the program when it is destroyed while still running, so the encoder's
        // destructor has to stop the work and wait for it. The output array is declared outside
        // the block because the worker may write to it until then.
        SaveThread running(other, QStringLiteral("png"), pyramid, MetaPtr(), SizeT<int>(0, 0), 0);
        running.start();
    }
    EXPECT_TRUE(other.isEmpty());
}

TEST_F(SaveThreadTest, EveryPassWritesIntoAnEmptiedOutput)
{
    DataPyramid pyramid(texturedPlane(600, 400));
    const Encoded fresh = encode(pyramid, MetaPtr(), SizeT<int>(0, 0), 0);
    ASSERT_TRUE(fresh.ok);
    // What a stopped encoder left in the dialog's array, longer than the file.
    QByteArray output(fresh.bytes.size() * 3, 'x');
    SaveThread thread(output, QStringLiteral("jpeg"), pyramid, MetaPtr(), SizeT<int>(0, 0), 0);
    thread.start();
    thread.wait();
    ASSERT_TRUE(thread.succeeded());
    EXPECT_EQ(output.size(), fresh.bytes.size());
    EXPECT_TRUE(output == fresh.bytes);
}

// ---- Stored options ---------------------------------------------------------------------

TEST_F(SaveThreadTest, StoredOptionsStayWhileTheUploadUsesQuality90)
{
    // Both values differ from what the upload needs: quality 90 and metadata written. Using or
    // overwriting the stored options would therefore show.
    QSettings().setValue("FileOptions/Jpeg/Quality", 75);
    QSettings().setValue("FileOptions/Jpeg/UsedExif", false);
    DataPyramid pyramid(texturedPlane(1500, 1000));
    MetaPtr meta(new MetaData);
    meta->rwGetSection("/STD")->SetValue("Make", QStringLiteral("Maker"));

    QByteArray output;
    {
        SaveThread thread(output, QStringLiteral("jpeg"), pyramid, meta, SizeT<int>(0, 0), 0);
        thread.start();
        // The settings are polled every 5 ms during the encoding, because storing the upload's
        // values and putting the old ones back would pass a check made only at the end.
        while (thread.isRunning()) {
            EXPECT_EQ(QSettings().value("FileOptions/Jpeg/Quality").toInt(), 75);
            EXPECT_EQ(QSettings().value("FileOptions/Jpeg/UsedExif").toString(), QStringLiteral("false"));
            QThread::msleep(5);
        }
        EXPECT_TRUE(thread.succeeded());
    }
    EXPECT_EQ(QSettings().value("FileOptions/Jpeg/Quality").toInt(), 75);
    EXPECT_EQ(QSettings().value("FileOptions/Jpeg/UsedExif").toString(), QStringLiteral("false"));
    // This key was not set by the test, so finding it would mean that the encoder had stored its
    // options.
    EXPECT_FALSE(QSettings().contains("FileOptions/Jpeg/UsedProfile"));

    // The registry's own save of the same plane and metadata at quality 90.
    auto ownSave = [&](unsigned quality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FileFormatManager registry;
        registry.SetSilentMode(true);
        auto options = registry.GetNativeSaveOptions(&buffer, QStringLiteral("jpeg"), PixelPlane(pyramid),
                                                     Publish::UploadMetaData(meta));
        EXPECT_FALSE(options.isNull());
        if (options.isNull())
            return bytes;
        // Keeps this reference save from writing its own quality into the settings that the test
        // is watching.
        options->storeOptions = false;
        // The cast to a reference throws std::bad_cast if the registry hands out options of
        // another format, so a wrong type cannot go unnoticed.
        dynamic_cast<FileSaveOptionsJpeg&>(*options.get()).quality = quality;
        EXPECT_TRUE(registry.Save(options, nullptr));
        return bytes;
    };
    EXPECT_TRUE(output == ownSave(90));
    // A quality of 75 must give different bytes; otherwise the match with 90 would say nothing
    // about the quality used.
    EXPECT_FALSE(output == ownSave(75));
    EXPECT_EQ(QSettings().value("FileOptions/Jpeg/Quality").toInt(), 75);
}

// ---- Metadata ---------------------------------------------------------------------------

TEST_F(SaveThreadTest, UploadCarriesOnlyTheMetadataThatMayLeaveTheMachine)
{
    // Next to the harmless Make and ExposureTime, each private field gets a distinctive text that
    // can be searched for in the finished file.
    MetaPtr meta(new MetaData);
    meta->rwGetSection("/STD")->SetValue("Make", QStringLiteral("MakerCo"));
    MetaDataSection::ptr_t& exif = meta->rwGetSection("/EXIF");
    exif->SetValue("ExposureTime", 0.004);
    exif->SetValue("MakerNote", QByteArray("MAKERNOTE-SECRET-0001"));
    exif->SetValue("BodySerialNumber", QStringLiteral("BODY-SERIAL-4711"));
    exif->SetValue("LensSerialNumber", QStringLiteral("LENS-SERIAL-0815"));
    exif->SetValue("CameraOwnerName", QStringLiteral("Owner Person"));
    exif->SetValue("ImageUniqueID", QStringLiteral("0123456789abcdef0123456789abcdef"));
    MetaDataSection::ptr_t& gps = meta->rwGetSection("GPS");
    gps->SetValue("GPSLatitudeRef", QStringLiteral("N"));
    gps->SetValue("GPSLatitude", QVariantList{48.0, 8.0, 30.25});
    meta->rwGetSection("XMP")->SetValue(
        "XMLPacket", QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/"
                                "1999/02/22-rdf-syntax-ns#\"><rdf:Description photoshop:City=\"SECRETTOWN\" "
                                "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"/></rdf:RDF></x:xmpmeta>"));
    // The raw pointers are kept to compare identity later: filtering has to work on a tree of its
    // own, and replacing a section in the caller's tree would show as a changed address.
    const MetaDataSection* exifBefore = meta->GetSection("/EXIF").get();
    const MetaDataSection* rootBefore = meta->root().get();

    DataPyramid pyramid(texturedPlane(200, 150));
    const Encoded e = encode(pyramid, meta, SizeT<int>(0, 0), 0);
    ASSERT_TRUE(e.ok);

    // The tree handed in is the same tree with the same values.
    EXPECT_EQ(meta->root().get(), rootBefore);
    EXPECT_EQ(meta->GetSection("/EXIF").get(), exifBefore);
    // The six values set above, including the five that must not be uploaded, are still in the
    // caller's section.
    EXPECT_EQ(meta->GetSection("/EXIF")->values().size(), 6u);
    EXPECT_FALSE(meta->GetSection("GPS").isNull());
    EXPECT_FALSE(meta->GetSection("XMP").isNull());

    // Searching the raw bytes also covers places in the file that a metadata reader might pass
    // over.
    for (const char* secret : {"MAKERNOTE-SECRET", "BODY-SERIAL", "LENS-SERIAL", "Owner Person",
                               "0123456789abcdef", "SECRETTOWN"})
        EXPECT_FALSE(e.bytes.contains(secret)) << secret;

    const Decoded d = decode(e.bytes);
    const MetaDataSection::ptr_t& loaded = d.meta->GetSection("EXIF");
    ASSERT_FALSE(loaded.isNull());
    // The exposure time survives, so the filter removes single values and does not simply drop the
    // whole section.
    EXPECT_DOUBLE_EQ(loaded->GetValue("ExposureTime").toDouble(), 0.004);
    for (const char* name : {"MakerNote", "BodySerialNumber", "LensSerialNumber", "CameraOwnerName", "ImageUniqueID"})
        EXPECT_FALSE(loaded->IsExistValue(name)) << name;
    EXPECT_TRUE(d.meta->GetSection("GPS").isNull());
    EXPECT_TRUE(d.meta->GetSection("XMP").isNull());

    // exiftool reads the same.
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    // Skipping this late loses nothing, as the checks above have already run and recorded their
    // failures.
    if (exiftool.isEmpty())
        GTEST_SKIP() << "exiftool is not installed: the cross-check is skipped";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("upload.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(e.bytes);
    f.close();
    QProcess tool;
    tool.start(exiftool, {QStringLiteral("-j"), path});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QJsonDocument json = QJsonDocument::fromJson(tool.readAllStandardOutput());
    ASSERT_TRUE(json.isArray());
    // With -j exiftool prints a JSON array with one object per file, so the single file is element
    // 0.
    const QJsonObject tags = json.array().at(0).toObject();
    EXPECT_EQ(tags.value(QStringLiteral("Make")).toString(), QStringLiteral("MakerCo"));
    // exiftool prints the stored 0.004 s as a fraction: 1 / 250.
    EXPECT_EQ(tags.value(QStringLiteral("ExposureTime")).toString(), QStringLiteral("1/250"));
    // exiftool has its own names for some tags: the body serial number appears as SerialNumber and
    // the camera owner as OwnerName. City and XMPToolkit would betray a surviving XMP packet.
    for (const char* name : {"GPSLatitude", "GPSLatitudeRef", "SerialNumber", "LensSerialNumber", "OwnerName",
                             "ImageUniqueID", "MakerNoteUnknownText", "City", "XMPToolkit"})
        EXPECT_FALSE(tags.contains(QLatin1String(name))) << name;
}

} // namespace

} // namespace SaveThreadTestFile
