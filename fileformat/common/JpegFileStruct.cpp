/*
 * Decodes and encodes JPEG streams with libjpeg, from a device or from an offset inside another
 * stream. While the header is read, marker handlers collect ICC chunks, EXIF, XMP, comments and
 * IPTC in the source manager; ReadMetaData and LoadICCProfile turn them into nodes and a profile,
 * and ReadScaledImage decodes the rows into a plane. Writing goes from SetDefaults and SetQuality
 * to StartCompress, then the markers, the rows and FinishCompress. Library errors leave by
 * longjmp, with their text kept in the error manager for throwPending.
 */
#include "fileformat/common/JpegFileStruct.h"

#include <algorithm>
#include <cstring>

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>

#include <jerror.h>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/FileFormatBase.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/PDataNode.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/common/JpegExif.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

constexpr char kXmpNamespace[] = "http://ns.adobe.com/xap/1.0/";  // 28 characters and a zero
constexpr long kMaxDecoderMemory = 1L << 31;

MyJpegSourceMgr* sourceOf(j_decompress_ptr cinfo) { return static_cast<MyJpegSourceMgr*>(cinfo->src); }

// Data source callbacks. They never throw and never suspend.
void initSource(j_decompress_ptr cinfo)
{
    // Zero means the first byte of the JPEG, which ExternalJpegSourceMgr shifts by its start
    // offset. The empty buffer makes the first request for data go to fillInputBuffer.
    MyJpegSourceMgr* src = sourceOf(cinfo);
    src->seek(0);
    src->next_input_byte = src->buffer;
    src->bytes_in_buffer = 0;
}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* src = sourceOf(cinfo);
    const qint64 got = src->read(reinterpret_cast<char*>(src->buffer), qint64(sizeof(src->buffer)));
    src->next_input_byte = src->buffer;
    // At the end of the data or on a read error an EOI marker (FF D9) is supplied, again on each
    // call, so the decoder can finish instead of waiting for bytes.
    if (got <= 0) {
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->bytes_in_buffer = 2;
    } else {
        src->bytes_in_buffer = size_t(got);
    }
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long n)
{
    if (n <= 0)
        return;
    MyJpegSourceMgr* src = sourceOf(cinfo);
    // A skip may span several buffers: with 100 bytes left and n = 5000, the 100 are dropped, the
    // buffer is refilled and 4900 remain to be skipped. Past the end of the data each refill gives
    // two bytes, so the loop still ends.
    while (n > long(src->bytes_in_buffer)) {
        n -= long(src->bytes_in_buffer);
        fillInputBuffer(cinfo);
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= size_t(n);
}

void termSource(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* src = sourceOf(cinfo);
    // The buffer reads ahead, so the source moves back by the unread bytes: at position 4096 with
    // 96 left it goes to 4000, just past what the decoder used.
    src->seek(src->position() - qint64(src->bytes_in_buffer));
}

// The device is borrowed and must outlive this object. Positions are the device's own, so the JPEG
// has to start at its beginning.
class FileJpegSourceMgr : public MyJpegSourceMgr {
public:
    explicit FileJpegSourceMgr(QIODevice* device) : m_device(device) {}
    bool seek(qint64 pos) override { return m_device->seek(pos); }
    qint64 position() override { return m_device->pos(); }
    qint64 read(char* data, qint64 len) override { return m_device->read(data, len); }
    bool getChar(unsigned char& c) override { return m_device->getChar(reinterpret_cast<char*>(&c)); }

private:
    QIODevice* m_device;
};

// Serves a JPEG inside a larger, borrowed stream. Positions are relative to m_start: with a start
// of 1000, seek(0) goes to 1000 in the stream, and position() there gives 0.
class ExternalJpegSourceMgr : public MyJpegSourceMgr {
public:
    ExternalJpegSourceMgr(BaseReadWrite* stream, uint32_t start) : m_stream(stream), m_start(start) {}
    bool seek(qint64 pos) override { return m_stream->Seek(uint64_t(pos) + m_start); }
    qint64 position() override { return m_stream->Position() - qint64(m_start); }
    qint64 read(char* data, qint64 len) override
    {
        return m_stream->ReadBuffer(reinterpret_cast<unsigned char*>(data), len);
    }
    bool getChar(unsigned char& c) override { return m_stream->ReadBuffer(&c, 1) > 0; }

private:
    BaseReadWrite* m_stream;
    uint32_t m_start;
};

JpegFileStruct::ErrorManager* errorsOf(j_common_ptr cinfo)
{
    return static_cast<JpegFileStruct::ErrorManager*>(cinfo->err);
}

void myErrorExit(j_common_ptr cinfo)
{
    // The library requires that error_exit does not return. The text is formatted now, while the
    // message code and its parameters are at hand, unless ownMessage already holds one. The jump
    // runs no destructors, so code that can raise a library error must not hold objects that need
    // them.
    JpegFileStruct::ErrorManager* err = errorsOf(cinfo);
    if (err->ownMessage.isEmpty())
        (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void myEmitMessage(j_common_ptr cinfo, int level)
{
    JpegFileStruct::ErrorManager* err = errorsOf(cinfo);
    // This warning means that the entropy decoder met a marker while it still needed bits. The
    // flag stays set until the next ReadHeader, and checkDataEnded tests it.
    if (level < 0 && err->msg_code == JWRN_HIT_MARKER)
        err->hitMarker = true;
    // Warnings (corrupt-data notices) keep the library's standard handling.
    if (level < 0) {
        if (err->num_warnings == 0 || err->trace_level >= 3)
            (*err->output_message)(cinfo);
        err->num_warnings++;
    } else if (err->trace_level >= level) {
        (*err->output_message)(cinfo);
    }
}

void progressMonitor(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto* dec = reinterpret_cast<j_decompress_ptr>(cinfo);
    // A progressive file of thousands of tiny scans costs a full pass each.
    if (dec->input_scan_number > JpegFileStruct::kMaxScans) {
        // This text is the program's own and has no library message code, so it goes to
        // ownMessage, which throwPending prefers, and the jump is made without error_exit.
        errorsOf(cinfo)->ownMessage =
            QCoreApplication::translate("FileFormat", "Too many scans in the JPEG data!");
        std::longjmp(errorsOf(cinfo)->jump, 1);
    }
}

// Reads a whole marker segment's payload. The source never suspends, so the
// library's suspension error cannot arise here.
std::vector<unsigned char> readSegment(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr* src = sourceOf(cinfo);
    auto next = [&]() -> unsigned char {
        if (src->bytes_in_buffer == 0)
            fillInputBuffer(cinfo);
        // The library shares these two fields, so they must move together for it to go on right
        // after the segment.
        --src->bytes_in_buffer;
        return *src->next_input_byte++;
    };
    const unsigned hi = next();
    const unsigned length = (hi << 8) | next();
    // The length counts its own two bytes: 100 stands for 98 payload bytes, and 0 to 2 give an
    // empty payload. If the data ends early, the remaining places receive the FF D9 pairs from
    // fillInputBuffer.
    const unsigned count = length > 2 ? length - 2 : 0;
    std::vector<unsigned char> payload(count);
    for (unsigned i = 0; i < count; ++i)
        payload[i] = next();
    return payload;
}

boolean iccMarker(j_decompress_ptr cinfo)
{
    const std::vector<unsigned char> p = readSegment(cinfo);
    // The payload starts with ICC_PROFILE and a zero (12 bytes), then the chunk number, counted
    // from 1, and the number of chunks. Other APP2 segments are passed over, and TRUE lets the
    // library go on.
    if (p.size() <= 13 || std::memcmp(p.data(), "ICC_PROFILE", 11) != 0)
        return TRUE;
    MyJpegSourceMgr* src = sourceOf(cinfo);
    const unsigned s = p[12], n = p[13];
    // The first chunk fixes the number of slots, whatever later ones claim. A count of 0 leaves
    // the list empty, so the next chunk decides.
    if (src->iccChunks.empty())
        src->iccChunks.resize(n);
    // For s = 0 the unsigned subtraction wraps to a huge number, so one test turns away both 0 and
    // numbers past the count. A repeated number is appended to the same slot.
    if (unsigned(s - 1) < src->iccChunks.size())
        src->iccChunks[s - 1].insert(src->iccChunks[s - 1].end(), p.begin() + 14, p.end());
    return TRUE;
}

boolean exifMarker(j_decompress_ptr cinfo)
{
    const std::vector<unsigned char> p = readSegment(cinfo);
    MyJpegSourceMgr* src = sourceOf(cinfo);
    if (p.size() <= 5)
        return TRUE;
    if (std::memcmp(p.data(), "Exif", 4) == 0) {
        // Skips Exif and its two zero bytes, so the array begins at the byte-order header that
        // ReadExifBlock expects. A later EXIF segment replaces an earlier one.
        src->exif = QByteArray(reinterpret_cast<const char*>(p.data()) + 6, int(p.size()) - 6);
        return TRUE;
    }
    // XMP shares APP1 with EXIF and is told apart by its namespace. The size test keeps the
    // comparison and the offset of 29 within the payload.
    if (p.size() < 29 || std::memcmp(p.data(), kXmpNamespace, 28) != 0)
        return TRUE;
    src->xmp = QByteArray(reinterpret_cast<const char*>(p.data()) + 29, int(p.size()) - 29);
    return TRUE;
}

boolean comMarker(j_decompress_ptr cinfo)
{
    const std::vector<unsigned char> p = readSegment(cinfo);
    sourceOf(cinfo)->comments.push_back(QString::fromLatin1(reinterpret_cast<const char*>(p.data()), int(p.size())));
    return TRUE;
}

// Every 8BIM resource block of the segment is walked, each bounded by the
// segment, and the IPTC-NAA resource is taken wherever it stands.
boolean app13Marker(j_decompress_ptr cinfo)
{
    const std::vector<unsigned char> p = readSegment(cinfo);
    const size_t count = p.size();
    if (count <= 24)
        return TRUE;
    size_t pos = 0;
    // Steps over the zero-ended signature, searched for in the first 16 bytes: for Photoshop 3.0
    // the zero is at 13 and the blocks start at 14. Only the first nine letters are compared
    // below, so the version may differ.
    while (pos < count && pos < 16 && p[pos] != 0)
        ++pos;
    if (pos < count && p[pos] == 0 && pos < 16)
        ++pos;
    if (std::memcmp(p.data(), "Photoshop", 9) != 0)
        return TRUE;
    while (pos + 4 + 2 + 1 <= count) {
        if (std::memcmp(p.data() + pos, "8BIM", 4) != 0)
            break;
        const unsigned id = (unsigned(p[pos + 4]) << 8) | p[pos + 5];
        pos += 6;
        // A name of 0 characters takes 2 bytes, one of 3 takes 4 and one of 4 takes 6.
        const size_t nameBytes = size_t(1) + (p[pos] | 1u);  // length byte and name, padded to even
        if (nameBytes > count - pos)
            break;
        pos += nameBytes;
        if (count - pos < 4)
            break;
        const uint64_t size = (uint64_t(p[pos]) << 24) | (uint64_t(p[pos + 1]) << 16) |
                              (uint64_t(p[pos + 2]) << 8) | p[pos + 3];
        pos += 4;
        // Data is padded to an even length, 5 to 6. In 64 bits the sum cannot wrap, even for a
        // size of 0xFFFFFFFF.
        const uint64_t padded = (size + 1) & ~uint64_t(1);
        if (id == 0x0404 && size > 0) {
            // Data that claims to run past the segment is cut at its end, not refused. With an odd
            // size the pad byte is kept too.
            const size_t k = size_t(std::min<uint64_t>(padded, count - pos));
            sourceOf(cinfo)->iptc = QByteArray(reinterpret_cast<const char*>(p.data()) + pos, int(k));
            break;
        }
        if (padded > count - pos)
            break;
        pos += size_t(padded);
    }
    return TRUE;
}

struct DestinationBase : jpeg_destination_mgr {
    QIODevice* device = nullptr;
    unsigned char buffer[4096];
};

void initDestination(j_compress_ptr) {}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* dest = static_cast<DestinationBase*>(cinfo->dest);
    // The library calls this when the buffer is full and expects all of it to be written, whatever
    // free_in_buffer says. A short write is an error, and ERREXIT leaves through myErrorExit.
    if (dest->device->write(reinterpret_cast<const char*>(dest->buffer), qint64(sizeof(dest->buffer))) !=
        qint64(sizeof(dest->buffer)))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->next_output_byte = dest->buffer;
    dest->free_in_buffer = sizeof(dest->buffer);
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto* dest = static_cast<DestinationBase*>(cinfo->dest);
    // Only the used part is written: with 4000 bytes free, 96 go out. The library calls this from
    // jpeg_finish_compress, so without FinishCompress the tail of the data stays in the buffer.
    const qint64 left = qint64(sizeof(dest->buffer) - dest->free_in_buffer);
    if (left > 0 && dest->device->write(reinterpret_cast<const char*>(dest->buffer), left) != left)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

QByteArray dataNodeBytes(const PDataNode& node)
{
    const QVariant v = node.GetValue(0);
    return v.toByteArray();
}

bool aspectMatches(double w1, double h1, double w2, double h2)
{
    const double a = w1 / h1, b = w2 / h2;
    return (a >= 1 && b >= 1) || (a <= 1 && b <= 1);
}

} // namespace

struct JpegFileStruct::Destination : DestinationBase {
};

MyJpegSourceMgr::MyJpegSourceMgr()
{
    // Clears the C structure only. A memset over the whole object would destroy the virtual table
    // pointer and the members that hold the marker data.
    std::memset(static_cast<jpeg_source_mgr*>(this), 0, sizeof(jpeg_source_mgr));
    init_source = initSource;
    fill_input_buffer = fillInputBuffer;
    skip_input_data = skipInputData;
    resync_to_restart = jpeg_resync_to_restart;
    term_source = termSource;
    next_input_byte = buffer;
    bytes_in_buffer = 0;
}

MyJpegSourceMgr::~MyJpegSourceMgr() = default;

// The unnamed flag has no effect; it only tells this reading constructor from the one that takes a
// device alone and writes.
JpegFileStruct::JpegFileStruct(QIODevice* device, bool) : BaseReadWrite(device, BigEndian)
{
    if (!device)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    m_source.reset(new FileJpegSourceMgr(device));
    initReading();
    device->seek(0);
}

// The base class gets no device, so Position, Seek and GetChar work through m_source, relative to
// offset.
JpegFileStruct::JpegFileStruct(BaseReadWrite* stream, unsigned int offset) : BaseReadWrite(nullptr, BigEndian)
{
    if (!stream)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    m_source.reset(new ExternalJpegSourceMgr(stream, offset));
    initReading();
    stream->Seek(offset);
}

JpegFileStruct::JpegFileStruct(QIODevice* device) : BaseReadWrite(device, BigEndian)
{
    if (!device)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"));
    m_enc.reset(new jpeg_compress_struct);
    std::memset(m_enc.get(), 0, sizeof(jpeg_compress_struct));
    // The error manager must be in place before the create call, which can already raise errors.
    // That call clears the structure except for err and client_data, so dest is set after it.
    m_enc->err = jpeg_std_error(&m_err);
    m_err.error_exit = myErrorExit;
    m_err.emit_message = myEmitMessage;
    m_enc->client_data = this;
    Run([&] { jpeg_CreateCompress(m_enc.get(), JPEG_LIB_VERSION, sizeof(jpeg_compress_struct)); });
    m_destination.reset(new Destination);
    m_destination->device = device;
    m_destination->init_destination = initDestination;
    m_destination->empty_output_buffer = emptyOutputBuffer;
    m_destination->term_destination = termDestination;
    m_destination->next_output_byte = m_destination->buffer;
    m_destination->free_in_buffer = sizeof(m_destination->buffer);
    m_enc->dest = m_destination.get();
}

void JpegFileStruct::initReading()
{
    m_dec.reset(new jpeg_decompress_struct);
    std::memset(m_dec.get(), 0, sizeof(jpeg_decompress_struct));
    // The same order holds as for the encoder: err before the create call, src and progress after
    // it, since the call clears them.
    m_dec->err = jpeg_std_error(&m_err);
    m_err.error_exit = myErrorExit;
    m_err.emit_message = myEmitMessage;
    m_dec->client_data = this;
    Run([&] { jpeg_CreateDecompress(m_dec.get(), JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct)); });
    m_dec->src = m_source.get();
    m_dec->mem->max_memory_to_use = kMaxDecoderMemory;
    std::memset(&m_progress, 0, sizeof(m_progress));
    m_progress.progress_monitor = progressMonitor;
    m_dec->progress = &m_progress;
}

JpegFileStruct::~JpegFileStruct()
{
    // The library object is destroyed before the source manager it points to. This also works when
    // decoding stopped halfway.
    if (m_dec)
        jpeg_destroy_decompress(m_dec.get());
    m_source.reset();
    if (m_enc)
        jpeg_destroy_compress(m_enc.get());
    m_destination.reset();
}

void JpegFileStruct::throwPending()
{
    const QString text = m_err.ownMessage.isEmpty() ? QString::fromLatin1(m_err.message) : m_err.ownMessage;
    // Cleared because myErrorExit formats no text while ownMessage is set, and an old message
    // would hide the next error.
    m_err.ownMessage.clear();
    throw FileFormatError(text);
}

// While reading, this is how far the source has been read, which can be ahead of the decoder by
// the bytes still in its buffer.
int64_t JpegFileStruct::Position() { return m_source ? m_source->position() : BaseReadWrite::Position(); }

bool JpegFileStruct::Seek(uint64_t position)
{
    return m_source ? m_source->seek(qint64(position)) : BaseReadWrite::Seek(position);
}

unsigned char JpegFileStruct::GetChar()
{
    if (!m_source)
        return BaseReadWrite::GetChar();
    unsigned char c = 0;
    if (!m_source->getChar(c))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return c;
}

// Reading

void JpegFileStruct::installProcessors(bool image, bool metadata)
{
    // Handlers must be set before the header is read, since the library skips these segments by
    // default. APP0 and APP14 stay with the library, which takes the density and the Adobe colour
    // transform from them.
    if (image)
        jpeg_set_marker_processor(m_dec.get(), JPEG_APP0 + 2, iccMarker);
    if (metadata) {
        jpeg_set_marker_processor(m_dec.get(), JPEG_APP0 + 1, exifMarker);
        jpeg_set_marker_processor(m_dec.get(), JPEG_COM, comMarker);
        jpeg_set_marker_processor(m_dec.get(), JPEG_APP0 + 13, app13Marker);
    }
}

// Sizes, metadata and profile are there only after this call. With image set, ICC chunks are
// collected and a stream of tables alone is an error; without it such a stream gives
// JPEG_HEADER_TABLES_ONLY. With metadata set, EXIF, XMP, comments and IPTC are collected.
int JpegFileStruct::ReadHeader(bool image, bool metadata)
{
    return Run([&] {
        installProcessors(image, metadata);
        m_err.hitMarker = false;
        return jpeg_read_header(m_dec.get(), image ? TRUE : FALSE);
    });
}

unsigned JpegFileStruct::Width() const { return m_dec->image_width; }
unsigned JpegFileStruct::Height() const { return m_dec->image_height; }
int JpegFileStruct::Components() const { return m_dec->num_components; }

ColorSpace JpegFileStruct::OutputColorSpace() const
{
    // This is the space the library converts to: by default YCbCr files come out as RGB and YCCK
    // files as CMYK.
    switch (m_dec->out_color_space) {
    case JCS_GRAYSCALE: return ColorSpace::Gray;
    case JCS_RGB: return ColorSpace::RGB;
    case JCS_CMYK: return ColorSpace::CMYK;
    default: return ColorSpace::None;
    }
}

void JpegFileStruct::GetResolution()
{
    // JFIF unit codes become TIFF ones: 1 (per inch) turns into 2, and 2 (per centimetre) into 3.
    // With 0 the densities give only an aspect ratio, so the screen resolution stays. Call this
    // before ReadMetaData, or it overwrites the EXIF resolution.
    xResolution = yResolution = ScreenResolution();
    resolutionUnit = 2;
    if (m_dec->density_unit == 1 || m_dec->density_unit == 2) {
        resolutionUnit = m_dec->density_unit == 1 ? 2 : 3;
        xResolution = m_dec->X_density;
        yResolution = m_dec->Y_density;
    }
}

// Works on what the marker handlers gathered, so ReadHeader must have run with metadata set. EXIF
// that cannot be read does not keep IPTC and XMP from being added.
bool JpegFileStruct::ReadMetaData(PContainerNode root)
{
    bool found = false;
    if (!m_source->comments.empty()) {
        PContainerNode tmp = GetOrCreateContainer(root, "TMP");
        PContainerNode text = GetOrCreateContainer(tmp, "TEXT");
        for (size_t i = 0; i < m_source->comments.size(); ++i)
            text.AddNode(PDataNode(QByteArray::number(qulonglong(i)), m_source->comments[i]));
        found = true;
    }
    if (!m_source->exif.isEmpty() && ReadExifBlock(root, m_source->exif)) {
        found = true;
        const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
        if (!ifd0.IsEmpty()) {
            auto present = [&](const char* name) { return !ifd0.GetDataNode(name).IsEmpty(); };
            if (present("Orientation"))
                orientation = uint16_t(ifd0.GetDataNode("Orientation").GetValue(0).toUInt());
            if (present("Make"))
                make = ifd0.GetDataNode("Make").GetValue(0).toString().trimmed();
            if (present("Model"))
                model = ifd0.GetDataNode("Model").GetValue(0).toString().trimmed();
            if (present("Artist"))
                artist = ifd0.GetDataNode("Artist").GetValue(0).toString().trimmed();
            if (present("Copyright"))
                copyright = ifd0.GetDataNode("Copyright").GetValue(0).toString().trimmed();
            if (present("XResolution") && present("YResolution") && present("ResolutionUnit")) {
                const double x = ifd0.GetDataNode("XResolution").GetValue(0).toDouble();
                const double y = ifd0.GetDataNode("YResolution").GetValue(0).toDouble();
                const uint16_t unit = uint16_t(ifd0.GetDataNode("ResolutionUnit").GetValue(0).toUInt());
                // EXIF replaces the resolution only as a complete set: a unit of 1 (none) or a
                // zero value leaves all three fields as they were.
                if ((unit == 2 || unit == 3) && x > 0 && y > 0) {
                    xResolution = x;
                    yResolution = y;
                    resolutionUnit = unit;
                }
            }
        }
    }
    if (!m_source->iptc.isEmpty() && ParseIptcBlock(root, m_source->iptc))
        found = true;
    if (!m_source->xmp.isEmpty()) {
        PContainerNode xmp = GetOrCreateContainer(root, "XMP");
        xmp.AddNode(PDataNode("XMLPacket", m_source->xmp));
        found = true;
    }
    return found;
}

// Stores the fields as they stand, so GetResolution and ReadMetaData come first. Width and Height
// are those of the stored image, before any turning.
void JpegFileStruct::AddStdContainer(PContainerNode root)
{
    PContainerNode std = GetOrCreateContainer(root, "STD");
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", unsigned(resolutionUnit)));
    std.AddNode(PDataNode("Width", unsigned(Width())));
    std.AddNode(PDataNode("Height", unsigned(Height())));
    if (!make.isEmpty())
        std.AddNode(PDataNode("Make", make));
    if (!model.isEmpty())
        std.AddNode(PDataNode("Model", model));
    if (!artist.isEmpty())
        std.AddNode(PDataNode("Author", artist));
    if (!copyright.isEmpty())
        std.AddNode(PDataNode("Copyright", copyright));
}

bool JpegFileStruct::LoadICCProfile(SmartPtr<CMM::cProfile>& profile)
{
    if (m_source->iccChunks.empty())
        return false;
    std::vector<unsigned char> bytes;
    // Slots follow the chunk numbers, so chunks that lie out of order in the file are still joined
    // in the right order. An empty slot adds nothing.
    for (const std::vector<unsigned char>& chunk : m_source->iccChunks)
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    profile = SmartPtr<CMM::cProfile>(new CMM::cProfile);
    if (bytes.empty() || !profile->Load(bytes.data(), static_cast<unsigned long>(bytes.size()))) {
        profile = SmartPtr<CMM::cProfile>();
        return false;
    }
    return true;
}

bool JpegFileStruct::LoadExifICCProfile(PContainerNode root, SmartPtr<CMM::cProfile>& profile) const
{
    // If the directory or the node is absent, profile is left as it was; if the bytes do not load,
    // it is emptied.
    const PContainerNode exif = root.FindContainer("/EXIF");
    if (exif.IsEmpty())
        return false;
    const PDataNode node = exif.GetDataNode("InterColorProfile");
    if (node.IsEmpty())
        return false;
    const QByteArray bytes = dataNodeBytes(node);
    profile = SmartPtr<CMM::cProfile>(new CMM::cProfile);
    if (bytes.isEmpty() ||
        !profile->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()))) {
        profile = SmartPtr<CMM::cProfile>();
        return false;
    }
    return true;
}

