#pragma once

#include <QVariantAnimation>

namespace Ombri {
namespace GUI {

// Animates one integer through key values and announces every recomputed
// value as an int, also when it equals the one before. Duration, key values,
// easing and loops are set through QVariantAnimation. GUI thread only.
class IntAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    explicit IntAnimation(QObject* parent = nullptr);

    // Between two key values (converted with QVariant::toInt, 0 when they do
    // not convert) in single precision, truncated toward zero; a value beyond
    // the int range (easing curves overshoot) saturates.
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

signals:
    void valueChanged(int value);

protected:
    void updateCurrentValue(const QVariant& value) override;
};

} // namespace GUI
} // namespace Ombri
