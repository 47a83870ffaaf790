/*
 * Declares four QWidget panels, one per format, that edit a save record in place. Each panel class
 * pairs a plain struct of widget pointers, filled by its setupUi, with slots that carry a user's
 * change from a widget to the record. The record pointer and the widget struct are the only state
 * a panel holds. Because the record owns the panel, a parent left on it after the dialog is done
 * would give the panel two owners and a double delete.
 */
#pragma once
// The options panels of the four writable formats, shown by the save dialog.
// Each panel writes every change straight into its record (there is no apply
// step) and reports what the save would lose through Attention(int) after a
// feature check box was clicked. The record owns its panel: the save dialog
// borrows it while it shows it and gives it back without a parent.
//
// InstallSaveOptionsPanels() installs the factory through which records built
// for the save dialog get their panel (FileSaveOptionsBase.h).

#include <QWidget>

#include <memory>

// Forward declarations are enough here because the header only holds pointers to these classes.
// Code that reaches through form() to a widget must include that widget's Qt header itself.
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileSaveOptionsBase;
class FileSaveOptionsBMP;
class FileSaveOptionsJpeg;
class FileSaveOptionsPNG;
class FileSaveOptionsTiff;

// Has to run before a panel is requested through the factory.
void InstallSaveOptionsPanels();
// The panel of a record of the four formats, without parent; null for others.
QWidget* CreateSaveOptionsPanel(FileSaveOptionsBase* record);