void JpegFileStruct::checkDataEnded() const
{
    // The entropy decoder needed bits past a marker: the file's own EOI, a
    // marker made by damage, or the EOI the source stands in at the end of the
    // data. Whichever it was, the library fills the rest of the scan and every
    // row from there on would be filler. Called after the start of decompression
    // (a progressive or multi-scan file has read all its scans by then) and
    // after every row up to the last one.
    if (m_err.hitMarker)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "JPEG data ends before the last row!"));
}

void JpegFileStruct::ReadScaledImage(PixelPlane& plane, unsigned int scale, bool alpha, unsigned int orientation,
                                     ProgressData* progress)
{
    // The sizes from the header are checked before the library and the plane allocate memory for
    // them.
    CheckImageSize(Width(), Height());
    m_dec->scale_num = 1;
    // A scale of 0 counts as 1. With 8, a 4000 x 3000 image comes out as 500 x 375, so the output
    // sizes are read only after decompression has started.
    m_dec->scale_denom = scale ? scale : 1;
    Run([&] { return jpeg_start_decompress(m_dec.get()); });
    checkDataEnded();
    const unsigned width = m_dec->output_width, height = m_dec->output_height;
    const unsigned comps = unsigned(m_dec->output_components);
    // Rows go into the plane a tile row (64 rows) at a time: far fewer tile
    // look-ups than one transfer per row.
    const size_t rowBytes = size_t(width) * comps;
    constexpr unsigned kBand = 64;
    std::vector<unsigned char> band(rowBytes * kBand, 0);
    ProgressHelper steps(progress);
    steps.SetTotal(int(height));
    const ColorSpace space = OutputColorSpace();
    PixelPlane fresh(ChannelSet::standardChannels(space, alpha), ctUInt8, SizeT<int>(int(width), int(height)));
    // The caller's plane is replaced only once decompression has started; an error further on
    // leaves it partly filled.
    plane.swap(fresh);
    // Describes the colour channels only, since the decoder's rows hold no alpha even when the
    // plane has it.
    const PixelFormat layout = plane.pixelFormat(cfColor);
    if (space == ColorSpace::None)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    unsigned bandTop = 0, inBand = 0;
    // Moves the gathered rows into the plane and starts a new band. A height of 150 gives bands of
    // 64, 64 and 22 rows; the last comes from the call after the loop, which does nothing when no
    // rows are waiting.
    auto flush = [&] {
        if (inBand)
            setData(plane, RectT<int>(0, int(bandTop), int(width), int(bandTop + inBand)), band.data(),
                    unsigned(rowBytes), layout);
        bandTop += inBand;
        inBand = 0;
    };
    while (m_dec->output_scanline < m_dec->output_height) {
        unsigned char* row = band.data() + rowBytes * inBand;
        unsigned char* rows[1] = {row};
        Run([&] { return jpeg_read_scanlines(m_dec.get(), rows, 1); });
        checkDataEnded();
        if (space == ColorSpace::CMYK) {
            // Adobe's CMYK JPEG data is stored inverted, with or without its marker.
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = uint8_t(255 - row[i]);
        }
        if (++inBand == kBand)
            flush();
        steps.NextStep();
    }
    flush();
    if (alpha) {
        // JPEG data has no alpha, so a requested channel is filled as fully opaque.
        const unsigned char opaque = 255;
        plane.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(plane.size), &opaque);
    }
    Run([&] { return jpeg_finish_decompress(m_dec.get()); });
    // Turning comes last because the bands are placed by the coordinates of the stored image.
    CameraSensor::Rotate(plane, uint16_t(orientation));
}

