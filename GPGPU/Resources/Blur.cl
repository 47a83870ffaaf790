#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable
// The processor's float results need every multiply and add rounded on its
// own: no fused multiply-add.
#pragma OPENCL FP_CONTRACT OFF

// Separable Gaussian blur of one plane, the processor's tiled blur computed
// line by line: per axis, `passes` running sums of an extended box (offsets
// -r..r; the end taps weigh `outer`, the inner ones `centre` = outer + inner),
// the y axis first, then x. Float images only: the program is built once,
// with the float definitions.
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
//
// Settled tiles: where the processor's blur leaves a tile alone (its input
// one value over the reach of every pass), every pass gives that value and
// its running sum restarts from it. The host finds those tiles as the
// processor does and passes them per axis (`flat`: strip by strip, one float
// per tile of 64 positions, NaN where the passes compute; a strip is 64
// lines from the area's first line). Each step computes its sum as
// elsewhere, and in a settled tile takes the tile's value instead, lane by
// lane, so that lanes of two strips go side by side.
//
// The form keeps the driver's work small (PoCL compiles each kernel at its
// first launch, every line of code unrolled into each work item): each
// kernel holds one pass's code, used by all passes through a pointer, a
// stride and a lane count per pass, and one step's code, used near both
// ends of a line.

#define LANES 8
typedef float8 floatL;

// LANES values of consecutive elements from p, of which `valid` exist (the
// lanes past them 0). Lane by lane through the vector's components, so that
// the vector stays in registers.
inline floatL loadLanes(__global const float* p, int valid)
{
    if (valid >= LANES)
        return vload8(0, p);
    floatL v = (floatL)(0.0f);
    v.s0 = p[0];
    if (valid > 1)
        v.s1 = p[1];
    if (valid > 2)
        v.s2 = p[2];
    if (valid > 3)
        v.s3 = p[3];
    if (valid > 4)
        v.s4 = p[4];
    if (valid > 5)
        v.s5 = p[5];
    if (valid > 6)
        v.s6 = p[6];
    return v;
}

// The first `valid` lanes of v to at, at + stride, at + 2 stride, ...
inline void storeLanes(__global float* at, size_t stride, floatL v, int valid)
{
    at[0] = v.s0;
    if (valid > 1)
        at[stride] = v.s1;
    if (valid > 2)
        at[2 * stride] = v.s2;
    if (valid > 3)
        at[3 * stride] = v.s3;
    if (valid > 4)
        at[4 * stride] = v.s4;
    if (valid > 5)
        at[5 * stride] = v.s5;
    if (valid > 6)
        at[6 * stride] = v.s6;
    if (valid > 7)
        at[7 * stride] = v.s7;
}

// The settled values of tile `t` for the lanes, whose strips start at
// base.s0 .. base.s7 of the table.
inline floatL flatLanes(__global const float* flat, int8 base, int t)
{
    floatL v;
    v.s0 = flat[base.s0 + t];
    v.s1 = flat[base.s1 + t];
    v.s2 = flat[base.s2 + t];
    v.s3 = flat[base.s3 + t];
    v.s4 = flat[base.s4 + t];
    v.s5 = flat[base.s5 + t];
    v.s6 = flat[base.s6 + t];
    v.s7 = flat[base.s7 + t];
    return v;
}

