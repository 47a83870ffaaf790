/*
 * Takes a GPU test from device check to numeric comparison. A test first obtains the layer through
 * CLARIFEX_REQUIRE_PROGRAM, which skips it when no usable device or program exists, then moves
 * samples with upload and downloadFloats and measures the result with maxDiff. Whole-plane tests
 * build their source with photoPlane and compare two results with planeDiff, which reads the
 * samples through samplesOf. The state shared between tests is the layer: its program and kernel
 * tables, its GPU switch and its owed retry.
 */
#pragma once
// Shared pieces of the Clarifex GPU tests: the "Clarifex" program built once
// (off the GUI thread), GPU images made from and read back into channels, and
// one kernel launched over a rectangle with its image arguments.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "GPGPU/GpuKernel.h"
#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/clarifex/ClarifexGPUFilter.h"
#include "tests/GPGPU/GpgpuTestSupport.h"
#include "tests/modes/ModesTestSupport.h"

namespace ClarifexGpuTest {

using Ombri::GPGPU::gpuIOMemory;
using Ombri::GPGPU::gpuKernel;
using Ombri::GPGPU::OpenCLlayout;

// Base names without the digit that the kernel table adds: programBuilt looks up the first of them
// as MakeIndices2.
inline const char* const kFilterKernels[] = {"MakeIndices", "BlurAndShrink", "BlurAndExpand", "Substract",
                                             "Remap",       "CycleFunction", "Sum"};

// Requires all three program entries, keyed Clarifex.cl0 to Clarifex.cl2, to exist and be
// non-null, and then two sample kernels. A key with a null program counts as not built, so
// clarifexLayer tries to build again.
inline bool programBuilt(OpenCLlayout& layer)
{
    for (int t = 0; t < 3; ++t) {
        const auto it = layer.programTable.find(":/Resources/Clarifex.cl" + std::to_string(t));
        if (it == layer.programTable.end() || !it->second)
            return false;
    }
    return layer.kernelTable.count("MakeIndices2") && layer.kernelTable.count("ImageFLSyntheses0");
}

// The layer with the Clarifex program built for the three sample types, or
// null (reason in *why).
inline OpenCLlayout* clarifexLayer(std::string* why)
{
    OpenCLlayout* layer = GpgpuTest::readyLayer(why);
    if (!layer)
        return nullptr;
    // Later calls end here, so the build runs once. A failed build leaves this check false, and
    // the next call tries again.
    if (programBuilt(*layer))
        return layer;
    Ombri::GPGPU::ClarifexGPUFilter::PrepareKernels();
    // The join makes the build synchronous: the check below sees the finished tables, and the
    // worker is done with the layer before this function returns.
    std::thread worker([layer] { layer->BeginCompile(nullptr); });
    worker.join();
    if (!programBuilt(*layer) || !layer->isReady()) {
        *why = "the Clarifex program did not build on this device";
        return nullptr;
    }
    layer->set_useGPU(true);
    return layer;
}

// Use it directly in the body of a test: it declares var and why_var in the surrounding scope, and
// GTEST_SKIP returns from the function it stands in. The closing loop uses up a retry still owed
// from an earlier failure, so that a test checking getRetry sees only its own.
#define CLARIFEX_REQUIRE_PROGRAM(var)                                                                       \
    std::string why_##var;                                                                                  \
    Ombri::GPGPU::OpenCLlayout* var = ClarifexGpuTest::clarifexLayer(&why_##var);                          \
    if (!var)                                                                                               \
        GTEST_SKIP() << why_##var;                                                                          \
    var->set_useGPU(true);                                                                                  \
    while (var->getRetry()) {                                                                               \
    }

// A read-write image of w x h elements with rows aligned to 16.
inline void makeImage(OpenCLlayout& layer, gpuIOMemory& image, int w, int h, int elementSize)
{
    image.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, elementSize, 16, 1);
    ASSERT_TRUE(image.Create(Ombri::RectT<int>(0, 0, w, h)));
}

// The image takes its size and element size from the channel, so samples go over in their own
// type, and a previous setup of the image is replaced.
inline void upload(OpenCLlayout& layer, gpuIOMemory& image, const Ombri::DataStorage::DataChannel& c)
{
    makeImage(layer, image, c.size().width, c.size().height, c.elementSize());
    ASSERT_TRUE(image.Set(layer.queue, c, Ombri::RectT<int>(0, 0, c.size().width, c.size().height),
                          Ombri::PointT<int>(0, 0), 0));
}

// The image must hold one 4-byte float per element, because the receiving channel is always float.
// EXPECT is used since ASSERT cannot stand in a function that returns a value; after a failed read
// the test is marked failed but still gets a vector.
inline std::vector<float> downloadFloats(OpenCLlayout& layer, gpuIOMemory& image)
{
    const int w = image.rect().width(), h = image.rect().height();
    Ombri::DataStorage::DataChannel c(Ombri::SizeT<int>(w, h), Ombri::DataStorage::ctFloat);
    EXPECT_TRUE(image.Get(layer.queue, c, Ombri::RectT<int>(0, 0, w, h), Ombri::PointT<int>(0, 0), 0));
    return ModesTest::floats(c);
}

// Largest absolute difference of two vectors of one size.
inline double maxDiff(const std::vector<float>& a, const std::vector<float>& b)
{
    EXPECT_EQ(a.size(), b.size());
    double m = 0;
    // Vectors of different length fail the check above, yet the loop still stops at the shorter
    // one and reads nothing past its end.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = std::fabs(static_cast<double>(a[i]) - b[i]);
        // Written as a negation because every comparison with NaN is false: d > m would pass over
        // a NaN, while this form turns it into 1e30, beyond any sensible tolerance.
        if (!(d <= m))
            m = std::isnan(d) ? 1e30 : d;
    }
    return m;
}

