#include "fileformat/raw/RawFileStruct.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <typeinfo>
#include <zlib.h>


#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/common/JpegFileStruct.h"
#include "fileformat/raw/DeviceBytes.h"
#include "fileformat/raw/RawCameraMatrices.h"
#include "fileformat/raw/RawDevelopmentLog.h"
#include "fileformat/rawdev/SensorColor.h"
#include "utils/Processors.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

RawFileStruct::RawFileStruct(QIODevice* device, const char* constructorError)
    : TagsFileStruct(device, LittleEndian)
{
    if (!device)
        throw FileFormatError(QCoreApplication::translate("FileFormat", constructorError));
    unsigned short mark = 0;
    try {
        mark = ReadFormat();
    } catch (...) {
        mark = 0;
    }
    if (mark != LittleEndian && mark != BigEndian)
        throw FileFormatError(QCoreApplication::translate("FileFormat", constructorError));
    Seek(0);
}

RawFileStruct::RawFileStruct(QIODevice* device, const char* constructorError, unsigned short order)
    : TagsFileStruct(device, order)
{
    if (!device)
        throw FileFormatError(QCoreApplication::translate("FileFormat", constructorError));
    Seek(0);
}

RawFileStruct::~RawFileStruct() = default;

void RawFileStruct::DeMosaicPlane(PixelPlane& plane, const std::function<void(double)>& weight,
                                  ProgressData* progress)
{
    weight(0.45);
    DeMosaic(plane, cfaPattern, progress);
}

void RawFileStruct::PrepareStdSize()
{
    if (orientation > 4)
        std::swap(outputWidth, outputHeight);
}

void RawFileStruct::damaged()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

void RawFileStruct::readError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

void RawFileStruct::tooLarge()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

void RawFileStruct::CheckGeometry()
{
    if (rawWidth < 1 || rawHeight < 1)
        damaged();
    if (rawWidth > kMaxSide || rawHeight > kMaxSide || uint64_t(rawWidth) * rawHeight > kMaxPixels)
        tooLarge();
    // Margins in 64 bits: four 32-bit values cannot wrap there.
    const int64_t width = int64_t(rawWidth) - int64_t(marginLeft) - int64_t(marginRight);
    const int64_t height = int64_t(rawHeight) - int64_t(marginTop) - int64_t(marginBottom);
    if (width < 2 || height < 2)
        damaged();
    if (bitsPerSample < 1 || bitsPerSample > 16)
        damaged();
    outputWidth = uint32_t(width);
    outputHeight = uint32_t(height);
}

void RawFileStruct::CheckStrips() const
{
    if (stripOffsets.empty())
        damaged();
}

bool RawFileStruct::NextRow(uint16_t* row, bool resetAtStrip)
{
    if (rowsInStrip >= rowsPerStrip || rowsPerStrip == 0) {
        if (rowsPerStrip != 0 || stripIndex == 0) {
            rowsInStrip = 0;
            if (stripIndex >= stripOffsets.size())
                return false;
            if (!Seek(stripOffsets[stripIndex]))
                return false;
            ++stripIndex;
            if (resetAtStrip && Codec())
                Codec()->Reset();
        }
    }
    if (ReadDecoded(row, rawWidth) != int64_t(rawWidth))
        return false;
    ++rowsInStrip;
    return true;
}

bool RawFileStruct::NextRowOffsets(uint32_t rows, uint64_t rowBytes, std::vector<uint64_t>& offsets)
{
    offsets.clear();
    offsets.reserve(rows);
    const int64_t size = Size();
    uint64_t at = uint64_t(Position());
    uint32_t strip = stripIndex, inStrip = rowsInStrip;
    for (uint32_t y = 0; y < rows; ++y) {
        // NextRow's strip steps, on copies of the cursor.
        if (inStrip >= rowsPerStrip || rowsPerStrip == 0) {
            if (rowsPerStrip != 0 || strip == 0) {
                inStrip = 0;
                if (strip >= stripOffsets.size())
                    return false;
                at = stripOffsets[strip];
                ++strip;
            }
        }
        if (size < 0 || at > uint64_t(size) || rowBytes > uint64_t(size) - at)
            return false;
        offsets.push_back(at);
        at += rowBytes;
        ++inStrip;
    }
    return true;
}

bool RawFileStruct::PlainCodec() const
{
    const Codecs::BaseCodec* codec = Codec().get();
    return codec && typeid(*codec) == typeid(Codecs::BaseCodec);
}

