#pragma once
// GPU images and buffers.
//
// gpuIOMemory: `planes` planes of `height` rows of `pitch` elements of
// `elementSize` bytes each, one after the other in one OpenCL buffer, covering
// a rectangle of image coordinates. A kernel receives it as three arguments:
// the buffer, GetDesc's first four values as an int4 (position of the launch
// origin inside the image, width, height) and the pitch as an int; plane k
// starts at element k * height * pitch.
//
// Transfers go through a host staging buffer of at most 8 MiB: smaller images
// move in one piece, larger ones in strips of whole 64-row tile bands. Every
// transfer is blocking on the queue passed in. Sizes are computed in 64 bits:
// a size that does not fit, a rectangle outside the channel or the plane, and
// a row longer than the staging buffer are refused (false) before any copy.
//
// One thread at a time per object (the staging buffer is the object's own).

#include <QtGlobal>

#include <cstdint>
#include <new>
#include <vector>

#include "GPGPU/OpenCLloader.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

namespace GPGPU {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

// The staging limit, 8 MiB.
constexpr std::size_t kStagingLimit = 8388608;

// Bytes on cache-line boundaries for the staging buffer: the driver's blocking
// write copies out of it 5 to 15 % faster (PoCL) than out of the 16-byte
// alignment that large allocations get by default.
template <class T>
struct StagingAllocator {
    using value_type = T;
    static constexpr std::size_t kAlignment = 64;
    StagingAllocator() = default;
    template <class U>
    StagingAllocator(const StagingAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(kAlignment)));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t(kAlignment)); }
    template <class U>
    bool operator==(const StagingAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const StagingAllocator<U>&) const noexcept
    {
        return false;
    }
};

class gpuIOMemory {
public:
    gpuIOMemory() = default;
    gpuIOMemory(const gpuIOMemory&) = delete;
    gpuIOMemory& operator=(const gpuIOMemory&) = delete;
    ~gpuIOMemory();

    void SetParams(cl_context context, cl_command_queue& queue, cl_mem_flags flags, int elementSize, int alignment,
                   int planes);
    bool Create(const RectT<int>& rect);
    bool Create(cl_context context, cl_command_queue& queue, cl_mem_flags flags, const SizeT<int>& size,
                int elementSize, int alignment, int planes);
    void Destroy();

    bool Set(cl_command_queue queue, const DataStorage::DataChannel& channel, const RectT<int>& rect,
             const PointT<int>& point, int plane);
    bool Set(cl_command_queue queue, const DataStorage::PixelPlane& pixels, const RectT<int>& rect,
             const PointT<int>& point, const DataStorage::ChannelSet& channels);
    bool Set(cl_command_queue queue, const gpuIOMemory& other, int sourcePlane, int targetPlane);
    bool Get(cl_command_queue queue, DataStorage::DataChannel& channel, const RectT<int>& rect,
             const PointT<int>& point, int plane);
    bool Get(cl_command_queue queue, DataStorage::PixelPlane& pixels, const RectT<int>& rect,
             const PointT<int>& point, const DataStorage::ChannelSet& channels);

    struct Desc {
        cl_int4 pos; // x, y inside the image, width, height
        cl_int pitch;
    };
    Desc GetDesc(const PointT<int>& point) const;

    void swap(gpuIOMemory& other);

    // Read access for kernels and tests.
    cl_mem buffer() const { return m_buffer; }
    int pitch() const { return m_pitch; }
    int height() const { return m_height; }
    int elementSize() const { return m_elementSize; }
    const RectT<int>& rect() const { return m_rect; }
    std::size_t allocated() const { return m_allocated; }
    int planes() const { return m_planes; }
    std::size_t stagingCapacity() const { return m_staging.size(); }
    void setStaging(bool on) { m_stagingOn = on; }
    bool stagingOn() const { return m_stagingOn; }
    // Bytes of one plane.
    std::size_t planeBytes() const;

private:
    // Checks shared by the channel transfers; the row bytes go to *rowBytes.
    bool checkTransfer(const RectT<int>& rect, const PointT<int>& point, int elementSize, int plane,
                       std::size_t* rowBytes) const;
    bool checkPlaneTransfer(const RectT<int>& rect, const PointT<int>& point) const;
    bool transfer(cl_command_queue queue, DataStorage::DataChannel* writeTo, const DataStorage::DataChannel* readFrom,
                  const RectT<int>& rect, const PointT<int>& point, int plane);

    std::vector<unsigned char, StagingAllocator<unsigned char>> m_staging;
    int m_pitch = 0;
    int m_height = 0;
    int m_elementSize = 0;
    RectT<int> m_rect;
    std::size_t m_allocated = 0;
    cl_context m_context = nullptr;
    cl_command_queue* m_queue = nullptr;
    cl_mem_flags m_memFlags = 0;
    int m_elementSizeParam = 0;
    int m_alignment = 1;
    int m_planes = 1;
    cl_mem_flags m_creationFlags = 0;
    bool m_stagingOn = true;
    cl_mem m_buffer = nullptr;
};

// A buffer of at least `capacity` bytes with one allocation flag.
class gpuBufferMemory {
public:
    gpuBufferMemory(const gpuBufferMemory&) = delete;
    gpuBufferMemory& operator=(const gpuBufferMemory&) = delete;
    ~gpuBufferMemory();

    bool Create(cl_context context, cl_command_queue& queue, uint32_t size);
    bool Set(cl_command_queue queue, const void* data, uint32_t size, uint32_t offset);
    void Destroy();

    cl_mem buffer() const { return m_buffer; }
    std::size_t capacity() const { return m_capacity; }

protected:
    explicit gpuBufferMemory(cl_mem_flags flag) : m_flag(flag) {}

private:
    cl_mem_flags m_flag;
    std::size_t m_capacity = 0;
    cl_mem m_buffer = nullptr;
};

// Tables read by kernels.
class gpuConstMemory : public gpuBufferMemory {
public:
    gpuConstMemory() : gpuBufferMemory(CL_MEM_READ_ONLY) {}
};

// Buffers written by kernels.
class gpuGlobalMemory : public gpuBufferMemory {
public:
    gpuGlobalMemory() : gpuBufferMemory(CL_MEM_READ_WRITE) {}
};

// b rounded up to a multiple of a.
int RoundUp(int a, int b);
// Cuts rect into count = nx * ny tiles of tileSize, none larger than maxSize
// rounded up to multiples of 16; an empty rectangle (or limit) gives 0 tiles.
void PrepareMegatiles(int& count, SizeT<int>& tileSize, const SizeT<int>& maxSize, const RectT<int>& rect);
// Channel sample type (-1, -2, -3) <-> kernel sample-type index (0, 1, 2).
inline int GetTypeID(int t)
{
    return ~t;
}

} // namespace GPGPU
} // namespace Ombri
