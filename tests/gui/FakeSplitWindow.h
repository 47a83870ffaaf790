#pragma once
// Stands in for the image window: keeps the arrangement, swapped state and
// background, records every request, and announces changes of mode and
// direction as the image window does.
#include <QColor>
#include <QVector>

#include "gui/SplitWindow.h"

class FakeSplitWindow : public Ombri::GUI::SplitWindow {
public:
    int mode = 1;
    int direction = 0;
    bool swapped = false;
    QColor background = QColor(136, 136, 136);
    QVector<QPair<int, int>> requests;
    QVector<QColor> backgrounds;

    int SplitMode() const override { return mode; }
    int SplitDirection() const override { return direction; }
    void SetSplitMode(int m, int d) override
    {
        requests.push_back({m, d});
        change(m, d);
    }
    bool IsSwapped() const override { return swapped; }
    void SetSwapped(bool s) override { swapped = s; }
    void SetBgrColor(const QColor& c) override
    {
        backgrounds.push_back(c);
        background = c;
    }
    QColor MasterBgrColor() const override { return background; }

    // A change made by the window itself (or through a request).
    void change(int m, int d)
    {
        const bool modeChanged = m != mode, dirChanged = d != direction;
        mode = m;
        direction = d;
        if (modeChanged)
            emit SplitModeChanged(m);
        if (dirChanged)
            emit SplitDirectionChanged(d);
    }
};
