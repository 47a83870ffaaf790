// Reading of TIFF-style directories into the file metadata tree.

#include "fileformat/tiffmeta/TagsFileStruct.h"

#include <QDateTime>
#include <QtGlobal>

#include <cstring>
#include <exception>
#include <limits>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiffmeta/TextDecoding_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// QT_TRANSLATE_NOOP only marks these texts for translation; the constants hold the untranslated
// source strings.
const char* const kBadTag = QT_TRANSLATE_NOOP("FileFormat", "Bad TIFF tag!");
const char* const kReadError = QT_TRANSLATE_NOOP("FileFormat", "Read error!");
const char* const kSeekError = QT_TRANSLATE_NOOP("FileFormat", "Seek error!");

// Bytes of one value of a field type (type 0: the 4-byte value field).
uint64_t typeSize(int type)
{
    switch (type) {
    case TIFF_BYTE:
    case TIFF_ASCII:
    case TIFF_SBYTE:
    case TIFF_UNDEFINED:
        return 1;
    case TIFF_SHORT:
    case TIFF_SSHORT:
        return 2;
    case TIFF_RATIONAL:
    case TIFF_SRATIONAL:
    case TIFF_DOUBLE:
        return 8;
    default:
        // Covers LONG, SLONG, FLOAT and IFD as well as type 0.
        return 4;
    }
}

bool isByteType(int type)
{
    // The types whose values are kept together as one QByteArray instead of one node value per
    // element.
    return type == TIFF_BYTE || type == TIFF_ASCII || type == TIFF_SBYTE || type == TIFF_UNDEFINED;
}

uint16_t get16(const unsigned char* p, bool be)
{
    return be ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t get32(const unsigned char* p, bool be)
{
    return be ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
              : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
}

uint64_t get64(const unsigned char* p, bool be)
{
    // The byte order applies to the two halves as well: the first four bytes are the high half in
    // a big-endian file and the low half in a little-endian one.
    const uint64_t a = get32(p, be);
    const uint64_t b = get32(p + 4, be);
    return be ? (a << 32 | b) : (b << 32 | a);
}

double ratio(double numerator, double denominator)
{
    const double q = numerator / denominator;
    return q != q ? 0.0 : q;  // 0/0 reads as 0; n/0 stays an infinity
}

// The floating-point value whose bit pattern an integer read from the file holds.
template <class Float, class Bits>
Float bitsAs(Bits bits)
{
    static_assert(sizeof(Float) == sizeof(Bits), "same width");
    Float f;
    // Copying the bytes avoids the undefined behaviour of reading an integer through a float
    // pointer. 0x3F800000 becomes 1.0f.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Adds the n values of `stride` bytes each that start at p, each decoded by `read`.
template <class Read>
void addValues(PDataNode& node, const unsigned char* p, uint64_t n, uint64_t stride, Read read)
{
    for (uint64_t i = 0; i < n; ++i)
        node.AddValue(read(p + stride * i));
}

// The memory budget of one ReadMetaData call: a file's values, each read once,
// cost at most 16 times its size (numbers are charged at the size of a
// QVariant, at least 4 times their bytes); entries sharing one block cannot
// multiply it beyond that.
constexpr uint64_t kNumberCost = 16;
constexpr int64_t kBudgetPerFileByte = 16;
// The base amount leaves very small files some room: an empty file gets 1 MiB, a file of 1 MiB
// gets 17 MiB.
constexpr int64_t kBudgetBase = int64_t(1) << 20;

// Seeks to a directory; a position past the end is an error before the device
// sees it (a writable buffer would grow to reach it).
void seekDirectory(BaseReadWrite& s, uint64_t position)
{
    const int64_t size = s.Size();
    if (size < 0 || position > uint64_t(size) || !s.Seek(position))
        FileFormatError::raise(kSeekError);
}

} // namespace

// Counts one level of nested directory reading for as long as it lives. The destructor lowers the
// count on every way out, exceptions included, so m_depth is right again for the next directory.
struct TagsFileStruct::DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};

