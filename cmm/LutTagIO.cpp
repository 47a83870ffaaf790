// The LUT tag types: 'mft1' (8-bit LUT) and 'mft2' (16-bit LUT) of version 2
// profiles, 'mAB ' (A to B) and 'mBA ' (B to A) of version 4 profiles, read into
// and written from the cLUT model.
//
// Tag data is hostile: channel counts and table sizes read from a tag are checked
// against the model's limits and against what remains of the tag before anything
// is allocated for them.
#include "cmm/LutTagIO.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QDataStream>
#include <QtGlobal>

#include "cmm/ColorSpace.h"
#include "cmm/FixedPoint.h"
#include "cmm/IccRecords.h"
#include "cmm/TagStream_p.h"
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

namespace {

// Channel counts above this are refused by the 'mft2' and version 4 readers.
constexpr int kMaxTagChannels = 16;
// The 'mft1' reader limits its grid points to this.
constexpr int kMaxLut8GridPoints = 100;

// ReadV4 derives these two conversions from the profile's version, its connection space and the
// tag signature. They are not elements a tag stores, so StagesFit leaves them out when it looks
// for stages that would be lost.
constexpr uint32_t kLabBits = LutLabV4ToV2Output | LutLabV2ToV4Input;

// Tags whose LUT takes connection space values as input. The preview tags are listed here and in
// IsLabOutputV4Tag as well, because a preview runs from the connection space back to the
// connection space. Load_8 and Lut8LabFormOf also use this list to place the 8-bit Lab scaling, so
// a change here alters both loading and saving.
bool IsLabInputTag(icTagSignature sig)
{
    switch (sig) {
    case icSigBToA0Tag:
    case icSigBToA1Tag:
    case icSigBToA2Tag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
    case icSigGamutTag:
        return true;
    default:
        return false;
    }
}

// Consulted by ReadV4 for 'mAB ' tags of version 4 Lab profiles, whose results then get the
// conversion from the version 4 to the version 2 Lab encoding.
bool IsLabOutputV4Tag(icTagSignature sig)
{
    switch (sig) {
    case icSigAToB0Tag:
    case icSigAToB1Tag:
    case icSigAToB2Tag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
    case icSigGamutTag:
        return true;
    default:
        return false;
    }
}

// 16-bit words, big-endian. Words that do not arrive are zero.
bool ReadWords(QDataStream& s, uint16_t* dst, int64_t count)
{
    if (count <= 0)
        return true;
    // The buffer starts out as zeros, which is what gives missing words the value zero. The count
    // sizes this allocation directly, so callers compare it with the bytes left in the tag
    // beforehand.
    std::vector<unsigned char> raw(static_cast<size_t>(count) * 2);
    const bool ok = ReadBlock(s, raw.data(), count * 2);
    for (int64_t i = 0; i < count; ++i)
        dst[i] = static_cast<uint16_t>((raw[size_t(2 * i)] << 8) | raw[size_t(2 * i + 1)]);
    return ok;
}

// Bytes b as 16-bit values b × 257.
bool ReadBytesAsWords(QDataStream& s, uint16_t* dst, int64_t count)
{
    if (count <= 0)
        return true;
    std::vector<unsigned char> raw(static_cast<size_t>(count));
    const bool ok = ReadBlock(s, raw.data(), count);
    // The factor 257 repeats the byte in both halves of the word, so 0xFF becomes 0xFFFF and 0x80
    // becomes 0x8080. The full byte range thus spans the full 16-bit range.
    for (int64_t i = 0; i < count; ++i)
        dst[i] = static_cast<uint16_t>(raw[size_t(i)] * 257);
    return ok;
}

// Builds the big-endian bytes in one buffer and writes them as a block. A count of zero or less
// gives an empty buffer, which is how Save_16 passes a LUT without a grid.
bool WriteWords(QDataStream& s, const uint16_t* src, int64_t count)
{
    std::vector<unsigned char> raw(static_cast<size_t>(std::max<int64_t>(count, 0)) * 2);
    for (int64_t i = 0; i < count; ++i) {
        raw[size_t(2 * i)] = static_cast<unsigned char>(src[i] >> 8);
        raw[size_t(2 * i + 1)] = static_cast<unsigned char>(src[i]);
    }
    return WriteBlock(s, raw.data(), int64_t(raw.size()));
}

// 16-bit values as bytes (v + 127) / 257.
bool WriteWordsAsBytes(QDataStream& s, const uint16_t* src, int64_t count)
{
    std::vector<unsigned char> raw(static_cast<size_t>(std::max<int64_t>(count, 0)));
    // Undoes ReadBytesAsWords exactly: byte 128 is held as 32896, and (32896 + 127) / 257 gives
    // 128 again. The largest input, 65535, gives 255, so the cast cannot wrap.
    for (int64_t i = 0; i < count; ++i)
        raw[size_t(i)] = static_cast<unsigned char>((src[i] + 127) / 257);
    return WriteBlock(s, raw.data(), int64_t(raw.size()));
}

// Reads nine big-endian s15Fixed16 numbers row by row. It reports nothing itself, so callers must
// check the stream status before they rely on the matrix.
void ReadFixedMatrix(QDataStream& s, mat33fixed_t& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            qint32 v = 0;
            s >> v;
            m.m[r][c] = v;
        }
}