bool RawFileStruct::PlainRowsFor(uint32_t skip, uint32_t rows, uint32_t after, size_t rowSamples,
                                 const DeviceBytes& bytes, PlainRows& plain)
{
    if (mosaicThreads == 0 || !PlainCodec() || !bytes.Valid() || rowSamples == 0)
        return false;
    const uint64_t all = uint64_t(skip) + rows + after;
    if (all > UINT32_MAX || !NextRowOffsets(uint32_t(all), uint64_t(rowSamples) * 2, plain.offsets))
        return false;
    plain.offsets.erase(plain.offsets.begin(), plain.offsets.begin() + skip);
    plain.offsets.resize(rows);
    plain.bytes = &bytes;
    plain.rowSamples = rowSamples;
    const unsigned short host = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LittleEndian : BigEndian;
    plain.swap = ByteOrder() != host;
    return true;
}

void RawFileStruct::ReadRowBands(PixelPlane& plane, ProgressData* progress, size_t rowLength, bool resetAtStrip,
                                 bool damagedMargin)
{
    const DeviceBytes bytes(Device());
    PlainRows plain;
    const bool direct = PlainRowsFor(marginTop, outputHeight, 0, rawWidth, bytes, plain);
    MosaicBands bands(*this, plane, rowLength, marginLeft, direct ? &plain : nullptr);
    ProgressHelper helper(progress);
    helper.SetTotal(int(outputHeight));
    if (bands.ReadsPlain()) {
        bands.ReadPlain(helper);
    } else {
        for (uint32_t y = 0; y < marginTop; ++y)
            if (!NextRow(bands.Row(0), resetAtStrip)) {
                if (damagedMargin)
                    damaged();
                readError();
            }
        for (uint32_t y = 0; y < outputHeight; ++y) {
            if (!NextRow(bands.Row(y), resetAtStrip))
                readError();
            bands.Done(y);
            helper.NextStep();
        }
    }
    FinishMosaic(uint64_t(outputWidth) * outputHeight);
}

void RawFileStruct::AddStdContainer(PContainerNode root)
{
    PContainerNode std = root.GetSubContainer(QByteArray("STD"));
    if (std.IsEmpty()) {
        std.SetName("STD");
        root.AddNode(std);
    }
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", resolutionUnit));
    std.AddNode(PDataNode("Width", outputWidth));
    std.AddNode(PDataNode("Height", outputHeight));
    if (!make.isEmpty())
        std.AddNode(PDataNode("Make", make));
    if (!model.isEmpty())
        std.AddNode(PDataNode("Model", model));
    if (!artist.isEmpty())
        std.AddNode(PDataNode("Author", artist));
    if (!rightsNotice.isEmpty())
        std.AddNode(PDataNode("Copyright", rightsNotice));
}

bool RawFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    const bool turned = orientation > 4;
    info.width = int32_t(turned ? outputHeight : outputWidth);
    info.height = int32_t(turned ? outputWidth : outputHeight);
    info.bitsPerSample = int32_t(bitsPerSample);
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
    return outputWidth != 0 && outputHeight != 0;
}

namespace {

unsigned previewScale(unsigned width, unsigned height, unsigned size)
{
    for (unsigned d : {8u, 4u, 2u})
        if (width / d >= size || height / d >= size)
            return d;
    return 1;
}

bool decodeJpeg(JpegFileStruct& jpeg, PixelPlane& plane, unsigned size, bool sizeTest, uint16_t orientation,
                ProgressData* progress)
{
    if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
        return false;
    const unsigned w = jpeg.Width();
    const unsigned h = jpeg.Height();
    if (sizeTest && std::max(w, h) < size)
        return false;
    jpeg.ReadScaledImage(plane, previewScale(w, h, size), false, orientation, progress);
    return true;
}

} // namespace

bool RawFileStruct::DecodeJpegPreview(const QByteArray& bytes, PixelPlane& plane, unsigned size, bool sizeTest,
                                      ProgressData* progress)
{
    if (bytes.isEmpty())
        return false;
    try {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer, true);
        return decodeJpeg(jpeg, plane, size, sizeTest, orientation, progress);
    } catch (...) {
        return false;
    }
}

