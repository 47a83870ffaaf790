// The list of images of a file: kinds, ordering, filters, embedded JPEG sizes.

#include <gtest/gtest.h>

#include "fileformat/tiffmeta/JpegSizeReader.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"
#include "TiffFixture.h"

namespace ImageListTestFile {

using namespace Ombri::Document::FileFormat;
using OmbriTest::TiffStream;

namespace {

// Answers every embedded JPEG with one size and records the offsets asked.
class FakeJpegSize : public JpegSizeReader {
public:
    // Writes 160 x 120 without touching the stream, so a list built with this reader needs no JPEG
    // bytes. The override is const, which is why the record it appends to has to be mutable.
    void ReadJpegSize(BaseReadWrite&, uint64_t offset, uint32_t& width, uint32_t& height) const override
    {
        asked.push_back(offset);
        width = 160;
        height = 120;
    }
    // Holds the offsets in the order of the calls; a repeated request would show up as a second
    // element.
    mutable std::vector<uint64_t> asked;
};

// Builds a directory in the shape the image list expects: a named container whose "IFD" attribute
// is the directory's file offset and whose data nodes are the tags. Nothing is read from a stream
// at that offset.
PContainerNode directory(const char* name, unsigned at, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    PContainerNode c;
    c.SetName(name);
    c.SetAttribute("IFD", at);
    for (const auto& v : values)
        c.AddNode(PDataNode(v.first, v.second));
    return c;
}

// Puts the directories into a container named "TMP" below an unnamed root. That level is why the
// expected paths start with "/TMP/".
PContainerNode rootWith(std::initializer_list<PContainerNode> ifds)
{
    PContainerNode root, tmp;
    tmp.SetName("TMP");
    for (const PContainerNode& c : ifds)
        tmp.AddNode(c);
    root.AddNode(tmp);
    return root;
}

// One expected item. An unknown size is expected as width 0.
struct Expected {
    const char* path;
    // The kinds are single bits: 1 for a reduced image, 2 for a page, 4 for a mask and 8 for a
    // directory without a size. They can therefore be joined into a filter such as 3 for pages and
    // reduced images.
    uint32_t kind;
    uint32_t width;
};

} // namespace

// Position and kind are checked together, because the kind takes part in the order. A page
// precedes a reduced image wherever it stands in the file, and a directory without a size goes
// last. PageNumber outweighs size: the 5 x 5 directory numbered 0 precedes the 10 x 10 one
// numbered 1. IFD3, with just an Orientation, gives no item at all.
TEST(ImageList, OrderingAndKinds)
{
    // The parent's width of 100 lies between its children's 50 and 400, so the expected order 400,
    // 100, 50 can come neither from file order nor from listing a parent before its children.
    PContainerNode withSubs = directory("IFD0", 8, {{"ImageWidth", 100u}, {"ImageLength", 100u}});
    withSubs.AddNode(directory("SubIFD0", 200, {{"ImageWidth", 50u}, {"ImageLength", 50u}}));
    withSubs.AddNode(directory("SubIFD1", 300, {{"ImageWidth", 400u}, {"ImageLength", 300u}}));
    struct Case {
        const char* what;
        PContainerNode root;
        std::vector<Expected> expected;
    } cases[] = {
        {"NewSubfileType reduced goes after the page",
         rootWith({directory("IFD0", 8, {{"NewSubfileType", 1u}, {"ImageWidth", 10u}, {"ImageLength", 10u}}),
                   directory("IFD1", 50, {{"NewSubfileType", 0u}, {"ImageWidth", 1000u}, {"ImageLength", 10u}})}),
         {{"/TMP/IFD1", 0 | 2, 1000}, {"/TMP/IFD0", 1, 10}}},
        {"SubfileType 2 is reduced, 1 and 3 are pages",
         rootWith({directory("IFD0", 8, {{"SubfileType", 2}, {"ImageWidth", 10u}, {"ImageLength", 10u}}),
                   directory("IFD1", 50, {{"SubfileType", 3}, {"ImageWidth", 5u}, {"ImageLength", 5u}}),
                   directory("IFD2", 90, {{"SubfileType", 1}, {"ImageWidth", 4u}, {"ImageLength", 4u}})}),
         {{"/TMP/IFD1", 2, 5}, {"/TMP/IFD2", 2, 4}, {"/TMP/IFD0", 1, 10}}},
        {"NewSubfileType -1 as SLONG is reduced",
         rootWith({directory("IFD0", 8, {{"NewSubfileType", -1}, {"ImageWidth", 10u}, {"ImageLength", 10u}}),
                   directory("IFD1", 50, {{"ImageWidth", 9u}, {"ImageLength", 9u}})}),
         {{"/TMP/IFD1", 2, 9}, {"/TMP/IFD0", 1, 10}}},
        {"pages by number",
         rootWith({directory("IFD0", 8, {{"PageNumber", 1}, {"ImageWidth", 10u}, {"ImageLength", 10u}}),
                   directory("IFD1", 50, {{"PageNumber", 0}, {"ImageWidth", 5u}, {"ImageLength", 5u}})}),
         {{"/TMP/IFD1", 2, 5}, {"/TMP/IFD0", 1, 10}}},
        {"sub-directories are pages, larger first", rootWith({withSubs}),
         {{"/TMP/IFD0/SubIFD1", 2, 400}, {"/TMP/IFD0", 1, 100}, {"/TMP/IFD0/SubIFD0", 2, 50}}},
        {"mask and unknown size",
         rootWith({directory("IFD0", 8, {{"Compression", 7}}),
                   directory("IFD1", 50, {{"NewSubfileType", 4u}, {"ImageWidth", 10u}, {"ImageLength", 10u}}),
                   directory("IFD2", 90, {{"ImageWidth", 10u}, {"ImageLength", 10u}}),
                   directory("IFD3", 0, {{"Orientation", 1}})}),
         {{"/TMP/IFD1", 4, 10}, {"/TMP/IFD2", 2, 10}, {"/TMP/IFD0", 8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Eight zero bytes are enough here, because the list is made from the tree; the stream
        // serves to construct the object. No JPEG reader is set, so a directory without a size
        // keeps width 0.
        TiffStream s(QByteArray(8, '\0'));
        const QList<ImageListItem> list = s.tags->GetImageDataList(c.root);
        // The loop below indexes the list by the expected count, so a different length has to end
        // the test here.
        ASSERT_EQ(size_t(list.size()), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list[int(i)].path, QByteArray(c.expected[i].path));
            EXPECT_EQ(list[int(i)].kind, c.expected[i].kind);
            EXPECT_EQ(list[int(i)].width, c.expected[i].width);
        }
    }
}

TEST(ImageList, ThumbnailSizeComesFromTheJpegReader)
{
    // IFD1 has no ImageWidth or ImageLength, just the offset and length of an embedded JPEG, so
    // its size has to come from the reader. IFD0 carries its own 4000 x 3000.
    const PContainerNode root =
        rootWith({directory("IFD0", 8, {{"ImageWidth", 4000u}, {"ImageLength", 3000u}, {"Compression", 1}}),
                  directory("IFD1", 200, {{"Compression", 6}, {"JPEGInterchangeFormat", 5000u},
                                          {"JPEGInterchangeFormatLength", 1234u}})});
    TiffStream s(QByteArray(8, '\0'));
    // Without a reader the thumbnail keeps width and height 0.
    QList<ImageListItem> list = s.tags->GetImageDataList(root);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].width, 0u);

    FakeJpegSize jpeg;
    s.tags->SetJpegSizeReader(&jpeg);
    // The first list was made before the reader was set, so it has to be built again to get the
    // new size.
    list = s.tags->GetImageDataList(root);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].path, QByteArray("/TMP/IFD0"));
    EXPECT_EQ(list[0].kind, 2u);
    EXPECT_EQ(list[1].path, QByteArray("/TMP/IFD1"));
    EXPECT_EQ(list[1].kind, 1u);
    // This node has no "Offset" attribute, so the item's offset is the tag's value itself, 5000.
    EXPECT_EQ(list[1].offset, 5000u);
    EXPECT_EQ(list[1].compression, 6u);
    EXPECT_EQ(list[1].width, 160u);
    EXPECT_EQ(list[1].height, 120u);
    // One request for one list: IFD0 states its size in tags and is not looked up.
    EXPECT_EQ(jpeg.asked, std::vector<uint64_t>({5000}));
    // The second argument is a mask of kinds. 3 is 1 | 2 and takes both images in list order,
    // while 4 asks for masks, of which this tree has none.
    EXPECT_EQ(s.tags->GetListOfImages(root, 3), QList<QByteArray>({"/TMP/IFD0", "/TMP/IFD1"}));
    EXPECT_TRUE(s.tags->GetListOfImages(root, 4).isEmpty());
    // The sizes come in the same order as the paths for the same mask, so the two results can be
    // paired by index.
    const auto sizes = s.tags->GetSizesOfImages(root, 3);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], qMakePair(4000u, 3000u));
    EXPECT_EQ(sizes[1], qMakePair(160u, 120u));
}

