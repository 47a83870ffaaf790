#pragma once
// Small TIFF structures built byte by byte in either byte order, and helpers to
// read them back through the directory engine.

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

namespace OmbriTest {

using Ombri::Document::FileFormat::BaseReadWrite;
using Ombri::Document::FileFormat::PContainerNode;
using Ombri::Document::FileFormat::PDataNode;
using Ombri::Document::FileFormat::TagsFileStruct;

class TiffBytes {
public:
    explicit TiffBytes(bool bigEndian) : m_be(bigEndian) {}

    bool bigEndian() const { return m_be; }
    unsigned short order() const { return m_be ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian; }
    size_t size() const { return size_t(m_b.size()); }

    void u8(unsigned v) { m_b.append(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v)
    {
        if (m_be) {
            u8(v >> 8);
            u8(v);
        } else {
            u8(v);
            u8(v >> 8);
        }
    }
    void u32(uint32_t v)
    {
        if (m_be) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    }
    void bytes(const QByteArray& b) { m_b.append(b); }
    void pad(size_t to)
    {
        while (size() < to)
            m_b.append('\0');
    }
    void put32At(size_t at, uint32_t v)
    {
        TiffBytes t(m_be);
        t.u32(v);
        for (int i = 0; i < 4; ++i)
            m_b[int(at) + i] = t.m_b[i];
    }

    // "II"/"MM", 42, first directory offset.
    void header(uint32_t first)
    {
        bytes(m_be ? QByteArray("MM") : QByteArray("II"));
        u16(42);
        u32(first);
    }
    // An entry whose value field is a 32-bit number (an offset or a LONG).
    void entry(unsigned tag, unsigned type, uint32_t count, uint32_t field)
    {
        u16(tag);
        u16(type);
        u32(count);
        u32(field);
    }
    // An entry with one SHORT (left-justified in the field).
    void shortEntry(unsigned tag, unsigned value)
    {
        u16(tag);
        u16(3);
        u32(1);
        u16(value);
        u16(0);
    }
    // An entry with up to four bytes in its field.
    void inlineBytes(unsigned tag, unsigned type, const QByteArray& b)
    {
        u16(tag);
        u16(type);
        u32(uint32_t(b.size()));
        QByteArray f = b.left(4);
        f.append(QByteArray(4 - f.size(), '\0'));
        bytes(f);
    }
    // A directory of entries written by `fill`, then the next offset.
    template <typename F>
    void directory(unsigned entries, F&& fill, uint32_t next)
    {
        u16(entries);
        fill();
        u32(next);
    }

    QByteArray data() const { return m_b; }

private:
    bool m_be;
    QByteArray m_b;
};

// A stream over bytes in memory, kept alive with its buffer.
struct TiffStream {
    explicit TiffStream(const QByteArray& bytes, unsigned short order = BaseReadWrite::BigEndian)
        : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        tags = std::make_unique<TagsFileStruct>(&buffer, order);
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TagsFileStruct> tags;
};

// Reads the metadata tree of `bytes`; `ok` receives ReadMetaData's result.
inline PContainerNode readTree(const QByteArray& bytes, bool* ok = nullptr)
{
    TiffStream s(bytes);
    PContainerNode root;
    const bool r = s.tags->ReadMetaData(root);
    if (ok)
        *ok = r;
    return root;
}

} // namespace OmbriTest
