// Malformed and hostile profiles: each must fail to load with a critical message
// that names the profile ("MemoryBlock" for memory loads) and the broken
// constraint, and the program goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QDataStream>

#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileTestUtil.h"
#include "tests/common/LogCapture.h"

namespace ProfileMalformedTestFile {

using namespace IccFixture;
using ProfileTest::LoadBytes;

namespace {

// Baseline that most structural cases damage in one place. Entry 0 is wtpt and entry 1 is cprt,
// and the expected messages rely on that order. The two entries fill bytes 132 to 155, right after
// the tag count at 128. Each call builds a new array, so patching one never affects another case.
QByteArray Valid()
{
    return BuildProfile(Header(), {{Sig("wtpt"), XYZTag(0.9642, 1.0, 0.8249)}, {Sig("cprt"), TextTag("(c) test")}});
}

// A valid profile whose only tag is `data` under `sig`.
QByteArray WithTag(const char* sig, const QByteArray& data, uint32_t pcs = Sig("XYZ "))
{
    // The tag is wrapped in a correct header and table, so a load failure comes from the tag's own
    // content and not from the structure around it.
    Header h;
    h.pcs = pcs;
    return BuildProfile(h, {{Sig(sig), data}});
}

// The offset and size fields of table entry `index` (0-based).
void SetEntry(QByteArray& b, int index, uint32_t offset, uint32_t size)
{
    // The table starts at byte 132, and each 12-byte entry holds signature, offset and size, 4
    // bytes each. For index 1 the offset is therefore at 148 and the size at 152. Nothing checks
    // that the entry exists, so the index must be below the tag count.
    Put32(b, 136 + 12 * index, offset);
    Put32(b, 140 + 12 * index, size);
}

// Builds a LUT whose grid really has the size its counts announce. Cases that need a mismatch
// change the fields afterwards, which leaves the grid data as it was.
Lut2 Mft2(unsigned inputs, unsigned outputs, unsigned points)
{
    Lut2 l;
    l.inputs = inputs;
    l.outputs = outputs;
    l.gridPoints = points;
    // The grid holds outputs x points^inputs values: Mft2(3, 3, 2) gives 3 x 2 x 2 x 2 = 24. The
    // memory is really allocated, so keep the arguments small and raise the counts on the result
    // instead.
    int64_t entries = outputs;
    for (unsigned i = 0; i < inputs; ++i)
        entries *= points;
    l.grid.assign(size_t(entries), 0x4000);
    return l;
}

// Builds an A-to-B LUT with a grid and A and B curves, consistent with its counts. As with Mft2,
// cases spoil single fields of the result.
V4Lut SimpleAtoB(unsigned inputs, unsigned outputs, unsigned points)
{
    V4Lut l;
    l.inputs = inputs;
    l.outputs = outputs;
    l.hasGrid = true;
    // The bound of 16 keeps a larger input count from writing past slot 15 of the per-channel grid
    // sizes.
    for (unsigned i = 0; i < inputs && i < 16; ++i)
        l.gridPoints[i] = points;
    int64_t entries = outputs;
    for (unsigned i = 0; i < inputs; ++i)
        entries *= points;
    l.grid.assign(size_t(entries), 0x1234);
    // One B curve per output and one A curve per input, since A curves sit on the device side of
    // an A-to-B LUT. A curv tag with no entries stands for the identity curve.
    for (unsigned i = 0; i < outputs; ++i)
        l.bCurves.push_back(CurvTag({}));
    for (unsigned i = 0; i < inputs; ++i)
        l.aCurves.push_back(CurvTag({}));
    return l;
}

// One malformed profile with the messages it must cause. The bytes come from a function, so a
// profile is built only when its case runs.
struct Case {
    const char* name;
    std::function<QByteArray()> bytes;
    // Critical messages expected verbatim, and messages expected to start with a prefix.
    std::vector<QString> exact;
    // Used where only the start of the message is pinned down; whatever follows the prefix is not
    // checked.
    std::vector<QString> prefixes;
};

// General message that closes most cases. It is expected next to the specific one, so a case shows
// both that the load failed and which constraint was broken.
const QString kStructure = QStringLiteral("Corrupted 'MemoryBlock' profile structure\n");
const QString kHeader = QStringLiteral("Invalid 'MemoryBlock' profile header\n");

// Each case breaks one constraint and keeps the rest plausible, so that the intended check is the
// one that reports. Messages print tag signatures as hex ASCII: 77747074 is wtpt, 63707274 is
// cprt, 74657874 is text and 63757276 is curv.
std::vector<Case> Cases()
{
    return {
        {"empty block", [] { return QByteArray(); }, {QStringLiteral("Corrupted profile header\n"), kHeader}, {}},
        {"header shorter than 128 bytes", [] { return Valid().left(100); },
         {QStringLiteral("Corrupted profile header\n"), kHeader}, {}},
        {"size field 127",
         [] {
             QByteArray b = Valid();
             // One less than the 128 bytes of the header itself, so no profile can have this size.
             Put32(b, 0, 127);
             return b;
         },
         {kHeader}, {}},
        {"bad magic",
         [] {
             QByteArray b = Valid();
             // Byte 36 holds the fixed signature 'acsp' in every ICC profile; here only its last
             // letter differs.
             Put32(b, 36, Sig("acsq"));
             return b;
         },
         {QStringLiteral("Corrupted profile header\n"), kHeader}, {}},
        {"size above 64 MiB",
         [] {
             QByteArray b = Valid();
             // 64 x 1048576 + 1 = 67108865, the first value above the limit. Only the field claims
             // this size, so the load must be refused on the number alone.
             Put32(b, 0, (64u << 20) + 1);
             return b;
         },
         {}, {QStringLiteral("Invalid 'MemoryBlock' profile header: size 67108865 is above the limit")}},
        {"tag count 0",
         [] {
             QByteArray b = Valid();
             Put32(b, 128, 0);
             return b;
         },
         {kStructure}, {QStringLiteral("Invalid tag count 0 of 'MemoryBlock' profile")}},
        {"tag count beyond the size",
         [] {
             QByteArray b = Valid();
             Put32(b, 128, 1000);
             return b;
         },
         {kStructure}, {QStringLiteral("Invalid tag count 1000 of 'MemoryBlock' profile")}},
        {"negative tag count",
         [] {
             QByteArray b = Valid();
             // All bits set reads as -1 in a signed 32-bit integer, which is how the message
             // prints it.
             Put32(b, 128, 0xFFFFFFFF);
             return b;
         },
         {kStructure}, {QStringLiteral("Invalid tag count -1 of 'MemoryBlock' profile")}},
        {"tag table past the end of the data",
         [] {
             // Twenty entries would end at 132 + 20 x 12 = 372. That fits the declared 1000 bytes,
             // so only a comparison with the data actually present can catch it.
             QByteArray b = Valid();
             Put32(b, 128, 20); // the size field allows it, the data does not
             Put32(b, 0, 1000);
             return b;
         },
         {kStructure}, {QStringLiteral("Tag table of 'MemoryBlock' profile (20 entries) runs past the end")}},
        {"entry with offset 100",
         [] {
             QByteArray b = Valid();
             // Offset 100 lies inside the 128-byte header. The message numbers entries from 1, so
             // index 1 appears as icTags2.
             SetEntry(b, 1, 100, 14);
             return b;
         },
         {QStringLiteral("Invalid icTags2[63707274], offset: 100, size: 14\n"), kStructure}, {}},
        {"entry with size 0",
         [] {
             QByteArray b = Valid();
             SetEntry(b, 0, 200, 0);
             return b;
         },
         {QStringLiteral("Invalid icTags1[77747074], offset: 200, size: 0\n"), kStructure}, {}},
        {"tag starting inside the tag table",
         [] {
             QByteArray b = Valid();
             // 140 is beyond the header but before the end of the two-entry table at 156, so a
             // check against 128 alone would let it through.
             SetEntry(b, 0, 140, 20);
             return b;
         },
         {kStructure}, {QStringLiteral("Tag 77747074 of 'MemoryBlock' profile starts inside the header or tag table")}},
        {"tag past the declared size",
         [] {
             QByteArray b = Valid();
             b.append(QByteArray(64, '\0')); // data beyond the declared size
             const std::vector<Entry> t = TagTable(b);
             // The 64 appended bytes cover the 40 added here, so the tag still lies within the
             // data and breaks only the declared size.
             SetEntry(b, 1, t[1].offset, t[1].size + 40);
             return b;
         },
         {kStructure}, {QStringLiteral("Tag 63707274 of 'MemoryBlock' profile lies outside the profile size")}},
        {"tag past the end of the data",
         [] {
             QByteArray b = Valid();
             return b.left(b.size() - 6); // the size field still counts the cut bytes
         },
         {kStructure}, {QStringLiteral("Tag 63707274 of 'MemoryBlock' profile lies past the end of the data")}},
        {"tag offset far beyond the data",
         [] {
             QByteArray b = Valid();
             // The declared size is raised, still below 64 MiB, so that the tag end 0x00FFFF00 +
             // 20 fits it. What remains wrong is that the data is far shorter.
             Put32(b, 0, 0x00FFFFFF);
             SetEntry(b, 0, 0x00FFFF00, 20);
             return b;
         },
         {kStructure}, {QStringLiteral("Tag 77747074 of 'MemoryBlock' profile lies past the end of the data")}},
        {"offset plus size wraps around 32 bits",
         [] {
             QByteArray b = Valid();
             // In 32 bits the sum is 0x10, which would look like an end well inside the profile.
             // The check has to add in a wider type or compare without adding.
             SetEntry(b, 0, 0xFFFFFFF0, 0x20);
             return b;
         },
         {kStructure}, {QStringLiteral("Tag 77747074 of 'MemoryBlock' profile lies outside the profile size")}},
        {"overlapping tags",
         [] {
             QByteArray b = Valid();
             const std::vector<Entry> t = TagTable(b);
             // cprt now starts 4 bytes into wtpt, and the message names the tag that starts first.
             SetEntry(b, 1, t[0].offset + 4, t[1].size);
             return b;
         },
         {kStructure}, {QStringLiteral("Tags 77747074 and 63707274 of 'MemoryBlock' profile overlap")}},
        {"tag contained in another",
         [] {
             QByteArray b = Valid();
             const std::vector<Entry> t = TagTable(b);
             // Both tags start at the same offset and cprt covers just the first 8 bytes. The
             // message names cprt first here, although it comes second in the table.
             SetEntry(b, 1, t[0].offset, 8);
             return b;
         },
         {kStructure}, {QStringLiteral("Tags 63707274 and 77747074 of 'MemoryBlock' profile overlap")}},
        {"curve count above 65535", [] { BE c; c.base("curv").u32(70000).zeros(64); return WithTag("rTRC", c.bytes); },
         {QStringLiteral("Too large curve table: 70000 items.\n"), kStructure}, {}},
        {"curve count beyond its tag", [] { BE c; c.base("curv").u32(1000).u16(1).u16(2); return WithTag("rTRC", c.bytes); },
         {QStringLiteral("Curve table of 1000 items runs past the end of its tag.\n"), kStructure}, {}},
        {"parametric type 5", [] { return WithTag("kTRC", ParaTag(5, {1, 2, 3, 4, 5, 6, 7, 8})); },
         {QStringLiteral("Unknown parametric curve type '5' found.\n"), kStructure}, {}},
        {"desc count beyond its tag",
         [] { BE d; d.base("desc").u32(500).raw("short"); return WithTag("desc", d.bytes); },
         {QStringLiteral("Invalid TextDescriptionType structure\n"), kStructure}, {}},
        {"sf32 of size 56",
         [] {
             BE s;
             // Nine values make a tag of 8 + 9 x 4 = 44 bytes, and the 12 zero bytes bring it to
             // 56.
             s.raw(Sf32Tag({1, 0, 0, 0, 1, 0, 0, 0, 1})).zeros(12);
             return WithTag("chad", s.bytes);
         },
         {QStringLiteral("Bad array size of 4 entries.\n"), kStructure}, {}},
        {"chrm with 4 channels",
         [] {
             // Three x,y pairs, while the tag is told to announce four channels.
             const double xy[6] = {0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
             return WithTag("chrm", ChrmTag(xy, 4));
         },
         {QStringLiteral("Bad channels count 4.\n"), kStructure}, {}},
        {"tag type 0", [] { BE z; z.u32(0).u32(0).zeros(12); return WithTag("wtpt", z.bytes); },
         {QStringLiteral("Bad icTagBase\n"), kStructure}, {}},
        {"XYZ tag holding a curve", [] { return WithTag("wtpt", CurvTag({0, 65535})); },
         {QStringLiteral("Bad tag signature 63757276 found\n"), kStructure}, {}},
        {"LUT tag holding text", [] { return WithTag("A2B0", TextTag("x")); },
         {QStringLiteral("Bad tag signature 74657874 found\n"), kStructure}, {}},
        {"mft2 with 2 inputs", [] { return WithTag("A2B0", Mft2Tag(Mft2(2, 3, 2))); },
         {QStringLiteral("Unsupported restoration (2 channels)\n"), kStructure}, {}},
        {"mft2 with 9 inputs", [] { return WithTag("A2B0", Mft2Tag(Mft2(9, 1, 2))); },
         {QStringLiteral("Unsupported restoration (9 channels)\n"), kStructure}, {}},
        {"mft1 with 2 inputs",
         [] {
             Lut1 l;
             l.inputs = 2;
             l.gridPoints = 2;
             l.inTables.assign(2, Ramp8());
             // 2 x 2 grid points with 3 outputs give 12 bytes, so the tables agree with the counts
             // and only the number of inputs is unsupported.
             l.grid.assign(12, 7);
             l.outTables.assign(3, Ramp8());
             return WithTag("A2B0", Mft1Tag(l));
         },
         {QStringLiteral("Unsupported restoration (2 channels)\n"), kStructure}, {}},
        {"mft2 with 17 outputs", [] { return WithTag("A2B0", Mft2Tag(Mft2(1, 17, 2))); },
         {QStringLiteral("Unsupported LUT channel counts: 1 inputs, 17 outputs.\n"), kStructure}, {}},
        {"mft2 grid larger than its tag",
         [] {
             Lut2 l = Mft2(3, 3, 2);
             // 150 x 150 x 150 x 3 values of 2 bytes are the 20250000 bytes in the message; the 24
             // values present take 48.
             l.gridPoints = 150; // 150^3 x 3 entries announced, 24 present
             return WithTag("A2B0", Mft2Tag(l));
         },
         {kStructure}, {QStringLiteral("LUT tables need 20250000 bytes, the tag has 48 left.\n")}},
        {"mft2 tables larger than the tag",
         [] {
             Lut2 l = Mft2(3, 3, 2);
             BE b;
             b.raw(Mft2Tag(l));
             QByteArray t = b.bytes;
             // 4096 input-table entries announced, none present.
             t[48] = char(0x10);
             t[49] = 0;
             return WithTag("A2B0", t);
         },
         {kStructure}, {QStringLiteral("LUT tables need ")}},
        {"mft2 grid above 2^24 entries",
         [] {
             Lut2 l = Mft2(3, 3, 2);
             // The inputs are raised only after the small grid is built. 255^8 x 3 does not even
             // fit in 64 bits, so the limit has to be applied while multiplying, not to the
             // finished product.
             l.inputs = 8;
             l.gridPoints = 255;
             return WithTag("A2B0", Mft2Tag(l));
         },
         {kStructure}, {QStringLiteral("Unsupported grid of 255 points, 8 inputs and 3 outputs")}},
        {"mAB with a zero-point grid",
         [] {
             V4Lut l = SimpleAtoB(3, 3, 2);
             // The grid values stay in place; only the announced points per channel become zero.
             for (unsigned& g : l.gridPoints)
                 g = 0;
             return WithTag("A2B0", V4LutTag(l));
         },
         {QStringLiteral("CLUT with 0 grid points.\n"), kStructure}, {}},
        {"mBA grid precision 3",
         [] {
             V4Lut l = SimpleAtoB(3, 3, 2);
             l.type = "mBA ";
             l.precision = 3;
             return WithTag("B2A0", V4LutTag(l));
         },
         {QStringLiteral("Unknow CLUT precission of '3'\n"), kStructure}, {}},
        {"mAB grid header cut short",
         [] {
             V4Lut l = SimpleAtoB(3, 3, 2);
             l.truncateGridHeader = true;
             return WithTag("A2B0", V4LutTag(l));
         },
         {QStringLiteral("Invalid CLUT structure\n"), kStructure}, {}},
        {"mAB with 9 inputs", [] { return WithTag("A2B0", V4LutTag(SimpleAtoB(9, 1, 2))); },
         {QStringLiteral("Unsupported restoration (9 channels)\n"), kStructure}, {}},
        {"mAB with 2 inputs", [] { return WithTag("A2B0", V4LutTag(SimpleAtoB(2, 3, 3))); },
         {QStringLiteral("Unsupported restoration (2 channels)\n"), kStructure}, {}},
        {"mAB with 17 inputs", [] { V4Lut l = SimpleAtoB(1, 1, 2); l.inputs = 17; return WithTag("A2B0", V4LutTag(l)); },
         {QStringLiteral("Unsupported LUT channel counts: 17 inputs, 1 outputs.\n"), kStructure}, {}},
        {"mAB element offset outside its tag",
         [] {
             QByteArray t = V4LutTag(SimpleAtoB(3, 3, 2));
             // 0x7FFFFFF0 is the 2147483632 in the message. It is close to the signed 32-bit
             // maximum, so adding an element size to it in that type could overflow.
             Put32(t, 12, 0x7FFFFFF0); // the B curves
             return WithTag("A2B0", t);
         },
         {QStringLiteral("LUT element at 2147483632 lies outside its tag.\n"), kStructure}, {}},
        {"mAB curve of a bad type",
         [] {
             V4Lut l = SimpleAtoB(3, 3, 2);
             // The replacement is a well-formed text tag in the place of the second A curve, so
             // its type is the only thing wrong.
             l.aCurves[1] = TextTag("no curve");
             return WithTag("A2B0", V4LutTag(l));
         },
         {QStringLiteral("Bad tag signature 74657874 found\n"), kStructure}, {}},
    };
}

} // namespace

TEST(ProfileMalformed, FailsCleanlyNamingTheProfileAndTheConstraint)
{
    for (const Case& c : Cases()) {
        // A new capture and a new profile for each case keep messages and state of one load out of
        // the next.
        OmbriTest::LogCapture log;
        Ombri::CMM::cProfile p;
        const QByteArray bytes = c.bytes();
        EXPECT_FALSE(LoadBytes(p, bytes)) << c.name;
        const QStringList got = log.criticals();
        const std::string all = got.join(QStringLiteral("|")).toStdString();
        // Exact messages are compared whole, including the final newline, but neither their order
        // nor extra messages matter.
        for (const QString& m : c.exact)
            EXPECT_TRUE(got.contains(m)) << c.name << ": missing \"" << m.toStdString() << "\" in " << all;
        for (const QString& prefix : c.prefixes) {
            bool found = false;
            for (const QString& g : got)
                found = found || g.startsWith(prefix);
            EXPECT_TRUE(found) << c.name << ": no message starts with \"" << prefix.toStdString() << "\" in " << all;
        }
        // Some messages, such as the one about a corrupted profile header, carry no name, so it is
        // enough that one message of the case does.
        bool named = false;
        for (const QString& g : got)
            named = named || g.contains(QStringLiteral("'MemoryBlock'"));
        EXPECT_TRUE(named) << c.name << ": no message names the profile: " << all;
        EXPECT_FALSE(got.isEmpty()) << c.name;
        // EXPECT macros do not end the test, so the guard is needed: last() must not be called on
        // an empty list.
        if (!got.isEmpty()) {
            EXPECT_TRUE(got.last().endsWith(QLatin1Char('\n'))) << c.name;
        }
    }
}

TEST(ProfileMalformed, EveryTruncationOfAValidProfileFailsOrLoads)
{
    // Cutting a profile anywhere never crashes; cuts inside the tag data fail.
    const QByteArray full = Valid();
    const std::vector<Entry> table = TagTable(full);
    // The largest end is taken over the whole table, so the result does not depend on the order in
    // which tags are stored.
    uint32_t lastTagEnd = 0;
    for (const Entry& e : table)
        lastTagEnd = std::max(lastTagEnd, e.offset + e.size);
    OmbriTest::LogCapture log;
    for (int cut = 0; cut < full.size(); ++cut) {
        Ombri::CMM::cProfile p;
        const bool loaded = LoadBytes(p, full.left(cut));
        // The size field still states the full length in every cut copy. A cut at or after the
        // last tag's end removes only trailing bytes that no tag uses, so it must load; any
        // earlier cut must fail, including 0, the empty block.
        EXPECT_EQ(loaded, uint32_t(cut) >= lastTagEnd) << "cut at " << cut;
    }
}

TEST(ProfileMalformed, NameIsNormalisedInMessages)
{
    // A name given in composed form (U+00E9) appears decomposed (e + U+0301) in UTF-8.
    QByteArray bytes = Valid();
    // A tag count of 0 forces a structure error, which gives a message containing the name.
    Put32(bytes, 128, 0);
    // The buffer works directly on this array, so the array must outlive both the buffer and the
    // stream.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream s(&buffer);
    s.setByteOrder(QDataStream::BigEndian);
    OmbriTest::LogCapture log;
    Ombri::CMM::cProfile p;
    // A hex escape takes in every hex digit that follows it. The dot after \xA9 ends it here; a
    // letter from a to f in that place would change the string.
    EXPECT_FALSE(p.Load(s, QString::fromUtf8("caf\xC3\xA9.icc")));
    EXPECT_TRUE(log.containsCritical(QString::fromUtf8("Corrupted 'cafe\xCC\x81.icc' profile structure\n")))
        << log.criticals().join("|").toStdString();
    // A failed load must also show in the stream's status, so a caller that looks only at the
    // stream notices it.
    EXPECT_NE(s.status(), QDataStream::Ok);
}

} // namespace ProfileMalformedTestFile
