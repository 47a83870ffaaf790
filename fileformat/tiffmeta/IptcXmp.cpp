// IPTC IIM blocks (read into named datasets and written back from the
// document's "IPTC" section) and XMP packets (kept whole).

#include "fileformat/tiffmeta/TagsFileStruct.h"

#include <QBuffer>
#include <QDate>
#include <QTime>

#include <algorithm>

#include "fileformat/tiffmeta/TextDecoding_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

const QByteArray kUtf8Marker("\x1b%G", 3);
// Bit 15 of a dataset length marks an extended dataset; longer values are
// written with a 4-byte length.
constexpr int kMaxStandardLength = 0x7FFF;

PContainerNode childContainer(PContainerNode& root, const char* name)
{
    PContainerNode c = root.GetSubContainer(QByteArray(name));
    if (c.IsEmpty()) {
        c.SetName(name);
        root.AddNode(c);
    }
    return c;
}

bool isDateId(unsigned id)
{
    return id == 0x2001E || id == 0x20025 || id == 0x20037 || id == 0x2003E;
}

bool isTimeId(unsigned id)
{
    return id == 0x20023 || id == 0x20026 || id == 0x2003C || id == 0x2003F;
}

// The texts an entry is written as (one per dataset); `isText` false for an
// integer, which is written as a 16-bit number.
QStringList entryTexts(const QVariant& value, bool& isText)
{
    isText = true;
    const QByteArray type = value.typeName() ? QByteArray(value.typeName()) : QByteArray();
    if (type == "QVariantList") {
        QStringList texts;
        for (const QVariant& v : value.toList())
            texts << v.toString();
        return texts;
    }
    if (type == "int") {
        isText = false;
        return {};
    }
    if (type == "QDate")
        return {value.toDate().toString(QStringLiteral("yyyyMMdd"))};
    if (type == "QTime")
        return {value.toTime().toString(QStringLiteral("HHmmss")) + QStringLiteral("+0000")};
    return {value.toString()};
}

} // namespace

bool GetIPTCId(const std::pair<QByteArray, QVariant>& entry, unsigned& id)
{
    return IPTCIdForName(entry.first, id);
}

bool TagsFileStruct::ParseIPTC(PContainerNode root, QByteArray block)
{
    PContainerNode iptc = childContainer(root, "IPTC");
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite s(&buffer, BigEndian);
    bool utf8 = false;
    int64_t remaining = block.size();
    try {
        while (remaining > 4) {
            const uint16_t word = s.ReadWord();
            const unsigned dataset = s.GetChar();
            uint64_t length = s.ReadWord();
            int64_t header = 5;
            if (length & 0x8000) {
                const unsigned bytes = length & 0x7FFF;
                if (bytes > 4)  // no length of more than 32 bits: the block ends here
                    return false;
                length = 0;
                for (unsigned i = 0; i < bytes; ++i)
                    length = length << 8 | s.GetChar();
                header += bytes;
            }
            const int64_t left = remaining - header;
            const int64_t n = std::min<int64_t>(int64_t(length), left);
            int64_t consumed = n;
            if (word == 0x1C02 || word == 0x1C01) {
                const unsigned record = word & 0xFF;
                const unsigned id = record << 16 | dataset;
                PDataNode node = iptc.GetDataNode(QByteArray("Id"), QVariant(id));
                if (node.IsEmpty()) {
                    node.SetAttribute("Id", id);
                    iptc.AddNode(node);
                }
                if (dataset == 0) {
                    node.AddValue(int(s.ReadWord()));
                    // The number takes two bytes; a longer dataset is skipped to
                    // its end so that the next header is read where it is.
                    if (n > 2)
                        s.Skip(n - 2);
                    consumed = std::max<int64_t>(n, 2);
                } else {
                    const QByteArray data = s.Read(n);
                    if (data.size() != n)
                        return false;
                    if (record == 2) {
                        const int zero = data.indexOf('\0');
                        const QByteArray text = zero < 0 ? data : data.left(zero);
                        node.AddValue(utf8 ? QString::fromUtf8(text) : DecodeUnmarkedText(text));
                    } else if (dataset == 90) {
                        node.AddValue(data);
                        if (data == kUtf8Marker)
                            utf8 = true;
                    }
                }
                SetIPTCDescription(node);
            } else if (!s.Skip(n)) {
                return false;
            }
            remaining = left - consumed;
        }
    } catch (...) {
        return false;
    }
    return true;
}