// Where the strips of the lanes from `firstLine` (counted from the area's
// first line) start in a table of `tiles` entries per strip; the lanes past
// the `valid` ones repeat the last valid one.
inline int8 flatBases(int firstLine, int valid, int tiles)
{
    int b[LANES];
    for (int l = 0; l < LANES; ++l)
        b[l] = ((firstLine + min(l, valid - 1)) >> 6) * tiles;
    return (int8)(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

// The running sum before position 0, every sample before it equal to the one
// at 0: the processor's initialisation, the same additions in the same order.
// Its inner taps 0 .. r - 2 (the first one by x0 when r - 1 is odd) are added
// one by one; only when the box reaches more than 16 taps past the line's end
// do those that repeat the end sample go in as one product.
#define BOX_INIT(AT)                                                                                          \
    {                                                                                                         \
        const int end = r - 1;                                                                                \
        const floatL x0 = AT(0);                                                                              \
        S = (centre * (float)r + outer) * x0;                                                                 \
        const int m0 = (end & 1) != 0 ? 1 : 0;                                                                \
        if (m0 != 0)                                                                                          \
            S = S + x0 * centre;                                                                              \
        /* The processor adds taps in pairs while both lie before the last sample. */                         \
        const int pairEnd = min(end, last - 1);                                                               \
        const int m1 = pairEnd > m0 ? m0 + 2 * ((pairEnd - m0 + 1) / 2) : m0;                                 \
        int stop = end;                                                                                       \
        if (m1 < end && end - m1 > 16)                                                                        \
            stop = m1 < last ? m1 + 1 : m1;                                                                   \
        for (int m = m0; m < stop; ++m)                                                                       \
            S = S + AT(m) * centre;                                                                           \
        if (stop < end)                                                                                       \
            S = S + AT(last) * (centre * (float)(end - stop));                                                \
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
        if (anyFlat) {                                                                                        \
            if (((i) & 63) == 0)                                                                              \
                fl = flatLanes(flat, flatBase, (i) >> 6);                                                     \
            S = select(S, fl, isequal(fl, fl));                                                               \
        }                                                                                                     \
        PUT(i, S);                                                                                            \
        enterPrev = enter;                                                                                    \
        leavePrev = leave;                                                                                    \
    }

// One pass over positions [s, e) of a line, position p of its input read at
// src + (p - srcFirst) * srcStep (srcValid lanes; p already inside 0 .. L -
// 1), each result handed to PUT(i, v). Away from the line's ends no index
// needs clamping: there the two samples are read through pointers that step
// along the line, the same values in the same order.
#define BOX_SRC_PTR(p) (src + (size_t)((p) - srcFirst) * srcStep)
#define BOX_SRC(p) loadLanes(BOX_SRC_PTR(p), srcValid)
#define BOX_SRC_CLAMPED(p) BOX_SRC(min((p), last))
#define BOX_PASS(PUT)                                                                                         \
    {                                                                                                         \
        const int last = L - 1;                                                                               \
        floatL S;                                                                                             \
        if (first) {                                                                                          \
            BOX_INIT(BOX_SRC_CLAMPED)                                                                         \
        } else {                                                                                              \
            S = vload8(0, sums + (size_t)j * lines + line);                                                   \
        }                                                                                                     \
        floatL enterPrev = (floatL)(0.0f), leavePrev = (floatL)(0.0f);                                        \
        floatL fl = (floatL)(0.0f);                                                                           \
        if (anyFlat && s < e)                                                                                 \
            fl = flatLanes(flat, flatBase, s >> 6);                                                           \
        if (s < e) {                                                                                          \
            enterPrev = BOX_SRC(min(s + r - 1, last));                                                        \
            leavePrev = BOX_SRC(max(s - r - 1, 0));                                                           \
        }                                                                                                     \
        const int b0 = min(max(r, s), e), b1 = max(b0, min(last - r + 1, e));                                 \
        /* The steps near the line's ends clamp their indices, the ones */                                    \
        /* between walk two pointers; one clamped step serves both ends. */                                   \
        for (int i = s; i < e;) {                                                                             \
            if (i == b0 && b0 < b1) {                                                                         \
                __global const float* pe = BOX_SRC_PTR(b0 + r);                                               \
                __global const float* pl = BOX_SRC_PTR(b0 - r);                                               \
                if (srcValid >= LANES) {                                                                      \
                    for (; i < b1; ++i) {                                                                     \
                        BOX_STEP(vload8(0, pe), vload8(0, pl), PUT)                                           \
                        pe += srcStep;                                                                        \
                        pl += srcStep;                                                                        \
                    }                                                                                         \
                    continue;                                                                                 \
                }                                                                                             \
                for (; i < b1; ++i) {                                                                         \
                    BOX_STEP(loadLanes(pe, srcValid), loadLanes(pl, srcValid), PUT)                           \
                    pe += srcStep;                                                                            \
                    pl += srcStep;                                                                            \
                }                                                                                             \
                continue;                                                                                     \
            }                                                                                                 \
            BOX_STEP(BOX_SRC(min(i + r, last)), BOX_SRC(max(i - r, 0)), PUT)                                  \
            ++i;                                                                                              \
        }                                                                                                     \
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

// All passes of one line. Its source: position p at IN_BASE + (p -
// IN_FIRST) * IN_STEP, IN_VALID lanes; OUT(i, v): the result at position i
// of [T0, T1). Pass 0 reads the source, the later ones the scratch (LANES
// floats per position); every pass but the last writes the scratch (the host
// runs 0 or at least 2 passes).
#define BOX_LINE(IN_BASE, IN_FIRST, IN_STEP, IN_VALID, OUT)                                                   \
    {                                                                                                         \
        const int r = box.x, passes = box.y, cap = box.z;                                                     \
        const int anyFlat = flatGeo.z;                                                                        \
        const int8 flatBase = anyFlat ? flatBases(flatGeo.x + FLAT_LINE, valid, flatGeo.y) : (int8)(0);   \
        const int L = geo.x, T0 = geo.y, T1 = geo.z, first = geo.w;                                           \
        const float outer = w.x, inner = w.y, centre = w.z;                                                   \
        if (passes == 0) {                                                                                    \
            for (int i = T0; i < T1; ++i)                                                                     \
                OUT(i, loadLanes((IN_BASE) + (size_t)(i - (IN_FIRST)) * (IN_STEP), (IN_VALID)));              \
            return;                                                                                           \
        }                                                                                                     \
        for (int j = 0; j < passes; ++j) {                                                                    \
            const int s = boxStart(j, first, T0, passes, r, L), e = boxEnd(j, T1, passes, r, L);              \
            const int keepIn = boxKeep(j, first, T0, passes, r, L);                                           \
            const int keepOut = boxKeep(j + 1, first, T0, passes, r, L);                                      \
            __global float* from = boxScratch(scratch, j > 0 ? j - 1 : 0, cap, lines, line);                  \
            __global float* to = boxScratch(scratch, j < passes - 1 ? j : 0, cap, lines, line);               \
            const bool lastPass = j == passes - 1;                                                            \
            __global const float* src = j == 0 ? (IN_BASE) : from;                                            \
            const int srcFirst = j == 0 ? (IN_FIRST) : keepIn;                                                \
            const size_t srcStep = j == 0 ? (size_t)(IN_STEP) : (size_t)LANES;                                \
            const int srcValid = j == 0 ? (IN_VALID) : LANES;                                                 \
            BOX_PASS(BOX_PUT)                                                                                 \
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

#define BOX_PUT(i, v)                                                                                         \
    if (!lastPass) {                                                                                          \
        vstore8((v), 0, to + (size_t)((i) - keepOut) * LANES);                                                \
    } else if ((i) >= T0 && (i) < T1) {                                                                       \
        OUT(i, v)                                                                                             \
    }

// Vertical passes: the input's columns into the transposed float
// intermediate. in: samples of plane `channel` of an image of `inHeight` rows
// and `inPitch` elements; line k reads column inGeo.x + k, and row 0 of the
// image is position inGeo.y. mid: the rows of the output in vectors of LANES
// rows, vector by vector `midBlock` elements apart, each holding its
// columns one after the other with their LANES rows side by side: element
// (line, position i) at ((i - T0) / LANES) * midBlock + line * LANES +
// (i - T0) % LANES, so that the horizontal passes read a vector of rows at
// one load and walk it in order. count: the columns computed; lines: the
// same padded to whole vectors. flat: the y passes' settled tiles, strips of
// flatGeo.y tiles; line k is line flatGeo.x + k of the area; flatGeo.z: 0 when
// no tile is settled.
__kernel __attribute__((reqd_work_group_size(8, 1, 1))) void
BlurBoxCol(__global const float* in, int inPitch, int inHeight, int2 inGeo, int channel, __global float* mid,
           int midBlock, __global float* scratch, __global float* sums, int count, int lines, int4 geo, int4 box,
           float4 w, __global const float* flat, int4 flatGeo)
{
    const int line = get_global_id(0) * LANES;
    const int valid = min(count - line, LANES);
    if (valid <= 0)
        return;
    __global const float* col = in + (size_t)channel * (size_t)inHeight * (size_t)inPitch + inGeo.x + line;
    __global float* dst = mid + (size_t)line * LANES;
#define OUT(i, v)                                                                                             \
    {                                                                                                         \
        const int y = (i) - T0;                                                                               \
        storeLanes(dst + (size_t)(y / LANES) * midBlock + y % LANES, LANES, (v), valid);                      \
    }
    // The source's columns lie `inPitch` elements from one position to the
    // next; its last vector of columns is read lane by lane.
#define FLAT_LINE line
    BOX_LINE(col, inGeo.y, inPitch, valid, OUT)
#undef FLAT_LINE
#undef OUT
}

// Horizontal passes: the intermediate's columns (the output's rows) into the
// output's rows. mid: line k reads column k, position i at column
// i - midFirst (the layout of BlurBoxCol).
// out: plane `channel` of an image of `outHeight` rows and `outPitch`
// elements, line k at row k, position i at column i - T0. The carried state
// of line k lies at line stateLine + k of `lines` (whole vectors past the
// last state line). flat, flatGeo: the x passes' settled tiles, line k
// being line flatGeo.x + k of the area (as BlurBoxCol).
__kernel __attribute__((reqd_work_group_size(8, 1, 1))) void
BlurBoxRow(__global const float* mid, int midBlock, int midFirst, int rows, __global float* out, int outPitch,
           int outHeight, int channel, int clamped, __global float* scratch, __global float* sums, int stateLine,
           int lines, int4 geo, int4 box, float4 w, __global const float* flat, int4 flatGeo)
{
    const int k = get_global_id(0) * LANES;
    const int valid = min(rows - k, LANES);
    if (valid <= 0)
        return;
    const int line = stateLine + k;
    __global const float* rowsIn = mid + (size_t)(k / LANES) * midBlock;
    __global float* dst = out + (size_t)channel * (size_t)outHeight * (size_t)outPitch + (size_t)k * outPitch;
    // The processor's clamp to 0..1 (NaN gives 0), as a vector.
#define OUT(i, v)                                                                                             \
    {                                                                                                         \
        const floatL x = (v);                                                                                 \
        const floatL o = clamped ? select((floatL)(0.0f), select((floatL)(1.0f), x, isless(x, (floatL)(1.0f))), \
                                          isgreater(x, (floatL)(0.0f)))                                       \
                                 : x;                                                                         \
        storeLanes(dst + ((i) - T0), (size_t)outPitch, o, valid);                                             \
    }
    // The intermediate holds its rows as the scratch holds its lines (LANES
    // side by side per position), whole vectors: the lanes past the last row
    // are read and not used.
#define FLAT_LINE k
    BOX_LINE(rowsIn, midFirst, LANES, LANES, OUT)
#undef FLAT_LINE
#undef OUT
}
