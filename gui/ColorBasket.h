#pragma once

#include <QPixmap>
#include <QWidget>

class QDrag;
class QMimeData;

namespace Ombri {
namespace GUI {

// A horizontal strip of round cells holding a set of the seven colour ids in
// ascending order. Colours move between baskets by drag and drop; a click on
// the empty part asks the owner to select the basket (selectMe). Drops are
// taken only from a ColorBasket of this process, and every insertion goes
// through one guarded insert, so an id is never held twice nor past seven.
// GUI thread only.
class ColorBasket : public QWidget {
    Q_OBJECT
public:
    enum ColorID : int { Red = 0, Yellow = 1, Green = 2, Cyan = 3, Blue = 4, Magenta = 5, Gray = 6 };
    static constexpr int kMaxColors = 7;

    explicit ColorBasket(QWidget* parent = nullptr);

    // The number of cells painted and the limit for drops.
    void setCapacity(int capacity);
    int capacity() const { return m_capacity; }
    int count() const { return m_count; }
    // Refused with a warning: an id outside 0..6, one already held, or a
    // basket at its capacity (its cells would be hidden).
    void addColor(ColorID id);
    // The id at position n, 0 <= n < count().
    ColorID colorId(int n) const;
    // The position of the id, or -1.
    int color2num(ColorID id) const;
    static QRgb colorByID(ColorID id);
    bool selected() const { return m_selected; }
    // Loads the nine icons at the current interface scale, rasterised at the
    // cell size once per scale.
    void UpdatePixmaps() const;
    // The position of the painted, occupied cell whose circle holds the
    // point, or -1.
    int idByMouse(const QPoint& p) const;

    // The data format of a dragged colour: one byte, the id.
    static const char* mimeType();

public slots:
    void select();
    void unSelect();
    void setSelected(bool selected);
    void fill();
    void clear();

signals:
    void changed();
    void selectMe(QWidget* basket);
    void dragndrop(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs the drag of a colour taken out and returns how it ended; blocking.
    virtual Qt::DropAction runDrag(QDrag* drag);

private:
    struct Metrics {
        int cell;  // b
        int gap;   // a
        int left;  // x0
        int top;   // y0
    };
    Metrics metrics() const;
    // The id a drag offers when this basket may take it, else -1.
    int acceptableDrop(const QMimeData* data) const;
    bool insertColor(int id);
    void removeAt(int n);

    int m_ids[kMaxColors] = {};
    int m_count = 0;
    int m_capacity = kMaxColors;
    bool m_selected = false;
    mutable QPixmap m_icons[kMaxColors];
    mutable QPixmap m_emptyIcon;
    mutable QPixmap m_disabledIcon;
    mutable double m_iconScale = 0.0;
};

} // namespace GUI
} // namespace Ombri
