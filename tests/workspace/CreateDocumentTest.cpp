// A new document from a loaded image, with settings from an INI file of a
// temporary folder.

#include <gtest/gtest.h>

#include "document/ShapesLayer.h"

#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <map>

#include "datastorage/planes/PixelPlane.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "utils/Settings.h"
#include "workspace/UserCommands.h"

namespace CreateDocumentTestFile {

using Ombri::RectT;
using Ombri::SharedPtr;
using Ombri::SizeT;
using Ombri::TSettings;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::ChannelType;
using Ombri::DataStorage::ColorSpace;
using Ombri::DataStorage::PixelPlane;
using Ombri::Document::DocumentData;
using Ombri::Document::Layer;
using Ombri::Document::RasterLayer;
using Ombri::Document::shared_ptr;
using Ombri::Document::snapshots_t;
using Ombri::Document::UserCommands::CreateDocument;

namespace {

// The name fakeUserName returns. That function takes no arguments, so a test chooses its answer by
// setting this before it calls CreateDocument.
QString g_userName;
QString fakeUserName() { return g_userName; }

// Settings of one test in a folder of its own, so that neither the user's settings nor another
// test's can leak in. Members are destroyed in reverse order: first the TSettings built on store's
// raw pointer, then the QSettings with its file, and the folder last. Keep the declaration order.
struct Settings {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> settings;

