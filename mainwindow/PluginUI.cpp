// Construction, tear-down, texts, theme and window events of the main window.
#include "mainwindow/PluginUI.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "GPGPU/OCLlayout.h"
#include "modes/ModeKernels.h"
#include "app/OmbriApplication.h"
#include "crop/CropToolUI.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "fileformat/registry/FileFormatManager.h"
#include "gui/CommonText.h"
#include "gui/News.h"
#include "gui/NewsWidget.h"
#include "gui/PopupDialog.h"
#include "gui/PublishMenu.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "gui/SplitPanel.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/CalcPresetThread.h"
#include "mainwindow/FileLoadThread.h"
#include "mainwindow/FileSaveThread.h"
#include "mainwindow/Hotkeys.h"
#include "mainwindow/ProgressObject.h"
#include "mainwindow/WindowServices.h"
#include "print/PrintFilterCommon.h"
#include "modes/postfilter/PostFilterUi.h"
#include "style/ScreenScale.h"
#include "style/Skin.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "utils/AppVars.h"
#include "utils/Settings.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/view/EvalProgressBar.h"
#include "workspace/view/WorkSpaceViewSide.h"

using namespace Ombri;

namespace {

// Takes the store from the application object, so an OmbriApplication must exist before a window
// is built without a store of its own. A host with another application class has to pass its store
// to the constructor.
QSettings& windowAppStore()
{
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    Q_ASSERT(app);
    return app->settings();
}

// Compares the value as trimmed lower-case text, so a real boolean, a number and a hand-edited "
// TRUE " read alike. A missing key or a text such as "yes" gives the fallback, not false.
bool readBool(const ISettings& s, const char* key, bool fallback)
{
    const QVariant v = s.value(QLatin1String(key));
    if (!v.isValid())
        return fallback;
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return fallback;
}

} // namespace

