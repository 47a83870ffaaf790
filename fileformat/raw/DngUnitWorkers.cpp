/*
 * Runs numbered units of work on a fixed set of threads, while the calling thread does the file
 * reading and takes results back in order. DngUnitWorkers hands units out through a ring of slots
 * under one mutex; DngUnitBytes reads a tile's compressed bytes and DngUnitDecoder inflates them
 * from memory. DngBandPipeline joins them: tiles go into one of three rotating band buffers, and
 * the same workers then fold each finished band in pieces. Slots, unit records and buffers are
 * reused, so a unit must be waited for before its place is filled again.
 */
#include "fileformat/raw/DngUnitWorkers.h"

#include <algorithm>

#include "fileformat/BaseCodec.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/rawcodecs/DNGZipCodec.h"
#include "utils/Processors.h"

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
        // No destructor runs for an object whose constructor threw, and destroying a joinable
        // std::thread ends the program, so the threads already started are joined here.
        stop();
        throw;
    }
}

DngUnitWorkers::~DngUnitWorkers() { stop(); }

void DngUnitWorkers::stop()
{
    {
        // Set under the mutex so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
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
            // Units are numbered without gaps, so two counters are the whole queue: with m_next 3
            // and m_submitted 5, units 3 and 4 are waiting.
            m_ready.wait(lock, [this] { return m_stop || m_next < m_submitted; });
            if (m_stop)
                return;
            unit = m_next++;
        }
        std::exception_ptr error;
        try {
            m_work(unit, worker);
        } catch (...) {
            // An exception leaving a thread's function would end the program; it is kept in the
            // slot and thrown again by wait().
            error = std::current_exception();
        }
        bool awaited;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Slot& slot = m_slots[size_t(unit % m_slots.size())];
            slot.done = true;
            slot.error = error;
            awaited = unit == m_awaited;
        }
        // Only the calling thread waits, and only for one unit: waking it for
        // every other unit costs a switch each time.
        if (awaited)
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
        // Workers take every number below this, so units have to be submitted in rising order with
        // none left out.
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
        // Set under the lock that also guards the slot: the worker has either finished already,
        // and the wait ends at once, or it sees this number and notifies.
        m_awaited = unit;
        m_done.wait(lock, [&] { return slot.unit == unit && slot.done; });
        m_awaited = ~uint64_t(0);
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
        // Unit u takes the slot of unit u - window, so that one is finished before fetch refills
        // its place. With begin 0 and a window of 4, unit 4 first waits for unit 0.
        if (u - begin >= window) {
            wait(u - window);
            finish(u - window);
        }
        // A unit whose fetch returned false is still submitted and finished, so the work and
        // finish must be able to take it.
        going = fetch(u);
        submit(u);
        fetched = u + 1;
    }
    // Finishes what is still in flight: with 6 units fetched from 0 and a window of 4, units 0 and
    // 1 are done and this runs over 2 to 5.
    for (uint64_t u = fetched - std::min(fetched - begin, window); u < fetched; ++u) {
        wait(u);
        finish(u);
    }
    return going;
}

unsigned DngUnitWorkers::threadsFor(uint64_t units, unsigned asked, unsigned cap)
{
    // The processors the process may run on: on a machine of many, a process
    // pinned to a few would otherwise start threads that only wait.
    if (asked == 0)
        return unsigned(PassThreads(int(std::min<uint64_t>(units, 1u << 30)), int(cap)));
    // The cap does not bound an asked number: 16 asked for 5 units gives 5, and 0 units still give
    // 1.
    return unsigned(std::max<uint64_t>(1, std::min<uint64_t>(asked, units)));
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
    // Tiles need not be stored in index order, hence the sorted copy. With offsets 1000, 5000,
    // 3000 the tile at 1000 gets 2000 bytes and the one at 5000 runs to the file's end. Tiles
    // sharing an offset get the same length, as only a greater offset counts.
    const auto next = std::upper_bound(m_sorted.begin(), m_sorted.end(), offset);
    const int64_t size = m_record.Size();
    uint64_t length = next != m_sorted.end() ? uint64_t(*next) - offset : uint64_t(std::max<int64_t>(size, 0));
    if (size >= 0)
        length = std::min<uint64_t>(length, size > int64_t(offset) ? uint64_t(size) - offset : 0);
    length = std::min(length, m_limit);
    into.resize(int(length));
    const int64_t got = length ? m_record.ReadBuffer(reinterpret_cast<unsigned char*>(into.data()), int64_t(length))
                               : 0;
    // A short read is no failure here; the tile keeps the bytes that came and shows up later as
    // decoded short.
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
    // QBuffer ignores setData while it is open.
    if (m_buffer.isOpen())
        m_buffer.close();
    // Not a share of the caller's array: its next fill reuses the storage.
    m_buffer.setData(QByteArray::fromRawData(bytes.constData(), bytes.size()));
    m_buffer.open(QIODevice::ReadOnly);
    // The codec serves one unit after another, so what it holds from the last one is dropped
    // before the next.
    m_stream->Codec()->Reset();
    return *m_stream;
}

