/*
 * Turns a window of pyramid tiles into textures over one or more paints. InitCache comes first: it
 * finds or makes the shared entry that supplies texels. UpdateTextures then has InitGrid fit the
 * node matrix to the window, and fills nodes either from a sorted queue, up to the budget, or all
 * at once. The dirty marks clear filled bits and raise m_toFill, which the next UpdateTextures
 * works off. Queue entries point into m_nodes, so replacing the matrix must be followed by
 * rebuilding the queue.
 */
#include "gpu/TextureGrid.h"

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "datastorage/core/SubtractRect.h"
#include "datastorage/planes/DataPyramid.h"
#include "gpu/TextureCacheEntry.h"

namespace Ombri {
namespace GPU {

using namespace DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5)
// alone would give -2.
int roundHalfAway(double v)
{
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Rounds up for positive b. Integer division truncates towards zero, which already is the ceiling
// for a <= 0: -129 / 128 gives -1, while 129 takes the other branch and gives 2.
int ceilDiv(int a, int b)
{
    return a <= 0 ? a / b : (a + b - 1) / b;
}

} // namespace

long long cTextureGrid::ThreadCpuClock()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<long long>(ts.tv_sec) * kClockRate + ts.tv_nsec / 1000;
}

// The list owns one reference to each entry in it. The reference counts tested in ResetCacheEntry
// and InitCache allow for that one.
std::vector<SmartPtr<cTextureGrid::sCacheEntry>>& cTextureGrid::EntryList()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    static std::vector<SmartPtr<sCacheEntry>> list;
    return list;
}

cTextureGrid::cTextureGrid() : m_clock(&cTextureGrid::ThreadCpuClock) {}

cTextureGrid::~cTextureGrid()
{
    ResetCacheEntry();
}

// Node indices count from the level's origin, not the window's. With m_window.left at 2, column 1
// is node 3 and covers texels 384 to 512; in data 400 wide it is cut to 384 to 400. Nodes wholly
// beyond the data come out empty, which callers must test for.
RectT<int> cTextureGrid::NodeArea(int column, int row) const
{
    const int c = m_window.left + column, r = m_window.top + row;
    return RectT<int>(c * kNodeSize, r * kNodeSize, c * kNodeSize + kNodeSize, r * kNodeSize + kNodeSize)
        .intersected(m_data);
}

// ---------------------------------------------------------------------------
// Cache entry

bool cTextureGrid::IsValidCache() const
{
    return m_entry && m_entry->pyramid && m_entry->pyramid->levelCount() > 0 && m_entry->textureFormat != NoFormat;
}

bool cTextureGrid::DirectCopy() const
{
    return IsValidCache() && m_entry->inputWord == 0 && m_entry->outputWord == 0;
}

eTexFormat cTextureGrid::TextureFmt() const
{
    return m_entry ? m_entry->textureFormat : NoFormat;
}

void cTextureGrid::ResetCacheEntry()
{
    if (!m_entry)
        return;
    // Two references are this grid's and the list's, so no other grid uses the entry and it leaves
    // the list. With three or more it stays listed for the others, and only this grid's reference
    // goes.
    if (m_entry->refCount() <= 2) {
        std::vector<SmartPtr<sCacheEntry>>& list = EntryList();
        list.erase(std::remove(list.begin(), list.end(), m_entry), list.end());
    }
    m_entry.reset();
}

