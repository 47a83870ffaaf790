#include "gui/ColorBasket.h"

#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "style/Skin.h"
#include "style/StyleManager.h"

// The basket icons are compiled into this static library; Q_INIT_RESOURCE
// must be called from the global namespace.
static void initBasketResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ombri_gui_baskets);
        return true;
    }();
    (void)done;
}

namespace Ombri {
namespace GUI {

namespace {

// The drag data of a basket's colour. Its class marks a drag that a basket of
// this process started (data from another program or another copy of this one
// arrives as plain QMimeData), and it names that basket.
class BasketMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit BasketMimeData(ColorBasket* from) : source(from) {}
    QPointer<ColorBasket> source;
};

double effectiveScale()
{
    const double s = Style::StyleManager::StyleScale();
    return s == 0.0 ? Style::StyleManager::NativeScale() : s;
}

} // namespace

const char* ColorBasket::mimeType()
{
    return "application/colorbasket-item";
}

ColorBasket::ColorBasket(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    UpdatePixmaps();
}

QRgb ColorBasket::colorByID(ColorID id)
{
    static const QRgb colours[kMaxColors] = {qRgb(255, 0, 0),   qRgb(255, 255, 0), qRgb(0, 255, 0),    qRgb(0, 255, 255),
                                             qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(128, 128, 128)};
    return id >= 0 && id < kMaxColors ? colours[id] : qRgb(0, 0, 0);
}

void ColorBasket::UpdatePixmaps() const
{
    initBasketResources();
    m_iconScale = effectiveScale();
    const int b = qRound(32 * m_iconScale);
    // Rasterised at the cell size here, once per scale, so that painting only
    // copies them.
    auto load = [b](QPixmap& into, const QString& path) {
        QPixmap loaded;
        if (!Style::StyleManager::LoadPixmap(loaded, path, Style::RasterizerDefault))
            return;  // keeps the previous icon
        into = loaded.size() == QSize(b, b) ? loaded : loaded.scaled(b, b, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    load(m_emptyIcon, QStringLiteral(":/baskets/basket.svg"));
    load(m_disabledIcon, QStringLiteral(":/baskets/basketDisable.svg"));
    for (int i = 0; i < kMaxColors; ++i)
        load(m_icons[i], QStringLiteral(":/baskets/basket%1.svg").arg(i));
}

ColorBasket::Metrics ColorBasket::metrics() const
{
    const double s = effectiveScale();
    Metrics m;
    m.cell = qRound(32 * s);
    m.gap = qRound(3 * s);
    m.left = (width() + m.gap - m_capacity * (m.cell + m.gap)) / 2;
    m.top = (height() - m.cell) / 2;
    return m;
}

void ColorBasket::setCapacity(int capacity)
{
    m_capacity = capacity;
    update();
}

ColorBasket::ColorID ColorBasket::colorId(int n) const
{
    return n >= 0 && n < m_count ? ColorID(m_ids[n]) : Red;
}

int ColorBasket::color2num(ColorID id) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_ids[i] == id)
            return i;
    return -1;
}

bool ColorBasket::insertColor(int id)
{
    if (id < 0 || id >= kMaxColors || m_count >= kMaxColors || color2num(ColorID(id)) >= 0)
        return false;
    int at = 0;
    while (at < m_count && m_ids[at] < id)
        ++at;
    for (int i = m_count; i > at; --i)
        m_ids[i] = m_ids[i - 1];
    m_ids[at] = id;
    ++m_count;
    update();
    emit changed();
    return true;
}

void ColorBasket::removeAt(int n)
{
    for (int i = n; i + 1 < m_count; ++i)
        m_ids[i] = m_ids[i + 1];
    --m_count;
    update();
    emit changed();
}

void ColorBasket::addColor(ColorID id)
{
    if (m_count >= m_capacity) {
        qWarning("ColorBasket: no room for colour %d\n", int(id));
        return;
    }
    if (!insertColor(int(id)))
        qWarning("ColorBasket: colour %d refused\n", int(id));
}

void ColorBasket::select()
{
    setSelected(true);
}

void ColorBasket::unSelect()
{
    setSelected(false);
}

void ColorBasket::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ColorBasket::fill()
{
    if (m_count == kMaxColors)
        return;
    for (int i = 0; i < kMaxColors; ++i)
        m_ids[i] = i;
    m_count = kMaxColors;
    update();
    emit changed();
}

void ColorBasket::clear()
{
    if (m_count == 0)
        return;
    m_count = 0;
    update();
    if (m_selected) {
        m_selected = false;
        update();
    }
    emit changed();
}

void ColorBasket::paintEvent(QPaintEvent*)
{
    using Style::Skin;
    const QColor frame = Skin::getColor(Skin::ColorBasketDark, QColor(153, 153, 153));
    const QColor inner = Skin::getColor(Skin::ColorBasketLight, Qt::white);
    const QColor background = m_selected && isEnabled() ? Skin::getColor(Skin::ColorBasketSelected, Qt::white)
                                                        : Skin::getColor(Skin::ColorBasketNormal, Qt::transparent);
    QPainter painter(this);
    // The outermost ring of pixels in the frame colour, the next in the inner
    // frame colour, the rest filled with the background. Drawn as filled
    // strips, the same pixels as the two outlined and filled rectangles
    // (through (0, 0)-(W - 2, H - 2) and (1, 1)-(W - 3, H - 3)) at a fraction
    // of their cost, which was most of a paint; a transparent background
    // changes no pixel and is not drawn.
    const int w = width(), h = height();
    auto ring = [&painter](const QRect& r, const QColor& c) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
        if (r.height() > 1)
            painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
        if (r.height() > 2) {  // the sides between, so no pixel is blended twice
            painter.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), c);
            painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), c);
        }
    };
    if (background.alpha() != 0 && w > 2 && h > 2)
        painter.fillRect(QRect(1, 1, w - 2, h - 2), background);
    ring(QRect(0, 0, w, h), frame);
    ring(QRect(1, 1, w - 2, h - 2), inner);

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Metrics m = metrics();
    if (effectiveScale() != m_iconScale)
        UpdatePixmaps();
    for (int i = 0; i < m_capacity; ++i) {
        const QPixmap* icon;
        if (i >= m_count)
            icon = &m_emptyIcon;
        else if (!isEnabled())
            icon = &m_disabledIcon;
        else
            icon = &m_icons[m_ids[i]];
        if (icon->isNull())
            continue;
        const QRectF cell(m.left + i * (m.cell + m.gap), m.top, m.cell, m.cell);
        painter.drawPixmap(cell, *icon, QRectF(icon->rect()));
    }
}

