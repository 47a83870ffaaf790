// The 8-bit Gaussian blur of small images (title halos): a third-order recursive
// filter, and a direct separable convolution for tiny images and sigmas.

#include "datastorage/imaging/GaussBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "datastorage/core/ProgressData.h"

namespace Ombri {
namespace DataStorage {
namespace ns_FastBlur {

namespace {

constexpr int kMaxChannels = 16;
// The recursive filter runs on past the end of a line by 3 sigma samples; more
// than this changes nothing visible and would only cost memory.
constexpr long long kMaxExtension = 1 << 20;

// Width, height, channel count and strides describe buffers that can exist.
bool validLayout(int width, int height, const unsigned char* src, int srcStride, const unsigned char* dst,
                 int dstStride, int channels)
{
    if (width <= 0 || height <= 0 || !src || !dst || channels < 1 || channels > kMaxChannels)
        return false;
    const long long rowBytes = static_cast<long long>(width) * channels;
    return rowBytes <= srcStride && rowBytes <= dstStride;
}

bool blurred(const bool* flags, int c) { return !flags || flags[c]; }

// Copies every sample whose flag is clear (all of them with `all`).
void copySamples(int width, int height, const unsigned char* src, int srcStride, unsigned char* dst, int dstStride,
                 const bool* flags, int channels, bool all)
{
    if (src == dst && srcStride == dstStride)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = src + static_cast<ptrdiff_t>(y) * srcStride;
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * dstStride;
        if (all) {
            std::memmove(d, s, rowBytes);
            continue;
        }
        for (int c = 0; c < channels; ++c) {
            if (blurred(flags, c))
                continue;
            for (int x = 0; x < width; ++x)
                d[x * channels + c] = s[x * channels + c];
        }
    }
}

// One step per finished line; false once the caller cancelled.
bool reportLine(ProgressData* progress)
{
    if (!progress)
        return true;
    if (progress->cancel.load())
        return false;
    {
        std::lock_guard<std::recursive_mutex> lock(progress->mutex);
        progress->step();
    }
    return !progress->cancel.load();
}

// The row results: the caller's buffer when it is long enough, else our own.
float* rowBuffer(int width, int height, int bufferSize, float* buffer, std::vector<float>& own)
{
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (buffer && (bufferSize < 0 || static_cast<size_t>(bufferSize) >= needed))
        return buffer;
    own.assign(needed, 0.0f);
    return own.data();
}

unsigned char toSample(double v)
{
    // Half away from zero, within 0..255.
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<unsigned char>(std::floor(v + 0.5));
}

// --- Recursive Gaussian: arithmetic ------------------------------------------

struct Recursive {
    double B;
    double b0;
    double b1;
    double b2;
    double b3;
    int extension;  // copies of the last sample the forward pass runs on
};

Recursive recursiveCoefficients(float sigmaF)
{
    const double sigma = sigmaF;
    const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
    const double q2 = q * q;
    const double q3 = q2 * q;
    Recursive r;
    r.b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    r.b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
    r.b2 = -(1.4281 * q2 + 1.26661 * q3);
    r.b3 = 0.422205 * q3;
    r.B = 1.0 - (r.b1 + r.b2 + r.b3) / r.b0;
    r.extension = static_cast<int>(std::min<long long>(std::llround(3.0 * sigma), kMaxExtension));
    return r;
}

// Filters line[0, n) in place; `work` holds n + extension values. The causal pass
// starts as if the first sample went on forever and runs on over `extension`
// copies of the last sample; the anti-causal pass comes back from the end of that
// extended line, starting from its last forward value.
void recursiveLine(const Recursive& r, double* line, int n, double* work)
{
    const int total = n + r.extension;
    double w1 = line[0];
    double w2 = w1;
    double w3 = w1;
    for (int i = 0; i < total; ++i) {
        const double x = i < n ? line[i] : line[n - 1];
        const double w = r.B * x + (r.b1 * w1 + r.b2 * w2 + r.b3 * w3) / r.b0;
        work[i] = w;
        w3 = w2;
        w2 = w1;
        w1 = w;
    }
    double y1 = work[total - 1];
    double y2 = y1;
    double y3 = y1;
    for (int i = total - 1; i >= 0; --i) {
        const double y = r.B * work[i] + (r.b1 * y1 + r.b2 * y2 + r.b3 * y3) / r.b0;
        if (i < n)
            line[i] = y;
        y3 = y2;
        y2 = y1;
        y1 = y;
    }
}

// --- Direct convolution: arithmetic --------------------------------------------

// out[i] = sum of kernel weights times the samples under them, divided by the sum
// of the weights that fall inside [0, n).
void convolveLine(const std::vector<float>& kernel, const double* in, int n, double* out)
{
    const int k = static_cast<int>(kernel.size());
    const int centre = k / 2;
    for (int i = 0; i < n; ++i) {
        const int first = std::max(0, centre - i);
        const int last = std::min(k, n - i + centre);
        double sum = 0.0;
        double weight = 0.0;
        for (int t = first; t < last; ++t) {
            sum += static_cast<double>(kernel[static_cast<size_t>(t)]) * in[i + t - centre];
            weight += kernel[static_cast<size_t>(t)];
        }
        out[i] = weight != 0.0 ? sum / weight : in[i];
    }
}

// --- Schedule: rows into the float buffer, then columns into 8 bits ------------

// Runs `filterLine(line, n)` over every row and then every column of each blurred
// sample. Returns false when cancelled.
template <class FilterLine>
bool separable(int width, int height, const unsigned char* src, int srcStride, unsigned char* dst, int dstStride,
               const bool* flags, int channels, float* rows, ProgressData* progress, FilterLine filterLine)
{
    std::vector<double> line(static_cast<size_t>(std::max(width, height)));
    for (int c = 0; c < channels; ++c) {
        if (!blurred(flags, c))
            continue;
        for (int y = 0; y < height; ++y) {
            const unsigned char* s = src + static_cast<ptrdiff_t>(y) * srcStride + c;
            for (int x = 0; x < width; ++x)
                line[static_cast<size_t>(x)] = s[x * channels];
            filterLine(line.data(), width);
            float* out = rows + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int x = 0; x < width; ++x)
                out[x] = static_cast<float>(line[static_cast<size_t>(x)]);
            if (!reportLine(progress))
                return false;
        }
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y)
                line[static_cast<size_t>(y)] = rows[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
            filterLine(line.data(), height);
            unsigned char* d = dst + x * channels + c;
            for (int y = 0; y < height; ++y)
                d[static_cast<ptrdiff_t>(y) * dstStride] = toSample(line[static_cast<size_t>(y)]);
            if (!reportLine(progress))
                return false;
        }
    }
    return true;
}

} // namespace

