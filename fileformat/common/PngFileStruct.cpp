/*
 * Reads and writes the chunks of a PNG file. ReadHeader records where chunks start and fills the
 * image fields. The methods for single chunks return to those offsets, adding each byte they read
 * to a running CRC, so ReadHeader has to come first. For pixels, a PngProxy presents the IDAT
 * chunks as one byte stream, PngZipCodec inflates it, ReadScanLine undoes the row filter, and
 * decode converts the samples into a plane and an optional preview. Writing runs the other way:
 * filterAndWrite picks a filter for each row, and the proxy cuts the deflated bytes into IDAT
 * chunks.
 */
#include "fileformat/common/PngFileStruct.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QBuffer>
#include <QCoreApplication>

#include <zlib.h>

#include "cmm/CIEColor.h"
#include "cmm/cGammaTable.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/PngZipCodec.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/common/PngUnfilter.h"
#include "fileformat/common/RasterCommon.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;
using CMM::cGammaTable;
using CMM::sCIExyY;
using CMM::sCIExyYTriple;

namespace {

// Upper limit of 64 MiB (67,108,864 bytes) for an inflated iCCP profile, so that a small chunk
// cannot expand without bound in memory.
constexpr uint64_t kMaxInflatedProfile = 64u << 20;
// Largest amount the proxy holds back before it writes an IDAT chunk. A chunk can still be longer,
// because the block that crosses the limit is written whole with it.
constexpr size_t kWriteChunk = 16384;

[[noreturn]] void crcError() { FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "CRC error!")); }
[[noreturn]] void readError() { FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!")); }
[[noreturn]] void dataEnded()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image data ends before the last row!"));
}

