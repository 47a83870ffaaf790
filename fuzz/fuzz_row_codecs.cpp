// Row codecs and the byte stream under them. The first byte picks what runs
// (its top bit the byte order), the next two a row length of 1 to 4096 bytes,
// the rest is the data:
//   0 RLE8, 1 RLE4, 2 BitFields32 and 3 BitFields16 with masks from the data,
//   4 BitFields16 and 5 BitFields32 with masks passed in, 6 PngZipCodec on a zlib
//   stream, 7 on raw deflate data: rows decoded until the data ends;
//   8 RLE8 and 9 PngZipCodec: the data encoded as rows and decoded back, equal;
//   10 Huffman tables (16 counts, values, then bits to decode) and 11 explicit
//   codes: decoding through the lookup table and by walking the tree agree;
//   12 byte stream: scalar, positional and buffer reads driven by the data.
// Nothing may crash, read or write out of bounds, or return more than a row.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/BitFields16.h"
#include "fileformat/BitFields32.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/HuffmanNode.h"
#include "fileformat/HuffmanTree.h"
#include "fileformat/PngZipCodec.h"
#include "fileformat/RLE4.h"
#include "fileformat/RLE8.h"

using namespace Ombri::Document::FileFormat;

namespace {

constexpr int kMaxRows = 256;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A stream over a copy of the data.
struct Input {
    Input(const uint8_t* data, size_t size, unsigned short order)
        : bytes(reinterpret_cast<const char*>(data), static_cast<int>(size)), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        stream = std::make_unique<BaseReadWrite>(&buffer, order);
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<BaseReadWrite> stream;
};

// Decodes rows until a short one, checking every count.
void decodeRows(Codecs::BaseCodec& codec, int length)
{
    std::vector<unsigned char> row(static_cast<size_t>(length));
    for (int r = 0; r < kMaxRows; ++r) {
        const int64_t got = codec.DecodeRow(row.data(), length);
        check(got >= 0 && got <= length);
        if (got < length)
            return;
    }
}

void runDecoder(int pick, const uint8_t* data, size_t size, unsigned short order, int length)
{
    Input in(data, size, order);
    BaseReadWrite* s = in.stream.get();
    try {
        std::unique_ptr<Codecs::BaseCodec> codec;
        switch (pick) {
        case 0:
            codec = std::make_unique<Codecs::RLE8>(s);
            break;
        case 1:
            codec = std::make_unique<Codecs::RLE4>(s);
            break;
        case 2:
            codec = std::make_unique<Codecs::BitFields32>(s);
            break;
        case 3:
            codec = std::make_unique<Codecs::BitFields16>(s);
            break;
        case 4: {
            const uint16_t r = s->ReadWord(), g = s->ReadWord(), b = s->ReadWord(), a = s->ReadWord();
            codec = std::make_unique<Codecs::BitFields16>(s, r, g, b, a);
            break;
        }
        case 5: {
            const uint32_t r = s->ReadLong(), g = s->ReadLong(), b = s->ReadLong(), a = s->ReadLong();
            codec = std::make_unique<Codecs::BitFields32>(s, r, g, b, a);
            break;
        }
        default:
            codec = std::make_unique<Codecs::PngZipCodec>(s, pick == 7, -1);
            break;
        }
        s->SetCodec(std::shared_ptr<Codecs::BaseCodec>(std::move(codec)));
        decodeRows(*s->Codec(), length);
    } catch (const FileFormatError&) {
        // damaged data: a clear error is the right answer
    }
}

// Encodes the data as rows, decodes them again and compares.
void roundTrip(int pick, const uint8_t* data, size_t size, int length)
{
    if (size == 0)
        return;
    const int level = pick == 9 ? static_cast<int>(data[0] % 11) - 1 : 0;
    QByteArray encoded;
    {
        QBuffer out(&encoded);
        out.open(QIODevice::WriteOnly);
        BaseReadWrite w(&out, BaseReadWrite::LittleEndian);
        std::unique_ptr<Codecs::BaseCodec> codec;
        if (pick == 8)
            codec = std::make_unique<Codecs::RLE8>(&w);
        else
            codec = std::make_unique<Codecs::PngZipCodec>(&w, false, level);
        for (size_t at = 0; at < size; at += static_cast<size_t>(length))
            codec->EncodeRow(data + at, static_cast<int>(std::min<size_t>(static_cast<size_t>(length), size - at)));
        codec->FlushData();
    }
    QBuffer in(&encoded);
    in.open(QIODevice::ReadOnly);
    BaseReadWrite r(&in, BaseReadWrite::LittleEndian);
    std::unique_ptr<Codecs::BaseCodec> codec;
    if (pick == 8)
        codec = std::make_unique<Codecs::RLE8>(&r);
    else
        codec = std::make_unique<Codecs::PngZipCodec>(&r, false, -1);
    std::vector<unsigned char> row(static_cast<size_t>(length));
    for (size_t at = 0; at < size; at += static_cast<size_t>(length)) {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), size - at));
        check(codec->DecodeRow(row.data(), n) == n);
        check(std::memcmp(row.data(), data + at, static_cast<size_t>(n)) == 0);
    }
}