// Does its work only while m_reinit is set; otherwise it just reports whether the present entry is
// usable. An entry for the same pyramid and channels is shared, failing that a one-channel entry
// may be switched over, and failing that a new one is made.
bool cTextureGrid::InitCache(const DataPyramid* pyramid, const ChannelSet& channels,
                             const SmartPtr<CMM::cProfile>& displayProfile)
{
    // A display profile other than the one the entry's transform was built
    // for needs the entry set up again, whatever the dirty marks say.
    if (m_entry && m_entry->displayProfile.get() != displayProfile.get())
        m_reinit = true;
    if (m_reinit) {
        m_reinit = false;
        ChannelSet request = channels.filter(cfColor);
        if (pyramid && pyramid->levelCount() > 0) {
            // If the request and level 0 disagree on whether the colour space is incomplete, the
            // request gives way to the level's own colour channels.
            const ChannelSet levelColour = pyramid->level(0).channelSet(cfColor);
            if (request.incompleteColorSpace() != levelColour.incompleteColorSpace())
                request = levelColour;
        }
        std::vector<SmartPtr<sCacheEntry>>& list = EntryList();
        SmartPtr<sCacheEntry> found;
        // e must stay a reference: a copy would add one to refCount(), and the limits of 2 and 1
        // below would no longer be met.
        for (const SmartPtr<sCacheEntry>& e : list) {
            if (e->pyramid != pyramid)
                continue;
            if (e->displayed == request) {
                found = e;
                break;
            }
            // A one-channel entry can show another channel, unless another
            // grid shows it (the list and this grid aside).
            if (request.size() == 1 && e->displayed.size() == 1 &&
                (e == m_entry ? e->refCount() <= 2 : e->refCount() <= 1)) {
                found = e;
                break;
            }
        }
        if (!found) {
            ResetCacheEntry();
            m_entry = new sCacheEntry(pyramid, request, displayProfile);
            list.push_back(m_entry);
        } else {
            // found holds its own reference, so the old entry can be given up before the new one
            // is taken.
            if (found != m_entry) {
                ResetCacheEntry();
                m_entry = found;
            }
            // Transaction 0 does not force a set-up by itself. A one-channel entry taken over for
            // another channel is caught by the displayed test, and a changed profile by the last
            // one.
            if ((m_transaction != 0 && m_transaction != m_entry->transaction) || m_entry->displayed != request ||
                m_entry->displayProfile.get() != displayProfile.get())
                m_entry->InitData(m_transaction, request, displayProfile);
        }
    }
    return IsValidCache();
}

// ---------------------------------------------------------------------------
// Dirty marks

bool cTextureGrid::IsResourcesGPU() const
{
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].texture && m_nodes[i].texture->HasGLTexture())
            return true;
    return false;
}

// The texture objects stay with their nodes and only their contents are released. The queue is
// dropped and the filled bits cleared, so the nodes count as unfilled again.
void cTextureGrid::CleanupGPU()
{
    m_queue.clear();
    m_toFill = m_nodes.size();
    for (int i = 0; i < m_nodes.size(); ++i) {
        m_nodes[i].flags = 0;
        if (m_nodes[i].texture)
            m_nodes[i].texture->Release();
    }
}

// The queue is left empty, so if the window, level and filters stay the same, the next
// UpdateTextures refills the whole grid in one paint, whatever the budget.
void cTextureGrid::MarkFullDirty(int transaction)
{
    m_reinit = true;
    m_transaction = transaction;
    m_queue.clear();
    m_toFill = m_nodes.size();
    for (int i = 0; i < m_nodes.size(); ++i)
        m_nodes[i].flags = 0;
}

void cTextureGrid::MarkPartialDirty(int transaction)
{
    // Without a usable entry there is nothing to refresh in part, so the change is left to the
    // full set-up in InitCache.
    if (!IsValidCache()) {
        m_reinit = true;
        m_transaction = transaction;
        return;
    }
    // A pending set-up takes the new transaction along; the entry is told of the partial change
    // only when no set-up is due.
    if (m_reinit)
        m_transaction = transaction;
    else
        m_entry->SourcePartialDirty(transaction);
    if (m_level < 0 || m_nodes.isEmpty())
        return;
    // The changed rectangles are divided by 2 to the power of the level to reach this level's
    // texels.
    const int s = 1 << m_level;
    for (const RectT<int>& r : m_entry->pyramid->changedRegion) {
        const int c0 = (r.left / s) / kNodeSize;
        // Left edges round down and right edges up, so partly touched nodes are included. At level
        // 1, a change from 300 to 520 becomes 150 to 260, which is columns 1 and 2. The qMax keeps
        // at least one column even for a rectangle without width.
        const int c1 = qMax(c0 + 1, ceilDiv(ceilDiv(r.right, s), kNodeSize));
        const int r0 = (r.top / s) / kNodeSize;
        const int r1 = qMax(r0 + 1, ceilDiv(ceilDiv(r.bottom, s), kNodeSize));
        const RectT<int> range = RectT<int>(c0, r0, c1, r1).intersected(m_window);
        for (int row = range.top; row < range.bottom; ++row)
            for (int col = range.left; col < range.right; ++col) {
                sNodeInfo& node = m_nodes.at(col - m_window.left, row - m_window.top);
                // Only filled nodes raise m_toFill, so overlapping rectangles do not count a node
                // twice. The node is not queued here; it is picked up when the queue is rebuilt or
                // has run out.
                if (node.flags & 1) {
                    node.flags = 0;
                    ++m_toFill;
                }
            }
    }
}

