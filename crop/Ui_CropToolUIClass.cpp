// The crop panel's form, as the designer laid it out.

#include "crop/Ui_CropToolUIClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/OmbriParam.h"
#include "gui/colorButton.h"

namespace {

// Names a layout, sets its spacing and margins, and returns the pointer with its concrete type, so
// creation and assignment to the member fit in one expression. Ownership depends on what the
// caller passes: a layout built with a widget is installed on it at once, while one built without
// a parent belongs to nobody until addLayout nests it in another.
template <class L>
L* layout(L* l, const char* name, int spacing, int left, int top, int right, int bottom)
{
    l->setObjectName(QString::fromLatin1(name));
    l->setSpacing(spacing);
    l->setContentsMargins(left, top, right, bottom);
    return l;
}

// Creates the widget as a child of `parent`, which deletes it later, so no caller frees the
// result. The name is more than a label: connectSlotsByName at the end of setupUi looks widgets up
// by it.
template <class W>
W* widget(QWidget* parent, const char* name)
{
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Replaces the whole size policy. The height-for-width flag is read back from the widget first,
// because the fresh QSizePolicy would otherwise clear it for a widget that derives its height from
// its width.
void setPolicy(QWidget* w, QSizePolicy::Policy h, QSizePolicy::Policy v)
{
    QSizePolicy p(h, v);
    p.setHorizontalStretch(0);
    p.setVerticalStretch(0);
    p.setHeightForWidth(w->sizePolicy().hasHeightForWidth());
    w->setSizePolicy(p);
}

QFrame* line(QWidget* parent, const char* name)
{
    QFrame* f = widget<QFrame>(parent, name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// Expects a non-null form that has no layout yet, since the first layout is installed directly on
// it. Run it once per form and before retranslateUi, which dereferences the pointers filled in
// here.
void Ui_CropToolUIClass::setupUi(QWidget* form)
{
    // A name the caller has already given the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QString::fromLatin1("CropToolUIClass"));
    form->resize(250, 220);
    // Only the width has a floor; a minimum height of 0 leaves the height to the layout.
    form->setMinimumSize(QSize(250, 0));
    verticalLayout = layout(new QVBoxLayout(form), "verticalLayout", 0, 0, 0, 0, 0);

    cropLabel = widget<QLabel>(form, "cropLabel");
    setPolicy(cropLabel, QSizePolicy::Preferred, QSizePolicy::Fixed);
    cropLabel->setMinimumSize(QSize(0, 18));
    // Works on a copy of the label's font, so family and size stay as inherited.
    QFont bold = cropLabel->font();
    bold.setBold(true);
    bold.setWeight(75);
    cropLabel->setFont(bold);
    cropLabel->setIndent(10);
    cropLabel->setText(QString::fromLatin1("Crop Tool"));
    verticalLayout->addWidget(cropLabel);

    cropToolFrame = widget<QFrame>(form, "cropToolFrame");
    verticalLayout_29 = layout(new QVBoxLayout(cropToolFrame), "verticalLayout_29", 8, 0, 4, 0, 0);

    // Built without a parent, so its widgets take cropToolFrame explicitly. The two equal
    // stretches centre the size label in the room left of valueMaxSize, not in the full row: with
    // 242 pixels, a label of 80 and a maximum text of 90, the remaining 72 split into 36 on each
    // side.
    horizontalLayout_11 = layout(new QHBoxLayout(), "horizontalLayout_11", 0, 4, 0, 4, 0);
    horizontalLayout_11->addStretch();
    valueCropSize = widget<QLabel>(cropToolFrame, "valueCropSize");
    valueCropSize->setFrameShape(QFrame::Box);
    valueCropSize->setMargin(4);
    valueCropSize->setText(QString::fromLatin1("1000 x 1000"));
    horizontalLayout_11->addWidget(valueCropSize);
    horizontalLayout_11->addStretch();
    valueMaxSize = widget<QLabel>(cropToolFrame, "valueMaxSize");
    valueMaxSize->setText(QString::fromLatin1("max 3000 x 3000"));
    horizontalLayout_11->addWidget(valueMaxSize);
    verticalLayout_29->addLayout(horizontalLayout_11);

    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QString::fromLatin1("gridLayout"));
    // setSpacing writes both directions, so it has to precede the two calls that narrow them to 4
    // and 1.
    gridLayout->setSpacing(6);
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setVerticalSpacing(1);
    gridLayout->setContentsMargins(4, 0, 4, 0);
    cropLabelRatio = widget<QLabel>(cropToolFrame, "cropLabelRatio");
    setPolicy(cropLabelRatio, QSizePolicy::Maximum, QSizePolicy::Preferred);
    gridLayout->addWidget(cropLabelRatio, 0, 0);
    labelWidth = widget<QLabel>(cropToolFrame, "labelWidth");
    gridLayout->addWidget(labelWidth, 0, 1);
    labelHeight = widget<QLabel>(cropToolFrame, "labelHeight");
    gridLayout->addWidget(labelHeight, 0, 2);
    comboAspList = widget<QComboBox>(cropToolFrame, "comboAspList");
    setPolicy(comboAspList, QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With NoFocus a click here does not take the keyboard focus from a spin box that is being
    // edited. The check boxes and buttons below do the same.
    comboAspList->setFocusPolicy(Qt::NoFocus);
    comboAspList->setIconSize(QSize(0, 0));
    gridLayout->addWidget(comboAspList, 1, 0);
    // No range is set for the ratio boxes, so Qt's defaults apply, 0.00 to 99.99. Setting 1000
    // before widening the range would yield 99.99.
    boxAspWidth = widget<QDoubleSpinBox>(cropToolFrame, "boxAspWidth");
    gridLayout->addWidget(boxAspWidth, 1, 1);
    boxAspHeight = widget<QDoubleSpinBox>(cropToolFrame, "boxAspHeight");
    gridLayout->addWidget(boxAspHeight, 1, 2);
    btnAspRotate = widget<QToolButton>(cropToolFrame, "btnAspRotate");
    btnAspRotate->setFocusPolicy(Qt::NoFocus);
    gridLayout->addWidget(btnAspRotate, 1, 3);

    // The row nests three frames, so hiding one hides all it holds: cropDotsFrame takes the value
    // and its unit label, cropUnitFrame also the unit list, cropSizeFrame the whole row.
    cropSizeFrame = widget<QFrame>(cropToolFrame, "cropSizeFrame");
    horizontalLayout_2 = layout(new QHBoxLayout(cropSizeFrame), "horizontalLayout_2", 0, 0, 2, 0, 0);
    cropFixSize = widget<QCheckBox>(cropSizeFrame, "cropFixSize");
    setPolicy(cropFixSize, QSizePolicy::Expanding, QSizePolicy::Fixed);
    cropFixSize->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_2->addWidget(cropFixSize);
    cropUnitFrame = widget<QFrame>(cropSizeFrame, "cropUnitFrame");
    horizontalLayout = layout(new QHBoxLayout(cropUnitFrame), "horizontalLayout", 4, 0, 0, 0, 0);
    comboUnitList = widget<QComboBox>(cropUnitFrame, "comboUnitList");
    comboUnitList->setFocusPolicy(Qt::NoFocus);
    comboUnitList->setIconSize(QSize(0, 0));
    horizontalLayout->addWidget(comboUnitList);
    cropDotsFrame = widget<QFrame>(cropUnitFrame, "cropDotsFrame");
    horizontalLayout_3 = layout(new QHBoxLayout(cropDotsFrame), "horizontalLayout_3", 2, 0, 0, 0, 0);
    cropDotsBox = widget<QDoubleSpinBox>(cropDotsFrame, "cropDotsBox");
    // Values are rounded to tenths, so 47.24 becomes 47.2.
    cropDotsBox->setDecimals(1);
    horizontalLayout_3->addWidget(cropDotsBox);
    cropDotsLabel = widget<QLabel>(cropDotsFrame, "cropDotsLabel");
    setPolicy(cropDotsLabel, QSizePolicy::Fixed, QSizePolicy::Preferred);
    cropDotsLabel->setMinimumSize(QSize(30, 0));
    cropDotsLabel->setText(QString::fromLatin1("dpcm"));
    horizontalLayout_3->addWidget(cropDotsLabel);
    horizontalLayout->addWidget(cropDotsFrame);
    horizontalLayout_2->addWidget(cropUnitFrame);
    // Spans all four grid columns, including the one that holds only btnAspRotate.
    gridLayout->addWidget(cropSizeFrame, 2, 0, 1, 4);
    verticalLayout_29->addLayout(gridLayout);

    verticalLayout_3 = layout(new QVBoxLayout(), "verticalLayout_3", 0, 0, 0, 0, 0);
    line_1 = line(cropToolFrame, "line_1");
    verticalLayout_3->addWidget(line_1);
    verticalLayout_9 = layout(new QVBoxLayout(), "verticalLayout_9", 0, 4, 2, 4, 0);
    cropEnable = widget<QCheckBox>(cropToolFrame, "cropEnable");
    cropEnable->setFocusPolicy(Qt::NoFocus);
    cropEnable->setText(QString::fromLatin1("Shield Color"));
    verticalLayout_9->addWidget(cropEnable);
    cropColorFrame = widget<QWidget>(cropToolFrame, "cropColorFrame");
    horizontalLayout_12 = layout(new QHBoxLayout(cropColorFrame), "horizontalLayout_12", 4, 0, 2, 0, 0);
    cropColor = widget<colorButton>(cropColorFrame, "cropColor");
    setPolicy(cropColor, QSizePolicy::Fixed, QSizePolicy::Preferred);
    cropColor->setMinimumSize(QSize(40, 20));
    cropColor->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_12->addWidget(cropColor);
    cropOpacity = widget<OmbriParam>(cropColorFrame, "cropOpacity");
    cropOpacity->setText(QString::fromLatin1("Opacity"));
    horizontalLayout_12->addWidget(cropOpacity);
    verticalLayout_9->addWidget(cropColorFrame);
    verticalLayout_3->addLayout(verticalLayout_9);
    verticalLayout_29->addLayout(verticalLayout_3);

    verticalLayout_2 = layout(new QVBoxLayout(), "verticalLayout_2", 0, 0, 0, 0, 0);
    line_2 = line(cropToolFrame, "line_2");
    verticalLayout_2->addWidget(line_2);
    // The stretch between the nested pair and btnCropReset keeps OK and Cancel at the left and
    // pushes Reset to the right edge.
    _79 = layout(new QHBoxLayout(), "_79", 0, 4, 6, 4, 4);
    horizontalLayout_13 = layout(new QHBoxLayout(), "horizontalLayout_13", 4, 0, 0, 0, 0);
    btnCropOk = widget<QPushButton>(cropToolFrame, "btnCropOk");
    btnCropOk->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_13->addWidget(btnCropOk);
    btnCropCancel = widget<QPushButton>(cropToolFrame, "btnCropCancel");
    btnCropCancel->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_13->addWidget(btnCropCancel);
    _79->addLayout(horizontalLayout_13);
    _79->addStretch();
    btnCropReset = widget<QPushButton>(cropToolFrame, "btnCropReset");
    btnCropReset->setFocusPolicy(Qt::NoFocus);
    _79->addWidget(btnCropReset);
    verticalLayout_2->addLayout(_79);
    verticalLayout_29->addLayout(verticalLayout_2);
    verticalLayout->addWidget(cropToolFrame);

    // Tab passes over the NoFocus widgets in this chain, which leaves the spin boxes: boxAspWidth,
    // boxAspHeight, then cropDotsBox.
    QWidget::setTabOrder(comboAspList, boxAspWidth);
    QWidget::setTabOrder(boxAspWidth, boxAspHeight);
    QWidget::setTabOrder(boxAspHeight, cropFixSize);
    QWidget::setTabOrder(cropFixSize, comboUnitList);
    QWidget::setTabOrder(comboUnitList, cropDotsBox);
    QWidget::setTabOrder(cropDotsBox, cropEnable);
    QWidget::setTabOrder(cropEnable, btnCropOk);
    QWidget::setTabOrder(btnCropOk, btnCropCancel);
    QWidget::setTabOrder(btnCropCancel, btnCropReset);

    retranslateUi(form);
    // A default button answers Enter only when the form sits in a QDialog.
    btnCropOk->setDefault(true);
    // Must follow the creation and naming of the children: it connects slots of the form named
    // on_<object name>_<signal> to the child with that name. Changing a name string above
    // therefore drops such a connection without a compile error.
    QMetaObject::connectSlotsByName(form);
}

// Can be called again after a language change, as it only sets texts. The context string has to
// match the one in the translation catalogue, otherwise the English source text is shown. Texts
// set directly in setupUi, such as the title and "Opacity", are not touched here.
void Ui_CropToolUIClass::retranslateUi(QWidget*)
{
    labelHeight->setText(QCoreApplication::translate("CropToolUIClass", "Height"));
    labelWidth->setText(QCoreApplication::translate("CropToolUIClass", "Width"));
    cropLabelRatio->setText(QCoreApplication::translate("CropToolUIClass", "Ratio"));
    cropFixSize->setText(QCoreApplication::translate("CropToolUIClass", "Fix size"));
    btnCropOk->setText(QCoreApplication::translate("CropToolUIClass", "OK"));
    btnCropCancel->setText(QCoreApplication::translate("CropToolUIClass", "Cancel"));
    btnCropReset->setText(QCoreApplication::translate("CropToolUIClass", "Reset"));
}
