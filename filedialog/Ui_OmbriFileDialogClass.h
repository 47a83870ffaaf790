/*
 * Holds pointers to the parts of one file dialog's form, so that the code which owns the dialog
 * can reach each part by name. Every pointer starts as null and has no meaning until setupUi has
 * filled it. The class has no destructor and deletes nothing: it refers to the widgets without
 * owning them, and a copy refers to the same widgets.
 */
#pragma once
// The widgets of the own file dialog's form, built by setupUi in the order of
// the designer form: look-in row, side bar and views, name and type rows, the
// options button, the lost-data notice and the buttons.

class QDialog;
// Forward declarations are enough because only pointers are held here; code that calls into a
// widget must include that widget's own header.
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class QButtonGroup;
class QComboBox;
class QSpacerItem;

namespace Ombri {
namespace Document {
namespace FileFormat {

// Declared inside this namespace because the types belong to it; a declaration outside would name
// a different type.
class FileDialogComboBox;
class FileDialogLineEdit;
class FileDialogListView;
class FileDialogThumbView;
class FileDialogTreeView;
class FileSideBar;
class HeaderWidget;

class Ui_OmbriFileDialogClass {
public:
    QGridLayout* gridLayout = nullptr;
    QLabel* lookInLabel = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    FileDialogComboBox* lookInCombo = nullptr;
    QToolButton* backButton = nullptr;
    QToolButton* forwardButton = nullptr;
    QToolButton* toParentButton = nullptr;
    QToolButton* newFolderButton = nullptr;
    QSplitter* splitter = nullptr;
    FileSideBar* sidebar = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QFrame* frame2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QButtonGroup* viewButtonGroup = nullptr;
    QToolButton* listModeButton = nullptr;
    QToolButton* detailModeButton = nullptr;
    QToolButton* thumbModeButton = nullptr;
    QToolButton* toolButtonSort = nullptr;
    // A QSpacerItem is a layout item, not a QObject, so it has no parent and belongs to the layout
    // it is added to.
    QSpacerItem* horizontalSpacer = nullptr;
    HeaderWidget* m_Header = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    FileDialogListView* listView = nullptr;
    QWidget* page_2 = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    FileDialogTreeView* treeView = nullptr;
    QWidget* page_3 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    FileDialogThumbView* thumbView = nullptr;
    QLabel* fileNameLabel = nullptr;
    FileDialogLineEdit* fileNameEdit = nullptr;
    QLabel* fileTypeLabel = nullptr;
    QComboBox* fileTypeCombo = nullptr;
    QToolButton* btShowSaveOptions = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelIcon = nullptr;
    QLabel* labelAttention = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