// ---------------------------------------------------------------------------
// Filling

void cTextureGrid::adaptBudget(int filled, long long ticks)
{
    // A clock that did not move counts one tick.
    const long long t = ticks > 0 ? ticks : 1;
    // Nodes that would fit into one paint's share at the measured speed, held between 5 and 500.
    // Ten nodes in 16666 ticks give 20.
    const long long rate = std::min<long long>(500, std::max<long long>(5, filled * kPaintTicks / t));
    const int d = int(rate);
    // Faster paints raise the budget at once, slower ones lower it halfway, and a rate under half
    // the budget is ignored as an outlier. From 40, a rate of 30 gives 35, while 15 leaves it at
    // 40.
    if (d >= m_budget)
        m_budget = d;
    else if (d >= m_budget / 2)
        m_budget = (d + m_budget) / 2;
}

int cTextureGrid::UpdateTextures(const RectT<int>& window, int level, const PointT<double>& scale,
                                 const tAffineTransform<double>& transform, eTexFilter min, eTexFilter mag,
                                 bool singleColourTest)
{
    if (!m_entry || !m_entry->pyramid || m_entry->pyramid->levelCount() <= level)
        return 0;
    const SizeT<int> size = m_entry->pyramid->level(level).size;
    // InitGrid may replace the nodes, the queue and m_toFill, so it has to run before any of them
    // is read.
    InitGrid(window, RectT<int>(0, 0, size.width, size.height), level, scale, transform, min, mag);
    if (m_toFill <= 0)
        return 0;
    const long long start = m_clock();
    if (!m_queue.empty() && m_budget > 0) {
        const int n = std::min(int(m_queue.size()), m_budget);
        for (int i = 0; i < n; ++i)
            FillNodeTexture(*m_queue[size_t(i)].node, m_queue[size_t(i)].area, min, mag, singleColourTest);
        // Only a paint that used its full budget is measured; a shorter one merely emptied the
        // queue.
        if (n == m_budget)
            adaptBudget(n, m_clock() - start);
        m_queue.erase(m_queue.begin(), m_queue.begin() + n);
        m_toFill -= n;
        // Nodes dirtied since the queue was built are counted in m_toFill but missing from the
        // queue. When what is queued fits one more paint and clearly more is unfilled, the queue
        // is rebuilt: with a budget of 20, that takes more than 30 unfilled nodes.
        if (m_budget >= int(m_queue.size()) && m_toFill > 3 * m_budget / 2)
            CreateQueue(PointT<int>(0, 0));
        return m_toFill;
    }
    // Without a queue everything unfilled is done in this paint.
    const int before = m_toFill;
    for (int row = 0; row < m_nodes.rows(); ++row)
        for (int col = 0; col < m_nodes.columns(); ++col) {
            sNodeInfo& node = m_nodes.at(col, row);
            const RectT<int> area = NodeArea(col, row);
            if (!(node.flags & 1) && !area.isEmpty())
                FillNodeTexture(node, area, min, mag, singleColourTest);
        }
    const long long ticks = m_clock() - start;
    // The first paint to overrun its share sets the budget, and until then no queue is built. 100
    // nodes in 100000 ticks give 33. The test on ticks also keeps the divisor above zero.
    if (m_budget < 0 && ticks > kPaintTicks)
        m_budget = int(std::min<long long>(500, std::max<long long>(5, before * kPaintTicks / ticks)));
    m_queue.clear();
    m_toFill = 0;
    return 0;
}

