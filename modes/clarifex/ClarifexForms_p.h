/*
 * Builds two widget trees: the mode panel, with the preview-size slider, an empty block for
 * parameters, the preset controls and the OK/Cancel row, and the parameter panel with its sliders
 * and check box. In both classes setupUi creates the widgets under the given form, which owns them
 * through Qt's parent links, and ends by calling retranslateUi. That second method sets texts and
 * hints alone, so it can be repeated after a language change, but it needs the widgets to exist.
 * Ranges, values and signal connections are left to the code that uses the forms.
 */
#pragma once
// The mode panel and the Clarifex parameter panel, built in code in the shape
// of their designer forms (object names, layout order, texts).

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QWidget>

#include "gui/OmbriComboBox.h"
#include "gui/OmbriParam.h"

// Holds pointers and builds the tree, but is no widget itself; the caller supplies the form and
// keeps this object beside it.
class Ui_Clarifex {
    // Gives this non-QObject class a tr() with the context "Clarifex". Translations are looked up
    // under that name, so changing it would leave the texts untranslated.
    Q_DECLARE_TR_FUNCTIONS(Clarifex)

public:
    // The pointers are null until setupUi and do not own anything: once the form is deleted they
    // dangle, so they must not be used after it.
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* frameScalePyramid = nullptr;
    QLabel* gbPreview = nullptr;
    QLabel* pvLabel = nullptr;
    QLabel* pvLabelFast = nullptr;
    QLabel* pvLabelQuart = nullptr;
    QLabel* pvLabelHalf = nullptr;
    QLabel* pvLabelFull = nullptr;
    QSlider* pvLevel = nullptr;
    QFrame* paramsBlock = nullptr;
    // Still empty when setupUi returns; it is the place for the rows of a parameter panel.
    QVBoxLayout* paramsLayout = nullptr;
    QFrame* presetsBlock = nullptr;
    QLabel* label = nullptr;
    OmbriComboBox* comboPresets = nullptr;
    QPushButton* savePreset = nullptr;
    QPushButton* deletePreset = nullptr;
    QPushButton* resetParam = nullptr;
    QFrame* widgetInnerCtrl = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Meant to be called once per form: a second call would create another set of widgets and
    // overwrite the pointers to the first.
    void setupUi(QWidget* form)
    {
        form->setObjectName("Clarifex");
        form->resize(260, 195);
        // Passing the form to the constructor installs the layout on it; the widgets added below
        // are stacked from top to bottom in the order of the calls.
        verticalLayout = new QVBoxLayout(form);
        // Slim margins, as in the other modes' panels, and none inside the
        // presets block: the panel is narrow, and the three preset buttons
        // need the room for their texts in the longer languages.
        verticalLayout->setSpacing(2);
        verticalLayout->setContentsMargins(2, 4, 2, 0);

        frameScalePyramid = new QFrame(form);
        frameScalePyramid->setObjectName("frameScalePyramid");
        auto* scaleLayout = new QVBoxLayout(frameScalePyramid);
        gbPreview = new QLabel(frameScalePyramid);
        gbPreview->setObjectName("gbPreview");
        // Copied from the label so that family and size stay as they are and the weight alone
        // changes; the presets caption reuses it further down.
        QFont bold = gbPreview->font();
        bold.setBold(true);
        gbPreview->setFont(bold);
        scaleLayout->addWidget(gbPreview);
        // The fraction needs no translation, so it is set here and retranslateUi leaves it alone.
        // A text given to this label later therefore survives a language change.
        pvLabel = new QLabel("1/8", frameScalePyramid);
        pvLabel->setObjectName("pvLabel");
        scaleLayout->addWidget(pvLabel);
        // The four marks stand above the slider in the order of its stops, from 1/8 at the "Fast"
        // end through 1/4 and 1/2 to 1:1 at the "Full" end. The stretches between them share the
        // free width, which spreads the marks over the slider's length.
        auto* marks = new QHBoxLayout();
        pvLabelFast = new QLabel(frameScalePyramid);
        pvLabelFast->setObjectName("pvLabelFast");
        pvLabelQuart = new QLabel(QString::fromUtf8("\u25bc"), frameScalePyramid);
        pvLabelQuart->setObjectName("pvLabelQuart");
        // The two middle marks start out disabled, which draws them greyed.
        pvLabelQuart->setEnabled(false);
        pvLabelHalf = new QLabel(QString::fromUtf8("\u25bc"), frameScalePyramid);
        pvLabelHalf->setObjectName("pvLabelHalf");
        pvLabelHalf->setEnabled(false);
        pvLabelFull = new QLabel(frameScalePyramid);
        pvLabelFull->setObjectName("pvLabelFull");
        pvLabelFull->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        marks->addWidget(pvLabelFast);
        marks->addStretch();
        marks->addWidget(pvLabelQuart);
        marks->addStretch();
        marks->addWidget(pvLabelHalf);
        marks->addStretch();
        marks->addWidget(pvLabelFull);
        scaleLayout->addLayout(marks);
        pvLevel = new QSlider(Qt::Horizontal, frameScalePyramid);
        pvLevel->setObjectName("pvLevel");
        // One position for each of the four preview sizes; the slider starts at 3, the "Full" end.
        pvLevel->setRange(0, 3);
        pvLevel->setValue(3);
        // Neither a click nor the Tab key gives the slider the keyboard focus, so arrow keys stay
        // with the widget that had it.
        pvLevel->setFocusPolicy(Qt::NoFocus);
        scaleLayout->addWidget(pvLevel);
        // Separators are kept in local variables, as nothing changes them later; the parent frame
        // deletes them.
        auto* line3 = new QFrame(frameScalePyramid);
        line3->setObjectName("line_3");
        line3->setFrameShape(QFrame::HLine);
        line3->setFrameShadow(QFrame::Sunken);
        scaleLayout->addWidget(line3);
        verticalLayout->addWidget(frameScalePyramid);

        paramsBlock = new QFrame(form);
        paramsBlock->setObjectName("paramsBlock");
        paramsBlock->setMinimumHeight(20);
        paramsLayout = new QVBoxLayout(paramsBlock);
        paramsLayout->setContentsMargins(0, 0, 0, 0);
        // The explicit minimum height above would stand for the block's
        // minimum in the layouts around it, which then squeezed the slider
        // rows over each other instead of letting the panel scroll: the
        // layout keeps the block's minimum at what its rows need.
        paramsLayout->setSizeConstraint(QLayout::SetMinimumSize);
        verticalLayout->addWidget(paramsBlock);

        presetsBlock = new QFrame(form);
        presetsBlock->setObjectName("presetsBlock");
        // Fits the form's initial width: 260 less the side margins of 2 each leaves 256.
        presetsBlock->setMinimumWidth(250);
        auto* presetLayout = new QVBoxLayout(presetsBlock);
        presetLayout->setSpacing(2);
        presetLayout->setContentsMargins(0, 0, 0, 0);
        auto* line = new QFrame(presetsBlock);
        line->setObjectName("line");
        line->setFrameShape(QFrame::HLine);
        presetLayout->addWidget(line);
        label = new QLabel(presetsBlock);
        label->setObjectName("label");
        label->setFont(bold);
        presetLayout->addWidget(label);
        comboPresets = new OmbriComboBox(presetsBlock);
        comboPresets->setObjectName("comboPresets");
        // Lets a long preset list open with up to 50 entries before it needs scrolling.
        comboPresets->setMaxVisibleItems(50);
        presetLayout->addWidget(comboPresets);
        auto* frame = new QFrame(presetsBlock);
        frame->setObjectName("frame");
        auto* buttons = new QHBoxLayout(frame);
        // No fixed gap is needed, because the stretches between the buttons push Save to one end
        // and Reset to the other, with Delete between them.
        buttons->setSpacing(0);
        buttons->setContentsMargins(0, 0, 0, 0);
        savePreset = new QPushButton(frame);
        savePreset->setObjectName("savePreset");
        deletePreset = new QPushButton(frame);
        deletePreset->setObjectName("deletePreset");
        resetParam = new QPushButton(frame);
        resetParam->setObjectName("resetParam");
        buttons->addWidget(savePreset);
        buttons->addStretch();
        buttons->addWidget(deletePreset);
        buttons->addStretch();
        buttons->addWidget(resetParam);
        presetLayout->addWidget(frame);
        verticalLayout->addWidget(presetsBlock);

        widgetInnerCtrl = new QFrame(form);
        widgetInnerCtrl->setObjectName("widgetInnerCtrl");
        auto* ctrlLayout = new QVBoxLayout(widgetInnerCtrl);
        auto* line2 = new QFrame(widgetInnerCtrl);
        line2->setObjectName("line_2");
        line2->setFrameShape(QFrame::HLine);
        ctrlLayout->addWidget(line2);
        // The two standard buttons get their texts from Qt, so retranslateUi does not set them.
        // Their accepted and rejected signals are not connected here.
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widgetInnerCtrl);
        buttonBox->setObjectName("buttonBox");
        ctrlLayout->addWidget(buttonBox, 0, Qt::AlignRight);
        verticalLayout->addWidget(widgetInnerCtrl);
        // Takes up spare height at the bottom, so the blocks stay together at the top when the
        // panel is taller than its contents.
        verticalLayout->addStretch();
        // Has to follow the creation of the widgets, since it uses their pointers without a null
        // check.
        retranslateUi(form);
    }

    void retranslateUi(QWidget*)
    {
        gbPreview->setText(tr("Preview Size"));
        pvLabelFast->setText(tr("Fast"));
        pvLabelFull->setText(tr("Full"));
        label->setText(tr("Presets"));
        savePreset->setText(tr("Save"));
        deletePreset->setText(tr("Delete"));
        resetParam->setText(tr("Reset"));
        // The hint strings from here on are lookup keys, not readable sentences; with no
        // translation loaded, tr() returns the key itself and the status bar would show it.
        gbPreview->setStatusTip(tr("HINT_PreviewSize"));
        pvLevel->setStatusTip(tr("HINT_PreviewSize"));
        pvLabelFast->setStatusTip(tr("HINT_PreviewSize 1/8"));
        pvLabelQuart->setStatusTip(tr("HINT_PreviewSize 1/4"));
        pvLabelHalf->setStatusTip(tr("HINT_PreviewSize 1/2"));
        pvLabelFull->setStatusTip(tr("HINT_PreviewSize 1:1"));
        comboPresets->setStatusTip(tr("button preset list TEXT hint"));
        savePreset->setStatusTip(tr("button save preset TEXT hint"));
        deletePreset->setStatusTip(tr("button delete preset TEXT hint"));
        resetParam->setStatusTip(tr("button reset preset TEXT hint"));
    }
};

