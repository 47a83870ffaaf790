#pragma once
// The small square between the image window's two scroll bars.

#include <QWidget>

namespace Ombri {
namespace DataView {

class ScrollBarsJoint : public QWidget {
    Q_OBJECT
public:
    explicit ScrollBarsJoint(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace DataView
} // namespace Ombri
