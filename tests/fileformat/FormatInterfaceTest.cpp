/*
 * Runs the base class's shared behaviour through FakeFormat: turning a loaded plane into a
 * document with one layer, reporting errors, and the helpers for progress, profiles and uniform
 * tiles. Most load tests send a few bytes through a QBuffer into LoadData and then inspect the
 * document in the snapshot list. The error tests run small pieces of work under Guard and read
 * LastError, which keeps its text until the next failure on the same thread.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include <cstring>
#include <stdexcept>
#include <thread>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "tests/fileformat/FakeFormat.h"

namespace FormatInterfaceTestFile {

namespace {

using namespace FakeFormats;

FakeFormat makeFake()
{
    // The format holds an atomic and so cannot be copied; returning it by value works because the
    // temporary is built directly in the caller's variable.
    return FakeFormat("Fake (*.fak)", "fak", eCapSave, 0xFFFFFFFFu, 99, "FAKE");
}

bool loadData(const FakeFormat& format, snapshots_t& snapshots)
{
    // Magic plus one byte is the shortest input that CanLoadFile accepts.
    QByteArray bytes("FAKE\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return format.LoadData(&buffer, snapshots, nullptr);
}

// The layer belongs to the document inside the snapshots, so the pointer is good only while they
// live. An empty id list records a failure and gives null, which callers must check.
const Layer* onlyLayer(const snapshots_t& snapshots)
{
    const shared_ptr<DocumentData>& doc = snapshots.entries.at(0).first;
    const ActiveLayers& active = doc->activeLayers();
    EXPECT_EQ(active.ids.size(), 1u);
    return active.ids.empty() ? nullptr : doc->GetLayer(active.ids[0]).get();
}

TEST(FormatInterface, LoadDataNamesTheLayer)
{
    struct Case { const char* name; bool alpha; quint8 alphaValue; const char* layerName; };
    // The name depends on alpha: only a channel that is opaque throughout makes a "Background".
    // Uniform 0x80 shows that being constant is not enough. The alpha value of the first case is
    // never used, since withAlpha is false there.
    const Case cases[] = {
        {"no alpha", false, 0, "Layer 1"},
        {"opaque alpha", true, 0xFF, "Background"},
        {"uniform half alpha", true, 0x80, "Layer 1"},
    };
    for (const Case& c : cases) {
        FakeFormat format = makeFake();
        format.withAlpha = c.alpha;
        format.alphaValue = c.alphaValue;
        snapshots_t snapshots;
        // Later checks read the first entry, so a failed load must end the test here.
        ASSERT_TRUE(loadData(format, snapshots)) << c.name;
        ASSERT_EQ(snapshots.entries.size(), 1u);
        const Layer* layer = onlyLayer(snapshots);
        ASSERT_TRUE(layer) << c.name;
        EXPECT_EQ(layer->name(), QString::fromLatin1(c.layerName)) << c.name;
        EXPECT_FALSE(layer->hasMask()) << c.name;
        const shared_ptr<DocumentData>& doc = snapshots.entries[0].first;
        // Without a mask, the layer blends exactly the document's channels.
        EXPECT_TRUE(layer->blendChannels() == doc->channelSet()) << c.name;
        EXPECT_EQ(doc->size(), SizeT<int>(4, 3));
        EXPECT_EQ(doc->channelType(), ctUInt8);
        EXPECT_FALSE(layer->combiner().isNull());
    }
}

TEST(FormatInterface, LoadDataWithMaskAndFailure)
{
    FakeFormat format = makeFake();
    format.withMask = true;
    snapshots_t snapshots;
    ASSERT_TRUE(loadData(format, snapshots));
    const Layer* layer = onlyLayer(snapshots);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->hasMask());
    // A loaded mask is also switched on for blending, not just attached.
    EXPECT_TRUE(layer->blendChannels().contains(Channel::Mask));

    // A failing load leaves the list alone.
    QByteArray other("OTHER\n");
    // The peeked bytes are "OTHER", which do not start with "FAKE". By then LoadPlane has already
    // filled the plane with junk, so this also shows that junk never becomes a document.
    QBuffer buffer(&other);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(format.LoadData(&buffer, snapshots, nullptr));
    // The one entry is the document from the first, successful load.
    EXPECT_EQ(snapshots.entries.size(), 1u);
    EXPECT_EQ(format.LastError(), QString("Bad File Format"));
}

TEST(FormatInterface, ErrorConvention)
{
    FakeFormat format = makeFake();
    struct Case {
        const char* name;
        std::function<bool()> work;
        const char* error;
    };
    // A FileFormatError keeps its own text, while any other exception is reduced to one general
    // message. A cancel raised by NextStep counts as a format error with a fixed text.
    const Case cases[] = {
        {"format error", [] { FileFormatError::raise("Seek error!"); return true; }, "Seek error!"},
        {"other exception", []() -> bool { throw std::runtime_error("x"); }, "Unknown exception"},
        {"cancel",
         [] {
             ProgressData progress;
             progress.cancel = true;
             ProgressHelper steps(&progress);
             // Throws because cancel was set before the step, so the return below is not reached.
             steps.NextStep();
             return true;
         },
         "Canceled by user"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(format.RunGuarded("LoadPlane", c.work)) << c.name;
        EXPECT_EQ(format.LastError(), QString::fromLatin1(c.error)) << c.name;
    }
    // Success keeps the last error.
    EXPECT_TRUE(format.RunGuarded("Save", [] { return true; }));
    // The text comes from the last case of the loop, so the order of the cases matters here.
    EXPECT_EQ(format.LastError(), QString("Canceled by user"));

    // The default thumbnail entry points.
    QBuffer empty;
    EXPECT_TRUE(format.GetThumbnailSizes(&empty).empty());
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(&empty, image, 64, nullptr));
    EXPECT_EQ(format.LastError(), QString("Bad File Format"));

    // A save that throws something else.
    format.saveThrowsOther = true;
    // Neither device nor plane is set; that works only because Save throws before it reads them.
    FileFormatBase::OptionsPtr options(new FakeOptions(&format, ColorSpace::RGB, ctUInt8, 0, 0));
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.LastError(), QString("Unknown exception"));
}

TEST(FormatInterface, NextStepWithoutProgressOrAfterTheLastStep)
{
    ProgressHelper none(nullptr);
    none.NextStep();  // nothing to do, never throws
    ProgressData progress;
    ProgressHelper steps(&progress);
    steps.SetTotal(1);
    // Uses up the single step, so the next call is one beyond the total.
    steps.NextStep();
    progress.cancel = true;
    EXPECT_THROW(steps.NextStep(), FileFormatError) << "cancel is seen even after the last step";
}

TEST(FormatInterface, LastErrorIsKeptPerThread)
{
    // The load and save threads share one format object: one thread's failure
    // must not replace the message the other is about to read.
    FakeFormat format = makeFake();
    // Set on the main thread before the other one starts, so a shared message would show up there
    // as not empty.
    format.SetLastError("mine");
    std::thread other([&] {
        EXPECT_TRUE(format.LastError().isEmpty());
        format.SetLastError("theirs");
        EXPECT_EQ(format.LastError(), QString("theirs"));
    });
    // Joining first makes sure the other thread has stored its message before this one reads its
    // own.
    other.join();
    EXPECT_EQ(format.LastError(), QString("mine"));
}

TEST(FormatInterface, VerificationProfile)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    const FileFormatBase::ProfilePtr srgb = registry->Get("*sRGB");
    const FileFormatBase::ProfilePtr cmyk = registry->Get("*CMYK");
    // A separate object from the registered one, which is what makes the pointer comparisons below
    // meaningful.
    const FileFormatBase::ProfilePtr srgbCopy = CMM::cProfile::Create_sRGB();
    const FileFormatBase::ProfilePtr ownRgb = CMM::cProfile::CreateRGB(nullptr, nullptr, nullptr);
    ASSERT_FALSE(srgb.isNull());
    ASSERT_FALSE(cmyk.isNull());
    ASSERT_FALSE(ownRgb.isNull());
    // Profile passed in, colour space of the image, and the very object expected afterwards.
    struct Case { const char* name; FileFormatBase::ProfilePtr in; ColorSpace space; FileFormatBase::ProfilePtr out; };
    const Case cases[] = {
        {"sRGB copy becomes the registered object", srgbCopy, ColorSpace::RGB, srgb},
        {"CMYK profile on RGB image", cmyk, ColorSpace::RGB, srgb},
        {"foreign RGB profile stays", ownRgb, ColorSpace::RGB, ownRgb},
        {"CMYK stays on CMYK", cmyk, ColorSpace::CMYK, cmyk},
        {"space None leaves it", srgbCopy, ColorSpace::None, srgbCopy},
        {"space Indexed leaves it", srgbCopy, ColorSpace::Indexed, srgbCopy},
    };
    for (const Case& c : cases) {
        // Works on a copy of the pointer, since VerificationProfile may replace it.
        FileFormatBase::ProfilePtr p = c.in;
        FileFormatBase::VerificationProfile(p, c.space);
        EXPECT_EQ(p.get(), c.out.get()) << c.name;
    }
}

TEST(FormatInterface, CheckMonotoneMakesUniformTilesShared)
{
    // With tiles of 64 x 64 samples, 130 x 70 takes 3 x 2 = 6 tiles, and those at the right and
    // bottom edges are only partly covered by the image.
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(130, 70));
    DataChannel* alpha = plane.channelReadWrite(Channel::Alpha);
    // Written sample by sample, the tiles are private copies until checked.
    for (int i = 0; i < alpha->tileCount(); ++i) {
        DataChannel::TileReadWrite tile(alpha, i);
        // Fills the whole tile, including samples beyond the image edge, so that every tile is
        // uniform.
        std::memset(tile.data, 0xFF, 64 * 64);
        // Ends the write access before CheckMonotone looks at the tiles.
        tile.done();
    }
    CheckMonotone(plane);
    const DataChannel* checked = plane.channelReadOnly(Channel::Alpha);
    for (int i = 0; i < checked->tileCount(); ++i)
        EXPECT_TRUE(checked->isTileMonotone(i));
    // Compares addresses, not samples: equal tiles must end up as the same object.
    EXPECT_EQ(checked->tileAt(0).get(), checked->tileAt(1).get()) << "one shared constant tile";
    EXPECT_TRUE(IsUniformOpaque(checked, false));
}

} // namespace

} // namespace FormatInterfaceTestFile
