#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable

// The Clarifex program: the fast local Laplacian filter on a float luminance
// and the recombination of the colour channels with it. Built once per sample
// type with the CT_ definitions; the filter's kernels use the float variant
// only, the recombination every variant.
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

// The recombination of one colour channel of one megatile, in place: the
// filtered luminance times the channel's ratio to the luminance raised to s,
// saturated and rounded to nearest (ties to even) by CT_clamped. CMYK inks are
// processed as their complements. pr_down is not used here.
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
    const float sample = convert_float(AT(out, x, y, outDesc, outPitch));
    if (isCMYK) {
        const float v = (mx - sample) / mx;
        AT(out, x, y, outDesc, outPitch) = (CT_Type)(CT_maxValue) - CT_clamped(f * powr(v / yl, s) * mx);
    } else {
        const float v = sample / mx;
        AT(out, x, y, outDesc, outPitch) = CT_clamped(f * powr(v / yl, s) * mx);
    }
}

// ---- Smart Correction and Prepress kernels ----
