#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>

#include <vector>

// The levels slider: a black-to-white ramp with draggable handles under it,
// each standing for a position 0..1. Handles stay two pixels apart and never
// pass each other. Metrics follow the interface scale. GUI thread only.
class LineGradient : public QFrame {
    Q_OBJECT
public:
    explicit LineGradient(QWidget* parent = nullptr);

    // One handle per position (limited to 0..1, NaN gives 0), white with a
    // black outline. No repaint, no signal; a drag in progress ends.
    void setPointList(const std::vector<float>& positions);
    // An index outside the list is ignored.
    void setColors(int index, const QColor& fill, const QColor& outline);
    // 0 for an index outside the list.
    float getPos(int index) const;
    int count() const { return int(m_handles.size()); }
    // Width and height of a handle at the current interface scale.
    QSize handleSize() const { return QSize(m_hw, m_hh); }

public slots:
    // Moves a handle (position limited to 0..1); nothing within 0.0001 of its
    // position, nothing for an index outside the list.
    void updSlider(int point, float pos);

signals:
    void valueChanged(int point, float pos);
    // A drag ended with the handle elsewhere than where it was grabbed.
    void valueCommit();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Handle {
        float pos;
        QColor fill;
        QColor outline;
    };

    void updateMetrics();
    int trackLength() const { return width() - 2 * m_half - 1; }
    int column(float pos) const;
    void endPress();

    std::vector<Handle> m_handles;
    // Templates by scale step: the character maps ('!' outline, '#' fill).
    std::vector<QByteArray> m_templates[3];
    int m_hw = 9, m_hh = 8, m_half = 4, m_halfH = 4;
    bool m_pressed = false;
    int m_grabbed = -1;
    int m_offset = 0;
    float m_posAtPress = 0.0f;
};
