/*
 * Reads, holds and writes ICC colour profiles. Loading copies the header fields into the object,
 * checks the tag table against both the declared size and the bytes present, and only then has
 * Tag2ClassAction turn tag data into objects stored by signature. The media white and black points
 * are derived from those tags, so they are refreshed once loading ends, or when SetTag changes a
 * tag they depend on. Saving goes the other way: it builds the whole profile in memory, patches in
 * the table, size and ID once they are known, and then writes the bytes out in one go.
 */
#include "cmm/cProfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QtGlobal>

#include "cmm/ChromaticAdaptation.h"
#include "cmm/IccRecords.h"
#include "cmm/ProfileQueries.h"
#include "cmm/Tag2ClassAction.h"
#include "cmm/TagStream_p.h"

namespace Ombri {
namespace CMM {

namespace {

// Name of a profile in messages.
QByteArray MessageName(const QString& name)
{
    // Decomposed form splits an accented letter into its base letter and a combining mark, so
    // names that differ only in how accents are composed give the same bytes in messages.
    return name.normalized(QString::NormalizationForm_D).toUtf8();
}

// What is read of a profile beyond its header arrives in pieces of this size, so
// that a size field larger than the data allocates no more than the data.
constexpr int kReadPiece = 1 << 20;

void PutBigEndian32(char* at, uint32_t v)
{
    at[0] = static_cast<char>(v >> 24);
    at[1] = static_cast<char>(v >> 16);
    at[2] = static_cast<char>(v >> 8);
    at[3] = static_cast<char>(v);
}

// The bytes are read as unsigned because a signed char of 0x80 would extend to 0xFFFFFF80 and
// overwrite the higher bytes; 00 00 00 80 must give 128. Widening to 32 bits comes before the
// shift, so a top byte above 0x7F does not shift into the sign bit of an int.
uint32_t GetBigEndian32(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// The current time, in whole seconds: what the header holds of it.
QDateTime NowUtcSeconds()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QTime t = now.time();
    // Dropping the milliseconds keeps the value in memory equal to what a saved header can
    // represent.
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

// The bytes a tag occupies, with `end` one past the last. 64-bit bounds hold the sum of a 32-bit
// offset and a 32-bit size without wrapping.
struct TagRange {
    icTagSignature sig;
    uint64_t begin;
    uint64_t end;
};

} // namespace

cProfile::cProfile() : created(NowUtcSeconds()) {}

// The map owns its objects. They are untyped pointers, so the signature is what tells
// Tag2ClassAction how to free one.
cProfile::~cProfile()
{
    for (auto& entry : tags)
        Tag2ClassAction(entry.first, TagFree, entry.second, 0);
}

// Takes ownership of `object`, which must have the type that belongs to `signature`. One object
// must not be stored under two signatures, since the destructor frees it once per entry. Passing
// the pointer already stored frees nothing and only refreshes the members. `skipMembers` is for
// bulk loading, where the derived points are computed once at the end.
void cProfile::SetTag(icTagSignature signature, void* object, bool skipMembers)
{
    const auto it = tags.find(signature);
    if (it != tags.end() && it->second != object) {
        Tag2ClassAction(signature, TagFree, it->second, 0);
        it->second = nullptr;
    }
    // A null object removes the tag: every reader of the map expects an object.
    if (!object) {
        if (it != tags.end())
            tags.erase(it);
    } else {
        tags[signature] = object;
    }
    // These three tags feed the derived points. The refresh comes after the map is updated, so
    // removing the white point tag puts the member back to D50.
    if (!skipMembers
        && (signature == icSigMediaWhitePointTag || signature == icSigMediaBlackPointTag
            || signature == icSigChromaticAdaptationTag))
        InitMemberTags(signature);
}

// The profile keeps ownership: the pointer is valid until SetTag replaces or removes the tag, or
// the profile is destroyed. The caller casts it to the type that goes with the signature.
const void* cProfile::Tag(icTagSignature signature) const
{
    const auto it = tags.find(signature);
    return it == tags.end() ? nullptr : it->second;
}

// Recomputes the media points from the tags. `signature` names the tag that changed; a value that
// is none of the three, such as 0xFFFFFFFF after a load, refreshes both points. The result depends
// on the version, and for version 4 possibly also on the device class, flags and illuminant, so
// those must be set before the call.
void cProfile::InitMemberTags(icTagSignature signature)
{
    const bool v4 = IsVersion4();
    // Below version 4 the points are used as stored, so a change of the adaptation tag has no
    // effect on them.
    if (signature == icSigChromaticAdaptationTag && !v4)
        return;
    const auto* white = static_cast<const sCIEXYZ*>(Tag(icSigMediaWhitePointTag));
    const auto* black = static_cast<const sCIEXYZ*>(Tag(icSigMediaBlackPointTag));
    // A version 4 profile adapts both points below, so both are first taken afresh
    // from their tags; otherwise the point that was not asked for would be adapted
    // a second time.
    if (v4 || signature != icSigMediaBlackPointTag)
        mediaWhitePoint = white ? *white : sCIEXYZ::D50();
    if (v4 || signature != icSigMediaWhitePointTag)
        mediaBlackPoint = black ? *black : sCIEXYZ(0.0f, 0.0f, 0.0f);
    if (!v4)
        return;

    // Version 4 files store the points adapted to D50; the members hold the
    // actual media points. Without an inverse the stored points are kept.
    mat33real_t adaptation;
    // The points must already hold the stored values here, because without an adaptation tag this
    // call may derive the matrix from mediaWhitePoint.
    ProfileAdaptationMatrix(*this, adaptation);
    mat33real_t inverse;
    if (!InvertMatrix(adaptation, inverse))
        return;
    // The adaptation matrix leads from the actual media colours to the D50-based ones, so its
    // inverse takes the stored points back.
    for (sCIEXYZ* p : {&mediaWhitePoint, &mediaBlackPoint}) {
        vec3real_t v;
        v[0] = p->X;
        v[1] = p->Y;
        v[2] = p->Z;
        const vec3real_t r = inverse * v;
        *p = sCIEXYZ(r[0], r[1], r[2]);
    }
}

// An explicit adaptation tag wins. Without one, a matrix from the media white point to the
// illuminant is computed for display profiles and for those with bit 0 of the flags set; other
// profiles get the identity.
void ProfileAdaptationMatrix(const cProfile& profile, mat33real_t& out)
{
    if (const auto* chad = static_cast<const mat33real_t*>(profile.Tag(icSigChromaticAdaptationTag))) {
        out = *chad;
        return;
    }
    out = mat33real_t::Identity();
    if (profile.deviceClass == icSigDisplayClass || (profile.flags & 1u) != 0) {
        mat33real_t m;
        // The result goes through a temporary, so that `out` stays the identity when no matrix can
        // be computed.
        if (AdaptationMatrix(m, profile.mediaWhitePoint, profile.illuminant, nullptr))
            out = m;
    }
}

bool cProfile::IsIntentSupported(icRenderingIntent intent, eUsedDirection direction) const
{
    // A device link holds one fixed transform, so only the intent named in its header counts and
    // the direction is not looked at.
    if (deviceClass == icSigLinkClass)
        return renderingIntent == static_cast<uint32_t>(intent);
    // The unsigned cast turns a negative value into a large one, so a single comparison guards
    // both ends of the table index below.
    if (static_cast<unsigned>(direction) >= 3) {
        qCritical("Unexpected direction (%d)\n", static_cast<int>(direction));
        return false;
    }
    // The intent indexes a table of four: anything else offers nothing.
    if (static_cast<unsigned>(intent) >= 4) {
        qCritical("Unexpected intent (%d)\n", static_cast<int>(intent));
        return false;
    }
    if (HasTag(IntentTags[direction][intent]))
        return true;
    // Without a table for this intent, matrix and curve tags will do: they are not tied to an
    // intent, so they serve any of the four.
    return HasMatrixShaperTags(*this);
}

bool cProfile::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString msg = QStringLiteral("Failed to open file %1: %2\n").arg(path, file.errorString());
        qCritical("%s", msg.toLocal8Bit().constData());
        return false;
    }
    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::BigEndian);
    return Load(stream, path);
}