bool RawFileStruct::DecodeJpegPreviewAt(uint64_t offset, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    const int64_t back = Position();
    bool done = false;
    try {
        if (offset <= uint64_t(std::numeric_limits<unsigned>::max()) && int64_t(offset) < Size()) {
            JpegFileStruct jpeg(this, unsigned(offset));
            done = decodeJpeg(jpeg, plane, size, false, orientation, progress);
        }
    } catch (...) {
        done = false;
    }
    Seek(uint64_t(back));
    return done;
}

bool RawFileStruct::JpegSize(const QByteArray& bytes, SizeT<int>& size)
{
    if (bytes.isEmpty())
        return false;
    try {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer, true);
        if (jpeg.ReadHeader(false, false) != JPEG_HEADER_OK)
            return false;
        size = SizeT<int>(int(jpeg.Width()), int(jpeg.Height()));
        return true;
    } catch (...) {
        return false;
    }
}

bool RawFileStruct::JpegSizeAt(uint64_t offset, SizeT<int>& size)
{
    const int64_t back = Position();
    bool done = false;
    try {
        if (offset <= uint64_t(std::numeric_limits<unsigned>::max()) && int64_t(offset) < Size()) {
            JpegFileStruct jpeg(this, unsigned(offset));
            if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK) {
                size = SizeT<int>(int(jpeg.Width()), int(jpeg.Height()));
                done = true;
            }
        }
    } catch (...) {
        done = false;
    }
    Seek(uint64_t(back));
    return done;
}

bool RawFileStruct::HasValue(const PContainerNode& c, const char* name)
{
    return !c.GetDataNode(QByteArray(name)).IsEmpty();
}

QVariant RawFileStruct::FirstValue(const PContainerNode& c, const char* name)
{
    return c.GetDataNode(QByteArray(name)).GetValue(0);
}

void RawFileStruct::ReadIfd0Texts(const PContainerNode& ifd0, bool resolution)
{
    if (HasValue(ifd0, "Orientation"))
        orientation = uint16_t(FirstValue(ifd0, "Orientation").toUInt());
    if (HasValue(ifd0, "Make"))
        make = FirstValue(ifd0, "Make").toString().trimmed();
    if (HasValue(ifd0, "Model")) {
        model = FirstValue(ifd0, "Model").toString().trimmed();
        const QByteArray bytes = model.toLatin1();
        cameraId = bytes.isEmpty()
                       ? 0u
                       : uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    }
    if (HasValue(ifd0, "Artist"))
        artist = FirstValue(ifd0, "Artist").toString().trimmed();
    if (HasValue(ifd0, "Copyright"))
        rightsNotice = FirstValue(ifd0, "Copyright").toString().trimmed();
    if (resolution) {
        if (HasValue(ifd0, "ResolutionUnit"))
            resolutionUnit = FirstValue(ifd0, "ResolutionUnit").toUInt();
        if (HasValue(ifd0, "XResolution"))
            xResolution = FirstValue(ifd0, "XResolution").toDouble();
        if (HasValue(ifd0, "YResolution"))
            yResolution = FirstValue(ifd0, "YResolution").toDouble();
    }
}

void RawFileStruct::ReadExif(const PContainerNode& root, bool withIso)
{
    const PContainerNode exif = root.GetSubContainer(QByteArray("EXIF"));
    if (exif.IsEmpty())
        return;
    if (HasValue(exif, "ExposureTime"))
        exposureTime = float(FirstValue(exif, "ExposureTime").toDouble());
    if (HasValue(exif, "FNumber"))
        fNumber = float(FirstValue(exif, "FNumber").toDouble());
    if (HasValue(exif, "FocalLength"))
        focalLength = float(FirstValue(exif, "FocalLength").toDouble());
    if (withIso && HasValue(exif, "ISOSpeedRatings"))
        iso = FirstValue(exif, "ISOSpeedRatings").toUInt();
    if (HasValue(exif, "MaxApertureValue"))
        apertureValue = float(FirstValue(exif, "MaxApertureValue").toDouble());
    if (HasValue(exif, "ApertureValue"))
        apertureValue = float(FirstValue(exif, "ApertureValue").toDouble());
}

Q_LOGGING_CATEGORY(lcRawDevelopment, "ombri.raw.development", QtWarningMsg)

