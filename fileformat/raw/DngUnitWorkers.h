#pragma once
// Parallel decoding for the DNG readers: a small fixed set of threads started
// for one read and joined before it returns, fed units (tiles, bands of rows)
// in order by the calling thread, and the pieces a Deflate unit needs to be
// inflated away from the record's stream.
//
// The record's stream serves one thread: every read from the file happens on
// the calling thread (a unit's compressed bytes, or its rows), the workers
// only decode those bytes and write disjoint parts of the plane. Units finish
// on the calling thread in their order, so the first failing unit gives the
// error, and progress and cancelling stay where the one-thread read has them.

#include <QBuffer>
#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class DngFileStruct;
class ProgressHelper;

class DngUnitWorkers {
public:
    // work(unit, worker): runs on worker `worker` (0 .. threads - 1).
    using Work = std::function<void(uint64_t unit, unsigned worker)>;

    // Starts `threads` (at least 1) threads; at most `window` units are in
    // flight. A thread that cannot be started ends the call with the system's
    // error after the others are joined.
    DngUnitWorkers(unsigned threads, unsigned window, Work work);
    // Stops the threads and joins them; units not yet taken are dropped, a
    // unit being decoded is finished first.
    ~DngUnitWorkers();
    DngUnitWorkers(const DngUnitWorkers&) = delete;
    DngUnitWorkers& operator=(const DngUnitWorkers&) = delete;

    unsigned threads() const { return unsigned(m_threads.size()); }

    // Units begin .. end - 1 (numbered on from the previous run): fetch(unit)
    // on the calling thread, then the work on a worker, then finish(unit) on
    // the calling thread in unit order once the work is done; what the work
    // threw is thrown there, before finish. A fetch that returns false is the
    // last: the units fetched so far are finished and run returns false.
    bool run(uint64_t begin, uint64_t end, const std::function<bool(uint64_t)>& fetch,
             const std::function<void(uint64_t)>& finish);

    // The parts of run for a caller that keeps units in flight between its
    // own steps: submit hands over the next unit (the unit `window` before it
    // must have been waited for), wait blocks until a unit is done and throws
    // what its work threw.
    void submit(uint64_t unit);
    void wait(uint64_t unit);

    // The threads for a read of `units` units: `asked` when not 0, else the
    // hardware's threads, at most `cap`; never more than the units, at least 1.
    static unsigned threadsFor(uint64_t units, unsigned asked, unsigned cap = 8);

private:
    struct Slot {
        uint64_t unit = ~uint64_t(0);
        bool done = false;
        std::exception_ptr error;
    };

    void loop(unsigned worker);
    void stop();

    Work m_work;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_done;
    std::vector<Slot> m_slots;
    uint64_t m_next = 0;       // the next unit a worker takes
    uint64_t m_submitted = 0;  // units handed over so far
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// The compressed bytes of one unit, read on the calling thread: from the
// unit's offset to the next offset above it (or the file's end), at most
// `limit` bytes. A unit whose data reaches past these bytes decodes short; its
// reader then decodes it again from the file itself.
class DngUnitBytes {
public:
    DngUnitBytes(DngFileStruct& record, uint64_t limit);
    // False where the one-thread reader could not position the unit: no
    // offset of that index, or one the stream cannot seek to.
    bool fetch(uint32_t index, QByteArray& into);

private:
    DngFileStruct& m_record;
    std::vector<uint32_t> m_sorted;
    uint64_t m_limit;
};

// A worker's Deflate decoder over one unit's bytes, with the record's
// predictor, row length, samples per pixel and byte order.
class DngUnitDecoder {
public:
    explicit DngUnitDecoder(const DngFileStruct& record);
    ~DngUnitDecoder();
    // Starts the unit `bytes`; the stream decodes it from its first byte.
    BaseReadWrite& start(const QByteArray& bytes);

private:
    QBuffer m_buffer;
    std::unique_ptr<BaseReadWrite> m_stream;
};

// Deflate tiles of the reduced read, decoded on several threads a band (one
// row of tiles) ahead of the fold: the calling thread reads each tile's
// compressed bytes, a worker inflates it into its own columns of the next band
// (bands alternate between two buffers) while the calling thread folds the
// current one. Tiles finish on the calling thread in their order, with their
// progress step; one that decodes short from its bytes is decoded again from
// the file, so that the result and the error ("Read error!", zlib's message)
// are the one-thread read's.
class DngBandPipeline {
public:
    // Decodes `rows` rows of perRow elements into dst, rows `pitch` elements
    // apart; false when they come short.
    using DecodeRows = bool (*)(BaseReadWrite& from, unsigned char* dst, size_t perRow, size_t rows, size_t pitch);

    // `bandStride`: stored columns of a band (whole tiles), elements of
    // `elementSize` bytes, SamplesPerPixel per column.
    DngBandPipeline(DngFileStruct& record, unsigned threads, uint64_t tilesAcross, size_t bandStride,
                    size_t elementSize, DecodeRows decode);
    ~DngBandPipeline();

    // The first element of stored row `row` (margins included); rows are
    // asked for in increasing order. Adds the tiles it finishes to tilesRead.
    const unsigned char* row(uint64_t row, ProgressHelper& helper, uint64_t& tilesRead);

private:
    unsigned char* target(size_t slot);
    void start(uint64_t band);
    void finish(uint64_t band, ProgressHelper& helper, uint64_t& tilesRead);

    DngFileStruct& m_record;
    const size_t m_spp, m_elementSize;
    const uint64_t m_across, m_stride, m_bandsTotal;
    const DecodeRows m_decode;
    DngUnitBytes m_source;
    std::vector<QByteArray> m_data;
    std::vector<char> m_positioned, m_short;
    std::vector<uint32_t> m_index, m_column, m_buffer;
    std::vector<std::unique_ptr<DngUnitDecoder>> m_decoders;
    std::vector<unsigned char> m_bands[2];
    uint64_t m_started = 0, m_finished = 0, m_current = ~uint64_t(0);
    // Last: the workers stop before the buffers go.
    std::unique_ptr<DngUnitWorkers> m_workers;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