// Members are initialised in the order of their declaration: ownSettings stands before settings
// and ownServices before services in the class, so each raw pointer can take its value from the
// owner made just before it. With an object passed in, the owner stays null and the caller keeps
// ownership.
PluginUI::PluginUI(QWidget* parent, ISettings* store, MainWindowServices* boxes)
    : QMainWindow(parent)
    , ownSettings(store ? nullptr : std::make_unique<TSettings<QSettings>>(&windowAppStore()))
    , settings(store ? store : ownSettings.get())
    , ownServices(boxes ? nullptr : std::make_unique<MainWindowServices>())
    , services(boxes ? boxes : ownServices.get())
    , workSpace(std::make_unique<Document::WorkSpace>(std::make_unique<Document::SceneGraphAdapter>()))
{
    workSpace->SetViewSide(std::make_unique<Document::WorkSpaceViewSide>());
    actionSet = new TClarifexActionSet(this, [this] { return recentFilesMenu(); });
    notifications = new GUI::Notifications(nullptr, settings);

    // The style is in force before setupUi creates the widgets, at scale 1.0. The real scale
    // follows near the end of the constructor, when the widgets it has to reach exist.
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(settings->value("Style").toString()), 1.0);
    setupUi(this);
    setMenuBar(actionSet->menuBar());

    setAcceptDrops(true);
    if (settings->contains("geometry"))
        restoreGeometry(settings->value("geometry").toByteArray());
    else
        placeFirstWindow();

    // Placement 0 is right, 1 is left and 2 stands for any other stored text, for which both hint
    // panels stay hidden. A missing key counts as right.
    const QString hints = settings->value("showHints", QStringLiteral("right")).toString();
    hintsPlacement = hints == QLatin1String("right") ? 0 : hints == QLatin1String("left") ? 1 : 2;
    PLtextInfo->setVisible(hintsPlacement == 0);
    frameHints->setVisible(hintsPlacement == 0);
    PLtextInfo_2->setVisible(hintsPlacement == 1);
    line_5->setVisible(hintsPlacement == 1);

    Style::setOmbriShape(serviceTopPanel, "TopBar");
    // Unpolish followed by polish makes the style set the panel up again with the shape it has
    // just been given.
    serviceTopPanel->style()->unpolish(serviceTopPanel);
    serviceTopPanel->style()->polish(serviceTopPanel);

    // A locked top bar stays expanded whatever was stored.
    const bool topLocked = readBool(*settings, "Topbar/LockPanel", true);
    const bool topExpanded = readBool(*settings, "Topbar/isExpanded", true);
    topRollup->setArea(Qt::TopToolBarArea);
    topRollup->setOuterControl(btnTopbarMini, btnTopbarMaxi);
    topRollup->setContentsWidget(serviceTopPanel);
    topRollup->setEnableRollup(!topLocked);
    // With nothing stored both flags read true, so the bar starts locked and expanded. It starts
    // collapsed only when LockPanel and isExpanded are both stored as false.
    topRollup->setExpanded(topLocked || topExpanded);

    workSpace->SetGenerateThumbnail(false);
    splitPanel = new GUI::SplitPanel(toolsPanel, settings);
    splitPanel->MakePanel(toolsPanel, mainView, QString());
    mainNavigator->setVisibleCaption(false);
    boxNavigator->containerWidget()->setContentsMargins(0, 6, 0, 3);
    boxNavigator->setExpanded(readBool(*settings, "boxNavgExpanded", true), false);

    Style::setOmbriShape(tabWidget, "BorderOver");
    // The casts give the braced list a single element type. Without them the loop could not deduce
    // one from the different widget classes.
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(scrollArea),
                                      static_cast<QAbstractScrollArea*>(PLtextInfo),
                                      static_cast<QAbstractScrollArea*>(PLtextInfo_2)})
        Style::setOmbriShape(area->verticalScrollBar(), "ScrollMidi");
    for (QFrame* l : {line, lineSplit, maskLine, line_5, line_bottom, lineMiddle})
        Style::setOnePixelStyle(l);
    Style::StyleManager::SetIgnoreScaling(topLine, true, false);

    publishMenu = new GUI::PublishMenu(btnShare);
    publishMenu->MakeMenu(btnShare);
    connect(publishMenu, SIGNAL(ServiceClicked(QString)), this, SLOT(OnPublishClicked(QString)));

    // The stored number passes two checks: text such as "abc" fails the conversion and 7 fails the
    // range, and both become pmClarifex. A number within 1 to 3 must then also be found in the
    // mode table built below.
    bool modeOk = false;
    currentMode = settings->value("currentUserMode", 3).toInt(&modeOk);
    if (!modeOk || currentMode < 1 || currentMode > 3)
        currentMode = pmClarifex;

    // The modes of the table; a stored mode the table does not offer falls
    // back to Clarifex.
    modeTable = makeModeTable();
    if (!findMode(modeTable, currentMode))
        currentMode = pmClarifex;
    modeCombo->clear();
    // The mode's number travels as item data, and later look-ups go through findData. The row in
    // the list therefore need not equal the mode number.
    for (const std::unique_ptr<ModeEntry>& m : modeTable)
        modeCombo->addItem(QIcon(), QCoreApplication::translate("PluginUIClass", m->name()), m->number());
    // Selecting the row here does not start a mode switch, because activated is emitted for a
    // choice by the user and not for setCurrentIndex.
    modeCombo->setCurrentIndex(modeCombo->findData(currentMode));
    connect(modeCombo, SIGNAL(activated(int)), this, SLOT(my_modeCombo_activated(int)));

    // Every mode gets its stored parameters, not just the current one, since the destructor writes
    // all of them back.
    for (const std::unique_ptr<ModeEntry>& m : modeTable) {
        m->setMainWindowControl();
        m->restoreParameters(*settings);
        QObject* s = m->presetSignals();
        connect(s, SIGNAL(presetListHided()), this, SLOT(presetListHided()));
        connect(s, SIGNAL(presetHighlighted(QComboBox*, int)), this, SLOT(presetHighlighted(QComboBox*, int)));
        connect(s, SIGNAL(presetEditFinished(int)), this, SLOT(presetEditFinished(int)));
    }

    // One post-processing panel serves every mode: it replaces the form's
    // placeholder on its tab.
    postFilterPanel = new GUI::PostFilter::PostFilterUi(this);
    postFilterPanel->setObjectName(QStringLiteral("postFilterPanel"));
    // The cast relies on the form giving this tab a vertical box layout; another layout type in
    // the form would make it invalid.
    auto* postCol = static_cast<QVBoxLayout*>(tab_Post->layout());
    postCol->insertWidget(0, postFilterPanel);
    // removeWidget only takes the placeholder out of the layout. It stays a child of its parent
    // and would still be drawn, so it is hidden as well.
    postCol->removeWidget(widgetPost);
    widgetPost->hide();
    for (const std::unique_ptr<ModeEntry>& m : modeTable)
        m->setPostFilter(postFilterPanel);

    // The crop page itself comes with the crop commands; the command is in
    // every palette already.
    cropAction = new QAction(Style::iconByPrefix(QStringLiteral("tools/crop"), QSize()), QString(), this);
    cropAction->setObjectName(QStringLiteral("cropAction"));
    cropAction->setCheckable(false);
    // On a double click eventFilter reads the data of a tool button's first action, where 1 means
    // fit to view and 2 means one to one. The value -1 matches neither, so a double click on the
    // crop button triggers no zoom.
    cropAction->setData(-1);

    cropPanel = new CropToolUI(pageCrop, settings);
    cropPanel->setObjectName(QStringLiteral("cropToolPanel"));
    static_cast<QVBoxLayout*>(pageCrop->layout())->insertWidget(0, cropPanel);
    // The crop tool keeps the address of a member of this window. The destructor deletes the crop
    // panel in its body, before the members, and with them the pyramid, are destroyed.
    cropPanel->cropTool().targetPyramids.push_back(&cropPyramid);
    // Crop messages go through the same services object as the window's own boxes, so a
    // replacement passed to the constructor answers these too.
    cropPanel->setMessageFunction(
        [this](QWidget*, const QString& title, const QString& text) { services->information(this, title, text); });
    connect(cropAction, SIGNAL(triggered()), this, SLOT(execCropTool()));
    connect(cropPanel, SIGNAL(downTool(bool)), this, SLOT(downCropTool(bool)));

    for (const std::unique_ptr<ModeEntry>& m : modeTable)
        m->placeCropAction(cropAction);

    ClarifexGPUinit();

    const struct {
        QToolButton* button;
        const char* icon;
    } topIcons[] = {{btnLink, ":/png/Resources/click_me"}, {btnFileLoad, "topbar/open"},
                    {btnFileSave, "topbar/save"},          {btnPrint, "topbar/print"},
                    {btnShare, "topbar/share"},            {btnLoadPresets, "topbar/load_preset"},
                    {btnSavePresets, "topbar/save_preset"}, {btnBatch, "topbar/batch"},
                    {btnRun, "topbar/run"},                {btnOK, "topbar/ok"},
                    {btnHelp, "topbar/help"},              {btnInfo, "topbar/info"},
                    {btnOption, "topbar/settings"}};
    for (const auto& t : topIcons)
        Style::setStyleIcon(t.button, t.icon, "None", QSize());

    TActionWrapper* open = actionSet->fileLoadAction();
    TActionWrapper* save = actionSet->fileSaveAction();
    TActionWrapper* runCmd = actionSet->runAction();
    open->connect(btnFileLoad, this, SLOT(my_btnFileLoad_clicked()));
    save->connect(btnFileSave, this, SLOT(my_btnFileSave_clicked()));
    runCmd->connect(btnRun, this, SLOT(run()));
    actionSet->printAction()->connect(btnPrint, this, SLOT(my_btnPrint_clicked()));
    actionSet->showOptionsAction()->connect(btnOption, this, SLOT(showOption()));
    connect(actionSet->showAboutAction(), SIGNAL(triggered(bool)), this, SLOT(OnShowAboutTriggered(bool)));
    actionSet->batchProcessingAction()->connect(btnBatch, this, SLOT(showBatch()));
    connect(btnLoadPresets, &QToolButton::clicked, this, &PluginUI::my_btnLoadPresets_clicked);
    connect(btnSavePresets, &QToolButton::clicked, this, &PluginUI::my_btnSavePresets_clicked);
    actionSet->showHelpAction()->becomeDefaultFor(btnHelp);
    actionSet->showAboutAction()->becomeDefaultFor(btnInfo);
    actionSet->productWebPageAction()->becomeDefaultFor(btnLink);

    // No photo is open yet, so sharing, saving, printing and running start disabled while opening
    // is enabled.
    btnShare->setEnabled(false);
    open->setEnabled(true);
    save->setEnabled(false);
    actionSet->printAction()->setEnabled(false);
    runCmd->setEnabled(false);
    btnOK->hide();
    // The entry can be null, in which case the run command is hidden. The action and its button
    // are hidden together so that they agree.
    const bool runShown = currentModeEntry() && currentModeEntry()->showsRunCommand();
    runCmd->setVisible(runShown);
    btnRun->setVisible(runShown);

    // The list is filled before initApplicationHotkeys and before the first setLang, which sets
    // the hotkey tooltips. The entries point at buttons and actions, so they must be cleared
    // before those die.
    hotKeyList.emplace_back(btnHelp, actionSet->showHelpAction(), "Help");
    hotKeyList.emplace_back(btnInfo, actionSet->showAboutAction(), "About");
    hotKeyList.emplace_back(btnRun, runCmd, "Run");
    hotKeyList.emplace_back(btnFileLoad, open, "Open Image");
    hotKeyList.emplace_back(btnFileSave, save, "Save Image");
    hotKeyList.emplace_back(btnPrint, actionSet->printAction(), "Print Image");
    // On many keyboards plus is the shifted equals key, so both keys are listed, each with and
    // without Ctrl. Minus and underscore are paired below in the same way.
    hotKeyList.emplace_back(nullptr, "Zoom In",
                            QList<QKeySequence>{QKeySequence(Qt::Key_Plus), QKeySequence(Qt::CTRL + Qt::Key_Plus),
                                                QKeySequence(Qt::Key_Equal), QKeySequence(Qt::CTRL + Qt::Key_Equal)},
                            this, SLOT(zoomIn()));
    hotKeyList.emplace_back(nullptr, "Zoom Out",
                            QList<QKeySequence>{QKeySequence(Qt::Key_Minus), QKeySequence(Qt::CTRL + Qt::Key_Minus),
                                                QKeySequence(Qt::Key_Underscore),
                                                QKeySequence(Qt::CTRL + Qt::Key_Underscore)},
                            this, SLOT(zoomOut()));
    initApplicationHotkeys(this);

    line_bottom->hide();
    stackedParams->setCurrentIndex(0);
    tabWidget->setCurrentIndex(0);

    // The thread is given the address of the mode table, so the table must not be cleared before
    // the thread is stopped; the destructor keeps that order. Its presetReady signal is queued, so
    // getReadyPreset runs on the GUI thread.
    presetThread = new CalcPresetThread(this, &modeTable);
    connect(presetThread, SIGNAL(presetReady(int, int)), this, SLOT(getReadyPreset(int, int)), Qt::QueuedConnection);

    fileProgress = new progressObject(this);
    progressBar = new Document::EvalProgressBar(fileProgress, mainView);
    progressBar->setCursor(Qt::ArrowCursor);
    progressBar->hide();
    // With a direct connection setCanceled runs inside the emission of Canceled, without waiting
    // for the event loop to deliver it.
    connect(progressBar, SIGNAL(Canceled()), fileProgress, SLOT(setCanceled()), Qt::DirectConnection);

    loadThread = new FileLoadThread(this);
    saveThread = new FileSaveThread(this);
    formatManager = new Document::FileFormat::FileFormatManager(this);
    // Queued delivery means that the thread may already have ended while its finish slot is still
    // waiting. closeEvent allows for this: it delivers the posted calls itself after waiting for a
    // load, and keeps processing events until isSaving is cleared.
    connect(loadThread, SIGNAL(finished()), this, SLOT(loadFinishEvent()), Qt::QueuedConnection);
    connect(saveThread, SIGNAL(finished()), this, SLOT(saveFinishEvent()), Qt::QueuedConnection);

    connect(actionSet->stopAction(), SIGNAL(triggered(bool)), this, SLOT(OnStopActionTriggered(bool)));
    runCmd->setCheckable(true);

    // The workspace works with widgets that belong to the form. The destructor sets both back to
    // null before it destroys the workspace.
    workSpace->SetImageWindow(mainView);
    workSpace->SetNavigator(mainNavigator);
    connect(workSpace.get(), SIGNAL(WorkSpaceBusyChanged()), this, SLOT(OnWorkSpaceBusyChanged()));

    newsButton = new GUI::NewsButton(this);
    newsButton->setObjectName(QStringLiteral("newsButton"));
    newsPopup = new GUI::PopupDialog(this);
    newsPopup->setObjectName(QStringLiteral("newsPopup"));
    newsPopup->SetUseDefferedDeactivateTimer();
    auto* newsCol = new QVBoxLayout(newsPopup);
    newsCol->setContentsMargins(2, 2, 2, 2);
    newsCol->addWidget(notifications->getWidget(newsPopup));
    connect(newsButton, SIGNAL(pressed()), this, SLOT(onNotificationsPressed()));
    connect(notifications, SIGNAL(stateChanged(Ombri::GUI::NewsContainer::eState)), newsButton,
            SLOT(setState(Ombri::GUI::NewsContainer::eState)));
    rightButtonsLayout->addWidget(newsButton);

    // The application may be of another class when a store was passed in; the texts are then
    // English and no language change is followed. setLang uses the mode table and the progress
    // bar, so this call cannot move above their creation.
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    setLang(app ? app->currentLanguage() : QStringLiteral("en"));
    if (app)
        connect(app, SIGNAL(languageChanged(QString)), this, SLOT(setLang(QString)));

    // Through the same check as the theme's own scale: a stored "nan" or a
    // negative value must not reach applyScale.
    double scale = Style::ScreenScale::sanitizeStored(settings->value("UIScale", 0));
    // Zero means that no scale is stored, and the native scale is taken instead. A result of
    // exactly 1.0 needs no further call, as the style was applied at that scale at the start.
    if (scale == 0)
        scale = Style::StyleManager::NativeScale();
    if (scale != 1.0)
        Style::StyleManager::applyScale(scale);

    // This needs the crop panel and the progress bar, which it recolours.
    OnStyleChanged();
    // The filter goes in last, because from here on events meant for other objects of the program
    // pass through eventFilter, which expects a finished window.
    qApp->installEventFilter(this);
}

