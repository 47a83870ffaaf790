// Seeds of the profile fuzz target: profiles saved by this engine and hand-made
// malformed ones, each named after what it exercises. The test checks every seed
// against its expected outcome (loads or fails); with OMBRI_ICC_CORPUS_DIR set it
// also writes the seeds into that folder (fuzz/corpus/icc_profile/ in the tree).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QDir>
#include <QFile>

#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileSamples.h"
#include "tests/cmm/ProfileTestUtil.h"
#include "tests/common/LogCapture.h"

namespace ProfileCorpusTestFile {

using namespace Ombri::CMM;
using namespace IccFixture;
using namespace ProfileSamples;
using ProfileTest::LoadBytes;
using ProfileTest::SaveBytes;

namespace {

// Builds a list of named byte strings, each with the load result expected of it, and runs that
// list through two tests. Seeds() is the single source: one test loads each entry and compares the
// result, the other writes the same bytes to disk under the same name. Well-formed seeds come from
// saving a fixture or a cProfile filled in place. Malformed ones are mostly a good save with one
// 32-bit word overwritten, or a profile with a single bad tag. The list is rebuilt on each call,
// so the tests share no state.
struct Seed {
    const char* name;
    QByteArray bytes;
    bool loads;
};

// Loads a fixture and returns what the engine saves of it.
QByteArray EngineSaved(const QByteArray& fixture)
{
    cProfile p;
    // A fixture that does not load gives an empty array, which the first assertion of the load
    // test reports for a seed marked as loading.
    if (!LoadBytes(p, fixture))
        return QByteArray();
    return SaveBytes(p);
}

// The array comes in by value, so one good profile can serve a whole series of patches without the
// changes adding up.
QByteArray Patched(QByteArray b, int at, uint32_t v)
{
    Put32(b, at, v);
    return b;
}

QByteArray OneTag(const char* sig, const QByteArray& data, uint32_t pcs = Sig("XYZ "), uint32_t version = 0x02100000)
{
    Header h;
    h.pcs = pcs;
    h.version = version;
    return BuildProfile(h, {{Sig(sig), data}});
}

std::vector<Seed> Seeds()
{
    std::vector<Seed> seeds;
    // Saved by the engine.
    seeds.push_back({"saved_v2_display_matrix_shaper_shared_trc.icc", EngineSaved(Version2Display(4)), true});
    seeds.push_back({"saved_v4_display_mluc_para_mAB_mBA.icc", EngineSaved(Version4Display(true)), true});
    seeds.push_back({"saved_v2_printer_cmyk_lab_mft1_mft2.icc", EngineSaved(Version2Printer()), true});
    {
        cProfile gray;
        gray.colorSpace = Sig("GRAY");
        gray.deviceClass = Sig("mntr");
        auto* k = new cGammaTable();
        const float g = 2.2f;
        k->Build(4096, 1, &g);
        gray.SetTag(Sig("kTRC"), k);
        gray.SetTag(Sig("wtpt"), new sCIEXYZ(sCIEXYZ::D50()));
        gray.SetTag(Sig("desc"), new QString(QStringLiteral("Gray 2.2")));
        seeds.push_back({"saved_v2_gray_gamma_sampled.icc", SaveBytes(gray), true});
        // Only the version differs between the two saves. It must change after the first
        // push_back, because SaveBytes writes the profile as it stands at that moment.
        gray.version = 0x04200000;
        seeds.push_back({"saved_v4_gray_gamma_para.icc", SaveBytes(gray), true});
    }
    {
        cProfile lab;
        lab.version = 0x04200000;
        lab.deviceClass = Sig("abst");
        lab.colorSpace = Sig("Lab ");
        lab.pcs = Sig("Lab ");
        lab.SetTag(Sig("A2B0"), new cLUT(0, 3, 3, false));
        lab.SetTag(Sig("B2A0"), new cLUT(0, 3, 3, false));
        lab.SetTag(Sig("wtpt"), new sCIEXYZ(sCIEXYZ::D50()));
        seeds.push_back({"saved_v4_lab_identity_gridless_mft2.icc", SaveBytes(lab), true});
    }

    // Hand-made, malformed.
    const QByteArray valid = EngineSaved(Version2Display(0));
    seeds.push_back({"header_truncated_at_100_bytes.icc", valid.left(100), false});
    // One less than the 128 bytes of the header itself.
    seeds.push_back({"header_size_field_127.icc", Patched(valid, 0, 127), false});
    seeds.push_back({"header_bad_magic.icc", Patched(valid, 36, Sig("acsq")), false});
    seeds.push_back({"header_size_above_64MiB.icc", Patched(valid, 0, (64u << 20) + 1), false});
    seeds.push_back({"table_tag_count_zero.icc", Patched(valid, 128, 0), false});
    seeds.push_back({"table_tag_count_huge.icc", Patched(valid, 128, 0x7FFFFFFF), false});
    seeds.push_back({"table_entry_offset_100.icc", Patched(valid, 136, 100), false});
    // Entry 0 fills bytes 132 to 143, so a tag at 140 would start inside its own table entry.
    seeds.push_back({"table_entry_inside_table.icc", Patched(valid, 136, 140), false});
    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, so an end computed without widening would look as if
    // it lay inside the file.
    seeds.push_back({"table_entry_size_wraps_32_bits.icc", Patched(Patched(valid, 136, 0xFFFFFFF0), 140, 0x20), false});
    // The table still describes the full length, so the last 40 bytes it counts on are gone.
    seeds.push_back({"tag_past_end_of_data.icc", valid.left(valid.size() - 40), false});
    {
        QByteArray b = valid;
        const std::vector<Entry> t = TagTable(b);
        Put32(b, 148, t[0].offset + 4); // entry 1 starts inside entry 0
        seeds.push_back({"tags_overlapping.icc", b, false});
    }
    seeds.push_back({"curv_count_70000.icc", OneTag("rTRC", BE().base("curv").u32(70000).zeros(64).bytes), false});
    // 4000 entries need 8000 bytes and only 4 follow the count.
    seeds.push_back({"curv_count_past_tag.icc", OneTag("rTRC", BE().base("curv").u32(4000).u16(1).u16(2).bytes), false});
    seeds.push_back({"para_type_5.icc", OneTag("kTRC", ParaTag(5, {1, 2, 3, 4, 5, 6, 7, 8})), false});
    seeds.push_back({"desc_count_past_tag.icc", OneTag("desc", BE().base("desc").u32(500).raw("short").bytes), false});
    // Nine numbers after the 8-byte tag head make 44 bytes; the 12 zeros bring it to 56, three
    // numbers more than a 3x3 matrix.
    seeds.push_back({"sf32_size_56.icc", OneTag("chad", BE().raw(Sf32Tag({1, 0, 0, 0, 1, 0, 0, 0, 1})).zeros(12).bytes),
                     false});
    {
        QByteArray m = MlucTag({{"de", "DE", QStringLiteral("Deutsch")}});
        // Byte 8 of the tag is the record count. Unlike the other oversized counts here, this one
        // is expected to load.
        Put32(m, 8, 0xFFFFFFFF);
        seeds.push_back({"mluc_record_count_huge.icc", OneTag("desc", m), true});
    }
    {
        Lut2 l;
        l.inputs = 2;
        l.gridPoints = 2;
        // The grid is complete, 2 * 2 points of 3 outputs, so the input count alone is at fault.
        // The object is reused below, and each seed must reset whatever the one before it spoiled.
        l.grid.assign(12, 0x1000);
        seeds.push_back({"mft2_2_inputs.icc", OneTag("A2B0", Mft2Tag(l)), false});
        l.inputs = 9;
        l.outputs = 1;
        l.grid.assign(512, 0x1000);
        seeds.push_back({"mft2_9_inputs.icc", OneTag("A2B0", Mft2Tag(l)), false});
        l.inputs = 3;
        l.outputs = 3;
        // 150 points on 3 axes with 3 outputs need 10125000 values, against the 24 stored.
        l.gridPoints = 150;
        l.grid.assign(24, 0x1000);
        seeds.push_back({"mft2_grid_past_tag.icc", OneTag("A2B0", Mft2Tag(l)), false});
        l.inputs = 8;
        // 255 to the 8th power is about 1.79e19, and times 3 outputs it no longer fits 64 bits, so
        // the size has to be limited before it is multiplied out.
        l.gridPoints = 255;
        seeds.push_back({"mft2_grid_above_2pow24_entries.icc", OneTag("A2B0", Mft2Tag(l)), false});
        l.inputs = 1;
        l.outputs = 17;
        l.gridPoints = 2;
        l.grid.assign(34, 0x1000);
        seeds.push_back({"mft2_17_outputs.icc", OneTag("A2B0", Mft2Tag(l)), false});
    }
    {
        Lut1 l;
        l.gridPoints = 120;
        l.inputs = 1;
        l.outputs = 1;
        l.inTables = {Ramp8()};
        l.grid.assign(120, 9);
        l.outTables = {Ramp8()};
        seeds.push_back({"mft1_120_grid_points_lab.icc", OneTag("A2B0", Mft1Tag(l), Sig("Lab ")), true});
    }
    {
        V4Lut l;
        l.hasGrid = true;
        l.grid.assign(24, 0x2222);
        seeds.push_back({"mAB_zero_grid_points.icc", OneTag("A2B0", V4LutTag(l), Sig("Lab "), 0x04200000), false});
        // Repairs the grid of the seed before, so that the precision is the only fault left; the
        // next seed repairs the precision in the same way.
        l.gridPoints[0] = 2;
        l.precision = 3;
        l.type = "mBA ";
        seeds.push_back({"mBA_precision_3.icc", OneTag("B2A0", V4LutTag(l), Sig("Lab "), 0x04200000), false});
        l.precision = 2;
        l.truncateGridHeader = true;
        seeds.push_back({"mBA_grid_header_short.icc", OneTag("B2A0", V4LutTag(l), Sig("Lab "), 0x04200000), false});
        // A fresh object, so none of the faults set on the one above carry over.
        V4Lut c;
        c.bCurves = {CurvTag({0, 1, 65535}), CurvTag(std::vector<uint16_t>(1024, 3)), ParaTag(3, {2.4, 1, 0, 1, 0})};
        c.hasGrid = true;
        c.gridPoints[0] = 2;
        c.grid.assign(24, 0x3333);
        seeds.push_back({"mAB_mixed_curve_lengths.icc", OneTag("A2B0", V4LutTag(c), Sig("Lab "), 0x04200000), true});
        QByteArray bad = V4LutTag(c);
        // Byte 12 holds the offset of the B curves. The rest is the tag that loads in the seed
        // before, so this offset alone decides the outcome.
        Put32(bad, 12, 0x7FFFFFF0);
        seeds.push_back({"mAB_element_offset_outside_tag.icc", OneTag("A2B0", bad, Sig("Lab "), 0x04200000), false});
    }
    return seeds;
}

} // namespace

TEST(ProfileCorpus, SeedsLoadOrFailAsNamed)
{
    OmbriTest::LogCapture log; // the malformed seeds log their reasons
    for (const Seed& s : Seeds()) {
        ASSERT_FALSE(s.bytes.isEmpty() && s.loads) << s.name;
        cProfile p;
        EXPECT_EQ(LoadBytes(p, s.bytes), s.loads) << s.name;
        // What loads must also survive a save: the second profile reads the bytes written from the
        // first.
        if (s.loads) {
            cProfile again;
            EXPECT_TRUE(LoadBytes(again, SaveBytes(p))) << s.name;
        }
    }
}

TEST(ProfileCorpus, WriteSeeds)
{
    const QByteArray dir = qgetenv("OMBRI_ICC_CORPUS_DIR");
    // Without the variable the test is skipped, so an ordinary run writes no files.
    if (dir.isEmpty())
        GTEST_SKIP() << "set OMBRI_ICC_CORPUS_DIR to the corpus folder to write the seeds there";
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(dir)));
    for (const Seed& s : Seeds()) {
        QFile f(QDir(QString::fromUtf8(dir)).filePath(QString::fromLatin1(s.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << s.name;
        // write returns the number of bytes taken, or -1, so a short write fails here too.
        ASSERT_EQ(f.write(s.bytes), s.bytes.size()) << s.name;
    }
}

} // namespace ProfileCorpusTestFile
