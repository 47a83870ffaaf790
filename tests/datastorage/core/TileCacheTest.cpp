// Tiles and the constant-tile cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "datastorage/core/MonotoneCache.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/core/TileDescriptor.h"

namespace TileCacheTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

SmartPtr<TileDescriptor> constantTile(int elementSize, const void* value)
{
    SmartPtr<TileDescriptor> t;
    MonotoneCache::getMonotone(t, elementSize, value);
    return t;
}

// A fresh varying tile filled with one value, not cached.
SmartPtr<TileDescriptor> uncachedTile(int elementSize, const void* value)
{
    SmartPtr<TileDescriptor> t(new TileDescriptor(elementSize));
    for (int i = 0; i < TileDescriptor::kTileSamples; ++i)
        std::memcpy(t->data() + static_cast<size_t>(i) * elementSize, value, static_cast<size_t>(elementSize));
    return t;
}

} // namespace

TEST(TileDescriptor, NewTileIsVaryingAndUnlocked)
{
    SmartPtr<TileDescriptor> t(new TileDescriptor(2));
    EXPECT_EQ(t->state(), TileDescriptor::NotMonotone);
    EXPECT_EQ(t->refCount(), 1);
    EXPECT_EQ(t->readCount(), 0);
    EXPECT_EQ(t->writeCount(), 0);
    EXPECT_EQ(t->elementSize(), 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t->data()) % 16, 0u);
}

TEST(TileDescriptor, CheckMonotoneInStateZeroDoesNotScan)
{
    uint16_t v = 7;
    SmartPtr<TileDescriptor> t = uncachedTile(2, &v);
    // Every sample is equal, but a varying state is trusted without a scan.
    EXPECT_FALSE(t->checkMonotone(2));
    EXPECT_EQ(t->state(), TileDescriptor::NotMonotone);
}

TEST(TileDescriptor, StateQueryScansUnknownTiles)
{
    float v = 0.25f;
    SmartPtr<TileDescriptor> t = uncachedTile(4, &v);
    t->markUnknown();
    EXPECT_EQ(t->monotoneState(), TileDescriptor::BecameMonotone);
    EXPECT_EQ(t->state(), TileDescriptor::Monotone);
    float out = 0;
    t->getMonotoneValue(&out);
    EXPECT_EQ(out, 0.25f);
    // Settled: later queries answer without scanning.
    EXPECT_EQ(t->monotoneState(), TileDescriptor::Monotone);

    reinterpret_cast<float*>(t->data())[4095] = 0.5f;
    t->markUnknown();
    EXPECT_EQ(t->monotoneState(), TileDescriptor::NotMonotone);
    EXPECT_EQ(t->state(), TileDescriptor::NotMonotone);
}

TEST(TileDescriptor, FloatConstancyIsBitwise)
{
    float plusZero = 0.0f;
    SmartPtr<TileDescriptor> t = uncachedTile(4, &plusZero);
    reinterpret_cast<float*>(t->data())[100] = -0.0f;
    t->markUnknown();
    EXPECT_FALSE(t->checkMonotone(4));
}

TEST(TileDescriptor, RectangleCheckUsesTileLocalCoordinates)
{
    uint8_t v = 3;
    SmartPtr<TileDescriptor> t = uncachedTile(1, &v);
    t->data()[10 * 64 + 10] = 9;
    // The rectangle's left and top are taken modulo 64.
    EXPECT_TRUE(t->checkMonotone(1, RectT<int>(64 + 11, 128 + 0, 64 + 64, 128 + 64)));
    EXPECT_FALSE(t->checkMonotone(1, RectT<int>(64 + 5, 128 + 5, 64 + 20, 128 + 20)));
    EXPECT_TRUE(t->checkMonotone(1, RectT<int>(5, 5, 5, 9)));  // empty
    EXPECT_EQ(t->state(), TileDescriptor::NotMonotone);
}

TEST(TileDescriptor, ReadLockOutlivesLastReference)
{
    TileDescriptor* raw = new TileDescriptor(1);
    SmartPtr<TileDescriptor> holder(raw);
    raw->lock(TileDescriptor::LockRead);
    holder.reset();  // count 0, but a reader still has it open
    raw->data()[0] = 42;  // AddressSanitizer reports this if the tile was freed
    EXPECT_EQ(raw->data()[0], 42);
    raw->unlock(TileDescriptor::LockRead);  // frees it
}