using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::ColorSpace;
using Ombri::DataStorage::PixelPlane;

// Type -1 is 8-bit, -2 is 16-bit and the rest count as float. A value of 0.5 thus becomes 127.5,
// stored as 128, in 8 bits, and stays 0.5 in float.
inline double fullScale(int type)
{
    return type == -1 ? 255.0 : (type == -2 ? 65535.0 : 1.0);
}

// A photo-like plane: smooth colours with edges and noise, every channel its own.
inline PixelPlane photoPlane(ColorSpace cs, int type, int w, int h, unsigned seed)
{
    const ChannelSet set = ChannelSet::standardChannels(cs, false);
    PixelPlane plane(set, type, Ombri::SizeT<int>(w, h));
    const double e = fullScale(type);
    unsigned k = seed;
    for (Channel c : set) {
        // Each channel takes the next seed: an RGB plane with seed 21 uses 21, 22 and 23. Planes
        // with neighbouring seeds therefore share seeds between different channels.
        const std::vector<float> v = ModesTest::photoLike(w, h, k++);
        // Four bytes per sample fit the widest type; narrower samples fill only the front, packed
        // without row padding, which is why the stride below is w * bytes, 200 for 100 samples of
        // 16 bits.
        std::vector<unsigned char> buf(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < v.size(); ++i) {
            // CMYK inks stay light, so that the image is not nearly black.
            const double x = cs == ColorSpace::CMYK ? 0.45 * v[i] : v[i];
            if (type == -1)
                buf[i] = static_cast<uint8_t>(std::lround(x * e));
            else if (type == -2)
                reinterpret_cast<uint16_t*>(buf.data())[i] = static_cast<uint16_t>(std::lround(x * e));
            else
                reinterpret_cast<float*>(buf.data())[i] = static_cast<float>(x);
        }
        const int bytes = type == -1 ? 1 : (type == -2 ? 2 : 4);
        Ombri::DataStorage::setData(*plane.channelReadWrite(c), Ombri::RectT<int>(0, 0, w, h), buf.data(),
                                    static_cast<unsigned>(w * bytes));
    }
    return plane;
}

// The samples of one channel as doubles in sample units.
inline std::vector<double> samplesOf(const PixelPlane& plane, Channel c)
{
    // The plane must contain channel c, as the pointer is used without a check.
    const Ombri::DataStorage::DataChannel* ch = plane.channelReadOnly(c);
    const int w = ch->size().width, h = ch->size().height;
    std::vector<unsigned char> buf(static_cast<size_t>(w) * h * 4);
    Ombri::DataStorage::getData(*ch, Ombri::RectT<int>(0, 0, w, h), buf.data(),
                                static_cast<unsigned>(w * ch->elementSize()));
    std::vector<double> v(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < v.size(); ++i) {
        if (ch->type() == -1)
            v[i] = buf[i];
        else if (ch->type() == -2)
            v[i] = reinterpret_cast<const uint16_t*>(buf.data())[i];
        else
            v[i] = reinterpret_cast<const float*>(buf.data())[i];
    }
    return v;
}

// Any space other than Gray, RGB and CMYK is judged by L alone, so planeDiff on Lab says nothing
// about the A and B channels.
inline std::vector<Channel> colourChannels(ColorSpace cs)
{
    switch (cs) {
    case ColorSpace::Gray: return {Channel::Gray};
    case ColorSpace::RGB: return {Channel::Red, Channel::Green, Channel::Blue};
    case ColorSpace::CMYK: return {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
    default: return {Channel::L};
    }
}

// Largest difference over the colour channels of two planes, in sample units.
inline double planeDiff(const PixelPlane& a, const PixelPlane& b, ColorSpace cs)
{
    double m = 0;
    for (Channel c : colourChannels(cs)) {
        const std::vector<double> x = samplesOf(a, c), y = samplesOf(b, c);
        // Both planes must have the same size, since the index runs over the first one's samples.
        // The result is in sample units: 1.0 is one level in 8 or 16 bits but the full range in
        // float, so tolerances depend on the type.
        for (size_t i = 0; i < x.size(); ++i) {
            const double d = std::fabs(x[i] - y[i]);
            if (!(d <= m))
                m = std::isnan(d) ? 1e30 : d;
        }
    }
    return m;
}

} // namespace ClarifexGpuTest
