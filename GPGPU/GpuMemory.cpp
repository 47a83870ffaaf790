/*
 * Allocates OpenCL buffers for planar images and for plain tables, and moves pixels between them
 * and host channels. For images, SetParams stores the settings, Create(rect) turns them into
 * pitch, height and a buffer, and Set and Get then pass each channel through transfer. That method
 * checks the request, then copies through the staging memory, either a whole plane at once or
 * strip by strip. Pitch, height, element size and allocated bytes describe the current layout, and
 * every offset and bounds check is derived from them. The free functions round launch sizes and
 * divide large rectangles into tiles.
 */
#include "GPGPU/GpuMemory.h"

#include <QtDebug>

#include <algorithm>
#include <limits>

#include "GPGPU/OclCalls_p.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace GPGPU {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

// a * b in 64 bits, false on overflow.
bool mul(std::size_t a, std::size_t b, std::size_t* out)
{
    // Dividing the maximum by a tests the product without computing it. Both factors are copies,
    // so a caller may pass one of its own factors as the output, as Create does with bytes.
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a)
        return false;
    *out = a * b;
    return true;
}

} // namespace

int RoundUp(int a, int b)
{
    // A multiple of zero or less makes no sense, so b comes back unchanged.
    if (a <= 0)
        return b;
    if (b % a == 0)
        return b;
    // RoundUp(8, 25) gives 8 * (3 + 1) = 32. The 64-bit product cannot wrap; a result beyond int
    // is cut to the largest int, which need not be a multiple of a.
    const long long up = static_cast<long long>(a) * (b / a + 1);
    return up > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(up);
}

void PrepareMegatiles(int& count, SizeT<int>& tileSize, const SizeT<int>& maxSize, const RectT<int>& rect)
{
    const long long W = static_cast<long long>(rect.right) - rect.left;
    const long long H = static_cast<long long>(rect.bottom) - rect.top;
    long long mw = maxSize.width, mh = maxSize.height;
    mw = (mw + 15) / 16 * 16;
    mh = (mh + 15) / 16 * 16;
    // An empty rectangle or limit has no tiles (it used to divide by zero).
    if (W <= 0 || H <= 0 || mw <= 0 || mh <= 0) {
        count = 0;
        tileSize = SizeT<int>();
        return;
    }
    // The tile count comes first and the size is then spread evenly, so no narrow remainder tile
    // is left. A 1000 x 500 rectangle with a 300 x 300 limit has the limit raised to 304, needs 4
    // x 2 tiles and gets count 8 with tiles of 250 x 250. The tile size itself need not be a
    // multiple of 16.
    const long long nx = (W + mw - 1) / mw;
    const long long ny = (H + mh - 1) / mh;
    tileSize = SizeT<int>(static_cast<int>((W + nx - 1) / nx), static_cast<int>((H + ny - 1) / ny));
    const long long n = nx * ny;
    count = n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(n);
}

gpuIOMemory::~gpuIOMemory()
{
    Destroy();
}

void gpuIOMemory::SetParams(cl_context context, cl_command_queue& queue, cl_mem_flags flags, int elementSize,
                            int alignment, int planes)
{
    m_context = context;
    // Only the address of the queue is kept, so the caller's queue variable must outlive later
    // calls of Create(rect).
    m_queue = &queue;
    m_memFlags = flags;
    m_elementSizeParam = elementSize;
    m_alignment = alignment;
    m_planes = planes;
}

bool gpuIOMemory::Create(const RectT<int>& rect)
{
    if (!m_context || !m_queue || m_elementSizeParam <= 0)
        return false;
    if (rect.isEmpty())
        return false;
    // The difference of two ints can exceed int, so it is taken in 64 bits and checked before
    // narrowing.
    const long long w = static_cast<long long>(rect.right) - rect.left;
    const long long h = static_cast<long long>(rect.bottom) - rect.top;
    if (w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max())
        return false;
    if (!Create(m_context, *m_queue, m_memFlags, SizeT<int>(static_cast<int>(w), static_cast<int>(h)),
                m_elementSizeParam, m_alignment, m_planes))
        return false;
    // The rectangle is stored only after success. The other overload does not set it, so the
    // positions from GetDesc rely on creation through this one.
    m_rect = rect;
    return true;
}

