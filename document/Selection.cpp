/*
 * Keeps a selection's raster and offset together with two values derived from them on demand, the
 * opacity bounds and the thumbnails. Setters only raise flag bits; OpacityBounds measures again
 * when it finds them, and InitValidation recuts the raster against the document size. Const
 * methods rewrite the cached values, so these are guarded by a recursive mutex, which lets a
 * holder call another locking method.
 */
#include "document/Selection.h"

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/imaging/OpacityBounds.h"
#include "document/DocumentData.h"
#include "document/Recut_p.h"

namespace Ombri {
namespace Document {

// Starts without a raster and with flags 10: bounds known empty (2) plus validation pending (8).
Selection::Selection() { setObjectName(QStringLiteral("Selection")); }

Selection::Selection(const Selection& o)
    : Scriptable(o), m_id(o.m_id), m_name(o.m_name), m_offset(o.m_offset), m_raster(o.m_raster)
{
    // The source's lock, because its const methods may be rewriting the caches being copied.
    std::lock_guard<std::recursive_mutex> lock(o.m_cacheLock);
    m_flags.store(o.m_flags.load());
    m_opacityBounds = o.m_opacityBounds;
    m_thumbnails = o.m_thumbnails;
}

void Selection::SetLocked(bool locked)
{
    if (locked)
        m_flags.fetch_or(sfLocked);
    else
        m_flags.fetch_and(~unsigned(sfLocked));
}

void Selection::SetOffset(const PointT<int>& offset)
{
    m_offset = offset;
    m_flags.fetch_or(sfBoundsStale | sfNeedsValidation);
}

void Selection::SetRaster(const ChannelPtr& raster)
{
    m_flags.fetch_or(sfBoundsStale | sfNeedsValidation);
    // A raster without area is stored as null, so the other methods need only one test for
    // "nothing selected".
    if (raster && (raster.constData()->size().width <= 0 || raster.constData()->size().height <= 0))
        m_raster.reset();
    else
        m_raster = raster;
}

// With a raster, either bounds bit causes a measurement and both are cleared: flags 14 become 8.
// Without one, stale turns into known empty, 12 into 10, and later calls return the zero rectangle
// at once.
RectT<int> Selection::OpacityBounds() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    const unsigned f = m_flags.load();
    if (f & (sfBoundsEmpty | sfBoundsStale)) {
        if (m_raster) {
            m_opacityBounds = DataStorage::opacityBounds(*m_raster.constData(), m_raster.constData()->rect());
            m_flags.fetch_and(~unsigned(sfBoundsEmpty | sfBoundsStale));
        } else if (!(f & sfBoundsEmpty)) {
            // Raised before the stale bit drops, so a reader of flags() without the lock does not
            // see both bits clear in between.
            m_flags.fetch_or(sfBoundsEmpty);
            m_flags.fetch_and(~unsigned(sfBoundsStale));
            m_opacityBounds = RectT<int>(0, 0, 0, 0);
        }
    }
    return m_opacityBounds;
}

void Selection::SetOpacityBounds(const RectT<int>& bounds, bool valid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    m_opacityBounds = bounds;
    // When valid is false the flags stay as they are, so bounds already marked stale are measured
    // again over this value.
    if (valid)
        m_flags.fetch_and(~unsigned(sfBoundsEmpty | sfBoundsStale));
}

sDocXForm Selection::GetXForm(BufferMgr&, bool withOffset) const
{
    sDocXForm x;
    if (!m_raster || OpacityBounds().isEmpty())
        return x;
    x.ContentsResize(withOffset ? m_offset : PointT<int>(0, 0), m_raster.constData()->size());
    return x;
}

bool Selection::GetThumbnail(QImage& out, int size) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    if (m_thumbnails.isEmpty()) {
        out = QImage();
        return false;
    }
    // A negative size asks for the first stored image, whatever its dimensions.
    if (size < 0) {
        out = m_thumbnails.first();
        return true;
    }
    for (const QImage& image : m_thumbnails) {
        if (std::max(image.width(), image.height()) == size) {
            out = image;
            return true;
        }
    }
    const QImage& first = m_thumbnails.first();
    QImage scaled = first.isNull() ? QImage() : DataStorage::CheatScaled_FitToSize(first, size);
    scaled.setText(QStringLiteral("Thumbnail"), first.text(QStringLiteral("Thumbnail")));
    // Appended, not put in front: the first image stays the one that later sizes are scaled from.
    m_thumbnails.append(scaled);
    out = scaled;
    return true;
}

void Selection::UpdateThumbnail(const QImage& image, const QString& tag) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    m_thumbnails.clear();
    // The list is already cleared here, so a null image with an empty tag just drops the
    // thumbnails.
    if (image.isNull() && tag.isEmpty())
        return;
    QImage stored = std::max(image.width(), image.height()) > 256 ? DataStorage::CheatScaled_FitToSize(image, 256) : image;
    stored.setText(QStringLiteral("Thumbnail"), tag);
    m_thumbnails.append(stored);
}

void Selection::InitValidation(const DocumentData* document, bool onlyIfNeeded) const
{
    if (!document)
        return;
    if (onlyIfNeeded && !(m_flags.load() & sfNeedsValidation))
        return;
    if (!m_raster)
        return;
    Selection* self = const_cast<Selection*>(this);
    const Recut plan = PlanRecut(m_raster.constData()->size(), m_offset, OpacityBounds(), document->size(),
                                 PointT<int>(0, 0), false);
    if (plan.ok && plan.copy) {
        ChannelPtr fresh(RecutChannel(*m_raster.constData(), plan));
        self->SetRaster(fresh);
        self->SetOffset(plan.offset);
        // Must follow SetRaster and SetOffset, which both mark the bounds stale; set earlier, the
        // planned bounds would be measured again.
        SetOpacityBounds(plan.bounds, true);
    }
    // Cleared last because the two setters above raise this bit again.
    m_flags.fetch_and(~unsigned(sfNeedsValidation));
    if (!onlyIfNeeded) {
        std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
        if (!m_thumbnails.isEmpty() && m_thumbnails.first().text(QStringLiteral("Thumbnail")).isEmpty()) {
            const QString tag = genThumbnailTag(document, this);
            for (QImage& image : m_thumbnails)
                image.setText(QStringLiteral("Thumbnail"), tag);
        }
    }
}

} // namespace Document
} // namespace Ombri