void RawFileStruct::SetMatrixFrom(const CameraMatrixTable& table)
{
    const int planes = std::max<int>(int(colorCount), 3);
    const double* values = FindCameraMatrices(table, cameraId);
    // The tables hold a few cameras of each maker: the others develop with
    // the default matrix, and their colours are approximate.
    qCInfo(lcRawDevelopment, "Raw file of \"%s %s\" (camera key 0x%08X): %s", qUtf8Printable(make),
           qUtf8Printable(model), unsigned(cameraId),
           values ? "developed with the camera's own colour matrices"
                  : "the camera is not in the matrix table, developed with the default colour matrix");
    colorMatrix1 = MatrixD(3, planes);
    colorMatrix2 = MatrixD(3, planes);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            colorMatrix1(r, c) = values ? values[3 * r + c] : kDefaultCameraMatrix[3 * r + c];
            colorMatrix2(r, c) = values ? values[9 + 3 * r + c] : kDefaultCameraMatrix[3 * r + c];
        }
}

void RawFileStruct::BeginMosaic(PixelPlane& plane, uint32_t width, uint32_t height, bool alpha)
{
    PixelPlane mosaic(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, alpha),
                      DataStorage::ctUInt16, SizeT<int>(int(width), int(height)));
    plane.swap(mosaic);
    histograms.assign(3, std::vector<unsigned>(65536, 0u));
}

void RawFileStruct::WriteRow(PixelPlane& plane, uint32_t y, const std::vector<uint16_t>& pixels)
{
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::cfColor);
    const int width = plane.size.width;
    DataStorage::setData(plane, RectT<int>(0, int(y), width, int(y) + 1), pixels.data(),
                         unsigned(format.pixelSize) * unsigned(width), format);
}


// The worker threads of one read. Every band is cut into pieces of whole
// tile columns; a piece goes to whichever thread is free first, so a worker
// that the system holds back delays only its own piece. The reader fills band
// k in buffer k % 3 and goes on decoding while the workers write the bands
// before it; when the buffer it needs next is still being written, it writes
// pieces itself. Each thread counts into its own two sets of counters (the
// reader into the sensor's histograms and the frame's spare counters); after
// the last piece each worker sums one range of values of all sets into the
// sensor's histograms.
//
// Plain rows: a piece is a whole band, which its thread reads from the file
// itself into its own scratch buffer (or straight from the file's memory)
// and whose tiles it opens itself; every band is handed over at once.
struct RawFileStruct::MosaicBands::Workers {
    using Writer = DataStorage::DataChannel::TileReadWrite;
    static constexpr size_t kBuffers = 3;
    // Tiles of a plain band counted ahead at a time: 64 rows of them, read
    // from memory once, stay in the cache until written.
    static constexpr uint32_t kPlainChunk = 8;

    Workers(MosaicBands& bands, unsigned workers, const PlainRows* plainRows)
        : owner(bands),
          count(workers),
          plain(plainRows),
          bandCount((bands.m_height + kBand - 1) / kBand),
          tileColumns((bands.m_width + kBand - 1) / kBand),
          // About four pieces a thread in every band.
          pieceColumns(plainRows ? tileColumns : std::max<uint32_t>(1u, tileColumns / (4 * (workers + 1)))),
          piecesPerBand((tileColumns + pieceColumns - 1) / pieceColumns),
          pieces(bandCount * piecesPerBand),
          scratch(size_t(workers) + 1),
          sets(size_t(workers) + 1)
    {
        if (!plain) {
            // Zeroed buffers: a spare sample behind a row is read as 0. calloc
            // leaves the zeroing of fresh pages to the system.
            const size_t samples = size_t(kBand) * bands.m_rowLength;
            for (auto& b : buffers) {
                b.reset(static_cast<uint16_t*>(std::calloc(samples, sizeof(uint16_t))));
                if (!b)
                    throw std::bad_alloc();
            }
        }
        for (auto& t : tiles)
            t.resize(size_t(tileColumns) * 3);
        for (size_t c = 0; c < 3; ++c) {
            readerCounts[c] = owner.m_raw.histograms[c].data();
            readerCounts[3 + c] = &owner.m_spare[c * 65536];
        }
    }

    struct FreeDeleter {
        void operator()(uint16_t* p) const { std::free(p); }
    };

    // The `rows` plain rows of band k, read by thread `who` (0 the reader):
    // the samples in the processor's order, `stride` samples from one row to
    // the next.
    const uint16_t* plainBand(uint32_t k, uint32_t rows, unsigned who, size_t& stride)
    {
        const size_t samples = plain->rowSamples;
        std::unique_ptr<uint16_t[]>& own = scratch[who];
        if (!own)
            own.reset(new uint16_t[size_t(kBand) * samples]);
        stride = samples;
        const uint16_t* band =
            plain->bytes->Rows16(plain->offsets.data() + size_t(k) * kBand, rows, samples, plain->swap, own.get());
        if (!band)
            readError();
        return band;
    }

