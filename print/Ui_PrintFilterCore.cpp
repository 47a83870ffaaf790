/*
 * Builds the print panel's widgets and layouts in code and fills in their translated texts.
 * setupUi creates everything from top to bottom, then sets up the button groups and the tab order,
 * and finally calls retranslateUi, which reads the pointers that setupUi stored and so can't run
 * before it. Qt's parent links own the result: widgets get a parent when created or when their tab
 * is added, and nested layouts when they are added to an outer one. No signal is connected and no
 * print setting is read here, so the values set are only the state the panel starts with.
 */
#include "print/Ui_PrintFilterCore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/ColorWidget.h"
#include "gui/RollupBox.h"

namespace {

// Any negative argument takes the margin the layout reports at the moment of the call. The result
// is written back as explicit values, so afterwards the layout no longer follows a change of style
// on any side.
void margins(QLayout* l, int left, int top, int right, int bottom)
{
    // -1 keeps the style's margin on that side.
    const QMargins d = l->contentsMargins();
    l->setContentsMargins(left < 0 ? d.left() : left, top < 0 ? d.top() : top, right < 0 ? d.right() : right,
                          bottom < 0 ? d.bottom() : bottom);
}

// The line is owned by the parent but not placed anywhere; the caller must add it to a layout,
// between the two sections it separates.
QFrame* hline(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Returns the pointer with its own type, so that creating, naming and storing a widget fit in one
// statement without a cast. The object name is what findChild and style sheet selectors see, so
// renaming one here can break a lookup by name without any compile error.
template <class T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Takes up the spare width of a row, pushing what follows it to the right. A spacer is not a
// QObject and has no parent: the layout it is added to owns it, so every place needs a new one.
QSpacerItem* hstretch()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The same for height: it absorbs the spare rows so that the neighbouring controls keep their
// natural height.
QSpacerItem* vstretch()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

// Expects a form that has no layout yet, since Qt refuses to install a second one on the same
// widget. Call it once per form, before the member pointers are used and before signals are
// connected; the value changes made here then reach no handler.
void Ui_PrintFilterCore::setupUi(QWidget* form)
{
    // A name given by the caller is kept. Translation doesn't depend on it, because retranslateUi
    // passes its context as a fixed string.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("PrintFilterCore"));
    form->resize(270, 499);
    // With Maximum the width hint is also the upper limit, so a wide dock doesn't stretch the
    // panel sideways, while the height may grow and shrink. The size given to resize is only a
    // starting value that an outer layout overrides.
    form->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));

    // The outer column holds the header, the settings, a spacer and the button row. It has no
    // margins or spacing of its own, so each part sets its own distance from the edge.
    verticalLayout_2 = named(new QVBoxLayout(form), "verticalLayout_2");
    verticalLayout_2->setSpacing(0);
    margins(verticalLayout_2, 0, 0, 0, 0);

    headerWidget = named(new Ombri::GUI::RollupHeaderWidget(form), "headerWidget");
    horizontalLayout_5 = named(new QHBoxLayout(headerWidget), "horizontalLayout_5");
    horizontalLayout_5->setSpacing(0);
    margins(horizontalLayout_5, 10, 0, 10, 0);
    lbPrintLabel = named(new QLabel(headerWidget), "lbPrintLabel");
    horizontalLayout_5->addWidget(lbPrintLabel);
    verticalLayout_2->addWidget(headerWidget);

    // All the settings sit under this one widget, while the header and the buttons are children of
    // the form. Hiding it therefore folds the settings away and leaves the other two visible.
    paramsWidget = named(new QWidget(form), "paramsWidget");
    verticalLayout = named(new QVBoxLayout(paramsWidget), "verticalLayout");
    verticalLayout->setSpacing(0);
    margins(verticalLayout, 1, 0, 2, 0);

