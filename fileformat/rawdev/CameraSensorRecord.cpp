// The development record "FILTER_Raw": the parameters of one raw development,
// written into the file's metadata node tree so that they travel with the
// document as the section "/TMP/FILTER_Raw".

#include <QVariant>

#include "fileformat/PDataNode.h"
#include "fileformat/rawdev/CameraSensor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// Looks the child up by name and compares the name of what comes back, so a result under any other
// name counts as not found and a new child is attached. An existing section is therefore reused.
// Callers go on filling the returned node after it has been attached and never add it again, so
// this relies on copies of a PContainerNode sharing their content.
PContainerNode subContainer(PContainerNode& parent, const QByteArray& name)
{
    PContainerNode found = parent.GetSubContainer(name);
    if (found.Name() == name)
        return found;
    PContainerNode fresh;
    fresh.SetName(name);
    parent.AddNode(fresh);
    return fresh;
}

void add(PContainerNode& container, const char* key, const QVariant& value)
{
    container.AddNode(PDataNode(QByteArray(key), value));
}

// Puts the whole range into one node, one value per element in iteration order. The element type
// decides the type inside each QVariant, which is why callers build vectors of unsigned, int or
// float explicitly. An empty range still adds a node, one without values.
template <class Range>
void addList(PContainerNode& container, const char* key, const Range& values)
{
    PDataNode node;
    node.SetName(QByteArray(key));
    for (const auto& v : values)
        node.AddValue(QVariant::fromValue(v));
    container.AddNode(node);
}

// Writes the elements as a flat list in the matrix's own iteration order; the shape is not part of
// the node.
void addMatrix(PContainerNode& container, const char* key, const MatrixD& m)
{
    addList(container, key, m);
}

} // namespace

void CameraSensor::SetRawMetaData(PContainerNode& node, bool flag)
{
    PContainerNode tmp = subContainer(node, "TMP");
    PContainerNode raw = subContainer(tmp, "FILTER_Raw");

    add(raw, "Type", QStringLiteral("Ombri::Document::Filters::PostProcessing"));
    // The casts here and below fix the type that the QVariant stores, whatever the member's
    // declared type.
    add(raw, "Orientation", int(orientation));
    add(raw, "BitsPerSample", unsigned(bitsPerSample));
    add(raw, "WhiteBalance0", whiteBalance[0]);
    add(raw, "WhiteBalance1", whiteBalance[1]);
    add(raw, "WhiteBalance2", whiteBalance[2]);
    if (fourColor)
        add(raw, "WhiteBalance3", whiteBalance[3]);
    add(raw, "ExposureTime", exposureTime);
    add(raw, "ColorTempAsShot", int(colorTempAsShot));
    add(raw, "TintAsShot", int(tintAsShot));
    add(raw, "ISO", unsigned(iso));
    add(raw, "FocalLength", focalLength);
    add(raw, "ApertureValue", apertureValue);
    add(raw, "FNumber", fNumber);
    add(raw, "Make", make);
    add(raw, "Model", model);
    add(raw, "DefaultScaleH", defaultScaleH);
    add(raw, "DefaultScaleV", defaultScaleV);
    add(raw, "MosaicType", int(mosaicType));
    if (mosaicType != 0) {
        add(raw, "CFAPattern", cfaPattern);
        addList(raw, "CFARepeatPatternDIM", std::vector<unsigned>{cfaRepeatRows, cfaRepeatCols});
    }
    if (!lensInfo.isEmpty())
        addList(raw, "LensInfo", lensInfo);
    // A count of 0 leaves the key out instead of recording a zero.
    if (shutterCount != 0)
        add(raw, "ShutterCount", unsigned(shutterCount));
    // The size check protects the two index reads; entries after the second are ignored.
    if (defaultCropOrigin.size() >= 2)
        addList(raw, "DefaultCropOrigin", std::vector<unsigned>{defaultCropOrigin[0], defaultCropOrigin[1]});
    if (defaultCropSize.size() >= 2)
        addList(raw, "DefaultCropSize", std::vector<unsigned>{defaultCropSize[0], defaultCropSize[1]});
    if (flag) {
        const float* curve = toneTable.Table();
        // Copies exactly 4096 floats, so the table must hold at least that many.
        addList(raw, "ToneCurve", std::vector<float>(curve, curve + 4096));
        if (!colorMatrix1.isEmpty())
            addMatrix(raw, "ColorMatrix1", colorMatrix1);
        if (!colorMatrix2.isEmpty())
            addMatrix(raw, "ColorMatrix2", colorMatrix2);
        add(raw, "Temperature1", temperature1);
        add(raw, "Temperature2", temperature2);
        add(raw, "ColorTempAuto", int(colorTempAuto));
        add(raw, "TintAuto", int(tintAuto));
    }
    // The shape goes first, rows before columns, because the flat value list does not carry it: a
    // 3 by 4 matrix gives the size list 3, 4.
    if (cameraToPCS.rows() >= 1 && cameraToPCS.columns() >= 1) {
        addList(raw, "CameraToPCS_Size", std::vector<int>{cameraToPCS.rows(), cameraToPCS.columns()});
        addMatrix(raw, "CameraToPCS", cameraToPCS);
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