bool gpuIOMemory::Create(cl_context context, cl_command_queue& queue, cl_mem_flags flags, const SizeT<int>& size,
                         int elementSize, int alignment, int planes)
{
    (void)queue;
    if (size.width <= 0 || size.height <= 0 || elementSize <= 0 || planes <= 0)
        return false;
    const long long align = alignment > 0 ? alignment : 1;
    // The pitch counts elements, not bytes: a width of 100 with alignment 64 gives 128.
    const long long pitch = (size.width + align - 1) / align * align;
    if (pitch > std::numeric_limits<int>::max())
        return false;
    std::size_t bytes = 0;
    // With 4-byte elements, 3 planes, pitch 128 and 50 rows this gives 76800 bytes. Since the full
    // product fits, planeBytes can multiply its part of it without a check.
    if (!mul(static_cast<std::size_t>(elementSize), static_cast<std::size_t>(planes), &bytes)
        || !mul(bytes, static_cast<std::size_t>(pitch), &bytes)
        || !mul(bytes, static_cast<std::size_t>(size.height), &bytes))
        return false;
    m_context = context;
    m_height = size.height;
    m_pitch = static_cast<int>(pitch);
    m_elementSize = elementSize;
    // A smaller image reuses the larger buffer: pitch and height already describe the new layout,
    // while m_allocated keeps the real size. Different flags force a new buffer, as they are fixed
    // when a buffer is created.
    if (m_buffer && bytes <= m_allocated && flags == m_creationFlags)
        return true;
    m_allocated = bytes;
    if (m_stagingOn)
        m_staging.resize(std::min(bytes, kStagingLimit));
    // The old buffer goes before the new one is requested, so its contents are lost and a failed
    // allocation leaves the object without a buffer.
    if (m_buffer) {
        OCL_CALL(ReleaseMemObject, m_buffer);
        m_buffer = nullptr;
    }
    m_creationFlags = flags;
    cl_int err = CL_SUCCESS;
    m_buffer = OCL_CREATE(CreateBuffer, &err, context, flags, bytes, static_cast<void*>(nullptr));
    if (err != CL_SUCCESS || !m_buffer) {
        if (m_buffer)
            OCL_CALL(ReleaseMemObject, m_buffer);
        m_buffer = nullptr;
        // Nothing is allocated: the next Create must allocate, not answer true.
        m_allocated = 0;
        return false;
    }
    return true;
}

void gpuIOMemory::Destroy()
{
    // The parameters from SetParams and the rectangle survive, so Create(rect) can allocate again
    // afterwards.
    m_staging.clear();
    if (m_buffer) {
        OCL_CALL(ReleaseMemObject, m_buffer);
        m_buffer = nullptr;
    }
    m_allocated = 0;
}

std::size_t gpuIOMemory::planeBytes() const
{
    return static_cast<std::size_t>(m_pitch) * static_cast<std::size_t>(m_elementSize)
        * static_cast<std::size_t>(m_height);
}

gpuIOMemory::Desc gpuIOMemory::GetDesc(const PointT<int>& point) const
{
    Desc d;
    // Positions are relative to the image's corner. For a rectangle from (100, 50) to (400, 250),
    // the point (120, 60) gives 20, 10, 300, 200.
    d.pos.s[0] = point.x - m_rect.left;
    d.pos.s[1] = point.y - m_rect.top;
    d.pos.s[2] = m_rect.right - m_rect.left;
    d.pos.s[3] = m_rect.bottom - m_rect.top;
    d.pitch = m_pitch;
    return d;
}

bool gpuIOMemory::checkPlaneTransfer(const RectT<int>& rect, const PointT<int>& point) const
{
    if (!m_buffer || !m_stagingOn)
        return false;
    if (rect.isEmpty() || rect.left < 0 || rect.top < 0 || point.x < 0 || point.y < 0)
        return false;
    const long long w = static_cast<long long>(rect.right) - rect.left;
    const long long h = static_cast<long long>(rect.bottom) - rect.top;
    // The rectangle's size is placed at point, which is relative to the plane. Columns are tested
    // against the pitch, so the alignment padding counts as room: 100 columns at x = 28 just fit a
    // pitch of 128.
    return h + point.y <= m_height && w + point.x <= m_pitch;
}

