/*
 * Holds a short list of colours, newest first and without duplicates, and shows it as a row of
 * square cells. PushColor() and Load() keep the list unique and within its limit, and Save()
 * writes it in the same order. Painting and clicking share cellSize(), so a click finds the colour
 * drawn there.
 */
#include "gui/RecentColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "utils/Settings.h"

namespace Ombri {
namespace GUI {

using DataStorage::ColorExchange;

namespace {

const char kGroup[] = "RecentColors";
const char kCount[] = "count";
const QColor kStripBorder(131, 130, 129);

QByteArray colorGroup(int i) { return QByteArray("Color") + QByteArray::number(i); }

} // namespace

RecentColors::RecentColors(QWidget* parent) : QWidget(parent) { setMinimumSize(16, 12); }

void RecentColors::PushColor(const ColorExchange& color)
{
    auto same = [&color](const ColorExchange& c) { return c.IsEqual(color, false); };
    // Removing before inserting moves a known colour to the front: A, B, C becomes C, A, B when C
    // is pushed. The argument must not refer to an element of m_colors, as the removal shifts
    // them.
    m_colors.erase(std::remove_if(m_colors.begin(), m_colors.end(), same), m_colors.end());
    m_colors.insert(m_colors.begin(), color);
    if (m_colors.size() > size_t(kMaxColors))
        m_colors.erase(m_colors.begin() + kMaxColors, m_colors.end());
    update();
}

void RecentColors::Save(ISettings& settings) const
{
    settings.beginGroup(QLatin1String(kGroup));
    settings.remove(QString());
    settings.setValue(QLatin1String(kCount), int(m_colors.size()));
    for (size_t i = 0; i < m_colors.size(); ++i)
        DataStorage::SaveColorExchange(settings, colorGroup(int(i)).constData(), m_colors[i]);
    settings.endGroup();
}

void RecentColors::Load(ISettings& settings)
{
    m_colors.clear();
    settings.beginGroup(QLatin1String(kGroup));
    bool ok = false;
    // A count that is missing or not a number leaves ok false and the list empty; others are
    // limited to 0 to kMaxColors.
    const int count = std::min(kMaxColors, std::max(0, settings.value(QLatin1String(kCount)).toInt(&ok)));
    // LoadColorExchange never yields a value of no space and no channel: it
    // marks a colour that could not be read.
    const ColorExchange unread(DataStorage::ColorSpace::None);
    for (int i = 0; ok && i < count; ++i) {
        const ColorExchange c = DataStorage::LoadColorExchange(settings, colorGroup(i).constData(), unread);
        if (c.colorSpace == DataStorage::ColorSpace::None && c.channel == DataStorage::Channel::None)
            continue;
        // Of equal stored colours the first, and so the newest, is kept.
        if (std::none_of(m_colors.begin(), m_colors.end(),
                         [&c](const ColorExchange& held) { return held.IsEqual(c, false); }))
            m_colors.push_back(c);
    }
    settings.endGroup();
    update();
}

// At least 1, as cellAt() divides by it.
int RecentColors::cellSize() const { return std::max(1, height()); }

int RecentColors::cellAt(const QPoint& p) const
{
    // Negative x is rejected before the division, which would turn -5 / 12 into cell 0. With
    // height 12, x 30 gives cell 2.
    if (p.x() < 0 || p.y() < 0 || p.y() >= height())
        return -1;
    const int i = p.x() / cellSize();
    return i < int(m_colors.size()) ? i : -1;
}

void RecentColors::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int s = cellSize();
    for (size_t i = 0; i < m_colors.size(); ++i) {
        // drawRect() covers one pixel more than its rectangle each way: with height 12 the fill is
        // 11 wide and the border ends at pixel 11, so cells meet without overlapping.
        const QRect cell(int(i) * s, 0, s - 1, s - 1);
        if (cell.left() >= width())
            break;
        QColor c = m_colors[i].GetQColor(CMM::cProfile::ptr_t());
        // Leaves the cell blank but keeps its place, so later cells still match cellAt().
        if (!c.isValid())
            continue;
        c.setAlpha(255);
        if (!isEnabled()) {
            // The weights add up to 32 and the shift divides by 32: white stays 255, pure red
            // becomes 87.
            const int g = (11 * c.red() + 16 * c.green() + 5 * c.blue()) >> 5;
            c = QColor(g, g, g);
        }
        painter.fillRect(cell, c);
        painter.setPen(kStripBorder);
        painter.drawRect(cell);
    }
}

void RecentColors::mousePressEvent(QMouseEvent* event)
{
    const int i = event->button() == Qt::LeftButton ? cellAt(event->pos()) : -1;
    if (i < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A copy: a slot may push it back and reorder the strip.
    const ColorExchange c = m_colors[size_t(i)];
    emit ColorSelected(c);
}

} // namespace GUI
} // namespace Ombri