// Needs ReadMetaData first, both for the IFD1 node and for orientation: the thumbnail is turned by
// the main image's value, not by one of its own. An exception on the way ends as false.
bool JpegFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const PContainerNode ifd1 = root.FindContainer("/TMP/IFD1");
    if (ifd1.IsEmpty())
        return false;
    const PDataNode node = ifd1.GetDataNode("JPEGInterchangeFormatArray");
    if (node.IsEmpty())
        return false;
    try {
        QByteArray bytes = dataNodeBytes(node);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&buffer, true);
        if (thumb.ReadHeader(true, false) != JPEG_HEADER_OK)
            return false;
        if (!aspectMatches(thumb.Width(), thumb.Height(), Width(), Height()))
            return false;
        // A thumbnail is refused when its longer side is below the wanted size: 160 x 120 fails
        // for 256 but serves for 160.
        if (std::max(thumb.Width(), thumb.Height()) < size)
            return false;
        thumb.ReadScaledImage(plane, 1, false, orientation, progress);
        return true;
    } catch (...) {
        return false;
    }
}

// The image itself comes first. The thumbnail follows if its header can be read, its sides are not
// zero and it lies the same way as the image; an exception merely leaves it out. Sizes are as
// stored, not turned.
std::list<SizeT<int>> JpegFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<SizeT<int>> sizes;
    sizes.push_back(SizeT<int>(int(Width()), int(Height())));
    const PContainerNode ifd1 = root.FindContainer("/TMP/IFD1");
    if (ifd1.IsEmpty())
        return sizes;
    const PDataNode node = ifd1.GetDataNode("JPEGInterchangeFormatArray");
    if (node.IsEmpty())
        return sizes;
    try {
        QByteArray bytes = dataNodeBytes(node);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&buffer, true);
        if (thumb.ReadHeader(false, false) == JPEG_HEADER_OK && thumb.Width() && thumb.Height() &&
            aspectMatches(thumb.Width(), thumb.Height(), Width(), Height()))
            sizes.push_back(SizeT<int>(int(thumb.Width()), int(thumb.Height())));
    } catch (...) {
    }
    return sizes;
}

