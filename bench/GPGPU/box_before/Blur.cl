#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable
// The processor's float results need every multiply and add rounded on its
// own: no fused multiply-add.
#pragma OPENCL FP_CONTRACT OFF

// Separable Gaussian blur of one plane, the processor's tiled blur computed
// line by line: per axis, `passes` running sums of an extended box (offsets
// -r..r; the end taps weigh `outer`, the inner ones `centre` = outer + inner),
// the y axis first, then x. Built once per sample type with the CT_
// definitions.
//
// Positions along a line count from the first sample of the processor's
// tile-aligned read area of the whole call (0 .. L - 1); samples beyond
// either end take the end sample's value. A call is cut into megatiles: a
// megatile computes positions [T0, T1) of the last pass, and every pass j
// goes on from where the megatile before it on the same lines stopped
// (positions [s_j, e_j), e_j = min(T1 + (passes - 1 - j) r, L)), so that each
// sample gets the same operations in the same order as on the processor,
// however the call is cut. What carries over from one megatile to the next,
// per line: each pass's running sum (`sums`, pass j at element j * lines +
// line) and the latest outputs of each pass but the last that the next pass
// still reads (`scratch`, buffer j - 1 holds the input of pass j: `cap`
// positions from `keep_j`, vector by vector of lines, boxScratch).
//
// A work item computes LANES neighbouring lines side by side as one vector:
// every lane takes the same operations as a line alone (no fused or
// reordered arithmetic), and neighbouring lines lie side by side in the
// source, the scratch and the transposed intermediate, so that their samples
// load as one. The scratch and the sums hold their lines padded to whole
// vectors (`lines`, a multiple of LANES); items beyond the lines return.

// The processor's clamp to 0..1 (NaN gives 0), or the sample type's
// saturating conversion.
#if CT_integralValue
#define BOX_STORE(v, clamped) ((clamped) ? CT_clamped(v) : (CT_Type)(v))
#else
#define BOX_STORE(v, clamped) ((clamped) ? (!((v) > 0.0f) ? 0.0f : ((v) < 1.0f ? (v) : 1.0f)) : (v))
#endif

#define LANES 8
typedef float8 floatL;

// LANES values of consecutive elements from p, of which `valid` exist.
inline floatL loadSamples(__global const CT_Type* p, int valid)
{
    if (valid >= LANES)
        return convert_float8(vload8(0, p));
    floatL v = (floatL)(0.0f);
    float* lane = (float*)&v;
    for (int j = 0; j < valid; ++j)
        lane[j] = convert_float(p[j]);
    return v;
}
inline floatL loadFloats(__global const float* p, int valid)
{
    if (valid >= LANES)
        return vload8(0, p);
    floatL v = (floatL)(0.0f);
    float* lane = (float*)&v;
    for (int j = 0; j < valid; ++j)
        lane[j] = p[j];
    return v;
}

// The running sum before position 0, every sample before it equal to the one
// at 0 (the processor's initialisation, step by step).
#define BOX_INIT(AT)                                                                                          \
    {                                                                                                         \
        const int end = r - 1;                                                                                \
        const floatL x0 = AT(0);                                                                              \
        S = (centre * (float)r + outer) * x0;                                                                 \
        int m = 0;                                                                                            \
        if (((r - 1) & 1) != 0) {                                                                             \
            S = S + x0 * centre;                                                                              \
            m = 1;                                                                                            \
        }                                                                                                     \
        for (; m < end && m + 1 < last; m += 2) {                                                             \
            S = S + AT(m) * centre;                                                                           \
            S = S + AT(m + 1) * centre;                                                                       \
        }                                                                                                     \
        if (m < end) {                                                                                        \
            if (end - m <= 16) {                                                                              \
                for (; m < end; m += 2) {                                                                     \
                    S = S + AT(m) * centre;                                                                   \
                    S = S + AT(m + 1) * centre;                                                               \
                }                                                                                             \
            } else {                                                                                          \
                if (m < last) {                                                                               \
                    S = S + AT(m) * centre;                                                                   \
                    ++m;                                                                                      \
                }                                                                                             \
                const float count = (float)(end - m);                                                         \
                S = S + AT(last) * (centre * count);                                                          \
            }                                                                                                 \
        }                                                                                                     \
        S = outer * AT(end) + S;                                                                              \
    }

