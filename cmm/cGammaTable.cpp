/*
 * Builds, checks, inverts and resamples 16-bit tone curves. Build samples a parametric formula and
 * stamps the curve with a CRC over type, parameters and table; Reverse relies on that stamp when
 * it chooses between the inverse formula and a backward lookup in the table. Curves made from
 * samples, by Resample, Join or the cSampledCurve constructor, have type 0 and CRC 0. Reverse,
 * Resample and Join work in a local object and swap it in last, so the curve being read may also
 * be the one written.
 */
#include "cmm/cGammaTable.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cmm/CIEColor.h"
#include "cmm/FixedPoint.h"
#include "cmm/cSampledCurve.h"

namespace Ombri {
namespace CMM {

namespace {

void FeedLE32(uint32_t& crc, uint32_t v)
{
    // Splitting by shifts fixes the byte order, so the CRC is the same on little- and big-endian
    // machines.
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    crc = Crc32Update(crc, bytes, 4);
}

// y of parametric type `type` at x (params g, a, b, c, d, e, f).
float ParametricValue(int type, const float* p, float x)
{
    const float g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    switch (type) {
    case 1:
        return std::pow(x, g);
    case 2:
        // The second test matters when a is negative: x >= -b / a then means a * x + b <= 0, and
        // std::pow of a negative base with a fractional exponent is NaN.
        if (x >= -b / a && a * x + b > 0.0f)
            return std::pow(a * x + b, g);
        return 0.0f;
    case 3:
        if (x >= -b / a)
            return std::pow(a * x + b, g) + c;
        return c;
    case 4:
        if (x >= d) {
            if (a * x + b > 0.0f)
                return std::pow(a * x + b, g);
            return 0.0f;
        }
        return c * x;
    case 5:
        if (x >= d)
            return std::pow(a * x + b, g) + e;
        return c * x + f;
    case -1:
        return std::pow(x, 1.0f / g);
    case -2: {
        const float y = (std::pow(x, 1.0f / g) - b) / a;
        return y < 0.0f ? 0.0f : y;
    }
    case -3:
        if (x >= c) {
            const float y = (std::pow(x - c, 1.0f / g) - b) / a;
            return y < 0.0f ? 0.0f : y;
        }
        return -b / a;
    case -4:
        // The forward curve changes segment at x = d, so the inverse changes at the power
        // segment's height there. With g 2, a 1, b 0 and d 0.5 that height is 0.25: 0.36 takes the
        // power branch and gives 0.6.
        if (x >= std::pow(a * d + b, g))
            return (std::pow(x, 1.0f / g) - b) / a;
        return x / c;
    case -5:
        if (x >= std::pow(a * d + b, g) + e)
            return (std::pow(x - e, 1.0f / g) - b) / a;
        return (x - f) / c;
    default:
        return 0.0f;
    }
}

} // namespace

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i) {
        const uint8_t byte = data[i];
        for (int bit = 7; bit >= 0; --bit) {
            // The top bit has to be read before the shift drops it, since it decides whether the
            // polynomial is applied.
            const bool carry = (crc & 0x80000000u) != 0;
            crc = (crc << 1) | ((byte >> bit) & 1u);
            if (carry)
                crc ^= 0x04C11DB7u;
        }
    }
    // The raw register is returned so that data can be fed in pieces; CalcCrc32 supplies the start
    // value and the final inversion.
    return crc;
}

int ParametricParamCount(int type)
{
    switch (std::abs(type)) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 7;
    default: return 0;
    }
}

cGammaTable::cGammaTable(const cSampledCurve& samples, float maximum)
{
    table.resize(samples.samples.size());
    for (size_t i = 0; i < samples.samples.size(); ++i) {
        // With a maximum of 100, a sample of 20 becomes 0.2 * 65535 = 13107.
        const float v = samples.samples[i];
        if (v <= 0.0f)
            table[i] = 0;
        else if (v >= maximum)
            table[i] = 0xFFFF;
        else
            table[i] = RoundToWord(static_cast<double>(v) * (65535.0 / static_cast<double>(maximum)));
    }
}