TagsFileStruct::TagsFileStruct(QIODevice* device, unsigned short order) : BaseReadWrite(device, order) {}

TagsFileStruct::~TagsFileStruct() = default;

unsigned short TagsFileStruct::ReadFormat()
{
    if (!Seek(0))
        FileFormatError::raise(kSeekError);
    // "II" and "MM" read the same in either byte order.
    const unsigned short word = ReadWord();
    // Any word other than the little-endian mark selects big-endian. The word is returned as read,
    // so a caller can tell a real mark from something else.
    SetByteOrder(word == LittleEndian ? LittleEndian : BigEndian);
    return word;
}

// Reads the header, then the main directory chain into a "TMP" container under root; EXIF, GPS,
// XMP and IPTC data go directly under root. False means only that the header could not be read:
// the result of ReadIFD is not passed on, and what was read before an error stays in the tree.
bool TagsFileStruct::ReadMetaData(PContainerNode root)
{
    uint32_t first = 0;
    try {
        ReadFormat();
        ReadWord();  // 42 in a valid file; not checked
        first = ReadLong();
    } catch (...) {
        return false;
    }
    PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    if (tmp.IsEmpty()) {
        tmp.SetName("TMP");
        root.AddNode(tmp);
    }
    const int64_t size = std::max<int64_t>(Size(), 0);
    m_valueBudget = size * kBudgetPerFileByte + kBudgetBase;
    // One set serves all nested readers of this call, so a directory reached by two paths is read
    // once and a cycle of offsets ends.
    std::set<unsigned int> visited;
    ReadIFD(root, tmp, first, "IFD", visited, 0);
    // A negative budget means no limit, so later directory reads outside this call are not
    // charged.
    m_valueBudget = -1;
    return true;
}

// Receives the position, the length and the set of visited directories. The body is empty, so this
// implementation adds nothing to the tree for a maker note.
void TagsFileStruct::ReadMakerNote(PContainerNode, unsigned int, unsigned int, std::set<unsigned int>*) {}

void TagsFileStruct::ReadDNGPrivateData(PContainerNode, unsigned int) {}