namespace {

[[noreturn]] void unitReadError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

uint64_t tileBytesOf(const DngFileStruct& r, size_t elementSize)
{
    // The first factor is widened so that the whole product is taken in 64 bits.
    return uint64_t(r.TileWidth) * r.TileLength * r.SamplesPerPixel * elementSize;
}

} // namespace

// The byte limit leaves room for Deflate data that grew instead of shrinking. A 256 x 256 tile of
// 3 samples of 2 bytes has 393216 bytes, plus an eighth and 4096 gives 446464.
DngBandPipeline::DngBandPipeline(DngFileStruct& record, unsigned threads, uint64_t tilesAcross, size_t bandStride,
                                 size_t elementSize, DecodeRows decode, unsigned maxPieces)
    : m_record(record),
      m_spp(record.SamplesPerPixel),
      m_elementSize(elementSize),
      m_across(tilesAcross),
      m_stride(bandStride),
      m_maxPieces(std::max(maxPieces, 1u)),
      m_decode(decode),
      m_source(record, tileBytesOf(record, elementSize) + tileBytesOf(record, elementSize) / 8 + 4096)
{
    // In flight at most: the tiles of kAhead bands and the pieces of the
    // kAhead - 1 bands submitted between them.
    m_units.resize(size_t(kAhead * m_across + (kAhead - 1) * uint64_t(m_maxPieces)));
    m_decoders.resize(threads);
    // Not cleared: every tile of a band is decoded whole, or the read fails,
    // before the band is folded.
    // Tiles side by side in a band: on cache lines of their own where the
    // tile's row is a multiple of 64 bytes, so that two workers writing
    // neighbouring tiles do not share a line.
    for (size_t i = 0; i <= kAhead; ++i) {
        m_bandMemory[i].reset(new unsigned char[size_t(m_stride * record.TileLength * m_spp * m_elementSize) + 63]);
        // Moves up to the next multiple of 64: an address 10 past one is shifted by 54, an aligned
        // one by 0. The 63 spare bytes cover the largest shift.
        m_bands[i] = m_bandMemory[i].get() + ((64 - reinterpret_cast<uintptr_t>(m_bandMemory[i].get()) % 64) % 64);
    }
    // The window equals the number of Unit records, so waiting for a unit frees its slot and its
    // record together.
    m_workers = std::make_unique<DngUnitWorkers>(threads, unsigned(m_units.size()), [this](uint64_t n,
                                                                                         unsigned worker) {
        Unit& u = unit(n);
        if (u.fold) {
            m_fold->fold(u.band, u.piece);
            return;
        }
        // A tile without bytes still passes through a worker, so that finish() raises its error in
        // tile order.
        if (!u.positioned)
            return;
        // Each worker touches only its own element, so no lock is needed to create the decoder.
        if (!m_decoders[worker])
            m_decoders[worker] = std::make_unique<DngUnitDecoder>(m_record);
        if (!m_decode(m_decoders[worker]->start(u.data), target(u), size_t(m_record.TileWidth * m_spp),
                      size_t(m_record.TileLength), size_t(m_stride * m_spp)))
            u.decodedShort = true;
    });
}

DngBandPipeline::~DngBandPipeline() = default;

// Bands 0, 3 and 6 share a buffer. run() starts band b + 2 only after band b - 1, the last user of
// that buffer, is folded.
unsigned char* DngBandPipeline::bandOf(uint64_t band) { return m_bands[band % (kAhead + 1)]; }

unsigned char* DngBandPipeline::target(const Unit& u)
{
    return bandOf(u.band) + size_t(u.column) * m_record.TileWidth * m_spp * m_elementSize;
}