// The nine sliders come without ranges or values; ClarifexFastLaplace sets these for seven of them
// and hides the other two and the check box.
class Ui_ClarifexFLParams {
    Q_DECLARE_TR_FUNCTIONS(ClarifexFLParams)

public:
    OmbriParam* optNumDiscr = nullptr;
    OmbriParam* optPr2 = nullptr;
    OmbriParam* optPr1 = nullptr;
    OmbriParam* optS = nullptr;
    OmbriParam* optDetailCoarse = nullptr;
    OmbriParam* optDetailFine = nullptr;
    OmbriParam* optSigmaBlur = nullptr;
    OmbriParam* optPrDown = nullptr;
    OmbriParam* optPrUp = nullptr;
    QCheckBox* cbPreDenoise = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName("ClarifexFLParams");
        form->resize(291, 207);
        auto* layout = new QVBoxLayout(form);
        layout->setSpacing(3);
        layout->setContentsMargins(2, 4, 2, 4);
        // Takes the pointer by reference so that the member itself is assigned. The order of the
        // calls below is the order on screen, which puts optPr2 (Lowlights) above optPr1
        // (Highlights).
        auto make = [&](OmbriParam*& p, const char* name) {
            p = new OmbriParam(form);
            p->setObjectName(name);
            layout->addWidget(p);
        };
        make(optNumDiscr, "optNumDiscr");
        make(optPr2, "optPr2");
        make(optPr1, "optPr1");
        make(optS, "optS");
        make(optDetailCoarse, "optDetailCoarse");
        make(optDetailFine, "optDetailFine");
        make(optSigmaBlur, "optSigmaBlur");
        make(optPrDown, "optPrDown");
        make(optPrUp, "optPrUp");
        cbPreDenoise = new QCheckBox(form);
        cbPreDenoise->setObjectName("cbPreDenoise");
        layout->addWidget(cbPreDenoise);
        // Keeps the rows packed at the top when the form is higher than they need.
        layout->addStretch();
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(tr("Form"));
        // The extraction tool cannot see through tr() with a variable, so QT_TRANSLATE_NOOP marks
        // each literal for it. The context named there must equal the one in
        // Q_DECLARE_TR_FUNCTIONS, or the lookup in the loop finds nothing. The table is rebuilt on
        // each call because it holds the current widget pointers.
        const struct {
            OmbriParam* p;
            const char* text;
            const char* tip;
        } rows[] = {
            {optNumDiscr, QT_TRANSLATE_NOOP("ClarifexFLParams", "Discretization"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_Discretization")},
            {optPr2, QT_TRANSLATE_NOOP("ClarifexFLParams", "Lowlights"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_Lowlights_FL")},
            {optPr1, QT_TRANSLATE_NOOP("ClarifexFLParams", "Highlights"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_Highlights_FL")},
            {optS, QT_TRANSLATE_NOOP("ClarifexFLParams", "Saturation"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_Saturation_FL")},
            {optDetailCoarse, QT_TRANSLATE_NOOP("ClarifexFLParams", "Details Coarse"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_DetailsCoarse")},
            {optDetailFine, QT_TRANSLATE_NOOP("ClarifexFLParams", "Details Fine"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_DetailsFine")},
            {optSigmaBlur, QT_TRANSLATE_NOOP("ClarifexFLParams", "Blur"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_BlurSigma")},
            {optPrDown, QT_TRANSLATE_NOOP("ClarifexFLParams", "Dark Detail"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_DarkDetail")},
            {optPrUp, QT_TRANSLATE_NOOP("ClarifexFLParams", "Light Detail"), QT_TRANSLATE_NOOP("ClarifexFLParams", "Hint_LightDetail")},
        };
        for (const auto& r : rows) {
            // The translation happens here, at run time, so a repeated call picks up the language
            // now installed.
            r.p->setText(tr(r.text));
            r.p->setStatusTip(tr(r.tip));
        }
        cbPreDenoise->setText(tr("Denoise"));
        cbPreDenoise->setStatusTip(tr("Hint_Denoise"));
    }
};
