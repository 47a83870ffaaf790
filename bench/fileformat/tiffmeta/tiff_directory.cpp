// The directory engine on a large directory: 10,000 strip offsets and a 1-MB
// UNDEFINED block out of line. Each measure has its reference beside it:
//  - ReadMetaData against one ReadBuffer of the block's bytes from the same
//    device plus building the 10,000 numbers from memory;
//  - SaveTiffIfd of the directory against one WriteBuffer of its bytes.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <vector>

#include "fileformat/PContainerNode.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

using namespace Ombri::Document::FileFormat;

namespace {

// As LONGs the offsets take 4 x 10,000 = 40,000 bytes. A TIFF entry holds at most 4 bytes inline,
// so they go out of line, as the block does.
constexpr int kStrips = 10000;
constexpr int kBlock = 1 << 20;

// Little-endian TIFF: IFD0 with StripOffsets (LONG x 10,000) and tag 50000
// (UNDEFINED, 1 MB).
QByteArray makeFile()
{
    QByteArray b;
    auto u16 = [&b](unsigned v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    b.append("II");
    u16(42);
    u32(8);
    // Header (8), entry count (2), two 12-byte entries and the next-IFD offset (4) put the strip
    // array at 38 and the block at 38 + 40,000 = 40,038. The appends below must keep this order
    // and these sizes, or both offsets point at the wrong bytes.
    const uint32_t strips = 8 + 2 + 2 * 12 + 4;
    const uint32_t block = strips + 4 * kStrips;
    u16(2);
    u16(273); u16(4); u32(kStrips); u32(strips);
    u16(50000); u16(7); u32(kBlock); u32(block);
    u32(0);
    // The values start at the file's end, 40,038 + 1,048,576 = 1,088,614, so they are distinct
    // numbers to parse and point at no bytes in the file.
    for (int i = 0; i < kStrips; ++i)
        u32(uint32_t(block + kBlock + 64 * i));
    b.append(QByteArray(kBlock, 'u'));
    return b;
}

// Built on the first call and then shared: each benchmark's copy costs only a reference count
// until something writes to it.
const QByteArray& file()
{
    static const QByteArray f = makeFile();
    return f;
}

void BM_ReadMetaData(benchmark::State& state)
{
    QByteArray bytes = file();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        // Reader and root are new in each iteration, so no parse adds to the tree of the one
        // before. Their construction is part of the measured time.
        TagsFileStruct s(&buffer, BaseReadWrite::LittleEndian);
        PContainerNode root;
        benchmark::DoNotOptimize(s.ReadMetaData(root));
    }
}
BENCHMARK(BM_ReadMetaData)->Unit(benchmark::kMicrosecond);

void BM_ReadBufferOfTheBlock(benchmark::State& state)
{
    QByteArray bytes = file();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite s(&buffer, BaseReadWrite::LittleEndian);
    for (auto _ : state) {
        QByteArray block(kBlock, '\0');
        // The block is the file's last 1 MB, so this gives 1,088,614 - 1,048,576 = 40,038.
        // Allocating and zero-filling the target is timed too.
        uint64_t at = uint64_t(bytes.size() - kBlock);
        benchmark::DoNotOptimize(s.ReadBuffer(reinterpret_cast<unsigned char*>(block.data()), kBlock, at));
    }
}
BENCHMARK(BM_ReadBufferOfTheBlock)->Unit(benchmark::kMicrosecond);

void BM_NumbersFromMemory(benchmark::State& state)
{
    // Filled before the loop, so the timing covers adding the values to a new node and not
    // producing them.
    std::vector<uint32_t> numbers(kStrips);
    for (int i = 0; i < kStrips; ++i)
        numbers[size_t(i)] = uint32_t(i * 64);
    for (auto _ : state) {
        PDataNode node;
        for (uint32_t v : numbers)
            node.AddValue(static_cast<unsigned int>(v));
        benchmark::DoNotOptimize(node.ValueCount());
    }
}
BENCHMARK(BM_NumbersFromMemory)->Unit(benchmark::kMicrosecond);

// Gives the save benchmark its input by parsing the same file. The block is read back as "Unknown
// (50000)" and its value is added again under a second name.
PContainerNode readDirectory()
{
    QByteArray bytes = file();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct s(&buffer, BaseReadWrite::LittleEndian);
    PContainerNode root;
    s.ReadMetaData(root);
    PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    // The block under a name the writer knows.
    PDataNode block("JPEGTables", ifd0.GetDataNode(QByteArray("Unknown (50000)")).GetValue(0));
    ifd0.AddNode(block);
    return ifd0;
}

void BM_SaveTiffIfd(benchmark::State& state)
{
    const PContainerNode ifd0 = readDirectory();
    for (auto _ : state) {
        // Each iteration writes into an empty array, so growing it counts here and in the
        // reference below alike.
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::ReadWrite);
        TagsFileStruct s(&buffer, BaseReadWrite::LittleEndian);
        std::vector<unsigned int> offsets;
        unsigned int next = 0;
        benchmark::DoNotOptimize(TagsFileStruct::SaveTiffIfd(ifd0, s, offsets, next));
    }
}
BENCHMARK(BM_SaveTiffIfd)->Unit(benchmark::kMicrosecond);

void BM_WriteBufferOfTheDirectory(benchmark::State& state)
{
    const QByteArray bytes = file();
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::ReadWrite);
        BaseReadWrite s(&buffer, BaseReadWrite::LittleEndian);
        // Skipping the 8-byte header leaves 1,088,606 bytes: the entries, the offsets and the
        // block.
        benchmark::DoNotOptimize(
            s.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()) + 8, bytes.size() - 8));
    }
}
BENCHMARK(BM_WriteBufferOfTheDirectory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
