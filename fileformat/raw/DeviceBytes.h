#pragma once
// The bytes of a reader's device at absolute offsets, for any thread and
// without touching the device's position: a QBuffer's bytes in place, a
// regular file's through pread on its descriptor. Other devices (sockets,
// pipes, devices of other kinds) give none, and their readers stay on the
// reading thread.
//
// The device is not read through while a DeviceBytes is in use: the reading
// thread's own reads keep going through the device, these go beside it.

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace Ombri {
namespace Document {
namespace FileFormat {

class DeviceBytes {
public:
    explicit DeviceBytes(QIODevice* device);

    // Whether reads at offsets are possible here.
    bool Valid() const { return m_memory != nullptr || m_descriptor >= 0; }
    // The device's size in bytes when the reads began.
    uint64_t Size() const { return m_size; }
    // The n bytes at `offset`: a pointer into the device's memory, or the
    // bytes read into `scratch` (n bytes) and scratch itself. Null when not
    // all n bytes are there (past the end, a read error, a file cut short).
    const unsigned char* Bytes(uint64_t offset, size_t n, unsigned char* scratch) const;
    // `rows` rows of `rowSamples` 16-bit samples, row r at offsets[r]; `swap`
    // when they are in the other byte order than the processor's. The rows
    // in the processor's order, rowSamples samples from one to the next: in
    // place when they lie back to back in memory in the processor's order
    // from an even offset, else in `scratch` (rows x rowSamples samples).
    // Null when a row is not all there.
    const uint16_t* Rows16(const uint64_t* offsets, uint32_t rows, size_t rowSamples, bool swap,
                           uint16_t* scratch) const;

private:
    const unsigned char* m_memory = nullptr;
    int m_descriptor = -1;
    uint64_t m_size = 0;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
