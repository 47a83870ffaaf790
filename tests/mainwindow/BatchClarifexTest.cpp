// The batch thread of the modes with their real cores: three generated JPEGs
// through the Clarifex core against the core on the same input, the GPU
// failure of one call redone once on the processor, a cancel during it, and
// an unknown mode.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "GPGPU/OCLlayout.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "document/MetaData.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/ClarifexBatchThread.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "modes/shadow/ShadowCore.h"
#include "tests/mainwindow/BatchTestFiles.h"

namespace BatchClarifexTestFile {

using namespace Ombri;
using namespace BatchTestFiles;

namespace {

void runToEnd(BatchThread& t)
{
    t.start();
    ASSERT_TRUE(t.wait(120000));
}

QImage asRgb32(const DataStorage::PixelPlane& plane)
{
    QImage out;
    DataStorage::PixelPlane2QImage(out, plane, true);
    return out.convertToFormat(QImage::Format_RGB32);
}

TEST(BatchClarifexTest, ThreeJpegsThroughTheClarifexCore)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/s")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(photo(96 + 8 * i, 64 + 4 * i, i + 3).save(root + QStringLiteral("/s/p%1.jpg").arg(i), "JPG", 95));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/t")));

    ClarifexBatchThread batch;
    batch.mode = 3;
    batch.sourceDir = root + QStringLiteral("/s");
    batch.targetDir = root + QStringLiteral("/t");
    batch.targetName = QStringLiteral("[N]");
    batch.saveMode = 1;
    runToEnd(batch);
    ASSERT_EQ(batch.errorMessage.toStdString(), "");

    Document::FileFormat::FileFormatManager formats;
    formats.SetSilentMode(true);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        DataStorage::PixelPlane source;
        Document::shared_ptr<Document::MetaData> meta(new Document::MetaData);
        ASSERT_TRUE(formats.LoadPlane(root + QStringLiteral("/s/p%1.jpg").arg(i), source, meta, nullptr, nullptr));
        DataStorage::PixelPlane expected(source);
        QString message;
        ASSERT_TRUE(Document::Filters::EnhanceFastLaplaceCore(DataStorage::DataPyramid(source), batch.clarifexOpt,
                                                              expected, nullptr, message, true, false));
        const QImage want = asRgb32(expected);
        const QImage got = QImage(root + QStringLiteral("/t/p%1.jpg").arg(i)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(got.size(), want.size());
        // The enhanced picture must differ from its source, or the test shows nothing.
        EXPECT_NE(asRgb32(source), want);
        double sum = 0;
        int worst = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                sum += d;
            }
        // JPEG at quality 100: small differences only.
        EXPECT_LE(sum / (got.width() * got.height()), 1.5);
        EXPECT_LE(worst, 16);
    }
}

// A GPU route for the Smart Correction core that fails as a real one does:
// the GPU goes off with one retry owed, the caller's progress object carries
// the mark. `whileFailing` runs inside the failing call.
class FailingShadowGpu : public Document::Filters::ShadowGpuPath {
public:
    bool useGPU() const override { return GPGPU::OpenCLlayout::Inst().get_useGPU(); }
    bool process(DataStorage::PixelPlane&, const DataStorage::DataChannel&, const RectT<int>&,
                 const Document::Filters::SL_Param*, bool, float, float, DataStorage::ProgressData* progress) override
    {
        ++calls;
        if (whileFailing)
            whileFailing();
        progress->gpuFailed.store(true);
        progress->cancel.store(true);
        GPGPU::OpenCLlayout::Inst().setRetry();
        return false;
    }
    std::atomic<int> calls{0};
    std::function<void()> whileFailing;
};

class GpuRetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(make(dir.path(), QStringLiteral("s/a.png"), 5));
        ASSERT_TRUE(make(dir.path(), QStringLiteral("s/b.png"), 6));
        previous = Document::Filters::setShadowGpuPath(&gpu);
        GPGPU::OpenCLlayout::Inst().set_useGPU(true);
        batch.mode = 2;
        for (auto& a : batch.shadowOpt.amounts)
            a.shadow = 60;
        batch.sourceDir = dir.path() + QStringLiteral("/s");
        batch.targetDir = batch.sourceDir;
        batch.targetName = QStringLiteral("[N]_r");
        batch.saveMode = 5;
    }
    void TearDown() override
    {
        Document::Filters::setShadowGpuPath(previous);
        GPGPU::OpenCLlayout::Inst().set_useGPU(false);
        while (GPGPU::OpenCLlayout::Inst().getRetry()) {
        }
    }
    QTemporaryDir dir;
    FailingShadowGpu gpu;
    Document::Filters::ShadowGpuPath* previous = nullptr;
    ClarifexBatchThread batch;
};

TEST_F(GpuRetryTest, AGpuFailureIsRedoneOnceOnTheProcessor)
{
    runToEnd(batch);
    EXPECT_EQ(batch.errorMessage.toStdString(), "");
    EXPECT_EQ(gpu.calls.load(), 1);  // the GPU is off after the failure
    EXPECT_FALSE(GPGPU::OpenCLlayout::Inst().getRetry());  // the owed retry was taken
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/s/a_r.png")));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/s/b_r.png")));
    EXPECT_FALSE(batch.progress.cancel.load());
    EXPECT_FALSE(batch.progress.gpuFailed.load());
}

TEST_F(GpuRetryTest, ACancelDuringTheFailureStopsTheRetryAndTheRun)
{
    gpu.whileFailing = [this] { batch.setCancel(); };
    runToEnd(batch);
    EXPECT_EQ(gpu.calls.load(), 1);
    EXPECT_TRUE(batch.progress.cancel.load());
    EXPECT_EQ(batch.errorMessage.toStdString(), "");
    EXPECT_EQ(show(tree(dir.path() + QStringLiteral("/s"))), "a.png, b.png");
}

// A route that is asked again during the processor rerun (it keeps answering
// that the GPU is on), so the test sees the rerun's own progress object.
class WatchingShadowGpu : public FailingShadowGpu {
public:
    bool useGPU() const override { return true; }
    bool process(DataStorage::PixelPlane& plane, const DataStorage::DataChannel& lum, const RectT<int>& rect,
                 const Document::Filters::SL_Param* params, bool custom, float bottom, float top,
                 DataStorage::ProgressData* progress) override
    {
        if (calls.load() == 0)
            return FailingShadowGpu::process(plane, lum, rect, params, custom, bottom, top, progress);
        ++calls;
        rerunPlain = progress->plainMode;
        if (onRerun)
            onRerun();
        rerunSawCancel = progress->cancel.load();
        return false;
    }
    bool rerunPlain = false;
    bool rerunSawCancel = false;
    std::function<void()> onRerun;
};

TEST_F(GpuRetryTest, AUserCancelReachesTheRerunsOwnProgressObject)
{
    WatchingShadowGpu watching;
    Document::Filters::setShadowGpuPath(&watching);
    watching.onRerun = [this] { batch.setCancel(); };
    runToEnd(batch);
    EXPECT_EQ(watching.calls.load(), 2);
    EXPECT_TRUE(watching.rerunPlain);  // the run's bar stands still meanwhile
    EXPECT_TRUE(watching.rerunSawCancel);
    EXPECT_TRUE(batch.progress.cancel.load());
    EXPECT_EQ(batch.errorMessage.toStdString(), "");
    EXPECT_EQ(show(tree(dir.path() + QStringLiteral("/s"))), "a.png, b.png");  // b was not tried
    Document::Filters::setShadowGpuPath(&gpu);
}

TEST(BatchClarifexModesTest, AnUnknownModeFailsEachFileWithItsMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(make(dir.path(), QStringLiteral("a.png")));
    ClarifexBatchThread batch;
    batch.mode = 7;
    batch.sourceDir = dir.path();
    batch.targetDir = dir.path();
    batch.saveMode = 5;
    runToEnd(batch);
    EXPECT_EQ(batch.errorMessage.toStdString(), "a.png: Unknown filter mode");
}

} // namespace

} // namespace BatchClarifexTestFile
