#pragma once
// A selection: an 8-bit raster placed at an offset in the document, with its
// cached opacity bounds and thumbnails. Flag bits: 0 locked, 1 bounds known
// empty, 2 bounds stale, 3 validation pending.

#include <QImage>
#include <QList>

#include <atomic>
#include <mutex>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/SharedPtr.h"
#include "document/DocXForm.h"
#include "document/LayerTypes.h"
#include "document/Scriptable.h"

namespace Ombri {
namespace Document {

class DocumentData;

class Selection : public Scriptable {
    Q_OBJECT
public:
    using ChannelPtr = SharedPtr<DataStorage::DataChannel>;
    enum Flags : unsigned { sfLocked = 1, sfBoundsEmpty = 2, sfBoundsStale = 4, sfNeedsValidation = 8 };

    Selection();
    Selection(const Selection& o);
    Scriptable* Clone() const override { return new Selection(*this); }

    virtual sDocXForm GetXForm(BufferMgr& buffers, bool withOffset) const;
    // Resamples the source selection's raster through the transform into this one,
    // as a layer mask is resampled.
    virtual void Transform(const Selection* source, const sDocXForm& xform, const SizeT<int>& size,
                           BufferMgr& buffers, XFormStrategy flags, DataStorage::ProgressData* progress);
    void InitValidation(const DocumentData* document, bool onlyIfNeeded) const;

    unsigned id() const { return m_id; }
    const QString& name() const { return m_name; }
    unsigned flags() const { return m_flags.load(); }
    const PointT<int>& offset() const { return m_offset; }
    const ChannelPtr& Raster() const { return m_raster; }

    void SetId(unsigned id) { m_id = id; }
    void SetName(const QString& name) { m_name = name; }
    void SetLocked(bool locked);
    void SetOffset(const PointT<int>& offset);
    void SetRaster(const ChannelPtr& raster);

    RectT<int> OpacityBounds() const;
    void SetOpacityBounds(const RectT<int>& bounds, bool valid) const;
    bool GetThumbnail(QImage& out, int size) const;
    void UpdateThumbnail(const QImage& image, const QString& tag) const;

private:
    unsigned m_id = 0;
    QString m_name;
    mutable std::atomic<unsigned> m_flags{10};
    PointT<int> m_offset;
    mutable RectT<int> m_opacityBounds;
    mutable ChannelPtr m_raster;
    mutable QList<QImage> m_thumbnails;
    mutable std::recursive_mutex m_cacheLock;
};

} // namespace Document
} // namespace Ombri
