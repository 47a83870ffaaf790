#pragma once
// A zoom factor (1.0 = 100 %) with the program's fixed ladder of zoom steps and
// the mapping between zoom and the navigator's slider position.

namespace Ombri {

class ImageScale
{
public:
    explicit ImageScale(double zoom = 1.0) : m_zoom(zoom) {}

    operator double() const { return m_zoom; }

    // The ends of the ladder: 0.01 and 64.
    static ImageScale MaxZoomOut();
    static ImageScale MaxZoomIn();

    // The next step above the zoom (64 when there is none); a zoom within 0.001
    // below a step counts as that step.
    ImageScale ZoomIn() const;
    // The next step below the zoom (0.01 when there is none), with the same
    // tolerance.
    ImageScale ZoomOut() const;

    // The slider position in [0, 1]: the steps 0.01 ... 1 spread evenly over the
    // lower half, 1 ... 64 over the upper half, linear between steps.
    double AsPos() const;
    // The inverse of AsPos. A position that gives no positive zoom leaves the zoom
    // as it is.
    void SetByPos(double pos);

private:
    double m_zoom;
};

} // namespace Ombri