    // Printer, resolution, printed copies.
    printLayout = named(new QVBoxLayout(), "printLayout");
    // This layout starts without a parent and is attached by the addLayout call at the end of the
    // section. Its widgets are created with paramsWidget as parent, which is the widget the layout
    // ends up managing, so nothing is reparented then.
    printLayout->setSpacing(2);
    margins(printLayout, 6, 4, 6, 2);
    cbPrinters = named(new QComboBox(paramsWidget), "cbPrinters");
    // NoFocus, here and on the buttons, check boxes and other lists below, keeps a click or the
    // Tab key from moving the keyboard focus there. The spin boxes keep their default policy,
    // since values are typed into them.
    cbPrinters->setFocusPolicy(Qt::NoFocus);
    cbPrinters->setIconSize(QSize(0, 0));
    printLayout->addWidget(cbPrinters);
    horizontalLayout_8 = named(new QHBoxLayout(), "horizontalLayout_8");
    horizontalLayout_8->setSpacing(2);
    margins(horizontalLayout_8, -1, 0, -1, -1);
    lbResolution = named(new QLabel(paramsWidget), "lbResolution");
    horizontalLayout_8->addWidget(lbResolution);
    horizontalLayout_8->addItem(hstretch());
    cbResolutions = named(new QComboBox(paramsWidget), "cbResolutions");
    // Keeps the list usable while it is empty or has only short entries; its natural width would
    // otherwise follow the text.
    cbResolutions->setMinimumWidth(100);
    cbResolutions->setFocusPolicy(Qt::NoFocus);
    cbResolutions->setIconSize(QSize(0, 0));
    horizontalLayout_8->addWidget(cbResolutions);
    printLayout->addLayout(horizontalLayout_8);
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    margins(horizontalLayout, -1, 0, -1, -1);
    lbPageCopies = named(new QLabel(paramsWidget), "lbPageCopies");
    horizontalLayout->addWidget(lbPageCopies);
    horizontalLayout->addItem(hstretch());
    spinPageCopies = named(new QSpinBox(paramsWidget), "spinPageCopies");
    spinPageCopies->setMinimumWidth(50);
    horizontalLayout->addWidget(spinPageCopies);
    printLayout->addLayout(horizontalLayout);
    verticalLayout->addLayout(printLayout);
    line = hline(paramsWidget, "line");
    verticalLayout->addWidget(line);

    // Orientation and page set-up.
    gridLayout = named(new QGridLayout(), "gridLayout");
    // Three columns: the orientation button beside both radio buttons, the radio buttons
    // themselves, and the two page buttons. The title spans the first two columns only, so the
    // page buttons can use the full height of the three rows.
    gridLayout->setSpacing(2);
    margins(gridLayout, 6, 2, 6, 2);
    orientLabel = named(new QLabel(paramsWidget), "orientLabel");
    // A copy of the label's own font, so family and size stay as the style sets them. The same
    // copy is used for checkFrame further down, which makes the two section titles match.
    QFont bold = orientLabel->font();
    bold.setBold(true);
    orientLabel->setFont(bold);
    gridLayout->addWidget(orientLabel, 0, 0, 1, 2);
    // A checkable button in spite of its name. It spans the rows of both radio buttons and is
    // centred between them; the fixed policy keeps it from being stretched to that height.
    labelOrient = named(new QToolButton(paramsWidget), "labelOrient");
    labelOrient->setMinimumSize(28, 28);
    labelOrient->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    labelOrient->setFocusPolicy(Qt::NoFocus);
    labelOrient->setCheckable(true);
    gridLayout->addWidget(labelOrient, 1, 0, 2, 1, Qt::AlignVCenter);
    radioPortrait = named(new QRadioButton(paramsWidget), "radioPortrait");
    radioPortrait->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    radioPortrait->setFocusPolicy(Qt::NoFocus);
    gridLayout->addWidget(radioPortrait, 1, 1);
    radioAlbum = named(new QRadioButton(paramsWidget), "radioAlbum");
    radioAlbum->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    radioAlbum->setFocusPolicy(Qt::NoFocus);
    gridLayout->addWidget(radioAlbum, 2, 1);
    // The page buttons get a column layout of their own, so their heights are independent of the
    // title and radio button rows beside them.
    verticalLayout_9 = named(new QVBoxLayout(), "verticalLayout_9");
    verticalLayout_9->setSpacing(2);
    margins(verticalLayout_9, 0, 0, 0, 0);
    btnSetup = named(new QPushButton(paramsWidget), "btnSetup");
    btnSetup->setFocusPolicy(Qt::NoFocus);
    verticalLayout_9->addWidget(btnSetup);
    btnMargins = named(new QPushButton(paramsWidget), "btnMargins");
    btnMargins->setFocusPolicy(Qt::NoFocus);
    verticalLayout_9->addWidget(btnMargins);
    gridLayout->addLayout(verticalLayout_9, 0, 2, 3, 1);
    verticalLayout->addLayout(gridLayout);
    line_2 = hline(paramsWidget, "line_2");
    verticalLayout->addWidget(line_2);

