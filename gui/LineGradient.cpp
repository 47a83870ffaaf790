/*
 * Paints a grey ramp with handles and lets the mouse drag them. Positions are kept as 0..1 and
 * turned into columns when needed, so a resize leaves them untouched. A press picks the nearest
 * handle and notes its offset and position, moves go through updSlider(), which emits
 * valueChanged(), and the release emits valueCommit() if the position differs. The search for the
 * nearest handle relies on positions in ascending order.
 */
#include "gui/LineGradient.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "style/StyleManager.h"

namespace {

float limitUnit(float v)
{
    if (!(v > 0.0f))
        return 0.0f;  // also NaN
    return v > 1.0f ? 1.0f : v;
}

// The three handle templates: an upward arrow head over a block.
std::vector<QByteArray> makeTemplate(int step)
{
    // Steps 0, 1 and 2 give grids of 9x8, 18x16 and 27x24 cells.
    const int w = 9 * (step + 1);
    const int h = 8 * (step + 1);
    std::vector<QByteArray> rows(h, QByteArray(w, ' '));
    auto span = [](QByteArray& row, int from, int to, char c) {
        for (int x = from; x <= to; ++x)
            row[x] = c;
    };
    if (step == 0) {
        // Row 0 is the tip alone, as its span 5..3 is empty; row 3 fills columns 2 to 6 between
        // outlines at 1 and 7.
        for (int r = 0; r <= 3; ++r) {
            span(rows[r], 4 - r + 1, 4 + r - 1, '#');
            rows[r][4 - r] = rows[r][4 + r] = '!';
        }
        for (int r = 4; r <= 6; ++r) {
            span(rows[r], 1, 7, '#');
            rows[r][0] = rows[r][8] = '!';
        }
        span(rows[7], 0, 8, '!');
    } else if (step == 1) {
        // An even width has no middle column, so the tip is two cells wide, at 8 and 9.
        for (int r = 0; r <= 7; ++r) {
            span(rows[r], 8 - r + 1, 9 + r - 1, '#');
            rows[r][8 - r] = rows[r][9 + r] = '!';
        }
        for (int r = 8; r <= 14; ++r) {
            span(rows[r], 1, 16, '#');
            rows[r][0] = rows[r][17] = '!';
        }
        span(rows[15], 0, 17, '!');
    } else {
        rows[0][13] = '!';
        // The outline is two cells thick here; in row 1 the pairs overlap at column 13 and cover
        // 12 to 14.
        for (int r = 1; r <= 12; ++r) {
            span(rows[r], 14 - r + 1, 12 + r - 1, '#');
            rows[r][13 - r] = rows[r][14 - r] = rows[r][12 + r] = rows[r][13 + r] = '!';
        }
        for (int r = 13; r <= 22; ++r) {
            span(rows[r], 2, 24, '#');
            rows[r][0] = rows[r][1] = rows[r][25] = rows[r][26] = '!';
        }
        span(rows[23], 0, 26, '!');
    }
    return rows;
}

QImage paintTemplate(const std::vector<QByteArray>& rows, const QColor& fill, const QColor& outline)
{
    QImage image(rows.front().size(), int(rows.size()), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRgb f = fill.rgba(), o = outline.rgba();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[y][x];
            if (c == '!')
                image.setPixel(x, y, o);
            else if (c == '#')
                image.setPixel(x, y, f);
        }
    return image;
}

} // namespace

LineGradient::LineGradient(QWidget* parent) : QFrame(parent)
{
    for (int step = 0; step < 3; ++step)
        m_templates[step] = makeTemplate(step);
    updateMetrics();
}

void LineGradient::updateMetrics()
{
    double s = Ombri::Style::StyleManager::StyleScale();
    if (s == 0.0)
        s = Ombri::Style::StyleManager::NativeScale();
    // A scale of 1.5 gives a handle of 14x12 with halves 7 and 6; trackLength() and the painting
    // depend on these values.
    m_hw = qRound(9 * s);
    m_hh = qRound(8 * s);
    m_half = m_hw / 2;
    m_halfH = m_hh / 2;
}

int LineGradient::column(float pos) const
{
    // Counts from the start of the track. A handle is drawn with its left edge at this column,
    // which puts its tip m_half further right, under the matching ramp column.
    return qRound(pos * float(trackLength()));
}

void LineGradient::endPress()
{
    m_pressed = false;
    m_grabbed = -1;
    m_offset = 0;
}

bool LineGradient::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
        updateMetrics();
        break;
    case QEvent::EnabledChange:
        // A disabled or hidden slider never gets the release of a press in
        // progress: forget it, or the next press would be ignored.
        if (!isEnabled())
            endPress();
        break;
    case QEvent::Hide:
        endPress();
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

void LineGradient::setPointList(const std::vector<float>& positions)
{
    m_handles.clear();
    for (float p : positions)
        m_handles.push_back({limitUnit(p), QColor(Qt::white), QColor(Qt::black)});
    // The index belonged to the old list. m_pressed stays set, so a button still held moves
    // nothing more until its release.
    m_grabbed = -1;
    m_offset = 0;
}

