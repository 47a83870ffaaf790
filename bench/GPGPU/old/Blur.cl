#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable

// Separable Gaussian blur of one plane. Built once per sample type with the
// CT_ definitions (CT_Type the sample type, CT_clamped the saturating
// conversion). An image arrives as buffer, int4 (x, y of the launch origin
// inside the image, width, height) and pitch in elements; plane k starts at
// element k * height * pitch.
//
// Both variants run a vertical pass into a transposed float intermediate
// (its x runs over the output's rows, its y over the input's columns) and a
// horizontal pass from there into the output.

#ifdef WG64
#define WG 8
#else
#define WG 16
#endif

// Classic variant: explicit weights k[0..2r], taps outside the input are left
// out and the sum renormalised, so borders keep their level.
// Global sizes are rounded up to whole work-groups: items beyond the range
// still load their share of the strip and reach the barrier, and only then
// skip the arithmetic.
__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
BlurClassicCol(__global const CT_Type* in, int4 inDesc, int inPitch, __global float* mid, int4 midDesc, int midPitch,
               __constant float* weights, int radius, __local CT_Type* strip, int channel, int2 origin)
{
    const int lx = get_local_id(0), ly = get_local_id(1);
    const int gx = get_global_id(0), gy = get_global_id(1);
    const int rangeW = inDesc.z - inDesc.x;
    const int rangeH = midDesc.z;
    const int inH = inDesc.w;
    const int x = inDesc.x + gx;
    const int firstRow = inDesc.y + get_group_id(1) * WG - radius;
    __global const CT_Type* plane = in + (size_t)channel * (size_t)inH * (size_t)inPitch;
    const int rows = WG + 2 * radius;
    for (int k = ly; k < rows; k += WG) {
        const int iy = firstRow + k;
        CT_Type v = (CT_Type)0;
        if (gx < rangeW && iy >= 0 && iy < inH)
            v = plane[(size_t)iy * inPitch + x];
        strip[k * WG + lx] = v;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    if (gx >= rangeW || gy >= rangeH)
        return;
    float sum = 0.0f, taken = 0.0f;
    for (int t = 0; t <= 2 * radius; ++t) {
        const int iy = inDesc.y + gy + t - radius;
        if (iy >= 0 && iy < inH) {
            const float w = weights[t];
            sum += w * convert_float(strip[(ly + t) * WG + lx]);
            taken += w;
        }
    }
    mid[(size_t)(midDesc.y + gx) * midPitch + midDesc.x + gy] = sum / taken;
}

__kernel __attribute__((reqd_work_group_size(WG, WG, 1))) void
BlurClassicRow(__global const float* mid, int4 midDesc, int midPitch, __global CT_Type* out, int4 outDesc,
               int outPitch, __constant float* weights, int radius, __local float* strip, int channel, int2 origin,
               int clamped)
{
    const int lx = get_local_id(0), ly = get_local_id(1);
    const int gx = get_global_id(0), gy = get_global_id(1);
    const int rangeW = outDesc.z - outDesc.x;
    const int rangeH = outDesc.w - outDesc.y;
    const int inW = midDesc.w;  // input columns
    const int firstCol = midDesc.y + get_group_id(0) * WG - radius;
    const int cols = WG + 2 * radius;
    for (int k = lx; k < cols; k += WG) {
        const int ic = firstCol + k;
        float v = 0.0f;
        if (gy < rangeH && ic >= 0 && ic < inW)
            v = mid[(size_t)ic * midPitch + midDesc.x + gy];
        strip[k * WG + ly] = v;
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    if (gx >= rangeW || gy >= rangeH)
        return;
    float sum = 0.0f, taken = 0.0f;
    for (int t = 0; t <= 2 * radius; ++t) {
        const int ic = midDesc.y + gx + t - radius;
        if (ic >= 0 && ic < inW) {
            const float w = weights[t];
            sum += w * strip[(lx + t) * WG + ly];
            taken += w;
        }
    }
    const float v = sum / taken;
    __global CT_Type* plane = out + (size_t)channel * (size_t)outDesc.w * (size_t)outPitch;
    plane[(size_t)(outDesc.y + gy) * outPitch + outDesc.x + gx] = clamped ? CT_clamped(v) : (CT_Type)(v);
}

// Recursive variant (Young and van Vliet): a causal and an anti-causal
// third-order filter along each line, cost independent of sigma. c = (B, b1/b0,
// b2/b0, b3/b0). Both passes have one shape: a line of the source is a column
// (the input's, or the transposed intermediate's, that is an output row), and
// line i of the source becomes row i of the destination, so each pass also
// transposes. They differ only in the sample types at either end, hence one
// body, recursivePass, that both kernels call with the direction as a constant.
//
// A work item filters LANES neighbouring lines as one vector: each step of the
// recursion depends on the step before, so a single line leaves the arithmetic
// units waiting on that chain; side by side the lanes share it, and their
// samples are neighbours in memory. (A group-wide transpose through local
// memory was measured slower: the barrier it needs inside the line loop makes
// a CPU device save every item's state at each block.) Eight lanes and groups
// of 128 lines: on PoCL sixteen lanes gain another 14 % (measured again with
// the layout below) but leave a GPU with groups narrower than its SIMD width;
// the host launches with LANES as the block width (kRecursiveLanes in
// BlurGPUFilter.cpp, which also allocates the scratch by groups of 128 lines).
//
// What a sigma-50 megatile (754 x 754 in, 500 x 500 out) costs on PoCL, 6
// cores, and what was kept:
// - The forward values go to the scratch group by group: for each sample the
//   group's 128 lines side by side, so an item steps 512 bytes, not a row of
//   the image (3 KB, a page every step or two, which no prefetcher follows).
//   With the transposed stores below this took a megatile's two passes from
//   4.6 ms to 1.1 ms.
// - The backward results go to the destination in blocks of 8 x 8, transposed
//   in registers (storeBlock), one row of eight per destination row instead of
//   eight single stores per sample; the last rows of a line, a partial block
//   and lines past the last whole vector keep the single stores.
// - Each step adds the previous result last (one dependent multiply-add per
//   step instead of three): about a fifth less.
// - Forward values before the destination's first sample are not stored.
// What remains is mostly the driver's: on PoCL a launch costs 150 to 250 us
// whatever its size, and a megatile launches two.
#define LANES 8
#define RECURSIVE_WG (128 / LANES)
#if LANES == 16
typedef float16 floatL;
#define vloadL vload16
#define vstoreL vstore16
#define convert_floatL convert_float16
#elif LANES == 8
typedef float8 floatL;
#define vloadL vload8
#define vstoreL vstore8
#define convert_floatL convert_float8
#else
typedef float4 floatL;
#define vloadL vload4
#define vstoreL vstore4
#define convert_floatL convert_float4
#endif

floatL loadLines(const int fromSamples, __global const CT_Type* samples, __global const float* values, size_t at,
                 int valid)
{
    if (valid >= LANES)
        return fromSamples ? convert_floatL(vloadL(0, samples + at)) : vloadL(0, values + at);
    floatL v = (floatL)(0.0f);
    float* lane = (float*)&v;
    for (int j = 0; j < valid; ++j)
        lane[j] = fromSamples ? convert_float(samples[at + j]) : values[at + j];
    return v;
}

// One result into the destination: a float of the intermediate, or a sample.
void storeOut(const int toFloat, __global CT_Type* samples, __global float* values, size_t at, float v, int clamped)
{
    if (toFloat)
        values[at] = v;
    else
        samples[at] = clamped ? CT_clamped(v) : (CT_Type)(v);
}

// Eight results of the destination at once: a row of eight floats, or eight
// samples converted as storeOut converts one.
#define XCAT3(a, b, c) a##b##c
#define CAT3(a, b, c) XCAT3(a, b, c)
#if CT_integralValue
#define CLAMPED8(v) CAT3(convert_, CT_Type, 8_sat_rte)(v)
#else
#define CLAMPED8(v) clamp(v, 0.0f, 1.0f)
#endif
void storeOut8(const int toFloat, __global CT_Type* samples, __global float* values, size_t at, float8 v,
               int clamped)
{
    if (toFloat)
        vstore8(v, 0, values + at);
    else
        vstore8(clamped ? CLAMPED8(v) : CAT3(convert_, CT_Type, 8)(v), 0, samples + at);
}

// An 8 x 8 block of results into eight destination rows: r_k holds sample
// n0 + k of eight lines; row j receives line j's samples n0 .. n0 + 7 as one
// row of eight. The transpose is three rounds of pairwise shuffles.
__attribute__((always_inline)) void storeBlock(const int toFloat, __global CT_Type* samples, __global float* values, size_t at, int pitch,
                float8 r0, float8 r1, float8 r2, float8 r3, float8 r4, float8 r5, float8 r6, float8 r7,
                int clamped)
{
    const uint8 lo = (uint8)(0, 8, 1, 9, 4, 12, 5, 13), hi = (uint8)(2, 10, 3, 11, 6, 14, 7, 15);
    const float8 a0 = shuffle2(r0, r1, lo), a1 = shuffle2(r0, r1, hi);
    const float8 a2 = shuffle2(r2, r3, lo), a3 = shuffle2(r2, r3, hi);
    const float8 a4 = shuffle2(r4, r5, lo), a5 = shuffle2(r4, r5, hi);
    const float8 a6 = shuffle2(r6, r7, lo), a7 = shuffle2(r6, r7, hi);
    const uint8 pl = (uint8)(0, 1, 8, 9, 4, 5, 12, 13), ph = (uint8)(2, 3, 10, 11, 6, 7, 14, 15);
    const float8 b0 = shuffle2(a0, a2, pl), b1 = shuffle2(a0, a2, ph);
    const float8 b2 = shuffle2(a1, a3, pl), b3 = shuffle2(a1, a3, ph);
    const float8 b4 = shuffle2(a4, a6, pl), b5 = shuffle2(a4, a6, ph);
    const float8 b6 = shuffle2(a5, a7, pl), b7 = shuffle2(a5, a7, ph);
    const uint8 ql = (uint8)(0, 1, 2, 3, 8, 9, 10, 11), qh = (uint8)(4, 5, 6, 7, 12, 13, 14, 15);
    const size_t p = (size_t)pitch;
    storeOut8(toFloat, samples, values, at, shuffle2(b0, b4, ql), clamped);
    storeOut8(toFloat, samples, values, at + p, shuffle2(b1, b5, ql), clamped);
    storeOut8(toFloat, samples, values, at + 2 * p, shuffle2(b2, b6, ql), clamped);
    storeOut8(toFloat, samples, values, at + 3 * p, shuffle2(b3, b7, ql), clamped);
    storeOut8(toFloat, samples, values, at + 4 * p, shuffle2(b0, b4, qh), clamped);
    storeOut8(toFloat, samples, values, at + 5 * p, shuffle2(b1, b5, qh), clamped);
    storeOut8(toFloat, samples, values, at + 6 * p, shuffle2(b2, b6, qh), clamped);
    storeOut8(toFloat, samples, values, at + 7 * p, shuffle2(b3, b7, qh), clamped);
}

void recursivePass(const int fromSamples, __global const CT_Type* srcSamples, __global const float* srcFloat,
                   int srcPitch, int lines, int N, __global float* scratch, __global CT_Type* dstSamples,
                   __global float* dstFloat, int dstPitch, int first, int last, int clamped, float4 c)
{
    const int line = get_global_id(0) * LANES; // this item's first line
    const int valid = min(lines - line, LANES);
    if (valid <= 0)
        return;
    // The forward values of a group lie sample by sample, the items side by
    // side: an item steps through them with a short stride, and the group's
    // items touch neighbouring addresses at each step.
    __global float* ws = scratch + ((size_t)get_group_id(0) * N * RECURSIVE_WG + get_local_id(0)) * LANES;
#define SRC(n) loadLines(fromSamples, srcSamples, srcFloat, (size_t)(n) * srcPitch + line, valid)
#define WSET(n, v) vstoreL(v, 0, ws + (size_t)(n) * (RECURSIVE_WG * LANES))
#define W(n) vloadL(0, ws + (size_t)(n) * (RECURSIVE_WG * LANES))
    {
        floatL w0 = SRC(0), w1 = (floatL)(0.0f), w2 = (floatL)(0.0f);
        WSET(0, w0);
        if (N > 1) {
            w1 = c.x * SRC(1) + (c.y + c.z + c.w) * w0;
            WSET(1, w1);
        }
        if (N > 2) {
            w2 = c.x * SRC(2) + c.y * w1 + (c.z + c.w) * w0;
            WSET(2, w2);
        }
        // The backward pass stops at the destination's first sample: the
        // forward values before it are only carried, not kept.
        const int keep = max(3, min(first, N));
        for (int n = 3; n < keep; ++n) {
            const floatL w = c.y * w2 + (c.z * w1 + (c.w * w0 + c.x * SRC(n)));
            w0 = w1;
            w1 = w2;
            w2 = w;
        }
        for (int n = keep; n < N; ++n) {
            const floatL w = c.y * w2 + (c.z * w1 + (c.w * w0 + c.x * SRC(n)));
            WSET(n, w);
            w0 = w1;
            w1 = w2;
            w2 = w;
        }
    }
    // Backward, from the last sample down to the first one the destination
    // holds; sample n goes to destination position n - first of the item's rows.
    // The rows below `top` take the general step and are written; with all
    // lanes present they go in blocks of eight, transposed in registers, so
    // that each destination row receives eight neighbouring results at once.
    const int top = min(last, N - 3);
    const int blocks = ((LANES == 8 || LANES == 16) && valid == LANES && top > first) ? (top - first) / 8 : 0;
    const int stop = first + 8 * blocks;
    floatL y1 = (floatL)(0.0f), y2 = (floatL)(0.0f), y3 = (floatL)(0.0f); // y[n+1], y[n+2], y[n+3]
    for (int n = N - 1; n >= 0 && n >= stop; --n) {
        floatL y;
        if (n == N - 1)
            y = W(n);
        else if (n == N - 2)
            y = c.x * W(n) + (c.y + c.z + c.w) * y1;
        else if (n == N - 3)
            y = c.x * W(n) + c.y * y1 + (c.z + c.w) * y2;
        else
            y = c.y * y1 + (c.z * y2 + (c.w * y3 + c.x * W(n)));
        y3 = y2;
        y2 = y1;
        y1 = y;
        if (n < last) {
            const float* lane = (const float*)&y;
            size_t at = (size_t)line * dstPitch + (n - first);
            for (int j = 0; j < LANES; ++j, at += dstPitch)
                if (j < valid)
                    storeOut(fromSamples, dstSamples, dstFloat, at, lane[j], clamped);
        }
    }
#if LANES == 8 || LANES == 16
    for (int b = blocks - 1; b >= 0; --b) {
        const int n0 = first + 8 * b;
        const floatL r7 = c.y * y1 + (c.z * y2 + (c.w * y3 + c.x * W(n0 + 7)));
        const floatL r6 = c.y * r7 + (c.z * y1 + (c.w * y2 + c.x * W(n0 + 6)));
        const floatL r5 = c.y * r6 + (c.z * r7 + (c.w * y1 + c.x * W(n0 + 5)));
        const floatL r4 = c.y * r5 + (c.z * r6 + (c.w * r7 + c.x * W(n0 + 4)));
        const floatL r3 = c.y * r4 + (c.z * r5 + (c.w * r6 + c.x * W(n0 + 3)));
        const floatL r2 = c.y * r3 + (c.z * r4 + (c.w * r5 + c.x * W(n0 + 2)));
        const floatL r1 = c.y * r2 + (c.z * r3 + (c.w * r4 + c.x * W(n0 + 1)));
        const floatL r0 = c.y * r1 + (c.z * r2 + (c.w * r3 + c.x * W(n0)));
        y1 = r0;
        y2 = r1;
        y3 = r2;
        const size_t at = (size_t)line * dstPitch + (n0 - first);
#if LANES == 8
        storeBlock(fromSamples, dstSamples, dstFloat, at, dstPitch, r0, r1, r2, r3, r4, r5, r6, r7, clamped);
#else
        storeBlock(fromSamples, dstSamples, dstFloat, at, dstPitch, r0.lo, r1.lo, r2.lo, r3.lo, r4.lo, r5.lo,
                   r6.lo, r7.lo, clamped);
        storeBlock(fromSamples, dstSamples, dstFloat, at + 8 * (size_t)dstPitch, dstPitch, r0.hi, r1.hi, r2.hi,
                   r3.hi, r4.hi, r5.hi, r6.hi, r7.hi, clamped);
#endif
    }
#endif
#undef SRC
#undef WSET
#undef W
}

// Vertical pass: the input's columns into the intermediate's rows. inRect and
// midRect are the images' rectangles (left, top, right, bottom; the
// intermediate's x runs over the output's rows).
__kernel __attribute__((reqd_work_group_size(RECURSIVE_WG, 1, 1))) void
BlurFastCol(__global const CT_Type* in, int4 inRect, int inPitch, __global float* mid, int4 midRect, int midPitch,
            __global float* scratch, float4 c, int channel)
{
    const int inH = inRect.w - inRect.y;
    __global const CT_Type* plane = in + (size_t)channel * (size_t)inH * (size_t)inPitch;
    recursivePass(1, plane, 0, inPitch, inRect.z - inRect.x, inH, scratch, 0, mid, midPitch,
                  midRect.x - inRect.y, midRect.z - inRect.y, 0, c);
}

// Horizontal pass: the intermediate's columns (the output's rows) into the
// output's rows.
__kernel __attribute__((reqd_work_group_size(RECURSIVE_WG, 1, 1))) void
BlurFastRow(__global const float* mid, int4 midRect, int midPitch, __global CT_Type* out, int4 outRect, int outPitch,
            __global float* scratch, float4 c, int channel, int clamped)
{
    const int outH = outRect.w - outRect.y;
    __global CT_Type* plane = out + (size_t)channel * (size_t)outH * (size_t)outPitch;
    recursivePass(0, 0, mid, midPitch, midRect.z - midRect.x, midRect.w - midRect.y, scratch, plane, 0, outPitch,
                  outRect.x - midRect.y, outRect.z - midRect.y, clamped, c);
}
