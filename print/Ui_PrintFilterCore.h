#pragma once
// The print panel's form: one pointer per widget, layout and button group,
// named after the object names. setupUi builds the tree on a widget (which
// owns everything it makes), retranslateUi sets the texts in the context
// "PrintFilterCore". The print core adds lists, ranges, icons and connections.

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace Ombri {
namespace GUI {
class ColorWidget;
class RollupHeaderWidget;
} // namespace GUI
} // namespace Ombri

class Ui_PrintFilterCore {
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    Ombri::GUI::RollupHeaderWidget* headerWidget = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QLabel* lbPrintLabel = nullptr;
    QWidget* paramsWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* printLayout = nullptr;
    QComboBox* cbPrinters = nullptr;
    QHBoxLayout* horizontalLayout_8 = nullptr;
    QLabel* lbResolution = nullptr;
    QComboBox* cbResolutions = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* lbPageCopies = nullptr;
    QSpinBox* spinPageCopies = nullptr;
    QFrame* line = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* orientLabel = nullptr;
    QToolButton* labelOrient = nullptr;
    QRadioButton* radioPortrait = nullptr;
    QRadioButton* radioAlbum = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    QPushButton* btnSetup = nullptr;
    QPushButton* btnMargins = nullptr;
    QFrame* line_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QGridLayout* _3 = nullptr;
    QLabel* lbScale = nullptr;
    QDoubleSpinBox* spinBoxScale = nullptr;
    QLabel* lbWidth = nullptr;
    QDoubleSpinBox* spinBoxWidth = nullptr;
    QLabel* lbHeight = nullptr;
    QDoubleSpinBox* spinBoxHeight = nullptr;
    QComboBox* comboSizeUnits = nullptr;
    QCheckBox* checkFit = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QToolButton* btnMove_1 = nullptr;
    QToolButton* btnMove_2 = nullptr;
    QToolButton* btnMove_3 = nullptr;
    QToolButton* btnMove_4 = nullptr;
    QToolButton* btnMove_5 = nullptr;
    QToolButton* btnMove_6 = nullptr;
    QToolButton* btnMove_7 = nullptr;
    QToolButton* btnMove_8 = nullptr;
    QToolButton* btnMove_9 = nullptr;
    QFrame* line_3 = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QCheckBox* checkFrame = nullptr;
    QFrame* printFrameParams = nullptr;
    QHBoxLayout* horizontalLayout_10 = nullptr;
    QLabel* lbFrameWidth = nullptr;
    QDoubleSpinBox* spinFrame = nullptr;
    Ombri::GUI::ColorWidget* colFrame = nullptr;
    QFrame* line_7 = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* lbBgColor = nullptr;
    Ombri::GUI::ColorWidget* colBg = nullptr;
    QFrame* line_6 = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    QTabWidget* tabPrintMode = nullptr;
    QWidget* tab = nullptr;
    QVBoxLayout* verticalLayout_6 = nullptr;
    QVBoxLayout* arrangeLayout = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label_6 = nullptr;
    QSpinBox* spinCopies = nullptr;
    QLabel* label_7 = nullptr;
    QSpinBox* spinHor = nullptr;
    QLabel* label_8 = nullptr;
    QSpinBox* spinVert = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QLabel* label = nullptr;
    QDoubleSpinBox* spinSpace = nullptr;
    QWidget* tab_2 = nullptr;
    QVBoxLayout* verticalLayout_8 = nullptr;
    QHBoxLayout* horizontalLayout_11 = nullptr;
    QCheckBox* checkAllocate = nullptr;
    QSpinBox* spinBoxPosterPages = nullptr;
    QHBoxLayout* horizontalLayout_12 = nullptr;
    QCheckBox* checkGlue = nullptr;
    QDoubleSpinBox* spinBoxGlue = nullptr;
    QCheckBox* checkPageNumbers = nullptr;
    QCheckBox* checkCutLines = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPrintDlg = nullptr;
    QPushButton* btnCancel = nullptr;
    QButtonGroup* orientationGroup = nullptr;
    QButtonGroup* positionRadioGroup = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};
