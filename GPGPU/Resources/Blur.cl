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
// third-order filter along each column, cost independent of sigma. c = (B, b1/b0,
// b2/b0, b3/b0). The forward values go to the scratch image, which has the pitch
// of the image the pass reads.
#define FORWARD(X, W, N, PITCH)                                                                                     \
    {                                                                                                              \
        float w0 = X(0), w1 = 0.0f, w2 = 0.0f;                                                                     \
        W(0) = w0;                                                                                                 \
        if (N > 1) {                                                                                               \
            w1 = c.x * X(1) + (c.y + c.z + c.w) * w0;                                                              \
            W(1) = w1;                                                                                             \
        }                                                                                                          \
        if (N > 2) {                                                                                               \
            w2 = c.x * X(2) + c.y * w1 + (c.z + c.w) * w0;                                                         \
            W(2) = w2;                                                                                             \
        }                                                                                                          \
        for (int n = 3; n < N; ++n) {                                                                              \
            const float w = c.x * X(n) + c.y * w2 + c.z * w1 + c.w * w0;                                           \
            W(n) = w;                                                                                              \
            w0 = w1;                                                                                               \
            w1 = w2;                                                                                               \
            w2 = w;                                                                                                \
        }                                                                                                          \
    }

__kernel __attribute__((reqd_work_group_size(32, 1, 1))) void
BlurFastCol(__global const CT_Type* in, int4 inRect, int inPitch, __global float* mid, int4 midRect, int midPitch,
            __global float* scratch, float4 c, int channel)
{
    const int gx = get_global_id(0);
    const int inW = inRect.z - inRect.x;
    const int N = inRect.w - inRect.y;
    if (gx >= inW)
        return;
    __global const CT_Type* plane = in + (size_t)channel * (size_t)N * (size_t)inPitch;
#define XC(n) convert_float(plane[(size_t)(n) * inPitch + gx])
#define WC(n) scratch[(size_t)(n) * inPitch + gx]
    FORWARD(XC, WC, N, inPitch)
    // Backward; only the output's rows are written (transposed).
    const int first = midRect.x - inRect.y; // first output row, as input row index
    const int last = midRect.z - inRect.y;  // one past the last
    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;  // y[n+1], y[n+2], y[n+3]
    for (int n = N - 1; n >= 0 && n >= first; --n) {
        float y;
        if (n == N - 1)
            y = WC(n);
        else if (n == N - 2)
            y = c.x * WC(n) + (c.y + c.z + c.w) * y1;
        else if (n == N - 3)
            y = c.x * WC(n) + c.y * y1 + (c.z + c.w) * y2;
        else
            y = c.x * WC(n) + c.y * y1 + c.z * y2 + c.w * y3;
        y3 = y2;
        y2 = y1;
        y1 = y;
        if (n < last)
            mid[(size_t)gx * midPitch + (n - first)] = y;
    }
#undef XC
#undef WC
}

__kernel __attribute__((reqd_work_group_size(32, 1, 1))) void
BlurFastRow(__global const float* mid, int4 midRect, int midPitch, __global CT_Type* out, int4 outRect, int outPitch,
            __global float* scratch, float4 c, int channel, int clamped)
{
    const int gx = get_global_id(0);          // output row
    const int rows = midRect.z - midRect.x;   // output rows
    const int N = midRect.w - midRect.y;      // input columns
    if (gx >= rows)
        return;
    const int outH = outRect.w - outRect.y;
    __global CT_Type* plane = out + (size_t)channel * (size_t)outH * (size_t)outPitch;
#define XR(n) mid[(size_t)(n) * midPitch + gx]
#define WR(n) scratch[(size_t)(n) * midPitch + gx]
    FORWARD(XR, WR, N, midPitch)
    const int first = outRect.x - midRect.y;
    const int last = outRect.z - midRect.y;
    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;
    for (int n = N - 1; n >= 0 && n >= first; --n) {
        float y;
        if (n == N - 1)
            y = WR(n);
        else if (n == N - 2)
            y = c.x * WR(n) + (c.y + c.z + c.w) * y1;
        else if (n == N - 3)
            y = c.x * WR(n) + c.y * y1 + (c.z + c.w) * y2;
        else
            y = c.x * WR(n) + c.y * y1 + c.z * y2 + c.w * y3;
        y3 = y2;
        y2 = y1;
        y1 = y;
        if (n < last)
            plane[(size_t)gx * outPitch + (n - first)] = clamped ? CT_clamped(y) : (CT_Type)(y);
    }
#undef XR
#undef WR
}