// Needs an entry and a non-empty area, since the padding below copies from column w - 1 and row h
// - 1. Both callers leave empty nodes out.
void cTextureGrid::FillNodeTexture(sNodeInfo& node, const RectT<int>& area, eTexFilter min, eTexFilter mag,
                                   bool singleColourTest)
{
    const eTexFormat format = m_entry->textureFormat == NoFormat ? L8 : m_entry->textureFormat;
    if (!node.texture)
        node.texture.reset(new cTexture2D());
    cTexture2D& t = *node.texture;
    sTexLockInfo info;
    const int mode = singleColourTest ? 1 : 0;
    bool locked;
    // The existing storage is reused only if it is a full-size node of the same format whose
    // MonotoneKind() is 0; otherwise the texture is set up anew.
    if (!t.HasGLTexture() || t.Format() != format || t.MonotoneKind() != 0 || t.Width() != kNodeSize ||
        t.Height() != kNodeSize) {
        t.Init(kNodeSize, kNodeSize, format, ClampToEdge, false, min, mag);
        locked = t.Lock(info, mode);
    } else {
        // The whole node is locked even for a smaller area, because the padding is written too.
        locked = t.Lock(info, RectT<int>(0, 0, kNodeSize, kNodeSize), mode);
    }
    if (!locked)
        return;
    const int w = area.width(), h = area.height();
    if (!m_entry->GetData(m_level, area, info.data, unsigned(info.pitch))) {
        // The texture is still unlocked and the node still marked filled, so it is not tried again
        // until a dirty mark clears the bit.
        info.mode = kUnusableLock;
    } else {
        // The texels beyond the data repeat its last column and row, so that
        // linear magnification shows no fringe at the right and bottom edges
        // (and the single-colour test sees nothing new there).
        const int px = TexPixelSize(t.Format());
        // With 4-byte texels, a pitch of 512 and w = 100, columns 100 to 127 repeat column 99.
        for (int y = 0; y < h; ++y) {
            unsigned char* row = info.data + size_t(y) * size_t(info.pitch);
            for (int x = w; x < info.pitch / px; ++x)
                std::memcpy(row + size_t(x) * size_t(px), row + size_t(w - 1) * size_t(px), size_t(px));
        }
        // Has to follow the column padding: whole rows are copied, so the bottom right corner gets
        // its texels from the already padded last row.
        for (int y = h; y < info.rows; ++y)
            std::memcpy(info.data + size_t(y) * size_t(info.pitch), info.data + size_t(h - 1) * size_t(info.pitch),
                        size_t(info.pitch));
    }
    t.Unlock(info);
    // Setting the flags to 1 also clears the drawn bit, so AddDirtyBackground reports the refilled
    // node.
    node.flags = 1;
}

// ---------------------------------------------------------------------------
// Geometry

void cTextureGrid::UpdateScreenCoord(const tAffineTransform<double>& transform)
{
    for (int row = 0; row < m_nodes.rows(); ++row)
        for (int col = 0; col < m_nodes.columns(); ++col) {
            sNodeInfo& node = m_nodes.at(col, row);
            node.flags &= ~2;
            const RectT<int> area = NodeArea(col, row);
            if (area.isEmpty()) {
                // An empty screen rectangle makes AddDirtyBackground pass over the node.
                node.screen = RectT<int>();
                continue;
            }
            node.texelSize = SizeT<int>(area.width(), area.height());
            const PointT<double> corners[4] = {
                {double(area.left), double(area.top)},
                {double(area.right), double(area.top)},
                {double(area.right), double(area.bottom)},
                {double(area.left), double(area.bottom)}};
            float minX = 0, minY = 0, maxX = 0, maxY = 0;
            // The bounds are taken over all four corners, as a rotation or mirroring can put any
            // of them at the left or top. Neighbours map the same shared corner and round it
            // alike, so no gap opens between them.
            for (int k = 0; k < 4; ++k) {
                const PointT<double> p = transform.map(corners[k]);
                node.corners[k] = PointT<float>(float(roundHalfAway(p.x)), float(roundHalfAway(p.y)));
                if (k == 0 || node.corners[k].x < minX)
                    minX = node.corners[k].x;
                if (k == 0 || node.corners[k].y < minY)
                    minY = node.corners[k].y;
                if (k == 0 || node.corners[k].x > maxX)
                    maxX = node.corners[k].x;
                if (k == 0 || node.corners[k].y > maxY)
                    maxY = node.corners[k].y;
            }
            RectT<int> s(int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY)));
            // A node squeezed to nothing still covers one pixel, so its rectangle does not count
            // as empty.
            if (s.right == s.left)
                ++s.right;
            if (s.bottom == s.top)
                ++s.bottom;
            node.screen = s;
        }
}

