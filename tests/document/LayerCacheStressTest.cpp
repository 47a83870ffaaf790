// Eight threads read the caches of one shared layer at once. Run under the
// thread sanitizer (OMBRI_TSAN) to see that the lazily filled caches do not race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "document/RasterLayer.h"
#include "tests/document/DocumentTestSupport.h"

namespace LayerCacheStressTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using DataStorage::Channel;

// Only values with one right answer are checked, so a torn or half-filled cache shows up as a
// wrong count even without the sanitizer.
TEST(LayerCacheStress, EightThreadsReadBoundsAndThumbnails)
{
    for (int round = 0; round < 4; ++round) {
        // A new layer each round, so the first reads of its caches overlap again instead of
        // happening once per run.
        shared_ptr<Layer> layer(new RasterLayer());
        auto* raster = static_cast<RasterLayer*>(layer.get());
        SharedPtr<DataStorage::PixelPlane> plane(new DataStorage::PixelPlane(
            DataStorage::ChannelSet{Channel::Red, Channel::Alpha}, -1, SizeT<int>(300, 200)));
        const unsigned char v = 255;
        plane.data()->channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(30, 40, 250, 90), &v);
        raster->SetPlane(plane);
        // The strict comparisons leave samples in columns 11 to 19 and rows 6 to 49, hence the
        // expected half-open bounds (11, 6, 20, 50).
        raster->SetMask(OmbriTest::channelPtr(OmbriTest::makeChannel<unsigned char>(
            100, 100, [](int x, int y) { return (x > 10 && x < 20 && y > 5 && y < 50) ? 9 : 0; })));
        QImage thumb(400, 200, QImage::Format_ARGB32);
        thumb.fill(Qt::magenta);
        raster->UpdateThumbnail(thumb, false, QStringLiteral("tag"));
        const Layer* shared = layer.get();

        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([shared, t, &wrong] {
                // Each thread has its own pool, so the layer is the object under contention.
                Scriptable::BufferMgr pool;
                for (int i = 0; i < 60; ++i) {
                    if (shared->OpacityBounds() != RectT<int>(30, 40, 250, 90))
                        ++wrong;
                    if (shared->MaskOpacityBounds() != RectT<int>(11, 6, 20, 50))
                        ++wrong;
                    if (shared->GetXForm(pool, true).IsEmpty())
                        ++wrong;
                    QImage out;
                    // The requested size cycles through 16, 24, 32, 40 and 48; t = 3 and i = 4
                    // give 7 % 5 = 2, so 32.
                    if (!shared->GetThumbnail(out, false, 16 + (t + i) % 5 * 8) ||
                        out.text(QStringLiteral("Thumbnail")) != QStringLiteral("tag"))
                        ++wrong;
                    if (shared->GetThumbnailTag(false) != QStringLiteral("tag"))
                        ++wrong;
                    // True for i = 0, 20 and 40. The bounds are dropped while other threads read
                    // them, and each reader must still get the same rectangle.
                    if (i % 20 == 0)
                        shared->SetDirtyOpacityBounds();  // a const invalidation, as a worker's repaint would
                }
            });
        }
        // Joining comes before the reads of wrong and of the state, and before wrong, captured by
        // reference, goes out of scope.
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(wrong.load(), 0);
        const unsigned s = unsigned(shared->state());
        EXPECT_EQ(s & (lsBoundsEmpty | lsMaskBoundsEmpty | lsMaskBoundsStale), 0u);
    }
}

} // namespace LayerCacheStressTestFile
