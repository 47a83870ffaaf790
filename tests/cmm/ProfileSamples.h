/*
 * Builds three complete profiles in memory: a version 2 display, a version 4 display and a CMYK
 * printer. Each builder fills a Header and a list of tags and hands both to BuildProfile, which
 * returns the finished bytes. A list entry with empty data and a number reuses the block of the
 * entry at that zero-based position, so inserting or moving an entry means renumbering those after
 * it. Curves come from ToneTable and grid values from CoordinateGrid, while Md5WithFieldsZeroed
 * supplies the profile ID. No state is kept between calls, so equal arguments give equal bytes.
 */
#pragma once
// Sample profiles as real writers lay them out, built byte by byte from the ICC
// layouts: shared by the round-trip tests and the fuzz corpus writer.

#include <algorithm>
#include <cmath>
#include <vector>

#include <QByteArray>
#include <QCryptographicHash>

#include "tests/cmm/IccFixture.h"

namespace ProfileSamples {

using namespace IccFixture;

// Samples x^g at n even steps over 0..1 and scales to 16 bits. n must be at least 2, because the
// step divides by n - 1. With g above zero the ends are exactly 0 and 65535: ToneTable(3, 2) gives
// 0, 16384, 65535, and ToneTable(2, 1) is the identity.
inline std::vector<uint16_t> ToneTable(int n, double g)
{
    std::vector<uint16_t> t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        t[size_t(i)] = uint16_t(std::lround(std::pow(i / double(n - 1), g) * 65535.0));
    return t;
}

// The ICC profile ID is an MD5 over the whole profile with the flags (44), the rendering intent
// (64) and the ID itself (84 to 99) taken as zero. The argument is a copy, so the caller's bytes
// stay as they were; it must hold at least those 100 bytes.
inline QByteArray Md5WithFieldsZeroed(QByteArray bytes)
{
    for (int i : {44, 45, 46, 47, 64, 65, 66, 67})
        bytes[i] = 0;
    for (int i = 84; i < 100; ++i)
        bytes[i] = 0;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// A version 2 display profile as older tools wrote it: 'desc' with all three
// parts, the three TRCs sharing one 'curv' block, 'dmnd'/'dmdd' sharing a 'desc',
// unknown tags kept as they are, and `gap` bytes of padding after every block.
inline QByteArray Version2Display(int gap)
{
    Header h;
    h.version = 0x02100000;
    const double chrm[6] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    BE view;
    view.base("view").s15(19.6445).s15(20.3718).s15(16.8089).s15(3.9289).s15(4.0743).s15(3.3617).u32(1);
    BE meas;
    meas.base("meas").u32(1).s15(0).s15(0).s15(0).u32(1).u32(0x00010000).u32(2);
    // 'dmdd' reuses the block of entry 7 ('dmnd'), and gTRC and bTRC reuse that of entry 14
    // (rTRC).
    return BuildProfile(h,
                        {{Sig("desc"), DescTag("sRGB IEC61966-2.1", QStringLiteral("sRGB IEC61966-2.1"), "sRGB")},
                         {Sig("cprt"), TextTag("Copyright (c) 1998 Hewlett-Packard Company")},
                         {Sig("wtpt"), XYZTag(0.95045, 1.0, 1.08905)},
                         {Sig("bkpt"), XYZTag(0, 0, 0)},
                         {Sig("rXYZ"), XYZTag(0.436066, 0.222488, 0.013916)},
                         {Sig("gXYZ"), XYZTag(0.385147, 0.716873, 0.097076)},
                         {Sig("bXYZ"), XYZTag(0.143066, 0.060608, 0.714096)},
                         {Sig("dmnd"), DescTag("IEC http://www.iec.ch", QStringLiteral("IEC http://www.iec.ch"))},
                         {Sig("dmdd"), QByteArray(), 7},
                         {Sig("vued"), DescTag("Reference Viewing Condition in IEC61966-2.1")},
                         {Sig("view"), view.bytes},
                         {Sig("lumi"), XYZTag(76.03647, 80.0, 87.12462)},
                         {Sig("meas"), meas.bytes},
                         {Sig("tech"), BE().base("sig ").sig("CRT ").bytes},
                         {Sig("rTRC"), CurvTag(ToneTable(1024, 2.4))},
                         {Sig("gTRC"), QByteArray(), 14},
                         {Sig("bTRC"), QByteArray(), 14},
                         {Sig("chrm"), ChrmTag(chrm)}},
                        gap);
}

// A version 4 display profile with its ID left zero, 'mluc' texts in several
// languages, 'para' curves, 'chad' and LUTs in both directions.
inline QByteArray Version4Display(bool zeroId)
{
    Header h;
    h.version = 0x04300000;
    h.deviceClass = Sig("mntr");
    h.pcs = Sig("Lab ");
    h.flags = 0;
    // Device to Lab: A curves, then the grid, then B curves, with no matrix or M curves.
    V4Lut ab;
    ab.bCurves = {ParaTag(0, {1.0}), ParaTag(0, {1.0}), ParaTag(0, {1.0})};
    ab.hasGrid = true;
    for (int i = 0; i < 3; ++i)
        ab.gridPoints[i] = 5;
    // Five points on three axes with three outputs make 125 nodes and 375 values; the count must
    // agree with gridPoints.
    ab.grid = CoordinateGrid(5, 3, 3);
    ab.aCurves = {ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.04045}),
                  ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.04045}),
                  ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.04045})};
    // Lab to device runs the other way: B curves, matrix, M curves, grid, A curves. Its empty
    // 'curv' blocks stand for the identity.
    V4Lut ba;
    ba.type = "mBA ";
    ba.bCurves = {CurvTag({}), CurvTag({}), CurvTag({})};
    ba.hasMatrix = true;
    // Nine coefficients row by row, then the three offsets.
    const double m[12] = {3.1339, -1.6169, -0.4906, -0.9788, 1.9161, 0.0335, 0.0719, -0.2290, 1.4052, 0, 0, 0};
    std::copy(m, m + 12, ba.matrix);
    ba.mCurves = {CurvTag(ToneTable(256, 1 / 2.4)), CurvTag(ToneTable(256, 1 / 2.4)), CurvTag(ToneTable(256, 1 / 2.4))};
    ba.hasGrid = true;
    for (int i = 0; i < 3; ++i)
        ba.gridPoints[i] = 2;
    ba.precision = 1;
    // Precision 1 means one byte per grid value, so the 16-bit coordinates are cut to their high
    // byte: 65535 becomes 255.
    for (uint16_t v : CoordinateGrid(2, 3, 3))
        ba.grid.push_back(uint16_t(v >> 8));
    ba.aCurves = {CurvTag({}), CurvTag({}), CurvTag({})};
    // German comes first in 'desc', so a reader that merely takes the first record gets the wrong
    // text. Entries 7 and 10 are the shared curve and the shared A2B LUT.
    QByteArray bytes = BuildProfile(
        h, {{Sig("desc"), MlucTag({{"de", "DE", QString::fromUtf8("Bildschirm \xC3\xBC")},
                                   {"en", "US", QStringLiteral("Display P3-ish")},
                                   {"ja", "JP", QString::fromUtf8("\xE8\xA1\xA8\xE7\xA4\xBA")}})},
            {Sig("cprt"), MlucTag({{"en", "US", QStringLiteral("No copyright, use freely")}})},
            {Sig("wtpt"), XYZTag(0.9642, 1.0, 0.8249)},
            {Sig("chad"), Sf32Tag({1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519})},
            {Sig("rXYZ"), XYZTag(0.5151, 0.2412, -0.0011)},
            {Sig("gXYZ"), XYZTag(0.2920, 0.6922, 0.0419)},
            {Sig("bXYZ"), XYZTag(0.1571, 0.0666, 0.7841)},
            {Sig("rTRC"), ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.04045})},
            {Sig("gTRC"), QByteArray(), 7},
            {Sig("bTRC"), QByteArray(), 7},
            {Sig("A2B0"), V4LutTag(ab)},
            {Sig("A2B1"), QByteArray(), 10},
            {Sig("B2A0"), V4LutTag(ba)},
            {Sig("calt"), DtimTag(2020, 6, 30, 12, 0, 0)}},
        2);
    if (!zeroId) {
        // The ID has to be computed last, over the finished bytes. Writing it in does not alter
        // the sum, since its own field counts as zero.
        const QByteArray id = Md5WithFieldsZeroed(bytes);
        bytes.replace(84, 16, id);
    }
    return bytes;
}

