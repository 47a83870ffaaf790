#pragma once
// Byte-level ICC fixtures, built from the ICC layouts (ICC.1:2001-04 and
// ICC.1:2004-10) independently of the engine: big-endian writers for each tag
// type and a profile builder that lays out the header, the tag table and the tag
// data, with options for the habits of real writers (shared data blocks, padding
// between tags) and for malformed files (entries written as given).

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

namespace IccFixture {

inline uint32_t Sig(const char* s)
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8)
           | uint32_t(uint8_t(s[3]));
}

// s15Fixed16 of a value, rounded to nearest.
inline int32_t S15(double v)
{
    return static_cast<int32_t>(std::lround(v * 65536.0));
}

// Big-endian byte writer.
class BE {
public:
    BE& u8(unsigned v)
    {
        bytes.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    BE& u16(unsigned v) { return u8(v >> 8).u8(v); }
    BE& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    BE& s32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    BE& s15(double v) { return s32(S15(v)); }
    BE& sig(const char* s) { return u32(Sig(s)); }
    BE& raw(const QByteArray& b)
    {
        bytes.append(b);
        return *this;
    }
    BE& zeros(int n)
    {
        bytes.append(QByteArray(n, '\0'));
        return *this;
    }
    BE& pad4()
    {
        while (bytes.size() % 4)
            u8(0);
        return *this;
    }
    // Type signature and 4 reserved bytes.
    BE& base(const char* type) { return sig(type).u32(0); }
    int size() const { return bytes.size(); }

    QByteArray bytes;
};

// ---- Tag types --------------------------------------------------------------

inline QByteArray TextTag(const QByteArray& text, bool terminate = true)
{
    BE b;
    b.base("text").raw(text);
    if (terminate)
        b.u8(0);
    return b.bytes;
}

// 'desc': ASCII part, then the Unicode part (language code, count, UTF-16 text
// with its terminator) and the ScriptCode part (code, count, 67 bytes).
inline QByteArray DescTag(const QByteArray& ascii, const QString& unicode = QString(),
                          const QByteArray& scriptCode = QByteArray())
{
    BE b;
    b.base("desc").u32(uint32_t(ascii.size() + 1)).raw(ascii).u8(0);
    if (unicode.isEmpty()) {
        b.u32(0).u32(0);
    } else {
        b.u32(1).u32(uint32_t(unicode.size() + 1));
        for (QChar c : unicode)
            b.u16(c.unicode());
        b.u16(0);
    }
    if (scriptCode.isEmpty()) {
        b.u16(0).u8(0).zeros(67);
    } else {
        QByteArray sc = scriptCode.left(66);
        b.u16(1).u8(unsigned(sc.size() + 1)).raw(sc).u8(0).zeros(67 - sc.size() - 1);
    }
    return b.bytes;
}

struct MlucRecord {
    const char* language; // two letters
    const char* country;  // two letters
    QString text;
};

// 'mluc' with one record per entry, texts laid out after the records.
inline QByteArray MlucTag(const std::vector<MlucRecord>& records, uint32_t recordSize = 12)
{
    BE b;
    b.base("mluc").u32(uint32_t(records.size())).u32(recordSize);
    uint32_t textOffset = 16 + recordSize * uint32_t(records.size());
    for (const auto& r : records) {
        b.u8(uint8_t(r.language[0])).u8(uint8_t(r.language[1])).u8(uint8_t(r.country[0])).u8(uint8_t(r.country[1]));
        b.u32(uint32_t(r.text.size() * 2)).u32(textOffset);
        b.zeros(int(recordSize) - 12);
        textOffset += uint32_t(r.text.size() * 2);
    }
    for (const auto& r : records)
        for (QChar c : r.text)
            b.u16(c.unicode());
    return b.bytes;
}

inline QByteArray XYZTag(double x, double y, double z, const char* type = "XYZ ")
{
    BE b;
    b.base(type).s15(x).s15(y).s15(z);
    return b.bytes;
}

inline QByteArray Sf32Tag(const std::vector<double>& values)
{
    BE b;
    b.base("sf32");
    for (double v : values)
        b.s15(v);
    return b.bytes;
}

inline QByteArray ChrmTag(const double xy[6], unsigned channels = 3)
{
    BE b;
    b.base("chrm").u16(channels).u16(0);
    for (int i = 0; i < 6; ++i)
        b.s15(xy[i]);
    return b.bytes;
}

inline QByteArray DtimTag(unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s)
{
    BE b;
    b.base("dtim").u16(y).u16(mo).u16(d).u16(h).u16(mi).u16(s);
    return b.bytes;
}

inline QByteArray CurvTag(const std::vector<uint16_t>& entries)
{
    BE b;
    b.base("curv").u32(uint32_t(entries.size()));
    for (uint16_t v : entries)
        b.u16(v);
    return b.bytes;
}

// A one-entry 'curv': the gamma as u8Fixed8.
inline QByteArray GammaTag(uint16_t u8f8)
{
    BE b;
    b.base("curv").u32(1).u16(u8f8);
    return b.bytes;
}

inline QByteArray ParaTag(unsigned function, const std::vector<double>& params)
{
    BE b;
    b.base("para").u16(function).u16(0);
    for (double p : params)
        b.s15(p);
    return b.bytes;
}

// ---- LUT tag types ----------------------------------------------------------

struct Lut2 {
    unsigned inputs = 3;
    unsigned outputs = 3;
    unsigned gridPoints = 2;
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Per channel; all of one side the same length (the length written is the first's).
    std::vector<std::vector<uint16_t>> inTables;
    std::vector<uint16_t> grid;
    std::vector<std::vector<uint16_t>> outTables;
};

inline QByteArray Mft2Tag(const Lut2& l)
{
    BE b;
    b.base("mft2").u8(l.inputs).u8(l.outputs).u8(l.gridPoints).u8(0);
    for (double m : l.matrix)
        b.s15(m);
    b.u16(l.inTables.empty() ? 0 : unsigned(l.inTables[0].size()));
    b.u16(l.outTables.empty() ? 0 : unsigned(l.outTables[0].size()));
    for (const auto& t : l.inTables)
        for (uint16_t v : t)
            b.u16(v);
    for (uint16_t v : l.grid)
        b.u16(v);
    for (const auto& t : l.outTables)
        for (uint16_t v : t)
            b.u16(v);
    return b.bytes;
}

struct Lut1 {
    unsigned inputs = 3;
    unsigned outputs = 3;
    unsigned gridPoints = 2;
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<std::vector<uint8_t>> inTables;  // 256 each
    std::vector<uint8_t> grid;
    std::vector<std::vector<uint8_t>> outTables; // 256 each
};

inline QByteArray Mft1Tag(const Lut1& l)
{
    BE b;
    b.base("mft1").u8(l.inputs).u8(l.outputs).u8(l.gridPoints).u8(0);
    for (double m : l.matrix)
        b.s15(m);
    for (const auto& t : l.inTables)
        for (uint8_t v : t)
            b.u8(v);
    for (uint8_t v : l.grid)
        b.u8(v);
    for (const auto& t : l.outTables)
        for (uint8_t v : t)
            b.u8(v);
    return b.bytes;
}

inline std::vector<uint8_t> Ramp8()
{
    std::vector<uint8_t> r(static_cast<size_t>(256));
    for (int i = 0; i < 256; ++i)
        r[size_t(i)] = uint8_t(i);
    return r;
}

inline std::vector<uint16_t> Ramp16(int n)
{
    std::vector<uint16_t> r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        r[size_t(i)] = uint16_t(std::lround(i * 65535.0 / (n - 1)));
    return r;
}

// A grid whose node (i0, ..., in-1) holds, for output c, the node coordinate
// of input (c mod inputs) scaled to 0..0xFFFF (plus a per-output twist, so that
// every value is distinct enough to catch a layout error).
inline std::vector<uint16_t> CoordinateGrid(int points, int inputs, int outputs)
{
    int64_t nodes = 1;
    for (int i = 0; i < inputs; ++i)
        nodes *= points;
    std::vector<uint16_t> g(size_t(nodes * outputs));
    for (int64_t n = 0; n < nodes; ++n) {
        std::vector<int> idx(static_cast<size_t>(inputs));
        int64_t rest = n;
        for (int i = inputs - 1; i >= 0; --i) {
            idx[size_t(i)] = int(rest % points);
            rest /= points;
        }
        for (int c = 0; c < outputs; ++c) {
            const int coord = idx[size_t(c % inputs)];
            g[size_t(n * outputs + c)] = uint16_t(std::lround(coord * 65535.0 / (points - 1)));
        }
    }
    return g;
}

// An element of a version 4 LUT: curves (each a complete 'curv'/'para' tag
// body), a matrix with offsets, or a grid.
struct V4Lut {
    const char* type = "mAB ";
    unsigned inputs = 3;
    unsigned outputs = 3;
    std::vector<QByteArray> bCurves;
    bool hasMatrix = false;
    double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::vector<QByteArray> mCurves;
    bool hasGrid = false;
    unsigned gridPoints[16] = {};
    unsigned precision = 2;
    std::vector<uint16_t> grid; // written as words (precision 2) or bytes (precision 1)
    bool truncateGridHeader = false;
    std::vector<QByteArray> aCurves;
};

inline QByteArray V4LutTag(const V4Lut& l)
{
    BE b;
    b.base(l.type).u8(l.inputs).u8(l.outputs).u16(0);
    const int offsetsAt = b.size();
    b.zeros(20);
    uint32_t off[5] = {0, 0, 0, 0, 0};
    auto curves = [&](const std::vector<QByteArray>& set, uint32_t& o) {
        if (set.empty())
            return;
        o = uint32_t(b.size());
        for (const auto& c : set)
            b.raw(c).pad4();
    };
    curves(l.bCurves, off[0]);
    if (l.hasMatrix) {
        off[1] = uint32_t(b.size());
        for (double m : l.matrix)
            b.s15(m);
    }
    curves(l.mCurves, off[2]);
    if (l.hasGrid) {
        off[3] = uint32_t(b.size());
        for (unsigned g : l.gridPoints)
            b.u8(g);
        if (!l.truncateGridHeader) {
            b.u8(l.precision).u8(0).u8(0).u8(0);
            for (uint16_t v : l.grid) {
                if (l.precision == 1)
                    b.u8(v);
                else
                    b.u16(v);
            }
            b.pad4();
        }
    }
    // A truncated grid header ends the tag.
    if (!(l.hasGrid && l.truncateGridHeader))
        curves(l.aCurves, off[4]);
    QByteArray out = b.bytes;
    for (int i = 0; i < 5; ++i) {
        BE o;
        o.u32(off[i]);
        out.replace(offsetsAt + 4 * i, 4, o.bytes);
    }
    return out;
}

// ---- Profiles ---------------------------------------------------------------

struct Header {
    uint32_t size = 0; // 0: the built length
    uint32_t cmm = Sig("test");
    uint32_t version = 0x02100000;
    uint32_t deviceClass = Sig("mntr");
    uint32_t colorSpace = Sig("RGB ");
    uint32_t pcs = Sig("XYZ ");
    unsigned date[6] = {2021, 3, 14, 15, 9, 26};
    uint32_t magic = Sig("acsp");
    uint32_t platform = Sig("APPL");
    uint32_t flags = 0;
    uint32_t manufacturer = Sig("none");
    uint32_t model = 0x12345678;
    uint32_t attributes[2] = {0xA0B0C0D0, 0x01020304};
    uint32_t intent = 0;
    double illuminant[3] = {0.9642, 1.0, 0.8249};
    uint32_t creator = Sig("fixt");
    uint8_t id[16] = {};
};

struct Tag {
    uint32_t sig;
    QByteArray data;
    // Another tag's index whose data block this tag shares (-1: its own block).
    int shareWith = -1;
};

// Lays the profile out: header, count, table, then each tag's data on a 4-byte
// boundary, `gap` extra zero bytes after each block (0 for the tight layout).
inline QByteArray BuildProfile(const Header& h, const std::vector<Tag>& tags, int gap = 0)
{
    BE b;
    b.u32(0).u32(h.cmm).u32(h.version).u32(h.deviceClass).u32(h.colorSpace).u32(h.pcs);
    for (unsigned d : h.date)
        b.u16(d);
    b.u32(h.magic).u32(h.platform).u32(h.flags).u32(h.manufacturer).u32(h.model);
    b.u32(h.attributes[0]).u32(h.attributes[1]).u32(h.intent);
    b.s15(h.illuminant[0]).s15(h.illuminant[1]).s15(h.illuminant[2]);
    b.u32(h.creator);
    for (uint8_t v : h.id)
        b.u8(v);
    b.zeros(28);
    b.u32(uint32_t(tags.size()));
    const int tableAt = b.size();
    b.zeros(int(12 * tags.size()));
    std::vector<uint32_t> offsets(tags.size()), sizes(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].shareWith >= 0) {
            offsets[i] = offsets[size_t(tags[i].shareWith)];
            sizes[i] = sizes[size_t(tags[i].shareWith)];
            continue;
        }
        b.pad4();
        offsets[i] = uint32_t(b.size());
        sizes[i] = uint32_t(tags[i].data.size());
        b.raw(tags[i].data).zeros(gap);
    }
    b.pad4();
    QByteArray out = b.bytes;
    for (size_t i = 0; i < tags.size(); ++i) {
        BE e;
        e.u32(tags[i].sig).u32(offsets[i]).u32(sizes[i]);
        out.replace(tableAt + int(12 * i), 12, e.bytes);
    }
    BE sz;
    sz.u32(h.size ? h.size : uint32_t(out.size()));
    out.replace(0, 4, sz.bytes);
    return out;
}

// Reads a big-endian number out of a byte block.
inline uint32_t Get32(const QByteArray& b, int at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16)
           | (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
inline uint16_t Get16(const QByteArray& b, int at)
{
    return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}
inline void Put32(QByteArray& b, int at, uint32_t v)
{
    BE e;
    e.u32(v);
    b.replace(at, 4, e.bytes);
}

// One entry of a saved profile's tag table.
struct Entry {
    uint32_t sig = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

inline std::vector<Entry> TagTable(const QByteArray& profile)
{
    std::vector<Entry> t;
    const uint32_t n = Get32(profile, 128);
    for (uint32_t i = 0; i < n; ++i)
        t.push_back({Get32(profile, int(132 + 12 * i)), Get32(profile, int(136 + 12 * i)),
                     Get32(profile, int(140 + 12 * i))});
    return t;
}

// The bytes of one tag of a profile (empty when absent).
inline QByteArray TagBytes(const QByteArray& profile, uint32_t sig)
{
    for (const Entry& e : TagTable(profile))
        if (e.sig == sig)
            return profile.mid(int(e.offset), int(e.size));
    return QByteArray();
}

} // namespace IccFixture