bool JpegFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode scratch;
    // Called for its effect on orientation; the nodes are dropped with the scratch tree.
    ReadMetaData(scratch);
    // Orientations 5 to 8 include a quarter turn, so a stored 4000 x 3000 image with orientation 6
    // is reported as 3000 x 4000.
    const bool turned = orientation >= 5 && orientation <= 8;
    info.width = int32_t(turned ? Height() : Width());
    info.height = int32_t(turned ? Width() : Height());
    info.bitsPerSample = 8;
    info.samplesPerPixel = Components();
    info.colorSpace = int32_t(OutputColorSpace());
    return info.width != 0 && info.height != 0;
}

bool JpegFileStruct::StartDecompress() { return Run([&] { return jpeg_start_decompress(m_dec.get()); }) != 0; }

// Rows are handed over as the library gives them, possibly fewer than count. The CMYK inversion
// and the hitMarker test belong to ReadScaledImage and are not done here.
unsigned JpegFileStruct::ReadScanlines(unsigned char** rows, unsigned int count)
{
    return Run([&] { return jpeg_read_scanlines(m_dec.get(), rows, count); });
}

bool JpegFileStruct::FinishDecompress() { return Run([&] { return jpeg_finish_decompress(m_dec.get()); }) != 0; }

// Writing