// Reads one 12-byte entry (tag, type, count, value field) into the caller's node; the node is a
// handle, so passing it by value still fills the caller's. The directory loops call this entry
// after entry and need the stream to stand right behind the entry afterwards, even when the values
// lie elsewhere.
void TagsFileStruct::GetTiffTag(PDataNode node, int base)
{
    const uint16_t tag = ReadWord();
    const uint16_t type = ReadWord();
    // The program's own type 14 is refused too: it is assigned by SetDescription and not accepted
    // from a file. The exception ends the whole directory, not just this entry.
    if (type > TIFF_IFD)
        FileFormatError::raise(kBadTag);
    uint32_t count = ReadLong();
    // A count of 0 is read as 1, so the entry still gets a value that callers can take as value 0.
    if (count == 0)
        count = 1;
    unsigned char field[4];
    const bool fieldRead = ReadBuffer(field, 4) == 4;

    // The attributes keep the type and count of the file, even where the tag is decoded
    // differently below.
    node.SetAttribute("Id", int(tag));
    node.SetAttribute("Type", int(type));
    node.SetAttribute("Length", static_cast<unsigned int>(count));

    int eff = type;
    uint64_t n = count;
    // An IPTC block declared as LONG is really a byte string: a count of 10 means 40 bytes.
    // Reading it as bytes keeps their order whatever the byte order of the file.
    if (tag == 33723 && type == TIFF_LONG) {
        eff = TIFF_UNDEFINED;
        n = uint64_t(count) * 4;
    } else if (tag == 50740 || tag == 29217 || tag == 29264) {
        // These tags are taken as a single offset held in the value field, whatever type and count
        // they declare.
        eff = TIFF_LONG;
        n = 1;
    } else if (tag == 37500) {
        // The maker note itself is not loaded here. As one IFD value it yields an "Offset"
        // attribute from the value field, while "Length" still holds the declared count; ReadEXIF
        // passes both to ReadMakerNote.
        eff = TIFF_IFD;
        n = 1;
    }
    if (!fieldRead)
        FileFormatError::raise(isByteType(eff) ? kBadTag : kReadError);

    const bool be = ByteOrder() == BigEndian;
    const uint32_t fieldValue = get32(field, be);
    if (eff == TIFF_NOTYPE) {
        node.AddValue(static_cast<unsigned int>(fieldValue));
        return;
    }

    // At most 2^32 * 4 * 8 bytes: no overflow in 64 bits.
    const uint64_t bytes = n * typeSize(eff);
    QByteArray block;
    const unsigned char* p = field;
    uint64_t where = 0;
    // Up to 4 bytes lie in the value field itself, more lie at the offset it holds. Two SHORTs (4
    // bytes) are inline, three (6 bytes) are not.
    if (bytes > 4) {
        const int64_t at = int64_t(base) + int64_t(fieldValue);
        const int64_t size = Size();
        // The position is compared with the size before the subtraction, which therefore cannot
        // wrap around. The int limit is there because QByteArray::resize takes an int.
        if (at < 0 || size < 0 || uint64_t(at) > uint64_t(size) || bytes > uint64_t(size) - uint64_t(at) ||
            bytes > uint64_t(std::numeric_limits<int>::max()))
            FileFormatError::raise(kBadTag);
        // Charged before the block is allocated. 1000 SHORTs take 2000 bytes in the file but cost
        // 16000 here; a byte block costs its own size. Inline values are not charged.
        if (m_valueBudget >= 0) {
            const uint64_t cost = isByteType(eff) ? bytes : n * kNumberCost;
            if (cost > uint64_t(m_valueBudget))
                FileFormatError::raise(kBadTag);
            m_valueBudget -= int64_t(cost);
        }
        block.resize(int(bytes));
        where = uint64_t(at);
        uint64_t off = where;
        if (ReadBuffer(reinterpret_cast<unsigned char*>(block.data()), int64_t(bytes), off) != int64_t(bytes))
            FileFormatError::raise(kBadTag);
        p = reinterpret_cast<const unsigned char*>(block.constData());
    }

    switch (eff) {
    case TIFF_BYTE:
    case TIFF_ASCII:
    case TIFF_UNDEFINED:
    case TIFF_SBYTE:
        if (bytes > 4) {
            if (eff != TIFF_SBYTE)
                node.SetAttribute("Offset", static_cast<qulonglong>(where));
            node.AddValue(block);
        } else {
            node.AddValue(QByteArray(reinterpret_cast<const char*>(field), int(n)));
        }
        break;
    case TIFF_SHORT:
        // Both 16-bit types are stored as int and differ in sign only: 0xFFFF gives 65535 here and
        // -1 for SSHORT.
        addValues(node, p, n, 2, [be](const unsigned char* q) { return int(get16(q, be)); });
        break;
    case TIFF_SSHORT:
        addValues(node, p, n, 2, [be](const unsigned char* q) { return int(int16_t(get16(q, be))); });
        break;
    case TIFF_LONG:
    case TIFF_IFD:
        // A single value may be a position, so its absolute form is kept beside it, with base
        // added. The value itself stays relative to base.
        if (n == 1)
            node.SetAttribute("Offset", static_cast<unsigned int>(uint32_t(base) + fieldValue));
        addValues(node, p, n, 4, [be](const unsigned char* q) { return static_cast<unsigned int>(get32(q, be)); });
        break;
    case TIFF_SLONG:
        addValues(node, p, n, 4, [be](const unsigned char* q) { return int(int32_t(get32(q, be))); });
        break;
    case TIFF_RATIONAL:
        // The numerator comes first, then the denominator, each a 32-bit number in file order: 72
        // and 1 give 72.0.
        addValues(node, p, n, 8,
                  [be](const unsigned char* q) { return ratio(double(get32(q, be)), double(get32(q + 4, be))); });
        break;
    case TIFF_SRATIONAL:
        addValues(node, p, n, 8, [be](const unsigned char* q) {
            return ratio(double(int32_t(get32(q, be))), double(int32_t(get32(q + 4, be))));
        });
        break;
    case TIFF_FLOAT:
        addValues(node, p, n, 4, [be](const unsigned char* q) { return bitsAs<float>(get32(q, be)); });
        break;
    case TIFF_DOUBLE:
        addValues(node, p, n, 8, [be](const unsigned char* q) { return bitsAs<double>(get64(q, be)); });
        break;
    default:
        break;
    }
}

