/*
 * Builds the widget tree of the Prepress panel and gives it its texts. setupUi creates the two
 * slider groups, the preset block and the inner controls from top to bottom, then calls
 * retranslateUi, which can be called again later to renew the texts. Values, ranges and most
 * connections are not set here: the mode and its panel class reach the widgets through the public
 * pointers.
 */
#pragma once
// The Prepress panel, built in code in the shape of its designer form
// (object names, layout order, texts in the translation context "FastClx").

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/OmbriComboBox.h"
#include "gui/OmbriParam.h"

// The pointers are null until setupUi has run, and retranslateUi uses them unchecked, so setupUi
// has to come first. The widgets belong to the form through Qt's parent chain; this class deletes
// nothing, and its pointers dangle once the form is destroyed.
class Ui_FastClx {
    // Gives the class a tr() in the context "FastClx" without making it a QObject.
    Q_DECLARE_TR_FUNCTIONS(FastClx)

public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* paramGroupBox1 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    OmbriParam* ap_FC_Radius = nullptr;
    OmbriParam* ap_FC_Amount = nullptr;
    QGroupBox* paramGroupBox2 = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    OmbriParam* ap_FC_Dark = nullptr;
    OmbriParam* ap_FC_Light = nullptr;
    QFrame* presetsBlock = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QLabel* label = nullptr;
    OmbriComboBox* comboPresets = nullptr;
    QHBoxLayout* presetButtons = nullptr;
    QPushButton* savePreset = nullptr;
    QPushButton* deletePreset = nullptr;
    QPushButton* resetParam = nullptr;
    // Shown and enabled as one block by FastClx::showInnerControls, so whatever goes inside it
    // disappears with it.
    QFrame* widgetInnerCtrl = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    // Not part of the option record: it has its own slot in the mode and is left out of the loop
    // that connects the four sliders.
    OmbriParam* previewSize = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QToolButton* btnRun = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* form)
    {
        // A name the caller has already given the form is kept.
        if (form->objectName().isEmpty())
            form->setObjectName("FastClx");
        form->resize(287, 274);
        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setObjectName("verticalLayout_2");
        verticalLayout_2->setSpacing(2);
        verticalLayout_2->setContentsMargins(2, 2, 2, 2);

        paramGroupBox1 = new QGroupBox(form);
        paramGroupBox1->setObjectName("paramGroupBox1");
        verticalLayout = new QVBoxLayout(paramGroupBox1);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(2);
        verticalLayout->setContentsMargins(4, 4, 4, 4);
        // Each call appends to the layout, so the order of the calls is the order on screen.
        ap_FC_Radius = param(paramGroupBox1, verticalLayout, "ap_FC_Radius");
        ap_FC_Amount = param(paramGroupBox1, verticalLayout, "ap_FC_Amount");
        verticalLayout_2->addWidget(paramGroupBox1);

        paramGroupBox2 = new QGroupBox(form);
        paramGroupBox2->setObjectName("paramGroupBox2");
        verticalLayout_4 = new QVBoxLayout(paramGroupBox2);
        verticalLayout_4->setObjectName("verticalLayout_4");
        verticalLayout_4->setSpacing(2);
        verticalLayout_4->setContentsMargins(4, 4, 4, 4);
        ap_FC_Dark = param(paramGroupBox2, verticalLayout_4, "ap_FC_Dark");
        ap_FC_Light = param(paramGroupBox2, verticalLayout_4, "ap_FC_Light");
        verticalLayout_2->addWidget(paramGroupBox2);

        presetsBlock = new QFrame(form);
        presetsBlock->setObjectName("presetsBlock");
        presetsBlock->setMinimumWidth(250);
        verticalLayout_5 = new QVBoxLayout(presetsBlock);
        verticalLayout_5->setObjectName("verticalLayout_5");
        verticalLayout_5->setSpacing(2);
        verticalLayout_5->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(presetsBlock);
        label->setObjectName("label");
        // font() gives read-only access, so a copy is changed and set back; family and size stay
        // as the label had them.
        QFont bold = label->font();
        bold.setWeight(75);
        label->setFont(bold);
        verticalLayout_5->addWidget(label);
        comboPresets = new OmbriComboBox(presetsBlock);
        comboPresets->setObjectName("comboPresets");
        comboPresets->setMaxVisibleItems(50);
        // The width is fitted to the items when the combo is first shown; longer preset names
        // added later do not widen it.
        comboPresets->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        comboPresets->setIconSize(QSize(0, 0));
        // This policy and the duplicates setting concern text typed by the user; the combo is not
        // editable, so its items come from code alone.
        comboPresets->setInsertPolicy(QComboBox::NoInsert);
        comboPresets->setDuplicatesEnabled(true);
        comboPresets->setEditable(false);
        verticalLayout_5->addWidget(comboPresets);
        // Created without a parent; the addLayout call below hands it to the block's layout, which
        // then owns it.
        presetButtons = new QHBoxLayout();
        // The object name differs from the member name, so a lookup by name has to use "_6".
        presetButtons->setObjectName("_6");
        presetButtons->setSpacing(0);
        savePreset = new QPushButton(presetsBlock);
        savePreset->setObjectName("savePreset");
        presetButtons->addWidget(savePreset);
        // This spacer and the one after Delete share the spare width: Save stays at the left edge,
        // Reset at the right, Delete between them.
        presetButtons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        deletePreset = new QPushButton(presetsBlock);
        deletePreset->setObjectName("deletePreset");
        presetButtons->addWidget(deletePreset);
        presetButtons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        resetParam = new QPushButton(presetsBlock);
        resetParam->setObjectName("resetParam");
        resetParam->setAutoDefault(true);
        presetButtons->addWidget(resetParam);
        verticalLayout_5->addLayout(presetButtons);
        verticalLayout_2->addWidget(presetsBlock);

        widgetInnerCtrl = new QFrame(form);
        widgetInnerCtrl->setObjectName("widgetInnerCtrl");
        verticalLayout_3 = new QVBoxLayout(widgetInnerCtrl);
        verticalLayout_3->setObjectName("verticalLayout_3");
        verticalLayout_3->setSpacing(2);
        verticalLayout_3->setContentsMargins(0, 4, 0, 0);
        previewSize = new OmbriParam(widgetInnerCtrl);
        previewSize->setObjectName("previewSize");
        // Takes the keyboard focus through the Tab key, not through a click.
        previewSize->setFocusPolicy(Qt::TabFocus);
        verticalLayout_3->addWidget(previewSize);
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        horizontalLayout_2->setSpacing(0);
        // A negative margin counts as unset, which for a layout nested in another one gives 0.
        horizontalLayout_2->setContentsMargins(0, -1, 0, 0);
        horizontalLayout_2->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
        btnRun = new QToolButton(widgetInnerCtrl);
        btnRun->setObjectName("btnRun");
        btnRun->setAutoRaise(true);
        btnRun->setCheckable(false);
        horizontalLayout_2->addWidget(btnRun);
        horizontalLayout_2->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        buttonBox = new QDialogButtonBox(widgetInnerCtrl);
        buttonBox->setObjectName("buttonBox");
        // Ok emits accepted() and Cancel rejected(), the two signals that showInnerControls
        // connects.
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        horizontalLayout_2->addWidget(buttonBox);
        verticalLayout_3->addLayout(horizontalLayout_2);
        verticalLayout_2->addWidget(widgetInnerCtrl);
        // Takes up the spare height, so the blocks stay together at the top when the panel is
        // taller than its contents.
        verticalLayout_2->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

        // Runs after every widget exists, since it writes to widgets from all the blocks.
        retranslateUi(form);
        // Connects slots of the form itself that are named on_objectName_signal, so it depends on
        // the object names set above.
        QMetaObject::connectSlotsByName(form);
    }

    // The form argument is not needed, as the texts go straight to the members. Slider values and
    // combo items are left alone, so a language change keeps the user's settings.
    void retranslateUi(QWidget*)
    {
        paramGroupBox1->setTitle(tr("Parameters 1"));
        // The second argument tells equal source texts apart and is part of the lookup key: if it
        // changes, the existing translation is no longer found and the source text appears.
        ap_FC_Radius->setText(tr("Radius", "QuickCorrection"));
        // The hint texts are keys rather than sentences; without a loaded translation tr() returns
        // the key, and the status bar shows it as it is.
        ap_FC_Radius->setStatusTip(tr("Hint_FC_Radius"));
        ap_FC_Amount->setText(tr("FastClxs", "Correction"));
        ap_FC_Amount->setStatusTip(tr("Hint_FC_Amount"));
        paramGroupBox2->setTitle(tr("Parameters 2"));
        ap_FC_Dark->setText(tr("Shadows", "Correction"));
        ap_FC_Dark->setStatusTip(tr("Hint_FC_Dark"));
        ap_FC_Light->setText(tr("Highlights", "Correction"));
        ap_FC_Light->setStatusTip(tr("Hint_FC_Light"));
        label->setText(tr("Presets"));
        comboPresets->setStatusTip(tr("button preset list TEXT hint"));
        savePreset->setText(tr("Save"));
        savePreset->setStatusTip(tr("button save preset TEXT hint"));
        deletePreset->setText(tr("Delete"));
        deletePreset->setStatusTip(tr("button delete preset TEXT hint"));
        resetParam->setText(tr("Reset"));
        resetParam->setStatusTip(tr("button reset preset TEXT hint"));
        previewSize->setText(tr("Preview window size (pixels)"));
    }

private:
    // Makes a slider owned by parent and appends it to layout; the name is only the object name,
    // and the caller stores the pointer.
    static OmbriParam* param(QWidget* parent, QVBoxLayout* layout, const char* name)
    {
        auto* p = new OmbriParam(parent);
        p->setObjectName(name);
        layout->addWidget(p);
        return p;
    }
};