// Every pointer stays null until setupUi has run, so retranslateUi and any access to a widget must
// come after it. The struct has no destructor: destroying it frees none of the widgets.
class Ui_SaveOptionsBMPClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* chAlpha = nullptr;
    QCheckBox* chProfile = nullptr;
    QCheckBox* chCompress = nullptr;
    QCheckBox* chFlip = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class Ui_SaveOptionsJpegClass {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* lbColorSpace = nullptr;
    QCheckBox* chProfile = nullptr;
    QCheckBox* chExif = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* label = nullptr;
    QSlider* SliderQ = nullptr;
    QSpinBox* spinBoxQ = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class Ui_SaveOptionsPNGClass {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QGridLayout* gridLayout = nullptr;
    QCheckBox* chAlpha = nullptr;
    QCheckBox* chInterlaced = nullptr;
    QCheckBox* chProfile = nullptr;
    QCheckBox* chResolution = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* label_2 = nullptr;
    QSlider* SliderCompr = nullptr;
    QSpinBox* spinBoxCompr = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

// Three choices here are made with radio buttons instead of check boxes: compression, byte order
// with II or MM, and contiguous or planar layout. W, S and T form a further choice.
class Ui_SaveOptionsTiffClass {
public:
    QGridLayout* gridLayout = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QRadioButton* radioButtonNone = nullptr;
    QRadioButton* radioButtonLZW = nullptr;
    QRadioButton* radioButtonPB = nullptr;
    QRadioButton* radioButtonDeflate = nullptr;
    QRadioButton* radioButtonJPEG = nullptr;
    QLabel* LabelCS = nullptr;
    QGroupBox* groupBox_7 = nullptr;
    QRadioButton* radioButtonW = nullptr;
    QRadioButton* radioButtonS = nullptr;
    QRadioButton* radioButtonT = nullptr;
    QFrame* line = nullptr;
    // The numbers in the page names are not in declaration order, so don't take them for stack
    // indexes; selecting a page by its pointer avoids the question.
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page = nullptr;
    QWidget* page_3 = nullptr;
    QLabel* label = nullptr;
    QSpinBox* spinBoxRPS = nullptr;
    QWidget* page_2 = nullptr;
    QLabel* labelWd = nullptr;
    QSpinBox* spinBoxWd = nullptr;
    QLabel* labelHg = nullptr;
    QSpinBox* spinBoxHg = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QRadioButton* radioButtonII = nullptr;
    QRadioButton* radioButtonMM = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QRadioButton* radioButtonContig = nullptr;
    QRadioButton* radioButtonPlanar = nullptr;
    QGroupBox* groupBox = nullptr;
    QCheckBox* chAlpha = nullptr;
    QCheckBox* chProfile = nullptr;
    QCheckBox* chExif = nullptr;
    QCheckBox* chLayers = nullptr;
    QGroupBox* groupBox_5 = nullptr;
    QSlider* SliderQ = nullptr;
    QSpinBox* spinBoxQ = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class SaveOptionsBMP : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsBMP(FileSaveOptionsBMP* record);
    ~SaveOptionsBMP() override;
    // Only the struct is const. The widgets behind its pointers can still be changed by the
    // caller.
    const Ui_SaveOptionsBMPClass& form() const { return *m_ui; }

signals:
    // The four panels share no base class but QWidget, so each declares this signal itself. A
    // connect by member function pointer therefore needs the concrete panel type, not a QWidget
    // pointer.
    void Attention(int lostFeatures);

private slots:
    // The slot names fit the on_object_signal pattern that QMetaObject::connectSlotsByName looks
    // for, so renaming a widget's object name or a slot on one side only breaks the match at run
    // time, not at compile time. Qt emits clicked for user clicks but not for setChecked, so
    // filling the form from code does not trigger these slots.
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chFlip_clicked(bool used);
    void on_chCompress_clicked(bool used);

private:
    void showCompress();

    // Not owned; deleting it here would be wrong, since the record owns the panel.
    FileSaveOptionsBMP* m_record;
    // Destroyed before the QWidget base deletes its child widgets, so nothing that runs during
    // that later step may use m_ui.
    std::unique_ptr<Ui_SaveOptionsBMPClass> m_ui;
};

class SaveOptionsJpeg : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsJpeg(FileSaveOptionsJpeg* record);
    ~SaveOptionsJpeg() override;
    const Ui_SaveOptionsJpegClass& form() const { return *m_ui; }

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    // Unlike clicked, valueChanged also fires when code calls setValue with a new number, so this
    // can run while the form is being filled. With Qt's default keyboard tracking, typing 85 can
    // report 8 first and then 85.
    void on_spinBoxQ_valueChanged(int value);

private:
    FileSaveOptionsJpeg* m_record;
    std::unique_ptr<Ui_SaveOptionsJpegClass> m_ui;
};

class SaveOptionsPNG : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsPNG(FileSaveOptionsPNG* record);
    ~SaveOptionsPNG() override;
    const Ui_SaveOptionsPNGClass& form() const { return *m_ui; }

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chInterlaced_clicked(bool used);
    void on_chResolution_clicked(bool used);
    // Also reached by setValue from code, but not when the value stays the same.
    void on_spinBoxCompr_valueChanged(int value);

private:
    void showColorType();

    FileSaveOptionsPNG* m_record;
    std::unique_ptr<Ui_SaveOptionsPNGClass> m_ui;
};

class SaveOptionsTiff : public QWidget {
    Q_OBJECT
public:
    explicit SaveOptionsTiff(FileSaveOptionsTiff* record);
    ~SaveOptionsTiff() override;
    const Ui_SaveOptionsTiffClass& form() const { return *m_ui; }

signals:
    void Attention(int lostFeatures);

private slots:
    void on_chAlpha_clicked(bool used);
    void on_chProfile_clicked(bool used);
    void on_chExif_clicked(bool used);
    void on_chLayers_clicked(bool used);
    void on_spinBoxQ_valueChanged(int value);
    void on_spinBoxRPS_valueChanged(int value);
    // Width and height arrive through separate slots, so going from 256 by 256 to 512 by 512
    // passes through 512 by 256 in the record.
    void on_spinBoxWd_valueChanged(int value);
    void on_spinBoxHg_valueChanged(int value);
    // These five names lack the on_ prefix, so connectSlotsByName skips them and they need
    // explicit connect calls. The argument carries a button's state but not which button sent it.
    void OnCompression(bool checked);
    void OnCompressionJpeg(bool checked);
    void OnDivisionChanged(bool checked);
    void OnEndianChanged(bool checked);
    void OnPlanarChanged(bool checked);

private:
    FileSaveOptionsTiff* m_record;
    std::unique_ptr<Ui_SaveOptionsTiffClass> m_ui;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