// Follows a chain of directories from offset, all positions relative to base, and reads nested
// ones by calling itself and the other readers. On an error it returns false and keeps what was
// already added. The stream goes back to where it was, because the caller is usually in the middle
// of its own entry loop.
bool TagsFileStruct::ReadIFD(PContainerNode root, PContainerNode parent, unsigned int offset, const QByteArray& name,
                             std::set<unsigned int>& visited, unsigned int base)
{
    const int64_t back = Position();
    // A directory nested too deeply is left out without counting as an error, so the caller goes
    // on with its next entry.
    if (m_depth > kMaxDepth)
        return true;
    DepthGuard guard(m_depth);
    int c = 0;
    // Numbers the "SubIFD" containers and runs on through the whole chain. If IFD0 has two of
    // them, SubIFD0 and SubIFD1, the first one under IFD1 is SubIFD2.
    int k = parent.SubContainerCount();
    try {
        uint32_t at = offset;
        // The file header takes the first 8 bytes, so no directory can start before 8; a link of 0
        // ends the chain. An offset already in the set ends it too, which stops circular links.
        while (at >= 8 && visited.insert(at).second) {
            seekDirectory(*this, uint64_t(base) + at);
            const uint16_t n = ReadWord();
            // An empty directory makes no container, but its link is still followed.
            if (n == 0) {
                at = ReadLong();
                continue;
            }
            QByteArray cname = name;
            PContainerNode container = parent.GetSubContainer(cname);
            // Only the main chain gets numbered names: IFD0, IFD1 and so on. Under another name,
            // later directories of the chain find the existing container and add their entries to
            // it, and its "IFD" attribute keeps the position of the first.
            if (container.IsEmpty() && name == "IFD") {
                cname = "IFD" + QByteArray::number(c);
                container = parent.GetSubContainer(cname);
                ++c;
            }
            if (container.IsEmpty()) {
                container.SetName(cname);
                container.SetAttribute("IFD", static_cast<unsigned int>(at));
                parent.AddNode(container);
            }

            // The position and length of the embedded JPEG come from two separate entries, so the
            // data is read only after the loop, when both are known.
            uint64_t thumbOffset = 0;
            uint64_t thumbLength = 0;
            for (unsigned i = 0; i < n; ++i) {
                PDataNode node;
                try {
                    GetTiffTag(node, int(base));
                    SetDescription(node);
                } catch (...) {
                    // The entries behind this one are lost with it: a reader
                    // that needs the whole directory can tell.
                    container.SetAttribute("EndedEarly", true);
                    throw;
                }
                const int id = node.GetAttribute("Id").toInt();
                const unsigned v0 = node.GetValue(0).toUInt();
                switch (id) {
                // Each value is the offset of a directory of its own. The entry itself is not
                // stored; the containers stand in its place.
                case 330: {
                    const int values = node.ValueCount();
                    for (int j = 0; j < values; ++j)
                        ReadIFD(root, container, node.GetValue(j).toUInt(), "SubIFD" + QByteArray::number(k + j),
                                visited, base);
                    k += values;
                    break;
                }
                case 513:
                    thumbOffset = uint64_t(base) + v0;
                    node.SetAttribute("Offset", static_cast<unsigned int>(thumbOffset));
                    container.AddNode(node);
                    break;
                case 514:
                    thumbLength = v0;
                    container.AddNode(node);
                    break;
                // The packet goes to the "XMP" container under root and not into this directory. A
                // failure to parse it, or the IPTC block below, does not stop the directory.
                case 700:
                    ParseXMP(root, node.GetValue(0).toByteArray());
                    break;
                case 33424:
                    ReadIFD(root, container, v0, "KodakDCRPrivateIFD", visited, base);
                    break;
                case 33723:
                    ParseIPTC(root, node.GetValue(0).toByteArray());
                    break;
                case 34310:
                    ReadMakerNote(root, node.GetAttribute("Offset").toUInt(), node.GetAttribute("Length").toUInt(),
                                  &visited);
                    break;
                // EXIF and GPS data belong to the file as a whole here and are attached to root.
                // Their offsets are passed on without base.
                case 34665:
                    ReadEXIF(root, v0, visited);
                    break;
                case 34853:
                    ReadGPS(root, v0, visited);
                    break;
                case 50740:
                    ReadDNGPrivateData(container, v0);
                    break;
                // The private layers are attached to this directory's container, so they stay with
                // the image they belong to.
                case 51071:
                    ReadOmbriIFD(container, v0, visited);
                    break;
                case 65024:
                    ReadIFD(root, container, v0, "KodakKDCPrivateIFD", visited, base);
                    break;
                default:
                    // An unlisted tag of type IFD is followed as a subdirectory, by its first
                    // value only.
                    if (node.GetAttribute("Type").toInt() == TIFF_IFD) {
                        ReadIFD(root, container, v0, "SubIFD" + QByteArray::number(k), visited, base);
                        ++k;
                    } else {
                        container.AddNode(node);
                    }
                    break;
                }
            }

            const int64_t size = Size();
            // The offset is checked against the size before the subtraction, as in GetTiffTag.
            // Unlike there, a thumbnail that does not fit the file or the budget is just left out,
            // and the directory goes on.
            if (thumbOffset > base && thumbLength != 0 && size > 0 && thumbOffset < uint64_t(size) &&
                thumbLength <= uint64_t(size) - thumbOffset && thumbLength <= uint64_t(std::numeric_limits<int>::max()) &&
                (m_valueBudget < 0 || thumbLength <= uint64_t(m_valueBudget))) {
                if (m_valueBudget >= 0)
                    m_valueBudget -= int64_t(thumbLength);
                QByteArray thumb(int(thumbLength), '\0');
                uint64_t off = thumbOffset;
                if (ReadBuffer(reinterpret_cast<unsigned char*>(thumb.data()), int64_t(thumbLength), off) ==
                    int64_t(thumbLength)) {
                    PDataNode array("JPEGInterchangeFormatArray", thumb);
                    array.SetAttribute("Type", 0);
                    container.AddNode(array);
                }
            }
            // The link to the next directory follows the last entry directly. This works only
            // because the nested readers put the stream back where they found it.
            at = ReadLong();
        }
    } catch (...) {
        Seek(uint64_t(back));
        return false;
    }
    Seek(uint64_t(back));
    return true;
}