// The order matters. Open pages and threads are ended first, then the settings are written while
// the panels still hold their values, then the workspace and the modes are taken apart, and at the
// end the panels that hold the store are deleted. Members and remaining child widgets go after
// this body.
PluginUI::~PluginUI()
{
    tearingDown = true;
    qApp->removeEventFilter(this);
    // An open print page is disconnected and an open crop page is closed without accepting the
    // crop, while the image window and the workspace still exist.
    if (printFilter && printPanel && stackedParams->currentWidget() == printPanel)
        printFilter->OnDisconnect();
    if (stackedParams->currentWidget() == pageCrop)
        downCropTool(false);
    // Its job thread and panel go before the image window it was bound to.
    delete printFilter;
    printFilter = nullptr;
    presetThread->stop();
    // The flag is set before the wait so that a load that looks at it can end early. The wait
    // itself is required, since a QThread must not be destroyed while it runs.
    if (loadThread->isRunning()) {
        fileProgress->cancel.store(true);
        loadThread->wait();
    }
    if (saveThread->isRunning()) {
        fileProgress->cancel.store(true);
        saveThread->wait();
    }
    GPGPU::OpenCLlayout::Inst().cleanup();

    // The mode's run ends first: saving a mode's settings takes its panel's
    // values into the options that the run reads on its worker thread.
    workSpace->SetFilter(SmartPtr<Document::WorkSpaceFilter>());
    // These keys are the ones the constructor reads back, with the geometry in the form that
    // restoreGeometry expects.
    settings->setValue("geometry", saveGeometry());
    settings->setValue("Topbar/isExpanded", topRollup->isExpanded());
    settings->setValue("boxNavgExpanded", boxNavigator->isExpanded());
    settings->setValue("currentUserMode", currentMode);
    for (const std::unique_ptr<ModeEntry>& m : modeTable)
        m->saveParameters(*settings);
    splitPanel->saveSettings();
    // Stands after the last write, so the modes' parameters and the split panel's settings are
    // included.
    settings->sync();

    workSpace->SetNavigator(nullptr);
    workSpace->SetImageWindow(nullptr);
    // Deleted by hand here because it was given the settings store, which may be a member of this
    // window and die right after this body.
    delete notifications;
    notifications = nullptr;
    // The hotkeys name this window's buttons and actions.
    hotKeyList.clear();
    documentMetaData = Document::shared_ptr<Document::MetaData>();
    // The workspace goes before the mode table, so it no longer works with the modes' filters when
    // their entries are destroyed.
    workSpace.reset();
    // A filter may outlive the window (the workspace lets go of it later):
    // it goes back to its own post filter before the panel dies.
    for (const std::unique_ptr<ModeEntry>& m : modeTable)
        m->setPostFilter(nullptr);
    modeTable.clear();
    // They hold the settings store, which goes before the window's children.
    delete cropPanel;
    delete splitPanel;
}