void WriteFixedMatrix(QDataStream& s, const mat33fixed_t& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s << qint32(m.m[r][c]);
}

// Marks the stream corrupt as well as returning false, so a caller that looks at the stream status
// afterwards sees the failure too.
bool CheckChannelCounts(QDataStream& s, int inputs, int outputs)
{
    if (inputs > kMaxTagChannels || outputs > kMaxTagChannels) {
        MarkCorrupt(s);
        qCritical("Unsupported LUT channel counts: %d inputs, %d outputs.\n", inputs, outputs);
        return false;
    }
    return true;
}

// True when `needed` bytes remain in the tag.
bool CheckRemaining(QDataStream& s, int64_t needed)
{
    // The comparison is done in 64 bits, because products of table sizes and channel counts are
    // passed in. Callers run it before they size any table from those numbers.
    const int64_t left = BytesRemaining(s);
    if (needed > left) {
        MarkCorrupt(s);
        qCritical("LUT tables need %lld bytes, the tag has %lld left.\n", static_cast<long long>(needed),
                  static_cast<long long>(left));
        return false;
    }
    return true;
}

// Entries of a grid, 0 for none, or -1 for a shape the LUT model does not hold.
int64_t GridEntriesOf(int points, int inputs, int outputs)
{
    if (points == 0)
        return 0;
    return cIpol3D(points, inputs, outputs, false).TableEntries();
}

// Turns a curve whose table has just been filled into a plain sampled one by clearing type and
// parameters. Call it after the table is complete, since the checksum is taken here.
void MakeSampled(cGammaTable& curve)
{
    curve.type = 0;
    for (float& p : curve.params)
        p = 0.0f;
    curve.crc = curve.CalcCrc32();
}

// Within 3 of the straight line from 0 to 0xFFFF at every entry.
bool IsLinearTable(const std::vector<uint16_t>& t)
{
    const size_t n = t.size();
    // A table with fewer than two entries describes no line, and the division by n - 1 below would
    // fail for a single entry.
    if (n < 2)
        return false;
    for (size_t k = 0; k < n; ++k) {
        // For 256 entries the ideal value of entry k is k × 257, so entry 1 passes with values
        // from 254 to 260. The tolerance absorbs the rounding of whatever produced the table.
        const float ideal = static_cast<float>(k) * 65535.0f / static_cast<float>(n - 1);
        const int expected = static_cast<int>(RoundHalfAway(ideal));
        if (std::abs(int(t[k]) - expected) > 3)
            return false;
    }
    return true;
}

// A side whose tables are all linear keeps no curves; otherwise they become that
// side's curves.
void KeepOrDropTables(cLUT& lut, cGammaTable* curves, int count, int entries, uint32_t bit,
                      cLinearIpol1D& params)
{
    // The decision covers the side as a whole: one curved channel keeps the tables of its linear
    // neighbours too, because flag and entry count are held once per side.
    bool allLinear = true;
    for (int i = 0; i < count && allLinear; ++i)
        allLinear = IsLinearTable(curves[i].table);
    if (allLinear) {
        // The dropped tables are cleared along with the flag. Save_16 and Save_8 then write
        // identity tables for this side, so a nearly linear table comes back as an exact one.
        for (int i = 0; i < count; ++i)
            curves[i] = cGammaTable();
        lut.flags &= ~bit;
    } else {
        lut.flags |= bit;
        // The savers take the entry count of a side from here: Save_16 writes it to the tag, and
        // Save_8 insists that it is 256.
        params.Set(entries);
    }
}

// Expects the caller to have checked that count × entries words remain in the tag. It stops at the
// first table that fails, leaving the later curves untouched.
bool ReadTables16(QDataStream& s, cGammaTable* curves, int count, int entries)
{
    for (int i = 0; i < count; ++i) {
        curves[i].table.assign(static_cast<size_t>(entries), 0);
        ReadWords(s, curves[i].table.data(), entries);
        if (s.status() != QDataStream::Ok)
            return false;
        MakeSampled(curves[i]);
    }
    return true;
}

// The 8-bit type has a fixed 256 entries per table and stores no count, so the size is a constant
// here, where ReadTables16 takes it from the tag.
bool ReadTables8(QDataStream& s, cGammaTable* curves, int count)
{
    for (int i = 0; i < count; ++i) {
        curves[i].table.assign(256, 0);
        ReadBytesAsWords(s, curves[i].table.data(), 256);
        if (s.status() != QDataStream::Ok)
            return false;
        MakeSampled(curves[i]);
    }
    return true;
}