    // Writes piece i and counts it as done; under no lock. `who`: the
    // thread, 0 the reader.
    void write(uint32_t i, unsigned* const counts[6], unsigned who)
    {
        const uint32_t k = i / piecesPerBand, from = (i % piecesPerBand) * pieceColumns;
        const uint32_t top = k * kBand, rows = std::min(kBand, owner.m_height - top);
        const size_t slot = k % kBuffers;
        size_t stride = owner.m_rowLength;
        const uint16_t* band = plain ? plainBand(k, rows, who, stride) : buffers[slot].get();
        // A plain band's thread opens its tiles itself.
        owner.writeBand(band, stride, top, rows, from, std::min(tileColumns, from + pieceColumns), counts,
                        plain ? nullptr : &tiles[slot][size_t(from) * 3], plain ? kPlainChunk : 0u);
        bool wakeAll;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++done;
            wakeAll = (!plain && --pending[slot] == 0) || done == pieces;
        }
        if (wakeAll)
            wake.notify_all();
    }

    // Worker w, 1 to count.
    void run(unsigned w)
    {
        try {
            sets[w].assign(size_t(6) * 65536, 0u);
            unsigned* counts[6];
            for (size_t c = 0; c < 6; ++c)
                counts[c] = &sets[w][c * 65536];
            for (;;) {
                uint32_t i;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    wake.wait(lock, [&] { return stop || taken < available || taken == pieces; });
                    if (stop)
                        return;
                    if (taken == pieces)
                        break;
                    i = taken++;
                }
                write(i, counts, w);
            }
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Every worker's counters are read, also those of a worker
                // that took no piece.
                ++merging;
                lock.unlock();
                wake.notify_all();
                lock.lock();
                wake.wait(lock, [&] { return stop || (done == pieces && merging == count); });
                if (stop)
                    return;
            }
            // Every set is complete and no thread writes counters any more.
            const size_t low = size_t(65536) * (w - 1) / count, high = size_t(65536) * w / count;
            for (size_t c = 0; c < 3; ++c) {
                unsigned* h = owner.m_raw.histograms[c].data();
                const unsigned* spare = &owner.m_spare[c * 65536];
                for (size_t v = low; v < high; ++v)
                    h[v] += spare[v];
                for (unsigned o = 1; o <= count; ++o) {
                    const unsigned* x = &sets[o][c * 65536];
                    const unsigned* y = &sets[o][(3 + c) * 65536];
                    for (size_t v = low; v < high; ++v)
                        h[v] += x[v] + y[v];
                }
            }
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!error)
                    error = std::current_exception();
                stop = true;
            }
            wake.notify_all();
        }
    }

    // Band k is filled: hands its pieces over. With `next`, returns the
    // buffer of band k + 1 once it is free, writing pieces while it is not;
    // without, writes pieces until none is left and joins the workers.
    uint16_t* submit(uint32_t k, bool next)
    {
        const size_t following = (k + 1) % kBuffers;
        // The band's tiles are opened here: their memory then comes from, and
        // goes back to, the reading thread's allocator, and the workers never
        // wait for each other on a channel's slot table.
        const int tileRow = int(k) * owner.m_channels[0]->tileGrid().width;
        std::vector<OpenTile>& open = tiles[k % kBuffers];
        for (uint32_t x = 0; x < tileColumns; ++x)
            for (int c = 0; c < 3; ++c)
                open[size_t(x) * 3 + size_t(c)].emplace(owner.m_channels[c], tileRow + int(x), Writer::QuickProbe,
                                                        Writer::WholeTile);
        std::unique_lock<std::mutex> lock(mutex);
        pending[k % kBuffers] = piecesPerBand;
        available += piecesPerBand;
        lock.unlock();
        wake.notify_all();
        for (;;) {
            lock.lock();
            wake.wait(lock, [&] { return stop || !next || pending[following] == 0 || taken < available; });
            if (error)
                std::rethrow_exception(error);
            if (next && pending[following] == 0)
                return plain ? nullptr : buffers[following].get();
            if (taken == available) {
                // The last band: every piece is taken.
                lock.unlock();
                break;
            }
            const uint32_t i = taken++;
            lock.unlock();
            write(i, readerCounts, 0);
        }
        join();
        return plain ? nullptr : buffers[0].get();
    }

    // Joins the workers once every piece is taken, and throws what one of
    // them threw.
    void join()
    {
        for (std::thread& t : threads)
            t.join();
        threads.clear();
        if (error)
            std::rethrow_exception(error);
    }

    // Plain rows: every band is handed over at once, and the reader takes
    // bands too until none is left; then the workers are joined.
    void readPlain(ProgressHelper& helper, uint32_t height)
    {
        std::unique_lock<std::mutex> lock(mutex);
        available = pieces;
        lock.unlock();
        wake.notify_all();
        uint32_t stepped = 0;
        const auto stepTo = [&](uint32_t rows) {
            for (; stepped < rows; ++stepped)
                helper.NextStep();
        };
        for (;;) {
            lock.lock();
            // Left unlocked: the other workers need the lock to see a
            // worker's error and stop.
            if (error || taken == pieces) {
                lock.unlock();
                break;
            }
            const uint32_t finished = done;
            const uint32_t i = taken++;
            lock.unlock();
            stepTo(std::min(height, finished * kBand));
            write(i, readerCounts, 0);
        }
        join();
        stepTo(height);
    }

    void halt() noexcept
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
        threads.clear();
    }

    MosaicBands& owner;
    const unsigned count;
    const PlainRows* const plain;
    const uint32_t bandCount;
    const uint32_t tileColumns;
    const uint32_t pieceColumns;
    const uint32_t piecesPerBand;
    const uint32_t pieces;
    std::unique_ptr<uint16_t, FreeDeleter> buffers[kBuffers];
    // The open tiles of the band in each buffer, three a tile column.
    std::vector<OpenTile> tiles[kBuffers];
    unsigned* readerCounts[6];
    // Pieces of the band in each buffer not yet written.
    uint32_t pending[kBuffers] = {0, 0, 0};
    // Each thread's band of plain rows, made when first needed.
    std::vector<std::unique_ptr<uint16_t[]>> scratch;
    // The counters of workers 1 to count (index 0 unused).
    std::vector<std::vector<unsigned>> sets;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    uint32_t available = 0;  // pieces of the bands handed over
    uint32_t taken = 0;      // pieces a thread has taken
    uint32_t done = 0;       // pieces written
    unsigned merging = 0;    // workers past their last piece
    bool stop = false;
    std::exception_ptr error;
};