// Needs a screen; without one the geometry from the form stays as it is.
void PluginUI::placeFirstWindow()
{
    // The form's own size is only the smallest usable one; a first start
    // without a stored geometry gets most of the screen, centred on it.
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return;
    const QRect available = where->availableGeometry();
    // An available area of 1920 by 1040 gives 1536 by 832, centred with margins of 192 at the
    // sides and 104 above and below. On a small screen the form's minimum size wins over the four
    // fifths.
    QSize size(available.width() * 4 / 5, available.height() * 4 / 5);
    size = size.expandedTo(minimumSize()).boundedTo(maximumSize());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
}

// Static, so it can run without a window. Initiate has to come before the first use of Inst here.
void PluginUI::ClarifexGPUinit()
{
    GPGPU::OpenCLlayout::Initiate();
    GPGPU::OpenCLlayout& layer = GPGPU::OpenCLlayout::Inst();
    // The guard stays false while the programs build: a crash in the driver's
    // compiler makes the next start skip the GPU.
    if (GPGPU::OpenCLlayout::GetInitOK()) {
        GPGPU::OpenCLlayout::SetInitOK(false);
        Modes::PrepareModeKernels();
        layer.BeginCompile(nullptr);
        layer.LoadingFinished();
    }
    // Stands outside the condition, so the path is also set when the build of the programs was
    // skipped.
    layer.setOptPath(QStringLiteral("Clarifex/Option/UseGPU"));
}

