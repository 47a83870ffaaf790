// The post-processing program, built once per sample type with the compute
// layer's CT_ definitions and get_type naming the sample reader of the type.
// The post-processing runs on the processor; these kernels do the same work
// as its tile passes, sample for sample, on planar images: channel k of an
// image of InDesc.w rows of InPitch elements starts at k * InDesc.w * InPitch.
// Stores round to nearest with ties to even and saturate.

#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable
#pragma OPENCL FP_CONTRACT OFF

#ifdef WG64
#define PF_WG 8
#else
#define PF_WG 16
#endif

// Samples as floats; float samples that are not finite read as 0 (NaN, -inf)
// or 1 (+inf).
inline float get_uchar(uchar v)
{
    return convert_float(v);
}
inline float get_ushort(ushort v)
{
    return convert_float(v);
}
inline float get_float(float v)
{
    if (isnan(v) || v == -INFINITY)
        return 0.0f;
    if (v == INFINITY)
        return 1.0f;
    return v;
}

inline CT_Type pfStore(float d)
{
    if (!(d > 0.0f))
        return (CT_Type)0;
    if (d >= (float)CT_maxValue)
        return (CT_Type)CT_maxValue;
#if CT_integralValue
    return CT_round(d);
#else
    return d;
#endif
}

inline float pfUnit(float v)
{
    const float x = get_float(v);
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// The lookup of one sample in a table of n entries on a 0..1 scale: 8-bit
// entry by entry, 16-bit with 32 integer steps between entries, float by
// linear interpolation; in sample units, unrounded.
inline float pfLookup(__global const float* t, int n, float x)
{
#if CT_integralValue
    if (CT_maxValue == 255)
        return t[(int)x] * 255.0f;
    const ulong s = 32ul * (ulong)(n - 1) * (ulong)x / 65535ul;
    const int it = (int)(s / 32ul);
    const uint dt = (uint)(s % 32ul);
    if (dt == 0u)
        return t[it] * 65535.0f;
    return ((float)(32u - dt) * t[it] + (float)dt * t[it + 1]) * 65535.0f / 32.0f;
#else
    const int last = n - 1;
    const float s = (float)last * pfUnit(x);
    const int it = (int)s;
    if (it >= last)
        return t[last];
    const float f = s - (float)it;
    return (1.0f - f) * t[it] + f * t[it + 1];
#endif
}

// Table ch_t of the concatenated tables applied to channel ch; inv looks inks
// up as lightness.
__kernel __attribute__((reqd_work_group_size(PF_WG, PF_WG, 1))) void
LBCG(__global CT_Type* InData, int4 InDesc, int InPitch, __global const float* table, int table_size, int ch,
     int ch_t, int inv)
{
    const int x = get_global_id(0), y = get_global_id(1);
    if (x >= InDesc.z - InDesc.x || y >= InDesc.w - InDesc.y)
        return;
    const size_t idx = (size_t)ch * (size_t)InDesc.w * (size_t)InPitch + (size_t)(InDesc.y + y) * (size_t)InPitch +
                       (size_t)(InDesc.x + x);
    __global const float* t = table + (size_t)ch_t * (size_t)table_size;
    const float m = (float)CT_maxValue;
#if CT_integralValue
    const float v = get_type(InData[idx]);
    if (inv)
        InData[idx] = (CT_Type)CT_maxValue - pfStore(pfLookup(t, table_size, m - v));
    else
        InData[idx] = pfStore(pfLookup(t, table_size, v));
#else
    const float v = InData[idx];
    const float r = inv ? 1.0f - pfLookup(t, table_size, 1.0f - pfUnit(v)) : pfLookup(t, table_size, v);
    InData[idx] = pfStore(r * m);
#endif
}

// The saturation of RGB through HSL, channels 0, 1 and 2.
__kernel __attribute__((reqd_work_group_size(PF_WG, PF_WG, 1))) void
SatRGB(__global CT_Type* InData, int4 InDesc, int InPitch, float Saturation)
{
    const int x = get_global_id(0), y = get_global_id(1);
    if (x >= InDesc.z - InDesc.x || y >= InDesc.w - InDesc.y)
        return;
    const size_t slice = (size_t)InDesc.w * (size_t)InPitch;
    const size_t idx = (size_t)(InDesc.y + y) * (size_t)InPitch + (size_t)(InDesc.x + x);
    const float full = (float)CT_maxValue;
    const float s = Saturation;
    const float power = s >= 0.0f ? 1.0f / (1.0f + s) : 1.0f;
#if CT_integralValue
    const float inv = 1.0f / full;
    float r = get_type(InData[idx]) * inv;
    float g = get_type(InData[idx + slice]) * inv;
    float b = get_type(InData[idx + 2 * slice]) * inv;
#else
    float r = get_type(InData[idx]);
    float g = get_type(InData[idx + slice]);
    float b = get_type(InData[idx + 2 * slice]);
#endif
    const float cmax = max(r, max(g, b));
    const float cmin = min(r, min(g, b));
    const float l = (cmax + cmin) * 0.5f;
    float hue = 0.0f, sat = 0.0f;
    if (cmax != cmin) {
        const float d = cmax - cmin;
        const float den = l < 0.5f ? cmax + cmin : 2.0f - cmax - cmin;
        sat = den != 0.0f ? d / den : 0.0f;
        if (r >= cmax)
            hue = (g - b) / d;
        else if (g >= cmax)
            hue = 2.0f + (b - r) / d;
        else
            hue = 4.0f + (r - g) / d;
        hue /= 6.0f;
        if (hue < 0.0f)
            hue += 1.0f;
    }
    if (s < 0.0f)
        sat *= 1.0f + s;
    else if (sat > 0.0f)
        sat = pow(sat, power);
    if (sat == 0.0f) {
        r = g = b = l;
    } else {
        const float d2 = l <= 0.5f ? sat * l : sat * (1.0f - l);
        const float hi = l + d2;
        const float lo = 2.0f * l - hi;
        const float d = 2.0f * d2;
        float h6 = 6.0f * hue;
        if (h6 < 0.0f)
            h6 += 6.0f;
        if (h6 <= 1.0f || h6 > 5.0f) {
            if (h6 > 5.0f)
                h6 -= 6.0f;
            r = hi;
            if (h6 < 0.0f) {
                g = lo;
                b = lo - h6 * d;
            } else {
                b = lo;
                g = lo + h6 * d;
            }
        } else if (h6 <= 3.0f) {
            h6 -= 2.0f;
            g = hi;
            if (h6 < 0.0f) {
                b = lo;
                r = lo - h6 * d;
            } else {
                r = lo;
                b = lo + h6 * d;
            }
        } else {
            h6 -= 4.0f;
            b = hi;
            if (h6 < 0.0f) {
                r = lo;
                g = lo - h6 * d;
            } else {
                g = lo;
                r = lo + h6 * d;
            }
        }
    }
    InData[idx] = pfStore(r * full);
    InData[idx + slice] = pfStore(g * full);
    InData[idx + 2 * slice] = pfStore(b * full);
}

// The chroma step of Lab on channels 1 and 2: a and b measured from the image
// model's neutral (128, 0x8080, 128/255), the chroma taken without wrapping
// and looked up at most at the table's last entry, the new a and b clamped.
__kernel __attribute__((reqd_work_group_size(PF_WG, PF_WG, 1))) void
SatLAB(__global CT_Type* InData, int4 InDesc, int InPitch, __global const float* table, int table_size)
{
    const int x = get_global_id(0), y = get_global_id(1);
    if (x >= InDesc.z - InDesc.x || y >= InDesc.w - InDesc.y)
        return;
    const size_t slice = (size_t)InDesc.w * (size_t)InPitch;
    const size_t ia = slice + (size_t)(InDesc.y + y) * (size_t)InPitch + (size_t)(InDesc.x + x);
    const size_t ib = ia + slice;
#if CT_integralValue
    const long full = CT_maxValue;
    const long centre = CT_maxValue == 255 ? 128 : 0x8080;
    const long da = (long)InData[ia] - centre;
    const long db = (long)InData[ib] - centre;
    const long chroma = 2 * max(da < 0 ? -da : da, db < 0 ? -db : db);
    if (chroma == 0)
        return;
    const long c = min(chroma, full);
    const long nc = (long)pfStore(pfLookup(table, table_size, (float)c));
    InData[ia] = (CT_Type)min(full, max(0l, da * nc / c + centre));
    InData[ib] = (CT_Type)min(full, max(0l, db * nc / c + centre));
#else
    const float centre = 128.0f / 255.0f;
    const float da = get_type(InData[ia]) - centre;
    const float db = get_type(InData[ib]) - centre;
    const float chroma = 2.0f * max(fabs(da), fabs(db));
    if (chroma == 0.0f)
        return;
    const float c = min(chroma, 1.0f);
    const float nc = pfLookup(table, table_size, c);
    InData[ia] = pfStore(da * nc / c + centre);
    InData[ib] = pfStore(db * nc / c + centre);
#endif
}