// Stores the value big-endian, the byte order of PNG. It serves both for output and for rebuilding
// the bytes of a number already read, which the CRC needs.
void putLong(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The pixels of one Adam7 pass: columns x0, x0 + dx, ... of rows y0, y0 + dy, ... For example, {4,
// 8, 0, 8} takes columns 4, 12, 20 of rows 0, 8, 16.
struct Pass {
    unsigned x0, dx, y0, dy;
};
constexpr Pass kPasses[7] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                             {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

// The last Adam7 pass that holds pixels on multiples of the step only.
unsigned passLimit(unsigned step)
{
    // Indexed by step - 2, the value is the number of leading passes needed. Step 4 gives 3: the
    // first three passes hold the pixels whose x and y are both multiples of 4. Step 2 gives 5 and
    // step 8 gives 1; any other step needs all seven.
    static const unsigned table[7] = {5, 7, 3, 7, 7, 7, 1};
    return (step >= 2 && step <= 8) ? table[step - 2] : 7;
}

} // namespace

// Continues a CRC-32 over more bytes; a new one starts from 0. An empty block leaves the value as
// it is, because zlib is not called: with a null pointer, as an empty vector may give, crc32 would
// return its start value and lose the bytes summed so far.
uint32_t PngCrc(uint32_t crc, const unsigned char* data, size_t length)
{
    while (length > 0) {
        // zlib takes the length as a uInt, which can be narrower than size_t, so long blocks go
        // through in pieces of at most 1 GiB.
        const uInt piece = uInt(std::min<size_t>(length, 1u << 30));
        crc = uint32_t(crc32(crc, data, piece));
        data += piece;
        length -= piece;
    }
    return crc;
}

// PngProxy

PngProxy::PngProxy(QIODevice* device, std::vector<uint64_t> offsets)
    : BaseReadWrite(device, BigEndian), chunkOffsets(std::move(offsets))
{
}

PngProxy::~PngProxy() = default;

// Makes sure there are unread bytes in the current chunk, moving on to the next offset when the
// last one is used up. False means that the list is exhausted. While a chunk is partly read no
// seek is done, so nothing else may move the device between two reads.
bool PngProxy::openChunk()
{
    // Empty IDAT chunks are legal: only their CRC is checked.
    while (pending == 0) {
        if (nextChunk >= chunkOffsets.size())
            return false;
        if (!Seek(chunkOffsets[nextChunk++]))
            readError();
        pending = ReadLong();
        unsigned char type[4];
        if (BaseReadWrite::ReadBuffer(type, 4) != 4)
            readError();
        // A chunk's CRC covers the type and the data but not the length field, so it starts with
        // the four type bytes.
        chunkCrc = PngCrc(0, type, 4);
        if (pending == 0 && ReadLong() != chunkCrc)
            crcError();
    }
    return true;
}

// Returns at most the rest of the current chunk, so a result shorter than the request is normal
// and the caller has to ask again; 0 means the end of the image data. The data of a chunk is
// handed out before its CRC can be checked: the check follows the read that takes its last byte.
int64_t PngProxy::ReadBuffer(unsigned char* data, int64_t count)
{
    if (count <= 0)
        return 0;
    if (!openChunk())
        return 0;
    const int64_t k = std::min<int64_t>(count, pending);
    const int64_t got = BaseReadWrite::ReadBuffer(data, k);
    if (got <= 0)
        return got;
    chunkCrc = PngCrc(chunkCrc, data, size_t(got));
    pending -= uint32_t(got);
    if (pending == 0 && ReadLong() != chunkCrc)
        crcError();
    return got;
}

// Writes one IDAT chunk made of the buffered bytes followed by the extra ones. chunkCrc must
// already cover both parts, as WriteBuffer sees to, and clearing pending makes the next write
// start a new CRC.
void PngProxy::writeChunk(const unsigned char* extra, int64_t count)
{
    WriteLong(uint32_t(pending + count));
    const unsigned char type[4] = {'I', 'D', 'A', 'T'};
    if (BaseReadWrite::WriteBuffer(type, 4) != 4 ||
        (pending && BaseReadWrite::WriteBuffer(writeBuffer.data(), pending) != int64_t(pending)) ||
        (count && BaseReadWrite::WriteBuffer(extra, count) != count))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    WriteLong(chunkCrc);
    pending = 0;
}

// Collects compressed bytes until a chunk is worth writing. With 10,000 bytes pending, a block of
// 6,000 is buffered, but one of 8,000 would make 18,000, above 16,384, so a chunk of 18,000 bytes
// goes out at once without copying the new block.
int64_t PngProxy::WriteBuffer(const unsigned char* data, int64_t count)
{
    if (count <= 0)
        return 0;
    if (writeBuffer.size() < kWriteChunk)
        writeBuffer.resize(kWriteChunk);
    // Nothing pending means that a new chunk begins, so its CRC restarts from the type.
    if (pending == 0) {
        const unsigned char type[4] = {'I', 'D', 'A', 'T'};
        chunkCrc = PngCrc(0, type, 4);
    }
    chunkCrc = PngCrc(chunkCrc, data, size_t(count));
    if (uint64_t(pending) + uint64_t(count) > kWriteChunk) {
        writeChunk(data, count);
    } else {
        std::memcpy(writeBuffer.data() + pending, data, size_t(count));
        pending += uint32_t(count);
    }
    return count;
}

// Writes what is left in the buffer as the last IDAT chunk. An empty offset list marks a proxy
// used for writing; in one used for reading, pending counts unread bytes and nothing may be
// written.
void PngProxy::Close()
{
    if (chunkOffsets.empty() && pending > 0)
        writeChunk(nullptr, 0);
}

// PngFileStruct: reading the chunks

PngFileStruct::PngFileStruct(QIODevice* device) : BaseReadWrite(device, BigEndian) {}

PngFileStruct::~PngFileStruct() = default;

// Goes to a recorded chunk and leaves the stream at its first data byte, with crc already covering
// the type. False means that the file has no such chunk, while a failed seek or read raises. The
// caller must take every data byte through the CRC before it calls checkCrc.
bool PngFileStruct::openChunk(uint32_t type, uint32_t& length, uint32_t& crc)
{
    const auto it = chunks.find(type);
    if (it == chunks.end())
        return false;
    if (!Seek(it->second))
        readError();
    length = ReadLong();
    unsigned char t[4];
    if (BaseReadWrite::ReadBuffer(t, 4) != 4)
        readError();
    crc = PngCrc(0, t, 4);
    return true;
}

// The CRC is defined over the bytes in the file, so the number is turned back into its four
// big-endian bytes before it is added.
uint32_t PngFileStruct::readLong(uint32_t& crc)
{
    const uint32_t v = ReadLong();
    unsigned char b[4];
    putLong(b, v);
    crc = PngCrc(crc, b, 4);
    return v;
}

uint16_t PngFileStruct::readWord(uint32_t& crc)
{
    const uint16_t v = ReadWord();
    const unsigned char b[2] = {uint8_t(v >> 8), uint8_t(v)};
    crc = PngCrc(crc, b, 2);
    return v;
}

uint8_t PngFileStruct::readByte(uint32_t& crc)
{
    const unsigned char v = GetChar();
    crc = PngCrc(crc, &v, 1);
    return v;
}

// Takes the next four bytes of the stream as the stored CRC, so it is only meaningful once all the
// chunk's data has been read.
bool PngFileStruct::checkCrc(uint32_t crc) { return ReadLong() == crc; }

// Maps the chunks first and interprets them afterwards. Each entry holds the position of the
// chunk's length field, and the next chunk lies 12 bytes plus the data length further on: 4 for
// the length, 4 for the type and 4 for the CRC.
void PngFileStruct::ReadHeader()
{
    // The 8-byte signature is stepped over, not compared.
    Seek(8);
    const int64_t size = Size();
    for (;;) {
        const uint64_t p = uint64_t(Position());
        const uint32_t length = ReadLong();
        const uint32_t type = ReadLong();
        // A CgBI chunk stands before IHDR, so this loop accepts other chunks ahead of the header.
        // It keeps only the CgBI one, which later switches to raw deflate and a different sample
        // order.
        if (type == PngChunk::CgBI)
            chunks.emplace(type, p);
        if (type == PngChunk::IHDR) {
            chunks.emplace(type, p);
            Seek(p + 12 + length);
            break;
        }
        if (!Seek(p + 12 + uint64_t(length)) || p + 12 + uint64_t(length) > uint64_t(size))
            readError();
    }
    // From here on a chunk that runs past the end of the file stops the scan quietly instead of
    // raising. The chunks found so far stay usable, and the two tests below decide whether the
    // file can be read.
    while (Position() + 8 <= size) {
        const uint64_t p = uint64_t(Position());
        const uint32_t length = ReadLong();
        const uint32_t type = ReadLong();
        chunks.emplace(type, p);
        if (type == PngChunk::IEND)
            break;
        const uint64_t next = p + 12 + uint64_t(length);
        if (next > uint64_t(size) || !Seek(next))
            break;
    }
    if (!has(PngChunk::IDAT))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Missing 'IDAT' chunk!"));
    if (!has(PngChunk::IEND))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Missing 'IEND' chunk!"));
    // The order matters: the palette test below needs both the bit depth from IHDR and the colours
    // from PLTE. The result of ReadpHYs is ignored because the resolution is optional.
    ReadIHDR();
    ReadPLTE();
    ReadpHYs();
    rawDeflate = has(PngChunk::CgBI);

    // The colour type is a set of bits: 1 for a palette, 2 for colour and 4 for alpha. A palette
    // image has one stored channel, whatever its colours are.
    if (colorType & 1) {
        channels = 1;
        colorSpace = ColorSpace::RGB;
        if (!has(PngChunk::iCCP) && !has(PngChunk::cHRM)) {
            // Only entries that an index of this depth can reach count, so a 4-bit image is judged
            // by its first 16 entries at most.
            const size_t n = std::min<size_t>(palette.size(), bitDepth >= 16 ? 65536 : (size_t(1) << bitDepth));
            // Distance between neighbouring grays at this depth: 255 / 15 = 17 for 4 bits, 85 for
            // 2 bits and 255 for 1 bit. If entry i is the gray i * s for all the entries tested,
            // the image is treated as gray.
            const unsigned s = bitDepth >= 8 ? 1 : 255 / ((1u << bitDepth) - 1);
            bool ramp = n > 0;
            for (size_t i = 0; i < n && ramp; ++i)
                ramp = palette[i].red == i * s && palette[i].green == i * s && palette[i].blue == i * s;
            if (ramp)
                colorSpace = ColorSpace::Gray;
        }
    } else if (colorType & 2) {
        channels = 3;
        colorSpace = ColorSpace::RGB;
    } else {
        channels = 1;
        colorSpace = ColorSpace::Gray;
    }
    // Type 4 becomes gray with alpha, 2 channels, and type 6 becomes RGB with alpha, 4 channels.
    if (colorType & 4)
        channels = colorSpace == ColorSpace::Gray ? 2 : 4;
    // Samples below 8 bits are widened to 8 while decoding, so two storage types are enough.
    channelType = bitDepth == 16 ? ctUInt16 : ctUInt8;
}

// Unlike the optional chunks, a damaged IHDR cannot be ignored, and every failure here raises. The
// fields are set as they are read, before the CRC is verified at the end.
void PngFileStruct::ReadIHDR()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(PngChunk::IHDR, length, crc))
        readError();
    if (length != 13)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    width = readLong(crc);
    if (width == 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    height = readLong(crc);
    if (height == 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));
    bitDepth = readByte(crc);
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Invalid bit depth!"));
    colorType = readByte(crc);
    // Leaves 0, 2, 3, 4 and 6, the types that PNG defines.
    if (colorType == 1 || colorType == 5 || colorType >= 7)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Invalid color type!"));
    compressionMethod = readByte(crc);
    if (compressionMethod != 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unknown compression method!"));
    filterMethod = readByte(crc);
    if (filterMethod != 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unknown filter method!"));
    interlaceMethod = readByte(crc);
    if (interlaceMethod > 1)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unknown interlace method!"));
    if (!checkCrc(crc))
        crcError();
    CheckImageSize(width, height);
}

// A missing chunk is no error and leaves the palette as it was; decode paints indices beyond its
// end black. A chunk that is present but has a wrong CRC raises, because the colours of the image
// depend on it.
void PngFileStruct::ReadPLTE()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(PngChunk::PLTE, length, crc))
        return;
    // 768 bytes are 256 entries of three bytes, the most that an 8-bit index can address.
    if (length > 768)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Invalid palette size!"));
    const uint32_t n = length / 3;
    std::vector<unsigned char> bytes(size_t(n) * 3);
    if (n && BaseReadWrite::ReadBuffer(bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size()))
        readError();
    crc = PngCrc(crc, bytes.data(), bytes.size());
    if (!checkCrc(crc))
        crcError();
    palette.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        palette[i] = Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
}

