#pragma once
// The preferences dialog's form, built in code, in its layout order: language,
// interface scale, the three theme buttons, the initial zoom, the preview size,
// the hints panel, recent files, the file dialog, the top-panel lock, the GPU,
// a line and the OK, Cancel and Default buttons.

class OmbriParam;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

class Ui_OptionsUIClass {
public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QLabel* langLabel = nullptr;
    QComboBox* langCombo = nullptr;
    QLabel* scaleLabel = nullptr;
    QComboBox* scaleCombo = nullptr;
    QLabel* themeLabel = nullptr;
    QToolButton* themeLight = nullptr;
    QToolButton* themeGray = nullptr;
    QToolButton* themeDark = nullptr;
    QWidget* widgetZoom = nullptr;
    QLabel* labelZoom = nullptr;
    QRadioButton* btnZoomFit = nullptr;
    QRadioButton* btnZoom100 = nullptr;
    OmbriParam* previewSize = nullptr;
    QGroupBox* grpHints = nullptr;
    QRadioButton* btnHintLeft = nullptr;
    QRadioButton* btnHintRight = nullptr;
    QRadioButton* btnHintHide = nullptr;
    QWidget* widgetRecent = nullptr;
    QLabel* labelRecent = nullptr;
    QSpinBox* sboxRecent = nullptr;
    QCheckBox* chkSystemDlg = nullptr;
    QCheckBox* chkLockTopPanel = nullptr;
    QCheckBox* chkUseGPU = nullptr;
    QFrame* line = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;
};