void JpegFileStruct::SetDefaults() { Run([&] { jpeg_set_defaults(m_enc.get()); }); }

// Call it after SetDefaults, which allocates comp_info and sets the sampling. For YCbCr the
// library starts with 2 x 2 for luma against 1 x 1 for chroma; 1 x 1 here keeps colour at full
// resolution. TRUE holds the quantisation values to 255, as baseline JPEG needs.
void JpegFileStruct::SetQuality(int quality)
{
    Run([&] {
        jpeg_set_quality(m_enc.get(), quality, TRUE);
        m_enc->comp_info[0].h_samp_factor = 1;
        m_enc->comp_info[0].v_samp_factor = 1;
    });
}

void JpegFileStruct::StartCompress(bool writeAllTables)
{
    Run([&] { jpeg_start_compress(m_enc.get(), writeAllTables ? TRUE : FALSE); });
}

unsigned JpegFileStruct::WriteScanlines(unsigned char** rows, unsigned int count)
{
    return Run([&] { return jpeg_write_scanlines(m_enc.get(), rows, count); });
}

void JpegFileStruct::FinishCompress() { Run([&] { jpeg_finish_compress(m_enc.get()); }); }

QByteArray JpegFileStruct::MakeThumbnail(const PixelPlane& plane)
{
    QImage image;
    ThumbnailToQImage(image, plane, 256);
    PixelPlane small;
    QImage2PixelPlane(small, image, false, true);
    FileFormatBase::UniteWithWhite(small);
    QByteArray result;
    QBuffer buffer(&result);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the encoder before the buffer it writes to is closed.
        JpegFileStruct jpeg(&buffer);
        jpeg_compress_struct* c = jpeg.compressor();
        c->image_width = JDIMENSION(small.size.width);
        c->image_height = JDIMENSION(small.size.height);
        c->in_color_space = JCS_RGB;
        c->input_components = 3;
        // The input space and component count come before this call, which derives the JPEG colour
        // space from them. Marker, density and coding settings come after it, because it resets
        // them.
        jpeg.SetDefaults();
        c->write_Adobe_marker = TRUE;
        c->density_unit = 1;
        c->X_density = 72;
        c->Y_density = 72;
        // Huffman tables are fitted to this image, so the library holds the coefficients back and
        // writes the image data in FinishCompress.
        c->optimize_coding = TRUE;
        jpeg.SetQuality(90);
        jpeg.StartCompress(true);
        const Channel rgb[] = {Channel::Red, Channel::Green, Channel::Blue, kChannelListEnd};
        const PixelFormat layout(rgb, ctUInt8);
        std::vector<unsigned char> row(size_t(small.size.width) * 3, 0);
        for (int y = 0; y < small.size.height; ++y) {
            getData(small, RectT<int>(0, y, small.size.width, y + 1), row.data(), unsigned(row.size()), layout);
            unsigned char* rows[1] = {row.data()};
            jpeg.WriteScanlines(rows, 1);
        }
        jpeg.FinishCompress();
    }
    buffer.close();
    return result;
}

