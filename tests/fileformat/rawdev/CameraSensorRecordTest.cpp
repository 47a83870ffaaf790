/*
 * Checks the metadata record that a CameraSensor writes: which keys appear under which conditions,
 * in what order and with what values. Sensor fields are set directly or by a shared helper,
 * SetRawMetaData writes them into a node tree, and that tree is converted to MetaData so that the
 * section /TMP/FILTER_Raw can be queried by key. A boolean argument decides whether the
 * development data, such as the tone curve and colour matrices, is included. The last test skips
 * the conversion and inspects the nodes, to show that existing containers are reused.
 */
#include <gtest/gtest.h>

#include <QVariantList>
#include <functional>
#include <string>

#include "document/MetaData.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/PDataNode.h"
#include "fileformat/rawdev/CameraSensor.h"

namespace CameraSensorRecordTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

// Writes the record into the given tree and returns its section after conversion. The default
// argument makes a new root for each call, so two records of one sensor do not share keys. The
// result is null if the section was not created, so callers that can't rely on it test that first.
MetaDataSection::ptr_t recordOf(CameraSensor& s, bool flag, PContainerNode root = PContainerNode())
{
    s.SetRawMetaData(root, flag);
    shared_ptr<MetaData> md(new MetaData);
    NodeContainerToMetaData(md, root);
    return md->GetSection("/TMP/FILTER_Raw");
}

