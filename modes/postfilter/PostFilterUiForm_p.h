/*
 * Builds a panel's widget tree from top to bottom: a label with a combo box, a framed view, a
 * gradient bar, three short edits, four parameter rows and a button. setupUi fills the public
 * pointers, which are null until then, and the panel's code reaches the widgets through them. The
 * widgets are children of the form or of a widget inside it, so Qt deletes them with the form and
 * the pointers must not be used afterwards.
 */
#pragma once
// The post-processing panel's form, built in code in the shape of its
// designer form (object names, layout order, sizes).

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/LineGradient.h"
#include "gui/OmbriParam.h"

class Ui_PostFilterUiClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* levelsLabel = nullptr;
    QComboBox* levelsChannel = nullptr;
    QWidget* widgetHistView = nullptr;
    QLabel* levelsHistView = nullptr;
    LineGradient* levelsInpLG = nullptr;
    QLineEdit* levelsInpMin = nullptr;
    QLineEdit* levelsInpWhite = nullptr;
    QLineEdit* levelsInpMax = nullptr;
    OmbriParam* adjustBrightness = nullptr;
    OmbriParam* adjustContrast = nullptr;
    OmbriParam* adjustGamma = nullptr;
    OmbriParam* adjustSaturation = nullptr;
    QHBoxLayout* btnDefaultsLayout = nullptr;
    QPushButton* btnReset = nullptr;

    // Call this once per form: a second call would add a second set of widgets, and Qt refuses a
    // new layout on a widget that already has one. The label, the combo box and the button get no
    // text here, so the caller has to supply it.
    void setupUi(QWidget* form)
    {
        // A name that the caller has already given is kept, so lookups by that name go on working.
        if (form->objectName().isEmpty())
            form->setObjectName("PostFilterUiClass");
        form->resize(264, 257);
        form->setWindowTitle("PostFilterUi");
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setSpacing(2);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        auto* top = new QHBoxLayout();
        top->setSpacing(2);
        top->setContentsMargins(3, 0, 3, 0);
        levelsLabel = new QLabel(form);
        levelsLabel->setObjectName("levelsLabel");
        top->addWidget(levelsLabel);
        top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        levelsChannel = new QComboBox(form);
        levelsChannel->setObjectName("levelsChannel");
        levelsChannel->setMinimumWidth(100);
        levelsChannel->setFocusPolicy(Qt::NoFocus);
        levelsChannel->setIconSize(QSize(0, 0));
        top->addWidget(levelsChannel);
        verticalLayout->addLayout(top);

        widgetHistView = new QWidget(form);
        widgetHistView->setObjectName("widgetHistView");
        auto* hist = new QHBoxLayout(widgetHistView);
        hist->setSpacing(0);
        hist->setContentsMargins(3, 0, 3, 0);
        levelsHistView = new QLabel(widgetHistView);
        levelsHistView->setObjectName("levelsHistView");
        // 258 plus a 3-pixel margin on each side gives 264, the minimum width of the gradient bar
        // below and the form's initial width. Change these numbers together, or the view and the
        // bar no longer line up.
        levelsHistView->setMinimumSize(258, 102);
        levelsHistView->setMaximumHeight(102);
        levelsHistView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        levelsHistView->setFrameShape(QFrame::Panel);
        levelsHistView->setScaledContents(true);
        hist->addWidget(levelsHistView);
        verticalLayout->addWidget(widgetHistView);

        levelsInpLG = new LineGradient(form);
        levelsInpLG->setObjectName("levelsInpLG");
        levelsInpLG->setMinimumSize(264, 13);
        levelsInpLG->setMaximumHeight(13);
        levelsInpLG->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        verticalLayout->addWidget(levelsInpLG);

        auto* fields = new QVBoxLayout();
        fields->setSpacing(2);
        fields->setContentsMargins(3, 0, 3, 2);
        auto* edits = new QHBoxLayout();
        levelsInpMin = makeEdit(form, "levelsInpMin", Qt::AlignLeft | Qt::AlignVCenter);
        levelsInpWhite = makeEdit(form, "levelsInpWhite", Qt::AlignLeft | Qt::AlignVCenter);
        levelsInpMax = makeEdit(form, "levelsInpMax", Qt::AlignRight | Qt::AlignVCenter);
        edits->addWidget(levelsInpMin);
        // Two equal expanding spacers keep the second edit centred. 200 is only a preferred width:
        // an expanding spacer may shrink below it in a narrow panel.
        edits->addItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        edits->addWidget(levelsInpWhite);
        edits->addItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        edits->addWidget(levelsInpMax);
        fields->addLayout(edits);
        adjustBrightness = makeParam(form, "adjustBrightness", fields);
        adjustContrast = makeParam(form, "adjustContrast", fields);
        adjustGamma = makeParam(form, "adjustGamma", fields);
        adjustSaturation = makeParam(form, "adjustSaturation", fields);
        verticalLayout->addLayout(fields);

        btnDefaultsLayout = new QHBoxLayout();
        btnDefaultsLayout->setObjectName("btnDefaultsLayout");
        btnDefaultsLayout->setSpacing(2);
        btnDefaultsLayout->setContentsMargins(0, 0, 3, 0);
        btnDefaultsLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnReset = new QPushButton(form);
        btnReset->setObjectName("btnReset");
        // The button takes no focus on a click, so an edit being typed in keeps it and the click
        // alone does not make that edit emit editingFinished.
        btnReset->setFocusPolicy(Qt::NoFocus);
        btnDefaultsLayout->addWidget(btnReset);
        verticalLayout->addLayout(btnDefaultsLayout);
    }

private:
    static QLineEdit* makeEdit(QWidget* form, const char* name, Qt::Alignment align)
    {
        auto* e = new QLineEdit(form);
        e->setObjectName(name);
        e->setMinimumWidth(32);
        // Four characters hold 255 or 0.25; a longer text such as 0.255 is cut to 0.25.
        e->setMaxLength(4);
        e->setAlignment(align);
        return e;
    }
    // Each row is appended as it is made, so the order of the calls in setupUi is the order on
    // screen.
    static OmbriParam* makeParam(QWidget* form, const char* name, QVBoxLayout* layout)
    {
        auto* p = new OmbriParam(form);
        p->setObjectName(name);
        layout->addWidget(p);
        return p;
    }
};