// Allowed only after StartCompress and before the first row; otherwise the library raises an
// error. One marker holds at most 65533 bytes, so the payload has to be limited beforehand.
void JpegFileStruct::WriteMarker(int marker, const QByteArray& payload)
{
    Run([&] {
        jpeg_write_marker(m_enc.get(), marker, reinterpret_cast<const JOCTET*>(payload.constData()),
                          unsigned(payload.size()));
    });
}

bool JpegFileStruct::WriteExif(const PContainerNode& ifd0, const PContainerNode& ifd1)
{
    const QByteArray tiff = BuildExifTiff(ifd0, ifd1);
    if (tiff.isEmpty())
        return false;
    QByteArray block("Exif\0\0", 6);
    block.append(tiff);
    // The limit includes the six bytes of the Exif prefix. Returning false means that no marker
    // was written.
    if (block.size() > kMaxExifBlock)
        return false;
    WriteMarker(JPEG_APP0 + 1, block);
    return true;
}

// The image was turned upright on loading: an orientation the packet still
// gives would turn it a second time in programs that prefer XMP.
QByteArray UprightXmp(QByteArray packet)
{
    const QByteArray attribute = "tiff:Orientation=";
    // Each search starts one byte past the last match, so the same attribute is not found again.
    for (int at = packet.indexOf(attribute); at >= 0; at = packet.indexOf(attribute, at + 1)) {
        const int quote = at + attribute.size();
        if (quote >= packet.size() || (packet[quote] != '"' && packet[quote] != '\''))
            continue;
        // The closing quote must be of the same kind as the opening one. The value between them
        // may have any length: both 6 and an empty value become 1.
        const int end = packet.indexOf(packet[quote], quote + 1);
        if (end < 0)
            break;
        packet.replace(quote + 1, end - quote - 1, "1");
    }
    const QByteArray open = "<tiff:Orientation>", close = "</tiff:Orientation>";
    for (int at = packet.indexOf(open); at >= 0; at = packet.indexOf(open, at + 1)) {
        const int start = at + open.size();
        const int end = packet.indexOf(close, start);
        if (end < 0)
            break;
        packet.replace(start, end - start, "1");
    }
    return packet;
}