    explicit Settings(const std::map<QString, QString>& values = {})
    {
        store = std::make_unique<QSettings>(dir.filePath("ombri.ini"), QSettings::IniFormat);
        for (const auto& kv : values)
            store->setValue(kv.first, kv.second);
        store->sync();
        settings = std::make_unique<TSettings<QSettings>>(store.get());
    }
};

// A 70 x 66 RGB plane whose samples no test fills. Width and height differ, so a document size
// with the two swapped would fail the size checks.
SharedPtr<PixelPlane> rgbPlane(ChannelType type, bool alpha)
{
    return SharedPtr<PixelPlane>(
        new PixelPlane(ChannelSet::standardChannels(ColorSpace::RGB, alpha), type, SizeT<int>(70, 66)));
}

// Reads one value of the document's /STD section. A missing section and a missing value both give
// an invalid QVariant, so callers can tell "not written" from an empty string through isValid().
QVariant stdValue(const DocumentData* doc, const char* name)
{
    const auto& section = doc->MetaData_GetSection("/STD");
    return section && section->IsExistValue(name) ? section->GetValue(name) : QVariant();
}

} // namespace

struct AlphaCase {
    const char* name;
    ChannelType type;
    bool withAlpha;
    std::uint32_t expected;  // every alpha sample
};

class CreateDocumentAlpha : public ::testing::TestWithParam<AlphaCase> {};

// Runs once per row of the table below: the layer's plane must end up with an alpha channel of the
// image's own sample type, and the document must take its size, type and channels from that image.
TEST_P(CreateDocumentAlpha, AddsAnOpaqueAlphaOrKeepsTheOneThere)
{
    const AlphaCase& c = GetParam();
    Settings s;
    SharedPtr<PixelPlane> image = rgbPlane(c.type, c.withAlpha);
    snapshots_t out;
    Layer* layer = CreateDocument(out, Ombri::Document::ltRaster, image, QImage(), 300, *s.settings);
    ASSERT_TRUE(layer);
    const auto* raster = dynamic_cast<const RasterLayer*>(layer);
    ASSERT_TRUE(raster);
    const PixelPlane& plane = *raster->plane().constData();
    ASSERT_TRUE(plane.hasChannel(Channel::Alpha));
    EXPECT_EQ(plane.channelType(Channel::Alpha), c.type);
    // isMonotone both checks that the samples are all equal and hands back their common value, so
    // one comparison covers the whole channel.
    std::uint32_t value = 0;
    const auto* alpha = plane.channelReadOnly(Channel::Alpha);
    ASSERT_TRUE(alpha->isMonotone(&value));
    // Only the bits of one sample are compared: the low byte for 8 bit, the low two bytes for 16
    // bit.
    const std::uint32_t mask = c.type == Ombri::DataStorage::ctUInt8 ? 0xFFu : 0xFFFFu;
    EXPECT_EQ(value & mask, c.expected);
    const DocumentData* doc = out.entries.at(0).first.get();
    EXPECT_TRUE(doc->channelSet().contains(Channel::Alpha));
    EXPECT_EQ(doc->size(), SizeT<int>(70, 66));
    EXPECT_EQ(doc->channelType(), c.type);
    EXPECT_EQ(raster->blendChannels(), doc->channelSet());
    EXPECT_TRUE(raster->combiner());
    EXPECT_EQ(layer->name(), "Layer 1");
    // The returned raw pointer must be the very layer the document finds under that id, not a copy
    // of it.
    EXPECT_EQ(doc->GetLayer(layer->id()).get(), layer);
}

// The kept rows expect 0, not the opaque maximum: an alpha channel that was overwritten instead of
// kept would read 0xFF or 0xFFFF and fail.
INSTANTIATE_TEST_SUITE_P(Table, CreateDocumentAlpha,
                         ::testing::Values(AlphaCase{"Added8Bit", Ombri::DataStorage::ctUInt8, false, 0xFF},
                                           AlphaCase{"Added16Bit", Ombri::DataStorage::ctUInt16, false, 0xFFFF},
                                           AlphaCase{"Kept8Bit", Ombri::DataStorage::ctUInt8, true, 0},
                                           AlphaCase{"Kept16Bit", Ombri::DataStorage::ctUInt16, true, 0}),
                         [](const ::testing::TestParamInfo<AlphaCase>& info) { return info.param.name; });

TEST(CreateDocumentTest, ASharedImageIsCopiedBeforeAlphaIsAdded)
{
    Settings s;
    SharedPtr<PixelPlane> image = rgbPlane(Ombri::DataStorage::ctUInt8, false);
    // A second holder of the same plane. Alpha added in place would show up here as well; the test
    // wants it only in image, which CreateDocument changes through the caller's own variable.
    const SharedPtr<PixelPlane> callersCopy = image;
    snapshots_t out;
    CreateDocument(out, Ombri::Document::ltRaster, image, QImage(), 72, *s.settings);
    EXPECT_FALSE(callersCopy->hasChannel(Channel::Alpha));
    EXPECT_TRUE(image->hasChannel(Channel::Alpha));
}

struct ResolutionCase {
    const char* name;
    int resolution;
    const char* setting;  // null: none stored
    int expected;
};

class CreateDocumentResolution : public ::testing::TestWithParam<ResolutionCase> {};

// A positive argument is used as it is; zero or a negative one asks the setting, and a setting
// that is no positive whole number in range gives way to 72. Both axes must get the same result.
TEST_P(CreateDocumentResolution, ComesFromTheArgumentOrATrustworthySetting)
{
    const ResolutionCase& c = GetParam();
    std::map<QString, QString> values;
    // A null leaves the key out altogether, which is a different case from the empty string that
    // SettingEmpty stores.
    if (c.setting)
        values["Units/ScreenResolution"] = c.setting;
    Settings s(values);
    SharedPtr<PixelPlane> image = rgbPlane(Ombri::DataStorage::ctUInt8, true);
    snapshots_t out;
    CreateDocument(out, Ombri::Document::ltRaster, image, QImage(), c.resolution, *s.settings);
    const DocumentData* doc = out.entries.at(0).first.get();
    EXPECT_EQ(stdValue(doc, "XResolution").toInt(), c.expected);
    EXPECT_EQ(stdValue(doc, "YResolution").toInt(), c.expected);
    EXPECT_EQ(stdValue(doc, "ResolutionUnit").toInt(), 2);
}

// Two rows show the order: 300 with a stored "96" gives 300, while -5 with a stored "144" gives
// 144. "96.5" expects 72, so a fraction is rejected as a whole and not cut to 96.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateDocumentResolution,
    ::testing::Values(ResolutionCase{"ZeroWithoutSetting", 0, nullptr, 72},
                      ResolutionCase{"ZeroWithSetting", 0, "96", 96},
                      ResolutionCase{"GivenWinsOverSetting", 300, "96", 300},
                      ResolutionCase{"NegativeAsksTheSetting", -5, "144", 144},
                      ResolutionCase{"SettingZero", 0, "0", 72},
                      ResolutionCase{"SettingNegative", 0, "-20", 72},
                      ResolutionCase{"SettingFraction", 0, "96.5", 72},
                      ResolutionCase{"SettingText", 0, "high", 72},
                      ResolutionCase{"SettingEmpty", 0, "", 72},
                      ResolutionCase{"SettingHuge", 0, "99999999999999", 72}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

struct AuthorCase {
    const char* name;
    const char* author;  // null: none stored
    const char* copyright;
    const char* systemName;
    const char* expectedAuthor;  // null: no value
    const char* expectedCopyright;
};

class CreateDocumentAuthor : public ::testing::TestWithParam<AuthorCase> {};

TEST_P(CreateDocumentAuthor, WritesOnlyWhatIsNotEmpty)
{
    const AuthorCase& c = GetParam();
    std::map<QString, QString> values;
    if (c.author)
        values["UserInfo/Author"] = c.author;
    if (c.copyright)
        values["UserInfo/Copyright"] = c.copyright;
    Settings s(values);
    // Set in every case, even to an empty string, because the variable keeps the name of the case
    // before.
    g_userName = c.systemName;
    SharedPtr<PixelPlane> image = rgbPlane(Ombri::DataStorage::ctUInt8, true);
    snapshots_t out;
    CreateDocument(out, Ombri::Document::ltRaster, image, QImage(), 72, *s.settings, &fakeUserName);
    const DocumentData* doc = out.entries.at(0).first.get();
    const QVariant author = stdValue(doc, "Author");
    const QVariant copyright = stdValue(doc, "Copyright");
    // toString() of an invalid QVariant is an empty string too, so a missing value has to be
    // checked with isValid().
    if (c.expectedAuthor)
        EXPECT_EQ(author.toString(), c.expectedAuthor);
    else
        EXPECT_FALSE(author.isValid());
    if (c.expectedCopyright)
        EXPECT_EQ(copyright.toString(), c.expectedCopyright);
    else
        EXPECT_FALSE(copyright.isValid());
    // The time itself differs from run to run, so the test asks only for a value that converts to
    // a date and time.
    EXPECT_TRUE(stdValue(doc, "CreationDate").toDateTime().isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreateDocumentAuthor,
    ::testing::Values(AuthorCase{"EmptyAuthorEmptyFullName", "", nullptr, "", nullptr, nullptr},
                      AuthorCase{"NoSettingsEmptyFullName", nullptr, nullptr, "", nullptr, nullptr},
                      AuthorCase{"EmptyAuthorTakesFullName", "", "", "Ann Other", "Ann Other", nullptr},
                      AuthorCase{"SettingWins", "Jo Maker", "(c) Jo", "Ann Other", "Jo Maker", "(c) Jo"}),
    [](const ::testing::TestParamInfo<AuthorCase>& info) { return info.param.name; });

TEST(CreateDocumentTest, ANullThumbnailLeavesNoThumbnailsAndAGivenOneIsStoredTwice)
{
    Settings s;
    for (bool withThumbnail : {false, true}) {
        // A new plane for each round, since CreateDocument may change the one it is given.
        SharedPtr<PixelPlane> image = rgbPlane(Ombri::DataStorage::ctUInt8, true);
        QImage thumbnail;
        if (withThumbnail) {
            thumbnail = QImage(32, 30, QImage::Format_ARGB32);
            // A QImage made from a size and a format starts with uninitialised pixels, so it is
            // filled before use.
            thumbnail.fill(Qt::green);
        }
        snapshots_t out;
        Layer* layer = CreateDocument(out, Ombri::Document::ltRaster, image, thumbnail, 72, *s.settings);
        const DocumentData* doc = out.entries.at(0).first.get();
        QImage docThumb, layerThumb;
        // GetThumbnail returns whether there is one, so its result is compared with the flag
        // directly. The root group stands for the document, and the layer must have its own.
        EXPECT_EQ(doc->root()->GetThumbnail(docThumb, false, -1), withThumbnail);
        EXPECT_EQ(layer->GetThumbnail(layerThumb, false, -1), withThumbnail);
        if (withThumbnail) {
            EXPECT_EQ(docThumb.size(), QSize(32, 30));
            EXPECT_EQ(layerThumb.size(), QSize(32, 30));
        }
    }
}

TEST(CreateDocumentTest, OutHoldsExactlyOneUnnamedPairWhateverItHeld)
{
    Settings s;
    snapshots_t out;
    out.entries.emplace_back(shared_ptr<DocumentData>(new DocumentData()), "Old 1");
    out.entries.emplace_back(shared_ptr<DocumentData>(new DocumentData()), "Old 2");
    // Points at a real old entry, so that the -1 expected below can only come from a reset by
    // CreateDocument.
    out.current = 1;
    SharedPtr<PixelPlane> image = rgbPlane(Ombri::DataStorage::ctUInt8, true);
    Layer* layer = CreateDocument(out, Ombri::Document::ltRaster, image, QImage(), 72, *s.settings);
    // An assertion that ends the test, because the lines below index the first entry.
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_TRUE(out.entries[0].second.isEmpty());
    EXPECT_EQ(out.current, -1);
    ASSERT_EQ(out.entries[0].first->root()->children().size(), 1u);
    EXPECT_EQ(out.entries[0].first->root()->children()[0].get(), layer);
}

// The same call with another layer type: the image still gives the document its size and channels,
// and the layer still gets the name "Layer 1".
TEST(CreateDocumentTest, AShapesLayerTakesThePlaceOfTheRasterLayer)
{
    Settings s;
    SharedPtr<PixelPlane> image = rgbPlane(Ombri::DataStorage::ctUInt8, false);
    snapshots_t out;
    Layer* layer = CreateDocument(out, Ombri::Document::ltShapes, image, QImage(), 72, *s.settings);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetLayerType(), Ombri::Document::ltShapes);
    EXPECT_EQ(layer->name(), "Layer 1");
    EXPECT_EQ(out.entries.at(0).first->size(), SizeT<int>(70, 66));
    // A layer of its kind that can render: a holder without shapes, a default
    // combiner, the document's channels for blending.
    const auto* shapes = static_cast<const Ombri::Document::ShapesLayer*>(layer);
    // The holder must exist before the lines below read through it; an empty shape list is
    // expected, a null holder is not.
    ASSERT_TRUE(shapes->dataHolder());
    EXPECT_TRUE(shapes->dataHolder().constData()->shapes.constData()->shapes().empty());
    EXPECT_EQ(shapes->dataHolder().constData()->shapes.constData()->name(), "ShapesLayer");
    ASSERT_TRUE(layer->combiner());
    EXPECT_EQ(layer->combiner()->mode(), Ombri::Document::LayerCombiner::Normal);
    EXPECT_EQ(layer->blendChannels(), out.entries.at(0).first->channelSet());
    EXPECT_EQ(out.entries.at(0).first->channelSet(), image.constData()->channelSet(Ombri::DataStorage::cfColor));
}

} // namespace CreateDocumentTestFile
