// The Clarifex program, built once per sample type with the compute layer's CT_ definitions.
// ---- Smart Correction and Prepress kernels ----
//
// Both follow the processor passes operation for operation, in the same order
// and without fused multiply-adds, so that a user who switches the GPU on sees
// the processor's picture: integer samples are stored nearest with ties to
// even and saturating, float samples clamped to 0..1 (NaN to 0).

#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable
#pragma OPENCL FP_CONTRACT OFF

#ifdef WG64
#define RM_WG 8
#else
#define RM_WG 16
#endif

// ---- Smart Correction ----

typedef struct {
    float nShadowAmount;
    float nLightAmount;
} SL_Param;

#define SL_HueCount 7
#define SL_ColorCount 6
#define SL_ColorGray 6
#define SL_DL 0.4f
#define SL_ShadowWidth 0.25f
#define SL_TwoPi 6.2831855f
#define SL_QuarterPi 0.785398163f

// A source sample as a float: a float that is not finite reads as 0 (NaN,
// -inf) or 1 (+inf).
inline float rmRead(CT_Type v)
{
#if CT_integralValue
    return convert_float(v);
#else
    if (isnan(v) || v == -INFINITY)
        return 0.0f;
    if (v == INFINITY)
        return 1.0f;
    return v;
#endif
}

inline CT_Type rmStore(float d)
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

inline float slPow4(float x)
{
    const float x2 = x * x;
    return x2 * x2;
}

inline float slRoot(float a)
{
    return sqrt(a > 0.0f ? a : 0.0f);
}

inline SL_Param slLerp(float c, SL_Param a, SL_Param b)
{
    SL_Param r;
    r.nShadowAmount = a.nShadowAmount + c * (b.nShadowAmount - a.nShadowAmount);
    r.nLightAmount = a.nLightAmount + c * (b.nLightAmount - a.nLightAmount);
    return r;
}

// A hue position that rounded to 6 (or is not a number) is red: the grey pair
// belongs to unsaturated pixels only.
inline SL_Param slHueMix(float h6, float s, __local const SL_Param* p)
{
    if (!(h6 < 6.0f) || !(h6 >= 0.0f))
        h6 = 0.0f;
    const int h0 = (int)h6;
    const int h1 = h0 + 1 >= SL_ColorCount ? 0 : h0 + 1;
    return slLerp(slPow4(1.0f - s), slLerp(h6 - (float)h0, p[h0], p[h1]), p[SL_ColorGray]);
}

inline float slDeltaY(float y0, float m, SL_Param p)
{
    const float y = (y0 > 0.0f ? (y0 < m ? y0 : m) : 0.0f) / m;
    float delta = 0.0f;
    if (p.nShadowAmount > 0.0f) {
        float ds = SL_DL * p.nShadowAmount;
        if (y > SL_ShadowWidth) {
            const float q = (1.0f - y) / (1.0f - SL_ShadowWidth);
            ds = ds * slPow4(q) * (5.0f - 4.0f * q);
        }
        delta = delta + ds;
    }
    if (p.nLightAmount > 0.0f) {
        float dl = SL_DL * p.nLightAmount;
        if (y < 1.0f - SL_ShadowWidth) {
            const float q = y / (1.0f - SL_ShadowWidth);
            dl = dl * slPow4(q) * (5.0f - 4.0f * q);
        }
        delta = delta - dl;
    }
    return delta * m;
}

inline SL_Param slParamRGB(float rr, float gg, float bb, float m, __local const SL_Param* p)
{
    const float r = rr / m, g = gg / m, b = bb / m;
    const float i = (r + g + b) / 3.0f;
    const float mn = min(r, min(g, b));
    const float s = mn > 0.0f ? 1.0f - mn / i : 1.0f;
    const float d = 2.0f * ((r - g) * (r - g) + (r - b) * (r - b) + (g - b) * (g - b));
    if (d == 0.0f)
        return p[SL_ColorGray];
    float u = (2.0f * r - g - b) / sqrt(d);
    u = u < -1.0f ? -1.0f : (u > 1.0f ? 1.0f : u);
    const float theta = acos(u);
    const float h = b <= g ? theta : SL_TwoPi - theta;
    if (h < 0.0f)
        return p[SL_ColorGray];
    return slHueMix(6.0f * h / SL_TwoPi, s, p);
}