bool gpuIOMemory::checkTransfer(const RectT<int>& rect, const PointT<int>& point, int elementSize, int plane,
                                std::size_t* rowBytes) const
{
    if (!checkPlaneTransfer(rect, point) || plane < 0 || elementSize != m_elementSize)
        return false;
    const std::size_t P = planeBytes();
    std::size_t need = 0;
    // The plane index is tested against the allocated bytes, not the plane count, so a reused
    // larger buffer may accept higher indices.
    if (!mul(static_cast<std::size_t>(plane) + 1, P, &need) || m_allocated < need)
        return false;
    const std::size_t R = static_cast<std::size_t>(m_pitch) * static_cast<std::size_t>(m_elementSize);
    // A row longer than the staging buffer gives strips of no rows.
    if (R == 0 || R > kStagingLimit)
        return false;
    *rowBytes = R;
    return true;
}

bool gpuIOMemory::transfer(cl_command_queue queue, DataChannel* writeTo, const DataChannel* readFrom,
                           const RectT<int>& rect, const PointT<int>& point, int plane)
{
    // Exactly one of the two channel pointers must be set; which one it is decides the direction.
    const DataChannel& channel = writeTo ? *writeTo : *readFrom;
    std::size_t R = 0;
    if (!checkTransfer(rect, point, channel.elementSize(), plane, &R))
        return false;
    const RectT<int> whole = channel.rect();
    if (rect.right > whole.right || rect.bottom > whole.bottom)
        return false;
    const std::size_t es = static_cast<std::size_t>(m_elementSize);
    const std::size_t P = planeBytes();
    const std::size_t planeOffset = static_cast<std::size_t>(plane) * P;
    const bool upload = readFrom != nullptr;
    // Below the limit the staging memory is sized like the whole buffer, so it can hold any plane.
    // Both directions move all P bytes of the plane in one call; only the channel copy is
    // restricted to the rectangle.
    if (m_allocated < kStagingLimit) {
        if (m_staging.size() < P)
            return false;
        // Byte position of point within the plane: (3, 2) with pitch 128 and 4-byte elements gives
        // (256 + 3) * 4 = 1036.
        const std::size_t at = (static_cast<std::size_t>(point.y) * m_pitch + point.x) * es;
        if (upload) {
            DataStorage::getData(*readFrom, rect, m_staging.data() + at, static_cast<unsigned>(R));
            return OCL_CALL(EnqueueWriteBuffer, queue, m_buffer, cl_bool(CL_TRUE), planeOffset, P,
                            static_cast<const void*>(m_staging.data()), 0u, static_cast<const cl_event*>(nullptr),
                            static_cast<cl_event*>(nullptr))
                == CL_SUCCESS;
        }
        if (OCL_CALL(EnqueueReadBuffer, queue, m_buffer, cl_bool(CL_TRUE), planeOffset, P,
                     static_cast<void*>(m_staging.data()), 0u, static_cast<const cl_event*>(nullptr),
                     static_cast<cl_event*>(nullptr))
            != CL_SUCCESS)
            return false;
        DataStorage::setData(*writeTo, rect, m_staging.data() + at, static_cast<unsigned>(R));
        return true;
    }
    // Strips of whole 64-row tile bands where a strip holds more than 64 rows.
    const int n = static_cast<int>(kStagingLimit / R);
    int h = n, s = rect.top;
    // With rows of 40000 bytes n is 209, so h becomes 192. A rectangle starting at row 100 then
    // begins with s = 64: the first strip covers rows 100 to 255, the next starts at 256, and
    // later borders stay on multiples of 64.
    if (n > 64) {
        h = n / 64 * 64;
        s = rect.top / 64 * 64;
    }
    // No strip has more rows than n or than the rectangle, so this much staging is enough for each
    // of them.
    if (m_staging.size() < static_cast<std::size_t>(std::min(n, rect.height())) * R)
        return false;
    const std::size_t width = static_cast<std::size_t>(rect.width()) * es;
    // A failure in a later strip returns false with the earlier strips already copied, so the
    // target may be partly changed.
    for (; s < rect.bottom; s += h) {
        // Only the first strip can start above the rectangle, because s was rounded down.
        const int a = std::max(s, rect.top);
        const int b = static_cast<int>(std::min<long long>(static_cast<long long>(s) + h, rect.bottom));
        const RectT<int> strip(rect.left, a, rect.right, b);
        const std::size_t offset = static_cast<std::size_t>(a - rect.top + point.y) * R + planeOffset
            + static_cast<std::size_t>(point.x) * es;
        // The last row counts only its used bytes. A full row starting at point.x would reach past
        // the end of the plane, and in the last plane possibly past the buffer.
        const std::size_t size = static_cast<std::size_t>(b - a - 1) * R + width;
        if (upload) {
            DataStorage::getData(*readFrom, strip, m_staging.data(), static_cast<unsigned>(R));
            // The write blocks until the data has left the staging memory, which the next strip
            // overwrites.
            if (OCL_CALL(EnqueueWriteBuffer, queue, m_buffer, cl_bool(CL_TRUE), offset, size,
                         static_cast<const void*>(m_staging.data()), 0u, static_cast<const cl_event*>(nullptr),
                         static_cast<cl_event*>(nullptr))
                != CL_SUCCESS)
                return false;
        } else {
            // The read must have finished before setData takes the rows out of the staging memory,
            // hence the blocking call.
            if (OCL_CALL(EnqueueReadBuffer, queue, m_buffer, cl_bool(CL_TRUE), offset, size,
                         static_cast<void*>(m_staging.data()), 0u, static_cast<const cl_event*>(nullptr),
                         static_cast<cl_event*>(nullptr))
                != CL_SUCCESS)
                return false;
            DataStorage::setData(*writeTo, strip, m_staging.data(), static_cast<unsigned>(R));
        }
    }
    return true;
}

