// The text tag types: 'text', 'desc' (version 2 text description) and 'mluc'
// (version 4 multi-localised Unicode).
#include <algorithm>
#include <memory>
#include <vector>

#include <QtGlobal>

#include "cmm/TagStream_p.h"
#include "cmm/TagTypeIO_p.h"
#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

namespace {

// A type field that reads 'cprt' is taken for 'text': some old writers put the
// tag signature there.
constexpr icTagTypeSignature kCopyrightAsType = icSigCopyrightTag;

// Longest 'mluc' record read, in bytes.
constexpr uint32_t kMaxMlucBytes = 20480;

constexpr uint16_t kLanguageEn = 0x656E; // 'en'
constexpr uint16_t kCountryUS = 0x5553;  // 'US'

// Bytes up to the first zero byte, as UTF-8.
QString TextUpToZero(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), end < 0 ? bytes.size() : end);
}

QString* ReadPlainText(QDataStream& s, unsigned long size)
{
    if (size == 8)
        return new QString();
    const int64_t length = static_cast<int64_t>(size) - 8;
    if (size < 8 || length > BytesRemaining(s)) {
        MarkCorrupt(s);
        qCritical("Invalid plane text structure\n");
        return nullptr;
    }
    QByteArray bytes(static_cast<int>(length), '\0');
    if (!ReadBlock(s, bytes.data(), length)) {
        MarkCorrupt(s);
        qCritical("Invalid plane text structure\n");
        return nullptr;
    }
    return new QString(TextUpToZero(bytes));
}

QString* ReadTextDescription(QDataStream& s, unsigned long size)
{
    quint32 count = 0;
    s >> count;
    // The Unicode and ScriptCode parts that follow the ASCII text are not read.
    if (size < 12 || count > size - 12 || s.status() != QDataStream::Ok || count > BytesRemaining(s)) {
        MarkCorrupt(s);
        qCritical("Invalid TextDescriptionType structure\n");
        return nullptr;
    }
    if (count == 0)
        return new QString();
    QByteArray bytes(static_cast<int>(count), '\0');
    if (!ReadBlock(s, bytes.data(), count)) {
        MarkCorrupt(s);
        qCritical("Invalid TextDescriptionType structure\n");
        return nullptr;
    }
    return new QString(TextUpToZero(bytes));
}

// Takes the first record, replaced by a later English one, and stops at the first
// taken record for the United States. Past the common start this never fails:
// what cannot be read gives the empty text.
QString* ReadMultiLocalized(QDataStream& s, int64_t tagStart)
{
    quint32 records = 0;
    quint32 recordSize = 0;
    s >> records >> recordSize;
    if (recordSize != 12 || s.status() != QDataStream::Ok)
        return new QString();

    bool taken = false;
    quint32 length = 0;
    quint32 offset = 0;
    for (quint32 i = 0; i < records; ++i) {
        quint16 language = 0, country = 0;
        quint32 len = 0, off = 0;
        s >> language >> country >> len >> off;
        // A record count beyond the data stops at the end of the tag.
        if (s.status() != QDataStream::Ok)
            break;
        if (!taken || language == kLanguageEn) {
            taken = true;
            length = len;
            offset = off;
            if (country == kCountryUS)
                break;
        }
    }
    if (s.status() != QDataStream::Ok || !taken || length == 0 || offset == 0)
        return new QString();
    if (!SeekTo(s, tagStart + offset))
        return new QString();
    // The text is cut at 20480 bytes and at the end of the tag.
    const int64_t bytes = std::min<int64_t>({static_cast<int64_t>(std::min(length, kMaxMlucBytes)),
                                             BytesRemaining(s)});
    const int units = static_cast<int>(bytes / 2);
    std::vector<ushort> text(static_cast<size_t>(units), 0);
    for (int i = 0; i < units; ++i) {
        quint16 u = 0;
        s >> u;
        text[static_cast<size_t>(i)] = u;
    }
    return new QString(reinterpret_cast<const QChar*>(text.data()), units);
}

bool WritePlainText(QDataStream& s, const QString& text)
{
    // The local 8-bit encoding of this program is UTF-8.
    const QByteArray bytes = text.toUtf8();
    return WriteTagBase(s, icSigTextType) && WriteBlock(s, bytes.constData(), bytes.size())
           && WriteBlock(s, "", 1);
}

bool WriteTextDescription(QDataStream& s, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!WriteTagBase(s, icSigTextDescriptionType))
        return false;
    s << quint32(bytes.size() + 1);
    // The ASCII text with its terminating zero, then empty Unicode (language code
    // 4, count 4) and ScriptCode (code 2, count 1, text 67) parts.
    static const char zeros[78] = {};
    return WriteBlock(s, bytes.constData(), bytes.size()) && WriteBlock(s, "", 1) && WriteBlock(s, zeros, 78);
}

bool WriteMultiLocalized(QDataStream& s, const QString& text)
{
    if (!WriteTagBase(s, icSigMultiLocalizedUnicodeType))
        return false;
    // One (en, US) record whose text starts 28 bytes into the tag.
    s << quint32(1) << quint32(12) << quint16(kLanguageEn) << quint16(kCountryUS)
      << quint32(static_cast<uint32_t>(text.size()) * 2u) << quint32(28);
    for (const QChar c : text)
        s << quint16(c.unicode());
    return s.status() == QDataStream::Ok;
}

} // namespace

QString* LoadTextTag(sTagIO& io, unsigned long size)
{
    QDataStream& s = *io.stream;
    const int64_t tagStart = DevicePos(s);
    icTagTypeSignature type = 0;
    if (!ReadTagBase(s, type))
        return nullptr;
    switch (type) {
    case icSigTextType:
    case kCopyrightAsType:
        return ReadPlainText(s, size);
    case icSigTextDescriptionType:
        return ReadTextDescription(s, size);
    case icSigMultiLocalizedUnicodeType:
        return ReadMultiLocalized(s, tagStart);
    default:
        ReportBadTagType(s, type);
        return nullptr;
    }
}

bool SaveTextTag(sTagIO& io, const QString& text)
{
    QDataStream& s = *io.stream;
    const bool v4 = io.profile && io.profile->IsVersion4();
    if (io.signature == icSigCharTargetTag || (!v4 && io.signature == icSigCopyrightTag))
        return WritePlainText(s, text);
    return v4 ? WriteMultiLocalized(s, text) : WriteTextDescription(s, text);
}

} // namespace CMM
} // namespace Ombri