void cGammaTable::swap(cGammaTable& other) noexcept
{
    std::swap(crc, other.crc);
    std::swap(type, other.type);
    std::swap(params, other.params);
    table.swap(other.table);
}

cGammaTable& cGammaTable::Build(unsigned long entries, int t, const float* p)
{
    const unsigned long n = std::min(entries, kMaxBuildEntries);
    // The zeroed buffer clears the slots past the type's parameter count, so the CRC does not
    // depend on leftovers of an earlier Build. It also lets `p` point into params.
    float buffer[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int count = ParametricParamCount(t);
    if (p)
        std::copy(p, p + count, buffer);
    crc = 0;
    type = t;
    // Type 0 keeps the old parameters. It is accepted with zero entries, giving an empty curve;
    // with entries it ends in the qFatal below.
    if (t != 0)
        std::copy(buffer, buffer + 10, params);

    table.resize(n);
    if (n > 0 && count == 0)
        qFatal("Unsupported parametric curve type=%d\n", std::abs(t) - 1);
    for (unsigned long i = 0; i < n; ++i) {
        // A one-entry table has no spacing: its entry holds the value at input 0.
        const float x = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        const float y = ParametricValue(t, params, x);
        table[i] = RoundToWord(static_cast<double>(y) * 65535.0);
    }
    // Comes last because the CRC covers the type, parameters and table set above.
    crc = CalcCrc32();
    return *this;
}

uint32_t cGammaTable::CalcCrc32() const
{
    uint32_t reg = 0xFFFFFFFFu;
    FeedLE32(reg, static_cast<uint32_t>(type));
    for (float p : params) {
        // The bit pattern is hashed, not the number, so 0.0 and -0.0 give different CRCs.
        uint32_t bits;
        std::memcpy(&bits, &p, sizeof bits);
        FeedLE32(reg, bits);
    }
    FeedLE32(reg, static_cast<uint32_t>(table.size()));
    for (uint16_t v : table) {
        const uint8_t bytes[2] = {uint8_t(v), uint8_t(v >> 8)};
        reg = Crc32Update(reg, bytes, 2);
    }
    return ~reg;
}

bool cGammaTable::IsMonotonic() const
{
    // Equal neighbours pass, as do tables of no or one entry; a falling curve does not.
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i] < table[i - 1])
            return false;
    return true;
}

bool cGammaTable::HasProperEndpoints() const
{
    return !table.empty() && table.front() == 0 && table.back() == 0xFFFF;
}

void cGammaTable::SlopeLimiting()
{
    const size_t n = table.size();
    if (n < 50)
        return;
    // 256 entries give k = 5: entries 0 to 4 become a line from 0 towards entry 5, which stays as
    // it is. Below 50 entries k would be 0 and the slope a division by zero. crc is not renewed,
    // so IsPristine notices the changed table.
    const size_t k = n / 50;
    const float s = static_cast<float>(table[k]) / static_cast<float>(k);
    for (size_t i = 0; i < k; ++i)
        table[i] = RoundToWord(static_cast<double>(static_cast<float>(i) * s));
}

uint16_t cGammaTable::Eval(uint16_t v) const
{
    return cLinearIpol1D(Entries()).Eval016(v, table.data());
}

uint16_t cGammaTable::EvalReverse(uint16_t v) const
{
    return cLinearIpol1D(Entries()).EvalReverse016(v, table.data());
}

cGammaTable& cGammaTable::Reverse(cGammaTable& out, int entries) const
{
    const int m = entries > 0 ? entries : Entries();
    // An edited table no longer matches its parameters, so it must be inverted from its samples.
    // Inverse types (-1 to -5) take that path too. The formula path goes through Build and its
    // entry limit.
    if (type >= 1 && type <= 5 && IsPristine()) {
        cGammaTable r;
        r.Build(static_cast<unsigned long>(m), -type, params);
        out.swap(r);
        return out;
    }
    cGammaTable r;
    std::copy(out.params, out.params + 10, r.params); // the output keeps its parameters
    r.table.resize(static_cast<size_t>(m));
    const cLinearIpol1D ipol(Entries());
    for (int i = 0; i < m; ++i) {
        // Spreads the m entries evenly over 0..65535: with 256 entries, entry 1 asks for the input
        // that yields 257.
        const float x = m > 1 ? static_cast<float>(i) * 65535.0f / static_cast<float>(m - 1) : 0.0f;
        r.table[static_cast<size_t>(i)] = ipol.EvalReverse016(RoundToWord(x), table.data());
    }
    out.swap(r);
    return out;
}