RawFileStruct::MosaicBands::MosaicBands(RawFileStruct& raw, PixelPlane& plane, size_t rowLength, size_t first,
                                        const PlainRows* plain)
    : m_raw(raw),
      m_width(uint32_t(plane.size.width)),
      m_height(uint32_t(plane.size.height)),
      m_rowLength(rowLength),
      m_first(first),
      m_current(nullptr),
      m_spare(size_t(3) * 65536, 0u)
{
    const DataStorage::Channel ids[3] = {DataStorage::Channel::Red, DataStorage::Channel::Green,
                                         DataStorage::Channel::Blue};
    for (int c = 0; c < 3; ++c)
        m_channels[c] = plane.channelReadWrite(ids[c]);
    const SensorColor color(raw.cfaPattern);
    for (uint32_t i = 0; i < 16; ++i)
        m_colour[i] = uint8_t(std::min<unsigned>(color(i & 1u, i >> 1, 0), 2u));

    const uint32_t bands = (m_height + kBand - 1) / kBand;
    const uint32_t columns = (m_width + kBand - 1) / kBand;
    unsigned count = raw.mosaicThreads;
    if (count == kAutomaticThreads) {
        // One processor stays with the reader. A single worker only moves the
        // work to another processor, whose cache does not hold the band. The
        // reader keeps about three workers busy: past them the threads only
        // wait for each other (on eight processors seven workers took half as
        // long again as three), and a worker the system holds back delays
        // every band behind its piece.
        // Plain rows hold no reader back: more workers share the memory.
        const unsigned helpers =
            std::min(unsigned(UsableProcessors()) - 1, plain ? kMostPlainWorkers : kMostWorkers);
        count = helpers < 2 || bands < 2 ? 0u : helpers;
    }
    // A plain band is one piece: never more workers than bands.
    count = std::min<unsigned>(count, plain ? bands : columns);
    if (count > 0)
        startWorkers(count, plain);
    if (!m_workers) {
        m_band.assign(size_t(kBand) * rowLength, 0);
        m_current = m_band.data();
    }
}