// Version 2 LUTs on the Lab side: the matrix gains the factor 257/256 between
// the 8-bit scale (0xFF for 255) and the 16-bit Lab encoding (0xFF00 for 255).
// The product is formed in double, where it is exact, so that the writer can
// take the factor out again without a rounding step of difference.
int32_t ScaleFixed(int32_t v, double factor)
{
    // Worked through for 1.0: 65536 / 65536 × 257 / 256 × 65536 gives 65792, or 0x10100. The
    // factor 256 / 257 used when writing brings 65792 back to 65536.
    return FloatToS15Fixed16(double(v) / 65536.0 * factor);
}

void ScaleLabMatrix(cLUT& lut)
{
    if (lut.flags & LutMatrix) {
        for (auto& row : lut.matrix.m)
            for (int32_t& v : row)
                v = ScaleFixed(v, 257.0 / 256.0);
    } else {
        // Without a matrix stage the factor still has to be applied, so a diagonal one is created.
        // 0x10100 is 257/256 in s15Fixed16, the same value the other branch makes of 1.0.
        lut.matrix = mat33fixed_t();
        for (int i = 0; i < 3; ++i)
            lut.matrix.m[i][i] = 0x10100;
        lut.flags |= LutMatrix;
    }
}

// Turns b × 257 into b × 256 by clearing the low byte, for example 0x8080 into 0x8000 and 0xFFFF
// into 0xFF00. This works only on values straight from ReadBytesAsWords, whose high byte is still
// b.
void RescaleGridTo256(cLUT& lut)
{
    for (uint16_t& v : lut.gridTable)
        v = static_cast<uint16_t>(v & 0xFF00);
}

// Distance between the LUT's output for the Lab white and `target` over `n` channels.
double WhiteDistance(cLUT& lut, const uint16_t* labWhite, const uint16_t* target, int n)
{
    // The buffers have the LUT's full slot count and start at zero, so channels beyond the three
    // Lab inputs have a defined value. The result is the Euclidean distance in 16-bit units, and
    // only its size relative to another such distance matters.
    uint16_t in[cLUT::kCurveSlots] = {};
    uint16_t out[cLUT::kCurveSlots] = {};
    std::copy(labWhite, labWhite + 3, in);
    lut.Eval(in, out);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = double(out[i]) - double(target[i]);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// An 8-bit LUT with a Lab connection space may expect its a and b inputs shifted
// by 128: the white of Lab is evaluated both ways and the closer result wins.
void ChooseGrayAxis(cLUT& lut, icColorSpaceSignature space)
{
    const uint16_t* labWhite = nullptr;
    const uint16_t* target = nullptr;
    EndPointsBySpace(icSigLabData, &labWhite, nullptr);
    const int n = EndPointsBySpace(space, &target, nullptr);
    // With no known white for the space there is nothing to compare against, and the LUT keeps the
    // setting it came with.
    if (n == 0 || !labWhite || !target)
        return;
    // The unshifted form is measured first. If the LUT is incomplete it cannot be evaluated, and
    // the function leaves with the shift switched off.
    lut.shiftLabAxes = false;
    lut.CalcEvaluators();
    if (!lut.IsComplete())
        return;
    const double off = WhiteDistance(lut, labWhite, target, n);
    lut.shiftLabAxes = true;
    lut.CalcEvaluators();
    const double on = WhiteDistance(lut, labWhite, target, n);
    lut.shiftLabAxes = on < off;
}

bool SeekElement(QDataStream& s, int64_t position)
{
    if (!SeekTo(s, position)) {
        MarkCorrupt(s);
        qCritical("LUT element at %lld lies outside its tag.\n", static_cast<long long>(position));
        return false;
    }
    return true;
}

// Moves to the next multiple of 4 from the tag start; a curve that ends the tag
// needs no padding.
void SkipToAlignment(QDataStream& s, int64_t tagStart)
{
    const int64_t pos = DevicePos(s);
    // Rounds the distance from the tag start, not the absolute position: 14 bytes in becomes (14 +
    // 3) & ~3 = 16, while 16 stays 16. A target past the end of the tag is not sought, so an
    // unpadded last curve still loads.
    const int64_t aligned = tagStart + ((pos - tagStart + 3) & ~int64_t(3));
    if (aligned != pos && aligned <= pos + BytesRemaining(s))
        SeekTo(s, aligned);
}

// One curve per channel, each 'curv' or 'para'; a set of unequal lengths is
// brought to its largest.
bool ReadCurveSet(sTagIO& io, cGammaTable* curves, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!curves[i].Load(io))
            return false;
        SkipToAlignment(*io.stream, io.offset);
    }
    // Resampling has to wait until the whole set is loaded, since the largest length is not known
    // before. A side then has one common entry count.
    ResampleCurveSet(curves, count);
    return true;
}

// Pads after each curve, the last one included, so the element written next starts aligned.
// ReadCurveSet skips the same padding.
bool WriteCurveSet(sTagIO& io, const cGammaTable* curves, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!curves[i].Save(io) || !WriteAlignment(*io.stream))
            return false;
    }
    return true;
}