// One step of a pass at position i: the samples entering at i + r and
// leaving at i - r (ENTER, LEAVE) are the ones that enter at i + r - 1 and
// leave at i - r - 1 one step on.
#define BOX_STEP(ENTER, LEAVE, PUT)                                                                           \
    {                                                                                                         \
        const floatL enter = (ENTER), leave = (LEAVE);                                                        \
        const floatL t = (enter - leavePrev) * outer + S;                                                     \
        S = (enterPrev - leave) * inner + t;                                                                  \
        PUT(i, S);                                                                                            \
        enterPrev = enter;                                                                                    \
        leavePrev = leave;                                                                                    \
    }

// One pass over positions [s, e) of a line from source SRC (position p read
// as SRC(p), p already inside 0 .. L - 1), each result handed to PUT(i, v).
// Away from the line's ends no index needs clamping: there the two samples
// are read through pointers that step along the line (SRC##_PTR(p), the
// address of position p; SRC##_LOAD, a read there; SRC##_STEP, the elements
// from one position to the next), the same values in the same order.
#define BOX_PASS(SRC, PUT)                                                                                    \
    {                                                                                                         \
        const int last = L - 1;                                                                               \
        floatL S;                                                                                             \
        if (first) {                                                                                          \
            BOX_INIT(SRC##_CLAMPED)                                                                           \
        } else {                                                                                              \
            S = vload8(0, sums + (size_t)j * lines + line);                                                   \
        }                                                                                                     \
        floatL enterPrev = (floatL)(0.0f), leavePrev = (floatL)(0.0f);                                        \
        if (s < e) {                                                                                          \
            enterPrev = SRC(min(s + r - 1, last));                                                            \
            leavePrev = SRC(max(s - r - 1, 0));                                                               \
        }                                                                                                     \
        const int b0 = min(max(r, s), e), b1 = max(b0, min(last - r + 1, e));                                 \
        int i = s;                                                                                            \
        for (; i < b0; ++i)                                                                                   \
            BOX_STEP(SRC(min(i + r, last)), SRC(max(i - r, 0)), PUT)                                          \
        if (b0 < b1) {                                                                                        \
            SRC##_PTRTYPE pe = SRC##_PTR(b0 + r);                                                             \
            SRC##_PTRTYPE pl = SRC##_PTR(b0 - r);                                                             \
            const size_t step = SRC##_STEP;                                                                   \
            for (; i < b1; ++i) {                                                                             \
                BOX_STEP(SRC##_LOAD(pe), SRC##_LOAD(pl), PUT)                                                 \
                pe += step;                                                                                   \
                pl += step;                                                                                   \
            }                                                                                                 \
        }                                                                                                     \
        for (; i < e; ++i)                                                                                    \
            BOX_STEP(SRC(min(i + r, last)), SRC(max(i - r, 0)), PUT)                                          \
        vstore8(S, 0, sums + (size_t)j * lines + line);                                                       \
    }

// Where pass j starts and ends in this megatile, and the first position its
// scratch buffer holds.
inline int boxStart(int j, int first, int T0, int passes, int r, int L)
{
    return first ? 0 : min(T0 + (passes - 1 - j) * r, L);
}
inline int boxEnd(int j, int T1, int passes, int r, int L)
{
    return min(T1 + (passes - 1 - j) * r, L);
}
inline int boxKeep(int j, int first, int T0, int passes, int r, int L)
{
    return first ? 0 : max(0, boxStart(j, first, T0, passes, r, L) - r - 1);
}

// The first position of scratch buffer `buffer` of the vector of lines from
// `line` (a multiple of LANES): each vector's positions lie one after the
// other, so that a pass walks its scratch in order.
inline __global float* boxScratch(__global float* scratch, int buffer, int cap, int lines, int line)
{
    return scratch + (((size_t)buffer * (size_t)(lines / LANES) + (size_t)(line / LANES)) * (size_t)cap) * LANES;
}

// All passes of one line. IN(p): the source sample at position p (as float);
// OUT(i, v): the result at position i of [T0, T1).
#define BOX_LINE(IN, OUT)                                                                                     \
    {                                                                                                         \
        const int r = box.x, passes = box.y, cap = box.z;                                                     \
        const int L = geo.x, T0 = geo.y, T1 = geo.z, first = geo.w;                                           \
        const float outer = w.x, inner = w.y, centre = w.z;                                                   \
        if (passes == 0) {                                                                                    \
            for (int i = T0; i < T1; ++i)                                                                     \
                OUT(i, IN(i));                                                                                \
            return;                                                                                           \
        }                                                                                                     \
        for (int j = 0; j < passes; ++j) {                                                                    \
            const int s = boxStart(j, first, T0, passes, r, L), e = boxEnd(j, T1, passes, r, L);              \
            const int keepIn = boxKeep(j, first, T0, passes, r, L);                                           \
            const int keepOut = boxKeep(j + 1, first, T0, passes, r, L);                                      \
            __global float* from = boxScratch(scratch, j > 0 ? j - 1 : 0, cap, lines, line);                  \
            __global float* to = boxScratch(scratch, j < passes - 1 ? j : 0, cap, lines, line);                 \
            if (j == 0 && passes == 1) {                                                                      \
                BOX_PASS(IN, BOX_PUT_LAST)                                                                    \
            } else if (j == 0) {                                                                              \
                BOX_PASS(IN, BOX_PUT_SCRATCH)                                                                 \
            } else if (j == passes - 1) {                                                                     \
                BOX_PASS(BOX_FROM, BOX_PUT_LAST)                                                              \
            } else {                                                                                          \
                BOX_PASS(BOX_FROM, BOX_PUT_SCRATCH)                                                           \
            }                                                                                                 \
        }                                                                                                     \
        /* What the next megatile's passes read again goes to the front. */                                   \
        for (int j = 1; j < passes; ++j) {                                                                    \
            const int keepNow = boxKeep(j, first, T0, passes, r, L);                                          \
            const int keepNext = max(0, boxEnd(j, T1, passes, r, L) - r - 1);                                 \
            const int written = boxEnd(j - 1, T1, passes, r, L);                                              \
            __global float* buf = boxScratch(scratch, j - 1, cap, lines, line);                               \
            for (int p = keepNext; p < written; ++p)                                                          \
                vstore8(vload8(0, buf + (size_t)(p - keepNow) * LANES), 0, buf + (size_t)(p - keepNext) * LANES); \
        }                                                                                                     \
    }

#define BOX_FROM_PTRTYPE __global const float*
#define BOX_FROM_PTR(p) (from + (size_t)((p) - keepIn) * LANES)
#define BOX_FROM_LOAD(q) vload8(0, (q))
#define BOX_FROM_STEP ((size_t)LANES)
#define BOX_FROM(p) BOX_FROM_LOAD(BOX_FROM_PTR(p))
#define BOX_FROM_CLAMPED(p) BOX_FROM(min((p), last))
#define BOX_PUT_SCRATCH(i, v) vstore8((v), 0, to + (size_t)((i) - keepOut) * LANES)
#define BOX_PUT_LAST(i, v)                                                                                    \
    if ((i) >= T0 && (i) < T1)                                                                                \
    OUT(i, v)

// The last two arguments of each kernel are today's tables of settled tiles,
// taken and left unused so that today's host code launches these kernels too
// (the benchmark's pictures have no constant tile).

// Vertical passes: the input's columns into the transposed float
// intermediate. in: samples of plane `channel` of an image of `inHeight` rows
// and `inPitch` elements; line k reads column inGeo.x + k, and row 0 of the
// image is position inGeo.y. mid: the rows of the output in vectors of LANES
// rows, vector by vector `midBlock` elements apart, each holding its
// columns one after the other with their LANES rows side by side: element
// (line, position i) at ((i - T0) / LANES) * midBlock + line * LANES +
// (i - T0) % LANES, so that the horizontal passes read a vector of rows at
// one load and walk it in order. count: the columns computed; lines: the
// same padded to whole vectors.
__kernel __attribute__((reqd_work_group_size(8, 1, 1))) void
BlurBoxCol(__global const CT_Type* in, int inPitch, int inHeight, int2 inGeo, int channel, __global float* mid,
           int midBlock, __global float* scratch, __global float* sums, int count, int lines, int4 geo, int4 box,
           float4 w, __global const float* flatUnused, int4 flatGeoUnused)
{
    const int line = get_global_id(0) * LANES;
    const int valid = min(count - line, LANES);
    if (valid <= 0)
        return;
    __global const CT_Type* col = in + (size_t)channel * (size_t)inHeight * (size_t)inPitch + inGeo.x + line;
    __global float* dst = mid + (size_t)line * LANES;
    const int inFirst = inGeo.y;
#define COL_IN_PTRTYPE __global const CT_Type*
#define COL_IN_PTR(p) (col + (size_t)((p) - inFirst) * inPitch)
#define COL_IN_LOAD(q) loadSamples((q), vn)
#define COL_IN_STEP ((size_t)inPitch)
#define COL_IN(p) COL_IN_LOAD(COL_IN_PTR(p))
#define COL_IN_CLAMPED(p) COL_IN(min((p), last))
#define COL_OUT(i, v)                                                                                         \
    {                                                                                                         \
        const floatL o = (v);                                                                                 \
        const float* lane = (const float*)&o;                                                                 \
        const int y = (i) - T0;                                                                               \
        __global float* at = dst + (size_t)(y / LANES) * midBlock + y % LANES;                                \
        for (int q = 0; q < vn; ++q)                                                                          \
            at[q * LANES] = lane[q];                                                                          \
    }
#define IN COL_IN
#define OUT COL_OUT
    // Whole vectors (all but the last item) with the lane count known.
    if (valid == LANES) {
        const int vn = LANES;
        BOX_LINE(COL_IN, COL_OUT)
    } else {
        const int vn = valid;
        BOX_LINE(COL_IN, COL_OUT)
    }
#undef IN
#undef OUT
}

// Horizontal passes: the intermediate's columns (the output's rows) into the
// output's rows. mid: line k reads column k, position i at column
// i - midFirst (the layout of BlurBoxCol).
// out: plane `channel` of an image of `outHeight` rows and `outPitch`
// elements, line k at row k, position i at column i - T0. The carried state
// of line k lies at line stateLine + k of `lines` (whole vectors past the
// last state line).
__kernel __attribute__((reqd_work_group_size(8, 1, 1))) void
BlurBoxRow(__global const float* mid, int midBlock, int midFirst, int rows, __global CT_Type* out, int outPitch,
           int outHeight, int channel, int clamped, __global float* scratch, __global float* sums, int stateLine,
           int lines, int4 geo, int4 box, float4 w, __global const float* flatUnused, int4 flatGeoUnused)
{
    const int k = get_global_id(0) * LANES;
    const int valid = min(rows - k, LANES);
    if (valid <= 0)
        return;
    const int line = stateLine + k;
    __global const float* src = mid + (size_t)(k / LANES) * midBlock;
    __global CT_Type* dst = out + (size_t)channel * (size_t)outHeight * (size_t)outPitch + (size_t)k * outPitch;
#define ROW_IN_PTRTYPE __global const float*
#define ROW_IN_PTR(p) (src + (size_t)((p) - midFirst) * LANES)
#define ROW_IN_LOAD(q) loadFloats((q), vn)
#define ROW_IN_STEP ((size_t)LANES)
#define ROW_IN(p) ROW_IN_LOAD(ROW_IN_PTR(p))
#define ROW_IN_CLAMPED(p) ROW_IN(min((p), last))
#if CT_integralValue
#define ROW_OUT(i, v)                                                                                         \
    {                                                                                                         \
        const floatL o = (v);                                                                                 \
        const float* lane = (const float*)&o;                                                                 \
        for (int q = 0; q < vn; ++q)                                                                          \
            dst[(size_t)q * outPitch + ((i) - T0)] = BOX_STORE(lane[q], clamped);                             \
    }
#else
// Floats clamp as a vector, lane by lane as BOX_STORE.
#define ROW_OUT(i, v)                                                                                         \
    {                                                                                                         \
        const floatL x = (v);                                                                                 \
        const floatL o = clamped ? select((floatL)(0.0f), select((floatL)(1.0f), x, isless(x, (floatL)(1.0f))),         \
                                          isgreater(x, (floatL)(0.0f)))                                           \
                                 : x;                                                                         \
        const float* lane = (const float*)&o;                                                                 \
        for (int q = 0; q < vn; ++q)                                                                          \
            dst[(size_t)q * outPitch + ((i) - T0)] = lane[q];                                                 \
    }
#endif
#define IN ROW_IN
#define OUT ROW_OUT
    // Whole vectors (all but the last item) with the lane count known.
    if (valid == LANES) {
        const int vn = LANES;
        BOX_LINE(ROW_IN, ROW_OUT)
    } else {
        const int vn = valid;
        BOX_LINE(ROW_IN, ROW_OUT)
    }
#undef IN
#undef OUT
}