    // Scale, printed size and unit; the placement anchors.
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    // The size fields stand on the left and the anchor buttons on the right; the stretch between
    // them takes any spare width, so neither block is pulled apart.
    horizontalLayout_2->setSpacing(2);
    margins(horizontalLayout_2, 6, 2, 6, 2);
    _3 = named(new QGridLayout(), "_3");
    _3->setHorizontalSpacing(4);
    _3->setVerticalSpacing(2);
    margins(_3, 0, 0, 0, 0);
    lbScale = named(new QLabel(paramsWidget), "lbScale");
    lbScale->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _3->addWidget(lbScale, 0, 0);
    spinBoxScale = named(new QDoubleSpinBox(paramsWidget), "spinBoxScale");
    // QDoubleSpinBox stops at 99.99 by default and clamps larger values without notice, so even a
    // scale of 100 would be shown as 99.99. The width and height boxes raise the limit for the
    // same reason.
    spinBoxScale->setMaximum(999.99);
    _3->addWidget(spinBoxScale, 0, 1);
    lbWidth = named(new QLabel(paramsWidget), "lbWidth");
    lbWidth->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _3->addWidget(lbWidth, 1, 0);
    spinBoxWidth = named(new QDoubleSpinBox(paramsWidget), "spinBoxWidth");
    spinBoxWidth->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    spinBoxWidth->setMaximum(999.99);
    _3->addWidget(spinBoxWidth, 1, 1);
    lbHeight = named(new QLabel(paramsWidget), "lbHeight");
    lbHeight->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _3->addWidget(lbHeight, 2, 0);
    spinBoxHeight = named(new QDoubleSpinBox(paramsWidget), "spinBoxHeight");
    spinBoxHeight->setMaximum(999.99);
    _3->addWidget(spinBoxHeight, 2, 1);
    comboSizeUnits = named(new QComboBox(paramsWidget), "comboSizeUnits");
    comboSizeUnits->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    comboSizeUnits->setFocusPolicy(Qt::NoFocus);
    // The width is worked out again whenever the entries change. Qt's default measures them only
    // at the first show, which could cut off longer unit names after a change of language.
    comboSizeUnits->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comboSizeUnits->setIconSize(QSize(0, 0));
    // The unit sits in a row of its own under the sizes: beside them it left
    // the boxes too little width for their values with the unit in the
    // longer labels of most languages ("22.58 c" for "22.58 cm").
    _3->addWidget(comboSizeUnits, 3, 1);
    checkFit = named(new QCheckBox(paramsWidget), "checkFit");
    checkFit->setFocusPolicy(Qt::NoFocus);
    _3->addWidget(checkFit, 4, 0, 1, 2);
    horizontalLayout_2->addLayout(_3);
    horizontalLayout_2->addItem(hstretch());
    gridLayout_3 = named(new QGridLayout(), "gridLayout_3");
    gridLayout_3->setSpacing(0);
    margins(gridLayout_3, 0, 0, 0, 0);
    // This stretch in row 0 and its counterpart in row 4 centre the button block vertically, which
    // is why the buttons start at row 1.
    gridLayout_3->addItem(vstretch(), 0, 1);
    // The table holds the addresses of the members, not their values, because the buttons don't
    // exist yet. The loop stores each new button through it, and the button group at the end reads
    // the same table once it is filled.
    QToolButton** anchors[9] = {&btnMove_1, &btnMove_2, &btnMove_3, &btnMove_4, &btnMove_5,
                                &btnMove_6, &btnMove_7, &btnMove_8, &btnMove_9};
    for (int i = 0; i < 9; ++i) {
        auto* b = new QToolButton(paramsWidget);
        b->setObjectName(QStringLiteral("btnMove_%1").arg(i + 1));
        b->setMinimumSize(24, 24);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setAutoRaise(true);
        // Buttons run left to right, then down: i = 5 is btnMove_6, placed in row 1 + 5 / 3 = 2
        // and column 5 % 3 = 2, the right end of the middle line. btnMove_5 is therefore the
        // centre.
        gridLayout_3->addWidget(b, 1 + i / 3, i % 3);
        *anchors[i] = b;
    }
    gridLayout_3->addItem(vstretch(), 4, 1);
    horizontalLayout_2->addLayout(gridLayout_3);
    verticalLayout->addLayout(horizontalLayout_2);
    line_3 = hline(paramsWidget, "line_3");
    verticalLayout->addWidget(line_3);

