/*
 * Builds the main window's widget tree from the top down and gives its texts in a second step.
 * setupUi stacks the top strip, a separator and one row (tools, image column, right panel) in a
 * single vertical layout, hands the result to the window and then calls retranslateUi. The three
 * helpers supply the settings that the buttons, separator lines and vertical layouts have in
 * common. Widgets are owned through Qt's parent chain, so the member pointers only refer to them
 * and must not be deleted separately. retranslateUi dereferences those pointers and therefore
 * needs setupUi to have run.
 */
#include "mainwindow/Ui_PluginUIClass.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"

namespace Ui {

namespace {

// Without a focus policy a click leaves the keyboard focus where it was. The button gets neither
// text nor icon here; the object name is what style sheets and findChild can select it by.
QToolButton* topButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

// Plain shadow with a line width of 1 draws a flat line without a 3D edge. Callers that need an
// exact thickness fix the height or width themselves.
QFrame* lineFrame(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(1);
    return f;
}

// Constructing the layout with the widget installs it as that widget's layout, and a widget can
// have only one, so call this once per widget. The zero margins replace the style's defaults;
// callers that need an edge set the margins again afterwards.
QVBoxLayout* column(QWidget* w, int spacing = 0)
{
    auto* l = new QVBoxLayout(w);
    l->setSpacing(spacing);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

} // namespace

void PluginUIClass::setupUi(QMainWindow* window)
{
    window->setObjectName(QStringLiteral("PluginUIClass"));
    window->resize(700, 500);
    window->setMinimumSize(700, 500);
    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    QVBoxLayout* main = column(centralWidget);

    topRollup = new Ombri::GUI::RollupBar(centralWidget, Qt::ToolBarArea(0), nullptr);
    topRollup->setObjectName(QStringLiteral("topRollup"));
    topRollup->setMinimumHeight(16);
    // The panel is only made a child of the strip; no layout in this method places it there.
    serviceTopPanel = new QFrame(topRollup);
    serviceTopPanel->setObjectName(QStringLiteral("serviceTopPanel"));
    serviceTopPanel->setMinimumHeight(50);
    auto* top = new QHBoxLayout(serviceTopPanel);
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 10, 0);
    btnLink = topButton(serviceTopPanel, "btnLink");
    btnLink->setFixedSize(50, 50);
    top->addWidget(btnLink);
    // This layout starts without a parent. Its buttons are already children of serviceTopPanel,
    // and addLayout below gives the layout itself to the panel's row.
    hboxLayout1 = new QHBoxLayout();
    QHBoxLayout* files = hboxLayout1;
    files->setSpacing(10);
    files->setContentsMargins(10, 0, 10, 0);
    btnFileLoad = topButton(serviceTopPanel, "btnFileLoad");
    btnFileSave = topButton(serviceTopPanel, "btnFileSave");
    btnPrint = topButton(serviceTopPanel, "btnPrint");
    btnShare = topButton(serviceTopPanel, "btnShare");
    btnLoadPresets = topButton(serviceTopPanel, "btnLoadPresets");
    btnSavePresets = topButton(serviceTopPanel, "btnSavePresets");
    btnBatch = topButton(serviceTopPanel, "btnBatch");
    // The order of this list is the order of the buttons from left to right.
    for (QToolButton* b : {btnFileLoad, btnFileSave, btnPrint, btnShare, btnLoadPresets, btnSavePresets, btnBatch})
        files->addWidget(b);
    top->addLayout(files);
    // This column has the only stretch factor in the top row, so it absorbs the spare width and
    // pushes the buttons added after it to the right edge.
    verticalLayout_12 = new QVBoxLayout();
    verticalLayout_12->setSpacing(0);
    btnTopbarMaxi = topButton(serviceTopPanel, "btnTopbarMaxi");
    verticalLayout_12->addWidget(btnTopbarMaxi, 0, Qt::AlignRight);
    spacerWidget = new QFrame(serviceTopPanel);
    spacerWidget->setObjectName(QStringLiteral("spacerWidget"));
    spacerWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The spacer takes the spare height, which holds btnTopbarMaxi at the top and btnTopbarMini at
    // the bottom.
    verticalLayout_12->addWidget(spacerWidget, 1);
    btnTopbarMini = topButton(serviceTopPanel, "btnTopbarMini");
    verticalLayout_12->addWidget(btnTopbarMini, 0, Qt::AlignRight);
    top->addLayout(verticalLayout_12, 1);
    rightButtonsLayout = new QHBoxLayout();
    rightButtonsLayout->setSpacing(2);
    btnRun = topButton(serviceTopPanel, "btnRun");
    btnOK = topButton(serviceTopPanel, "btnOK");
    btnInfo = topButton(serviceTopPanel, "btnInfo");
    btnHelp = topButton(serviceTopPanel, "btnHelp");
    btnOption = topButton(serviceTopPanel, "btnOption");
    for (QToolButton* b : {btnRun, btnOK, btnInfo, btnHelp, btnOption})
        rightButtonsLayout->addWidget(b);
    top->addLayout(rightButtonsLayout);
    main->addWidget(topRollup);