void LineGradient::setColors(int index, const QColor& fill, const QColor& outline)
{
    if (index < 0 || index >= count())
        return;
    m_handles[index].fill = fill;
    m_handles[index].outline = outline;
}

float LineGradient::getPos(int index) const
{
    return index >= 0 && index < count() ? m_handles[index].pos : 0.0f;
}

// The gap to the neighbours is not looked at here; mouseMoveEvent checks it before calling.
void LineGradient::updSlider(int point, float pos)
{
    if (point < 0 || point >= count())
        return;
    pos = limitUnit(pos);
    const float current = m_handles[point].pos;
    if (current >= pos - 0.0001f && current <= pos + 0.0001f)
        return;
    // Stored before the signal, so a slot that calls getPos() gets the new position.
    m_handles[point].pos = pos;
    update();
    emit valueChanged(point, pos);
}

void LineGradient::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    const int L = trackLength();
    // Picks the template nearest in size: a handle width of 9 gives 0, 14 or 18 gives 1, and 27 or
    // more gives 2.
    const int ts = qBound(0, qRound(m_hw / 9.0) - 1, 2);
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    painter.setPen(QPen(palette().brush(QPalette::Midlight).color(), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(m_half - 1, 0), QPoint(W - m_half, H - m_halfH)));
    // One grey column per track column, from row 1 to row H - 1 - halfH: a
    // one-row image stretched down (nearest pixel, so every column keeps its
    // exact grey), far cheaper than a line per column.
    const int rampRows = H - 1 - m_halfH;
    if (L >= 0 && rampRows >= 1) {
        QImage ramp(L + 1, 1, QImage::Format_RGB32);
        for (int t = 0; t <= L; ++t) {
            // With L = 100, column 50 gives 127.5 and so level 128; a track of one column would
            // divide by zero and is black instead.
            const float g = L > 0 ? qBound(0.0f, float(t) * 255.0f / float(L), 255.0f) : 0.0f;
            const int level = int(g + 0.5f);
            ramp.setPixel(t, 0, qRgb(level, level, level));
        }
        painter.drawImage(QRect(m_half, 1, L + 1, rampRows), ramp);
    }
    if (m_handles.empty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Handle& h : m_handles) {
        const QImage image = paintTemplate(m_templates[ts], h.fill, h.outline);
        painter.drawImage(QRect(column(h.pos), H - m_hh, m_hw, m_hh), image);
    }
}

void LineGradient::mousePressEvent(QMouseEvent* event)
{
    // A second button pressed during a press must not replace the grabbed handle.
    if (m_handles.empty() || m_pressed)
        return;
    m_pressed = true;
    m_grabbed = -1;
    m_offset = 0;
    if (!(event->buttons() & Qt::LeftButton) || (event->modifiers() & Qt::ControlModifier))
        return;
    const int L = trackLength();
    if (L <= 0)
        return;  // no track to grab on
    // The press in track columns, so that it compares directly with column().
    const int cp = qBound(0, qRound(event->localPos().x()) - m_half, L);
    const float m = limitUnit(float(cp) / float(L));
    const int last = count() - 1;
    int k = -1;
    for (int i = 1; i <= last && k < 0; ++i) {
        // With handles at 0.25 and 0.75, a press at 0.5 is a tie and takes the right one; so do
        // two handles on the same spot.
        const float a = m_handles[i - 1].pos, b = m_handles[i].pos;
        if (a <= m && m <= b)
            k = (b - m > m - a) ? i - 1 : i;
    }
    if (k < 0)
        k = m < m_handles[0].pos ? 0 : last;
    const int r = column(m_handles[k].pos);
    // The nearest handle is taken only when the press lies within half a handle width of it.
    if (r - m_half <= cp && cp <= r + m_half) {
        m_grabbed = k;
        // Keeps the handle from jumping under the cursor: at column 50, grabbed at 53, the offset
        // is -3, and a move to 63 puts it at 60.
        m_offset = r - cp;
        m_posAtPress = m_handles[k].pos;
    }
}

void LineGradient::mouseMoveEvent(QMouseEvent* event)
{
    const int L = trackLength();
    if (!m_pressed || m_grabbed < 0 || m_grabbed >= count() || L <= 0)
        return;
    const int k = m_grabbed;
    const int cn = qBound(0, qRound(event->localPos().x()) - m_half + m_offset, L);
    // Neighbours at columns 20 and 40 leave 22 to 38. A move outside is dropped rather than
    // clamped, so the handle stays where it last was.
    const int lower = k == 0 ? 0 : column(m_handles[k - 1].pos) + 2;
    const int upper = k == count() - 1 ? L : column(m_handles[k + 1].pos) - 2;
    if (cn >= lower && cn <= upper)
        updSlider(k, float(cn) / float(L));
}

void LineGradient::mouseReleaseEvent(QMouseEvent*)
{
    // Must come before endPress(), which clears m_grabbed.
    if (m_grabbed >= 0 && m_grabbed < count() && m_handles[m_grabbed].pos != m_posAtPress)
        emit valueCommit();
    endPress();
}

// Left empty because QWidget's version calls mousePressEvent(), which would start a drag on the
// second click.
void LineGradient::mouseDoubleClickEvent(QMouseEvent*) {}