void DngBandPipeline::start(uint64_t band)
{
    m_tileUnit[size_t(band)] = m_nextUnit;
    for (uint64_t t = 0; t < m_across; ++t) {
        const uint64_t n = m_nextUnit++;
        Unit& u = unit(n);
        const uint32_t at = m_record.DataOffsetIndex;
        u.fold = false;
        u.decodedShort = false;
        u.index = at;
        u.column = uint32_t(t);
        u.band = band;
        u.positioned = at < m_record.DataOffsets.size() && m_source.fetch(at, u.data);
        // The index stops at the end of the table; a tile past it is submitted unpositioned and
        // fails in finish().
        if (at < m_record.DataOffsets.size())
            ++m_record.DataOffsetIndex;
        // Tiles are one unit each: a later read of the record seeks again.
        m_record.StripRowCount = 1;
        m_workers->submit(n);
    }
}

void DngBandPipeline::finish(uint64_t band, ProgressHelper& helper, uint64_t& tilesRead)
{
    for (uint64_t t = 0; t < m_across; ++t) {
        const uint64_t n = m_tileUnit[size_t(band)] + t;
        m_workers->wait(n);
        Unit& u = unit(n);
        if (!u.positioned)
            unitReadError();
        // The second decode runs on the calling thread and writes over the same columns. It moves
        // the record's stream, which does not disturb later tiles because fetch() seeks for each.
        if (u.decodedShort) {
            if (!m_record.Seek(m_record.DataOffsets[u.index]))
                unitReadError();
            m_record.Codec()->Reset();
            if (!m_decode(m_record, target(u), size_t(m_record.TileWidth * m_spp), size_t(m_record.TileLength),
                          size_t(m_stride * m_spp)))
                unitReadError();
        }
        ++tilesRead;
        helper.NextStep();
    }
}

void DngBandPipeline::submitFold(uint64_t band, unsigned pieces)
{
    m_foldUnit[size_t(band)] = m_nextUnit;
    m_pieces[size_t(band)] = pieces;
    for (unsigned p = 0; p < pieces; ++p) {
        const uint64_t n = m_nextUnit++;
        Unit& u = unit(n);
        u.fold = true;
        u.band = band;
        u.piece = p;
        m_workers->submit(n);
    }
}

void DngBandPipeline::waitFold(uint64_t band)
{
    // Waiting in piece order makes the lowest failing piece give the error; with no pieces this
    // returns at once.
    for (unsigned p = 0; p < m_pieces[size_t(band)]; ++p)
        m_workers->wait(m_foldUnit[size_t(band)] + p);
}

void DngBandPipeline::run(uint64_t lastBand, const Fold& fold, ProgressHelper& helper, uint64_t& tilesRead)
{
    m_fold = &fold;
    try {
        const size_t bands = size_t(lastBand + 1);
        m_tileUnit.assign(bands, 0);
        m_foldUnit.assign(bands, 0);
        m_pieces.assign(bands, 0);
        for (uint64_t b = 0; b < kAhead && b <= lastBand; ++b)
            start(b);
        // With lastBand 4, bands 0 and 1 are started above. Step 0 finishes band 0, submits its
        // fold and starts band 2; step 1 finishes band 1, waits for fold 0, submits fold 1 and
        // starts band 3 in band 0's buffer.
        for (uint64_t b = 0; b <= lastBand; ++b) {
            finish(b, helper, tilesRead);
            // The band before is folded wholly first: an output row may take
            // its first stored row from there, and its buffer takes the next
            // band.
            if (b > 0) {
                waitFold(b - 1);
                fold.done(b - 1);
            }
            submitFold(b, std::min(fold.pieces(b), m_maxPieces));
            if (b + kAhead <= lastBand)
                start(b + kAhead);
        }
        waitFold(lastBand);
        fold.done(lastBand);
    } catch (...) {
        // No worker may go on folding into the plane the caller now clears.
        m_workers.reset();
        // The pipeline has no workers from here on and cannot run again.
        throw;
    }
}

const unsigned char* DngBandPipeline::row(uint64_t row) const
{
    // Row 700 with tiles 256 rows high is row 188 of band 2. While band b is folded, band b + 2
    // may already be filling the buffer of band b - 1, so a piece must not ask for rows of an
    // earlier band.
    const uint64_t tl = m_record.TileLength;
    const uint64_t band = row / tl;
    return m_bands[band % (kAhead + 1)] + size_t((row - band * tl) * m_stride * m_spp * m_elementSize);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