// Walks one symbol from `node`, reading bits from `bits` at `pos`; -1 when the
// walk leaves the tree or the bits run out.
int walkSymbol(const HuffmanNode* node, const std::vector<int>& bits, size_t& pos)
{
    while (node && !node->isLeaf()) {
        if (pos >= bits.size())
            return -1;
        node = node->child(bits[pos++]);
    }
    return node ? node->value : -1;
}

void huffman(int pick, const uint8_t* data, size_t size)
{
    std::unique_ptr<HuffmanNode> root;
    HuffmanTree tree;
    size_t used = 0;
    if (pick == 10) {
        unsigned char counts[16] = {};
        unsigned char values[256] = {};
        std::memcpy(counts, data, std::min<size_t>(size, 16));
        used = std::min<size_t>(size, 16);
        size_t total = 0;
        for (unsigned char c : counts)
            total += c;
        const size_t v = std::min<size_t>({size - used, total, 256});
        std::memcpy(values, data + used, v);
        used += v;  // the rest are the bits to decode
        root.reset(HuffmanNode::BuildTree(counts, values));
        tree.BuildTree(counts, values);
        check((root == nullptr) == (tree.Root() == nullptr));
    } else {
        std::vector<unsigned short> codes;
        for (size_t i = 0; i + 1 < size && i < 512; i += 2)
            codes.push_back(static_cast<unsigned short>(data[i] | data[i + 1] << 8));
        used = std::min<size_t>(size, 512);
        root.reset(HuffmanNode::BuildTree(codes));
        check(root != nullptr);
    }
    std::vector<int> bits;
    for (size_t i = used; i < size; ++i)
        for (int b = 7; b >= 0; --b)
            bits.push_back((data[i] >> b) & 1);

    // Through the table (JPEG-style tables only) and by walking: the same symbols.
    size_t walked = 0, looked = 0;
    for (int n = 0; n < 4096 && root; ++n) {
        const size_t start = walked;
        const int byWalk = walkSymbol(root.get(), bits, walked);
        if (byWalk < 0 || walked == start)
            break;
        if (pick != 10)
            continue;
        int index = 0;
        for (int i = 0; i < 8; ++i)
            index = (index << 1) | (looked + i < bits.size() ? bits[looked + i] : 0);
        const HuffmanTableEntry* e = tree.Node(index);
        check(e->node != nullptr);
        int byTable;
        if (e->length) {
            byTable = e->symbol;
            looked += e->length;
        } else {
            looked += 8;
            byTable = walkSymbol(e->node, bits, looked);
        }
        check(byTable == (byWalk & 0xFF));
        check(looked == walked);
    }
}

void byteStream(const uint8_t* data, size_t size, unsigned short order)
{
    Input in(data, size, order);
    BaseReadWrite& s = *in.stream;
    unsigned char scratch[64];
    for (size_t step = 0; step < 64 && step < size; ++step) {
        const uint8_t op = data[step];
        uint64_t offset = static_cast<uint64_t>(data[(step + 1) % size]) << (op & 0x38);
        try {
            switch (op & 7) {
            case 0:
                s.ReadWord(offset);
                break;
            case 1:
                s.ReadLongLong();
                break;
            case 2:
                check(s.ReadBuffer(reinterpret_cast<uint24*>(scratch), op >> 4) <= (op >> 4));
                break;
            case 3:
                check(s.ReadBuffer(reinterpret_cast<uint32_t*>(scratch), (op >> 4), offset) <= (op >> 4));
                break;
            case 4:
                check(s.Read(static_cast<int64_t>(offset - 8)).size() <= static_cast<int>(size));
                break;
            case 5:
                s.Skip(static_cast<int64_t>(offset - 128));
                break;
            case 6:
                s.ReadDouble(offset);
                break;
            default:
                s.Seek(offset);
                break;
            }
        } catch (const FileFormatError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 16))
        return 0;
    const int pick = (data[0] & 0x7F) % 13;
    const unsigned short order = (data[0] & 0x80) ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian;
    const int length = 1 + static_cast<int>((data[1] | data[2] << 8) % 4096);
    data += 3;
    size -= 3;
    if (pick <= 7)
        runDecoder(pick, data, size, order, length);
    else if (pick <= 9)
        roundTrip(pick, data, size, length);
    else if (pick <= 11)
        huffman(pick, data, size);
    else
        byteStream(data, size, order);
    return 0;
}
