/*
 * Tests what happens on saving to picture features that a file format can't keep. CollectFeatures
 * looks at the plane, profile and metadata, or at a set of snapshots, and reports the features in
 * use and those the format would lose. Save options are made from these two masks and finalised
 * with the plane, and ConvertDataToCaps then changes the plane in the options to suit the format.
 * UniteWithWhite, also tested alone, blends a plane onto white and removes its alpha channel. A
 * fake format with capabilities chosen by each test takes the place of a real one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "tests/fileformat/FakeFormat.h"

namespace SaveFeaturesTestFile {

namespace {

using namespace FakeFormats;

FakeFormat formatWith(eBaseCaps caps)
{
    return FakeFormat("Fake (*.fak)", "fak", caps, 0xFFFFFFFFu, 99, "FAKE");
}

// T is written out by the callers, as in fill<quint8>: from a plain 200 it would be deduced as
// int, which is not the sample type.
template <class T>
void fill(PixelPlane& plane, Channel c, T value)
{
    plane.channelReadWrite(c)->fillRect(RectT<int>(plane.size), &value);
}

// Tiles are 64 by 64 samples. Shifting by 6 picks the tile and masking with 63 the place in it:
// (70, 5) lies in tile (1, 0), 5 * 64 + 6 = 326 samples from its start. T must have the size of
// the plane's samples.
template <class T>
T sampleAt(const PixelPlane& plane, Channel c, int x, int y)
{
    const DataChannel* ch = plane.channelReadOnly(c);
    DataChannel::TileReadOnly tile(ch, ch->tileIndex(x >> 6, y >> 6));
    T v;
    std::memcpy(&v, tile.data + ((y & 63) * 64 + (x & 63)) * sizeof(T), sizeof(T));
    return v;
}

// Each pair names a section and a value in it; a null value name makes the section alone. The
// stored value is 1 throughout, so the table below can differ in names but not in contents.
shared_ptr<MetaData> metaWith(std::initializer_list<std::pair<const char*, const char*>> values)
{
    shared_ptr<MetaData> md(new MetaData);
    for (const auto& v : values) {
        MetaDataSection::ptr_t& s = md->rwGetSection(v.first);
        s.ExclusiveData();
        if (v.second)
            s->SetValue(v.second, 1);
    }
    return md;
}

TEST(SaveFeatures, FeatureCheckTable)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    const FileFormatBase::ProfilePtr srgb = registry->Get("*sRGB");
    // The same colour space in another object. The table expects it to count as a profile to save,
    // while the registered object doesn't count.
    const FileFormatBase::ProfilePtr srgbCopy = CMM::cProfile::Create_sRGB();
    const FileFormatBase::ProfilePtr cmyk = registry->Get("*CMYK");
    const ChannelSet rgb = ChannelSet::standardChannels(ColorSpace::RGB, false);
    const ChannelSet rgba = ChannelSet::standardChannels(ColorSpace::RGB, true);
    const ChannelSet cmykSet = ChannelSet::standardChannels(ColorSpace::CMYK, false);

    struct Case {
        const char* name;
        ChannelSet set;
        quint8 alpha;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> metadata;
        eBaseCaps formatCaps;
        eBaseCaps caps;
        eLostFeatures lost;
    };
    // caps lists the features in use and lost the ones among them missing from formatCaps: half
    // alpha is in caps either way, but in lost only when the format has no eCapAlpha. Where the
    // set has no alpha channel, the alpha number isn't used.
    const Case cases[] = {
        {"opaque alpha counts as none", rgba, 0xFF, {}, {}, eCapSave, 0, 0},
        {"half alpha, format without alpha", rgba, 0x80, {}, {}, eCapSave, eCapAlpha, eLostAlpha},
        {"half alpha, format with alpha", rgba, 0x80, {}, {}, eCapSave | eCapAlpha, eCapAlpha, 0},
        {"registered sRGB object", rgb, 0, srgb, {}, eCapSave, 0, 0},
        {"copy of sRGB counts", rgb, 0, srgbCopy, {}, eCapSave, eCapProfile, eLostProfile},
        {"CMYK standard profile counts", cmykSet, 0, cmyk, {}, eCapSave | eCapProfile, eCapProfile, 0},
        {"TMP and STD only", rgb, 0, {}, metaWith({{"/TMP/FileHints", "FileFormat"}, {"/STD", "Width"}}),
         eCapSave, 0, 0},
        {"STD Author is EXIF-like", rgb, 0, {}, metaWith({{"/STD", "Author"}}), eCapSave, eCapExif, eLostExif},
        {"EXIF section", rgb, 0, {}, metaWith({{"/EXIF", "Make"}}), eCapSave | eCapExif, eCapExif, 0},
        {"GPS and TEXT do not count", rgb, 0, {}, metaWith({{"/GPS", "x"}, {"/TEXT", "y"}}), eCapSave, 0, 0},
        {"guides section is our own", rgb, 0, {}, metaWith({{"/OMBRI", "GuidelinesHorz"}}), eCapSave,
         eCapOmbriSpecific, eLostOmbriSpecific},
        {"names compare with case", rgb, 0, {}, metaWith({{"/exif", "Make"}}), eCapSave, eCapOmbriSpecific,
         eLostOmbriSpecific},
    };
    for (const Case& c : cases) {
        FakeFormat format = formatWith(c.formatCaps);
        // 70 pixels reach into a second 64 pixel tile, so alpha has to be judged over two tiles.
        PixelPlane plane(c.set, ctUInt8, SizeT<int>(70, 10));
        if (c.set.contains(Channel::Alpha))
            fill<quint8>(plane, Channel::Alpha, c.alpha);
        // Stale bits on entry: a result merged into the old value instead of replacing it would
        // show.
        eBaseCaps caps = 0xFFFF;
        eLostFeatures lost = 0xFFFF;
        format.CollectFeatures(plane, c.profile, c.metadata, caps, lost);
        EXPECT_EQ(caps, c.caps) << c.name;
        EXPECT_EQ(lost, c.lost) << c.name;
    }
}

TEST(SaveFeatures, SnapshotAndLayers)
{
    FakeFormat format = formatWith(eCapSave);
    shared_ptr<DocumentData> doc(new DocumentData);
    for (int i = 0; i < 2; ++i) {
        shared_ptr<Layer> layer(new RasterLayer);
        doc->internalAddLayer(layer, 0, 0, imAbove);
    }
    snapshots_t snapshots;
    snapshots.entries.emplace_back(doc, QString());
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(4, 4));
    eBaseCaps caps = 0;
    eLostFeatures lost = 0;
    format.CollectFeatures(snapshots, plane, caps, lost);
    EXPECT_EQ(caps, eBaseCaps(eCapLayers));
    EXPECT_EQ(lost, eLostFeatures(eLostLayers));
    // The same document now counts as a snapshot and no longer as layers. The old contents of caps
    // and lost are replaced.
    snapshots.current = 0;
    format.setOptionBits(4);
    format.CollectFeatures(snapshots, plane, caps, lost);
    EXPECT_EQ(caps, eBaseCaps(eCapSnapshot));
    EXPECT_EQ(lost, eLostFeatures(eLostSnapshot));
}

TEST(SaveFeatures, OptionsToLostFeatures)
{
    FakeFormat format = formatWith(eCapSave);
    // The result is caps without used, turned into lost bits: alpha and layers give 0x042, and
    // with alpha used 0x040 is left. Of the lost bits passed in, snapshot, colour space and
    // channel type stay, while exif is worked out anew from caps, which is 0 in that row, and so
    // is cleared.
    struct Case { const char* name; eBaseCaps caps, used; eLostFeatures lost, expected; };
    const Case cases[] = {
        {"nothing kept", eCapAlpha | eCapLayers, 0, 0, 0x042},
        {"alpha kept", eCapAlpha | eCapLayers, eCapAlpha, 0, 0x040},
        {"fixed bits stay", 0, 0, eLostSnapshot | eLostColorSpace | eLostChannelType | eLostExif, 0x1A0},
        {"profile and exif", eCapProfile | eCapExif | eCapOmbriSpecific, eCapExif, 0, 0x014},
    };
    for (const Case& c : cases) {
        FakeOptions options(&format, ColorSpace::RGB, ctUInt8, c.caps, c.lost);
        options.used = c.used;
        EXPECT_EQ(options.OptionsToLostFeatures(), c.expected) << c.name;
        EXPECT_EQ(options.lost, c.expected) << c.name;
    }
    // Each setter returns the whole mask of used features after changing its own bit, whatever
    // caps says; here caps is 0.
    FakeOptions options(&format, ColorSpace::RGB, ctUInt8, 0, 0);
    EXPECT_EQ(options.SetUsedAlpha(true), eBaseCaps(eCapAlpha));
    EXPECT_EQ(options.SetUsedLayers(true), eBaseCaps(eCapAlpha | eCapLayers));
    EXPECT_EQ(options.SetUsedAlpha(false), eBaseCaps(eCapLayers));
}

TEST(SaveFeatures, FlattenEightBit)
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(130, 70));
    fill<quint8>(plane, Channel::Red, 200);
    fill<quint8>(plane, Channel::Green, 200);
    fill<quint8>(plane, Channel::Blue, 10);
    fill<quint8>(plane, Channel::Alpha, 0xFF);
    // Tile 0 uniform 128, one pixel of tile 1 transparent, the rest opaque.
    const quint8 half = 128, clear = 0;
    plane.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(0, 0, 64, 64), &half);
    plane.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(70, 5, 71, 6), &clear);
    FileFormatBase::UniteWithWhite(plane);
    EXPECT_FALSE(plane.hasChannel(Channel::Alpha));
    // The sample times alpha / 255, rounded down, plus 255 - alpha for the white: 200 * 128 / 255
    // = 100, and 100 + 127 = 227.
    EXPECT_EQ(sampleAt<quint8>(plane, Channel::Red, 3, 3), 227);
    EXPECT_EQ(sampleAt<quint8>(plane, Channel::Blue, 3, 3), 10 * 128 / 255 + 127);
    // Alpha 0 leaves pure white. The neighbour in the same tile, with alpha 255, stays as it was,
    // so a mixed tile has to be blended pixel by pixel.
    EXPECT_EQ(sampleAt<quint8>(plane, Channel::Red, 70, 5), 255);
    EXPECT_EQ(sampleAt<quint8>(plane, Channel::Red, 71, 5), 200);
    EXPECT_EQ(sampleAt<quint8>(plane, Channel::Blue, 129, 69), 10);
}

TEST(SaveFeatures, FlattenOntoTheWhiteOfTheColourSpace)
{
    // CMYK: white is no ink (0), so a half-covered ink halves.
    PixelPlane cmyk(ChannelSet::standardChannels(ColorSpace::CMYK, true), ctUInt8, SizeT<int>(8, 8));
    fill<quint8>(cmyk, Channel::Cyan, 200);
    fill<quint8>(cmyk, Channel::Black, 0);
    fill<quint8>(cmyk, Channel::Alpha, 128);
    FileFormatBase::UniteWithWhite(cmyk);
    // 200 * 128 / 255 = 100, and white adds nothing since it is 0 here.
    EXPECT_EQ(sampleAt<quint8>(cmyk, Channel::Cyan, 1, 1), 100);
    EXPECT_EQ(sampleAt<quint8>(cmyk, Channel::Black, 1, 1), 0);

    // Lab: L goes to full scale, a and b to neutral.
    PixelPlane lab(ChannelSet::standardChannels(ColorSpace::Lab, true), ctUInt8, SizeT<int>(8, 8));
    fill<quint8>(lab, Channel::L, 0);
    fill<quint8>(lab, Channel::A, 255);
    fill<quint8>(lab, Channel::Alpha, 0);
    FileFormatBase::UniteWithWhite(lab);
    EXPECT_EQ(sampleAt<quint8>(lab, Channel::L, 2, 2), 255);
    EXPECT_EQ(sampleAt<quint8>(lab, Channel::A, 2, 2), 128);
    // B was never filled, but at alpha 0 the old sample has no weight in the result.
    EXPECT_EQ(sampleAt<quint8>(lab, Channel::B, 2, 2), 128);
}

TEST(SaveFeatures, FlattenSixteenBitAndFloat)
{
    // A uniform 16-bit alpha tile of 0x8000; 65535·32769 overflows a signed int.
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt16, SizeT<int>(100, 100));
    fill<quint16>(plane, Channel::Red, 65535);
    fill<quint16>(plane, Channel::Green, 1000);
    // The value is 0x8001, or 32769. Green becomes 1000 * 32769 / 65535 = 500 plus 65535 - 32769 =
    // 32766, so 33266; red stays at 65535.
    fill<quint16>(plane, Channel::Alpha, 0x8001);
    FileFormatBase::UniteWithWhite(plane);
    const uint64_t a = 0x8001;
    EXPECT_EQ(sampleAt<quint16>(plane, Channel::Red, 99, 99), quint16(65535u * a / 65535u + (65535u - a)));
    EXPECT_EQ(sampleAt<quint16>(plane, Channel::Green, 0, 0), quint16(1000u * a / 65535u + (65535u - a)));

    PixelPlane f(ChannelSet::standardChannels(ColorSpace::RGB, true), ctFloat, SizeT<int>(4, 4));
    fill<float>(f, Channel::Red, 0.5f);
    fill<float>(f, Channel::Alpha, 0.25f);
    FileFormatBase::UniteWithWhite(f);
    // 0.75 + 0.125 = 0.875, which a float holds exactly, so an exact comparison works.
    EXPECT_EQ(sampleAt<float>(f, Channel::Red, 1, 1), (1.0f - 0.25f) + 0.5f * 0.25f);
}

TEST(SaveFeatures, ConvertKeepsOpaqueAlphaAndFlattensLostAlpha)
{
    FakeFormat format = formatWith(eCapSave);
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(4, 4));
    fill<quint8>(plane, Channel::Red, 200);
    fill<quint8>(plane, Channel::Alpha, 0xFF);
    eBaseCaps caps;
    eLostFeatures lost;
    // Alpha 255 throughout means no feature in use, so nothing is lost and ConvertDataToCaps has
    // nothing to flatten.
    format.CollectFeatures(plane, {}, {}, caps, lost);
    FileFormatBase::OptionsPtr options = format.CreateNativeSaveOptions(ColorSpace::RGB, ctUInt8, plane.size, caps, lost);
    format.FinalizeSaveOptions(options, plane, {}, {});
    ASSERT_TRUE(format.ConvertDataToCaps(options));
    EXPECT_TRUE(options.get()->plane.hasChannel(Channel::Alpha)) << "opaque alpha is not flattened";

    fill<quint8>(plane, Channel::Alpha, 128);
    // The masks and options describe the plane as it was when they were made. After alpha has
    // changed, both have to be made again.
    format.CollectFeatures(plane, {}, {}, caps, lost);
    options = format.CreateNativeSaveOptions(ColorSpace::RGB, ctUInt8, plane.size, caps, lost);
    format.FinalizeSaveOptions(options, plane, {}, {});
    ASSERT_TRUE(format.ConvertDataToCaps(options));
    EXPECT_FALSE(options.get()->plane.hasChannel(Channel::Alpha));
    EXPECT_EQ(sampleAt<quint8>(options.get()->plane, Channel::Red, 0, 0), 227);
    EXPECT_TRUE(plane.hasChannel(Channel::Alpha)) << "the caller's plane is not changed";
}

TEST(SaveFeatures, CmykWithProfileToFormatWithoutProfiles)
{
    FakeFormat format = formatWith(eCapSave);
    format.rgbOnly = true;
    const FileFormatBase::ProfilePtr cmyk = ManagerCMM_Profile()->Get("*CMYK");
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::CMYK, false), ctUInt8, SizeT<int>(4, 4), cmyk);
    eBaseCaps caps;
    eLostFeatures lost;
    format.CollectFeatures(plane, cmyk, {}, caps, lost);
    EXPECT_EQ(lost, eLostFeatures(eLostColorSpace)) << "a profile of a space the format changes is not counted";
    FileFormatBase::OptionsPtr options = format.CreateNativeSaveOptions(ColorSpace::CMYK, ctUInt8, plane.size, caps, lost);
    format.FinalizeSaveOptions(options, plane, cmyk, {});
    ASSERT_TRUE(format.ConvertDataToCaps(options)) << format.LastError().toStdString();
    const PixelPlane& out = options.get()->plane;
    EXPECT_TRUE(out.channelSet(cfColor) == ChannelSet::standardChannels(ColorSpace::RGB, false));
    EXPECT_TRUE(out.profile.isNull());
    // No ink is white.
    EXPECT_GT(sampleAt<quint8>(out, Channel::Red, 0, 0), 240);
}

TEST(SaveFeatures, NeededConversionWithoutConverterFails)
{
    // An indexed plane has no pixel word of the colour engine: no converter can
    // be made. Written unconverted, the indices would be read as grey levels.
    FakeFormat format = formatWith(eCapSave);
    format.rgbOnly = true;
    PixelPlane indexed(ChannelSet{Channel::Indexed}, ctUInt8, SizeT<int>(4, 4));
    fill<quint8>(indexed, Channel::Indexed, 3);
    eBaseCaps caps;
    eLostFeatures lost;
    format.CollectFeatures(indexed, {}, {}, caps, lost);
    ASSERT_EQ(lost, eLostFeatures(eLostColorSpace));
    FileFormatBase::OptionsPtr options =
        format.CreateNativeSaveOptions(ColorSpace::Indexed, ctUInt8, indexed.size, caps, lost);
    format.FinalizeSaveOptions(options, indexed, {}, {});
    EXPECT_FALSE(format.ConvertDataToCaps(options));
    EXPECT_FALSE(format.LastError().isEmpty());
    EXPECT_TRUE(options.get()->plane.hasChannel(Channel::Indexed)) << "the plane is left as it was";

    // Dropping a profile that is not the standard one needs a converter too: a
    // grey profile attached to an RGB plane gives none.
    FakeFormat noProfiles = formatWith(eCapSave);
    const FileFormatBase::ProfilePtr gray = CMM::cProfile::CreateGray(nullptr, nullptr);
    ASSERT_FALSE(gray.isNull());
    PixelPlane rgb(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(4, 4), gray);
    noProfiles.CollectFeatures(rgb, gray, {}, caps, lost);
    // Only the profile counts as lost: the plane is RGB and needs no change of colour space, yet
    // giving up the profile asks for a conversion.
    ASSERT_EQ(lost, eLostFeatures(eLostProfile));
    options = noProfiles.CreateNativeSaveOptions(ColorSpace::RGB, ctUInt8, rgb.size, caps, lost);
    noProfiles.FinalizeSaveOptions(options, rgb, gray, {});
    EXPECT_FALSE(noProfiles.ConvertDataToCaps(options));
    // Kept by the user, the profile travels with the unconverted samples.
    options = noProfiles.CreateNativeSaveOptions(ColorSpace::RGB, ctUInt8, rgb.size, caps, 0);
    // Passing 0 for lost and marking the profile as used, both before the options are finalised,
    // means that nothing needs converting.
    options.get()->SetUsedProfile(true);
    noProfiles.FinalizeSaveOptions(options, rgb, gray, {});
    EXPECT_TRUE(noProfiles.ConvertDataToCaps(options));
    // The very same profile object, not a copy, has to arrive.
    EXPECT_EQ(options.get()->plane.profile.get(), gray.get());
}

} // namespace

} // namespace SaveFeaturesTestFile