// a and b measured from the image model's neutral (128, 0x8080, 128/255).
inline SL_Param slParamLAB(float a, float b, float neutral, float halfRange, __local const SL_Param* p)
{
    const float fa = a - neutral, fb = b - neutral;
    if (fa == 0.0f && fb == 0.0f)
        return p[SL_ColorGray];
    const float s = min(1.0f, max(fabs(fa), fabs(fb)) / halfRange);
    float h = atan2(fb, fa) - SL_QuarterPi;
    if (h < 0.0f)
        h = h + SL_TwoPi;
    return slHueMix(6.0f * h / SL_TwoPi, s, p);
}

// The stretch of Gray and L between the black and white points. Integer
// samples take the processor's rule: the points truncated to whole levels,
// the stretch in integers, truncated.
inline CT_Type slClipMono(CT_Type v, float bottom, float top)
{
    const float m = (float)CT_maxValue;
    const bool open = !(top > bottom);
#if CT_integralValue
    const float b = bottom > 0.0f ? min(bottom, m) : 0.0f;
    const float tp = top > 0.0f ? min(top, m) : 0.0f;
    const uint lo = (uint)(int)b;
    const uint hi = (uint)(int)tp;
    const uint range = open || !(tp > b) ? 0u : (uint)(int)(tp - b);
    const uint u = (uint)v;
    if (u <= lo)
        return (CT_Type)0;
    if (u >= hi || range == 0u)
        return (CT_Type)CT_maxValue;
    return (CT_Type)((u - lo) * (uint)CT_maxValue / range);
#else
    const float f = rmRead(v);
    if (f <= bottom)
        return 0.0f;
    if (open || f >= top)
        return 1.0f;
    return (f - bottom) / (top - bottom);
#endif
}

// The stretch of RGB: the luminance stretched, the chroma kept.
inline void slClipRGB(CT_Type* r, CT_Type* g, CT_Type* b, float bottom, float top)
{
    const float m = (float)CT_maxValue;
    const bool open = !(top > bottom);
    const float scale = open ? 0.0f : m / (top - bottom);
    const float fr = rmRead(*r), fg = rmRead(*g), fb = rmRead(*b);
    const float lum = 0.299f * fr + 0.587f * fg + 0.114f * fb;
    const float u = -0.16874f * fr - 0.33126f * fg + 0.5f * fb;
    const float v = 0.5f * fr - 0.41869f * fg - 0.08131f * fb;
    float ly;
    if (open) {
        ly = lum <= bottom ? 0.0f : m;
    } else {
        const float lifted = lum < bottom ? bottom : lum;
        ly = ((top < lifted ? top : lifted) - bottom) * scale;
    }
    *r = rmStore(ly + 1.402f * v);
    *g = rmStore(ly - 0.34414f * u - 0.71414f * v);
    *b = rmStore(ly + 1.772f * u);
}

// One work item per pixel of a megatile: the correction of the pixel's colour
// class, then (clip set) the stretch. ColorSpace 1 Gray, 2 RGB, 4 Lab.
__kernel __attribute__((reqd_work_group_size(RM_WG, RM_WG, 1))) void
ProcessPlain(__global CT_Type* InData, int4 InDesc, int InPitch, __global const float* Avg, int4 AvgDesc, int AvgPitch,
             __global const SL_Param* arr, int ColorSpace, int isCustomParams, int clip, float bottom, float top)
{
    __local SL_Param pairs[SL_HueCount];
    const int lid = get_local_id(0) + get_local_id(1) * RM_WG;
    if (lid < SL_HueCount)
        pairs[lid] = arr[lid];
    barrier(CLK_LOCAL_MEM_FENCE);

    const int x = get_global_id(0), y = get_global_id(1);
    if (x >= InDesc.z - InDesc.x || y >= InDesc.w - InDesc.y)
        return;
    const float m = (float)CT_maxValue;
    const size_t idx = (size_t)(InDesc.y + y) * (size_t)InPitch + (size_t)(InDesc.x + x);
    const size_t slice = (size_t)InPitch * (size_t)InDesc.w;
    const float y0 = Avg[(size_t)(AvgDesc.y + y) * (size_t)AvgPitch + (size_t)(AvgDesc.x + x)];

    if (ColorSpace == 1 || ColorSpace == 4) {
        SL_Param pair = pairs[ColorSpace == 1 ? SL_ColorGray : 0];
        if (ColorSpace == 4 && isCustomParams) {
#if CT_integralValue
            const float neutral = CT_maxValue == 255 ? 128.0f : 32896.0f;
#else
            const float neutral = 128.0f / 255.0f;
#endif
            pair = slParamLAB(rmRead(InData[idx + slice]), rmRead(InData[idx + 2 * slice]), neutral, m / 2.0f, pairs);
        }
        const float v = rmRead(InData[idx]);
        CT_Type out = rmStore(v + slDeltaY(y0, m, pair) * slRoot(v / m));
        if (clip)
            out = slClipMono(out, bottom, top);
        InData[idx] = out;
    } else if (ColorSpace == 2) {
        const float r = rmRead(InData[idx]), g = rmRead(InData[idx + slice]), b = rmRead(InData[idx + 2 * slice]);
        const SL_Param pair = isCustomParams ? slParamRGB(r, g, b, m, pairs) : pairs[0];
        const float lum = 0.299f * r + 0.587f * g + 0.114f * b;
        const float u = -0.16874f * r - 0.33126f * g + 0.5f * b;
        const float v = 0.5f * r - 0.41869f * g - 0.08131f * b;
        const float mean = (r + g + b) / (3.0f * m);
        float ly = lum + slDeltaY(y0, m, pair) * slRoot(mean);
        ly = ly > 0.0f ? (ly < m ? ly : m) : 0.0f;
        CT_Type R = rmStore(ly + 1.402f * v);
        CT_Type G = rmStore(ly - 0.34414f * u - 0.71414f * v);
        CT_Type B = rmStore(ly + 1.772f * u);
        if (clip)
            slClipRGB(&R, &G, &B, bottom, top);
        InData[idx] = R;
        InData[idx + slice] = G;
        InData[idx + 2 * slice] = B;
    }
}