bool TagsFileStruct::ParseXMP(PContainerNode root, QByteArray packet)
{
    PContainerNode xmp = childContainer(root, "XMP");
    xmp.AddNode(PDataNode("XMLPacket", packet));
    return true;
}

void TagsFileStruct::SetIPTCDescription(PDataNode node)
{
    const unsigned id = node.GetAttribute("Id").toUInt();
    const char* name = IPTCDatasetName(id);
    if (!name) {
        node.SetName(UnknownTagName(id));
        return;
    }
    node.SetName(name);
    const QVariant v0 = node.GetValue(0);
    // A repeated date or time dataset finds value 0 converted already; parsing
    // that again would turn it invalid.
    if (isDateId(id)) {
        node.SetAttribute("Length", 1u);
        node.SetValue(v0.type() == QVariant::Date ? v0
                                                  : QVariant(QDate::fromString(v0.toString(), QStringLiteral("yyyyMMdd"))));
    } else if (isTimeId(id)) {
        node.SetAttribute("Length", 1u);
        node.SetValue(v0.type() == QVariant::Time
                          ? v0
                          : QVariant(QTime::fromString(v0.toString().left(6), QStringLiteral("HHmmss"))));
    }
}

QByteArray TagsFileStruct::WriteIPTC(const shared_ptr<MetaData>& metadata)
{
    QByteArray out;
    if (!metadata)
        return out;
    const MetaDataSection::ptr_t& section = metadata->GetSection("IPTC");
    if (!section || section->values().empty())
        return out;

    // Texts go out as UTF-8; other programs read a block without the 1:90
    // marker as Latin-1, so it is written whenever a text is not plain ASCII.
    bool utf8 = section->GetValue("CodeCharacterSet").toByteArray() == kUtf8Marker;
    for (const auto& entry : section->values()) {
        unsigned id;
        if (utf8 || !GetIPTCId(entry, id))
            continue;
        bool isText;
        for (const QString& t : entryTexts(entry.second, isText))
            utf8 = utf8 || !IsAsciiText(t);
    }

    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite s(&buffer, BigEndian);
    if (utf8) {
        s.WriteWord(0x1C01);
        s.PutChar(90);
        s.WriteWord(uint16_t(kUtf8Marker.size()));
        s.WriteBuffer(reinterpret_cast<const unsigned char*>(kUtf8Marker.constData()), kUtf8Marker.size());
    }
    for (const auto& entry : section->values()) {
        unsigned id;
        if (!GetIPTCId(entry, id))
            continue;
        const uint16_t word = uint16_t(0x1C00 | (id >> 16));
        const unsigned char dataset = static_cast<unsigned char>(id & 0xFF);
        bool isText;
        const QStringList texts = entryTexts(entry.second, isText);
        if (!isText || dataset == 0) {
            // A version dataset holds a 16-bit number, never text (its reader
            // takes two bytes whatever the length says).
            const QVariantList numbers =
                entry.second.type() == QVariant::List ? entry.second.toList() : QVariantList{entry.second};
            for (const QVariant& number : numbers) {
                s.WriteWord(word);
                s.PutChar(dataset);
                s.WriteWord(2);
                s.WriteWord(uint16_t(number.toInt()));
            }
            continue;
        }
        for (const QString& t : texts) {
            const QByteArray bytes = utf8 ? t.toUtf8() : t.toLocal8Bit();
            s.WriteWord(word);
            s.PutChar(dataset);
            if (bytes.size() > kMaxStandardLength) {
                s.WriteWord(0x8004);
                s.WriteLong(uint32_t(bytes.size()));
            } else {
                s.WriteWord(uint16_t(bytes.size()));
            }
            s.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        }
    }
    buffer.close();
    return out;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