// Reads a single directory into the "EXIF" container under root; unlike the other readers it does
// not follow the link behind the entries. A directory that is too deep, already read or before
// offset 8 is skipped and still returns true.
bool TagsFileStruct::ReadEXIF(PContainerNode root, unsigned int offset, std::set<unsigned int>& visited)
{
    const int64_t back = Position();
    if (m_depth > kMaxDepth || offset < 8 || !visited.insert(offset).second)
        return true;
    DepthGuard guard(m_depth);
    try {
        seekDirectory(*this, offset);
        const uint16_t n = ReadWord();
        if (n != 0) {
            PContainerNode exif = root.GetSubContainer(QByteArray("EXIF"));
            if (exif.IsEmpty()) {
                exif.SetName("EXIF");
                root.AddNode(exif);
            }
            int k = 0;
            for (unsigned i = 0; i < n; ++i) {
                PDataNode node;
                GetTiffTag(node, 0);
                SetDescription(node);
                const int id = node.GetAttribute("Id").toInt();
                if (id == 40965) {
                    // Becomes a child of the EXIF container, not of root.
                    ReadIFD(root, exif, node.GetValue(0).toUInt(), "Interoperability", visited, 0);
                } else if (id == 37500) {
                    ReadMakerNote(root, node.GetAttribute("Offset").toUInt(), node.GetAttribute("Length").toUInt(),
                                  &visited);
                } else if (id == 330 || node.GetAttribute("Type").toInt() == TIFF_IFD) {
                    // The number k advances with each value, so several entries that point to
                    // directories do not share a name.
                    const int values = node.ValueCount();
                    for (int j = 0; j < values; ++j)
                        ReadIFD(root, exif, node.GetValue(j).toUInt(), "SubIFD" + QByteArray::number(k++), visited, 0);
                } else {
                    exif.AddNode(node);
                }
            }
        }
    } catch (...) {
        Seek(uint64_t(back));
        return false;
    }
    Seek(uint64_t(back));
    return true;
}