void cTextureGrid::CreateQueue(const PointT<int>& bias)
{
    m_queue.clear();
    // An unknown budget, or one that covers all unfilled nodes, leaves the queue empty, and
    // UpdateTextures then fills everything in one go.
    if (m_budget < 0 || m_budget >= m_toFill)
        return;
    // The bias is the old window's corner minus the new one's. Moving the window's left from 4 to
    // 6 gives -2, so filling starts at the right edge, where nodes come into view; zero starts
    // from the middle.
    const int centreRow = bias.y < 0 ? m_window.bottom - 1 : (bias.y == 0 ? (m_window.top + m_window.bottom - 1) / 2 : m_window.top);
    const int centreCol = bias.x < 0 ? m_window.right - 1 : (bias.x == 0 ? (m_window.left + m_window.right - 1) / 2 : m_window.left);
    for (int row = 0; row < m_nodes.rows(); ++row)
        for (int col = 0; col < m_nodes.columns(); ++col) {
            sNodeInfo& node = m_nodes.at(col, row);
            const RectT<int> area = NodeArea(col, row);
            if (area.isEmpty() || (node.flags & 1))
                continue;
            const int dr = m_window.top + row - centreRow, dc = m_window.left + col - centreCol;
            // The key is the squared distance in nodes from the starting node. Ties go to the
            // upper, then the left node, so the order is fixed.
            const sQueueEntry e{dr * dr + dc * dc, area, &node};
            auto less = [](const sQueueEntry& a, const sQueueEntry& b) {
                if (a.key != b.key)
                    return a.key < b.key;
                if (a.area.top != b.area.top)
                    return a.area.top < b.area.top;
                return a.area.left < b.area.left;
            };
            m_queue.insert(std::lower_bound(m_queue.begin(), m_queue.end(), e, less), e);
        }
}

