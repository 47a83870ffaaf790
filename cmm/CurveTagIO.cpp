// Tone-curve tags: 'curv' (sampled, or a single gamma) and 'para' (the ICC
// parametric function types 0 to 4). Also the curves inside version 4 LUT tags.
#include <cmath>

#include <QtGlobal>

#include "cmm/FixedPoint.h"
#include "cmm/TagStream_p.h"
#include "cmm/cGammaTable.h"
#include "cmm/cProfile.h"
#include "cmm/sTagIO.h"

namespace Ombri {
namespace CMM {

namespace {

// A type value some old writers put in curve tags.
constexpr icTagTypeSignature kLegacyCurveType = 0x9478EE00;

// Entries of a curve built from a gamma or parametric function.
constexpr unsigned long kBuiltCurveEntries = 4096;

// Parameters of ICC function types 0..4.
constexpr int kParaParamCount[5] = {1, 3, 4, 5, 7};

void MakeSampled(cGammaTable& curve)
{
    curve.type = 0;
    for (float& p : curve.params)
        p = 0.0f;
}

bool ReadSampledCurve(QDataStream& s, cGammaTable& curve)
{
    quint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok)
        return false;
    if (count > 0xFFFF) {
        MarkCorrupt(s);
        qCritical("Too large curve table: %d items.\n", static_cast<int>(count));
        return false;
    }
    if (count == 0) {
        // The identity.
        MakeSampled(curve);
        curve.table.assign({0, 0xFFFF});
    } else if (count == 1) {
        quint16 gamma = 0;
        s >> gamma;
        if (s.status() != QDataStream::Ok)
            return false;
        const float g = U8Fixed8ToFloat(gamma);
        curve.Build(kBuiltCurveEntries, 1, &g);
    } else {
        if (int64_t(count) * 2 > BytesRemaining(s)) {
            MarkCorrupt(s);
            qCritical("Curve table of %u items runs past the end of its tag.\n", static_cast<unsigned>(count));
            return false;
        }
        MakeSampled(curve);
        curve.table.assign(count, 0);
        for (quint32 i = 0; i < count; ++i) {
            quint16 v = 0;
            s >> v;
            curve.table[i] = v;
        }
    }
    curve.crc = curve.CalcCrc32();
    return s.status() == QDataStream::Ok;
}

bool ReadParametricCurve(QDataStream& s, cGammaTable& curve)
{
    quint16 function = 0;
    quint16 reserved = 0;
    s >> function >> reserved;
    if (s.status() != QDataStream::Ok)
        return false;
    if (function >= 5) {
        MarkCorrupt(s);
        qCritical("Unknown parametric curve type '%d' found.\n", int(function));
        return false;
    }
    float params[7] = {0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < kParaParamCount[function]; ++i) {
        qint32 v = 0;
        s >> v;
        params[i] = S15Fixed16ToFloat(v);
    }
    if (s.status() != QDataStream::Ok)
        return false;
    curve.Build(kBuiltCurveEntries, function + 1, params);
    return true;
}

bool WriteSampledCurve(QDataStream& s, const cGammaTable& curve)
{
    // A 'curv' count holds at most 65535 entries on reading.
    if (curve.table.size() > 0xFFFF)
        return false;
    if (!WriteTagBase(s, icSigCurveType))
        return false;
    s << quint32(curve.table.size());
    for (const uint16_t v : curve.table)
        s << quint16(v);
    return s.status() == QDataStream::Ok;
}

} // namespace

bool cGammaTable::Load(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icTagTypeSignature tagType = 0;
    if (!ReadTagBase(s, tagType))
        return false;
    switch (tagType) {
    case icSigCurveType:
    case kLegacyCurveType:
        return ReadSampledCurve(s, *this);
    case icSigParametricCurveType:
        return ReadParametricCurve(s, *this);
    default:
        ReportBadTagType(s, tagType);
        return false;
    }
}

bool cGammaTable::Save(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    const bool v4 = io.profile && io.profile->IsVersion4();
    if (type >= 1 && type <= 5 && IsPristine()) {
        // A gamma goes into a one-entry 'curv' only when u8Fixed8 holds it
        // exactly; otherwise a version 4 profile gets 'para' type 0 and a version
        // 2 profile the table, so that no precision is lost.
        const double g256 = double(params[0]) * 256.0;
        if (type == 1 && g256 >= 0.0 && g256 <= 65535.0 && g256 == std::floor(g256)) {
            if (!WriteTagBase(s, icSigCurveType))
                return false;
            s << quint32(1) << quint16(static_cast<uint16_t>(g256));
            return s.status() == QDataStream::Ok;
        }
        if (v4) {
            if (!WriteTagBase(s, icSigParametricCurveType))
                return false;
            s << quint16(type - 1) << quint16(0);
            for (int i = 0; i < kParaParamCount[type - 1]; ++i)
                s << qint32(FloatToS15Fixed16(params[i]));
            return s.status() == QDataStream::Ok;
        }
        // Version 2 knows no parametric curves: the table is written.
    }
    return WriteSampledCurve(s, *this);
}

} // namespace CMM
} // namespace Ombri
