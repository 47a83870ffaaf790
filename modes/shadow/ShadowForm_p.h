/*
 * Creates the widgets of the correction panel and stacks them in three frames: parameters,
 * presets, and the preview size with the run and dialog buttons. setupUi has to run first, once
 * per form; it fills the public pointers and finishes by calling retranslateUi, which can be
 * called again whenever the language changes. No signals are connected and no parameter values are
 * set here, so the code holding the pointers does both.
 */
#pragma once
// The Smart Correction panel, built in code in the shape of its designer form
// (object names, layout order, texts).

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/ColorBasket.h"
#include "gui/OmbriComboBox.h"
#include "gui/OmbriParam.h"
#include "modes/shadow/TriWeight.h"

// Does not own its widgets: each has a parent below the form, and Qt deletes them with it. The
// pointers are not cleared then, so they must not be used after the form is gone.
class Ui_Shadow {
    // Provides tr() with the translation context "Shadow"; another name here would detach the
    // texts from their translations.
    Q_DECLARE_TR_FUNCTIONS(Shadow)

public:
    using ColorBasket = Ombri::GUI::ColorBasket;
    // These pointers are null until setupUi has run.
    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* paramsBlock = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    Ombri::Document::Filters::TriWeight* dozeView = nullptr;
    ColorBasket* basket1 = nullptr;
    ColorBasket* basket2 = nullptr;
    ColorBasket* basket3 = nullptr;
    OmbriParam* ap_SH_Radius = nullptr;
    OmbriParam* ap_AmountShadow = nullptr;
    OmbriParam* ap_AmountLight = nullptr;
    QFrame* presetsBlock = nullptr;
    QLabel* label = nullptr;
    OmbriComboBox* comboPresets = nullptr;
    QPushButton* savePreset = nullptr;
    QPushButton* deletePreset = nullptr;
    QPushButton* resetParam = nullptr;
    QFrame* widgetInnerCtrl = nullptr;
    OmbriParam* previewSize = nullptr;
    QToolButton* btnRun = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Widgets are created in the order in which they appear, which also gives Qt's default tab
    // order, so moving a block here changes keyboard navigation too.
    void setupUi(QWidget* form)
    {
        // A name the caller has already given the form is kept.
        if (form->objectName().isEmpty())
            form->setObjectName("Shadow");
        form->resize(287, 320);
        // Constructing the layout with the form installs it there. Qt refuses a second layout on
        // the same widget, so the form must not have one yet.
        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setObjectName("verticalLayout_2");
        verticalLayout_2->setSpacing(2);
        verticalLayout_2->setContentsMargins(2, 4, 2, 0);

        paramsBlock = new QFrame(form);
        paramsBlock->setObjectName("paramsBlock");
        verticalLayout = new QVBoxLayout(paramsBlock);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(2);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        dozeView = new Ombri::Document::Filters::TriWeight(paramsBlock);
        dozeView->setObjectName("dozeView");
        dozeView->setFixedHeight(20);
        verticalLayout->addWidget(dozeView);
        basket1 = new ColorBasket(paramsBlock);
        basket1->setObjectName("basket1");
        basket1->setFixedHeight(40);
        verticalLayout->addWidget(basket1);
        // Created without a parent; addLayout below hands it to the vertical layout. The baskets
        // in it are children of paramsBlock, not of the row.
        auto* row = new QHBoxLayout();
        row->setObjectName("_2");
        row->setSpacing(4);
        basket2 = new ColorBasket(paramsBlock);
        basket2->setObjectName("basket2");
        basket2->setFixedHeight(40);
        // The two half-width baskets get a capacity of 3, while basket1 keeps the default of its
        // class.
        basket2->setCapacity(3);
        basket3 = new ColorBasket(paramsBlock);
        basket3->setObjectName("basket3");
        basket3->setFixedHeight(40);
        basket3->setCapacity(3);
        row->addWidget(basket2);
        row->addWidget(basket3);
        verticalLayout->addLayout(row);
        ap_SH_Radius = new OmbriParam(paramsBlock);
        ap_SH_Radius->setObjectName("ap_SH_Radius");
        // The same 1..60 that the core clamps the radius to; the two ranges need to change
        // together.
        ap_SH_Radius->setRange(1, 60, 0, 0);
        verticalLayout->addWidget(ap_SH_Radius);
        ap_AmountShadow = new OmbriParam(paramsBlock);
        ap_AmountShadow->setObjectName("ap_AmountShadow");
        // Percent, as the core expects: it clamps to 0..100 and divides by 100.
        ap_AmountShadow->setRange(0, 100, 0, 0);
        verticalLayout->addWidget(ap_AmountShadow);
        ap_AmountLight = new OmbriParam(paramsBlock);
        ap_AmountLight->setObjectName("ap_AmountLight");
        ap_AmountLight->setRange(0, 100, 0, 0);
        verticalLayout->addWidget(ap_AmountLight);
        verticalLayout_2->addWidget(paramsBlock);

        // Each group sits in a frame of its own, so hiding the frame hides the whole group and the
        // layout closes the gap.
        presetsBlock = new QFrame(form);
        presetsBlock->setObjectName("presetsBlock");
        presetsBlock->setMinimumWidth(250);
        auto* presetLayout = new QVBoxLayout(presetsBlock);
        presetLayout->setObjectName("verticalLayout_5");
        presetLayout->setSpacing(2);
        presetLayout->setContentsMargins(0, 0, 0, 0);
        auto* line = new QFrame(presetsBlock);
        line->setObjectName("line");
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        presetLayout->addWidget(line);
        label = new QLabel(presetsBlock);
        label->setObjectName("label");
        // The label's font is copied and only its weight changed, so family and size still follow
        // the application.
        QFont bold = label->font();
        bold.setWeight(75);
        label->setFont(bold);
        presetLayout->addWidget(label);
        comboPresets = new OmbriComboBox(presetsBlock);
        comboPresets->setObjectName("comboPresets");
        comboPresets->setMaxVisibleItems(50);
        // The width is taken from the entries present when the box is first shown; longer names
        // added later do not widen it.
        comboPresets->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        comboPresets->setIconSize(QSize(0, 0));
        // With editing off below, entries come from code alone, and two presets may carry the same
        // name. Code that looks one up should therefore go by row rather than by text.
        comboPresets->setInsertPolicy(QComboBox::NoInsert);
        comboPresets->setDuplicatesEnabled(true);
        comboPresets->setEditable(false);
        presetLayout->addWidget(comboPresets);
        auto* buttons = new QHBoxLayout();
        buttons->setObjectName("_6");
        buttons->setSpacing(0);
        savePreset = new QPushButton(presetsBlock);
        savePreset->setObjectName("savePreset");
        deletePreset = new QPushButton(presetsBlock);
        deletePreset->setObjectName("deletePreset");
        resetParam = new QPushButton(presetsBlock);
        resetParam->setObjectName("resetParam");
        // Inside a dialog, an auto-default button acts as the default button while it has the
        // focus, so Enter then presses it.
        resetParam->setAutoDefault(true);
        buttons->addWidget(savePreset);
        // The two stretches keep Save at the left, Delete in the middle and Reset at the right at
        // any panel width.
        buttons->addStretch();
        buttons->addWidget(deletePreset);
        buttons->addStretch();
        buttons->addWidget(resetParam);
        presetLayout->addLayout(buttons);
        verticalLayout_2->addWidget(presetsBlock);

        widgetInnerCtrl = new QFrame(form);
        widgetInnerCtrl->setObjectName("widgetInnerCtrl");
        auto* inner = new QVBoxLayout(widgetInnerCtrl);
        inner->setObjectName("verticalLayout_3");
        inner->setSpacing(2);
        inner->setContentsMargins(0, 4, 0, 0);
        // Gets no range here, unlike the three parameters above.
        previewSize = new OmbriParam(widgetInnerCtrl);
        previewSize->setObjectName("previewSize");
        // Takes the focus by the Tab key but not by a mouse click.
        previewSize->setFocusPolicy(Qt::TabFocus);
        inner->addWidget(previewSize);
        auto* runRow = new QHBoxLayout();
        runRow->setObjectName("horizontalLayout_2");
        runRow->setSpacing(0);
        runRow->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
        btnRun = new QToolButton(widgetInnerCtrl);
        btnRun->setObjectName("btnRun");
        btnRun->setAutoRaise(true);
        runRow->addWidget(btnRun);
        // Pushes the dialog buttons to the right edge, away from the run button.
        runRow->addStretch();
        buttonBox = new QDialogButtonBox(widgetInnerCtrl);
        buttonBox->setObjectName("buttonBox");
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        runRow->addWidget(buttonBox);
        inner->addLayout(runRow);
        verticalLayout_2->addWidget(widgetInnerCtrl);
        // Takes up surplus height, so the blocks stay together at the top when the panel is taller
        // than its contents.
        verticalLayout_2->addStretch();

        // Must stay last, because it dereferences widgets from all three blocks.
        retranslateUi(form);
    }

    // Sets texts and status tips only, so values and the selected preset survive a language
    // change. The form argument is not used.
    void retranslateUi(QWidget*)
    {
        // The HINT keys are themselves the source texts: without a matching translation, tr()
        // returns the key and the user sees it as written.
        dozeView->setStatusTip(tr("HINT_DozeView"));
        basket1->setStatusTip(tr("HINT_ColorBasket"));
        basket2->setStatusTip(tr("HINT_ColorBasket"));
        basket3->setStatusTip(tr("HINT_ColorBasket"));
        // The second argument of tr() tells apart equal source texts; changing it makes the lookup
        // miss the existing translation.
        ap_SH_Radius->setText(tr("Radius", "QuickCorrection"));
        ap_SH_Radius->setStatusTip(tr("Hint_Radius_QuickCorrection"));
        ap_AmountShadow->setText(tr("Shadows", "Correction"));
        ap_AmountShadow->setStatusTip(tr("Hint_AmountShadow"));
        ap_AmountLight->setText(tr("Highlights", "Correction"));
        ap_AmountLight->setStatusTip(tr("Hint_AmountLight"));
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
};