const char* TypeName(uint32_t type)
{
    switch (type) {
    case kLutType_mft1: return "mft1";
    case kLutType_mft2: return "mft2";
    case kLutType_mAB: return "mAB ";
    case kLutType_mBA: return "mBA ";
    default: return "?";
    }
}

// A stage the tag type cannot hold would be lost without a trace: such a LUT is
// not written.
bool StagesFit(const cLUT& lut, uint32_t allowed)
{
    // For example, a LUT with a matrix4 stage that is to be saved as 'mft2' has that bit left over
    // here and is refused.
    const uint32_t extra = lut.flags & ~(allowed | kLabBits);
    if (extra != 0) {
        qCritical("LUT stages 0x%x cannot be written as '%s'.\n", static_cast<unsigned>(extra),
                  TypeName(lut.lutType));
        return false;
    }
    return true;
}

// Reads both version 4 types. An A to B LUT runs through A curves, grid, M curves, matrix and B
// curves; a B to A LUT runs through the same elements in reverse. That is why the B curves are the
// output side of one and the input side of the other, and why each element picks its channel count
// and slot by aToB.
bool ReadV4(cLUT& lut, sTagIO& io, bool aToB)
{
    QDataStream& s = *io.stream;
    const int64_t tagStart = io.offset;
    quint8 in = 0, out = 0;
    quint16 pad = 0;
    quint32 offB = 0, offMatrix = 0, offM = 0, offGrid = 0, offA = 0;
    // The five offsets count from the start of the tag, type signature included, and 0 marks an
    // absent element. Each element is sought by its own offset, so the reader does not depend on
    // the order in which they are stored.
    s >> in >> out >> pad >> offB >> offMatrix >> offM >> offGrid >> offA;
    if (s.status() != QDataStream::Ok)
        return false;
    if (!CheckChannelCounts(s, in, out))
        return false;
    // The counts must be set before the grid is read, because ReadCLUT_V4 takes the shape from the
    // LUT. They also stand for a tag that has no grid.
    lut.inputCount = in;
    lut.outputCount = out;

    // B curves, matrix, M curves, grid, A curves: the order of the file.
    cGammaTable curves[cLUT::kCurveSlots];
    if (offB) {
        const int count = aToB ? out : in;
        if (!SeekElement(s, tagStart + offB) || !ReadCurveSet(io, curves, count))
            return false;
        // The number selects the side: an A to B LUT has its B curves as output curves (2), a B to
        // A LUT as input curves (1). WriteV4 fetches them from the same sides.
        lut.SetLinearTable(aToB ? 2 : 1, curves);
    }
    if (offMatrix) {
        if (!SeekElement(s, tagStart + offMatrix))
            return false;
        mat33fixed_t m;
        ReadFixedMatrix(s, m);
        vec3fixed_t o;
        for (int i = 0; i < 3; ++i) {
            qint32 v = 0;
            s >> v;
            o.v[i] = v;
        }
        // A truncated matrix would otherwise be installed with zeros in place of its missing
        // numbers.
        if (s.status() != QDataStream::Ok)
            return false;
        lut.SetMatrix(aToB ? LutMatrix4 : LutMatrix3, m, o);
    }
    if (offM) {
        const int count = aToB ? out : in;
        if (!SeekElement(s, tagStart + offM) || !ReadCurveSet(io, curves, count))
            return false;
        lut.SetLinearTable(aToB ? 4 : 3, curves);
    }
    if (offGrid) {
        if (!ReadCLUT_V4(io, lut, static_cast<unsigned int>(tagStart + offGrid)))
            return false;
    }
    if (offA) {
        const int count = aToB ? in : out;
        if (!SeekElement(s, tagStart + offA) || !ReadCurveSet(io, curves, count))
            return false;
        lut.SetLinearTable(aToB ? 1 : 2, curves);
    }

    const cProfile* profile = io.profile;
    if (profile && profile->IsVersion4() && profile->pcs == icSigLabData) {
        if (aToB && IsLabOutputV4Tag(io.signature))
            lut.flags |= LutLabV4ToV2Output;
        else if (!aToB && IsLabInputTag(io.signature))
            lut.flags |= LutLabV4ToV2Output | LutLabV2ToV4Input;
        // The encoding conversions change which evaluation applies.
        lut.CalcEvaluators();
    }
    return s.status() == QDataStream::Ok;
}