// Any defect gives false and leaves the resolution fields unchanged. Unit 1 means pixels per
// metre; with another unit the numbers give only an aspect ratio.
bool PngFileStruct::ReadpHYs()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(PngChunk::pHYs, length, crc) || length != 9)
        return false;
    const uint32_t x = readLong(crc), y = readLong(crc);
    const uint8_t unit = readByte(crc);
    if (!checkCrc(crc) || x == 0 || y == 0 || unit != 1)
        return false;
    // Pixels per metre to pixels per inch: 2835 * 0.0254 is about 72.
    xResolution = x * 0.0254;
    yResolution = y * 0.0254;
    return true;
}

// The length of the chunk selects the form: three 16-bit samples, one 16-bit gray or one palette
// index. The fields are filled before the CRC is checked, so they mean something only when the
// result is true.
bool PngFileStruct::ReadbKGD()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(PngChunk::bKGD, length, crc))
        return false;
    if (length == 6) {
        backgroundRed = readWord(crc);
        backgroundGreen = readWord(crc);
        backgroundBlue = readWord(crc);
    } else if (length == 2) {
        backgroundGray = readWord(crc);
    } else if (length == 1) {
        backgroundIndex = readByte(crc);
    } else {
        return false;
    }
    return checkCrc(crc);
}

// Loads either the alpha of the palette entries or the single key colour, depending on the colour
// type. decode takes false as an image without transparency, so a damaged chunk does not stop the
// reading.
bool PngFileStruct::ReadtRNS()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(PngChunk::tRNS, length, crc))
        return false;
    // The length comes from the file and sizes the vector below, so it must fit into what is left,
    // together with the 4 CRC bytes.
    const int64_t left = Size() - Position();
    if (int64_t(length) + 4 > left)
        return false;
    switch (colorType) {
    case 3: {
        std::vector<uint8_t> values(length);
        if (length && BaseReadWrite::ReadBuffer(values.data(), length) != int64_t(length))
            return false;
        crc = PngCrc(crc, values.data(), values.size());
        if (!checkCrc(crc))
            return false;
        // Replaced only after the CRC matches, so a damaged chunk leaves the old values. The list
        // may be shorter than the palette; decode makes the remaining entries opaque.
        paletteAlpha.swap(values);
        return true;
    }
    case 2:
        if (length != 6)
            return false;
        transparentRed = readWord(crc);
        transparentGreen = readWord(crc);
        transparentBlue = readWord(crc);
        return checkCrc(crc);
    case 0:
        if (length != 2)
            return false;
        // Key values are kept at the depth of the image, not widened to 8 bits, and decode
        // compares them with unexpanded samples.
        transparentGray = readWord(crc);
        return checkCrc(crc);
    default:
        return false;
    }
}

bool PngFileStruct::ReadtIME()
{
    uint32_t length = 0, crc = 0;
    if (!openChunk(PngChunk::tIME, length, crc) || length != 7)
        return false;
    const int year = readWord(crc);
    const int month = readByte(crc), day = readByte(crc);
    const int hour = readByte(crc), minute = readByte(crc), second = readByte(crc);
    if (!checkCrc(crc))
        return false;
    // A PNG tIME chunk holds UTC.
    const QDateTime time(QDate(year, month, day), QTime(hour, minute, second, 0), Qt::UTC);
    // Qt checks the ranges: a month of 13, for instance, makes the date invalid, and
    // modificationTime stays unchanged.
    if (!time.isValid() || !time.date().isValid() || !time.time().isValid())
        return false;
    modificationTime = time;
    return true;
}