void cGammaTable::Resample(unsigned long entries)
{
    if (table.size() == entries)
        return;
    // The samples stay on the 0..65535 scale, hence the maximum of 65535 on the way back. The swap
    // also replaces type, CRC and parameters with defaults; a curve that already has the size
    // keeps its parametric form.
    const cSampledCurve samples(*this, static_cast<int>(std::min<unsigned long>(entries, 0x7FFFFFFF)));
    cGammaTable r(samples, 65535.0f);
    swap(r);
}

cGammaTable& cGammaTable::Join(const cGammaTable& a, const cGammaTable& b)
{
    cGammaTable r;
    r.table.resize(256);
    const cLinearIpol1D ia(a.Entries());
    const cLinearIpol1D ib(b.Entries());
    for (int i = 0; i < 256; ++i) {
        // 257 * 255 = 65535, so the 256 steps reach both ends of the range exactly.
        const uint16_t x = static_cast<uint16_t>(257 * i);
        r.table[static_cast<size_t>(i)] = ib.EvalReverse016(ia.Eval016(x, a.table.data()), b.table.data());
    }
    swap(r); // a or b may be this curve
    return *this;
}

void cGammaTable::FromLstarToXYZ(cGammaTable* xyz) const
{
    std::vector<uint16_t> tx(4096), ty(4096), tz(4096);
    const cLinearIpol1D ipol(Entries());
    for (int i = 0; i < 4096; ++i) {
        const uint16_t x = RoundToWord(static_cast<double>(i) * 65535.0 / 4095.0);
        const float l = static_cast<float>(ipol.Eval016(x, table.data())) * 100.0f * (1.0f / 65535.0f);
        sCIEXYZ c;
        c.Set(sCIELab(l, 0.0f, 0.0f));
        // The D50 white is X 0.9642, Y 1, Z 0.8249; dividing by it puts X and Z on the same scale
        // as Y.
        tx[static_cast<size_t>(i)] = RoundToWord(static_cast<double>(c.X) * 65535.0 / 0.9642);
        ty[static_cast<size_t>(i)] = RoundToWord(static_cast<double>(c.Y) * 65535.0);
        tz[static_cast<size_t>(i)] = RoundToWord(static_cast<double>(c.Z) * 65535.0 / 0.8249);
    }
    // Written only now: `xyz` may include this curve.
    std::vector<uint16_t>* tables[3] = {&tx, &ty, &tz};
    for (int k = 0; k < 3; ++k) {
        xyz[k].crc = 0;
        xyz[k].type = 0;
        xyz[k].table.swap(*tables[k]);
    }
}

void cGammaTable::CreateLabPrelinearization(cGammaTable* curves)
{
    cGammaTable l;
    l.table.resize(257);
    for (int k = 0; k < 256; ++k)
        l.table[static_cast<size_t>(k)] = static_cast<uint16_t>(257 * k);
    // Version 2 Lab stores L* 100 as 0xFF00, which falls at 65280 * 256 / 65535, just past entry
    // 255. Entries 255 and 256 both hold 65535, so that input already gives full scale.
    l.table[256] = 0xFFFF;
    curves[0].swap(l);
    const float one = 1.0f;
    curves[1].Build(257, 1, &one);
    curves[2] = curves[1];
}

unsigned long ResampleCurveSet(cGammaTable* curves, int count)
{
    unsigned long largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max<unsigned long>(largest, curves[i].table.size());
    // Needs the maximum from a complete first pass. Curves already at that size are left
    // untouched.
    for (int i = 0; i < count; ++i)
        curves[i].Resample(largest);
    return largest;
}

} // namespace CMM
} // namespace Ombri
