#pragma once

#include <QTimer>

#include "gui/SkinnedSlider.h"

// The skinned slider that tells its owner when a change by the user is
// complete: at every mouse release over it, and half a second after the last
// wheel step (or the last delayCommit()). GUI thread only.
class OmbriSlider : public Ombri::GUI::SkinnedSlider {
    Q_OBJECT
public:
    explicit OmbriSlider(QWidget* parent = nullptr);

public slots:
    // Starts the delayed completion, or restarts it when it runs: a series of
    // steps less than 500 ms apart ends in one calculateNowSignal().
    void delayCommit();

signals:
    void calculateNowSignal();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QTimer m_commitTimer;
};
