// Writing of TIFF-style directories from the file metadata tree.

#include "fileformat/tiffmeta/TagsFileStruct.h"

#include <QBuffer>
#include <QDateTime>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiffmeta/TextDecoding_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// QT_TRANSLATE_NOOP only marks the text for the translation tools; the untranslated text is what
// reaches raise.
const char* const kWriteError = QT_TRANSLATE_NOOP("FileFormat", "Write error!");

// Size of one value in the file. The default of 1 covers BYTE, ASCII, SBYTE and UNDEFINED.
// WriteTag multiplies it by the count to decide whether the values fit into the entry itself.
uint64_t valueBytes(int type)
{
    switch (type) {
    case TIFF_SHORT:
    case TIFF_SSHORT:
        return 2;
    case TIFF_LONG:
    case TIFF_SLONG:
    case TIFF_IFD:
    case TIFF_FLOAT:
        return 4;
    case TIFF_RATIONAL:
    case TIFF_SRATIONAL:
    case TIFF_DOUBLE:
        return 8;
    default:
        return 1;
    }
}

// Writes go to the current position, so whatever reads or patches a stream here comes back through
// this before the next append; otherwise that append would overwrite earlier bytes.
void seekEnd(BaseReadWrite& s)
{
    s.Seek(uint64_t(s.Size()));
}

// Values of the data area start at even offsets (TIFF 6.0: word boundaries).
void padEven(BaseReadWrite& s)
{
    seekEnd(s);
    if (s.Size() & 1)
        s.PutChar(0);
}

// Moves an offset that is already written. Offsets are first stored relative to the block they
// were built in, and each time that block is placed inside a larger one its start is added. Adding
// twice for one placement would corrupt the offset, so each field is listed once.
void addAt(BaseReadWrite& s, uint64_t position, uint32_t add)
{
    s.Seek(position);
    const uint32_t v = s.ReadLong();
    s.Seek(position);
    s.WriteLong(v + add);
    seekEnd(s);
}

