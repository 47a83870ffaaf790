/*
 * Exercises a tree of named metadata nodes and its conversion to MetaData sections and back. The
 * tests start with the values and attributes of one node, go on to adding and finding nodes in
 * containers, and end with a whole tree turned into sections and back again. Nodes and containers
 * are handles, so a change made through one variable shows through others that hold the same node,
 * and several checks rest on that sharing.
 */
#include <gtest/gtest.h>

#include <QVariantList>

#include "document/MetaData.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/PDataNode.h"

namespace MetaDataNodesTestFile {

namespace {

using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

PDataNode node(const char* name, const QVariant& v)
{
    return PDataNode(QByteArray(name), v);
}

PContainerNode container(const char* name)
{
    PContainerNode c;
    c.SetName(name);
    return c;
}

TEST(DataNode, ValuesAndAttributes)
{
    PDataNode n("Make", QVariant(QString("Acme")));
    n.AddValue(7);
    EXPECT_EQ(n.ValueCount(), 2);
    EXPECT_EQ(n.GetValue(1).toInt(), 7);
    EXPECT_FALSE(n.GetValue(-1).isValid());
    EXPECT_FALSE(n.GetValue(2).isValid());
    // Setting replaces the whole list, so the two values shrink to one, while AddValue above
    // appended.
    n.SetValue(5);
    EXPECT_EQ(n.ValueCount(), 1);
    EXPECT_EQ(n.GetValue(0).toInt(), 5);
    EXPECT_FALSE(n.GetAttribute("Id").isValid());
    n.SetAttribute("Id", 271);
    // The second call overwrites 271, so there is still one attribute afterwards.
    n.SetAttribute("Id", 272);
    EXPECT_EQ(n.GetAttribute("Id").toInt(), 272);
    EXPECT_EQ(n.Attributes().size(), 1);
    // Copies are handles on one node.
    PDataNode copy = n;
    copy.AddValue(9);
    EXPECT_EQ(n.ValueCount(), 2);
    EXPECT_TRUE(copy.SameNode(n));
}

TEST(DataNode, GetDataNodeByte)
{
    // Bytes come back as 0 to 255, so 0xff gives 255 and not -1. An index outside the data, on
    // either side, and an invalid value give 0, which a caller can't tell from a stored zero byte.
    struct Case { const char* name; QVariant value; int index; unsigned expected; };
    const Case cases[] = {
        {"first byte", QVariant(QByteArray("\x01\xff", 2)), 0, 1},
        {"high byte is unsigned", QVariant(QByteArray("\x01\xff", 2)), 1, 255},
        {"past the end", QVariant(QByteArray("\x01\xff", 2)), 2, 0},
        {"negative index", QVariant(QByteArray("\x01\xff", 2)), -1, 0},
        {"string as bytes", QVariant(QString("AB")), 1, 'B'},
        {"invalid value", QVariant(), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDataNodeByte(node("x", c.value), c.index), c.expected) << c.name;
    EXPECT_EQ(GetDataNodeByte(PDataNode(), 0), 0u) << "node without values";
}

TEST(ContainerNode, AddNodeReplacesFirstOfSameNameAndAppends)
{
    PContainerNode c;
    c.AddNode(node("Make", 1));
    c.AddNode(node("Model", 2));
    // The older Make is removed and the new one goes to the end, so the order Make, Model turns
    // into Model, Make, and an index taken before the call may mean another node after it.
    c.AddNode(node("Make", 3));
    ASSERT_EQ(c.DataNodeCount(), 2);
    EXPECT_EQ(c.GetDataNode(0).Name(), QByteArray("Model"));
    EXPECT_EQ(c.GetDataNode(1).Name(), QByteArray("Make"));
    EXPECT_EQ(c.GetDataNode("Make").GetValue(0).toInt(), 3);
    // Names compare exactly, with case.
    c.AddNode(node("make", 4));
    EXPECT_EQ(c.DataNodeCount(), 3);

    PContainerNode sub = container("IFD0");
    c.AddNode(sub);
    c.AddNode(container("EXIF"));
    PContainerNode sub2 = container("IFD0");
    c.AddNode(sub2);
    ASSERT_EQ(c.SubContainerCount(), 2);
    EXPECT_EQ(c.GetSubContainer(0).Name(), QByteArray("EXIF"));
    EXPECT_TRUE(c.GetSubContainer(1).SameNode(sub2)) << "the node is shared, not copied";
    // The replaced container lives on through sub but is no longer part of c.
    EXPECT_FALSE(c.GetSubContainer("IFD0").SameNode(sub));
}

TEST(ContainerNode, LookupEdgeCases)
{
    PContainerNode root;
    PContainerNode tmp = container("TMP");
    PDataNode tagged = node("DateTime", QString("2020:01:02 03:04:05"));
    tagged.SetAttribute("Id", 306);
    tmp.AddNode(tagged);
    root.AddNode(tmp);
    PContainerNode ifd1 = container("IFD1");
    tmp.AddNode(ifd1);  // shared: seen through root too

    // Leading slashes are skipped, a trailing slash or an empty path finds nothing, and case
    // counts.
    struct Case { const char* path; bool found; };
    const Case cases[] = {
        {"/TMP/IFD0", false}, {"TMP", true}, {"/TMP", true}, {"//TMP/IFD1", true},
        {"TMP/IFD1", true}, {"tmp", false}, {"TMP/", false}, {"", false},
        {"/MISSING/IFD1", false},
    };
    for (const Case& c : cases) {
        const PContainerNode found = root.FindContainer(c.path);
        // IFD1 has a name but no content, so IsEmpty is true for it even when it is found.
        // SameNode tells that case from a path that leads nowhere.
        EXPECT_EQ(!found.IsEmpty() || found.SameNode(ifd1), c.found) << c.path;
        if (!c.found)
            EXPECT_TRUE(found.IsEmpty()) << c.path;
    }
    EXPECT_TRUE(root.FindContainer("TMP/IFD1").SameNode(ifd1));

    // A missing sub-container is a new empty node that belongs to nobody.
    PContainerNode absent = root.GetSubContainer("GPS");
    EXPECT_TRUE(absent.IsEmpty());
    // Filling the detached node must not create GPS in root: the count stays at 1, for TMP alone.
    absent.AddNode(node("GPSVersionID", 2));
    EXPECT_EQ(root.SubContainerCount(), 1);
    EXPECT_TRUE(root.GetSubContainer("GPS").IsEmpty());
    EXPECT_TRUE(root.GetSubContainer(-1).IsEmpty());
    EXPECT_TRUE(root.GetSubContainer(1).IsEmpty());

    // With two arguments the search goes by attribute name and value: Id is no node name here, and
    // the node found is called DateTime.
    EXPECT_TRUE(tmp.GetDataNode("Id", 306).SameNode(tagged));
    EXPECT_TRUE(tmp.GetDataNode("Id", 307).IsEmpty());
    EXPECT_TRUE(tmp.GetDataNode("Nothing").IsEmpty());
    EXPECT_TRUE(tmp.GetDataNode(1).IsEmpty());
    EXPECT_TRUE(tmp.GetDataNode(0).SameNode(tagged));
}

TEST(MetaDataNodes, NodeTreeToMetaData)
{
    PContainerNode root;
    PContainerNode tmp = container("TMP");
    PContainerNode ifd0 = container("IFD0");
    PDataNode dt = node("DateTime", QString("2020:01:02 03:04:05"));
    dt.SetAttribute("Id", 306);
    ifd0.AddNode(dt);
    PDataNode pair = node("Pair", 1);
    pair.AddValue(2);
    ifd0.AddNode(pair);
    // A node with a name but no values: the section gets an entry whose value is invalid.
    PDataNode none;
    none.SetName("Nothing");
    ifd0.AddNode(none);
    // The container keeps both, as its names are case-sensitive. The section doesn't, so the later
    // 2 wins and four values are left: DateTime, Pair, Nothing and one for both spellings.
    ifd0.AddNode(node("Case", 1));
    ifd0.AddNode(node("CASE", 2));
    tmp.AddNode(ifd0);
    root.AddNode(tmp);
    root.AddNode(container("GPS"));
    root.AddNode(container("Exif"));
    root.AddNode(container("EXIF"));
    PContainerNode unnamed;  // cannot become a section: skipped
    unnamed.AddNode(node("Lost", 1));
    root.AddNode(unnamed);

    shared_ptr<MetaData> md(new MetaData);
    shared_ptr<MetaData> other = md;  // shared with another holder: must detach
    NodeContainerToMetaData(md, root);
    EXPECT_FALSE(other->IsExistSection("/TMP"));
    EXPECT_TRUE(md->IsExistSection("/GPS")) << "an empty sub-container yields a section";
    const MetaDataSection::ptr_t& s = md->GetSection("/TMP/IFD0");
    ASSERT_FALSE(s.isNull());
    EXPECT_EQ(s->GetValue("DateTime").toString(), QString("2020:01:02 03:04:05"));
    EXPECT_EQ(s->GetValue("Pair").toList(), (QVariantList{1, 2}));
    EXPECT_TRUE(s->IsExistValue("Nothing"));
    EXPECT_FALSE(s->GetValue("Nothing").isValid());
    EXPECT_EQ(s->GetValue("case").toInt(), 2) << "names differing in case become one value";
    EXPECT_EQ(s->values().size(), 4u);
    // The two containers Exif and EXIF have to end up in one section.
    int exifSections = 0;
    for (const auto& child : md->root()->children())
        exifSections += child->name().compare("exif", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(exifSections, 1);
    EXPECT_FALSE(md->root()->IsExistValue("Lost"));

    // And back: the list value becomes two values again, without attributes.
    PContainerNode back;
    MetaDataSectionToNodeContainer(back, md->root());
    const PDataNode pairBack = back.FindContainer("/TMP/IFD0").GetDataNode("Pair");
    ASSERT_EQ(pairBack.ValueCount(), 2);
    EXPECT_EQ(pairBack.GetValue(0).toInt(), 1);
    EXPECT_EQ(pairBack.GetValue(1).toInt(), 2);
    EXPECT_TRUE(pairBack.Attributes().isEmpty());
    EXPECT_TRUE(back.FindContainer("/TMP/IFD0").GetDataNode("DateTime").Attributes().isEmpty());
    EXPECT_EQ(back.GetSubContainer("GPS").Name(), QByteArray("GPS"));
    EXPECT_TRUE(back.GetSubContainer("GPS").IsEmpty());
    EXPECT_EQ(back.SubContainerCount(), 3);  // TMP, GPS, Exif
    // A null section is accepted and leaves the container as it was, with its three children.
    MetaDataSectionToNodeContainer(back, shared_ptr<MetaDataSection>());
    EXPECT_EQ(back.SubContainerCount(), 3);
}

} // namespace

} // namespace MetaDataNodesTestFile