QString PluginUI::boxTitle() const
{
    // The arg call with several strings fills the places in one pass, so a percent sign inside a
    // name is not taken for another place.
    return QStringLiteral("%1 %2 v.%3")
        .arg(AppVars::companyName(), AppVars::applicationName(), AppVars::applicationVersion());
}

// The text stays in the status bar for 5000 ms and nothing waits for an answer, unlike a message
// box.
void PluginUI::refuse(const QString& reason)
{
    statusBar()->showMessage(reason, 5000);
}

// Callers test the result for emptiness and show it through refuse. A load that is already running
// is not among the reasons given here.
QString PluginUI::openRefusal() const
{
    if (isSaving)
        return QCoreApplication::translate("PluginUI", "A photo cannot be opened while the result is being saved.");
    // The print page holds both flags (the two pages exclude each other).
    if (isPrinting)
        return QCoreApplication::translate("PluginUI", "A photo cannot be opened while the print page is open.");
    if (isCropping)
        return QCoreApplication::translate("PluginUI", "A photo cannot be opened while cropping.");
    return QString();
}

// The valid pairs are false and false for no page, true and false for crop, and true and true for
// print. pageBusy looks at the first flag alone, so the print page has to set both.
void PluginUI::setPageBusy(bool cropping, bool printing)
{
    isCropping = cropping;
    isPrinting = printing;
}