bool gpuIOMemory::Set(cl_command_queue queue, const DataChannel& channel, const RectT<int>& rect,
                      const PointT<int>& point, int plane)
{
    return transfer(queue, nullptr, &channel, rect, point, plane);
}

bool gpuIOMemory::Get(cl_command_queue queue, DataChannel& channel, const RectT<int>& rect, const PointT<int>& point,
                      int plane)
{
    return transfer(queue, &channel, nullptr, rect, point, plane);
}

bool gpuIOMemory::Set(cl_command_queue queue, const PixelPlane& pixels, const RectT<int>& rect,
                      const PointT<int>& point, const DataStorage::ChannelSet& channels)
{
    if (!checkPlaneTransfer(rect, point))
        return false;
    // True only when every channel arrived: the CPU retry depends on it.
    bool all = true;
    int plane = 0;
    for (DataStorage::Channel id : channels) {
        const DataChannel* channel = pixels.channelReadOnly(rect, id);
        // The position in the channel set chooses the plane: the first channel goes to plane 0.
        // The number advances after a failure too, so the remaining channels keep their planes. An
        // empty set gives true.
        if (!channel || !Set(queue, *channel, rect, point, plane)) {
            qWarning("gpuIOMemory: the upload of channel %d into plane %d failed", static_cast<int>(id), plane);
            all = false;
        }
        ++plane;
    }
    return all;
}

bool gpuIOMemory::Get(cl_command_queue queue, PixelPlane& pixels, const RectT<int>& rect, const PointT<int>& point,
                      const DataStorage::ChannelSet& channels)
{
    if (!checkPlaneTransfer(rect, point))
        return false;
    bool all = true;
    int plane = 0;
    for (DataStorage::Channel id : channels) {
        DataChannel* channel = pixels.channelReadWrite(rect, id);
        // A failed channel does not stop the others, so after a false result some channels may
        // already hold new data.
        if (!channel || !Get(queue, *channel, rect, point, plane)) {
            qWarning("gpuIOMemory: the download of plane %d into channel %d failed", plane, static_cast<int>(id));
            all = false;
        }
        ++plane;
    }
    return all;
}