    // Frame.
    verticalLayout_3 = named(new QVBoxLayout(), "verticalLayout_3");
    // No bottom margin here, since printFrameParams brings 5 pixels of its own below the width and
    // colour row.
    verticalLayout_3->setSpacing(0);
    margins(verticalLayout_3, 6, 2, 6, 0);
    checkFrame = named(new QCheckBox(paramsWidget), "checkFrame");
    checkFrame->setFont(bold);
    checkFrame->setFocusPolicy(Qt::NoFocus);
    verticalLayout_3->addWidget(checkFrame);
    // An invisible container around the frame's width and colour, so that both can be hidden or
    // disabled in one call while checkFrame stays available.
    printFrameParams = named(new QFrame(paramsWidget), "printFrameParams");
    printFrameParams->setFrameShape(QFrame::NoFrame);
    printFrameParams->setMinimumHeight(20);
    horizontalLayout_10 = named(new QHBoxLayout(printFrameParams), "horizontalLayout_10");
    horizontalLayout_10->setSpacing(2);
    margins(horizontalLayout_10, 0, 0, 0, 5);
    lbFrameWidth = named(new QLabel(printFrameParams), "lbFrameWidth");
    horizontalLayout_10->addWidget(lbFrameWidth);
    spinFrame = named(new QDoubleSpinBox(printFrameParams), "spinFrame");
    spinFrame->setMaximum(99.99);
    spinFrame->setDecimals(2);
    // The number is in centimetres, as the suffix set in retranslateUi says, whereas
    // PosterShareRect adds the record's frameWidth to inches. A value passed between the two needs
    // converting: 0.5 here is about 0.197 there.
    spinFrame->setValue(0.5);
    horizontalLayout_10->addWidget(spinFrame);
    horizontalLayout_10->addItem(hstretch());
    colFrame = named(new Ombri::GUI::ColorWidget(printFrameParams), "colFrame");
    colFrame->setMinimumSize(40, 24);
    // The fixed policy keeps the colour widget from growing with the row; the stretch before it
    // takes the spare width instead and holds it at the right edge.
    colFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_10->addWidget(colFrame);
    verticalLayout_3->addWidget(printFrameParams);
    verticalLayout->addLayout(verticalLayout_3);
    line_7 = hline(paramsWidget, "line_7");
    verticalLayout->addWidget(line_7);

    // Background.
    horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
    horizontalLayout_6->setSpacing(6);
    margins(horizontalLayout_6, 6, 2, 6, 2);
    lbBgColor = named(new QLabel(paramsWidget), "lbBgColor");
    horizontalLayout_6->addWidget(lbBgColor);
    horizontalLayout_6->addItem(hstretch());
    colBg = named(new Ombri::GUI::ColorWidget(paramsWidget), "colBg");
    colBg->setMinimumSize(40, 24);
    colBg->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_6->addWidget(colBg);
    verticalLayout->addLayout(horizontalLayout_6);
    line_6 = hline(paramsWidget, "line_6");
    verticalLayout->addWidget(line_6);

    // Page and poster tabs.
    verticalLayout_7 = named(new QVBoxLayout(), "verticalLayout_7");
    verticalLayout_7->setSpacing(2);
    margins(verticalLayout_7, 0, 2, 0, 2);
    tabPrintMode = named(new QTabWidget(paramsWidget), "tabPrintMode");
    tabPrintMode->setFocusPolicy(Qt::NoFocus);
    tabPrintMode->setTabShape(QTabWidget::Triangular);