void RawFileStruct::MosaicBands::startWorkers(unsigned count, const PlainRows* plain)
{
    try {
        m_workers = std::make_unique<Workers>(*this, count, plain);
        Workers* workers = m_workers.get();
        workers->threads.reserve(count);
        for (unsigned w = 1; w <= count; ++w)
            workers->threads.emplace_back([workers, w] { workers->run(w); });
        m_current = plain ? nullptr : m_workers->buffers[0].get();
    } catch (...) {
        // No threads or no buffers to spare: the bands are written here.
        if (m_workers)
            m_workers->halt();
        m_workers.reset();
        m_current = nullptr;
    }
}

RawFileStruct::MosaicBands::~MosaicBands()
{
    if (m_workers)
        m_workers->halt();
}

unsigned RawFileStruct::MosaicBands::Threads() const
{
    return m_workers ? m_workers->count : 0u;
}

bool RawFileStruct::MosaicBands::ReadsPlain() const
{
    return m_workers && m_workers->plain;
}

void RawFileStruct::MosaicBands::ReadPlain(ProgressHelper& helper)
{
    Workers& w = *m_workers;
    if (w.plain->offsets.size() < m_height || w.plain->rowSamples < m_first + m_width)
        readError();
    w.readPlain(helper, m_height);
}

void RawFileStruct::MosaicBands::Done(uint32_t y)
{
    const bool last = y + 1 == m_height;
    if ((y & (kBand - 1)) != kBand - 1 && !last)
        return;
    const uint32_t top = y & ~(kBand - 1);
    if (m_workers) {
        // Plain rows come through ReadPlain alone.
        if (m_workers->plain)
            readError();
        if (!last) {
            m_current = m_workers->submit(top / kBand, true);
            return;
        }
        m_current = m_workers->submit(top / kBand, false);
        return;
    }
    unsigned* counts[6];
    for (size_t c = 0; c < 3; ++c) {
        counts[c] = m_raw.histograms[c].data();
        counts[3 + c] = &m_spare[c * 65536];
    }
    writeBand(m_current, m_rowLength, top, (y & (kBand - 1)) + 1, 0, (m_width + kBand - 1) / kBand, counts,
              nullptr);
    if (last) {
        for (size_t c = 0; c < 3; ++c) {
            unsigned* h = m_raw.histograms[c].data();
            const unsigned* spare = &m_spare[c * 65536];
            for (size_t v = 0; v < 65536; ++v)
                h[v] += spare[v];
        }
    }
}

namespace {

// Spreads n samples of a row over the three colours' tile rows: each colour
// gets the samples of its columns and zeros elsewhere. mask[c] holds the
// colour's pair of masks (even column low, odd column high, x counted from an
// even tile edge); one pass reads the row once and writes all three.
inline void spreadRow(uint16_t* const dst[3], const uint16_t* src, int n, const uint32_t mask[3])
{
    uint16_t* const d0 = dst[0];
    uint16_t* const d1 = dst[1];
    uint16_t* const d2 = dst[2];
    const int pairs = n / 2;
    for (int i = 0; i < pairs; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 2 * i, 4);
        const uint32_t a = p & mask[0], b = p & mask[1], c = p & mask[2];
        std::memcpy(d0 + 2 * i, &a, 4);
        std::memcpy(d1 + 2 * i, &b, 4);
        std::memcpy(d2 + 2 * i, &c, 4);
    }
    if (n & 1) {
        const uint16_t v = src[n - 1];
        d0[n - 1] = uint16_t(v & mask[0]);
        d1[n - 1] = uint16_t(v & mask[1]);
        d2[n - 1] = uint16_t(v & mask[2]);
    }
}

} // namespace

namespace {

// Counts n samples of a row: even cells into he (and he2), odd ones into ho
// (and ho2). Every other cell of a colour counts into the second set of
// counters: neighbours of equal value then do not wait for each other's count.
inline void countRow(const uint16_t* s, int n, unsigned* he, unsigned* ho, unsigned* he2, unsigned* ho2)
{
    int i = 0;
    for (; i + 3 < n; i += 4) {
        ++he[s[i]];
        ++ho[s[i + 1]];
        ++he2[s[i + 2]];
        ++ho2[s[i + 3]];
    }
    for (; i + 1 < n; i += 2) {
        ++he[s[i]];
        ++ho[s[i + 1]];
    }
    if (i < n)
        ++he[s[i]];
}

} // namespace

