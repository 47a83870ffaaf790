#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable
#pragma OPENCL FP_CONTRACT OFF

// The Clarifex program: the fast local Laplacian filter on a float luminance
// and the recombination of the colour channels with it. Built once per sample
// type with the CT_ definitions; the filter's kernels and Prepress use the
// float variant only and are left out of the others (the driver compiles
// every kernel a program holds), the recombination and Smart Correction are
// in every variant.
//
// An image arrives as buffer, int4 (x, y of the launch origin inside the
// image, width, height) and pitch in elements. The filter's kernels take an
// int2 origin first (the top-left corner of the chunk being launched) and
// address pixel (global id + origin).
//
// Global sizes are rounded up to whole work-groups: in the kernels with a
// local-memory exchange every item loads its share and reaches every barrier,
// and only the items inside the image do the arithmetic and the writes.

#ifdef WG64
#define WG 8
#else
#define WG 16
#endif

#define INSIDE(px, py, desc) ((px) >= 0 && (py) >= 0 && (px) < (desc).z && (py) < (desc).w)
#define AT(image, px, py, desc, pitch) \
    (image)[(size_t)((py) + (desc).y) * (size_t)(pitch) + (size_t)((px) + (desc).x)]

#if !CT_integralValue

// The table index of a luminance: trunc(x * n) clamped to 0..n; NaN, negative
// values and -inf give 0, +inf gives n (as the processor route).
__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
MakeIndices(int2 origin, __global ushort* out, int4 outDesc, int outPitch, __global const float* in, int4 inDesc,
            int inPitch, int n_discr)
{
    const int x = get_global_id(0) + origin.x, y = get_global_id(1) + origin.y;
    if (!INSIDE(x, y, outDesc))
        return;
    const float v = AT(in, x, y, inDesc, inPitch) * (float)n_discr;
    int index = 0;
    if (v >= (float)n_discr)
        index = n_discr;
    else if (v > 0.0f)
        index = (int)v;
    AT(out, x, y, outDesc, outPitch) = (ushort)index;
}

__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
Remap(int2 origin, __global float* out, int4 outDesc, int outPitch, __global const ushort* index, int4 indexDesc,
      int indexPitch, __global const float* table)
{
    const int x = get_global_id(0) + origin.x, y = get_global_id(1) + origin.y;
    if (!INSIDE(x, y, outDesc))
        return;
    AT(out, x, y, outDesc, outPitch) = table[AT(index, x, y, indexDesc, indexPitch)];
}

__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
Substract(int2 origin, __global float* out, int4 outDesc, int outPitch, __global const float* a, int4 aDesc,
          int aPitch, __global const float* b, int4 bDesc, int bPitch)
{
    const int x = get_global_id(0) + origin.x, y = get_global_id(1) + origin.y;
    if (!INSIDE(x, y, outDesc))
        return;
    AT(out, x, y, outDesc, outPitch) = AT(a, x, y, aDesc, aPitch) - AT(b, x, y, bDesc, bPitch);
}

__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
Sum(int2 origin, __global float* out, int4 outDesc, int outPitch, __global const float* a, int4 aDesc, int aPitch,
    __global const float* b, int4 bDesc, int bPitch)
{
    const int x = get_global_id(0) + origin.x, y = get_global_id(1) + origin.y;
    if (!INSIDE(x, y, outDesc))
        return;
    AT(out, x, y, outDesc, outPitch) = AT(a, x, y, aDesc, aPitch) + AT(b, x, y, bDesc, bPitch);
}

// The hat-weighted accumulation of one discretisation level into the output
// Laplacian level; the comparison is strict, as on the processor.
__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
CycleFunction(int2 origin, __global float* out, int4 outDesc, int outPitch, __global const float* pyr, int4 pyrDesc,
              int pyrPitch, __global const float* gauss, int4 gaussDesc, int gaussPitch, float step_discr,
              float discr_val, float coef_detail)
{
    const int x = get_global_id(0) + origin.x, y = get_global_id(1) + origin.y;
    if (!INSIDE(x, y, outDesc))
        return;
    const float v = fabs(AT(gauss, x, y, gaussDesc, gaussPitch) - discr_val);
    if (v < step_discr)
        AT(out, x, y, outDesc, outPitch) += (1.0f - v / step_discr) * coef_detail * AT(pyr, x, y, pyrDesc, pyrPitch);
}