// Writes the elements in file order, noting where each one begins, and fills in the offset table
// at the end. A false return can leave part of the tag in the stream, so the caller must not keep
// what was written.
bool WriteV4(const cLUT& lut, sTagIO& io, bool aToB)
{
    QDataStream& s = *io.stream;
    const uint32_t allowed = aToB
                                 ? (LutInputCurves | LutGrid | LutCurves4 | LutMatrix4 | LutOutputCurves)
                                 : (LutInputCurves | LutMatrix3 | LutCurves3 | LutGrid | LutOutputCurves);
    // The two directions hold different stages: matrix4 and curves4 come after the grid and belong
    // to A to B, matrix3 and curves3 come before it and belong to B to A.
    if (!StagesFit(lut, allowed))
        return false;
    if (lut.inputCount < 0 || lut.inputCount > 255 || lut.outputCount < 0 || lut.outputCount > 255)
        return false;
    s << quint8(lut.inputCount) << quint8(lut.outputCount) << quint16(0);
    // Reserves room for the five offsets, which are not known until the elements are written. The
    // position is kept so that they can be filled in afterwards.
    const int64_t offsetsAt = DevicePos(s);
    static const char zeros[20] = {};
    if (!WriteBlock(s, zeros, 20))
        return false;

    // In file order: B curves, matrix, M curves, grid, A curves. An entry that stays 0 tells the
    // reader that the element is absent.
    uint32_t offsets[5] = {0, 0, 0, 0, 0};
    auto here = [&] { return static_cast<uint32_t>(DevicePos(s) - io.offset); };

    // Stays null when the side has no curves. The element is then left out and its offset remains
    // 0, unlike version 2 tags, which need identity tables in that place.
    const cGammaTable* b = nullptr;
    if (aToB && (lut.flags & LutOutputCurves))
        b = lut.outCurves;
    if (!aToB && (lut.flags & LutInputCurves))
        b = lut.inCurves;
    if (b) {
        offsets[0] = here();
        if (!WriteCurveSet(io, b, aToB ? lut.outputCount : lut.inputCount))
            return false;
    }
    const uint32_t matrixBit = aToB ? LutMatrix4 : LutMatrix3;
    if (lut.flags & matrixBit) {
        offsets[1] = here();
        WriteFixedMatrix(s, aToB ? lut.matrix4 : lut.matrix3);
        const vec3fixed_t& o = aToB ? lut.offset4 : lut.offset3;
        s << qint32(o.v[0]) << qint32(o.v[1]) << qint32(o.v[2]);
        if (s.status() != QDataStream::Ok)
            return false;
    }
    const uint32_t curvesBit = aToB ? LutCurves4 : LutCurves3;
    if (lut.flags & curvesBit) {
        offsets[2] = here();
        if (!WriteCurveSet(io, aToB ? lut.curves4 : lut.curves3, aToB ? lut.outputCount : lut.inputCount))
            return false;
    }
    if (lut.flags & LutGrid) {
        const int points = lut.grid.gridPoints;
        const uint32_t precision = lut.clutPrecision;
        // Grid points must fit a byte and must not be 0, which ReadCLUT_V4 rejects. The table has
        // to match its shape exactly, since the reader works out its length from points and
        // channel counts alone.
        if (points < 1 || points > 255 || (precision != 1 && precision != 2)
            || int64_t(lut.gridTable.size()) != lut.grid.TableEntries())
            return false;
        offsets[3] = here();
        // The element head has 16 bytes of grid points, one per possible input, then the precision
        // in bytes per value and three bytes of padding. Unused dimensions stay 0.
        unsigned char head[20] = {};
        for (int i = 0; i < lut.inputCount && i < 16; ++i)
            head[i] = static_cast<unsigned char>(points);
        head[16] = static_cast<unsigned char>(precision);
        if (!WriteBlock(s, head, 20))
            return false;
        const bool ok = precision == 2 ? WriteWords(s, lut.gridTable.data(), int64_t(lut.gridTable.size()))
                                       : WriteWordsAsBytes(s, lut.gridTable.data(), int64_t(lut.gridTable.size()));
        // The next element starts on a 4-byte boundary, as every element must.
        if (!ok || !WriteAlignment(s))
            return false;
    }
    const cGammaTable* a = nullptr;
    if (aToB && (lut.flags & LutInputCurves))
        a = lut.inCurves;
    if (!aToB && (lut.flags & LutOutputCurves))
        a = lut.outCurves;
    if (a) {
        offsets[4] = here();
        if (!WriteCurveSet(io, a, aToB ? lut.inputCount : lut.outputCount))
            return false;
    }

    const int64_t end = DevicePos(s);
    // Goes back to fill in the reserved offsets, then returns to the end of the tag, so that
    // whatever the caller writes next does not overwrite the elements.
    if (!SeekTo(s, offsetsAt))
        return false;
    for (const uint32_t o : offsets)
        s << quint32(o);
    return SeekTo(s, end) && s.status() == QDataStream::Ok;
}

// The tables of one side of a version 2 LUT: the curves, or two-entry (16-bit)
// or 256-entry (8-bit) identities when the side has none.
bool WriteTables16(QDataStream& s, const cGammaTable* curves, int count, bool present, int entries)
{
    for (int i = 0; i < count; ++i) {
        if (present) {
            // The tag states a single entry count per side, so a table of another length would
            // shift everything behind it. Such a LUT is refused.
            if (int(curves[i].table.size()) != entries || !WriteWords(s, curves[i].table.data(), entries))
                return false;
        } else {
            // The shortest identity: entry 0 is 0 and entry 1 is 0xFFFF. On loading, IsLinearTable
            // recognises it and the side ends up without curves again.
            s << quint16(0) << quint16(0xFFFF);
        }
    }
    return s.status() == QDataStream::Ok;
}

