#pragma once
// The main window's form, built in code: the top bar of tool buttons (in a
// roll-up strip), the
// tools panel, the image window with the hint pane under it, and the right
// panel (navigator in a roll-up box, the stacked parameter and crop pages,
// the hint pane).

class QComboBox;
class QFrame;
class QHBoxLayout;
class QMainWindow;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace Ombri {
namespace GUI {
class RollupBar;
class RollupBox;
} // namespace GUI
namespace DataView {
class ImageWindow;
class Navigator;
} // namespace DataView
} // namespace Ombri

namespace Ui {

class PluginUIClass {
public:
    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);

    QWidget* centralWidget = nullptr;
    Ombri::GUI::RollupBar* topRollup = nullptr;
    QFrame* serviceTopPanel = nullptr;
    QToolButton* btnLink = nullptr;
    QToolButton* btnFileLoad = nullptr;
    QToolButton* btnFileSave = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnShare = nullptr;
    QToolButton* btnLoadPresets = nullptr;
    QToolButton* btnSavePresets = nullptr;
    QToolButton* btnBatch = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QVBoxLayout* verticalLayout_12 = nullptr;
    QToolButton* btnTopbarMaxi = nullptr;
    QFrame* spacerWidget = nullptr;
    QToolButton* btnTopbarMini = nullptr;
    QToolButton* btnRun = nullptr;
    QToolButton* btnOK = nullptr;
    QToolButton* btnInfo = nullptr;
    QToolButton* btnHelp = nullptr;
    QToolButton* btnOption = nullptr;
    QHBoxLayout* rightButtonsLayout = nullptr;
    QFrame* topLine = nullptr;
    QFrame* line = nullptr;
    QFrame* toolsPanel = nullptr;
    QVBoxLayout* toolsColumn = nullptr;
    QFrame* lineSplit = nullptr;
    QFrame* maskLine = nullptr;
    Ombri::DataView::ImageWindow* mainView = nullptr;
    QFrame* line_5 = nullptr;
    QTextEdit* PLtextInfo_2 = nullptr;
    QFrame* lineMiddle = nullptr;
    QFrame* frameRight = nullptr;
    Ombri::GUI::RollupBox* boxNavigator = nullptr;
    Ombri::DataView::Navigator* mainNavigator = nullptr;
    QFrame* line_2 = nullptr;
    QScrollArea* scrollArea = nullptr;
    QStackedWidget* stackedParams = nullptr;
    QWidget* pageParams = nullptr;
    QWidget* modeWidget = nullptr;
    QLabel* modeLabel = nullptr;
    QComboBox* modeCombo = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tab_Param = nullptr;
    QWidget* widgetScrollArea = nullptr;
    QWidget* tab_Post = nullptr;
    QFrame* widgetPost = nullptr;
    QWidget* pageCrop = nullptr;
    QFrame* line_bottom = nullptr;
    QFrame* frameHints = nullptr;
    QTextEdit* PLtextInfo = nullptr;
};

} // namespace Ui
