/*
 * Tests reading and writing of JPEG files, using JPEGs built in memory through libjpeg itself, so
 * the reader is checked against an encoder other than the project's writer. Input is described by
 * a JpegCase, encoded by makeJpeg, then often patched or cut at known byte offsets to imitate
 * damage. It is read back either through FileFormatJpeg, which reports failure by a false result
 * and LastError, or through JpegFileStruct directly, where errors arrive as exceptions. The
 * writing tests save planes and pick the output apart with segments. Tests that expect warnings
 * install a collecting sink, clear its shared list per case and put the previous sink back at the
 * end.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <random>

#include <jpeglib.h>

#include "datastorage/core/DataChannel.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/common/FileFormatJpeg.h"
#include "fileformat/common/JpegExif.h"
#include "fileformat/common/JpegFileStruct.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"
#include "tests/fileformat/common/RasterTestSupport.h"
#include "utils/WarningSink.h"

namespace JpegFormatTestFile {

namespace {

using namespace RasterTest;

// A marker segment: code is the second byte of the marker, such as 0xE1 for JPEG_APP0 + 1, and
// payload excludes the two length bytes.
struct Marker {
    int code;
    QByteArray payload;
};

// A JPEG made through libjpeg's own API: smooth samples, the given stored
// colour space and markers after the library's own segments.
struct JpegCase {
    // The size is small enough that a 16 x 16 image is a handful of blocks. Tests that cut the
    // data or scale the image set larger sizes.
    int width = 16, height = 16;
    J_COLOR_SPACE in = JCS_RGB;
    // Must agree with the input colour space: 1 for gray, 3 for RGB, 4 for CMYK.
    int components = 3;
    J_COLOR_SPACE stored = JCS_UNKNOWN;  // JCS_UNKNOWN: the library's default
    // Decides alone whether the APP14 marker is written, because makeJpeg overrides what the
    // library would choose.
    bool adobe = false;
    bool progressive = false;
    // The compressor keeps a pointer into this vector, so the case has to outlive the makeJpeg
    // call.
    std::vector<jpeg_scan_info> scans;  // a scan script of its own (one component)
    int quality = 95;
    std::vector<Marker> markers;
};

// Computes the samples of row y, so a test can work out the expected pixels again without keeping
// the source image. Values wrap at 256: x = 15, y = 5, c = 3 gives 75 + 15 + 180 = 270, stored as
// 14.
std::vector<uint8_t> sampleRow(const JpegCase& s, int y)
{
    std::vector<uint8_t> row(size_t(s.width) * s.components);
    for (int x = 0; x < s.width; ++x)
        for (int c = 0; c < s.components; ++c)
            row[size_t(x) * s.components + c] = uint8_t((x * 5 + y * 3 + c * 60) & 0xFF);
    return row;
}

// libjpeg requires that error_exit does not return, since its callers carry on as if the error had
// not happened. The failure is recorded with the library's text first, then the process ends.
void errorExit(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    ADD_FAILURE() << "libjpeg: " << text;
    std::abort();
}

// Encodes one case in memory. The order is fixed by libjpeg: input description, defaults,
// overrides of the defaults, start, extra markers, rows, finish.
QByteArray makeJpeg(const JpegCase& s)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager is attached before jpeg_create_compress because creation itself can
    // already report an error through it.
    c.err = jpeg_std_error(&err);
    err.error_exit = errorExit;
    jpeg_create_compress(&c);
    // A null buffer makes jpeg_mem_dest allocate and grow its own with malloc. The caller then
    // owns it.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(s.width);
    c.image_height = JDIMENSION(s.height);
    // Has to be set before jpeg_set_defaults, which derives the stored colour space from it: RGB
    // input becomes YCbCr, CMYK stays CMYK.
    c.in_color_space = s.in;
    c.input_components = s.components;
    jpeg_set_defaults(&c);
    if (s.stored != JCS_UNKNOWN || s.in == JCS_UNKNOWN)
        jpeg_set_colorspace(&c, s.stored);
    // Comes after the colour space calls, since they set this flag themselves and would undo the
    // case's choice.
    c.write_Adobe_marker = s.adobe ? TRUE : FALSE;
    jpeg_set_quality(&c, s.quality, TRUE);
    // The standard progressive script depends on the number of components and the stored colour
    // space, so both are settled by now.
    if (s.progressive)
        jpeg_simple_progression(&c);
    // A script of the case's own replaces the one in use. The library validates it when
    // compression starts.
    if (!s.scans.empty()) {
        c.scan_info = s.scans.data();
        c.num_scans = int(s.scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    // libjpeg accepts extra markers only between the start of compression and the first row. That
    // places them behind the JFIF and APP14 segments, which the start writes.
    for (const Marker& m : s.markers)
        jpeg_write_marker(&c, m.code, reinterpret_cast<const JOCTET*>(m.payload.constData()),
                          unsigned(m.payload.size()));
    for (int y = 0; y < s.height; ++y) {
        std::vector<uint8_t> row = sampleRow(s, y);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The bytes are copied out before free. Destroying the compressor does not release this
    // buffer.
    QByteArray out(reinterpret_cast<const char*>(mem), int(size));
    free(mem);
    return out;
}

// Builds an APP2 payload: the 12-byte identifier, the chunk number counted from 1, the chunk
// count, then the data, which makes 14 bytes of overhead. Numbers outside 1 to count can be passed
// on purpose to make junk chunks.
QByteArray iccChunk(int seq, int count, const QByteArray& data)
{
    QByteArray p("ICC_PROFILE");
    // The QByteArray constructor stops at the string's end, so the zero that belongs to the
    // identifier is added by hand.
    p.append('\0');
    p.append(char(seq));
    p.append(char(count));
    return p + data;
}

// Serialises the default profile of a colour space, giving the ICC tests real profile data to
// split into chunks.
QByteArray profileBytes(ColorSpace space)
{
    QBuffer b;
    EXPECT_TRUE(DefaultProfile(space)->Save(b));
    return b.data();
}

// The segments of a JPEG file up to the first SOS: marker and payload.
std::vector<Marker> segments(const QByteArray& file)
{
    std::vector<Marker> out;
    // Skips the two bytes of SOI, which has no length field.
    int pos = 2;
    while (pos + 4 <= file.size() && uint8_t(file[pos]) == 0xFF) {
        const int code = uint8_t(file[pos + 1]);
        // The big-endian length counts its own two bytes. A JFIF segment with length 16 thus has a
        // payload of 14, and the next marker lies 18 bytes after this one.
        const int len = (uint8_t(file[pos + 2]) << 8) | uint8_t(file[pos + 3]);
        out.push_back({code, file.mid(pos + 4, len - 2)});
        // Entropy-coded data follows the SOS header, so walking on by lengths would read nonsense.
        if (code == 0xDA)
            break;
        pos += 2 + len;
    }
    return out;
}

// Opens the buffer and reads the header. The reader works on the caller's buffer, which must
// therefore stay alive and open for as long as the reader is used. A bad header is recorded as a
// failure, but the reader is still returned.
std::unique_ptr<JpegFileStruct> headerOf(QBuffer& buffer)
{
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<JpegFileStruct> jpeg(new JpegFileStruct(&buffer, true));
    EXPECT_EQ(jpeg->ReadHeader(true, true), JPEG_HEADER_OK);
    return jpeg;
}

// Puts different application and comment segments into a small gray JPEG and checks what the
// reader has gathered from them after the header alone, before a single row is decoded.
TEST(JpegReading, MarkerTable)
{
    const QByteArray gray = profileBytes(ColorSpace::Gray);
    // The division rounds down and the last part takes the rest, so a + b + c is the whole profile
    // whatever its size.
    const int third = gray.size() / 3;
    const QByteArray a = gray.left(third), b = gray.mid(third, third), c = gray.mid(2 * third);
    // The explicit length 14 keeps the zero after the 13 characters, which a plain string
    // constructor would drop.
    QByteArray app13("Photoshop 3.0\0", 14);
    // A resource is its signature, a two-byte id, an empty name padded to two bytes, a four-byte
    // size and the data. This first one has another id, so the reader must step over it to reach
    // the IPTC.
    app13 += QByteArray("8BIM\x03\xed\x00\x00", 8) + be32(4) + QByteArray("abcd");
    // Id 0x0404 marks IPTC data. The size says 5 but six bytes follow, the last being the pad that
    // brings an odd size to even.
    app13 += QByteArray("8BIM\x04\x04\x00\x00", 8) + be32(5) + QByteArray("\x1c\x02\x05\x00\x00\x00", 6);
    // The row with two EXIF blocks also checks that the six identifier bytes are stripped: 17
    // bytes go in and 11 come out. Its third APP1, which has neither known identifier, must not
    // replace them.
    const struct {
        const char* name;
        std::vector<Marker> markers;
        std::function<void(JpegFileStruct&)> check;
    } cases[] = {
        {"ICC over three APP2 out of order",
         {{JPEG_APP0 + 2, iccChunk(3, 3, c)}, {JPEG_APP0 + 2, iccChunk(1, 3, a)}, {JPEG_APP0 + 2, iccChunk(2, 3, b)},
          {JPEG_APP0 + 2, iccChunk(0, 3, "junk")}, {JPEG_APP0 + 2, iccChunk(4, 3, "junk")}},
         [](JpegFileStruct& j) {
             // The chunks arrive as 3, 1, 2 and must be joined by number. The junk numbered 0 and
             // 4 lies outside 1 to 3 and must not disturb the result.
             FileFormatBase::ProfilePtr p;
             EXPECT_TRUE(j.LoadICCProfile(p));
             ASSERT_FALSE(p.isNull());
             EXPECT_EQ(p->colorSpace, CMM::iccSignature('G', 'R', 'A', 'Y'));
         }},
        {"ICC with one chunk missing",
         {{JPEG_APP0 + 2, iccChunk(1, 3, a)}, {JPEG_APP0 + 2, iccChunk(3, 3, c)}},
         [](JpegFileStruct& j) {
             // Chunk 2 of 3 is absent, so no profile may be made from the remaining pieces.
             FileFormatBase::ProfilePtr p;
             EXPECT_FALSE(j.LoadICCProfile(p));
             EXPECT_TRUE(p.isNull());
         }},
        {"two EXIF blocks: the second wins",
         {{JPEG_APP0 + 1, QByteArray("Exif\0\0MM\0\x2a first", 16)},
          {JPEG_APP0 + 1, QByteArray("Exif\0\0MM\0\x2a second", 17)},
          {JPEG_APP0 + 1, QByteArray("short app1", 10)}},
         [](JpegFileStruct& j) { EXPECT_EQ(j.Source().exif, QByteArray("MM\0\x2a second", 11)); }},
        {"IPTC as the second resource of APP13",
         {{JPEG_APP0 + 13, app13}},
         // The odd size 5 yields 6 bytes: the segment holds the pad byte.
         [](JpegFileStruct& j) { EXPECT_EQ(j.Source().iptc, QByteArray("\x1c\x02\x05\x00\x00\x00", 6)); }},
        {"an APP13 block whose size runs past the segment",
         {{JPEG_APP0 + 13, QByteArray("Photoshop 3.0\0", 14) + QByteArray("8BIM\x03\xed\x00\x00", 8) +
                               be32(0xFFFFFFF0u) + QByteArray(8, 'z')}},
         [](JpegFileStruct& j) { EXPECT_TRUE(j.Source().iptc.isEmpty()); }},
        {"Latin-1 comment",
         {{JPEG_COM, QByteArray("\xe9\x74\xe9", 3)}},
         [](JpegFileStruct& j) {
             // Each byte 0xE9 is one Latin-1 character and becomes two bytes in UTF-8, which is
             // how the expected text is spelled.
             ASSERT_EQ(j.Source().comments.size(), 1u);
             EXPECT_EQ(j.Source().comments[0], QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
             PContainerNode root;
             // The same comment also has to reach the metadata tree, where entries under /TMP/TEXT
             // are named by their index.
             EXPECT_TRUE(j.ReadMetaData(root));
             EXPECT_EQ(root.FindContainer("/TMP/TEXT").GetDataNode("0").GetValue(0).toString(),
                       QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
         }},
        {"XMP packet",
         {{JPEG_APP0 + 1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33)}},
         [](JpegFileStruct& j) {
             // The payload is a 28-character identifier, its zero and the four bytes of the
             // packet, 33 in all. Only those last four may arrive in the tree.
             PContainerNode root;
             EXPECT_TRUE(j.ReadMetaData(root));
             EXPECT_EQ(root.FindContainer("/XMP").GetDataNode("XMLPacket").GetValue(0).toByteArray(),
                       QByteArray("<x/>"));
         }},
        {"nothing", {}, [](JpegFileStruct& j) {
             // The library still writes its JFIF segment here, so this also shows that JFIF alone
             // does not count as metadata.
             PContainerNode root;
             EXPECT_FALSE(j.ReadMetaData(root));
         }},
    };
    for (const auto& c : cases) {
        JpegCase s;
        s.in = JCS_GRAYSCALE;
        s.components = 1;
        s.markers = c.markers;
        // QBuffer works on this very array, not on a copy, so the array has to outlive both the
        // buffer and the reader.
        QByteArray file = makeJpeg(s);
        QBuffer buffer(&file);
        // The checks themselves do not say which row they belong to, so the trace adds its name to
        // their failures.
        SCOPED_TRACE(c.name);
        std::unique_ptr<JpegFileStruct> jpeg = headerOf(buffer);
        c.check(*jpeg);
    }
}

// Loads every stored colour space of the table and checks the resulting channels. For the CMYK
// kinds marked so, it also checks the inversion of the samples.
TEST(JpegReading, ColourSpaces)
{
    const struct {
        const char* name;
        J_COLOR_SPACE in;
        int components;
        J_COLOR_SPACE stored;
        bool adobe;
        ColorSpace expected;
        // Off for YCCK without the APP14 marker: nothing in such a file tells libjpeg of the YCC
        // transform, it takes the four components as plain CMYK, and the pixel values cannot match
        // the source.
        bool invertedCheck;
    } cases[] = {
        {"gray", JCS_GRAYSCALE, 1, JCS_UNKNOWN, false, ColorSpace::Gray, false},
        {"RGB from YCbCr", JCS_RGB, 3, JCS_UNKNOWN, false, ColorSpace::RGB, false},
        {"RGB stored as RGB with Adobe", JCS_RGB, 3, JCS_RGB, true, ColorSpace::RGB, false},
        {"CMYK with Adobe", JCS_CMYK, 4, JCS_CMYK, true, ColorSpace::CMYK, true},
        {"CMYK without Adobe: still inverted", JCS_CMYK, 4, JCS_CMYK, false, ColorSpace::CMYK, true},
        {"YCCK with Adobe", JCS_CMYK, 4, JCS_YCCK, true, ColorSpace::CMYK, true},
        {"YCCK without Adobe", JCS_CMYK, 4, JCS_YCCK, false, ColorSpace::CMYK, false},
    };
    FileFormatJpeg format;
    for (const auto& c : cases) {
        JpegCase s;
        s.in = c.in;
        s.components = c.components;
        s.stored = c.stored;
        s.adobe = c.adobe;
        // Best quality keeps the coding loss within the tolerance of 6 used below.
        s.quality = 100;
        const Loaded l = loadFrom(format, makeJpeg(s));
        ASSERT_TRUE(l.ok) << c.name << ": " << l.error.toStdString();
        EXPECT_EQ(l.plane.channelSet(cfColor).colorSpace(), c.expected) << c.name;
        // None of these files stores alpha, yet the loaded plane is expected to have the channel.
        EXPECT_TRUE(l.plane.hasChannel(Channel::Alpha)) << c.name;
        if (c.expected == ColorSpace::Gray)
            EXPECT_EQ(l.profile.get(), DefaultProfile(ColorSpace::Gray).get()) << c.name;
        if (c.invertedCheck) {
            // The file holds 255 - v: the plane gets v back, within the coding loss.
            const std::vector<uint8_t> px = planeBytes(l.plane, l.plane.pixelFormat(cfColor));
            // One row from inside the image is enough: its samples start at 5 * 16 * 4 = 320. The
            // first source sample is 0 + 15 + 0 = 15, so the plane should hold about 240 there.
            const std::vector<uint8_t> row = sampleRow(s, 5);
            for (int i = 0; i < 16 * 4; ++i)
                EXPECT_NEAR(px[size_t(5 * 16 * 4 + i)], 255 - row[size_t(i)], 6) << c.name << " " << i;
        }
    }
    // Two components of unknown meaning are valid for the library, so the refusal has to come from
    // the loader's own check of the colour space.
    JpegCase two;
    two.in = JCS_UNKNOWN;
    two.components = 2;
    two.stored = JCS_UNKNOWN;
    const Loaded l = loadFrom(format, makeJpeg(two));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QString("Unsupported color space!"));
}

// Cuts and patches intact files and checks which damage still loads and which is refused, with the
// message where it is fixed.
TEST(JpegReading, TruncatedAndDamagedData)
{
    JpegCase s;
    s.width = 64;
    s.height = 64;
    const QByteArray file = makeJpeg(s);
    FileFormatJpeg format;
    // Rows all decoded, EOI missing: loads.
    Loaded l = loadFrom(format, file.left(file.size() - 2));
    // Losing the two bytes of EOI costs no pixels, so it must not be an error.
    EXPECT_TRUE(l.ok) << l.error.toStdString();
    // A cut scan: the source had to stand in its EOI before the last row.
    l = loadFrom(format, file.left(file.size() / 2));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QString("JPEG data ends before the last row!"));
    s.progressive = true;
    const QByteArray progressive = makeJpeg(s);
    // In a progressive file the cut falls between or inside scans, so just the failure is checked
    // and not its wording.
    l = loadFrom(format, progressive.left(progressive.size() * 3 / 4));
    EXPECT_FALSE(l.ok);
    // Hundreds of scans: refused once the scan count passes the cap.
    JpegCase many;
    many.in = JCS_GRAYSCALE;
    many.components = 1;
    // The DC coefficient is sent in 11 passes of one bit more each. The first has no earlier pass,
    // hence the 0 for al == 10; later ones refine from al + 1 to al. The format wants the DC scans
    // before those of the other coefficients.
    for (int al = 10; al >= 0; --al)
        many.scans.push_back({1, {0}, 0, 0, al == 10 ? 0 : al + 1, al});
    // The 63 other coefficients are sent the same way, each in scans of its own, for 64 * 11 = 704
    // scans in total.
    for (int k = 1; k < 64; ++k)
        for (int al = 10; al >= 0; --al)
            many.scans.push_back({1, {0}, k, k, al == 10 ? 0 : al + 1, al});
    // Guards the test itself: if the cap were raised above 704, the file would no longer reach it.
    ASSERT_GT(many.scans.size(), size_t(JpegFileStruct::kMaxScans));
    l = loadFrom(format, makeJpeg(many));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QString("Too many scans in the JPEG data!"));
    // A fatal library error comes back as the library's message.
    QByteArray broken = file;
    // Finds the baseline frame header. From the marker on, bytes 2 and 3 are the length, 4 the
    // precision, 5 and 6 the height, 7 and 8 the width and 9 the component count. The patches
    // below rely on these offsets.
    const int sof = broken.indexOf(QByteArray("\xff\xc0", 2));
    ASSERT_GT(sof, 0);
    broken[sof + 9] = 7;  // seven components in a frame that holds three
    l = loadFrom(format, broken);
    EXPECT_FALSE(l.ok);
    EXPECT_FALSE(l.error.isEmpty());
    // The frame is checked against the limits before anything is decoded.
    QByteArray huge = file;
    // 0xEA60 is 60,000, written to height and width alike. The product of 3,600,000,000 exceeds
    // 2,147,483,648, while each side stays under 65,500.
    huge[sof + 5] = char(0xEA);  // 60,000 x 60,000: within the library's limit, above 2^31 pixels
    huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xEA);
    huge[sof + 8] = char(0x60);
    l = loadFrom(format, huge);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QString("Image is too large!"));
    QByteArray png = pngSignature();
    QBuffer buffer(&png);
    // A foreign signature is turned down before loading, and the reason is left in LastError as
    // for a failed load.
    EXPECT_FALSE(format.CanLoadFile(&buffer));
    EXPECT_EQ(format.LastError(), QString("Bad File Format"));
}

// The frame says twice the rows its scans hold: the entropy data meets the
// file's own EOI (or, progressive, the next scan's markers) half-way down.
TEST(JpegReading, ScansEndingBeforeTheFrameHeightFail)
{
    JpegCase baseline;
    baseline.width = 64;
    baseline.height = 48;
    JpegCase progressive = baseline;
    progressive.progressive = true;
    JpegCase rgbCoded = baseline;
    rgbCoded.stored = JCS_RGB;
    rgbCoded.adobe = true;
    const struct {
        const char* name;
        JpegCase make;
        // The second byte of the frame marker, which differs between baseline and progressive
        // files and is needed to find the height field.
        char sof;
    } cases[] = {
        {"baseline", baseline, char(0xC0)},
        {"progressive", progressive, char(0xC2)},
        {"RGB-coded", rgbCoded, char(0xC0)},
    };
    FileFormatJpeg format;
    for (const auto& c : cases) {
        const QByteArray whole = makeJpeg(c.make);
        const int sof = whole.indexOf(QByteArray("\xff", 1) + c.sof);
        ASSERT_GT(sof, 0) << c.name;
        // Confirms that the offset really points at the height before it is patched.
        ASSERT_EQ((uint8_t(whole[sof + 5]) << 8) | uint8_t(whole[sof + 6]), 48) << c.name;
        QByteArray doubled = whole;
        // Changes the low byte alone, from 48 to 96. The high byte is 0 for both heights.
        doubled[sof + 6] = char(96);
        // The intact file loads on every path, so a failure below is the height's doing.
        Loaded l = loadFrom(format, whole, true, true);
        ASSERT_TRUE(l.ok) << c.name << ": " << l.error.toStdString();

        l = loadFrom(format, doubled);
        EXPECT_FALSE(l.ok) << c.name;
        EXPECT_EQ(l.error, QString("JPEG data ends before the last row!")) << c.name;
        // The reduced-size reads of thumbnails and previews decode the same scans.
        QBuffer buffer(&doubled);
        buffer.open(QIODevice::ReadOnly);
        QImage thumb;
        EXPECT_FALSE(format.LoadThumbnail(&buffer, thumb, 16, nullptr)) << c.name;
        EXPECT_EQ(format.LastError(), QString("JPEG data ends before the last row!")) << c.name;
        // Closing lets headerOf open the buffer anew, with reading back at the first byte.
        buffer.close();
        std::unique_ptr<JpegFileStruct> jpeg = headerOf(buffer);
        PixelPlane plane;
        try {
            // This call bypasses the format object, so the error comes as an exception instead of
            // a false result. Getting past it means the missing rows went unnoticed.
            jpeg->ReadScaledImage(plane, 8, false, 1, nullptr);
            ADD_FAILURE() << c.name << ": the 1/8 read succeeded";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), QString("JPEG data ends before the last row!")) << c.name;
        }
    }
}

// Checks the reduced-size paths on a very wide image, and that the metadata still gives the full
// size.
TEST(JpegReading, ScaledDecodingPreviewAndThumbnail)
{
    JpegCase s;
    s.width = 1100;
    s.height = 40;
    s.quality = 50;
    QByteArray file = makeJpeg(s);
    QBuffer buffer(&file);
    std::unique_ptr<JpegFileStruct> jpeg = headerOf(buffer);
    PixelPlane plane;
    jpeg->ReadScaledImage(plane, 8, false, 1, nullptr);
    // 1100 / 8 is 137.5 and the scaled decoder rounds up, giving 138. The height divides evenly,
    // 40 / 8 = 5.
    EXPECT_EQ(plane.size.width, 138);
    EXPECT_EQ(plane.size.height, 5);
    EXPECT_FALSE(plane.hasChannel(Channel::Alpha));
    FileFormatJpeg format;
    const Loaded l = loadFrom(format, file, true, true);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.preview.width(), 256);
    const MetaDataSection::ptr_t& std = l.metadata->GetSection("/STD");
    // The metadata has the width of the stored image, not that of the 256-pixel preview.
    EXPECT_EQ(std->GetValue("Width").toUInt(), 1100u);
    EXPECT_EQ(l.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QString("JPEG"));
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, thumb, 128, nullptr));
    EXPECT_EQ(thumb.width(), 128);
    ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 1100);
    EXPECT_EQ(info.samplesPerPixel, 3);
    // Without an embedded thumbnail the image itself is the one size on offer.
    EXPECT_EQ(format.GetThumbnailSizes(&buffer).size(), 1u);
    // The steps: 6000 x 4000 at 1/8, 3000 x 2000 at 1/4, 800 x 600 at full size.
    EXPECT_EQ(ReductionStep(6000, 4000, 512), 8u);
    // In these examples the longer side stays at or above the wanted size: 3000 / 4 = 750 is
    // enough for 512, while 3000 / 8 = 375 would not be. 4000 x 3000 for 128 stops at 8, the
    // strongest reduction tested.
    EXPECT_EQ(ReductionStep(3000, 2000, 512), 4u);
    EXPECT_EQ(ReductionStep(800, 600, 512), 1u);
    EXPECT_EQ(ReductionStep(4000, 3000, 128), 8u);
}

// Patches the JFIF density and checks its translation: JFIF unit 1, per inch, becomes 2, and JFIF
// unit 2, per centimetre, becomes 3. Unit 0 gives a mere aspect ratio, so the default of 72 per
// inch applies.
TEST(JpegReading, ResolutionFromJfif)
{
    const struct {
        int unit;
        double expected;
        unsigned expectedUnit;
    } cases[] = {{1, 300, 2}, {2, 300, 3}, {0, 72, 2}};
    for (const auto& c : cases) {
        JpegCase s;
        QByteArray file = makeJpeg(s);
        // The JFIF segment follows SOI: unit at 13, densities at 14 and 16.
        ASSERT_EQ(file.mid(6, 4), QByteArray("JFIF"));
        file[13] = char(c.unit);
        // The densities are big-endian: 1 * 256 + 44 = 300, for x here and for y in the last two
        // bytes.
        file[14] = 1;
        file[15] = 44;
        file[16] = 1;
        file[17] = 44;
        FileFormatJpeg format;
        const Loaded l = loadFrom(format, file);
        ASSERT_TRUE(l.ok);
        const MetaDataSection::ptr_t& std = l.metadata->GetSection("/STD");
        EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), c.expected) << c.unit;
        EXPECT_EQ(std->GetValue("ResolutionUnit").toUInt(), c.expectedUnit) << c.unit;
    }
}

// Makes a plane without alpha whose samples rise gently, so that JPEG changes them little. In the
// 40 x 24 round trip the largest CMYK sample is 40 + 78 + 23 + 90 = 231, so nothing wraps there.
// Larger planes do wrap, and their pixels are not compared.
PixelPlane smoothPlane(ColorSpace space, int w, int h)
{
    PixelPlane p(ChannelSet::standardChannels(space, false), ctUInt8, SizeT<int>(w, h));
    const PixelFormat f = p.pixelFormat(cfAll);
    std::vector<uint8_t> bytes(size_t(w) * h * f.pixelSize);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < f.pixelSize; ++c)
                bytes[(size_t(y) * w + x) * f.pixelSize + c] = uint8_t(40 + x * 2 + y + c * 30);
    fillPlane(p, bytes, f);
    return p;
}

// Saves a plane in each colour space, checks which segments were written, loads the file again and
// compares the samples.
TEST(JpegWriting, RoundTripsPerColourSpace)
{
    FileFormatJpeg format;
    for (ColorSpace space : {ColorSpace::Gray, ColorSpace::RGB, ColorSpace::CMYK}) {
        const PixelPlane plane = smoothPlane(space, 40, 24);
        bool ok = false;
        const QByteArray file =
            saveTo<FileSaveOptionsJpeg>(format, plane, &ok, [](FileSaveOptionsJpeg& r) { r.quality = 100; });
        ASSERT_TRUE(ok) << format.LastError().toStdString();
        bool jfif = false, adobe = false, icc = false;
        for (const Marker& m : segments(file)) {
            jfif = jfif || (m.code == JPEG_APP0 && m.payload.startsWith("JFIF"));
            adobe = adobe || (m.code == JPEG_APP0 + 14 && m.payload.startsWith("Adobe"));
            icc = icc || (m.code == JPEG_APP0 + 2 && m.payload.startsWith("ICC_PROFILE"));
        }
        // JFIF covers gray and YCbCr images, so a CMYK file must go without it.
        EXPECT_EQ(jfif, space != ColorSpace::CMYK) << int(space);
        EXPECT_TRUE(adobe) << int(space);
        EXPECT_TRUE(icc) << int(space);
        const Loaded l = loadFrom(format, file);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(l.plane.channelSet(cfColor).colorSpace(), space);
        const std::vector<uint8_t> a = planeBytes(plane, plane.pixelFormat(cfColor));
        // The format of the source plane is used for both sides, so the two arrays have the same
        // layout and any alpha added by loading stays out of the comparison.
        const std::vector<uint8_t> b = planeBytes(l.plane, plane.pixelFormat(cfColor));
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(a[i], b[i], 4) << int(space) << " at " << i;
    }
}

// Checks the way from metadata to the JFIF density. Metadata units 2 and 3 become 1 and 2 in the
// file, fractions are cut off, so 300.7 gives 300, and unusable values fall back to 72 per inch.
TEST(JpegWriting, DensityFromTheResolutionRules)
{
    const struct {
        const char* name;
        QVariant x, unit;
        int densityUnit, density;
    } cases[] = {
        {"300.7 per inch", 300.7, 2u, 1, 300},
        {"centimetres", 40.0, 3u, 2, 40},
        {"unit 1 counts as absent", 40.0, 1u, 1, 72},
        {"infinity counts as absent", qInf(), 2u, 1, 72},
        {"clamped to 16 bits", 1e9, 2u, 1, 65535},
    };
    FileFormatJpeg format;
    for (const auto& c : cases) {
        shared_ptr<MetaData> md(new MetaData);
        MetaDataSection::ptr_t& s = md->rwGetSection("/STD");
        s.ExclusiveData();
        s->SetValue("XResolution", c.x);
        s->SetValue("YResolution", c.x);
        s->SetValue("ResolutionUnit", c.unit);
        const QByteArray file = saveTo<FileSaveOptionsJpeg>(format, smoothPlane(ColorSpace::RGB, 8, 8), nullptr, {}, md);
        // The library writes JFIF directly after SOI, so it is the first segment.
        const QByteArray jfif = segments(file)[0].payload;
        ASSERT_TRUE(jfif.startsWith("JFIF")) << c.name;
        // The payload starts with five identifier bytes and two version bytes. The unit is
        // therefore at 7 and the x density at 8 and 9.
        EXPECT_EQ(int(jfif[7]), c.densityUnit) << c.name;
        EXPECT_EQ((uint8_t(jfif[8]) << 8) | uint8_t(jfif[9]), c.density) << c.name;
    }
}

// A segment holds at most 65,535 - 2 = 65,533 bytes. With the 14 bytes of chunk header, 65,519
// remain for profile data.
TEST(JpegWriting, ProfileSegmentsOf65519Bytes)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before its output is examined.
        JpegFileStruct jpeg(&buffer);
        // The input is described straight in libjpeg's struct, and this has to happen before
        // SetDefaults, as in makeJpeg.
        jpeg_compress_struct* c = jpeg.compressor();
        c->image_width = 8;
        c->image_height = 8;
        c->in_color_space = JCS_GRAYSCALE;
        c->input_components = 1;
        jpeg.SetDefaults();
        jpeg.SetQuality(90);
        jpeg.StartCompress(true);
        std::vector<unsigned char> profile(150000);
        for (size_t i = 0; i < profile.size(); ++i)
            profile[i] = uint8_t(i * 7);
        // The profile goes in after the start and before the first row, the one place where
        // libjpeg takes markers. The bytes are a mere pattern, since only their division into
        // segments matters.
        EXPECT_EQ(jpeg.WriteProfile(profile.data(), unsigned(profile.size())), 0u);
        std::vector<unsigned char> row(8, 100);
        // All eight rows must be supplied, because libjpeg treats finishing with fewer as an
        // error.
        for (int y = 0; y < 8; ++y) {
            unsigned char* rows[1] = {row.data()};
            jpeg.WriteScanlines(rows, 1);
        }
        jpeg.FinishCompress();
    }
    std::vector<int> sizes;
    for (const Marker& m : segments(out))
        if (m.code == JPEG_APP0 + 2) {
            EXPECT_TRUE(m.payload.startsWith(QByteArray("ICC_PROFILE\0", 12)));
            // sizes has not grown yet for this chunk, so its length plus one is the expected
            // number, counted from 1.
            EXPECT_EQ(int(m.payload[12]), int(sizes.size()) + 1);
            EXPECT_EQ(int(m.payload[13]), 3);
            sizes.push_back(m.payload.size() - 14);
        }
    // 2 * 65,519 + 18,962 = 150,000, so the whole profile is accounted for.
    EXPECT_EQ(sizes, (std::vector<int>{65519, 65519, 18962}));
    FileFormatJpeg format;
    QBuffer in(&out);
    std::unique_ptr<JpegFileStruct> jpeg = headerOf(in);
    EXPECT_EQ(jpeg->Source().iccChunks.size(), 3u);
}

// The list is static because collect is a plain function and has no object to store into. It is
// shared by the tests, so each case clears it first.
std::vector<QString>& warnings()
{
    static std::vector<QString> list;
    return list;
}
void collect(const QString&, const QString& text) { warnings().push_back(text); }

// Checks both sides of the size limit. A packet of 65,503 bytes is written, and one byte more
// leaves the packet out with a warning while the save itself succeeds.
TEST(JpegWriting, XmpUpTo65503BytesAndAWarningBeyond)
{
    FileFormatJpeg format;
    // Installing returns the sink in force until now, which is kept so that it can be put back at
    // the end.
    const WarningSink::Function before = WarningSink::install(collect);
    for (int size : {65503, 65504}) {
        warnings().clear();
        shared_ptr<MetaData> md(new MetaData);
        MetaDataSection::ptr_t& s = md->rwGetSection("/XMP");
        s.ExclusiveData();
        QByteArray packet = "<x:xmpmeta tiff:Orientation=\"6\"><tiff:Orientation>8</tiff:Orientation>";
        // Pads with spaces to reach the size exactly, whatever the length of the text before.
        packet += QByteArray(size - packet.size(), ' ');
        s->SetValue("XMLPacket", packet);
        bool ok = false;
        const QByteArray file = saveTo<FileSaveOptionsJpeg>(format, smoothPlane(ColorSpace::RGB, 8, 8), &ok, {}, md);
        EXPECT_TRUE(ok) << size;
        QByteArray written;
        for (const Marker& m : segments(file))
            if (m.code == JPEG_APP0 + 1 && m.payload.startsWith("http://ns.adobe.com/xap/1.0/"))
                written = m.payload;
        if (size == 65503) {
            // 65,503 plus the 29 bytes of the identifier with its zero. Resetting the orientation
            // swaps one digit for another, so the length does not change.
            EXPECT_EQ(written.size(), 65532);
            // The image was turned upright when it was loaded.
            EXPECT_TRUE(written.contains("tiff:Orientation=\"1\""));
            EXPECT_TRUE(written.contains("<tiff:Orientation>1</tiff:Orientation>"));
            EXPECT_TRUE(warnings().empty());
        } else {
            EXPECT_TRUE(written.isEmpty());
            ASSERT_EQ(warnings().size(), 1u);
            EXPECT_TRUE(warnings()[0].contains("XMP"));
        }
    }
    WarningSink::install(before);
}

// Errors from the library and from the device must both come out as a false result, not as an
// exception or an abort.
TEST(JpegWriting, FailuresLeaveThroughTheErrorConvention)
{
    FileFormatJpeg format;
    // Wider than the library's limit of 65,500.
    PixelPlane wide(ChannelSet::standardChannels(ColorSpace::Gray, false), ctUInt8, SizeT<int>(65520, 1));
    // Starts as true, so the false below must have been set by the save.
    bool ok = true;
    saveTo<FileSaveOptionsJpeg>(format, wide, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(format.LastError().isEmpty());
    // A device that refuses to write.
    FileFormatBase::OptionsPtr options =
        format.CreateNativeSaveOptions(ColorSpace::RGB, ctUInt8, SizeT<int>(64, 64), 0, 0);
    options.get()->plane = smoothPlane(ColorSpace::RGB, 64, 64);
    // The buffer is never opened, which makes writes to it fail.
    QBuffer closed;
    options.get()->device = &closed;
    EXPECT_FALSE(format.Save(options, nullptr));
    // The local buffer is destroyed before the options, so they must not keep its address.
    options.get()->device = nullptr;
}

} // namespace

namespace {

// Writes sample files for fuzzing, and is skipped unless seeds are asked for. One JpegCase is
// changed step by step between the files, so the order of the assignments matters.
TEST(JpegFuzzSeeds, Write)
{
    if (!seedsWanted())
        GTEST_SKIP() << "OMBRI_FUZZ_SEED_DIR not set";
    JpegCase s;
    s.width = 24;
    s.height = 17;
    s.quality = 60;
    writeSeed("jpeg", "rgb_baseline", makeJpeg(s));
    s.progressive = true;
    const QByteArray progressive = makeJpeg(s);
    writeSeed("jpeg", "rgb_progressive", progressive);
    writeSeed("jpeg", "progressive_cut", progressive.left(progressive.size() * 2 / 3));
    // Switched off again so that the following files are baseline.
    s.progressive = false;
    s.in = JCS_GRAYSCALE;
    s.components = 1;
    QByteArray app13("Photoshop 3.0\0", 14);
    app13 += QByteArray("8BIM\x03\xed\x00\x00", 8) + be32(4) + QByteArray("abcd");
    app13 += QByteArray("8BIM\x04\x04\x03xyz", 8) + be32(5) + QByteArray("\x1c\x02\x05\x00\x00\x00", 6);
    const QByteArray gray = profileBytes(ColorSpace::Gray);
    // The profile is split at byte 100 and its second part comes first, so the reader has to sort
    // the chunks.
    s.markers = {{JPEG_APP0 + 2, iccChunk(2, 2, gray.mid(100))}, {JPEG_APP0 + 2, iccChunk(1, 2, gray.left(100))},
                 {JPEG_APP0 + 1, QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08\0\0", 16)},
                 {JPEG_APP0 + 1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33)},
                 {JPEG_APP0 + 13, app13},
                 {JPEG_COM, QByteArray("\xe9\x74\xe9", 3)}};
    writeSeed("jpeg", "gray_with_markers", makeJpeg(s));
    // The name length 0xFF points beyond the end of the segment. The ICC chunk claims to be number
    // 9 of 1.
    s.markers = {{JPEG_APP0 + 13, QByteArray("Photoshop 3.0\0", 14) + QByteArray("8BIM\x04\x04\xff", 7)},
                 {JPEG_APP0 + 2, iccChunk(9, 1, "x")}};
    writeSeed("jpeg", "app13_name_past_segment", makeJpeg(s));
    // Keeps the damaged segments out of the CMYK files.
    s.markers.clear();
    s.in = JCS_CMYK;
    s.components = 4;
    s.stored = JCS_YCCK;
    s.adobe = true;
    writeSeed("jpeg", "ycck_adobe", makeJpeg(s));
    s.stored = JCS_CMYK;
    s.adobe = false;
    writeSeed("jpeg", "cmyk_no_adobe", makeJpeg(s));
    JpegCase two;
    two.in = JCS_UNKNOWN;
    two.components = 2;
    writeSeed("jpeg", "two_components", makeJpeg(two));
    JpegCase big;
    big.width = 64;
    big.height = 64;
    const QByteArray whole = makeJpeg(big);
    writeSeed("jpeg", "cut_scan", whole.left(whole.size() / 2));
    writeSeed("jpeg", "no_eoi", whole.left(whole.size() - 2));
    QByteArray frame = whole;
    const int sof = frame.indexOf(QByteArray("\xff\xc0", 2));
    // The low bytes stay 64, so both sides become 0xFF40 = 65,344.
    frame[sof + 5] = char(0xFF);  // height 65,344 and more: refused before decoding
    frame[sof + 7] = char(0xFF);
    writeSeed("jpeg", "huge_frame", frame);
    writeSeed("jpeg", "not_a_jpeg", QByteArray("\x89PNG\r\n\x1a\n", 8));
    FileFormatJpeg format;
    writeSeed("jpeg", "saved_gray", saveTo<FileSaveOptionsJpeg>(format, smoothPlane(ColorSpace::Gray, 9, 9)));
    // EXIF with orientation 6 and a thumbnail, IPTC, XMP: the writer's own output.
    shared_ptr<MetaData> md(new MetaData);
    MetaDataSection::ptr_t& ifd0 = md->rwGetSection("/TMP/IFD0");
    ifd0.ExclusiveData();
    ifd0->SetValue("ImageDescription", QStringLiteral("seed"));
    MetaDataSection::ptr_t& xmp = md->rwGetSection("/XMP");
    xmp.ExclusiveData();
    xmp->SetValue("XMLPacket", QByteArray("<x tiff:Orientation=\"6\"/>"));
    QByteArray saved = saveTo<FileSaveOptionsJpeg>(format, smoothPlane(ColorSpace::RGB, 12, 10), nullptr, {}, md);
    writeSeed("jpeg", "saved_rgb_exif_thumbnail_xmp", saved);
}

} // namespace

namespace {

// An EXIF block made by the tag engine from two directory trees.
QByteArray exifSegment(const PContainerNode& ifd0, const PContainerNode& ifd1)
{
    // The length 6 keeps both zeros of the identifier. The TIFF structure must begin right behind
    // it.
    return QByteArray("Exif\0\0", 6) + BuildExifTiff(ifd0, ifd1);
}

// Encodes a gray image of a single value through the same steps as makeJpeg. Images of different
// brightness let a test see which of two was decoded, and a uniform picture keeps even 4000 x 3000
// pixels small.
QByteArray solidJpeg(int w, int h, int value)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.error_exit = errorExit;
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.in_color_space = JCS_GRAYSCALE;
    c.input_components = 1;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 30, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w), static_cast<uint8_t>(value));
    for (int y = 0; y < h; ++y) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(mem), int(size));
    free(mem);
    return out;
}

// Inserts segments right after SOI.
QByteArray withSegments(QByteArray jpeg, const std::vector<Marker>& markers)
{
    // The length field counts itself, hence payload size plus 2. The markers keep their order and
    // land ahead of the JFIF segment, at offset 2. The array is passed by value, so the caller's
    // copy is unchanged.
    QByteArray inserted;
    for (const Marker& m : markers)
        inserted += QByteArray(1, char(0xFF)) + QByteArray(1, char(m.code)) + be16(uint16_t(m.payload.size() + 2)) +
                    m.payload;
    return jpeg.insert(2, inserted);
}

// Checks that EXIF values reach the pixels, the metadata and the quick queries. The image is 16 x
// 8, so a turn by 90 degrees shows in its size.
TEST(JpegExif, OrientationResolutionAndCameraTexts)
{
    PContainerNode ifd0;
    ifd0.SetName("IFD0");
    // Orientation 6 asks for a quarter turn, which swaps width and height.
    ifd0.AddNode(PDataNode("Orientation", 6u));
    ifd0.AddNode(PDataNode("Make", QByteArray("Maker")));
    ifd0.AddNode(PDataNode("XResolution", 300.0));
    ifd0.AddNode(PDataNode("YResolution", 300.0));
    ifd0.AddNode(PDataNode("ResolutionUnit", 2u));
    PContainerNode ifd1;
    ifd1.SetName("IFD1");
    JpegCase s;
    s.width = 16;
    s.height = 8;
    s.markers = {{JPEG_APP0 + 1, exifSegment(ifd0, ifd1)}};
    QByteArray file = makeJpeg(s);
    FileFormatJpeg format;
    const Loaded l = loadFrom(format, file);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.size, SizeT<int>(8, 16));  // turned upright
    const MetaDataSection::ptr_t& std = l.metadata->GetSection("/STD");
    EXPECT_EQ(std->GetValue("Width").toUInt(), 16u);  // the stored frame
    EXPECT_EQ(std->GetValue("Height").toUInt(), 8u);
    EXPECT_DOUBLE_EQ(std->GetValue("XResolution").toDouble(), 300.0);
    EXPECT_EQ(std->GetValue("Make").toString(), QString("Maker"));
    QBuffer buffer(&file);
    ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    // The quick query reports the upright size, unlike /STD, which keeps the stored one.
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 16);
    shared_ptr<MetaData> meta(new MetaData);
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, meta));
    // Reading the metadata alone must give the same resolution as the full load.
    EXPECT_DOUBLE_EQ(meta->GetSection("/STD")->GetValue("XResolution").toDouble(), 300.0);
}

// Embeds a black 160 x 120 thumbnail in a white 4000 x 3000 image, so brightness tells which of
// the two a request was served from.
TEST(JpegExif, EmbeddedThumbnailSizesAndChoice)
{
    PContainerNode ifd0;
    ifd0.SetName("IFD0");
    ifd0.AddNode(PDataNode("Orientation", 1u));
    PContainerNode ifd1;
    ifd1.SetName("IFD1");
    ifd1.AddNode(PDataNode("Compression", 6u));
    ifd1.AddNode(PDataNode("JPEGInterchangeFormatArray", solidJpeg(160, 120, 0)));
    QByteArray file = withSegments(solidJpeg(4000, 3000, 255), {{JPEG_APP0 + 1, exifSegment(ifd0, ifd1)}});
    FileFormatJpeg format;
    QBuffer buffer(&file);
    const std::list<SizeT<int>> sizes = format.GetThumbnailSizes(&buffer);
    EXPECT_EQ(sizes, (std::list<SizeT<int>>{SizeT<int>(4000, 3000), SizeT<int>(160, 120)}));
    // The directory engine learns the embedded JPEG's size through the JPEG reader.
    buffer.open(QIODevice::ReadOnly);
    {
        JpegFileStruct jpeg(&buffer, true);
        ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK);
        // A named copy is needed because the buffer below works on it by address.
        QByteArray tiff = jpeg.Source().exif;
        QBuffer exif(&tiff);
        exif.open(QIODevice::ReadOnly);
        TagsFileStruct tags(&exif, 0);
        // Set before the directories are read, so that the engine can ask for the size of the
        // embedded JPEG.
        tags.SetJpegSizeReader(&JpegSizes());
        PContainerNode root;
        ASSERT_TRUE(tags.ReadMetaData(root));
        const auto listed = tags.GetSizesOfImages(root, 3);
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(listed.last(), qMakePair(uint32_t(160), uint32_t(120)));
    }
    buffer.close();
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, thumb, 160, nullptr));
    EXPECT_LT(qGray(thumb.pixel(10, 10)), 40);  // the black EXIF thumbnail
    // 256 exceeds the embedded 160, so the main image is decoded, and reduced to 500 x 375 before
    // the final scaling.
    ASSERT_TRUE(format.LoadThumbnail(&buffer, thumb, 256, nullptr));
    EXPECT_GT(qGray(thumb.pixel(10, 10)), 215);  // too small: the white image at 1/8
    EXPECT_EQ(thumb.width(), 256);
}

// Loads IPTC data that follows another resource, then saves the metadata and checks the segment
// the writer makes.
TEST(JpegExif, IptcAsSecondResourceAndWrittenPadded)
{
    QByteArray app13("Photoshop 3.0\0", 14);
    app13 += QByteArray("8BIM\x03\xed\x00\x00", 8) + be32(4) + QByteArray("abcd");
    // A dataset is the tag byte 0x1C, record 2, number 5, a two-byte length and the text: 5 + 5 =
    // 10 bytes.
    const QByteArray iptc("\x1c\x02\x05\x00\x05hello", 10);
    app13 += QByteArray("8BIM\x04\x04\x00\x00", 8) + be32(uint32_t(iptc.size())) + iptc;
    JpegCase s;
    s.markers = {{JPEG_APP0 + 13, app13}};
    FileFormatJpeg format;
    const Loaded l = loadFrom(format, makeJpeg(s));
    ASSERT_TRUE(l.ok);
    const MetaDataSection::ptr_t& section = l.metadata->GetSection("IPTC");
    ASSERT_FALSE(section.isNull());
    EXPECT_FALSE(section->values().empty());
    // Saved again: the APP13 segment with the data padded to even.
    bool ok = false;
    const QByteArray file = saveTo<FileSaveOptionsJpeg>(format, smoothPlane(ColorSpace::RGB, 8, 8), &ok, {}, l.metadata);
    ASSERT_TRUE(ok);
    const QByteArray block = BuildIptcBlock(l.metadata);
    ASSERT_FALSE(block.isEmpty());
    bool found = false;
    for (const Marker& m : segments(file))
        if (m.code == JPEG_APP0 + 13) {
            found = true;
            // The size field follows 14 bytes of identifier and 8 of signature, id and empty name.
            // It gives the unpadded size, so the data starts at 26 and an odd block adds one byte:
            // 11 bytes make a payload of 26 + 11 + 1 = 38.
            EXPECT_EQ(m.payload.mid(22, 4), be32(uint32_t(block.size())));
            EXPECT_EQ(m.payload.size(), 26 + block.size() + (block.size() & 1));
        }
    EXPECT_TRUE(found);
}

// Checks what is given up when EXIF outgrows a segment. With a 64,000-byte comment, dropping the
// thumbnail is enough and no warning appears. With 70,000 the comment alone exceeds 65,533, so the
// user is warned, yet the save succeeds.
TEST(JpegExif, LargeBlocksLoseTheThumbnailFirstThenWarn)
{
    const WarningSink::Function before = WarningSink::install(collect);
    FileFormatJpeg format;
    for (int size : {64000, 70000}) {
        warnings().clear();
        shared_ptr<MetaData> md(new MetaData);
        MetaDataSection::ptr_t& exif = md->rwGetSection("/EXIF");
        exif.ExclusiveData();
        exif->SetValue("UserComment", QByteArray(size, 'c'));
        MetaDataSection::ptr_t& ifd0 = md->rwGetSection("/TMP/IFD0");
        ifd0.ExclusiveData();
        ifd0->SetValue("ImageDescription", QStringLiteral("kept"));
        bool ok = false;
        const QByteArray file = saveTo<FileSaveOptionsJpeg>(format, smoothPlane(ColorSpace::RGB, 300, 200), &ok, {}, md);
        ASSERT_TRUE(ok) << size;
        const Loaded l = loadFrom(format, file);
        ASSERT_TRUE(l.ok);
        if (size == 64000) {
            EXPECT_TRUE(warnings().empty());
            ASSERT_FALSE(l.metadata->GetSection("/TMP/IFD0").isNull());
            EXPECT_EQ(l.metadata->GetSection("/TMP/IFD0")->GetValue("ImageDescription").toString(), QString("kept"));
            // Either the thumbnail directory is missing altogether or it is there without image
            // data. Both count as dropped.
            EXPECT_TRUE(l.metadata->GetSection("/TMP/IFD1").isNull() ||
                        !l.metadata->GetSection("/TMP/IFD1")->IsExistValue("JPEGInterchangeFormatArray"));
        } else {
            ASSERT_EQ(warnings().size(), 1u);
            EXPECT_TRUE(warnings()[0].contains("EXIF"));
        }
    }
    WarningSink::install(before);
}

} // namespace

} // namespace JpegFormatTestFile