// Reads 256 entries from each present table without checking its size. Save_8 makes that check
// before it writes anything through here.
bool WriteTables8(QDataStream& s, const cGammaTable* curves, int count, bool present)
{
    unsigned char ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = static_cast<unsigned char>(i);
    for (int i = 0; i < count; ++i) {
        const bool ok = present ? WriteWordsAsBytes(s, curves[i].table.data(), 256) : WriteBlock(s, ramp, 256);
        if (!ok)
            return false;
    }
    return s.status() == QDataStream::Ok;
}

// What Load_8 changes in an 8-bit LUT of a profile with a Lab connection space:
// the matrix gains the factor 257/256 on the Lab input side, and the grid holds
// b × 256 on the Lab output side. Save_8 reverses exactly these, so that such a
// profile survives any number of saves and loads unchanged.
struct Lut8LabForm {
    bool matrixScaled = false;
    bool gridBy256 = false;
};

// Must reach the same decision as the end of Load_8. For an RGB profile with a Lab connection
// space, a B to A tag has only its matrix scaled and an A to B tag only its grid; when the device
// space is Lab as well, both apply.
Lut8LabForm Lut8LabFormOf(const sTagIO& io)
{
    Lut8LabForm form;
    const cProfile* profile = io.profile;
    if (!profile || profile->pcs != icSigLabData)
        return form;
    if (profile->colorSpace == icSigLabData) {
        form.matrixScaled = true;
        form.gridBy256 = true;
    } else if (IsLabInputTag(io.signature)) {
        form.matrixScaled = true;
    } else {
        form.gridBy256 = true;
    }
    return form;
}

// The first four bytes and the matrix of both version 2 types.
bool WriteV2Start(const cLUT& lut, QDataStream& s, bool unscaleMatrix = false)
{
    // A LUT without a grid is written with 0 grid points and no grid data, which the loaders
    // accept as an empty grid.
    const int points = (lut.flags & LutGrid) ? lut.grid.gridPoints : 0;
    if (lut.inputCount < 0 || lut.inputCount > 255 || lut.outputCount < 0 || lut.outputCount > 255 || points < 0
        || points > 255)
        return false;
    if ((lut.flags & LutGrid) && int64_t(lut.gridTable.size()) != lut.grid.TableEntries())
        return false;
    s << quint8(lut.inputCount) << quint8(lut.outputCount) << quint8(points) << quint8(0);
    // Works on a copy, as the LUT in memory keeps its scaled matrix. With unscaleMatrix, a
    // diagonal value of 0x10100 goes into the tag as 0x10000, the value Load_8 scales up again.
    mat33fixed_t m = (lut.flags & LutMatrix) ? lut.matrix : mat33fixed_t();
    if (unscaleMatrix && (lut.flags & LutMatrix)) {
        for (auto& row : m.m)
            for (int32_t& v : row)
                v = ScaleFixed(v, 256.0 / 257.0);
    }
    WriteFixedMatrix(s, m);
    return s.status() == QDataStream::Ok;
}

} // namespace

// The offset is a position in the stream, to which the caller has already added the tag start. The
// LUT's channel counts must be set beforehand, because the element itself stores only grid points
// and precision.
bool ReadCLUT_V4(sTagIO& io, cLUT& lut, unsigned int offset)
{
    QDataStream& s = *io.stream;
    unsigned char head[20] = {};
    if (!SeekTo(s, offset) || !ReadBlock(s, head, 20)) {
        MarkCorrupt(s);
        qCritical("Invalid CLUT structure\n");
        return false;
    }
    // Only the first dimension's count is used: every dimension gets it.
    const int points = head[0];
    const int precision = head[16];
    if (precision != 1 && precision != 2) {
        MarkCorrupt(s);
        qCritical("Unknow CLUT precission of '%d'\n", precision);
        return false;
    }
    // An absent grid has offset 0; a grid element with no points is malformed.
    if (points == 0) {
        MarkCorrupt(s);
        qCritical("CLUT with 0 grid points.\n");
        return false;
    }
    const int inputs = lut.inputCount;
    const int outputs = lut.outputCount;
    const int64_t entries = GridEntriesOf(points, inputs, outputs);
    // An unsupported shape gives -1 and skips this test; it is caught after Set3DGrid instead. For
    // a supported one the size is compared with the tag before the table is allocated.
    if (entries > 0 && !CheckRemaining(s, entries * precision))
        return false;
    lut.Set3DGrid(points, inputs, outputs, false);
    // Set3DGrid returns no result here, so a refused shape is recognised by a missing grid flag or
    // by channel counts that differ from those asked for.
    if (!(lut.flags & LutGrid) || lut.inputCount != inputs || lut.outputCount != outputs) {
        MarkCorrupt(s);
        return false;
    }
    // Kept so that WriteV4 stores the grid in the width it was read in. In memory the values are
    // 16 bits wide either way.
    lut.clutPrecision = static_cast<uint32_t>(precision);
    if (precision == 2)
        ReadWords(s, lut.gridTable.data(), int64_t(lut.gridTable.size()));
    else
        ReadBytesAsWords(s, lut.gridTable.data(), int64_t(lut.gridTable.size()));
    return s.status() == QDataStream::Ok;
}

