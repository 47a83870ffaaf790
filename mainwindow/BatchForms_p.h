/*
 * Declares two plain structs that hold pointers to the widgets and layouts of the batch dialogs. A
 * dialog creates its struct, calls setupUi with itself once, and from then on reads and changes
 * its widgets through the pointers.
 */
#pragma once
// The widgets of the two batch dialogs, built in code.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The pointers are null until setupUi has run. The dialog owns the widgets through Qt's parent
// links, so the struct deletes nothing and its pointers are valid only while the dialog lives.
struct Ui_BatchUIClass {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* labelSource = nullptr;
    QLineEdit* editSource = nullptr;
    QToolButton* btnSource = nullptr;
    QLabel* labelTarget = nullptr;
    QLineEdit* editTarget = nullptr;
    QToolButton* btnTarget = nullptr;
    QCheckBox* checkScan = nullptr;
    QLabel* labelPreset = nullptr;
    QComboBox* comboPreset = nullptr;
    QLabel* labelSaveAs = nullptr;
    QComboBox* comboSaveAs = nullptr;
    QLabel* labelFilename = nullptr;
    QComboBox* cbTrgName = nullptr;
    QLineEdit* editTrgName = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void setupUi(QDialog* dialog);
    // Needs setupUi first, since it writes through the pointers unchecked.
    void retranslateUi(QDialog* dialog);
};

// Follows the same ownership and call order as the settings form.
struct Ui_BatchProgressUIClass {
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* labelIcon = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* labelText1 = nullptr;
    QLabel* labelText2 = nullptr;
    QLabel* labelText3 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* btnCancel = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