void ConvolveSeparable(int width, int height, const unsigned char* src, int srcStride, unsigned char* dst,
                       int dstStride, const std::vector<float>& kernel, const bool* flags, int channels,
                       int bufferSize, float* buffer, ProgressData* progress)
{
    if (!validLayout(width, height, src, srcStride, dst, dstStride, channels))
        return;
    if (kernel.empty() || kernel.size() % 2 == 0) {
        copySamples(width, height, src, srcStride, dst, dstStride, flags, channels, true);
        return;
    }
    copySamples(width, height, src, srcStride, dst, dstStride, flags, channels, false);
    std::vector<float> own;
    float* rows = rowBuffer(width, height, bufferSize, buffer, own);
    std::vector<double> out(static_cast<size_t>(std::max(width, height)));
    separable(width, height, src, srcStride, dst, dstStride, flags, channels, rows, progress,
              [&kernel, &out](double* line, int n) {
                  convolveLine(kernel, line, n, out.data());
                  std::copy(out.begin(), out.begin() + n, line);
              });
}

void GaussBlur(int width, int height, const unsigned char* src, int srcStride, unsigned char* dst, int dstStride,
               float sigma, const bool* flags, int channels, int bufferSize, float* buffer, ProgressData* progress)
{
    if (!validLayout(width, height, src, srcStride, dst, dstStride, channels))
        return;
    if (!(sigma > 0.0f)) {
        copySamples(width, height, src, srcStride, dst, dstStride, flags, channels, true);
        return;
    }
    if (width < 4 || height < 4 || sigma < 0.5f) {
        std::vector<float> kernel;
        BuildGaussKernel1D(kernel, sigma, 255);
        ConvolveSeparable(width, height, src, srcStride, dst, dstStride, kernel, flags, channels, bufferSize, buffer,
                          progress);
        return;
    }
    copySamples(width, height, src, srcStride, dst, dstStride, flags, channels, false);
    const Recursive r = recursiveCoefficients(sigma);
    std::vector<float> own;
    float* rows = rowBuffer(width, height, bufferSize, buffer, own);
    std::vector<double> work(static_cast<size_t>(std::max(width, height)) + static_cast<size_t>(r.extension));
    separable(width, height, src, srcStride, dst, dstStride, flags, channels, rows, progress,
              [&r, &work](double* line, int n) { recursiveLine(r, line, n, work.data()); });
}

} // namespace ns_FastBlur
} // namespace DataStorage
} // namespace Ombri