// Having no packet counts as success; false means that the packet exceeds kMaxXmpPacket and was
// not written. The size is tested after UprightXmp, which can change it.
bool JpegFileStruct::WriteXMP(const shared_ptr<MetaData>& metadata)
{
    if (metadata.isNull())
        return true;
    const MetaDataSection::ptr_t& section = metadata->GetSection("XMP");
    if (section.isNull() || !section->IsExistValue("XMLPacket"))
        return true;
    const QByteArray packet = UprightXmp(section->GetValue("XMLPacket").toByteArray());
    if (packet.isEmpty())
        return true;
    if (packet.size() > kMaxXmpPacket)
        return false;
    QByteArray payload(kXmpNamespace, 28);
    payload.append('\0');
    payload.append(packet);
    WriteMarker(JPEG_APP0 + 1, payload);
    return true;
}

bool JpegFileStruct::WriteIPTC(const shared_ptr<MetaData>& metadata)
{
    const QByteArray iptc = BuildIptcBlock(metadata);
    if (iptc.isEmpty())
        return true;
    if (iptc.size() > kMaxIptcData)
        return false;
    // This is the layout that app13Marker reads: the signature with its zero (14 bytes), 8BIM, the
    // id 0x0404, an empty name as two zeros, the length with its high byte first, then the data.
    QByteArray payload("Photoshop 3.0\0", 14);
    payload.append("8BIM", 4);
    payload.append(char(0x04));
    payload.append(char(0x04));
    payload.append('\0');
    payload.append('\0');
    const uint32_t n = uint32_t(iptc.size());
    payload.append(char(n >> 24));
    payload.append(char(n >> 16));
    payload.append(char(n >> 8));
    payload.append(char(n));
    payload.append(iptc);
    // The length field keeps the true size and only the data is padded: 5 bytes are written as
    // length 5 followed by 6 bytes.
    if (n & 1)
        payload.append('\0');
    WriteMarker(JPEG_APP0 + 13, payload);
    return true;
}

