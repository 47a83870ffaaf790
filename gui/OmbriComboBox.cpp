/*
 * Passes editability to the style helper and adds a signal to the base class's closing of the
 * list.
 */
#include "gui/OmbriComboBox.h"

#include "style/StyleIcons.h"

OmbriComboBox::OmbriComboBox(QWidget* parent) : QComboBox(parent) {}

void OmbriComboBox::setEditable(bool editable)
{
    Ombri::Style::setEditable(this, editable, true);
}

void OmbriComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit popupHided();
}
