#pragma once

#include <QColor>
#include <QWidget>

#include "datastorage/colorbridge/ColorExchange.h"
#include "gui/ScreenColor.h"

namespace Ombri {
namespace GUI {

// A small swatch that shows one colour value, converted for the screen that
// shows it. A double click opens the colour dialog, a right click empties the
// swatch (the colour value stays), colour drags of the program drop onto it.
// GUI thread only.
class ColorWidget : public QWidget {
    Q_OBJECT
public:
    using DialogFunc = void (*)(const DataStorage::ColorExchange& initial, QWidget* parent, const QString& title);

    explicit ColorWidget(QWidget* parent = nullptr);

    // Runs the modal DefaultColorDialog.
    static void QColorDialogFunc(const DataStorage::ColorExchange& initial, QWidget* parent, const QString& title);
    // The dialog every swatch opens; one for the process.
    static DialogFunc myColorDialogFunc;

public slots:
    // Fills the swatch; emits colorChanged unless the swatch is filled with
    // the same colour already (alpha left out of the comparison).
    void setColor(Ombri::DataStorage::ColorExchange color);

signals:
    void colorSelected(Ombri::DataStorage::ColorExchange color);
    void colorChanged(Ombri::DataStorage::ColorExchange color);
    // The user emptied the swatch; the colour value is kept.
    void colorDropped();
    void colorHoverEnter(Ombri::DataStorage::ColorExchange color);
    void colorHoverLeave();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void callColorDlg();
    void onColorSelected(Ombri::DataStorage::ColorExchange color);

private:
    bool isEmpty() const { return m_display.alpha() == 0; }
    void updateDisplayColor();

    DataStorage::ColorExchange m_color;
    QColor m_display;
    // The screen profile m_display was converted for.
    ScreenProfileKey m_displayKey;
};

} // namespace GUI
} // namespace Ombri