// One vertical pass of the shrink (blur with the taps, every second row kept),
// written transposed: item (x, y) lands at column y, row x of the output, so
// the output's width is the shrunk height and its height the input's width.
// The group's input rows come through local memory; the same memory then
// holds the 16 x 16 exchange tile of the transposed write.
__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
BlurAndShrink(int2 origin, __global float* out, int4 outDesc, int outPitch, __global const float* in, int4 inDesc,
              int inPitch, __constant float* taps, int half_size, __local float* strip)
{
    const int lx = get_local_id(0), ly = get_local_id(1);
    const int gx0 = get_group_id(0) * WG + origin.x, gy0 = get_group_id(1) * WG + origin.y;
    const int x = gx0 + lx, y = gy0 + ly;
    const int inW = inDesc.z, inH = inDesc.w;
    const int r = half_size;
    const int rows = 2 * WG + 2 * r;
    const int firstRow = 2 * gy0 - r;
    for (int k = ly; k < rows; k += WG) {
        const int iy = firstRow + k;
        float v = 0.0f;
        if (x < inW && iy >= 0 && iy < inH)
            v = AT(in, x, iy, inDesc, inPitch);
        strip[k * WG + lx] = v;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    float value = 0.0f;
    if (x < inW && y < outDesc.z) {
        float sum = 0.0f, taken = 0.0f;
        for (int t = 0; t <= 2 * r; ++t) {
            const int iy = 2 * y - r + t;
            if (iy >= 0 && iy < inH) {
                const float w = taps[t];
                sum += w * strip[(2 * ly + t) * WG + lx];
                taken += w;
            }
        }
        value = sum / taken;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    strip[ly * WG + lx] = value;
    barrier(CLK_LOCAL_MEM_FENCE);
    // Item (lx, ly) writes the value of item (ly, lx): row gx0 + ly, column gy0 + lx.
    const int ox = gy0 + lx, oy = gx0 + ly;
    if (ox < outDesc.z && oy < outDesc.w && oy < inW)
        AT(out, ox, oy, outDesc, outPitch) = strip[lx * WG + ly];
}

// One vertical pass of the expansion (every row repeated twice and blurred, in
// polyphase form: rows 2l and 2l + 1 from input rows l - 1 .. l + 1 with the
// phases Pe and Po), written transposed as the shrink: item (x, y) gives the
// columns 2y and 2y + 1 of output row x, each only inside the output.
__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
BlurAndExpand(int2 origin, __global float* out, int4 outDesc, int outPitch, __global const float* in, int4 inDesc,
              int inPitch, __constant float* Pe, __constant float* Po, int half_size, __local float* strip)
{
    const int lx = get_local_id(0), ly = get_local_id(1);
    const int gx0 = get_group_id(0) * WG + origin.x, gy0 = get_group_id(1) * WG + origin.y;
    const int x = gx0 + lx, y = gy0 + ly;
    const int inW = inDesc.z, inH = inDesc.w;
    const int r = half_size;
    const int rows = WG + 2 * r;
    const int firstRow = gy0 - r;
    for (int k = ly; k < rows; k += WG) {
        const int iy = firstRow + k;
        float v = 0.0f;
        if (x < inW && iy >= 0 && iy < inH)
            v = AT(in, x, iy, inDesc, inPitch);
        strip[k * WG + lx] = v;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    float left = 0.0f, right = 0.0f;
    if (x < inW && y < inH) {
        float se = 0.0f, te = 0.0f, so = 0.0f, to = 0.0f;
        for (int t = 0; t <= 2 * r; ++t) {
            const int iy = y - r + t;
            if (iy >= 0 && iy < inH) {
                const float s = strip[(ly + t) * WG + lx];
                se += Pe[t] * s;
                te += Pe[t];
                so += Po[t] * s;
                to += Po[t];
            }
        }
        left = se / te;
        right = so / to;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    // Exchange tile: WG rows (the items' x) of 2 WG columns (2y, 2y + 1).
    strip[lx * 2 * WG + 2 * ly] = left;
    strip[lx * 2 * WG + 2 * ly + 1] = right;
    barrier(CLK_LOCAL_MEM_FENCE);
    const int oy = gx0 + ly;
    for (int part = 0; part < 2; ++part) {
        const int c = part * WG + lx;
        const int ox = 2 * gy0 + c;
        if (ox < outDesc.z && oy < outDesc.w && oy < inW)
            AT(out, ox, oy, outDesc, outPitch) = strip[ly * 2 * WG + c];
    }
}

#endif // !CT_integralValue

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

// The recombination of one colour channel of one megatile, in place: the
// filtered luminance times the channel's ratio to the luminance raised to s,
// saturated and rounded to nearest (ties to even) by CT_clamped. CMYK inks are
// processed as their complements; a float sample that is not finite is read
// as the processor reads it (rmRead). pr_down is not used here.
__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
ImageFLSyntheses(__global CT_Type* out, int4 outDesc, int outPitch, __global const float* lum, int4 lumDesc,
                 int lumPitch, __global const float* flt, int4 fltDesc, int fltPitch, float s, float pr_down,
                 int isCMYK)
{
    (void)pr_down;
    const int x = get_global_id(0), y = get_global_id(1);
    if (!INSIDE(x, y, outDesc))
        return;
    const float mx = (float)CT_maxValue;
    const float yl = AT(lum, x, y, lumDesc, lumPitch) + 0.01f;
    const float f = AT(flt, x, y, fltDesc, fltPitch);
    const float sample = rmRead(AT(out, x, y, outDesc, outPitch));
    if (isCMYK) {
        const float v = (mx - sample) / mx;
        AT(out, x, y, outDesc, outPitch) = (CT_Type)(CT_maxValue) - CT_clamped(f * powr(v / yl, s) * mx);
    } else {
        const float v = sample / mx;
        AT(out, x, y, outDesc, outPitch) = CT_clamped(f * powr(v / yl, s) * mx);
    }
}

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

// >>> hue angle: shared with the processor's pass
// The angle of the vector (x, y) from the positive x axis, counter-clockwise,
// in radians, from 0 up to 2 pi; 0 for (0, 0). Plain float operations in a
// fixed order and no library function, so that every compiler finds the same
// float: the processor's pass compiles this very text (the build copies the
// lines between the two markers into a header of modes/shadow). The octant's
// tangent t in 0..1, folded to |z| <= tan(pi / 8) around pi / 4, and
// atan(z) = z + z^3 P(z^2): a polynomial fitted to atan over that range, off
// by less than a unit in the last place; the whole angle by at most 5.1e-7.
inline float slHueAngle(float x, float y)
{
    const float ax = x < 0.0f ? -x : x;
    const float ay = y < 0.0f ? -y : y;
    const int steep = ay > ax;
    const float lo = steep ? ax : ay;
    const float hi = steep ? ay : ax;
    if (!(hi > 0.0f))
        return 0.0f;
    const float t = lo / hi;
    const int folded = t > 0.41421357f;
    const float z = folded ? (t - 1.0f) / (t + 1.0f) : t;
    const float z2 = z * z;
    float p = -0.060773578f;
    p = p * z2 + 0.105934344f;
    p = p * z2 - 0.14243475f;
    p = p * z2 + 0.19998468f;
    p = p * z2 - 0.33333316f;
    float a = z + z * z2 * p;
    if (folded)
        a = 0.78539819f + a;
    if (steep)
        a = 1.5707964f - a;
    if (x < 0.0f)
        a = 3.1415927f - a;
    if (y < 0.0f)
        a = 6.2831855f - a;
    return a;
}
// <<< hue angle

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
    // The HSI hue: the angle of (2r - g - b, sqrt(3) (g - b)), whose cosine
    // is (2r - g - b) / sqrt(d).
    const float h = slHueAngle(2.0f * r - g - b, 1.7320508f * (g - b));
    return slHueMix(6.0f * h / SL_TwoPi, s, p);
}

// a and b measured from the image model's neutral (128, 0x8080, 128/255).
inline SL_Param slParamLAB(float a, float b, float neutral, float halfRange, __local const SL_Param* p)
{
    const float fa = a - neutral, fb = b - neutral;
    if (fa == 0.0f && fb == 0.0f)
        return p[SL_ColorGray];
    const float s = min(1.0f, max(fabs(fa), fabs(fb)) / halfRange);
    float h = slHueAngle(fa, fb) - SL_QuarterPi;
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

#if !CT_integralValue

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

#endif // !CT_integralValue
