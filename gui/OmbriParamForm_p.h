#pragma once
// The form of OmbriParam: caption, suffix, spin box and slider.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/OmbriSlider.h"

namespace Ombri {
namespace GUI {

// The spin box of the parameter: a step (arrows, Up and Down keys, wheel)
// is announced, so that it commits through the slider's delayed commit
// like a wheel step over the slider; typed text still commits on Enter or
// when the focus leaves.
class ParamSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override;

signals:
    void stepped();
};

} // namespace GUI
} // namespace Ombri

class Ui_OmbriParamClass {
public:
    QVBoxLayout* vboxLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* labelSuffix = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    Ombri::GUI::ParamSpinBox* ParamBox = nullptr;
    OmbriSlider* ParamSlider = nullptr;

    void setupUi(QFrame* frame);
    void retranslateUi(QFrame* frame);
};