TEST(TileDescriptor, LargeElementValueComesFromTheBuffer)
{
    unsigned char v[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    SmartPtr<TileDescriptor> t = uncachedTile(12, v);
    t->setMonotone(true);
    unsigned char out[12] = {};
    t->getMonotoneValue(out);
    EXPECT_EQ(std::memcmp(out, v, 12), 0);
}

TEST(MonotoneCache, SameValueGivesSameTile)
{
    struct Row {
        const char* name;
        int size;
        std::vector<unsigned char> value;
    };
    const std::vector<Row> rows = {
        {"8-bit", 1, {200}},
        {"16-bit", 2, {0x34, 0x12}},
        {"float", 4, {0, 0, 0x80, 0x3f}},
        {"double", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"raw 3 bytes", 3, {9, 8, 7}},
        {"raw 5 bytes", 5, {1, 1, 1, 1, 2}},
    };
    for (const Row& r : rows) {
        SmartPtr<TileDescriptor> a = constantTile(r.size, r.value.data());
        SmartPtr<TileDescriptor> b = constantTile(r.size, r.value.data());
        EXPECT_EQ(a.get(), b.get()) << r.name;
        EXPECT_EQ(a->state(), TileDescriptor::Monotone) << r.name;
        EXPECT_EQ(a->elementSize(), r.size) << r.name;
        for (int i = 0; i < TileDescriptor::kTileSamples; i += 1111)
            EXPECT_EQ(std::memcmp(a->data() + static_cast<size_t>(i) * r.size, r.value.data(), r.size), 0) << r.name;
    }
}

TEST(MonotoneCache, NullValueIsZero)
{
    for (int size : {1, 2, 4, 8, 3, 16}) {
        std::vector<unsigned char> zero(static_cast<size_t>(size), 0);
        EXPECT_EQ(constantTile(size, nullptr).get(), constantTile(size, zero.data()).get()) << size;
    }
}

TEST(MonotoneCache, DistinctValuesAndSizesGiveDistinctTiles)
{
    float plusZero = 0.0f, minusZero = -0.0f;
    EXPECT_NE(constantTile(4, &plusZero).get(), constantTile(4, &minusZero).get());

    // Same key (the top byte does not reach it), different values.
    uint32_t a = 0x01ABCDEF, b = 0x02ABCDEF;
    SmartPtr<TileDescriptor> ta = constantTile(4, &a), tb = constantTile(4, &b);
    EXPECT_NE(ta.get(), tb.get());
    uint32_t outA = 0, outB = 0;
    ta->getMonotoneValue(&outA);
    tb->getMonotoneValue(&outB);
    EXPECT_EQ(outA, a);
    EXPECT_EQ(outB, b);

    // One byte value, different element sizes.
    unsigned char zeros[8] = {};
    EXPECT_NE(constantTile(1, zeros).get(), constantTile(2, zeros).get());
    EXPECT_NE(constantTile(5, zeros).get(), constantTile(6, zeros).get());
    // Large elements that agree in their first four bytes.
    unsigned char x[8] = {1, 2, 3, 4, 5, 6, 7, 8}, y[8] = {1, 2, 3, 4, 5, 6, 7, 9};
    EXPECT_NE(constantTile(8, x).get(), constantTile(8, y).get());
}

TEST(MonotoneCache, CacheMonotoneAdoptsOrReplaces)
{
    uint16_t v = 0x5151;
    SmartPtr<TileDescriptor> cached = constantTile(2, &v);

    SmartPtr<TileDescriptor> mine = uncachedTile(2, &v);
    mine->setMonotone(true);
    TileDescriptor* mineRaw = mine.get();
    MonotoneCache::cacheMonotone(mine, 2);
    EXPECT_EQ(mine.get(), cached.get()) << "a known value is replaced by the cached tile";

    // The cache is the process's: a test that ran before this one in the same
    // process may have left the first values tried here in it (each such value
    // is replaced by its cached tile, as above). The first value it lacks
    // enters it.
    uint16_t w = 0x6262;
    SmartPtr<TileDescriptor> other;
    TileDescriptor* otherRaw = nullptr;
    for (int tries = 0;; ++tries, ++w) {
        ASSERT_LT(tries, 64) << "no value entered the cache";
        other = uncachedTile(2, &w);
        other->setMonotone(true);
        otherRaw = other.get();
        MonotoneCache::cacheMonotone(other, 2);
        if (other.get() == otherRaw)
            break;
        uint16_t held = 0;
        other->getMonotoneValue(&held);
        EXPECT_EQ(held, w) << "a value already cached is replaced by its own tile";
    }
    EXPECT_EQ(other.get(), otherRaw) << "a new value enters the cache";
    EXPECT_EQ(constantTile(2, &w).get(), otherRaw);
    (void)mineRaw;
}

TEST(MonotoneCache, TrimRemovesOnlyTilesNobodyUses)
{
    // Fill the cache beyond the threshold with values of a size no other test uses.
    const int size = 7;
    std::vector<SmartPtr<TileDescriptor>> kept;
    for (int i = 0; i < 120; ++i) {
        unsigned char v[size] = {static_cast<unsigned char>(i), 0x77, 0, 0, 0, 0, 1};
        SmartPtr<TileDescriptor> t = constantTile(size, v);
        if (i % 2 == 0)
            kept.push_back(t);
    }
    ASSERT_GT(MonotoneCache::size(), MonotoneCache::kTrimThreshold);

    const int before = MonotoneCache::size();
    unsigned char fresh[size] = {0xEE, 0x77, 0, 0, 0, 0, 1};
    SmartPtr<TileDescriptor> t = uncachedTile(size, fresh);
    t->setMonotone(true);
    MonotoneCache::cacheMonotone(t, size);
    // At least the 60 odd values nobody holds are gone; the new one is in.
    EXPECT_LE(MonotoneCache::size(), before - 60 + 1);

    // Every tile that a holder keeps is still the cached one for its value.
    for (int i = 0; i < 120; i += 2) {
        unsigned char v[size] = {static_cast<unsigned char>(i), 0x77, 0, 0, 0, 0, 1};
        EXPECT_EQ(constantTile(size, v).get(), kept[static_cast<size_t>(i / 2)].get()) << i;
    }
    EXPECT_EQ(constantTile(size, fresh).get(), t.get());
}

} // namespace TileCacheTestFile
