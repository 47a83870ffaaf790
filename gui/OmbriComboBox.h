#pragma once

#include <QComboBox>

// A combo box that announces when its list closes and switches editability
// through the theme, which restyles the box for it. GUI thread only.
class OmbriComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit OmbriComboBox(QWidget* parent = nullptr);

    // Hides QComboBox::setEditable.
    void setEditable(bool editable);
    void hidePopup() override;

signals:
    // After the list has closed, once per hidePopup().
    void popupHided();
};