    topLine = lineFrame(centralWidget, "topLine", QFrame::HLine);
    topLine->setFixedHeight(2);
    main->addWidget(topLine);

    // Only the image column gets a stretch factor in this row, so extra window width goes to the
    // image. With a window 700 wide, the right panel's 290 and the two 1-pixel vertical lines
    // leave 700 - 290 - 2 = 408 for the tools and image columns together.
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    auto* toolsCol = new QVBoxLayout();
    toolsCol->setSpacing(0);
    line = lineFrame(centralWidget, "line", QFrame::HLine);
    toolsCol->addWidget(line);
    toolsPanel = new QFrame(centralWidget);
    toolsPanel->setObjectName(QStringLiteral("toolsPanel"));
    toolsColumn = column(toolsPanel, 2);
    toolsColumn->setContentsMargins(0, 0, 0, 2);
    // The stretch comes first so that lineSplit stays at the bottom. A widget inserted at index 0
    // lands at the top of the panel, while one appended lands under the line.
    toolsColumn->addStretch(1);
    lineSplit = lineFrame(toolsPanel, "lineSplit", QFrame::HLine);
    toolsColumn->addWidget(lineSplit);
    toolsCol->addWidget(toolsPanel, 1);
    row->addLayout(toolsCol);
    maskLine = lineFrame(centralWidget, "maskLine", QFrame::VLine);
    maskLine->setFixedWidth(1);
    row->addWidget(maskLine);

    auto* viewCol = new QVBoxLayout();
    viewCol->setSpacing(0);
    mainView = new Ombri::DataView::ImageWindow(centralWidget);
    mainView->setObjectName(QStringLiteral("mainView"));
    mainView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mainView->setFocusPolicy(Qt::NoFocus);
    // The view takes the height that the line and the text pane leave: in a row 400 high that is
    // 400 - 1 - 75 = 324.
    viewCol->addWidget(mainView, 1);
    line_5 = lineFrame(centralWidget, "line_5", QFrame::HLine);
    line_5->setFixedHeight(1);
    viewCol->addWidget(line_5);
    PLtextInfo_2 = new QTextEdit(centralWidget);
    PLtextInfo_2->setObjectName(QStringLiteral("PLtextInfo_2"));
    PLtextInfo_2->setReadOnly(true);
    PLtextInfo_2->setFixedHeight(75);
    PLtextInfo_2->setFrameShape(QFrame::NoFrame);
    // The pane is read-only, so an undo history of the text the program puts in would only cost
    // memory.
    PLtextInfo_2->setUndoRedoEnabled(false);
    viewCol->addWidget(PLtextInfo_2);
    row->addLayout(viewCol, 1);
    lineMiddle = lineFrame(centralWidget, "lineMiddle", QFrame::VLine);
    lineMiddle->setFixedWidth(1);
    lineMiddle->setMinimumHeight(16);
    row->addWidget(lineMiddle);