// Tells four cases apart: same window, first use, scroll within a level, and a new level or a
// jump. Textures and filled bits survive wherever the texels stay the same.
void cTextureGrid::InitGrid(const RectT<int>& window, const RectT<int>& data, int level, const PointT<double>& scale,
                            const tAffineTransform<double>& transform, eTexFilter min, eTexFilter mag)
{
    const PointT<double> o = transform.map(PointT<double>(0.0, 0.0));
    // The origin is compared in whole pixels, so a shift that rounds to the same pixel does not
    // cause new coordinates.
    const PointT<int> origin(roundHalfAway(o.x), roundHalfAway(o.y));
    auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-6; };
    if (!m_nodes.isEmpty() && window == m_window && level == m_level && min == m_min && mag == m_mag) {
        if (data == m_data && same(scale.x, m_scale.x) && same(scale.y, m_scale.y) && origin.x == m_origin.x &&
            origin.y == m_origin.y)
            return;
        m_data = data;
        m_scale = scale;
        m_origin = origin;
        UpdateScreenCoord(transform);
        return;
    }
    m_data = data;
    m_origin = origin;
    if (m_nodes.isEmpty()) {
        m_window = window;
        m_level = level;
        m_scale = scale;
        m_min = min;
        m_mag = mag;
        m_nodes = MatrixDynamic<sNodeInfo>(window.width(), window.height());
        for (sNodeInfo& n : m_nodes)
            n.texture.reset(new cTexture2D());
        UpdateScreenCoord(transform);
        m_toFill = m_nodes.size();
        CreateQueue(PointT<int>(0, 0));
        return;
    }
    if (min != m_min || mag != m_mag) {
        m_min = min;
        m_mag = mag;
        for (sNodeInfo& n : m_nodes)
            if (n.texture && n.texture->FilterMin() != eTexFilter(3)) {
                n.texture->SetFilterMin(min);
                n.texture->SetFilterMag(mag);
            }
        // A filter change alone leaves the texels valid, so no node is refilled.
        if (window == m_window && level == m_level) {
            m_scale = scale;
            UpdateScreenCoord(transform);
            return;
        }
    }
    m_scale = scale;
    const RectT<int> overlap = window.intersected(m_window);
    MatrixDynamic<sNodeInfo> fresh(window.width(), window.height());
    if (level == m_level && !overlap.isEmpty()) {
        // A scroll: nodes that stay keep their textures; textures of nodes
        // that leave go to the nodes that come into view.
        m_toFill = fresh.size();
        // Caps the textures held for reuse. Each kept node with a GL texture lowers the cap as the
        // scan meets it.
        int poolRoom = std::min({m_nodes.size(), fresh.size(), 256});
        std::vector<std::unique_ptr<cTexture2D>> pool;
        for (int row = m_window.top; row < m_window.bottom; ++row)
            for (int col = m_window.left; col < m_window.right; ++col) {
                sNodeInfo& old = m_nodes.at(col - m_window.left, row - m_window.top);
                if (col >= overlap.left && col < overlap.right && row >= overlap.top && row < overlap.bottom) {
                    sNodeInfo& moved = fresh.at(col - window.left, row - window.top);
                    moved.texture = std::move(old.texture);
                    moved.flags = old.flags & 1;
                    if (moved.texture && moved.texture->HasGLTexture()) {
                        --poolRoom;
                        // Only a kept node that has both its GL texture and its filled bit is
                        // spared a refill.
                        if (moved.flags & 1)
                            --m_toFill;
                    }
                } else if (old.texture && old.texture->HasGLTexture() && int(pool.size()) < poolRoom) {
                    pool.push_back(std::move(old.texture));
                } else if (old.texture) {
                    old.flags = 0;
                    old.texture->Release();
                }
            }
        // At zero, each node of the new window has kept a filled texture, so none needs handing
        // out. Pooled textures left over are destroyed with the pool.
        if (m_toFill > 0) {
            for (sNodeInfo& n : fresh) {
                if (!n.texture) {
                    if (!pool.empty()) {
                        n.texture = std::move(pool.back());
                        pool.pop_back();
                    } else {
                        n.texture.reset(new cTexture2D());
                    }
                } else if (!n.texture->HasGLTexture() && !pool.empty()) {
                    n.texture = std::move(pool.back());
                    pool.pop_back();
                }
            }
        }
        // Must be taken before m_window is overwritten below.
        const PointT<int> bias(m_window.left - window.left, m_window.top - window.top);
        m_nodes = std::move(fresh);
        m_window = window;
        UpdateScreenCoord(transform);
        CreateQueue(bias);
        return;
    }
    // A new level, or no overlap: texture objects are refilled in place.
    m_level = level;
    // Textures are handed over by index, not by place, since none of their texels remain valid;
    // the cleared flags force the refill.
    const int keep = std::min(m_nodes.size(), fresh.size());
    for (int i = 0; i < keep; ++i) {
        fresh[i].texture = std::move(m_nodes[i].texture);
        fresh[i].flags = 0;
    }
    for (int i = keep; i < m_nodes.size(); ++i)
        if (m_nodes[i].texture)
            m_nodes[i].texture->Release();
    for (int i = 0; i < fresh.size(); ++i)
        if (!fresh[i].texture)
            fresh[i].texture.reset(new cTexture2D());
    m_nodes = std::move(fresh);
    m_window = window;
    UpdateScreenCoord(transform);
    m_toFill = m_nodes.size();
    CreateQueue(PointT<int>(0, 0));
}

// Collects the clipped screen area of nodes whose drawn bit is clear. UpdateScreenCoord and
// FillNodeTexture both clear that bit, so moved and refilled nodes are reported.
void cTextureGrid::AddDirtyBackground(Detail::tRegion<int>& region, const RectT<int>& clip)
{
    for (sNodeInfo& n : m_nodes)
        if (!n.screen.isEmpty() && !(n.flags & 2)) {
            const RectT<int> r = n.screen.intersected(clip);
            if (!r.isEmpty())
                region.add(r);
        }
}

} // namespace GPU
} // namespace Ombri