// Converting a double beyond the range of float is undefined in C++, so such values become
// infinities before the cast.
float toFloat(double d)
{
    if (d != d)
        return std::numeric_limits<float>::quiet_NaN();
    if (d > double(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (d < -double(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return float(d);
}

void put16(QByteArray& b, uint16_t v, bool be)
{
    const char hi = char(v >> 8);
    const char lo = char(v & 0xFF);
    b.append(be ? hi : lo);
    b.append(be ? lo : hi);
}

// Both the order of the halves and the order within each half depend on `be`: 0x11223344 gives 11
// 22 33 44 in big-endian and 44 33 22 11 in little-endian order.
void put32(QByteArray& b, uint32_t v, bool be)
{
    put16(b, uint16_t(be ? v >> 16 : v & 0xFFFF), be);
    put16(b, uint16_t(be ? v & 0xFFFF : v >> 16), be);
}

QByteArray allBytes(BaseReadWrite& s)
{
    s.Seek(0);
    QByteArray b = s.ReadAll();
    seekEnd(s);
    return b;
}

// A stream in memory that owns its bytes.
struct MemoryStream {
    explicit MemoryStream(unsigned short order) : buffer(&bytes)
    {
        buffer.open(QIODevice::ReadWrite);
        stream.reset(new TagsFileStruct(&buffer, order));
    }
    // The order of these members matters: the buffer works on `bytes` and the stream on the
    // buffer, so they are built in this order and destroyed in reverse. SaveTiffIfd takes its
    // results straight from `bytes`.
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<TagsFileStruct> stream;
};

// The prefix test sends all names starting with "SubIFD" to the same tag, which lets SaveTiffIfd
// gather them behind one entry. A result of 0 means the container is no sub-directory, and the
// callers skip it.
int subDirectoryTag(const QByteArray& name)
{
    if (name == "EXIF")
        return 34665;
    if (name == "GPS")
        return 34853;
    if (name == "Interoperability")
        return 40965;
    if (name.startsWith("SubIFD"))
        return 330;
    return 0;
}

} // namespace

// Starts from the whole part n/1 and in each round adds 1/q, where q is the rounded inverse of the
// remaining error. For 0.3: 0/1 leaves 0.3, so q = 3 gives 1/3; that leaves -0.0333, so q = -30
// gives 27/90, reduced to 3/10, and the error is 0.
void TagsFileStruct::ToFraction(double x, bool isSigned, int64_t& numerator, int64_t& denominator)
{
    const int64_t limit = isSigned ? int64_t(std::numeric_limits<int32_t>::max())
                                   : int64_t(std::numeric_limits<uint32_t>::max());
    if (!isSigned && !(x > 0))
        x = 0;  // RATIONAL holds no negative value; NaN too becomes 0
    numerator = 0;
    denominator = 1;
    if (x != x)
        return;  // NaN: 0/1
    if (std::isinf(x)) {
        numerator = x > 0 ? 1 : -1;  // what reading turns back into an infinity
        denominator = 0;
        return;
    }
    // From 2^31 on only whole numbers are written, cut to the limit: 5e9 becomes 4294967295/1
    // unsigned and 2147483647/1 signed. This also keeps the conversion of x to an integer below in
    // range.
    if (std::fabs(x) >= 2147483648.0) {
        const double m = std::fabs(x) >= double(limit) ? double(limit) : std::trunc(std::fabs(x));
        numerator = int64_t(m) * (x < 0 ? -1 : 1);
        return;
    }
    // Continued-fraction steps in 64 bits (the products of two 32-bit terms
    // fit), stopping at the closest fraction whose terms still fit 32 bits.
    int64_t n = int64_t(x);  // |x| < 2^31: in range
    int64_t d = 1;
    // The tolerance is relative to x. For x = 0 it is 0, and so is the first error, which ends the
    // loop with 0/1 before the division by `rest`.
    const float tolerance = std::fabs(float(x / 1000000.0));
    for (int round = 0; round < 64; ++round) {
        const double rest = x - double(n) / double(d);
        if (std::fabs(float(rest)) <= tolerance)
            break;
        const double inverse = 1.0 / rest;
        // An inverse beyond the limit would need a denominator that does not fit. An x of 1e-10
        // stops here in the first round and is written as 0/1.
        if (!(std::fabs(inverse) <= double(limit)))
            break;
        const int64_t q = std::llround(inverse);
        if (q == 0)
            break;
        // n and q can both come near 2^32 in the unsigned case, and their product would overflow a
        // signed 64-bit integer. A negative q has its sign moved into the numerator, so the
        // denominator stays positive.
        __int128 nn = q >= 0 ? __int128(n) * q + d : -__int128(d) - __int128(n) * q;
        __int128 dd = __int128(q < 0 ? -q : q) * d;
        __int128 a = nn < 0 ? -nn : nn;
        __int128 b = dd;
        // Euclid's algorithm leaves the greatest common divisor in `a`. Reducing comes before the
        // limit test so that a fraction is not given up while its lowest terms still fit.
        while (b != 0) {
            const __int128 t = a % b;
            a = b;
            b = t;
        }
        if (a > 1) {
            nn /= a;
            dd /= a;
        }
        // n and d are replaced only after this test, so leaving here keeps the last fraction that
        // fitted.
        if ((nn < 0 ? -nn : nn) > limit || dd > limit)
            break;
        n = int64_t(nn);
        d = int64_t(dd);
    }
    if (n < 0 && d < 0) {
        n = -n;
        d = -d;
    }
    numerator = n;
    denominator = d;
}

// Works in two stages: it picks the row and the written type and builds the bytes or finds the
// numbers, and only then fills `target`. A false result therefore leaves `target` untouched.
// `target` is a handle passed by value, and what is set through it is seen by the caller.
bool TagsFileStruct::ValueToTag(const PDataNode& source, PDataNode target, const TAG* table, unsigned int rows,
                                unsigned short order)
{
    const TAG* row = nullptr;
    for (unsigned i = 0; i < rows && !row; ++i) {
        if (table[i].name == source.Name())
            row = &table[i];
    }
    if (!row)
        return false;

    int type;
    // `types` is a set of bits. Where a row allows two integer sizes the wider one is written, so
    // that no value is cut; a combination not listed here cannot be written.
    switch (row->types) {
    case T_BYTE: type = TIFF_BYTE; break;
    case T_ASCII: type = TIFF_ASCII; break;
    case T_SHORT:
    case T_BYTE | T_SHORT: type = TIFF_SHORT; break;
    case T_LONG:
    case T_SHORT | T_LONG: type = TIFF_LONG; break;
    case T_RATIONAL: type = TIFF_RATIONAL; break;
    case T_SBYTE: type = TIFF_SBYTE; break;
    case T_UNDEFINED: type = TIFF_UNDEFINED; break;
    case T_SSHORT: type = TIFF_SSHORT; break;
    case T_SLONG: type = TIFF_SLONG; break;
    case T_SRATIONAL: type = TIFF_SRATIONAL; break;
    case T_FLOAT: type = TIFF_FLOAT; break;
    case T_DOUBLE: type = TIFF_DOUBLE; break;
    case T_IFD: type = TIFF_IFD; break;
    case T_TIFF_DATETIME: type = TIFF_DATETIME; break;
    default: return false;
    }

    const QVariant v0 = source.GetValue(0);
    QByteArray bytes;
    const std::vector<QVariant>* numbers = nullptr;
    unsigned count = 0;
    // Text in the TIFF form is parsed first, other forms are left to QVariant's own conversion.
    // The result is 19 characters and one zero byte, the count of 20 that TIFF 6.0 sets for a
    // date. The type becomes ASCII, as TIFF_DATETIME has no case of its own in WriteTag.
    if (type == TIFF_DATETIME) {
        QDateTime dt = v0.type() == QVariant::String || v0.type() == QVariant::ByteArray
                           ? QDateTime::fromString(v0.toString(), QStringLiteral("yyyy:MM:dd HH:mm:ss"))
                           : QDateTime();
        if (!dt.isValid())
            dt = v0.toDateTime();
        if (!dt.isValid())
            return false;  // 20 zero bytes would be no date at all
        bytes = dt.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLocal8Bit().left(19);
        bytes.append(QByteArray(20 - bytes.size(), '\0'));
        type = TIFF_ASCII;
        count = 20;
    } else if (type == TIFF_UNDEFINED && row->tag == 37510 && v0.type() == QVariant::String) {
        // A comment read as text goes back with its character code, so that
        // other programs can read it.
        const QString text = v0.toString();
        // The 8 bytes of the character code are part of the count, so "Hi" gives 10 bytes. Other
        // text goes out as UTF-16 code units in the order of the file; a character beyond U+FFFF
        // is two QChars and needs no special step. A comment held as a byte array skips this
        // branch and is written as it is.
        if (IsAsciiText(text)) {
            bytes = QByteArray("ASCII\0\0\0", 8) + text.toLatin1();
        } else {
            bytes = QByteArray("UNICODE\0", 8);
            const bool be = order == BaseReadWrite::BigEndian;
            for (const QChar c : text) {
                const char hi = char(c.unicode() >> 8);
                const char lo = char(c.unicode() & 0xFF);
                bytes.append(be ? hi : lo);
                bytes.append(be ? lo : hi);
            }
        }
        count = unsigned(bytes.size());
    } else if (type == TIFF_BYTE || type == TIFF_ASCII || type == TIFF_SBYTE || type == TIFF_UNDEFINED) {
        if (type == TIFF_BYTE && v0.isValid() && v0.type() != QVariant::ByteArray && v0.type() != QVariant::String) {
            // Numbers for a BYTE row: one byte per value.
            numbers = &source.Values();
            count = unsigned(numbers->size());
        } else {
            bytes = v0.toByteArray();
            // An empty ASCII value still makes an entry of count 1, the zero byte alone. The other
            // byte types stay at count 0 when empty and are refused below.
            if (type == TIFF_ASCII && (bytes.isEmpty() || bytes.back() != '\0'))
                bytes.append('\0');  // the terminating zero is part of the count
            count = unsigned(bytes.size());
        }
    } else {
        numbers = &source.Values();
        // Without values the count comes from the table, and WriteTag later fills that many places
        // with zeros.
        count = numbers->empty() ? row->count : unsigned(numbers->size());
    }
    if (count == 0)
        return false;

    target.SetAttribute("Id", int(row->tag));
    target.SetName(row->name);
    target.SetAttribute("Type", type);
    target.SetAttribute("Length", count);
    if (numbers && !numbers->empty()) {
        for (const QVariant& v : *numbers) {
            // Signed types go through toInt to keep their sign. Fractions stay doubles here;
            // WriteTag splits them into numerator and denominator.
            switch (type) {
            case TIFF_SSHORT:
            case TIFF_SLONG: target.AddValue(v.toInt()); break;
            case TIFF_RATIONAL:
            case TIFF_SRATIONAL:
            case TIFF_FLOAT:
            case TIFF_DOUBLE: target.AddValue(v.toDouble()); break;
            default: target.AddValue(v.toUInt()); break;
            }
        }
    } else if (type == TIFF_BYTE || type == TIFF_ASCII || type == TIFF_SBYTE || type == TIFF_UNDEFINED) {
        target.AddValue(bytes);
    }
    return true;
}

// Writes one 12-byte entry: tag, type and count, then 4 bytes holding either the values or an
// offset. That offset counts from the start of `data`, whose final place is not yet known, so the
// caller must add it later at the returned position. At least 8 bytes lie before the field, which
// is why 0 can stand for an inline value.
uint32_t TagsFileStruct::WriteTag(PDataNode node, BaseReadWrite& entries, BaseReadWrite& data)
{
    const int type = node.GetAttribute("Type").toInt();
    const uint32_t n = node.GetAttribute("Length").toUInt();
    seekEnd(entries);
    entries.WriteWord(uint16_t(node.GetAttribute("Id").toUInt()));
    entries.WriteWord(uint16_t(type));
    entries.WriteLong(n);

    // Two SHORTs take 4 bytes and stay inline, three take 6 and move to `data`, as does a single
    // RATIONAL. In 32 bits a large count could wrap: 0x40000000 LONGs would come out as 0 bytes.
    const bool outOfLine = uint64_t(n) * valueBytes(type) > 4;
    uint32_t fieldPosition = 0;
    BaseReadWrite* target = &entries;
    if (outOfLine) {
        padEven(data);
        fieldPosition = uint32_t(entries.Size());
        entries.WriteLong(uint32_t(data.Size()));
        target = &data;
    }
    BaseReadWrite& s = *target;
    const bool be = entries.ByteOrder() == BaseReadWrite::BigEndian;
    const std::vector<QVariant>& values = node.Values();
    static const QVariant kMissing;  // a missing value is written as zero
    auto value = [&values](uint32_t i) -> const QVariant& { return i < values.size() ? values[i] : kMissing; };
    // The values are encoded in the output's order here and go out in one
    // buffer write.
    QByteArray b;
    switch (type) {
    case TIFF_BYTE:
    case TIFF_ASCII:
    case TIFF_UNDEFINED:
    case TIFF_SBYTE: {
        const QVariant& v0 = value(0);
        // A byte array holds all values in one QVariant and is cut or zero-filled to n bytes.
        // Numbers for a BYTE entry come one per QVariant, and only their low 8 bits are kept.
        if (type == TIFF_SBYTE || v0.type() == QVariant::ByteArray) {
            b = v0.toByteArray().left(int(n));
        } else {
            b.reserve(int(n));
            for (uint32_t i = 0; i < n; ++i)
                b.append(char(value(i).toUInt() & 0xFF));
        }
        if (uint32_t(b.size()) < n)
            b.append(QByteArray(int(n) - b.size(), '\0'));
        break;
    }
    case TIFF_SHORT:
    case TIFF_SSHORT:
        b.reserve(int(n) * 2);
        for (uint32_t i = 0; i < n; ++i) {
            const QVariant& x = value(i);
            put16(b, type == TIFF_SHORT ? uint16_t(x.toUInt()) : uint16_t(int16_t(x.toInt())), be);
        }
        break;
    case TIFF_LONG:
    case TIFF_IFD:
    case TIFF_SLONG:
        b.reserve(int(n) * 4);
        for (uint32_t i = 0; i < n; ++i) {
            const QVariant& x = value(i);
            put32(b, type == TIFF_SLONG ? uint32_t(int32_t(x.toInt())) : uint32_t(x.toUInt()), be);
        }
        break;
    case TIFF_FLOAT:
        b.reserve(int(n) * 4);
        for (uint32_t i = 0; i < n; ++i) {
            const float f = toFloat(value(i).toDouble());
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            put32(b, bits, be);
        }
        break;
    case TIFF_RATIONAL:
    case TIFF_SRATIONAL:
        b.reserve(int(n) * 8);
        for (uint32_t i = 0; i < n; ++i) {
            int64_t num, den;
            ToFraction(value(i).toDouble(), type == TIFF_SRATIONAL, num, den);
            // ToFraction keeps both terms within 32 bits, so the cast loses nothing; a numerator
            // of -1 becomes FFFFFFFF, its two's complement form.
            put32(b, uint32_t(num), be);
            put32(b, uint32_t(den), be);
        }
        break;
    case TIFF_DOUBLE:
        b.reserve(int(n) * 8);
        for (uint32_t i = 0; i < n; ++i) {
            const double d = value(i).toDouble();
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            put32(b, uint32_t(be ? bits >> 32 : bits), be);
            put32(b, uint32_t(be ? bits : bits >> 32), be);
        }
        break;
    default:
        break;
    }
    // Values shorter than the field stand at its start in both byte orders: one big-endian SHORT
    // of 5 is 00 05 from this write and 00 00 from the padding.
    const int64_t written = s.WriteBuffer(reinterpret_cast<const unsigned char*>(b.constData()), b.size());
    // An inline value is padded to its 4 bytes with zero bytes.
    if (!outOfLine) {
        for (int64_t i = written; i < 4; ++i)
            entries.PutChar(0);
    }
    return fieldPosition;
}

// The offsets inside `sub` count from its own start. With `data` at size 20, a field at position
// 10 holding 30 is changed to 50 and reported as position 30. This changes `sub` itself, so it can
// be placed only once. The new pointer entry is relative to `data` and still has to be moved by
// the caller.
uint32_t TagsFileStruct::WriteIfdTag(const QByteArray& name, BaseReadWrite& sub, const std::vector<unsigned int>& subOffsets,
                                     BaseReadWrite& entries, BaseReadWrite& data, std::vector<unsigned int>& dataOffsets)
{
    const int tag = subDirectoryTag(name);
    if (tag == 0)
        return 0;
    padEven(data);
    const uint32_t s = uint32_t(data.Size());
    seekEnd(entries);
    entries.WriteWord(uint16_t(tag));
    entries.WriteWord(TIFF_LONG);
    entries.WriteLong(1);
    const uint32_t position = uint32_t(entries.Size());
    entries.WriteLong(s);
    for (unsigned int p : subOffsets) {
        addAt(sub, p, s);
        dataOffsets.push_back(s + p);
    }
    const QByteArray bytes = allBytes(sub);
    seekEnd(data);
    data.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    return position;
}

int TagsFileStruct::SaveTiffIfd(const PContainerNode& container, BaseReadWrite& out, std::vector<unsigned int>& offsets,
                                unsigned int& nextPosition)
{
    unsigned int stripOffsets = 0;
    unsigned int stripCounts = 0;
    return SaveTiffIfd(container, out, offsets, nextPosition, stripOffsets, stripCounts);
}

// Collects the entries, sorts them, and writes them into two memory streams, one for the entries
// and one for their data. Offsets count from the start of the data stream until both sizes are
// known; R and S remember where they lie. Sub-directories are built first by recursion into empty
// streams of their own, so their offsets start at 0 and can be moved with the block.
int TagsFileStruct::SaveTiffIfd(const PContainerNode& container, BaseReadWrite& out, std::vector<unsigned int>& offsets,
                                unsigned int& nextPosition, unsigned int& stripOffsetsPosition,
                                unsigned int& stripCountsPosition)
{
    stripOffsetsPosition = 0;
    stripCountsPosition = 0;
    const QByteArray& name = container.Name();
    const TAG* table = IFDtags;
    unsigned rows = IFDtagsCount;
    if (name == "EXIF") {
        table = EXIFtags;
        rows = EXIFtagsCount;
    } else if (name == "GPS") {
        table = GPStags;
        rows = GPStagsCount;
    } else if (name == "Interoperability") {
        table = InteroperabilityIFDtags;
        rows = InteroperabilityIFDtagsCount;
    }
    const unsigned short order = out.ByteOrder();

    // What the directory will hold, sorted by tag before anything is written.
    struct SubDirectory {
        QByteArray bytes;
        std::vector<unsigned int> offsets;
    };
    struct Pending {
        int tag;
        enum { Value, Thumbnail, Pointer } kind;
        PDataNode node;                   // Value: the entry; Thumbnail: the bytes
        std::vector<SubDirectory> subs;   // Pointer: one or (SubIFDs) several
    };
    std::vector<Pending> pending;
    // A thumbnail is stored under 513 but also writes 514, so it answers for both. Since tags are
    // tested before being added, the first node with a tag wins and no tag appears twice.
    auto hasTag = [&pending](int tag) {
        return std::any_of(pending.begin(), pending.end(), [tag](const Pending& p) {
            return p.tag == tag || (p.kind == Pending::Thumbnail && tag == 514);
        });
    };

    for (int i = 0; i < container.DataNodeCount(); ++i) {
        const PDataNode node = container.GetDataNode(i);
        PDataNode target;
        if (table == GPStags && node.Name() == "GPSVersionID") {
            const QString text = node.GetValue(0).toString();
            QByteArray version(4, '\0');
            for (int k = 0; k < 4; ++k) {
                const int at = 2 * k;
                version[k] = char(at < text.size() ? text.at(at).unicode() - '0' : 0);
            }
            target.SetAttribute("Id", 0);
            target.SetName("GPSVersionID");
            target.SetAttribute("Type", int(TIFF_BYTE));
            target.SetAttribute("Length", 4u);
            target.AddValue(version);
        } else if (!ValueToTag(node, target, table, rows, order)) {
            // The thumbnail's bytes are held in one node, which ends up as two entries. It gives
            // way if either tag is already taken by a value.
            if (table == IFDtags && node.Name() == "JPEGInterchangeFormatArray" && !hasTag(513) && !hasTag(514))
                pending.push_back({513, Pending::Thumbnail, node, {}});
            continue;
        }
        const int tag = target.GetAttribute("Id").toInt();
        if (!hasTag(tag))
            pending.push_back({tag, Pending::Value, target, {}});
    }

    for (int i = 0; i < container.SubContainerCount(); ++i) {
        const PContainerNode sub = container.GetSubContainer(i);
        const int tag = subDirectoryTag(sub.Name());
        if (tag == 0)
            continue;
        MemoryStream stream(order);
        SubDirectory dir;
        unsigned int next = 0;
        // A sub-directory without any writable entry gets no pointer, as there is nothing to point
        // to.
        if (SaveTiffIfd(sub, *stream.stream, dir.offsets, next) == 0)
            continue;
        dir.bytes = stream.bytes;
        // A computed pointer replaces a value read from the old file, whose offset means nothing
        // in the new one. SubIFDs join the existing pointer; for the other kinds a second
        // container with the same name is dropped.
        auto it = std::find_if(pending.begin(), pending.end(),
                               [tag](const Pending& p) { return p.tag == tag; });
        if (it == pending.end())
            pending.push_back({tag, Pending::Pointer, PDataNode(), {std::move(dir)}});
        else if (it->kind == Pending::Pointer && tag == 330)
            it->subs.push_back(std::move(dir));  // all SubIFDs behind one entry
        else if (it->kind == Pending::Value)
            *it = {tag, Pending::Pointer, PDataNode(), {std::move(dir)}};  // a stale pointer value
    }
    if (pending.empty())
        return 0;
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.tag < b.tag; });

    MemoryStream entriesStream(order);
    MemoryStream dataStream(order);
    BaseReadWrite& entries = *entriesStream.stream;
    BaseReadWrite& data = *dataStream.stream;
    // Holds the place of the entry count, which is filled in once all entries are written.
    entries.WriteWord(0);
    std::vector<unsigned int> R;  // offset fields in entries
    std::vector<unsigned int> S;  // offset fields in data
    int count = 0;
    unsigned int stripOffsets = 0, stripCounts = 0;
    bool stripOffsetsOut = false, stripCountsOut = false;
    struct PointerField {
        const Pending* item;
        unsigned int position;  // in entries (one sub) or in data (the array of several)
        bool inData;
    };
    std::vector<PointerField> pointers;

    for (const Pending& p : pending) {
        switch (p.kind) {
        case Pending::Value: {
            const uint32_t r = WriteTag(p.node, entries, data);
            if (r)
                R.push_back(r);
            // After an inline entry the last 4 bytes of `entries` are its value field. The flag
            // records which case applies, since an out-of-line position must still be looked up in
            // `data`.
            const unsigned int field = r ? r : unsigned(entries.Size()) - 4;
            if (p.tag == 273 || p.tag == 324) {
                stripOffsets = field;
                stripOffsetsOut = r != 0;
            } else if (p.tag == 279 || p.tag == 325) {
                stripCounts = field;
                stripCountsOut = r != 0;
            }
            ++count;
            break;
        }
        case Pending::Thumbnail: {
            const QByteArray bytes = p.node.GetValue(0).toByteArray();
            padEven(data);
            seekEnd(entries);
            // The offset field of the 513 entry lies 8 bytes on, behind tag, type and count. The
            // 514 entry holds a length, not an offset, and must stay out of R.
            R.push_back(unsigned(entries.Size()) + 8);
            entries.WriteWord(513);
            entries.WriteWord(TIFF_LONG);
            entries.WriteLong(1);
            entries.WriteLong(uint32_t(data.Size()));
            entries.WriteWord(514);
            entries.WriteWord(TIFF_LONG);
            entries.WriteLong(1);
            entries.WriteLong(uint32_t(bytes.size()));
            data.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
            count += 2;
            break;
        }
        case Pending::Pointer: {
            seekEnd(entries);
            entries.WriteWord(uint16_t(p.tag));
            entries.WriteWord(TIFF_LONG);
            entries.WriteLong(uint32_t(p.subs.size()));
            const unsigned int field = unsigned(entries.Size());
            R.push_back(field);
            if (p.subs.size() == 1) {
                entries.WriteLong(0);
                // The stored address points into `pending`, so that vector must not change from
                // here until the pointers are resolved.
                pointers.push_back({&p, field, false});
            } else {
                padEven(data);
                const unsigned int array = unsigned(data.Size());
                entries.WriteLong(array);
                // With three SubIFDs the entry has count 3 and points to an array of 12 bytes.
                // Each element is an offset itself and goes into S, while the field pointing to
                // the array is in R.
                for (size_t k = 0; k < p.subs.size(); ++k) {
                    data.WriteLong(0);
                    S.push_back(array + unsigned(4 * k));
                }
                pointers.push_back({&p, array, true});
            }
            ++count;
            break;
        }
        }
    }

    // The sub-directories after the values, each at an even offset; their
    // offsets are relative to the data area until the block is placed.
    for (const PointerField& f : pointers) {
        for (size_t k = 0; k < f.item->subs.size(); ++k) {
            const SubDirectory& dir = f.item->subs[k];
            padEven(data);
            const uint32_t s = uint32_t(data.Size());
            data.WriteBuffer(reinterpret_cast<const unsigned char*>(dir.bytes.constData()), dir.bytes.size());
            // Moves the sub-directory's own offsets from its start to the start of `data`, and
            // hands their new positions to S for the final move.
            for (unsigned int p : dir.offsets) {
                addAt(data, uint64_t(s) + p, s);
                S.push_back(s + p);
            }
            if (f.inData) {
                data.Seek(f.position + 4 * k);
                data.WriteLong(s);
                seekEnd(data);
            } else {
                entries.Seek(f.position);
                entries.WriteLong(s);
                seekEnd(entries);
            }
        }
    }

    padEven(out);
    const uint64_t base64 = uint64_t(out.Size());
    entries.Seek(0);
    entries.WriteWord(uint16_t(count));
    seekEnd(entries);
    const uint64_t e64 = uint64_t(entries.Size()) + 4;
    // Checked before the directory is copied, with the 4 bytes of the next-directory field already
    // counted. Past this point the 32-bit sums cannot wrap.
    if (base64 + e64 + uint64_t(data.Size()) > std::numeric_limits<uint32_t>::max())
        FileFormatError::raise(kWriteError);  // offsets of TIFF are 32 bits
    const uint32_t base = uint32_t(base64);
    // Reported apart from `offsets` because it holds 0, the end of the chain. If it were moved
    // like the others, that 0 would turn into a false offset.
    nextPosition = base + uint32_t(entries.Size());
    entries.WriteLong(0);
    // Equals 6 + 12 * count, which is even, as is `base`. Even positions in `data` therefore stay
    // even in `out`.
    const uint32_t e = uint32_t(entries.Size());

    // Must run before the loop over R, because it reads the offset while it is still relative to
    // `data`. With base 8, one entry (e = 18) and the values at the start of `data`, it reads 0
    // and reports 26. An inline value is found at its field in `entries`. Fields begin at position
    // 10, so 0 can mean absent.
    if (stripOffsets) {
        if (stripOffsetsOut) {
            entries.Seek(stripOffsets);
            stripOffsets = entries.ReadLong() + e;
        }
        stripOffsetsPosition = base + stripOffsets;
    }
    if (stripCounts) {
        if (stripCountsOut) {
            entries.Seek(stripCounts);
            stripCounts = entries.ReadLong() + e;
        }
        stripCountsPosition = base + stripCounts;
    }
    // The final move: `data` begins at base + e in `out`, so that sum is added to the offsets in
    // both streams. Only the positions reported differ, as fields in `entries` lie behind `base`
    // and fields in `data` behind base + e.
    for (unsigned int p : R) {
        addAt(entries, p, e + base);
        offsets.push_back(base + p);
    }
    for (unsigned int p : S) {
        addAt(data, p, e + base);
        offsets.push_back(base + e + p);
    }
    seekEnd(out);
    // Entries go first and data directly behind them, as the offsets assume. A short write raises
    // an error, and `out` may then already hold part of the directory.
    for (const QByteArray* part : {&entriesStream.bytes, &dataStream.bytes}) {
        if (out.WriteBuffer(reinterpret_cast<const unsigned char*>(part->constData()), part->size()) != part->size())
            FileFormatError::raise(kWriteError);
    }
    return count;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
