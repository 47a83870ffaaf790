#pragma once

#include <QPushButton>

// A flat, checkable, auto-exclusive push button painted as a tab: the checked
// tab is an open outline with one-pixel feet, the others only a base line.
// It follows the application palette across theme changes. GUI thread only.
class OmbriStyledPushBTab : public QPushButton {
    Q_OBJECT
public:
    explicit OmbriStyledPushBTab(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