// Follows the chain like ReadIFD, but puts the entries of all its directories into one "GPS"
// container and treats no tag as a nested directory. Offsets count from the start of the file.
bool TagsFileStruct::ReadGPS(PContainerNode root, unsigned int offset, std::set<unsigned int>& visited)
{
    const int64_t back = Position();
    if (m_depth > kMaxDepth)
        return true;
    DepthGuard guard(m_depth);
    try {
        uint32_t at = offset;
        while (at >= 8 && visited.insert(at).second) {
            seekDirectory(*this, at);
            const uint16_t n = ReadWord();
            if (n != 0) {
                PContainerNode gps = root.GetSubContainer(QByteArray("GPS"));
                if (gps.IsEmpty()) {
                    gps.SetName("GPS");
                    root.AddNode(gps);
                }
                for (unsigned i = 0; i < n; ++i) {
                    PDataNode node;
                    GetTiffTag(node, 0);
                    SetGPSDescription(node);
                    gps.AddNode(node);
                }
            }
            at = ReadLong();
        }
    } catch (...) {
        Seek(uint64_t(back));
        return false;
    }
    Seek(uint64_t(back));
    return true;
}

// Each directory of the chain that has entries becomes its own "SubIFD" container under "OMBRI",
// numbered from 0; empty ones use up no number. "OMBRI" is added before reading starts, so it
// exists even if no directory can be read.
bool TagsFileStruct::ReadOmbriIFD(PContainerNode container, unsigned int offset, std::set<unsigned int>& visited)
{
    const int64_t back = Position();
    if (m_depth > kMaxDepth)
        return true;
    DepthGuard guard(m_depth);
    PContainerNode ombri = container.GetSubContainer(QByteArray("OMBRI"));
    if (ombri.IsEmpty()) {
        ombri.SetName("OMBRI");
        container.AddNode(ombri);
    }
    try {
        int j = 0;
        uint32_t at = offset;
        while (at >= 8 && visited.insert(at).second) {
            seekDirectory(*this, at);
            const uint16_t n = ReadWord();
            if (n != 0) {
                PContainerNode sub;
                sub.SetName("SubIFD" + QByteArray::number(j++));
                sub.SetAttribute("IFD", static_cast<unsigned int>(at));
                // Attached before its entries are read, so those read before an error stay in the
                // tree.
                ombri.AddNode(sub);
                for (unsigned i = 0; i < n; ++i) {
                    PDataNode node;
                    GetTiffTag(node, 0);
                    SetOmbriDescription(node);
                    sub.AddNode(node);
                }
            }
            at = ReadLong();
        }
    } catch (...) {
        Seek(uint64_t(back));
        return false;
    }
    Seek(uint64_t(back));
    return true;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