int ColorBasket::idByMouse(const QPoint& p) const
{
    const Metrics m = metrics();
    const int r = m.cell / 2;
    if (r < 1)
        return -1;
    // Only the cells that are painted: hidden ones beyond the capacity cannot
    // be grabbed from the blank area.
    const int cells = qMin(m_count, m_capacity);
    for (int i = 0; i < cells; ++i) {
        const int left = m.left + i * (m.cell + m.gap);
        const int cx = (left + left + m.cell - 1) / 2;
        const int cy = (m.top + m.top + m.cell - 1) / 2;
        const float dx = float(p.x() - cx) / float(r);
        const float dy = float(p.y() - cy) / float(r);
        if (dx * dx + dy * dy <= 1.0f)
            return i;
    }
    return -1;
}

Qt::DropAction ColorBasket::runDrag(QDrag* drag)
{
    return drag->exec(Qt::MoveAction);
}

void ColorBasket::mousePressEvent(QMouseEvent* event)
{
    const int n = idByMouse(event->localPos().toPoint());
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (n >= 0) {
        const int id = m_ids[n];
        const int b = metrics().cell;
        auto* drag = new QDrag(this);
        auto* data = new BasketMimeData(this);
        data->setData(QLatin1String(mimeType()), QByteArray(1, char(id)));
        drag->setMimeData(data);
        const QPixmap& icon = m_icons[id];
        if (!icon.isNull())
            drag->setPixmap(icon.scaled(b, b, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        drag->setHotSpot(QPoint((b - 1) / 2, (b - 1) / 2));
        removeAt(n);
        if (runDrag(drag) != Qt::MoveAction)
            insertColor(id);
    } else if (!m_selected && m_count > 0) {
        emit selectMe(this);
    }
    event->accept();
}

int ColorBasket::acceptableDrop(const QMimeData* data) const
{
    // Only a basket of this process starts a drag with this class of data.
    const auto* basketData = qobject_cast<const BasketMimeData*>(data);
    if (!basketData || !basketData->source)
        return -1;
    const QByteArray bytes = data->data(QLatin1String(mimeType()));
    if (bytes.size() != 1)
        return -1;
    const int id = static_cast<signed char>(bytes[0]);
    if (id < 0 || id >= kMaxColors || color2num(ColorID(id)) >= 0 || m_count >= m_capacity)
        return -1;
    return id;
}

void ColorBasket::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptableDrop(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

void ColorBasket::dropEvent(QDropEvent* event)
{
    const int id = acceptableDrop(event->mimeData());
    if (id < 0 || !insertColor(id))
        return;
    event->acceptProposedAction();
    const auto* data = qobject_cast<const BasketMimeData*>(event->mimeData());
    if (data->source != this)
        emit dragndrop(id);
    if (!m_selected)
        emit selectMe(this);
}

} // namespace GUI
} // namespace Ombri

#include "ColorBasket.moc"