// Reads the type signature and passes on to the reader for that layout, which continues directly
// behind it. The type is remembered in lutType, and Save later writes the same layout from it.
bool cLUT::Load(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icTagTypeSignature type = 0;
    if (!ReadTagBase(s, type))
        return false;
    lutType = type;
    switch (type) {
    case kLutType_mft1:
        return Load_8(io);
    case kLutType_mft2:
        return Load_16(io);
    case kLutType_mAB:
        return Load_AtoB_V4(io);
    case kLutType_mBA:
        return Load_BtoA_V4(io);
    default:
        ReportBadTagType(s, type);
        return false;
    }
}

bool cLUT::Load_16(sTagIO& io)
{
    QDataStream& s = *io.stream;
    quint8 in = 0, out = 0, points = 0, pad = 0;
    s >> in >> out >> points >> pad;
    mat33fixed_t m;
    ReadFixedMatrix(s, m);
    quint16 inEntries = 0, outEntries = 0;
    s >> inEntries >> outEntries;
    if (s.status() != QDataStream::Ok)
        return false;
    if (!CheckChannelCounts(s, in, out))
        return false;

    // For 3 inputs, 4 outputs, 33 grid points and 256 entries per table this asks for 2 × (768 +
    // 143748 + 1024) = 291080 bytes. One test covers all the tables read below.
    const int64_t gridEntries = GridEntriesOf(points, in, out);
    if (gridEntries >= 0
        && !CheckRemaining(s, 2 * (int64_t(in) * inEntries + gridEntries + int64_t(out) * outEntries)))
        return false;
    // An unsupported shape is refused here, before anything is allocated.
    Set3DGrid(points, in, out, false);
    if (inputCount != in || outputCount != out) {
        MarkCorrupt(s);
        return false;
    }

    // The file order is input tables, grid, output tables. The grid table already has its size
    // from Set3DGrid, so its length needs no further count from the tag.
    if (inEntries != 0) {
        if (!ReadTables16(s, inCurves, in, inEntries))
            return false;
        KeepOrDropTables(*this, inCurves, in, inEntries, LutInputCurves, inParams);
    }
    ReadWords(s, gridTable.data(), int64_t(gridTable.size()));
    if (outEntries != 0) {
        if (!ReadTables16(s, outCurves, out, outEntries))
            return false;
        KeepOrDropTables(*this, outCurves, out, outEntries, LutOutputCurves, outParams);
    }
    // The matrix only applies to three inputs.
    if (in == 3)
        SetMatrix(LutMatrix, m, vec3fixed_t());
    return s.status() == QDataStream::Ok;
}

bool cLUT::Load_8(sTagIO& io)
{
    QDataStream& s = *io.stream;
    quint8 in = 0, out = 0, points = 0, pad = 0;
    s >> in >> out >> points >> pad;
    mat33fixed_t m;
    ReadFixedMatrix(s, m);
    if (s.status() != QDataStream::Ok)
        return false;
    const int gridPoints = std::min<int>(points, kMaxLut8GridPoints);
    const int inputs = std::min<int>(in, kMaxTagChannels);
    const int outputs = std::min<int>(out, kMaxTagChannels);

    const int64_t gridEntries = GridEntriesOf(gridPoints, inputs, outputs);
    if (gridEntries >= 0 && !CheckRemaining(s, 256 * int64_t(inputs) + gridEntries + 256 * int64_t(outputs)))
        return false;
    Set3DGrid(gridPoints, inputs, outputs, false);
    if (inputCount != inputs || outputCount != outputs) {
        MarkCorrupt(s);
        return false;
    }

    if (!ReadTables8(s, inCurves, inputs))
        return false;
    KeepOrDropTables(*this, inCurves, inputs, 256, LutInputCurves, inParams);
    ReadBytesAsWords(s, gridTable.data(), int64_t(gridTable.size()));
    if (!ReadTables8(s, outCurves, outputs))
        return false;
    KeepOrDropTables(*this, outCurves, outputs, 256, LutOutputCurves, outParams);
    if (inputs == 3)
        SetMatrix(LutMatrix, m, vec3fixed_t());

    // These cases mirror Lut8LabFormOf, and Save_8 relies on that to take the changes back. The
    // axis choice comes last because it evaluates the LUT and needs matrix and grid in their final
    // scale.
    const cProfile* profile = io.profile;
    if (profile && profile->pcs == icSigLabData) {
        if (profile->colorSpace == icSigLabData) {
            ScaleLabMatrix(*this);
            RescaleGridTo256(*this);
        } else if (IsLabInputTag(io.signature)) {
            ScaleLabMatrix(*this);
        } else {
            RescaleGridTo256(*this);
        }
        if (flags & LutMatrix)
            ChooseGrayAxis(*this, profile->colorSpace);
    }
    return s.status() == QDataStream::Ok;
}

