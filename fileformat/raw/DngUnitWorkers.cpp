#include "fileformat/raw/DngUnitWorkers.h"

#include <algorithm>

#include "fileformat/BaseCodec.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/rawcodecs/DNGZipCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

DngUnitWorkers::DngUnitWorkers(unsigned threads, unsigned window, Work work)
    : m_work(std::move(work)), m_slots(std::max(window, 1u))
{
    threads = std::max(threads, 1u);
    m_threads.reserve(threads);
    try {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this, i] { loop(i); });
    } catch (...) {
        stop();
        throw;
    }
}

DngUnitWorkers::~DngUnitWorkers() { stop(); }

void DngUnitWorkers::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_ready.notify_all();
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
}

void DngUnitWorkers::loop(unsigned worker)
{
    for (;;) {
        uint64_t unit;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stop || m_next < m_submitted; });
            if (m_stop)
                return;
            unit = m_next++;
        }
        std::exception_ptr error;
        try {
            m_work(unit, worker);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Slot& slot = m_slots[size_t(unit % m_slots.size())];
            slot.done = true;
            slot.error = error;
        }
        m_done.notify_all();
    }
}

void DngUnitWorkers::submit(uint64_t unit)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Slot& slot = m_slots[size_t(unit % m_slots.size())];
        slot.unit = unit;
        slot.done = false;
        slot.error = nullptr;
        m_submitted = unit + 1;
    }
    m_ready.notify_one();
}

void DngUnitWorkers::wait(uint64_t unit)
{
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Slot& slot = m_slots[size_t(unit % m_slots.size())];
        m_done.wait(lock, [&] { return slot.unit == unit && slot.done; });
        error = slot.error;
        slot.error = nullptr;
    }
    if (error)
        std::rethrow_exception(error);
}

bool DngUnitWorkers::run(uint64_t begin, uint64_t end, const std::function<bool(uint64_t)>& fetch,
                         const std::function<void(uint64_t)>& finish)
{
    const uint64_t window = m_slots.size();
    uint64_t fetched = begin;
    bool going = true;
    for (uint64_t u = begin; u < end && going; ++u) {
        if (u - begin >= window) {
            wait(u - window);
            finish(u - window);
        }
        going = fetch(u);
        submit(u);
        fetched = u + 1;
    }
    for (uint64_t u = fetched - std::min(fetched - begin, window); u < fetched; ++u) {
        wait(u);
        finish(u);
    }
    return going;
}

unsigned DngUnitWorkers::threadsFor(uint64_t units, unsigned asked)
{
    unsigned n = asked;
    if (n == 0)
        n = std::min(std::thread::hardware_concurrency(), 8u);
    return unsigned(std::max<uint64_t>(1, std::min<uint64_t>(n, units)));
}

DngUnitBytes::DngUnitBytes(DngFileStruct& record, uint64_t limit)
    : m_record(record), m_sorted(record.DataOffsets), m_limit(limit)
{
    std::sort(m_sorted.begin(), m_sorted.end());
}

bool DngUnitBytes::fetch(uint32_t index, QByteArray& into)
{
    // The array keeps its storage from unit to unit.
    into.resize(0);
    if (index >= m_record.DataOffsets.size())
        return false;
    const uint32_t offset = m_record.DataOffsets[index];
    if (!m_record.Seek(offset))
        return false;
    const auto next = std::upper_bound(m_sorted.begin(), m_sorted.end(), offset);
    const int64_t size = m_record.Size();
    uint64_t length = next != m_sorted.end() ? uint64_t(*next) - offset : uint64_t(std::max<int64_t>(size, 0));
    if (size >= 0)
        length = std::min<uint64_t>(length, size > int64_t(offset) ? uint64_t(size) - offset : 0);
    length = std::min(length, m_limit);
    into.resize(int(length));
    const int64_t got = length ? m_record.ReadBuffer(reinterpret_cast<unsigned char*>(into.data()), int64_t(length))
                               : 0;
    into.resize(int(std::max<int64_t>(got, 0)));
    return true;
}

DngUnitDecoder::DngUnitDecoder(const DngFileStruct& record)
    : m_stream(std::make_unique<BaseReadWrite>(&m_buffer, record.ByteOrder()))
{
    m_stream->SetCodec(std::make_shared<Codecs::DNGZipCodec>(m_stream.get(), record.Predictor,
                                                             unsigned(record.DeflateRowBytes()),
                                                             record.SamplesPerPixel));
}

DngUnitDecoder::~DngUnitDecoder() = default;

BaseReadWrite& DngUnitDecoder::start(const QByteArray& bytes)
{
    if (m_buffer.isOpen())
        m_buffer.close();
    // Not a share of the caller's array: its next fill reuses the storage.
    m_buffer.setData(QByteArray::fromRawData(bytes.constData(), bytes.size()));
    m_buffer.open(QIODevice::ReadOnly);
    m_stream->Codec()->Reset();
    return *m_stream;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