// The block is not copied, so it must stay valid and unchanged until the call returns. A null
// pointer counts as an empty block and fails at the header.
bool cProfile::Load(const unsigned char* data, unsigned long size)
{
    // Nothing past the largest profile can matter; the block is read in place.
    const unsigned long used = data ? std::min<unsigned long>(size, kMaxProfileSize) : 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(used));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    return Load(stream, QStringLiteral("MemoryBlock"));
}

// Works in stages: header, remaining bytes, tag table, overlaps, and last the tag objects. No tag
// is parsed until the whole table has passed, so the readers can rely on ranges that lie inside
// the data.
bool cProfile::Load(QDataStream& stream, QString name)
{
    const QByteArray msgName = MessageName(name);
    auto fail = [&](bool logStructure) {
        MarkCorrupt(stream);
        if (logStructure)
            qCritical("Corrupted '%s' profile structure\n", msgName.constData());
        return false;
    };

    icHeader header;
    stream >> header;
    if (stream.status() != QDataStream::Ok || header.size < icHeaderSize) {
        MarkCorrupt(stream);
        qCritical("Invalid '%s' profile header\n", msgName.constData());
        return false;
    }
    if (header.size > kMaxProfileSize) {
        MarkCorrupt(stream);
        qCritical("Invalid '%s' profile header: size %u is above the limit of %u bytes\n", msgName.constData(),
                  static_cast<unsigned>(header.size), static_cast<unsigned>(kMaxProfileSize));
        return false;
    }

    // From here on the object changes. A load that fails later returns false but leaves the new
    // header values, and any tags read by then, in place.
    deviceClass = header.deviceClass;
    colorSpace = header.colorSpace;
    pcs = header.pcs;
    renderingIntent = header.renderingIntent;
    Set(illuminant, header.illuminant);
    version = header.version;
    flags = header.flags;
    attributes = (uint64_t(header.attributes[0]) << 32) | header.attributes[1];
    cmmId = header.cmmId;
    platform = header.platform;
    manufacturer = header.manufacturer;
    model = header.model;
    creator = header.creator;
    Set(created, header.date);
    profileId = header.profileID;

    // The rest of the profile, as far as the data reaches. The header bytes are
    // not needed again (no tag may start inside them) and stay zero.
    QByteArray image(static_cast<int>(icHeaderSize), '\0');
    const int64_t declared = header.size;
    // With a declared size of 2,500,000, the image grows from the 128 header bytes by two full
    // pieces to 2,097,280 and then by the last 402,720. If the data ends early, the loop stops
    // after at most one piece too many.
    while (image.size() < declared) {
        const int want = static_cast<int>(std::min<int64_t>(kReadPiece, declared - image.size()));
        const int at = image.size();
        image.resize(at + want);
        const int got = stream.readRawData(image.data() + at, want);
        if (got < want) {
            // A read error returns -1, which must not shrink the image below what was already
            // read.
            image.resize(at + std::max(got, 0));
            break;
        }
    }
    // What the data holds of the profile; a short profile is not an error as long
    // as every tag lies inside the data.
    const int64_t available = image.size();
    // A short read leaves an error status on the stream, though a profile with missing trailing
    // bytes may still load.
    stream.resetStatus();

    if (available < icTagTableOffset) {
        qCritical("Profile '%s' ends before its tag count (%lld of %u bytes)\n", msgName.constData(),
                  static_cast<long long>(available), static_cast<unsigned>(header.size));
        return fail(true);
    }
    // A count above 0x7FFFFFFF turns negative here and is rejected below along with zero.
    const int32_t count = static_cast<int32_t>(GetBigEndian32(image.constData() + icTagCountOffset));
    // Computed in 64 bits so that a huge count cannot wrap. Ten tags give 132 + 12 * 10 = 252, the
    // first offset at which tag data may start.
    const int64_t tableEnd = int64_t(icTagTableOffset) + int64_t(icTagEntrySize) * std::max<int32_t>(count, 0);
    if (count <= 0 || tableEnd > declared) {
        qCritical("Invalid tag count %d of '%s' profile (profile size %u)\n", int(count), msgName.constData(),
                  static_cast<unsigned>(header.size));
        return fail(true);
    }
    if (tableEnd > available) {
        qCritical("Tag table of '%s' profile (%d entries) runs past the end of the data (%lld bytes)\n",
                  msgName.constData(), int(count), static_cast<long long>(available));
        return fail(true);
    }

    std::vector<icTag> entries(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const char* at = image.constData() + icTagTableOffset + int64_t(icTagEntrySize) * i;
        icTag& e = entries[static_cast<size_t>(i)];
        e.sig = GetBigEndian32(at);
        e.offset = GetBigEndian32(at + 4);
        e.size = GetBigEndian32(at + 8);
        if (e.offset < icHeaderSize || e.size == 0) {
            qCritical("Invalid icTags%d[%X], offset: %d, size: %d\n", int(i + 1), static_cast<unsigned>(e.sig),
                      static_cast<int>(e.offset), static_cast<int>(e.size));
            return fail(true);
        }
        // The sum needs 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
        // and pass the range checks.
        const uint64_t end = uint64_t(e.offset) + e.size;
        if (e.offset < tableEnd) {
            qCritical("Tag %X of '%s' profile starts inside the header or tag table: offset %u, table end %lld\n",
                      static_cast<unsigned>(e.sig), msgName.constData(), static_cast<unsigned>(e.offset),
                      static_cast<long long>(tableEnd));
            return fail(true);
        }
        if (end > uint64_t(declared)) {
            qCritical("Tag %X of '%s' profile lies outside the profile size: offset %u, size %u, profile %u bytes\n",
                      static_cast<unsigned>(e.sig), msgName.constData(), static_cast<unsigned>(e.offset),
                      static_cast<unsigned>(e.size), static_cast<unsigned>(header.size));
            return fail(true);
        }
        // The declared size may exceed the bytes present, so a tag can pass the check above and
        // still be cut off.
        if (end > uint64_t(available)) {
            qCritical("Tag %X of '%s' profile lies past the end of the data: offset %u, size %u, data %lld bytes\n",
                      static_cast<unsigned>(e.sig), msgName.constData(), static_cast<unsigned>(e.offset),
                      static_cast<unsigned>(e.size), static_cast<long long>(available));
            return fail(true);
        }
    }

    // Two tags may share one block of data, but no tag may reach into another.
    std::vector<TagRange> ranges;
    ranges.reserve(entries.size());
    for (const icTag& e : entries)
        ranges.push_back({e.sig, e.offset, uint64_t(e.offset) + e.size});
    std::sort(ranges.begin(), ranges.end(), [](const TagRange& a, const TagRange& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    // Comparing neighbours is enough: while the pairs pass, the ends never decrease, so a range
    // that clears its predecessor clears the earlier ones too. 200-300 twice is a shared block and
    // 300-340 after it is fine, but 250-260 after 200-300 is rejected.
    for (size_t i = 1; i < ranges.size(); ++i) {
        const TagRange& prev = ranges[i - 1];
        const TagRange& cur = ranges[i];
        const bool same = cur.begin == prev.begin && cur.end == prev.end;
        if (!same && cur.begin < prev.end) {
            qCritical("Tags %X and %X of '%s' profile overlap: bytes %llu-%llu and %llu-%llu\n",
                      static_cast<unsigned>(prev.sig), static_cast<unsigned>(cur.sig), msgName.constData(),
                      static_cast<unsigned long long>(prev.begin), static_cast<unsigned long long>(prev.end),
                      static_cast<unsigned long long>(cur.begin), static_cast<unsigned long long>(cur.end));
            return fail(true);
        }
    }

    for (const icTag& e : entries) {
        // Each reader sees only its own tag's bytes.
        QBuffer tagDevice;
        // The buffer refers to the bytes of `image` without copying them, so `image` must not be
        // resized or changed while tags are being read.
        tagDevice.setData(QByteArray::fromRawData(image.constData() + e.offset, static_cast<int>(e.size)));
        tagDevice.open(QIODevice::ReadOnly);
        QDataStream tagStream(&tagDevice);
        tagStream.setByteOrder(QDataStream::BigEndian);
        sTagIO io;
        io.profile = this;
        io.stream = &tagStream;
        io.signature = e.sig;
        // The stream starts at the tag itself, so positions count from the tag's first byte and
        // not from the start of the profile.
        io.offset = 0;
        void* object = Tag2ClassAction(e.sig, TagLoad, &io, e.size);
        if (!object) {
            qCritical("Tag %X of '%s' profile cannot be read: offset %u, size %u\n", static_cast<unsigned>(e.sig),
                      msgName.constData(), static_cast<unsigned>(e.offset), static_cast<unsigned>(e.size));
            return fail(true);
        }
        // The map takes over the object. If the table repeats a signature, the later entry
        // replaces the earlier one, whose object is freed. The derived points wait for the end
        // because their tags can come in any order.
        SetTag(e.sig, object, true);
    }

    InitMemberTags(0xFFFFFFFF);
    return true;
}

// Replaces the buffer's contents. On success the buffer stays open for the caller; on failure it
// is closed, possibly after part of the data was written. An open buffer is closed first because
// it cannot be opened again in another mode.
bool cProfile::Save(QBuffer& buffer) const
{
    if (buffer.isOpen())
        buffer.close();
    if (!buffer.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    const bool ok = Save(stream);
    if (!ok)
        buffer.close();
    return ok;
}

bool cProfile::Save(QDataStream& stream) const
{
    // The profile is laid out in memory first: the tag table, the size and the
    // profile ID are patched there, and the caller's stream receives the finished
    // bytes at once. Nothing of the profile object changes.
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::ReadWrite);
    QDataStream ws(&device);
    ws.setByteOrder(QDataStream::BigEndian);

    icHeader header;
    // The final size is unknown until the tags are written; it is patched in at the end.
    header.size = 0;
    header.cmmId = cmmId;
    header.version = version;
    header.deviceClass = deviceClass;
    header.colorSpace = colorSpace;
    header.pcs = pcs;
    Set(header.date, created);
    header.magic = icMagicNumber;
    header.platform = platform;
    header.flags = flags;
    header.manufacturer = manufacturer;
    header.model = model;
    header.attributes[0] = static_cast<uint32_t>(attributes >> 32);
    header.attributes[1] = static_cast<uint32_t>(attributes);
    header.renderingIntent = renderingIntent;
    Set(header.illuminant, illuminant);
    header.creator = creator;
    ws << header;

    ws << quint32(tags.size());
    const int64_t tableBytes = int64_t(icTagEntrySize) * int64_t(tags.size());
    // Zeros reserve the room of the table, so that the first tag lands behind it and its offset is
    // already final.
    const std::vector<char> emptyTable(static_cast<size_t>(tableBytes), 0);
    if (!WriteBlock(ws, emptyTable.data(), tableBytes))
        return false;

    std::vector<icTag> table;
    table.reserve(tags.size());
    // Each entry gets its own block, so two tags that shared data in a loaded file are written as
    // separate copies.
    for (const auto& entry : tags) {
        const int64_t offset = device.pos();
        sTagIO io;
        io.profile = this;
        io.stream = &ws;
        io.signature = entry.first;
        io.offset = static_cast<uint32_t>(offset);
        io.data = entry.second;
        if (!Tag2ClassAction(entry.first, TagSave, &io, 0))
            return false;
        // The size is taken from the stream position, so a tag writer must leave the stream at the
        // end of its data. It is measured before the padding, which therefore does not count: a
        // tag from 252 to 270 is recorded with size 18.
        const int64_t end = device.pos();
        // A tag that wrote nothing could not be read back.
        if (end <= offset || ws.status() != QDataStream::Ok)
            return false;
        if (!WriteAlignment(ws))
            return false;
        table.push_back({entry.first, static_cast<uint32_t>(offset), static_cast<uint32_t>(end - offset)});
        if (!device.seek(device.size()))
            return false;
    }
    if (ws.status() != QDataStream::Ok || out.size() < int64_t(icTagTableOffset) + tableBytes)
        return false;

    char* bytes = out.data();
    for (size_t i = 0; i < table.size(); ++i) {
        char* at = bytes + icTagTableOffset + icTagEntrySize * i;
        PutBigEndian32(at, table[i].sig);
        PutBigEndian32(at + 4, table[i].offset);
        PutBigEndian32(at + 8, table[i].size);
    }
    // The size field is the first one of the header. It has to be filled in before the hash below,
    // which covers it.
    PutBigEndian32(bytes, static_cast<uint32_t>(out.size()));

    if (IsVersion4()) {
        // The profile ID is the MD5 of the profile with the flags, the rendering
        // intent and the ID itself set to zero.
        QByteArray hashed = out;
        // The fields are cleared in a copy only, so the saved profile keeps its real flags and
        // intent.
        std::memset(hashed.data() + icFlagsOffset, 0, 4);
        std::memset(hashed.data() + icRenderingIntentOffset, 0, 4);
        std::memset(hashed.data() + icProfileIdOffset, 0, 16);
        const QByteArray id = QCryptographicHash::hash(hashed, QCryptographicHash::Md5);
        // Only the written bytes receive the new ID; the profileId member keeps the value it had.
        std::memcpy(out.data() + icProfileIdOffset, id.constData(), 16);
    }

    return WriteBlock(stream, out.constData(), out.size());
}

} // namespace CMM
} // namespace Ombri
