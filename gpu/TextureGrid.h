#pragma once
// One pyramid level on screen as a grid of 128x128 textures: the window of
// nodes the view needs, each node's corners in viewport pixels, and the
// filling of node textures through a shared cache entry, spread over
// successive paints within a measured budget, nearest the view's centre
// first. GUI thread only, with the viewport's context current.

#include <functional>
#include <memory>
#include <vector>

#include "cmm/cProfile.h"
#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "datastorage/core/SmartPtr.h"
#include "utils/MatrixDynamic.h"
#include "gpu/TexFormat.h"
#include "gpu/Texture2D.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
}
namespace GPU {

class cTextureGrid {
public:
    struct sCacheEntry;

    struct sNodeInfo {
        // Bit 0 filled, bit 1 drawn since the screen coordinates were computed.
        int flags = 0;
        std::unique_ptr<cTexture2D> texture;
        // Top-left, top-right, bottom-right, bottom-left, in viewport pixels.
        Detail::PointT<float> corners[4];
        Detail::RectT<int> screen;
        Detail::SizeT<int> texelSize;
    };

    struct sQueueEntry {
        int key;
        Detail::RectT<int> area;
        sNodeInfo* node;
    };

    static constexpr int kNodeSize = 128;
    // Ticks per second of the budget clock, and the ticks of one paint's share.
    static constexpr long long kClockRate = 1000000;
    static constexpr long long kPaintTicks = 33333;

    // A clock in microseconds of processor time.
    using Clock = std::function<long long()>;
    // The calling thread's own processor time: the budget is the GUI thread's,
    // not the whole process's (worker pools and the software rasteriser run
    // beside it).
    static long long ThreadCpuClock();

    cTextureGrid();
    ~cTextureGrid();
    cTextureGrid(const cTextureGrid&) = delete;
    cTextureGrid& operator=(const cTextureGrid&) = delete;

    bool InitCache(const DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& channels,
                   const SmartPtr<CMM::cProfile>& displayProfile);
    bool IsValidCache() const;
    bool DirectCopy() const;
    eTexFormat TextureFmt() const;
    bool IsResourcesGPU() const;
    void CleanupGPU();
    void MarkFullDirty(int transaction);
    void MarkPartialDirty(int transaction);
    // Nodes still unfilled after this paint.
    int UpdateTextures(const Detail::RectT<int>& window, int level, const Detail::PointT<double>& scale,
                       const tAffineTransform<double>& levelToViewport, eTexFilter min, eTexFilter mag,
                       bool singleColourTest);
    void InitGrid(const Detail::RectT<int>& window, const Detail::RectT<int>& data, int level,
                  const Detail::PointT<double>& scale, const tAffineTransform<double>& transform, eTexFilter min,
                  eTexFilter mag);
    void UpdateScreenCoord(const tAffineTransform<double>& transform);
    void CreateQueue(const Detail::PointT<int>& bias);
    void FillNodeTexture(sNodeInfo& node, const Detail::RectT<int>& area, eTexFilter min, eTexFilter mag,
                         bool singleColourTest);
    void AddDirtyBackground(Detail::tRegion<int>& region, const Detail::RectT<int>& clip);
    void ResetCacheEntry();

    // The level texels of node (column, row) of the node window, cut to the data.
    Detail::RectT<int> NodeArea(int column, int row) const;

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    int Budget() const { return m_budget; }
    void SetBudget(int budget) { m_budget = budget; }
    int NodesToFill() const { return m_toFill; }
    const std::vector<sQueueEntry>& Queue() const { return m_queue; }
    const Detail::RectT<int>& Window() const { return m_window; }
    int Level() const { return m_level; }
    MatrixDynamic<sNodeInfo>& Nodes() { return m_nodes; }
    sCacheEntry* Entry() const { return m_entry.get(); }

    // Every cache entry of the process, in creation order.
    static std::vector<SmartPtr<sCacheEntry>>& EntryList();

private:
    // The budget after a paint that filled `filled` nodes in `ticks`.
    void adaptBudget(int filled, long long ticks);

    Detail::RectT<int> m_data;
    Detail::RectT<int> m_window;
    int m_level = -1;
    Detail::PointT<double> m_scale;
    Detail::PointT<int> m_origin;
    eTexFilter m_min = eTexFilter(3);
    eTexFilter m_mag = Nearest;
    MatrixDynamic<sNodeInfo> m_nodes;
    int m_toFill = 0;
    std::vector<sQueueEntry> m_queue;
    int m_budget = -1;
    bool m_reinit = true;
    int m_transaction = -1;
    SmartPtr<sCacheEntry> m_entry;
    Clock m_clock;
};

} // namespace GPU
} // namespace Ombri