void PluginUI::closeEvent(QCloseEvent* e)
{
    // A running load is cancelled and waited for, then its queued finish slot is delivered by
    // hand. Without that, hasDocument below would be asked before the load's outcome had been
    // taken in.
    if (loadThread->isRunning()) {
        fileProgress->cancel.store(true);
        loadThread->wait();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    // A running save ends on the GUI thread (saveFinishEvent) before anything
    // is asked: its result decides whether the question comes at all.
    while (isSaving) {
        // User input is left out, so no new command can start while the window is closing. The
        // short wait on the thread keeps the loop from spinning at full speed; once the thread
        // ends, the next round delivers saveFinishEvent.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        if (saveThread->isRunning())
            saveThread->wait(50);
    }
    // The question comes only when there is a document. On acceptance quit is called outright, so
    // the program does not depend on other windows being closed; a refusal leaves the window open.
    if (!hasDocument() || checkReadyAndQuest()) {
        e->accept();
        QCoreApplication::quit();
    } else {
        e->ignore();
    }
}

// An empty language changes nothing. retranslateUi resets the form's texts, so the shared button
// texts and the hint must be set after it or they would be overwritten.
void PluginUI::setLang(const QString& language)
{
    if (language.isEmpty())
        return;
    retranslateUi(this);
    using GUI::setCommonText;
    setCommonText(btnLink, GUI::HomePage);
    setCommonText(btnFileLoad, GUI::LoadImage);
    setCommonText(btnFileSave, GUI::SaveImage);
    setCommonText(btnPrint, GUI::Print);
    setCommonText(btnShare, GUI::Share);
    setCommonText(btnBatch, GUI::Batch);
    setCommonText(btnRun, GUI::Run);
    setCommonText(btnOK, GUI::Apply);
    setCommonText(btnOption, GUI::Options);
    setCommonText(btnInfo, GUI::Info);
    setCommonText(btnHelp, GUI::Help);
    // Without a translation, translate returns the key itself. The colour replacement needs the
    // font tag to match letter for letter; a hint written with another tag keeps its colour.
    QString hint = QCoreApplication::translate("PluginUI", "startTEXT");
    hint.replace(QLatin1String("<FONT COLOR=\"#18115A\">"), QLatin1String("<FONT COLOR=\"white\">"));
    PLtextInfo->setHtml(hint);
    PLtextInfo_2->setHtml(hint);
    // As the image window's status tip, the hint comes back to the hint panels through the
    // StatusTip case of event when the pointer enters the image window.
    mainView->setStatusTip(hint);
    makeWindowTitle();
    for (const std::unique_ptr<ModeEntry>& m : modeTable) {
        const int i = modeCombo->findData(m->number());
        if (i >= 0)
            modeCombo->setItemText(i, QCoreApplication::translate("PluginUIClass", m->name()));
    }
    progressBar->retranslateUi();
    initTooltipHotkeys();
}

void PluginUI::OnStyleChanged()
{
    using Style::Skin;
    // Each palette starts from the current style's standard one, so no colour set for an earlier
    // theme is carried over.
    const QPalette base = style()->standardPalette();
    QPalette lines = base;
    lines.setColor(QPalette::All, QPalette::WindowText, Skin::getColor(Skin::ColorId(42), QColor(112, 112, 112)));
    for (QFrame* l : {line, lineSplit, maskLine, lineMiddle, line_5, line_bottom})
        l->setPalette(lines);
    QPalette hints = base;
    hints.setColor(QPalette::All, QPalette::Base, Skin::getColor(Skin::ColorId(41), QColor(136, 136, 136)));
    hints.setColor(QPalette::All, QPalette::Text, Skin::getColor(Skin::ColorId(40), QColor(Qt::white)));
    PLtextInfo->setPalette(hints);
    PLtextInfo_2->setPalette(hints);
    QPalette topPal = base;
    // Both colours are read from the unchanged base palette, so the order of these two lines does
    // not matter.
    topPal.setColor(QPalette::All, QPalette::Dark, base.color(QPalette::Active, QPalette::Midlight));
    topPal.setColor(QPalette::All, QPalette::Light, base.color(QPalette::Window));
    topLine->setPalette(topPal);
    cropPanel->OnStyleChanged();
    progressBar->setPalette(base);
}

// The static local registers the type once. Every later call returns the same number, so the
// poster and event agree on it.
QEvent::Type PluginUI::queuePresetsEvent()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool PluginUI::event(QEvent* e)
{
    // The mode and its presets are looked up on delivery, not when the event was posted, so a mode
    // switch in between is respected. Without a document or during tear-down the request is
    // dropped but still counts as handled.
    if (e->type() == queuePresetsEvent()) {
        if (!tearingDown && hasDocument())
            if (ModeEntry* m = currentModeEntry())
                presetThread->setPresets(m->number(), m->presetList());
        return true;
    }
    switch (e->type()) {
    // macOS sends this event when a file is opened with the program from outside. An event without
    // a file name goes on to the base class, and a refused file still counts as handled.
    case QEvent::FileOpen: {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        if (file.isEmpty())
            break;
        const QString refusal = openRefusal();
        if (!refusal.isEmpty())
            refuse(refusal);
        else
            loadImage(file);
        return true;
    }
    // Returning true keeps QMainWindow from also showing the tip in the status bar. An empty tip,
    // as sent when the pointer leaves a widget, is ignored, so the last hint stays readable.
    case QEvent::StatusTip: {
        QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        if (!tip.isEmpty()) {
            tip.replace(QLatin1String("<FONT COLOR=\"#18115A\">"), QLatin1String("<FONT COLOR=\"white\">"));
            PLtextInfo->setHtml(tip);
            PLtextInfo_2->setHtml(tip);
        }
        return true;
    }
    case QEvent::StyleChange:
        if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
            app->emitStyleChanged();
        return e->isAccepted();
    // A double click arrives here when the child under the pointer did not take it, so that child
    // is looked up again from the cursor's position. Only the image window and the navigator
    // count, and only with no document and no crop page.
    case QEvent::MouseButtonDblClick:
        if (!hasDocument() && stackedParams->currentWidget() != pageCrop) {
            QWidget* under = QApplication::widgetAt(QCursor::pos());
            if (under && (mainView->isAncestorOf(under) || under == mainView || mainNavigator->isAncestorOf(under) ||
                          under == mainNavigator)) {
                loadImage(QString());
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

bool PluginUI::eventFilter(QObject* object, QEvent* e)
{
    // The preset combo's list is a popup of its own, and its hiding is seen only through this
    // filter. Testing the preview's visibility first avoids the search for the combo on other Hide
    // events.
    if (e->type() == QEvent::Hide && presetPreviewPopup && presetPreviewPopup->isVisible()) {
        ModeEntry* m = currentModeEntry();
        QWidget* panel = m ? m->filter()->MakePropertyUI() : nullptr;
        QComboBox* combo = panel ? panel->findChild<QComboBox*>() : nullptr;
        if (combo && object == combo->view())
            presetPreviewPopup->hide();
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        // The zoom runs from a zero timer, after the current event has been dealt with. Returning
        // true swallows the double click, which the button would otherwise take as another press;
        // buttons with other data or no action get it as usual.
        if (auto* button = qobject_cast<QToolButton*>(object)) {
            const QList<QAction*> acts = button->actions();
            const QVariant data = acts.isEmpty() ? QVariant() : acts.first()->data();
            if (data.isValid() && data.toInt() == 1) {
                QTimer::singleShot(0, this, SLOT(zoomFitToView()));
                return true;
            }
            if (data.isValid() && data.toInt() == 2) {
                QTimer::singleShot(0, this, SLOT(zoomScaleToOne()));
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(object, e);
}

// Only the first show queues initSetFilter; a later hide and show must not install the mode again.
// The zero timer lets the show finish first.
void PluginUI::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shownOnce) {
        shownOnce = true;
        QTimer::singleShot(0, this, SLOT(initSetFilter()));
    }
}

void PluginUI::contextMenuEvent(QContextMenuEvent* e)
{
    // childAt needs the panel's own coordinates, hence mapFrom. A point outside the panel gives
    // null, which matches no button, so the event is left alone.
    QWidget* child = serviceTopPanel->childAt(serviceTopPanel->mapFrom(this, e->pos()));
    if (child == btnFileLoad && btnFileLoad->isEnabled()) {
        QMenu* menu = recentFilesMenu();
        // An empty list opens no menu, but the event is still accepted. popup returns at once and
        // does not block as exec would.
        if (menu && !menu->isEmpty())
            menu->popup(e->globalPos());
        e->accept();
    }
}