    frameRight = new QFrame(centralWidget);
    frameRight->setObjectName(QStringLiteral("frameRight"));
    frameRight->setFixedWidth(290);
    QVBoxLayout* right = column(frameRight);
    boxNavigator = new Ombri::GUI::RollupBox(frameRight);
    boxNavigator->setObjectName(QStringLiteral("boxNavigator"));
    boxNavigator->setMinimumHeight(18);
    // The box adopts the first widget made its child as its content.
    mainNavigator = new Ombri::DataView::Navigator(boxNavigator);
    mainNavigator->setObjectName(QStringLiteral("mainNavigator"));
    mainNavigator->setMinimumSize(200, 180);
    // Only the box goes into the column. Adding the navigator to this layout would reparent it to
    // frameRight and take it out of the box.
    right->addWidget(boxNavigator);
    line_2 = lineFrame(frameRight, "line_2", QFrame::HLine);
    right->addWidget(line_2);
    scrollArea = new QScrollArea(frameRight);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents follow the size of the viewport instead of keeping their own. As there is no
    // horizontal bar, they must fit the width: stackedParams may shrink to 270 in the 290-pixel
    // panel, which leaves 20 for a vertical scroll bar.
    scrollArea->setWidgetResizable(true);
    // Created without a parent because setWidget below takes ownership.
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    QVBoxLayout* contentsCol = column(contents);
    stackedParams = new QStackedWidget(contents);
    stackedParams->setObjectName(QStringLiteral("stackedParams"));
    stackedParams->setMinimumWidth(270);
    stackedParams->setMaximumWidth(290);
    // The pages of the stack and of the tab widget also start without a parent; addWidget and
    // addTab take them over.
    pageParams = new QWidget();
    pageParams->setObjectName(QStringLiteral("pageParams"));
    QVBoxLayout* paramsCol = column(pageParams, 5);
    paramsCol->setContentsMargins(0, 4, 0, 0);
    modeWidget = new QWidget(pageParams);
    modeWidget->setObjectName(QStringLiteral("modeWidget"));
    auto* modeRow = new QHBoxLayout(modeWidget);
    modeRow->setSpacing(2);
    modeRow->setContentsMargins(4, 0, 4, 0);
    modeLabel = new QLabel(modeWidget);
    modeLabel->setObjectName(QStringLiteral("modeLabel"));
    modeCombo = new QComboBox(modeWidget);
    modeCombo->setObjectName(QStringLiteral("modeCombo"));
    modeRow->addWidget(modeLabel);
    modeRow->addWidget(modeCombo, 1);
    paramsCol->addWidget(modeWidget);
    tabWidget = new QTabWidget(pageParams);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setTabShape(QTabWidget::Triangular);
    tab_Param = new QWidget();
    tab_Param->setObjectName(QStringLiteral("tab_Param"));
    QVBoxLayout* tabCol = column(tab_Param);
    widgetScrollArea = new QWidget(tab_Param);
    widgetScrollArea->setObjectName(QStringLiteral("widgetScrollArea"));
    widgetScrollArea->setMinimumHeight(50);
    tabCol->addWidget(widgetScrollArea);
    tabCol->addStretch(1);
    // The titles stay empty until retranslateUi fills them in, so the texts are kept in one place.
    tabWidget->addTab(tab_Param, QString());
    tab_Post = new QWidget();
    tab_Post->setObjectName(QStringLiteral("tab_Post"));
    QVBoxLayout* postCol = column(tab_Post);
    widgetPost = new QFrame(tab_Post);
    widgetPost->setObjectName(QStringLiteral("widgetPost"));
    widgetPost->setMinimumHeight(50);
    postCol->addWidget(widgetPost);
    postCol->addStretch(1);
    tabWidget->addTab(tab_Post, QString());
    paramsCol->addWidget(tabWidget, 1);
    // Pages are numbered in the order they are added: pageParams is 0 and pageCrop is 1. The
    // setCurrentIndex call at the end relies on this.
    stackedParams->addWidget(pageParams);
    pageCrop = new QWidget();
    pageCrop->setObjectName(QStringLiteral("pageCrop"));
    QVBoxLayout* cropCol = column(pageCrop);
    cropCol->addStretch(1);
    stackedParams->addWidget(pageCrop);
    contentsCol->addWidget(stackedParams, 1);
    line_bottom = lineFrame(contents, "line_bottom", QFrame::HLine);
    line_bottom->setFixedHeight(1);
    contentsCol->addWidget(line_bottom);
    frameHints = new QFrame(contents);
    frameHints->setObjectName(QStringLiteral("frameHints"));
    frameHints->setMinimumHeight(40);
    QVBoxLayout* hintsCol = column(frameHints);
    PLtextInfo = new QTextEdit(frameHints);
    PLtextInfo->setObjectName(QStringLiteral("PLtextInfo"));
    PLtextInfo->setReadOnly(true);
    PLtextInfo->setFrameShape(QFrame::NoFrame);
    hintsCol->addWidget(PLtextInfo);
    contentsCol->addWidget(frameHints);
    // The contents already have their layout at this point, as QScrollArea requires; a layout set
    // after setWidget would leave them invisible.
    scrollArea->setWidget(contents);
    right->addWidget(scrollArea, 1);
    row->addWidget(frameRight);
    main->addLayout(row, 1);

    // The window takes ownership of the whole tree here and deletes a central widget it had
    // before.
    window->setCentralWidget(centralWidget);
    retranslateUi(window);
    stackedParams->setCurrentIndex(0);
}

// Sets texts only and creates nothing, so it can run again after another translator is installed.
void PluginUIClass::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QCoreApplication::translate("PluginUIClass", "Clarifex"));
    // The third argument is part of the lookup key, so changing it loses the existing translation.
    btnLoadPresets->setToolTip(QCoreApplication::translate("PluginUIClass", "Import presets", "TOOLTIP"));
    // The source text is a key, not wording: the translation supplies the sentence, and translate
    // returns the key itself when it finds none.
    btnLoadPresets->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_LOAD_PRESET_HINT"));
    btnSavePresets->setToolTip(QCoreApplication::translate("PluginUIClass", "Export presets", "TOOLTIP"));
    btnSavePresets->setStatusTip(QCoreApplication::translate("PluginUIClass", "BTN_SAVE_PRESET_HINT"));
    modeLabel->setText(QCoreApplication::translate("PluginUIClass", "Mode:"));
    // Looking the page up by pointer keeps each title on its page when the tabs are reordered. For
    // a page that was removed indexOf gives -1, and setTabText ignores that.
    tabWidget->setTabText(tabWidget->indexOf(tab_Param), QCoreApplication::translate("PluginUIClass", "Parameters"));
    tabWidget->setTabText(tabWidget->indexOf(tab_Post), QCoreApplication::translate("PluginUIClass", "Post processing"));
}

} // namespace Ui