// Gives the sensor enough data for the optional rows to appear. The fields come first and the two
// derived steps last: nothing here assigns cameraToPCS or the colour temperatures, so they have to
// come from the matrices, temperatures and neutrals set above.
void fill(CameraSensor& s)
{
    s.orientation = 6;
    s.bitsPerSample = 14;
    s.exposureTime = 0.008f;
    s.iso = 400;
    s.focalLength = 35.0f;
    s.apertureValue = 4.0f;
    s.fNumber = 4.0f;
    s.make = QStringLiteral("Maker");
    s.model = QStringLiteral("Model X");
    s.mosaicType = 5;
    s.cfaPattern = QByteArray("\x00\x01\x01\x02", 4);
    s.cfaRepeatRows = 2;
    s.cfaRepeatCols = 2;
    s.lensInfo = {24.0f, 70.0f, 2.8f, 2.8f};
    s.shutterCount = 1234;
    s.defaultCropOrigin = {8, 6};
    s.defaultCropSize = {6000, 4000};
    s.colorCount = 3;
    s.colorMatrix1 = MatrixD(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    s.colorMatrix2 = MatrixD(3, 3, {0.9, 0.1, 0, 0, 1, 0, 0, 0.1, 0.9});
    s.temperature1 = 2850;
    s.temperature2 = 6500;
    s.autoNeutral = {0.5, 1.0, 0.8};
    s.asShotNeutral = {0.6, 1.0, 0.7};
    s.BuildToneCurve();
    s.PreTransform();
}

// Which keys each kind of record holds: a fresh sensor's metadata-only
// record, a developed one, and the developed sensor without the flag.
TEST(CameraSensorRecord, RowsAndTheirConditions)
{
    struct Row {
        const char* key;
        bool fresh, full, fullNoFlag;
    };
    // WhiteBalance3 is absent in all three records because neither sensor is marked as
    // four-colour. The seven rows from ToneCurve to TintAuto depend on the flag, while the
    // CameraToPCS rows depend on the matrix having been computed and stay without it.
    const Row rows[] = {
        {"Type", true, true, true},
        {"Orientation", true, true, true},
        {"BitsPerSample", true, true, true},
        {"WhiteBalance0", true, true, true},
        {"WhiteBalance2", true, true, true},
        {"WhiteBalance3", false, false, false},
        {"ExposureTime", true, true, true},
        {"ColorTempAsShot", true, true, true},
        {"TintAsShot", true, true, true},
        {"ISO", true, true, true},
        {"FocalLength", true, true, true},
        {"ApertureValue", true, true, true},
        {"FNumber", true, true, true},
        {"Make", true, true, true},
        {"Model", true, true, true},
        {"DefaultScaleH", true, true, true},
        {"DefaultScaleV", true, true, true},
        {"MosaicType", true, true, true},
        {"CFAPattern", false, true, true},
        {"CFARepeatPatternDIM", false, true, true},
        {"LensInfo", false, true, true},
        {"ShutterCount", false, true, true},
        {"DefaultCropOrigin", false, true, true},
        {"DefaultCropSize", false, true, true},
        {"ToneCurve", false, true, false},
        {"ColorMatrix1", false, true, false},
        {"ColorMatrix2", false, true, false},
        {"Temperature1", false, true, false},
        {"Temperature2", false, true, false},
        {"ColorTempAuto", false, true, false},
        {"TintAuto", false, true, false},
        {"CameraToPCS_Size", false, true, true},
        {"CameraToPCS", false, true, true},
    };
    CameraSensor fresh;
    const MetaDataSection::ptr_t a = recordOf(fresh, false);
    CameraSensor full;
    fill(full);
    const MetaDataSection::ptr_t b = recordOf(full, true);
    // The same sensor is recorded a second time into a new tree, so a key missing here is missing
    // because of the flag and not because of different sensor data.
    const MetaDataSection::ptr_t c = recordOf(full, false);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    ASSERT_FALSE(c.isNull());
    for (const Row& r : rows) {
        EXPECT_EQ(a->IsExistValue(r.key), r.fresh) << "fresh " << r.key;
        EXPECT_EQ(b->IsExistValue(r.key), r.full) << "developed " << r.key;
        EXPECT_EQ(c->IsExistValue(r.key), r.fullNoFlag) << "without the flag " << r.key;
    }
    // The record's order is the table's.
    ASSERT_EQ(b->values().size(), 33u);
    EXPECT_EQ(b->values().front().first, QByteArray("Type"));
    EXPECT_EQ(b->values().back().first, QByteArray("CameraToPCS"));
}

TEST(CameraSensorRecord, Values)
{
    CameraSensor fresh;
    const MetaDataSection::ptr_t a = recordOf(fresh, false);
    EXPECT_EQ(a->GetValue("Type").toString(), QString("Ombri::Document::Filters::PostProcessing"));
    EXPECT_EQ(a->GetValue("Orientation").toInt(), 1);
    EXPECT_EQ(a->GetValue("WhiteBalance1").toFloat(), 1.0f);
    EXPECT_EQ(a->GetValue("DefaultScaleV").toFloat(), 1.0f);
    EXPECT_EQ(a->GetValue("MosaicType").toInt(), 0);

    CameraSensor s;
    fill(s);
    // These changes come after the helper has run its derived steps, so they affect the record
    // without altering the computed matrix or temperatures. The four-colour mark is what makes the
    // WhiteBalance3 row appear.
    s.fourColor = true;
    s.whiteBalance[3] = 1.25f;
    s.lensInfo = {50.0f};
    const MetaDataSection::ptr_t b = recordOf(s, true);
    EXPECT_EQ(b->GetValue("WhiteBalance3").toFloat(), 1.25f);
    EXPECT_EQ(b->GetValue("LensInfo").type(), QVariant::Type(QMetaType::Float)) << "one entry: a single float";
    EXPECT_EQ(b->GetValue("LensInfo").toFloat(), 50.0f);
    EXPECT_EQ(b->GetValue("CFAPattern").toByteArray(), QByteArray("\x00\x01\x01\x02", 4));
    EXPECT_EQ(b->GetValue("CFARepeatPatternDIM").toList(), (QVariantList{2u, 2u}));
    EXPECT_EQ(b->GetValue("DefaultCropSize").toList(), (QVariantList{6000u, 4000u}));
    // The record stores whole numbers, so the sensor's value is truncated in the same way before
    // comparing. The check for a positive value shows that a temperature was really computed,
    // since two zeros would also be equal.
    EXPECT_EQ(b->GetValue("ColorTempAsShot").toInt(), int(s.colorTempAsShot));
    EXPECT_GT(s.colorTempAsShot, 0);
    EXPECT_EQ(b->GetValue("TintAsShot").toInt(), int(s.tintAsShot));
    EXPECT_EQ(b->GetValue("ColorTempAuto").toInt(), int(s.colorTempAuto));
    EXPECT_GT(s.colorTempAuto, 0);

    // The tone curve as sampled, not the empty table.
    const QVariantList curve = b->GetValue("ToneCurve").toList();
    ASSERT_EQ(curve.size(), 4096);
    EXPECT_EQ(curve[0].toFloat(), 0.0f);
    EXPECT_EQ(curve[2048].toFloat(), s.toneTable.Table()[2048]);
    // Entry 2048 of 4096 stands for the input 2048 / 4096 = 0.5, so it must agree with the curve
    // function evaluated there.
    EXPECT_NEAR(curve[2048].toFloat(), raw_tone_curve_default::Get().Evaluate(0.5), 1e-6);

    const QVariantList m2 = b->GetValue("ColorMatrix2").toList();
    ASSERT_EQ(m2.size(), 9);
    // Index 1 holds row 0, column 1. Its mirror element at index 3 is 0, so a record written in
    // transposed order would fail here.
    EXPECT_EQ(m2[1].toDouble(), 0.1);
    EXPECT_EQ(b->GetValue("Temperature2").toDouble(), 6500.0);
    EXPECT_EQ(b->GetValue("CameraToPCS_Size").toList(), (QVariantList{3, 3}));
    const QVariantList toPCS = b->GetValue("CameraToPCS").toList();
    ASSERT_EQ(toPCS.size(), 9);
    // Compared without tolerance: the matrix is stored in full double precision, element by
    // element in the same order.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(toPCS[i].toDouble(), s.cameraToPCS[i]);
}

TEST(CameraSensorRecord, ReusesTheContainersAndReplacesKeys)
{
    // Builds a tree that already holds TMP with a foreign section and an older raw section. The
    // node variables share their content with the tree, which is why the checks below can read the
    // changes through tmp, raw and other after writing to root alone.
    PContainerNode root;
    PContainerNode tmp;
    tmp.SetName("TMP");
    PContainerNode other;
    other.SetName("TOOL_Other");
    other.AddNode(PDataNode("Kept", 5));
    tmp.AddNode(other);
    PContainerNode raw;
    raw.SetName("FILTER_Raw");
    raw.AddNode(PDataNode("Orientation", 8));
    raw.AddNode(PDataNode("rawData", 1));
    tmp.AddNode(raw);
    root.AddNode(tmp);

    CameraSensor s;
    s.SetRawMetaData(root, false);
    // One child under root and two under TMP mean that both existing containers were found by
    // name. A second TMP or FILTER_Raw would raise these counts.
    EXPECT_EQ(root.SubContainerCount(), 1);
    EXPECT_EQ(tmp.SubContainerCount(), 2);
    // The old value 8 is replaced by the fresh sensor's 1. Had the new node been added beside the
    // old one, the section would hold two orientations.
    EXPECT_EQ(raw.GetDataNode("Orientation").GetValue(0).toInt(), 1);
    EXPECT_FALSE(raw.GetDataNode("rawData").IsEmpty()) << "other values of the section stay";
    EXPECT_EQ(other.GetDataNode("Kept").GetValue(0).toInt(), 5);
}

} // namespace

} // namespace CameraSensorRecordTestFile