bool cLUT::Load_AtoB_V4(sTagIO& io)
{
    return ReadV4(*this, io, true);
}

bool cLUT::Load_BtoA_V4(sTagIO& io)
{
    return ReadV4(*this, io, false);
}

// An unknown type is refused before anything is written, which also means the default case below
// can only be 'mBA '. Later failures happen after the type signature is already in the stream.
bool cLUT::Save(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    if (lutType != kLutType_mft1 && lutType != kLutType_mft2 && lutType != kLutType_mAB && lutType != kLutType_mBA) {
        qCritical("Bad tag signature %x found\n", static_cast<unsigned>(lutType));
        return false;
    }
    if (!WriteTagBase(s, lutType))
        return false;
    switch (lutType) {
    case kLutType_mft1:
        return Save_8(io);
    case kLutType_mft2:
        return Save_16(io);
    case kLutType_mAB:
        return Save_AtoB_V4(io);
    default:
        return Save_BtoA_V4(io);
    }
}

bool cLUT::Save_16(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    if (!StagesFit(*this, LutMatrix | LutInputCurves | LutGrid | LutOutputCurves) || !WriteV2Start(*this, s))
        return false;
    const bool hasIn = (flags & LutInputCurves) != 0;
    const bool hasOut = (flags & LutOutputCurves) != 0;
    // A side without curves is announced with two entries, matching the 0 and 0xFFFF that
    // WriteTables16 puts there.
    const int inEntries = hasIn ? inParams.gridPoints : 2;
    const int outEntries = hasOut ? outParams.gridPoints : 2;
    if (inEntries < 0 || inEntries > 0xFFFF || outEntries < 0 || outEntries > 0xFFFF)
        return false;
    s << quint16(inEntries) << quint16(outEntries);
    return WriteTables16(s, inCurves, inputCount, hasIn, inEntries)
           && WriteWords(s, gridTable.data(), (flags & LutGrid) ? int64_t(gridTable.size()) : 0)
           && WriteTables16(s, outCurves, outputCount, hasOut, outEntries);
}

bool cLUT::Save_8(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    if (!StagesFit(*this, LutMatrix | LutInputCurves | LutGrid | LutOutputCurves))
        return false;
    const bool hasIn = (flags & LutInputCurves) != 0;
    const bool hasOut = (flags & LutOutputCurves) != 0;
    if (hasIn && inParams.gridPoints != 256) {
        qCritical("LUT8 needs 256 entries on prelinearization\n");
        return false;
    }
    if (hasOut && outParams.gridPoints != 256) {
        qCritical("LUT8 needs 256 entries on postlinearization\n");
        return false;
    }
    // The entry count of the side was checked above, but the tables are separate objects.
    // WriteTables8 reads 256 entries from each, so a shorter one has to be caught here.
    for (int i = 0; hasIn && i < inputCount; ++i)
        if (inCurves[i].table.size() != 256)
            return false;
    for (int i = 0; hasOut && i < outputCount; ++i)
        if (outCurves[i].table.size() != 256)
            return false;
    const Lut8LabForm lab = Lut8LabFormOf(io);
    if (!WriteV2Start(*this, s, lab.matrixScaled))
        return false;
    if (!WriteTables8(s, inCurves, inputCount, hasIn))
        return false;
    const int64_t gridCount = (flags & LutGrid) ? int64_t(gridTable.size()) : 0;
    if (lab.gridBy256) {
        std::vector<unsigned char> raw(static_cast<size_t>(gridCount));
        // Reverses RescaleGridTo256: 0x8000 gives (32768 + 128) / 256 = 128. Values near the top
        // need the limit, as 0xFFFF would give 256 and wrap to 0 in a byte.
        for (int64_t i = 0; i < gridCount; ++i)
            raw[size_t(i)] = static_cast<unsigned char>(std::min(255, (gridTable[size_t(i)] + 128) / 256));
        if (!WriteBlock(s, raw.data(), gridCount))
            return false;
    } else if (!WriteWordsAsBytes(s, gridTable.data(), gridCount)) {
        return false;
    }
    return WriteTables8(s, outCurves, outputCount, hasOut);
}

bool cLUT::Save_AtoB_V4(sTagIO& io) const
{
    return WriteV4(*this, io, true);
}

bool cLUT::Save_BtoA_V4(sTagIO& io) const
{
    return WriteV4(*this, io, false);
}

} // namespace CMM
} // namespace Ombri