unsigned JpegFileStruct::WriteProfile(const unsigned char* data, unsigned int size)
{
    // Rounded up, so data for two and a half chunks makes 3. Each marker carries this count and
    // its own number from 1, by which iccMarker puts the chunks back in order.
    const unsigned count = size / kIccChunk + (size % kIccChunk ? 1 : 0);
    unsigned left = size;
    for (unsigned i = 1; left > 0; ++i) {
        const unsigned k = std::min<unsigned>(left, kIccChunk);
        Run([&] {
            // The 14 extra bytes are ICC_PROFILE with its zero (12), the chunk number and the
            // count. The header states the length in advance, so exactly k + 14 bytes must follow.
            jpeg_write_m_header(m_enc.get(), JPEG_APP0 + 2, k + 14);
            for (const char* p = "ICC_PROFILE"; *p; ++p)
                jpeg_write_m_byte(m_enc.get(), *p);
            jpeg_write_m_byte(m_enc.get(), 0);
            jpeg_write_m_byte(m_enc.get(), int(i));
            jpeg_write_m_byte(m_enc.get(), int(count));
            for (unsigned j = 0; j < k; ++j)
                jpeg_write_m_byte(m_enc.get(), data[j]);
        });
        data += k;
        left -= k;
    }
    return left;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
