#pragma once

#include <QPixmap>
#include <QToolButton>

#include "datastorage/colorbridge/ColorExchange.h"
#include "gui/ScreenColor.h"

// A tool button that shows a colour as a swatch, converted for the screen that
// shows it, and opens the colour dialog when clicked. A colour of alpha 0
// shows a checker pattern. GUI thread only.
class colorButton : public QToolButton {
    Q_OBJECT
public:
    using DialogFunc = void (*)(const Ombri::DataStorage::ColorExchange& initial, QWidget* parent,
                                const QString& title);

    explicit colorButton(QWidget* parent = nullptr);

    // Repaints and emits valueChanged(rgba) unless the colour is the same.
    void SetButtonColor(const QColor& color);
    QColor GetButtonColor() const { return m_color; }

    // Runs the modal DefaultColorDialog.
    static void QColorDialogFunc(const Ombri::DataStorage::ColorExchange& initial, QWidget* parent,
                                 const QString& title);
    // The dialog every colour button opens; one for the process.
    static DialogFunc myColorDialogFunc;

public slots:
    void showDialog();
    // Opaque: the alpha bits of the argument are ignored.
    void setColor(int rgba);

signals:
    void valueChanged(int rgba);
    void mouseDblClickEvent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void onColorSelected(Ombri::DataStorage::ColorExchange color);

private:
    void updateDisplayColor();

    QColor m_color;
    // The last colour of non-zero alpha, shown as m_display, converted for the
    // screen profile m_displayKey; converted again when that changes.
    QColor m_displaySource;
    QColor m_display;
    Ombri::GUI::ScreenProfileKey m_displayKey;
    QPixmap m_checker;
};