    // Created without a parent: addTab below hands the page to the tab widget, which owns it from
    // then on. Its child widgets are parented to the page itself, so they show and hide with it.
    tab = named(new QWidget(), "tab");
    verticalLayout_6 = named(new QVBoxLayout(tab), "verticalLayout_6");
    verticalLayout_6->setSpacing(2);
    margins(verticalLayout_6, 0, 0, 0, 0);
    arrangeLayout = named(new QVBoxLayout(), "arrangeLayout");
    arrangeLayout->setSpacing(2);
    margins(arrangeLayout, 6, 2, 6, 2);
    gridLayout_2 = named(new QGridLayout(), "gridLayout_2");
    gridLayout_2->setSpacing(2);
    margins(gridLayout_2, 0, 0, 0, 0);
    label_6 = named(new QLabel(tab), "label_6");
    gridLayout_2->addWidget(label_6, 0, 0);
    spinCopies = named(new QSpinBox(tab), "spinCopies");
    label_7 = named(new QLabel(tab), "label_7");
    gridLayout_2->addWidget(spinCopies, 0, 1);
    gridLayout_2->addWidget(label_7, 1, 0);
    spinHor = named(new QSpinBox(tab), "spinHor");
    gridLayout_2->addWidget(spinHor, 1, 1);
    label_8 = named(new QLabel(tab), "label_8");
    gridLayout_2->addWidget(label_8, 2, 0);
    spinVert = named(new QSpinBox(tab), "spinVert");
    gridLayout_2->addWidget(spinVert, 2, 1);
    // A grid needs at least one copy, one column and one row, so zero can't be entered. The upper
    // limit stays at Qt's default of 99 until it is set otherwise.
    for (QSpinBox* s : {spinCopies, spinHor, spinVert}) {
        s->setMinimum(1);
        s->setMinimumWidth(50);
        s->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    arrangeLayout->addLayout(gridLayout_2);
    horizontalLayout_7 = named(new QHBoxLayout(), "horizontalLayout_7");
    horizontalLayout_7->setSpacing(2);
    margins(horizontalLayout_7, -1, 0, -1, -1);
    label = named(new QLabel(tab), "label");
    horizontalLayout_7->addWidget(label);
    spinSpace = named(new QDoubleSpinBox(tab), "spinSpace");
    spinSpace->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    spinSpace->setDecimals(2);
    horizontalLayout_7->addWidget(spinSpace);
    arrangeLayout->addLayout(horizontalLayout_7);
    // The tab widget is as high as its taller page, so the shorter one has height to spare; the
    // stretch keeps its controls together at the top.
    arrangeLayout->addItem(vstretch());
    verticalLayout_6->addLayout(arrangeLayout);
    tabPrintMode->addTab(tab, QString());

    // Added second, which makes it index 1 after the page tab at index 0. Code that compares the
    // current index relies on this order; the titles don't, as they are looked up by page.
    tab_2 = named(new QWidget(), "tab_2");
    verticalLayout_8 = named(new QVBoxLayout(tab_2), "verticalLayout_8");
    verticalLayout_8->setSpacing(2);
    margins(verticalLayout_8, 6, 2, 6, 2);
    horizontalLayout_11 = named(new QHBoxLayout(), "horizontalLayout_11");
    horizontalLayout_11->setSpacing(2);
    margins(horizontalLayout_11, -1, 0, -1, -1);
    checkAllocate = named(new QCheckBox(tab_2), "checkAllocate");
    // The check box can take the row's spare width, while the Maximum policy of the spin box
    // beside it stops at its natural width. The label thus gets the room a long translation needs.
    checkAllocate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    checkAllocate->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_11->addWidget(checkAllocate);
    spinBoxPosterPages = named(new QSpinBox(tab_2), "spinBoxPosterPages");
    spinBoxPosterPages->setMinimumWidth(70);
    spinBoxPosterPages->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    horizontalLayout_11->addWidget(spinBoxPosterPages);
    verticalLayout_8->addLayout(horizontalLayout_11);
    horizontalLayout_12 = named(new QHBoxLayout(), "horizontalLayout_12");
    horizontalLayout_12->setSpacing(2);
    margins(horizontalLayout_12, -1, 0, -1, -1);
    checkGlue = named(new QCheckBox(tab_2), "checkGlue");
    checkGlue->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_12->addWidget(checkGlue);
    spinBoxGlue = named(new QDoubleSpinBox(tab_2), "spinBoxGlue");
    spinBoxGlue->setMinimumWidth(70);
    spinBoxGlue->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    spinBoxGlue->setDecimals(2);
    // Centimetres again, and within the default range of 0 to 99.99. The value is set whether or
    // not checkGlue is checked, so the box shows a usable width as soon as glue margins are turned
    // on.
    spinBoxGlue->setValue(2);
    horizontalLayout_12->addWidget(spinBoxGlue);
    verticalLayout_8->addLayout(horizontalLayout_12);
    checkPageNumbers = named(new QCheckBox(tab_2), "checkPageNumbers");
    checkPageNumbers->setFocusPolicy(Qt::NoFocus);
    verticalLayout_8->addWidget(checkPageNumbers);
    checkCutLines = named(new QCheckBox(tab_2), "checkCutLines");
    checkCutLines->setFocusPolicy(Qt::NoFocus);
    verticalLayout_8->addWidget(checkCutLines);
    verticalLayout_8->addItem(vstretch());
    tabPrintMode->addTab(tab_2, QString());
    verticalLayout_7->addWidget(tabPrintMode);
    verticalLayout->addLayout(verticalLayout_7);
    verticalLayout_2->addWidget(paramsWidget);

    // With a height hint of 0 it takes no room in a tight panel. In a tall one it expands, keeping
    // the settings at the top and the buttons at the bottom, also when paramsWidget is hidden.
    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_2->addItem(verticalSpacer);

    // Print, Print..., Cancel.
    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    horizontalLayout_4->setSpacing(0);
    margins(horizontalLayout_4, 1, 2, 2, 4);
    // The two stretches, this one and the one after the buttons, share the spare width equally and
    // so centre the group of three.
    horizontalLayout_4->addItem(hstretch());
    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    horizontalLayout_3->setSpacing(5);
    btnPrint = named(new QPushButton(form), "btnPrint");
    btnPrintDlg = named(new QPushButton(form), "btnPrintDlg");
    btnCancel = named(new QPushButton(form), "btnCancel");
    for (QPushButton* b : {btnPrint, btnPrintDlg, btnCancel}) {
        // Clicking a button without focus doesn't take the focus from a spin box being edited, so
        // the click itself triggers no editingFinished there. A click handler can't count on that
        // signal having come first.
        b->setFocusPolicy(Qt::NoFocus);
        horizontalLayout_3->addWidget(b);
    }
    horizontalLayout_4->addLayout(horizontalLayout_3);
    horizontalLayout_4->addItem(hstretch());
    verticalLayout_2->addLayout(horizontalLayout_4);

    // Radio buttons and the anchor buttons are all auto-exclusive children of paramsWidget, and Qt
    // treats such siblings as a single set. Without the two groups, choosing an anchor would
    // uncheck the orientation. Each group is exclusive only within itself.
    orientationGroup = named(new QButtonGroup(form), "orientationGroup");
    orientationGroup->addButton(radioAlbum);
    orientationGroup->addButton(radioPortrait);
    positionRadioGroup = named(new QButtonGroup(form), "positionRadioGroup");
    // Added without explicit ids, so Qt assigns negative ones from -2 downwards: btnMove_1 gets -2
    // and btnMove_9 gets -10. To find the chosen anchor, compare button pointers or convert the
    // id; it is not the number in the name.
    for (QToolButton** b : anchors)
        positionRadioGroup->addButton(*b);

    QWidget::setTabOrder(cbPrinters, cbResolutions);
    QWidget* order[] = {cbPrinters,  cbResolutions, spinPageCopies,     labelOrient, radioPortrait,    radioAlbum,
                        btnSetup,    btnMargins,    spinBoxScale,       spinBoxWidth, spinBoxHeight,   comboSizeUnits,
                        btnMove_1,   btnMove_2,     btnMove_3,          btnMove_4,   btnMove_5,        btnMove_6,
                        btnMove_7,   btnMove_8,     btnMove_9,          checkFit,    checkFrame,       spinFrame,
                        tabPrintMode, spinCopies,   spinHor,            spinVert,    spinSpace,        checkAllocate,
                        spinBoxPosterPages, checkGlue, spinBoxGlue,     checkPageNumbers, checkCutLines, btnPrint,
                        btnPrintDlg, btnCancel};
    // Links each widget to the one before it, hence the start at 1. Qt only links widgets of the
    // same window, so this has to come after both pages were added to the tab widget. Tab passes
    // over the NoFocus entries, which leaves the spin boxes as stops: from the scale to the width,
    // then the height, then the frame width.
    for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Needs every widget in place, and both tabs added, because the titles are set through
    // indexOf.
    retranslateUi(form);
    tabPrintMode->setCurrentIndex(0);
}

// Can be called again after a change of language: it replaces texts and leaves the numbers in the
// spin boxes alone. The context string must stay the same as in the translation files; a text that
// isn't found there appears in English.
void Ui_PrintFilterCore::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QStringLiteral("Form"));
    lbPrintLabel->setText(QCoreApplication::translate("PrintFilterCore", "Print"));
    lbResolution->setText(QCoreApplication::translate("PrintFilterCore", "Resolution"));
    lbPageCopies->setText(QCoreApplication::translate("PrintFilterCore", "Print copies"));
    radioAlbum->setText(QCoreApplication::translate("PrintFilterCore", "Album"));
    radioPortrait->setText(QCoreApplication::translate("PrintFilterCore", "Portrait"));
    orientLabel->setText(QCoreApplication::translate("PrintFilterCore", "Orientation"));
    btnSetup->setText(QCoreApplication::translate("PrintFilterCore", "Page Setup"));
    btnMargins->setText(QCoreApplication::translate("PrintFilterCore", "Reset margins"));
    // A suffix is only display text, so value() returns 150 for "150%" and the caller divides by
    // 100 where it needs a factor.
    spinBoxScale->setSuffix(QCoreApplication::translate("PrintFilterCore", "%"));
    lbScale->setText(QCoreApplication::translate("PrintFilterCore", "Scale"));
    lbWidth->setText(QCoreApplication::translate("PrintFilterCore", "Width"));
    lbHeight->setText(QCoreApplication::translate("PrintFilterCore", "Height"));
    checkFit->setText(QCoreApplication::translate("PrintFilterCore", "Fit to Page"));
    // Without clear a second call would append the units again and leave six entries. Clearing
    // also loses the selection, and filling the empty list selects the first entry, so a caller
    // that translates again has to restore the unit. The indices are 0 for cm, 1 for mm and 2 for
    // inches in every language, which makes them the way to read the choice.
    comboSizeUnits->clear();
    comboSizeUnits->insertItems(0, {QCoreApplication::translate("PrintFilterCore", "cm"), QCoreApplication::translate("PrintFilterCore", "mm"), QCoreApplication::translate("PrintFilterCore", "inches")});
    checkFrame->setText(QCoreApplication::translate("PrintFilterCore", "Print Frame"));
    lbFrameWidth->setText(QCoreApplication::translate("PrintFilterCore", "Width"));
    // Always centimetres, for the frame, spacing and glue boxes alike, whatever comboSizeUnits
    // shows. A different suffix set on one of them is overwritten by the next call.
    spinFrame->setSuffix(QCoreApplication::translate("PrintFilterCore", " cm"));
    lbBgColor->setText(QCoreApplication::translate("PrintFilterCore", "Background Color"));
    spinCopies->setPrefix(QString());
    label_6->setText(QCoreApplication::translate("PrintFilterCore", "Copies per Page"));
    label_7->setText(QCoreApplication::translate("PrintFilterCore", "Horizontally"));
    label_8->setText(QCoreApplication::translate("PrintFilterCore", "Vertically"));
    label->setText(QCoreApplication::translate("PrintFilterCore", "Spacing"));
    spinSpace->setSuffix(QCoreApplication::translate("PrintFilterCore", " cm"));
    // Looking up the position by page keeps each title with its page even if the tabs are
    // reordered.
    tabPrintMode->setTabText(tabPrintMode->indexOf(tab), QCoreApplication::translate("PrintFilterCore", "Page"));
    checkAllocate->setText(QCoreApplication::translate("PrintFilterCore", "Pages"));
    spinBoxPosterPages->setSuffix(QString());
    checkGlue->setText(QCoreApplication::translate("PrintFilterCore", "Glue Margins"));
    spinBoxGlue->setSuffix(QCoreApplication::translate("PrintFilterCore", " cm"));
    checkPageNumbers->setText(QCoreApplication::translate("PrintFilterCore", "Page Numbers"));
    checkCutLines->setText(QCoreApplication::translate("PrintFilterCore", "Lines of the cut"));
    tabPrintMode->setTabText(tabPrintMode->indexOf(tab_2), QCoreApplication::translate("PrintFilterCore", "Poster"));
    btnPrint->setText(QCoreApplication::translate("PrintFilterCore", "Print"));
    btnPrintDlg->setText(QCoreApplication::translate("PrintFilterCore", "Print..."));
    btnCancel->setText(QCoreApplication::translate("PrintFilterCore", "Cancel"));
}