bool gpuIOMemory::Set(cl_command_queue queue, const gpuIOMemory& other, int sourcePlane, int targetPlane)
{
    if (!m_buffer || !other.m_buffer || sourcePlane < 0 || targetPlane < 0)
        return false;
    // Both offsets use this object's plane size, so the source plane number is meaningful only if
    // the other image has planes of the same size.
    const std::size_t P = planeBytes();
    std::size_t needSource = 0, needTarget = 0;
    if (!mul(static_cast<std::size_t>(sourcePlane) + 1, P, &needSource)
        || !mul(static_cast<std::size_t>(targetPlane) + 1, P, &needTarget))
        return false;
    if (other.m_allocated < needSource || m_allocated < needTarget)
        return false;
    // The copy is only enqueued, with no event to wait for: true means that the command was
    // accepted, not that it has finished.
    return OCL_CALL(EnqueueCopyBuffer, queue, other.m_buffer, m_buffer, sourcePlane * P, targetPlane * P, P, 0u,
                    static_cast<const cl_event*>(nullptr), static_cast<cl_event*>(nullptr))
        == CL_SUCCESS;
}

void gpuIOMemory::swap(gpuIOMemory& o)
{
    // Kept because the swaps below overwrite the members that the later comparison needs.
    const int oldPitch = m_pitch, oldHeight = m_height;
    std::swap(m_buffer, o.m_buffer);
    std::swap(m_pitch, o.m_pitch);
    std::swap(m_height, o.m_height);
    std::swap(m_elementSize, o.m_elementSize);
    std::swap(m_rect, o.m_rect);
    std::swap(m_allocated, o.m_allocated);
    std::swap(m_creationFlags, o.m_creationFlags);
    std::swap(m_context, o.m_context);
    std::swap(m_queue, o.m_queue);
    std::swap(m_memFlags, o.m_memFlags);
    std::swap(m_elementSizeParam, o.m_elementSizeParam);
    std::swap(m_alignment, o.m_alignment);
    // The staging memory is not exchanged, so after a change of layout each object adapts its own
    // to the buffer it now holds, up to the limit.
    if (oldPitch != m_pitch || oldHeight != m_height) {
        if (m_stagingOn)
            m_staging.resize(std::min(m_allocated, kStagingLimit));
        if (o.m_stagingOn)
            o.m_staging.resize(std::min(o.m_allocated, kStagingLimit));
    }
}

gpuBufferMemory::~gpuBufferMemory()
{
    Destroy();
}

bool gpuBufferMemory::Create(cl_context context, cl_command_queue& queue, uint32_t size)
{
    (void)queue;
    // The buffer only grows: a smaller request keeps the present one and its contents, a larger
    // one replaces it and loses them.
    if (m_buffer && m_capacity >= size)
        return true;
    if (m_buffer) {
        OCL_CALL(ReleaseMemObject, m_buffer);
        m_buffer = nullptr;
    }
    m_capacity = size;
    cl_int err = CL_SUCCESS;
    m_buffer = OCL_CREATE(CreateBuffer, &err, context, m_flag, static_cast<size_t>(size), static_cast<void*>(nullptr));
    if (err != CL_SUCCESS || !m_buffer) {
        if (m_buffer)
            OCL_CALL(ReleaseMemObject, m_buffer);
        m_buffer = nullptr;
        // A zero capacity makes the next Create allocate again.
        m_capacity = 0;
        return false;
    }
    return true;
}

bool gpuBufferMemory::Set(cl_command_queue queue, const void* data, uint32_t size, uint32_t offset)
{
    // The sum needs 64 bits: size 4294967295 with offset 1 would wrap to 0 in 32 bits and pass the
    // test.
    if (!m_buffer || static_cast<uint64_t>(size) + offset > m_capacity)
        return false;
    // The write is blocking, so the caller may free or change data once this returns.
    return OCL_CALL(EnqueueWriteBuffer, queue, m_buffer, cl_bool(CL_TRUE), static_cast<size_t>(offset),
                    static_cast<size_t>(size), data, 0u, static_cast<const cl_event*>(nullptr),
                    static_cast<cl_event*>(nullptr))
        == CL_SUCCESS;
}

void gpuBufferMemory::Destroy()
{
    if (m_buffer) {
        OCL_CALL(ReleaseMemObject, m_buffer);
        m_buffer = nullptr;
    }
    // The allocation flag stays, so Create can be called again after this.
    m_capacity = 0;
}

} // namespace GPGPU
} // namespace Ombri