// A preview inside a maker note is listed like a thumbnail, with kind 1 and the full path of its
// container.
TEST(ImageList, MakerNotePreview)
{
    PContainerNode root = rootWith({directory("IFD0", 8, {{"ImageWidth", 10u}, {"ImageLength", 10u}})});
    PContainerNode makerNote, preview;
    makerNote.SetName("MakerNote");
    preview.SetName("PreviewImage");
    PDataNode start("JPEGInterchangeFormat", 40u);
    // The value 40 and the attribute 1040 differ on purpose: a maker note may count offsets from a
    // base of its own, and the item has to report the position in the file, 1040.
    start.SetAttribute("Offset", 1040u);
    preview.AddNode(start);
    preview.AddNode(PDataNode("JPEGInterchangeFormatLength", 10u));
    makerNote.AddNode(preview);
    // The container returned here shares its data with the tree, so the added node becomes visible
    // through root. The expected path depends on that.
    root.GetSubContainer(QByteArray("TMP")).AddNode(makerNote);
    TiffStream s(QByteArray(8, '\0'));
    FakeJpegSize jpeg;
    s.tags->SetJpegSizeReader(&jpeg);
    const QList<ImageListItem> list = s.tags->GetImageDataList(root);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].path, QByteArray("/TMP/MakerNote/PreviewImage"));
    EXPECT_EQ(list[1].offset, 1040u);
    EXPECT_EQ(list[1].kind, 1u);
}

} // namespace ImageListTestFile
