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
    uint64_t m_awaited = ~uint64_t(0);  // the unit the calling thread waits for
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

// Deflate tiles of the reduced read, decoded and folded on several threads:
// the calling thread reads each tile's compressed bytes and finishes the
// tiles in their order, with their progress step; a worker inflates a tile
// into its columns of a band buffer (one row of tiles), and once a band is
// whole the workers fold it, in pieces of output rows that write disjoint
// parts of the plane, while the next bands are inflated into the other
// buffers. A tile that decodes short from its bytes is decoded again from the
// file, so that the result and the error ("Read error!", zlib's message) are
// the one-thread read's.
class DngBandPipeline {
public:
    // Decodes `rows` rows of perRow elements into dst, rows `pitch` elements
    // apart; false when they come short.
    using DecodeRows = bool (*)(BaseReadWrite& from, unsigned char* dst, size_t perRow, size_t rows, size_t pitch);

    // The fold of a band: pieces(band) on the calling thread, once every
    // tile of the band is finished and the pieces of the band before are
    // done, says how many pieces it has (at most the constructor's
    // maxPieces); fold(band, piece) runs on a worker and reads the band
    // through row(); done(band) follows on the calling thread when the
    // band's pieces are done.
    struct Fold {
        std::function<unsigned(uint64_t band)> pieces;
        std::function<void(uint64_t band, unsigned piece)> fold;
        std::function<void(uint64_t band)> done;
    };

    // `bandStride`: stored columns of a band (whole tiles), elements of
    // `elementSize` bytes, SamplesPerPixel per column.
    DngBandPipeline(DngFileStruct& record, unsigned threads, uint64_t tilesAcross, size_t bandStride,
                    size_t elementSize, DecodeRows decode, unsigned maxPieces);
    ~DngBandPipeline();

    // Bands 0 to lastBand, read from the record's first tile on. What a tile
    // or a piece threw (the first in tile order; a cancel) is thrown here
    // once no worker runs any more. Adds the tiles it finishes to tilesRead.
    void run(uint64_t lastBand, const Fold& fold, ProgressHelper& helper, uint64_t& tilesRead);

    // The first element of stored row `row` (margins included) of the band
    // being folded.
    const unsigned char* row(uint64_t row) const;

    // Bands decoded ahead of the one being folded.
    static constexpr unsigned kAhead = 2;

private:
    struct Unit {
        QByteArray data;
        bool fold = false;
        bool positioned = false;
        bool decodedShort = false;
        uint32_t index = 0;   // the tile's offset index
        uint32_t column = 0;  // the tile's column in the band
        uint64_t band = 0;
        unsigned piece = 0;
    };

    unsigned char* bandOf(uint64_t band);
    unsigned char* target(const Unit& u);
    Unit& unit(uint64_t n) { return m_units[size_t(n % m_units.size())]; }
    void start(uint64_t band);
    void finish(uint64_t band, ProgressHelper& helper, uint64_t& tilesRead);
    void submitFold(uint64_t band, unsigned pieces);
    void waitFold(uint64_t band);

    DngFileStruct& m_record;
    const size_t m_spp, m_elementSize;
    const uint64_t m_across, m_stride;
    const unsigned m_maxPieces;
    const DecodeRows m_decode;
    const Fold* m_fold = nullptr;
    DngUnitBytes m_source;
    std::vector<Unit> m_units;
    std::vector<std::unique_ptr<DngUnitDecoder>> m_decoders;
    std::unique_ptr<unsigned char[]> m_bandMemory[kAhead + 1];
    unsigned char* m_bands[kAhead + 1] = {};
    // Per band: the first unit of its tiles and of its pieces, its piece count.
    std::vector<uint64_t> m_tileUnit, m_foldUnit;
    std::vector<unsigned> m_pieces;
    uint64_t m_nextUnit = 0;
    // Last: the workers stop before the buffers go.
    std::unique_ptr<DngUnitWorkers> m_workers;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
