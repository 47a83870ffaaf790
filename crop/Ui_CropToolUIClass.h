#pragma once
// The widgets of the crop panel's form, built by setupUi in the order of the
// designer form: title, size display, ratio row with its boxes, the hidden
// fixed-size row, the shield's colour and opacity, and the buttons. Every
// pointer is owned by the form widget's object tree.

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;
class OmbriParam;
class colorButton;

class Ui_CropToolUIClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* cropLabel = nullptr;
    QFrame* cropToolFrame = nullptr;
    QVBoxLayout* verticalLayout_29 = nullptr;
    QHBoxLayout* horizontalLayout_11 = nullptr;
    QLabel* valueCropSize = nullptr;
    QLabel* valueMaxSize = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* cropLabelRatio = nullptr;
    QLabel* labelWidth = nullptr;
    QLabel* labelHeight = nullptr;
    QComboBox* comboAspList = nullptr;
    QDoubleSpinBox* boxAspWidth = nullptr;
    QDoubleSpinBox* boxAspHeight = nullptr;
    QToolButton* btnAspRotate = nullptr;
    QFrame* cropSizeFrame = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QCheckBox* cropFixSize = nullptr;
    QFrame* cropUnitFrame = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QComboBox* comboUnitList = nullptr;
    QFrame* cropDotsFrame = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QDoubleSpinBox* cropDotsBox = nullptr;
    QLabel* cropDotsLabel = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QFrame* line_1 = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    QCheckBox* cropEnable = nullptr;
    QWidget* cropColorFrame = nullptr;
    QHBoxLayout* horizontalLayout_12 = nullptr;
    colorButton* cropColor = nullptr;
    OmbriParam* cropOpacity = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* line_2 = nullptr;
    QHBoxLayout* _79 = nullptr;
    QHBoxLayout* horizontalLayout_13 = nullptr;
    QPushButton* btnCropOk = nullptr;
    QPushButton* btnCropCancel = nullptr;
    QPushButton* btnCropReset = nullptr;

    void setupUi(QWidget* form);
    // The texts of the context "CropToolUIClass".
    void retranslateUi(QWidget* form);
};
