#pragma once
// The icon of a file in the file dialog: the platform's ordinary icon until
// thumbnails of the image have been read, then the best stored thumbnail for the
// cell it is painted into. Small cells (below 96 pixels) always show the
// ordinary icon; a thumbnail larger than the cell is scaled down to fit it,
// a smaller one is drawn centred at its own size over a checker pattern.

#include <QIcon>
#include <QIconEngine>
#include <QPixmap>

#include <map>
#include <memory>

namespace Ombri {
namespace Document {
namespace FileFormat {

// The state one icon engine paints: the placeholder and the thumbnails read so
// far, keyed by the larger side they stand for. GUI thread only.
struct IconPropertyes {
    IconPropertyes() = default;
    explicit IconPropertyes(const QIcon& placeholder) : icon(placeholder) {}
    QIcon icon;
    std::map<int, QPixmap> pixmaps;
};
using PIconPropertyes = std::shared_ptr<IconPropertyes>;

class FileIconEngine : public QIconEngine {
public:
    explicit FileIconEngine(PIconPropertyes properties) : m_properties(std::move(properties)) {}
    ~FileIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    // The placeholder's pixmap, never a thumbnail.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

    const PIconPropertyes& properties() const { return m_properties; }

private:
    PIconPropertyes m_properties;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