void RawFileStruct::MosaicBands::writeBand(const uint16_t* band, size_t stride, uint32_t top, uint32_t rows,
                                           uint32_t fromTile, uint32_t toTile, unsigned* const counts[6],
                                           OpenTile* opened, uint32_t chunk) const
{
    // Counted ahead of the tiles: a band another thread decoded, or one this
    // thread read from the file.
    const bool rowWise = opened != nullptr || chunk != 0;
    using Writer = DataStorage::DataChannel::TileReadWrite;
    constexpr uint32_t kSide = 64;
    constexpr uint32_t kAhead = 2;
    const uint32_t left = fromTile * kSide, right = std::min(m_width, toTile * kSide);
    if (left >= right)
        return;
    const auto count = [&](uint32_t from, uint32_t to) {
        for (uint32_t r = 0; r < rows; ++r) {
            const uint32_t y = top + r;
            if (rowWise && r + kAhead < rows) {
                // The rows lie a whole sensor row apart, too far for the
                // processor to fetch them ahead on its own.
                const char* next =
                    reinterpret_cast<const char*>(band + m_first + from + size_t(r + kAhead) * stride);
                for (size_t b = 0; b < size_t(to - from) * 2; b += 64)
                    __builtin_prefetch(next + b);
            }
            const unsigned ce = m_colour[(y & 7u) * 2u], co = m_colour[(y & 7u) * 2u + 1u];
            countRow(band + m_first + from + size_t(r) * stride, int(to - from), counts[ce], counts[co],
                     counts[3 + ce], counts[3 + co]);
        }
    };
    // A band that another thread decoded is counted row by row over the whole
    // run first: read in order, it comes into this thread's cache fastest.
    // A band read from the file is counted so `chunk` tiles at a time, which
    // then stay in the cache until they are written. On the decoding thread
    // each tile is counted just before it is written, while its samples come
    // into the cache.
    if (opened)
        count(left, right);
    const int tileRow = int(top / kSide) * m_channels[0]->tileGrid().width;
    for (uint32_t x0 = left; x0 < right; x0 += kSide) {
        const uint32_t w = std::min(kSide, m_width - x0);
        if (!rowWise)
            count(x0, x0 + w);
        else if (!opened && (x0 - left) % (chunk * kSide) == 0)
            count(x0, std::min(right, x0 + chunk * kSide));
        const uint16_t* src = band + m_first + x0;
        const int index = tileRow + int(x0 / kSide);
        // Tiles opened by the reading thread are closed here, once written.
        OpenTile own[3];
        OpenTile* t = own;
        if (opened)
            t = opened + size_t(x0 / kSide - fromTile) * 3;
        else
            for (int c = 0; c < 3; ++c)
                t[c].emplace(m_channels[c], index, Writer::QuickProbe, Writer::WholeTile);
        uint16_t* d[3] = {reinterpret_cast<uint16_t*>(t[0]->data), reinterpret_cast<uint16_t*>(t[1]->data),
                          reinterpret_cast<uint16_t*>(t[2]->data)};
        for (uint32_t r = 0; r < rows; ++r) {
            const uint32_t y = top + r;
            const unsigned ce = m_colour[(y & 7u) * 2u], co = m_colour[(y & 7u) * 2u + 1u];
            uint32_t mask[3];
            for (unsigned c = 0; c < 3; ++c)
                mask[c] = (ce == c ? 0xFFFFu : 0u) | (co == c ? 0xFFFF0000u : 0u);
            uint16_t* const row[3] = {d[0] + size_t(r) * kSide, d[1] + size_t(r) * kSide, d[2] + size_t(r) * kSide};
            if (w == kSide)
                spreadRow(row, src + size_t(r) * stride, int(kSide), mask);
            else
                spreadRow(row, src + size_t(r) * stride, int(w), mask);
        }
        for (int c = 0; c < 3; ++c)
            t[c].reset();
    }
}

void RawFileStruct::FinishMosaic(uint64_t pixels)
{
    const uint32_t n = uint32_t(pixels);
    if (blackLevels.empty()) {
        blackLevels.resize(3);
        blackLevels[0] = uint16_t(GetMinimum(histograms[0], n / 4));
        blackLevels[1] = uint16_t(GetMinimum(histograms[1], n / 2));
        blackLevels[2] = uint16_t(GetMinimum(histograms[2], n / 4));
    }
    autoNeutral = GetAutoWhiteBalance(histograms, blackLevels);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