// ---- Prepress (float variant) ----

// One half of the tone curve in the processor's float form: below `split`
// (the knot + 0.5) the first quartic, from there the second, each in powers
// of d minus its centre. Thirteen floats: split, centre and k[0..4] of the
// first piece, centre and k[0..4] of the second.
inline float fcHalf(__constant const float* c, float d, bool first)
{
    __constant const float* p = first ? c + 1 : c + 7;
    const float t = d - p[0];
    float h = p[5];
    h = h * t + p[4];
    h = h * t + p[3];
    h = h * t + p[2];
    h = h * t + p[1];
    return h;
}

// The input image and the fine and wide blurs give the output: the high-pass
// overlay, then (identity 0) the two half-curves, clamped to 0..1.
__kernel __attribute__((reqd_work_group_size(RM_WG, RM_WG, 1))) void
FastClx(__global const float* In, int4 InDesc, int InPitch, __global const float* Fine, int4 FineDesc, int FinePitch,
        __global const float* Wide, int4 WideDesc, int WidePitch, __global float* Out, int4 OutDesc, int OutPitch,
        float amount, __constant const float* curve, int identity)
{
    const int x = get_global_id(0), y = get_global_id(1);
    if (x >= OutDesc.z - OutDesc.x || y >= OutDesc.w - OutDesc.y)
        return;
    const float g = In[(size_t)(InDesc.y + y) * (size_t)InPitch + (size_t)(InDesc.x + x)];
    const float f = Fine[(size_t)(FineDesc.y + y) * (size_t)FinePitch + (size_t)(FineDesc.x + x)];
    const float w = Wide[(size_t)(WideDesc.y + y) * (size_t)WidePitch + (size_t)(WideDesc.x + x)];
    const size_t idx = (size_t)(OutDesc.y + y) * (size_t)OutPitch + (size_t)(OutDesc.x + x);

    const float hp = (f - w) * amount + 0.5f;
    const float v = hp < 0.5f ? g * (2.0f * hp) : (1.0f - g) * ((1.0f - hp) * -2.0f) + 1.0f;
    if (identity) {
        Out[idx] = !(v > 0.0f) ? 0.0f : (v < 1.0f ? v : 1.0f);
        return;
    }
    // Values at or beyond 0 and 1 skip the curve.
    if (!(v > 0.0f)) {
        Out[idx] = 0.0f;
        return;
    }
    if (v >= 1.0f) {
        Out[idx] = 1.0f;
        return;
    }
    const bool dark = v <= 0.5f;
    __constant const float* hc = dark ? curve : curve + 13;
    const float d = dark ? 2.0f * v : 2.0f * (1.0f - v);
    const float h = fcHalf(hc, d, d < hc[0]);
    const float r = dark ? 0.5f * h : 1.0f - 0.5f * h;
    Out[idx] = !(r > 0.0f) ? 0.0f : (r < 1.0f ? r : 1.0f);
}