// A version 2 printer profile: CMYK, Lab connection space, 16-bit LUTs for the
// device-to-Lab direction sharing one block, 8-bit LUTs for the rest.
inline QByteArray Version2Printer()
{
    Header h;
    h.deviceClass = Sig("prtr");
    h.colorSpace = Sig("CMYK");
    h.pcs = Sig("Lab ");
    Lut2 a2b;
    a2b.inputs = 4;
    a2b.outputs = 3;
    a2b.gridPoints = 3;
    // A different exponent for each ink makes swapped channels show up in a comparison.
    a2b.inTables = {ToneTable(256, 1.1), ToneTable(256, 1.2), ToneTable(256, 1.3), ToneTable(256, 1.4)};
    a2b.grid = CoordinateGrid(3, 4, 3);
    a2b.outTables = {ToneTable(2, 1), ToneTable(2, 1), ToneTable(2, 1)};
    Lut1 b2a;
    b2a.inputs = 3;
    b2a.outputs = 4;
    b2a.gridPoints = 3;
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> t(static_cast<size_t>(256));
        // The exponents are 0.8, 0.9 and 1.0, so the third channel is the identity.
        for (int k = 0; k < 256; ++k)
            t[size_t(k)] = uint8_t(std::lround(std::pow(k / 255.0, 0.8 + 0.1 * i) * 255.0));
        b2a.inTables.push_back(t);
    }
    for (uint16_t v : CoordinateGrid(3, 3, 4))
        b2a.grid.push_back(uint8_t(v >> 8));
    b2a.outTables.assign(4, Ramp8());
    // The gamut LUT keeps the input curves and grid size of b2a but has one output. The copied
    // grid must be cleared first, or its 27 * 4 values would stay in front of the 27 new ones.
    Lut1 gamut = b2a;
    gamut.outputs = 1;
    gamut.grid.clear();
    for (uint16_t v : CoordinateGrid(3, 3, 1))
        gamut.grid.push_back(uint8_t(v >> 9));
    gamut.outTables.assign(1, Ramp8());
    // B2A0 and B2A1 are equal but stored as two blocks, while A2B1 and A2B2 reuse entry 3. There
    // is no B2A2, which leaves output intent 2 unsupported.
    return BuildProfile(h, {{Sig("desc"), DescTag("Coated printing")},
                            {Sig("cprt"), TextTag("Public domain")},
                            {Sig("wtpt"), XYZTag(0.8264, 0.8570, 0.7156)},
                            {Sig("A2B0"), Mft2Tag(a2b)},
                            {Sig("A2B1"), QByteArray(), 3},
                            {Sig("A2B2"), QByteArray(), 3},
                            {Sig("B2A0"), Mft1Tag(b2a)},
                            {Sig("B2A1"), Mft1Tag(b2a)},
                            {Sig("gamt"), Mft1Tag(gamut)},
                            {Sig("targ"), TextTag("IT8.7/4")}});
}

} // namespace ProfileSamples