// Looks for a colour description in order of precision: an embedded profile, the sRGB chunk,
// chromaticities with an optional gamma, then gamma alone. It relies on colorSpace and rawDeflate
// from ReadHeader. EmbeddedProfile can come back without a usable profile, when the data does not
// inflate or load, so the caller has to test the profile as well as the result.
PngFileStruct::ProfileSource PngFileStruct::ReadProfile(SmartPtr<CMM::cProfile>& profile)
{
    uint32_t length = 0, crc = 0;
    if (openChunk(PngChunk::iCCP, length, crc)) {
        // Name: 1 to 79 bytes and its terminating zero.
        unsigned char name[80];
        uint32_t nameLength = 0;
        for (;;) {
            if (nameLength >= sizeof(name))
                FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            name[nameLength] = readByte(crc);
            if (name[nameLength++] == 0)
                break;
        }
        // The data must hold the name with its zero and the byte for the compression method. A
        // name of 4 letters takes 5 bytes plus 1, and what remains of the length is compressed
        // data.
        if (uint64_t(length) < uint64_t(nameLength) + 1)
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        if (readByte(crc) != 0)
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unknown profile compression method!"));
        const uint64_t compressed = uint64_t(length) - nameLength - 1;
        // Checked before the allocation, so that a false length cannot ask for more memory than
        // the file could fill.
        if (int64_t(compressed) > Size() - Position())
            readError();
        std::vector<unsigned char> data(static_cast<size_t>(compressed));
        if (compressed && BaseReadWrite::ReadBuffer(data.data(), int64_t(compressed)) != int64_t(compressed))
            readError();
        crc = PngCrc(crc, data.data(), data.size());
        if (!checkCrc(crc))
            crcError();
        z_stream zip;
        std::memset(&zip, 0, sizeof(zip));
        // The negative window size tells zlib to expect raw deflate data without a zlib header and
        // checksum, the form used in CgBI files.
        const int init = rawDeflate ? inflateInit2(&zip, -15) : inflateInit(&zip);
        if (init != Z_OK)
            return EmbeddedProfile;
        std::vector<unsigned char> out;
        unsigned char scratch[4096];
        zip.next_in = data.data();
        zip.avail_in = uInt(data.size());
        bool ok = false;
        // One round may add up to 4096 bytes beyond the limit before the loop notices, which is
        // why the size is tested again after it.
        while (out.size() <= kMaxInflatedProfile) {
            zip.next_out = scratch;
            zip.avail_out = sizeof(scratch);
            const int r = inflate(&zip, Z_SYNC_FLUSH);
            const size_t produced = sizeof(scratch) - zip.avail_out;
            out.insert(out.end(), scratch, scratch + produced);
            if (r == Z_STREAM_END) {
                ok = true;
                break;
            }
            // Output space left over without the end of the stream means that the input ran out or
            // is damaged, so more rounds would bring nothing.
            if (r != Z_OK || zip.avail_out != 0)
                break;
            if (zip.avail_in == 0) {
                ok = true;
                break;
            }
        }
        inflateEnd(&zip);
        if (!ok || out.size() > kMaxInflatedProfile)
            return EmbeddedProfile;
        SmartPtr<CMM::cProfile> loaded(new CMM::cProfile);
        if (loaded->Load(out.data(), static_cast<unsigned long>(out.size())))
            profile = loaded;
        else
            profile = SmartPtr<CMM::cProfile>();
        return EmbeddedProfile;
    }
    if (has(PngChunk::sRGB)) {
        // The sRGB chunk would lead to an RGB profile, which does not suit a one-channel gray
        // image.
        if (colorSpace == ColorSpace::Gray)
            return NoProfile;
        openChunk(PngChunk::sRGB, length, crc);
        const uint8_t intent = readByte(crc);
        if (!checkCrc(crc))
            crcError();
        // The registry's profile is shared by everyone: the image's intent goes
        // on a copy of its own, made by saving and loading it.
        const SmartPtr<CMM::cProfile> shared = DefaultProfile(ColorSpace::RGB);
        if (shared.isNull())
            return NoProfile;
        QBuffer buffer;
        SmartPtr<CMM::cProfile> copy(new CMM::cProfile);
        if (!shared->Save(buffer) ||
            !copy->Load(reinterpret_cast<const unsigned char*>(buffer.data().constData()),
                        static_cast<unsigned long>(buffer.data().size()))) {
            // Without a private copy the shared profile is returned as it is, and the intent of
            // the image is dropped rather than set for all its users.
            profile = shared;
            return SRGBChunk;
        }
        // ICC defines the rendering intents 0 to 3; for other values the copy keeps its own.
        if (intent <= 3)
            copy->SetRenderingIntent(CMM::icRenderingIntent(intent));
        profile = copy;
        return SRGBChunk;
    }
    // Reads the gamma with its own length and CRC variables, so those of the enclosing method are
    // not disturbed. The chunk stores the value times 100,000: 45455 means 0.45455. Zero is
    // refused because it describes no usable curve.
    auto gammaOf = [&](float& gamma) {
        uint32_t l = 0, c = 0;
        if (!openChunk(PngChunk::gAMA, l, c))
            return false;
        const uint32_t g = readLong(c);
        if (!checkCrc(c))
            return false;
        if (g == 0)
            return false;
        gamma = float(g / 100000.0);
        return true;
    };
    sCIExyY d65;
    d65.SetWhitePointFromTemp(6504);
    d65.Y = 1.0f;
    if (has(PngChunk::cHRM)) {
        // Chromaticities make an RGB profile; a gray image keeps its default.
        if (colorSpace == ColorSpace::Gray)
            return NoProfile;
        openChunk(PngChunk::cHRM, length, crc);
        double v[8];
        // Eight numbers in the order white, red, green, blue, each as x then y and scaled by
        // 100,000. The reference list below has the same order.
        for (double& e : v)
            e = readLong(crc) / 100000.0;
        if (!checkCrc(crc))
            crcError();
        const double ref[8] = {d65.x, d65.y, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
        bool isSRGB = true;
        for (int i = 0; i < 8; ++i) {
            // Truncation after scaling gives a tolerance just under 0.003: a difference of 0.0025
            // becomes 2 and passes, while 0.0035 becomes 3 and makes the chromaticities count as
            // different from sRGB.
            const double d = std::trunc((v[i] - ref[i]) * 1000.0);
            isSRGB = isSRGB && d >= -2 && d <= 2;
        }
        if (isSRGB)
            return NoProfile;
        cGammaTable curves[3];
        float gamma = 0;
        if (has(PngChunk::gAMA) && gammaOf(gamma)) {
            for (cGammaTable& c : curves)
                c.Build(1024, -1, &gamma);
        } else {
            // Without a usable gamma the sRGB transfer curve is used: a power of 2.4 above 0.04045
            // and a straight line of slope 1 / 12.92 below it.
            const float params[5] = {2.4f, float(1 / 1.055), float(0.055 / 1.055), float(1 / 12.92), 0.04045f};
            for (cGammaTable& c : curves)
                c.Build(1024, 4, params);
        }
        const sCIExyY white(static_cast<float>(v[0]), static_cast<float>(v[1]), 1.0f);
        sCIExyYTriple primaries;
        primaries.Red = sCIExyY(float(v[2]), float(v[3]), 1.0f);
        primaries.Green = sCIExyY(float(v[4]), float(v[5]), 1.0f);
        primaries.Blue = sCIExyY(float(v[6]), float(v[7]), 1.0f);
        profile = CMM::cProfile::CreateRGB(&white, &primaries, curves);
        return Chromaticities;
    }
    if (has(PngChunk::gAMA)) {
        // Alone, a gamma clearly away from 1/2.2 still says how to read the
        // samples (a gamma 1.0 image showed far too dark with sRGB).
        float gamma = 0;
        // A gamma between about 0.432 and 0.477 counts as the usual 1/2.2 and needs no profile.
        // 0.45455 * 2.2 - 1 is almost 0, while a gamma of 1.0 gives 1.2 and goes on.
        if (!gammaOf(gamma) || std::fabs(gamma * 2.2 - 1.0) <= 0.05)
            return NoProfile;
        cGammaTable curves[3];
        for (cGammaTable& c : curves)
            c.Build(1024, -1, &gamma);
        if (colorSpace == ColorSpace::Gray) {
            profile = CMM::cProfile::CreateGray(&d65, &curves[0]);
        } else {
            // There are no chromaticities in the file here, so the sRGB primaries and the D65
            // white stand in for them.
            sCIExyYTriple primaries;
            primaries.Red = sCIExyY(0.64f, 0.33f, 1.0f);
            primaries.Green = sCIExyY(0.30f, 0.60f, 1.0f);
            primaries.Blue = sCIExyY(0.15f, 0.06f, 1.0f);
            profile = CMM::cProfile::CreateRGB(&d65, &primaries, curves);
        }
        return GammaOnly;
    }
    return NoProfile;
}

// Pixel decoding

bool PngFileStruct::ReadScanLine(unsigned char* row, unsigned count)
{
    // Each stored row begins with one byte naming its filter, hence count + 1.
    if (rowBuffer.size() < size_t(count) + 1)
        rowBuffer.resize(size_t(count) + 1);
    if (ReadDecoded(rowBuffer.data(), count + 1) != int64_t(count) + 1)
        return false;
    // The rows of a CgBI file are filtered in their stored order, blue first, but the caller's row
    // is red first. The previous row is therefore turned back to the stored order before
    // unfiltering, and the result is turned over again afterwards.
    const bool swap = rawDeflate && bitDepth <= 8;
    auto exchange = [&](unsigned char* r) {
        if (count < 3)
            return;
        for (unsigned k = 2; k < count; k += 4)
            std::swap(r[k - 2], r[k]);
    };
    if (swap)
        exchange(row);
    // Distance in bytes to the matching byte of the pixel on the left: 3 for 8-bit RGB, 8 for
    // 16-bit RGBA. Below one byte per pixel it is 1, since the filters work on whole bytes.
    const unsigned d = bitDepth == 16 ? 2u * channels : std::max(1u, unsigned(channels) * bitDepth / 8);
    PngUnfilterRow(rowBuffer[0], row, rowBuffer.data() + 1, count, d);
    if (swap)
        exchange(row);
    return true;
}

bool PngFileStruct::ReadScanLine(unsigned short* row, unsigned count)
{
    // The row passed in still holds the previous row as numbers. It goes back to big-endian bytes
    // first, because the filters predict from single bytes and not from 16-bit samples; count is
    // in samples.
    std::vector<unsigned char> bytes(size_t(count) * 2);
    for (unsigned i = 0; i < count; ++i) {
        bytes[2 * i] = uint8_t(row[i] >> 8);
        bytes[2 * i + 1] = uint8_t(row[i]);
    }
    if (!ReadScanLine(bytes.data(), count * 2))
        return false;
    for (unsigned i = 0; i < count; ++i)
        row[i] = uint16_t((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    return true;
}

std::vector<uint64_t> PngFileStruct::idatOffsets() const
{
    std::vector<uint64_t> offsets;
    const auto range = chunks.equal_range(PngChunk::IDAT);
    for (auto it = range.first; it != range.second; ++it)
        offsets.push_back(it->second);
    // The image data is one stream cut into chunks, so the offsets must be in file order whatever
    // order the container yields.
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

namespace {

// Puts the pass-through codec back however the read ends.
struct CodecScope {
    BaseReadWrite& stream;
    // The scope is declared after the proxy and so ends before it. The zip codec, which holds a
    // pointer to the proxy, is thus taken off the stream while the proxy still exists.
    ~CodecScope() { stream.SetCodec(std::make_shared<Codecs::BaseCodec>(&stream)); }
};

} // namespace

// Decodes the full image and picks the preview pixels out of the same pass over the data, so the
// stream is inflated once. Both planes are replaced by new ones that include alpha, whether or not
// the file has any.
void PngFileStruct::ReadImage(PixelPlane& image, PixelPlane& preview, unsigned previewSize, ProgressData* progress)
{
    PngProxy proxy(Device(), idatOffsets());
    CodecScope scope{*this};
    SetCodec(std::make_shared<Codecs::PngZipCodec>(&proxy, rawDeflate, -1));
    const ChannelSet set = ChannelSet::standardChannels(colorSpace, true);
    PixelPlane full(set, channelType, SizeT<int>(int(width), int(height)));
    image.swap(full);
    const unsigned s = ReductionStep(width, height, previewSize);
    // Sizes round up so that a partial last block still gets a pixel: a width of 10 with step 4
    // gives 3 columns, taken from 0, 4 and 8.
    PixelPlane small(set, channelType, SizeT<int>(int((width + s - 1) / s), int((height + s - 1) / s)));
    preview.swap(small);
    decode(image, &preview, s, false, progress);
}

// Fills the plane with a reduced image by picking pixels, without averaging and without ever
// holding the full image. A step of 0 is treated as 1, which also keeps the divisions below valid.
void PngFileStruct::ReadScaledImage(PixelPlane& plane, unsigned step, ProgressData* progress)
{
    step = std::max(1u, step);
    PngProxy proxy(Device(), idatOffsets());
    CodecScope scope{*this};
    SetCodec(std::make_shared<Codecs::PngZipCodec>(&proxy, rawDeflate, -1));
    PixelPlane fresh(ChannelSet::standardChannels(colorSpace, true), channelType,
                     SizeT<int>(int((width + step - 1) / step), int((height + step - 1) / step)));
    plane.swap(fresh);
    decode(plane, nullptr, step, true, progress);
}

// Shared by both readers; the zip codec must already be set. Each row is unfiltered into cur,
// converted to the layout of the plane, and transferred. ReadtRNS moves the device here, which
// does no harm because the proxy seeks to its first chunk only when the first row is requested.
void PngFileStruct::decode(PixelPlane& target, PixelPlane* preview, unsigned step, bool reduced,
                           ProgressData* progress)
{
    const bool alpha = (colorType & 4) ? true : ReadtRNS();
    const bool palettized = colorType & 1;
    const bool keyColour = (colorType == 0 || colorType == 2) && alpha;
    // CgBI images store premultiplied colours.
    const bool premultiplied = rawDeflate && colorType == 6 && bitDepth == 8;
    const PixelFormat layout = target.pixelFormat(alpha ? (cfColor | cfAuxiliary) : cfColor);
    const unsigned n = unsigned(layout.count);
    const bool wide = channelType == ctUInt16;
    const unsigned es = wide ? 2 : 1;
    const uint32_t opaque = wide ? 65535 : 255;
    const unsigned depth = bitDepth;
    // Bits are rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    const uint64_t maxRowBytes = (uint64_t(width) * channels * depth + 7) / 8;
    // Holds the current row and, on the next read, the row above it that the filters need. It
    // starts at zero because PNG treats the row above the first one as zeros.
    std::vector<unsigned char> cur(size_t(maxRowBytes) + 2, 0);
    const uint64_t targetWidth = uint64_t(target.size.width);
    std::vector<unsigned char> out(size_t(targetWidth) * n * es + 8, 0);
    std::vector<unsigned char> small;
    if (preview)
        small.assign(size_t(preview->size.width) * n * es + 8, 0);

    auto sample = [&](uint64_t i) -> uint32_t {
        if (depth == 16)
            return (uint32_t(cur[2 * i]) << 8) | cur[2 * i + 1];
        if (depth == 8)
            return cur[i];
        // Packed samples start at the high bits of a byte. For depth 2 and i = 5 the bit offset is
        // 10: byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
        const uint64_t bit = i * depth;
        return (cur[bit >> 3] >> (8 - depth - (bit & 7))) & ((1u << depth) - 1);
    };
    // Widens small samples so that the largest value becomes 255: 1 * 255, 3 * 85 and 15 * 17.
    auto expand = [&](uint32_t v) -> uint32_t {
        switch (depth) {
        case 1: return v * 255;
        case 2: return v * 85;
        case 4: return v * 17;
        default: return v;
        }
    };
    auto store = [&](unsigned char* base, uint64_t column, unsigned c, uint32_t v) {
        if (wide)
            reinterpret_cast<uint16_t*>(base)[column * n + c] = uint16_t(v);
        else
            base[column * n + c] = uint8_t(v);
    };
    // Pixel x of the decoded row into column `column` of `base`.
    auto convert = [&](uint64_t x, unsigned char* base, uint64_t column) {
        if (palettized) {
            const uint32_t i = sample(x);
            const Rgb e = i < palette.size() ? palette[i] : Rgb{0, 0, 0};  // past the palette: black
            // Palette entries have 8 bits; the factor 257 would map 255 to 65535 in a 16-bit
            // plane.
            const uint32_t scale = wide ? 257 : 1;
            if (colorSpace == ColorSpace::RGB) {
                store(base, column, 0, e.red * scale);
                store(base, column, 1, e.green * scale);
                store(base, column, 2, e.blue * scale);
            } else {
                store(base, column, 0, e.red * scale);
            }
            if (alpha)
                store(base, column, n - 1, i < paletteAlpha.size() ? paletteAlpha[i] * scale : opaque);
            return;
        }
        if (keyColour) {
            // A key colour is transparency, whether or not a background is given.
            if (colorType == 0) {
                // The key is compared with the raw sample, since the tRNS value is stored at the
                // same depth; only the colour written to the plane is expanded.
                const uint32_t v = sample(x);
                store(base, column, 0, expand(v));
                store(base, column, 1, v == transparentGray ? 0 : opaque);
            } else {
                const uint32_t r = sample(3 * x), g = sample(3 * x + 1), b = sample(3 * x + 2);
                store(base, column, 0, expand(r));
                store(base, column, 1, expand(g));
                store(base, column, 2, expand(b));
                const bool key = r == transparentRed && g == transparentGreen && b == transparentBlue;
                store(base, column, 3, key ? 0 : opaque);
            }
            return;
        }
        if (premultiplied) {
            const uint32_t a = sample(4 * x + 3);
            for (unsigned c = 0; c < 3; ++c) {
                const uint32_t v = sample(4 * x + c);
                // Divides the alpha out again with rounding: v = 64 at a = 128 gives (16320 + 64)
                // / 128 = 128. The limit catches colours larger than their alpha, and a fully
                // transparent pixel becomes black, which avoids a division by zero.
                store(base, column, c, a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
            }
            store(base, column, 3, a);
            return;
        }
        for (unsigned c = 0; c < channels; ++c)
            store(base, column, c, expand(sample(uint64_t(x) * channels + c)));
    };
    const unsigned pixelBytes = n * es;
    // Samples stored as the plane wants them: 8-bit gray, gray-alpha, RGB, RGBA.
    const bool direct = !palettized && !keyColour && !premultiplied && unsigned(channels) == n &&
                        (depth == 8 || depth == 16);
    // The whole decoded row into consecutive columns of `base`.
    auto convertRow = [&](uint64_t count, unsigned char* base) {
        // When file and plane agree in channels and depth, the row needs no work per pixel. 16-bit
        // samples still have to be assembled from big-endian bytes.
        if (direct && depth == 8) {
            std::memcpy(base, cur.data(), size_t(count) * n);
        } else if (direct) {
            uint16_t* to = reinterpret_cast<uint16_t*>(base);
            const unsigned char* from = cur.data();
            for (uint64_t i = 0, samples = count * n; i < samples; ++i)
                to[i] = uint16_t((from[2 * i] << 8) | from[2 * i + 1]);
        } else {
            for (uint64_t x = 0; x < count; ++x)
                convert(x, base, x);
        }
    };
    auto writeRow = [&](PixelPlane& plane, const std::vector<unsigned char>& buffer, uint64_t y) {
        setData(plane, RectT<int>(0, int(y), plane.size.width, int(y + 1)), buffer.data(),
                unsigned(buffer.size()), layout);
    };
    auto readBack = [&](const PixelPlane& plane, std::vector<unsigned char>& buffer, uint64_t y) {
        getData(plane, RectT<int>(0, int(y), plane.size.width, int(y + 1)), buffer.data(), unsigned(buffer.size()),
                layout);
    };
    // Takes every step-th pixel of the full-width row in out. The rounded-up preview width keeps
    // the last source column, (pw - 1) * step, inside the image.
    auto previewFrom = [&](uint64_t y) {
        const uint64_t pw = uint64_t(preview->size.width);
        for (uint64_t o = 0; o < pw; ++o)
            std::memcpy(small.data() + o * pixelBytes, out.data() + o * step * pixelBytes, pixelBytes);
        writeRow(*preview, small, y / step);
    };

    ProgressHelper steps(progress);
    const uint64_t total = reduced ? (uint64_t(height) + step - 1) / step : height;
    steps.SetTotal(int(total));

    if (interlaceMethod == 0) {
        const unsigned rowBytes = unsigned(maxRowBytes);
        // Step 1 read without a preview is a full-size read: the same band path.
        if (!reduced || step == 1) {
            // Rows go into the plane a tile row (64 rows) at a time: far fewer
            // tile look-ups than one transfer per row.
            constexpr unsigned kBand = 64;
            const size_t lineBytes = size_t(width) * pixelBytes;
            std::vector<unsigned char> band(lineBytes * kBand, 0);
            uint64_t bandTop = 0;
            unsigned inBand = 0;
            // Moves the collected rows into the plane and advances the band. The call after the
            // loop handles the last, shorter band, and an empty one writes nothing.
            auto flush = [&] {
                if (inBand)
                    setData(target, RectT<int>(0, int(bandTop), int(width), int(bandTop + inBand)), band.data(),
                            unsigned(lineBytes), layout);
                bandTop += inBand;
                inBand = 0;
            };
            for (uint64_t y = 0; y < height; ++y) {
                if (!ReadScanLine(cur.data(), rowBytes))
                    dataEnded();
                unsigned char* line = band.data() + lineBytes * inBand;
                convertRow(width, line);
                if (preview && y % step == 0) {
                    const uint64_t pw = uint64_t(preview->size.width);
                    for (uint64_t o = 0; o < pw; ++o)
                        std::memcpy(small.data() + o * pixelBytes, line + o * step * pixelBytes, pixelBytes);
                    writeRow(*preview, small, y / step);
                }
                if (++inBand == kBand)
                    flush();
                steps.NextStep();
            }
            flush();
        } else {
            for (uint64_t r = 0; r < total; ++r) {
                // Skipped rows must still be decoded, because each row may be predicted from the
                // one above. With height 10 and step 4, rows 0, 4 and 8 are kept, and reading
                // stops after row 8.
                if (r > 0)
                    for (unsigned k = 1; k < step; ++k)
                        if (!ReadScanLine(cur.data(), rowBytes))
                            dataEnded();
                if (!ReadScanLine(cur.data(), rowBytes))
                    dataEnded();
                for (uint64_t j = 0; j < targetWidth; ++j)
                    convert(j * step, out.data(), j);
                writeRow(target, out, r);
                steps.NextStep();
            }
        }
    } else {
        const unsigned limit = passLimit(step);
        // A reduced read can stop as soon as the passes holding its pixels are done. A full read
        // needs all seven, and limit then only says when the preview is complete.
        const unsigned lastPass = reduced ? limit : 7;
        for (unsigned p = 0; p < lastPass; ++p) {
            const Pass& pass = kPasses[p];
            // Small images have no pixels in some passes, and such a pass has no rows in the
            // stream, so trying to read one would take data of the next pass.
            if (width <= pass.x0 || height <= pass.y0)
                continue;
            // Each pass is filtered as an image of its own, so its first row must see zeros above
            // it and not the last row of the previous pass.
            std::fill(cur.begin(), cur.end(), 0);
            // Pixels per row of this pass, rounded up: a width of 10 in the second pass gives (10
            // - 4 + 7) / 8 = 1, the pixel in column 4.
            const uint64_t w = (uint64_t(width) - pass.x0 + pass.dx - 1) / pass.dx;
            const unsigned rowBytes = unsigned((w * channels * depth + 7) / 8);
            // These passes add columns to rows that earlier passes have already written, so the
            // row is fetched from the plane first; otherwise writing it back would destroy the
            // earlier pixels. At full size the other passes begin rows not written before.
            const bool addsToRows = p == 1 || p == 3 || p == 5;
            for (uint64_t y = pass.y0; y < height; y += pass.dy) {
                const uint64_t ty = reduced ? y / step : y;
                if (addsToRows)
                    readBack(target, out, ty);
                if (!ReadScanLine(cur.data(), rowBytes))
                    dataEnded();
                for (uint64_t k = 0; k < w; ++k) {
                    const uint64_t x = pass.x0 + k * pass.dx;
                    convert(k, out.data(), reduced ? x / step : x);
                }
                writeRow(target, out, ty);
                // The preview row is rewritten after each pass that adds to it, and it is complete
                // once the first limit passes are through.
                if (preview && p < limit && y % step == 0)
                    previewFrom(y);
                steps.NextStep();
            }
        }
    }
    // The planes have an alpha channel even for opaque images, but the rows were written with
    // colour only, so alpha is filled here. The value must have the width of the plane's samples,
    // hence the two variants.
    if (!alpha) {
        const uint16_t full = uint16_t(opaque);
        const unsigned char byte = 255;
        const void* value = wide ? static_cast<const void*>(&full) : static_cast<const void*>(&byte);
        target.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(target.size), value);
        if (preview)
            preview->channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(preview->size), value);
    }
}

// Writing

void PngFileStruct::WriteChunk(uint32_t type, const QByteArray& data)
{
    // The length counts only the data; the CRC below covers the type and the data but not the
    // length.
    WriteLong(uint32_t(data.size()));
    unsigned char t[4];
    putLong(t, type);
    uint32_t crc = PngCrc(0, t, 4);
    crc = PngCrc(crc, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    if (BaseReadWrite::WriteBuffer(t, 4) != 4 ||
        (data.size() && BaseReadWrite::WriteBuffer(reinterpret_cast<const unsigned char*>(data.constData()),
                                                   data.size()) != data.size()))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    WriteLong(crc);
}

// Writes the signature and IHDR from the current fields, so size, depth, colour type and
// interlacing must be final before the call; the pixel rows written later have to match them.
void PngFileStruct::WriteHeader()
{
    const unsigned char signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (BaseReadWrite::WriteBuffer(signature, 8) != 8)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    QByteArray data(13, 0);
    putLong(reinterpret_cast<unsigned char*>(data.data()), width);
    putLong(reinterpret_cast<unsigned char*>(data.data()) + 4, height);
    data[8] = char(bitDepth);
    data[9] = char(colorType);
    data[10] = char(compressionMethod);
    data[11] = char(filterMethod);
    data[12] = char(interlaceMethod);
    WriteChunk(PngChunk::IHDR, data);
}

void PngFileStruct::WritetIME()
{
    // tIME is UTC.
    const QDateTime t = modificationTime.toUTC();
    QByteArray data(7, 0);
    // The year takes two bytes, high byte first: 2024 is 7 * 256 + 232. The other fields take one
    // byte each.
    data[0] = char(t.date().year() >> 8);
    data[1] = char(t.date().year());
    data[2] = char(t.date().month());
    data[3] = char(t.date().day());
    data[4] = char(t.time().hour());
    data[5] = char(t.time().minute());
    data[6] = char(t.time().second());
    WriteChunk(PngChunk::tIME, data);
}

void PngFileStruct::WritetEXt()
{
    QByteArray data("Software");
    data.append('\0');
    data.append(OmbriSoftware);
    WriteChunk(PngChunk::tEXt, data);
}

// Takes pixels per metre, not per inch; 300 per inch would be 11811. The last byte, 1, states the
// unit.
void PngFileStruct::WritepHYs(uint32_t x, uint32_t y)
{
    QByteArray data(9, 0);
    putLong(reinterpret_cast<unsigned char*>(data.data()), x);
    putLong(reinterpret_cast<unsigned char*>(data.data()) + 4, y);
    data[8] = 1;
    WriteChunk(PngChunk::pHYs, data);
}

// Stores the profile as an iCCP chunk: name, zero, method byte and zlib data. The name must have 1
// to 79 bytes and contain no zero, as a zero would end it early and shift everything after it, so
// the description is cut accordingly and an empty one is replaced.
void PngFileStruct::WriteProfile(const SmartPtr<CMM::cProfile>& profile)
{
    QByteArray name = ProfileDescription(profile).toLatin1();
    const int zero = name.indexOf('\0');
    if (zero >= 0)
        name.truncate(zero);
    if (name.isEmpty())
        name = "P";
    name.truncate(79);
    QBuffer buffer;
    bool ok = !profile.isNull() && profile->Save(buffer);
    const QByteArray bytes = ok ? buffer.data() : QByteArray();
    QByteArray compressed;
    if (ok) {
        z_stream zip;
        std::memset(&zip, 0, sizeof(zip));
        ok = deflateInit(&zip, Z_DEFAULT_COMPRESSION) == Z_OK;
        if (ok) {
            zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
            zip.avail_in = uInt(bytes.size());
            unsigned char scratch[4096];
            ok = false;
            for (;;) {
                zip.next_out = scratch;
                zip.avail_out = sizeof(scratch);
                // All the input is given at once, so Z_FINISH is repeated with a fresh buffer
                // until zlib reports the end of the stream. Only that result makes the compressed
                // data complete.
                const int r = deflate(&zip, Z_FINISH);
                compressed.append(reinterpret_cast<const char*>(scratch), int(sizeof(scratch) - zip.avail_out));
                if (r == Z_STREAM_END) {
                    ok = true;
                    break;
                }
                if (r != Z_OK || zip.avail_out != 0)
                    break;
            }
            deflateEnd(&zip);
        }
    }
    // A profile left out silently would change the colours of the saved image.
    if (!ok)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Can not compress the color profile!"));
    QByteArray data = name;
    data.append('\0');
    // The first zero ends the name; this one is the compression method, 0 for deflate.
    data.append('\0');
    data.append(compressed);
    WriteChunk(PngChunk::iCCP, data);
}

// Builds the row with each filter that applies, estimates which version will compress best, and
// passes that one to the codec. n is in bytes, and bpp is the distance to the same byte of the
// pixel on the left. priorRow carries the unfiltered previous row from call to call, so it must be
// empty at the start of an image or pass.
int64_t PngFileStruct::filterAndWrite(const unsigned char* x, size_t n, unsigned bpp)
{
    std::vector<unsigned char>* rows[5] = {&filteredNone, &filteredSub, &filteredUp, &filteredAverage,
                                           &filteredPaeth};
    // The buffers only grow and are reused for each row. The index in this array is also the PNG
    // filter number, which goes into the first byte.
    for (int t = 0; t < 5; ++t) {
        if (rows[t]->size() < n + 1)
            rows[t]->resize(n + 1);
        (*rows[t])[0] = uint8_t(t);
    }
    const bool above = !priorRow.empty();
    const unsigned char* b = priorRow.data();
    for (size_t j = 0; j < n; ++j) {
        // Pixels left of the row count as zero, as the reader assumes.
        const unsigned a = j >= bpp ? x[j - bpp] : 0;
        filteredNone[j + 1] = x[j];
        filteredSub[j + 1] = uint8_t(x[j] - a);
        if (above) {
            const unsigned up = b[j];
            const unsigned c = j >= bpp ? b[j - bpp] : 0;
            filteredUp[j + 1] = uint8_t(x[j] - up);
            filteredAverage[j + 1] = uint8_t(x[j] - ((a + up) >> 1));  // a + b in 9 bits
            // The Paeth predictor takes the neighbour closest to a + up - c, and on a tie prefers
            // left, then above, then upper left. With a = 10, up = 20 and c = 15, p is 15 and the
            // upper left value 15 is chosen.
            const int p = int(a) + int(up) - int(c);
            const int pa = std::abs(p - int(a)), pb = std::abs(p - int(up)), pc = std::abs(p - int(c));
            const unsigned pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? up : c);
            filteredPaeth[j + 1] = uint8_t(x[j] - pred);
        }
    }
    // Without a row above, only None and Sub have been computed, and the other buffers may hold
    // bytes of an earlier row.
    const int candidates = above ? 5 : 2;
    int best = 0;
    float bestE = 0;
    for (int t = 0; t < candidates; ++t) {
        unsigned hist[256] = {};
        const unsigned char* f = rows[t]->data() + 1;
        for (size_t j = 0; j < n; ++j)
            ++hist[f[j]];
        // The entropy of the byte values: the fewer and the more uneven they are, the lower the
        // sum and the shorter the expected Huffman codes. A row of equal bytes comes close to 0.
        // On a tie the lower filter number stays.
        float e = 0;
        for (unsigned h : hist) {
            if (!h)
                continue;
            const float p = float(h) / float(n + 1);
            e -= p * std::log(p);
        }
        if (t == 0 || e < bestE) {
            best = t;
            bestE = e;
        }
    }
    // The original bytes are kept, not the filtered ones, since the next row is predicted from
    // what a reader will have reconstructed.
    priorRow.assign(x, x + n);
    return WriteEncoded(rows[best]->data(), unsigned(n + 1));
}

// count is in bytes, which at 8 bits is also the number of samples; channels is then the size of a
// pixel and has to match the layout of the row.
int64_t PngFileStruct::WriteScanline(const unsigned char* row, unsigned count)
{
    return filterAndWrite(row, count, channels);
}

// Turns the samples into big-endian bytes before filtering. count is in samples, so twice as many
// bytes are written, and a pixel takes 2 * channels bytes.
int64_t PngFileStruct::WriteScanline(const unsigned short* row, unsigned count)
{
    if (rowBuffer.size() < size_t(count) * 2)
        rowBuffer.resize(size_t(count) * 2);
    for (unsigned i = 0; i < count; ++i) {
        rowBuffer[2 * i] = uint8_t(row[i] >> 8);
        rowBuffer[2 * i + 1] = uint8_t(row[i]);
    }
    return filterAndWrite(rowBuffer.data(), size_t(count) * 2, 2u * channels);
}

// Compresses the whole plane into IDAT chunks. WriteHeader should have run with the same fields,
// because bitDepth and interlaceMethod decide here how the rows are laid out.
void PngFileStruct::WriteImageRows(const PixelPlane& plane, bool alpha, int level, ProgressData* progress)
{
    // The empty offset list makes this a proxy for writing, which Close relies on.
    PngProxy proxy(Device(), {});
    proxy.writeBuffer.resize(kWriteChunk);
    auto codec = std::make_shared<Codecs::PngZipCodec>(&proxy, false, level);
    SetCodec(codec);
    CodecScope scope{*this};
    const bool wide = bitDepth == 16;
    const PixelFormat layout(ChannelSet::standardChannels(colorSpace, alpha), wide ? ctUInt16 : ctUInt8);
    const unsigned n = unsigned(layout.count);
    const unsigned es = wide ? 2 : 1;
    std::vector<unsigned char> row(size_t(width) * n * es + 8, 0);
    std::vector<unsigned char> pass(size_t(width) * n * es + 8, 0);
    ProgressHelper steps(progress);
    steps.SetTotal(int(height));
    auto writeOut = [&](const unsigned char* data, unsigned samples) {
        if (wide)
            WriteScanline(reinterpret_cast<const unsigned short*>(data), samples);
        else
            WriteScanline(data, samples);
    };
    if (interlaceMethod == 0) {
        for (uint32_t y = 0; y < height; ++y) {
            getData(plane, RectT<int>(0, int(y), int(width), int(y + 1)), row.data(), unsigned(row.size()), layout);
            writeOut(row.data(), width * n);
            steps.NextStep();
        }
        // Forgets the last row so that a later image or pass does not predict its first row from
        // it.
        priorRow.clear();
    } else {
        for (const Pass& p : kPasses) {
            // An empty pass writes nothing at all, not even filter bytes, just as decode skips it
            // when reading.
            if (p.x0 >= width || p.y0 >= height)
                continue;
            for (uint32_t y = p.y0; y < height; y += p.dy) {
                getData(plane, RectT<int>(0, int(y), int(width), int(y + 1)), row.data(), unsigned(row.size()),
                        layout);
                unsigned k = 0;
                // Packs the pixels of the pass side by side: in the second pass of a 20 pixel wide
                // image, columns 4 and 12 become pixels 0 and 1, and k ends at 2.
                for (uint32_t x = p.x0; x < width; x += p.dx, ++k)
                    std::memcpy(pass.data() + size_t(k) * n * es, row.data() + size_t(x) * n * es, n * es);
                writeOut(pass.data(), k * n);
                steps.NextStep();
            }
            priorRow.clear();
        }
    }
    SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    // Flushed here, not by the codec's destructor, so that a failure to write
    // the end of the data fails the save.
    codec->FlushData();
    // Must follow the flush, which can leave its last bytes in the proxy's buffer; without this
    // call they would be missing from the file.
    proxy.Close();
}

void PngFileStruct::WriteIEND() { WriteChunk(PngChunk::IEND, QByteArray()); }

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
