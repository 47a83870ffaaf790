/*
 * Creates the program's commands and the menu bar that shows them, and enables or disables them as
 * the program goes from idle to busy and back. TActionWrapper remembers an action's state before a
 * busy period, and setMenuState() uses that to put each command back afterwards. The Run entry,
 * Preferences and Quit are separate menu actions that pass the request on to a command or to the
 * window. Menu entries that depend on the current state are brought up to date just before their
 * menu opens. Help and web addresses all go through openAddress(), which reports a failure to the
 * user.
 */
#include "mainwindow/ActionSet.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolButton>

#include "app/OmbriApplication.h"
#include "utils/AppVars.h"
#include "utils/MacMenuStrings.h"

namespace {

QSettings* applicationStore()
{
    // The cast gives null when there is no application object or it is of another class;
    // storedAddress() then uses its fallback.
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    return app ? &app->settings() : nullptr;
}

QString storedAddress(const char* key, const QString& fallback)
{
    QSettings* store = applicationStore();
    const QString value = store ? store->value(QLatin1String(key), fallback).toString() : fallback;
    // Settings are untrusted: only web addresses are opened.
    const QUrl url(value);
    // A stored file address, or text with no scheme at all, gives the fallback. QUrl lowers the
    // scheme's case, so HTTPS in capitals passes.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return fallback;
    return value;
}

} // namespace

QString helpSiteAddress()
{
    return storedAddress("HelpUrl", QStringLiteral("https://help.ombri.example"));
}

QString makerSiteAddress()
{
    return storedAddress("SiteUrl", QStringLiteral("https://www.ombri.example"));
}

TActionWrapper::TActionWrapper(const QString& text, QObject* parent) : QAction(text, parent) {}

TActionWrapper::~TActionWrapper() = default;

// Hides QAction::setVisible(), which is not virtual. The marker 2 means that nothing is
// remembered, so a value set through the wrapper during a busy period is not overwritten by
// restore(). Code that must keep the remembered state calls the QAction function instead.
// setEnabled() works the same way.
void TActionWrapper::setVisible(bool visible)
{
    m_visible = 2;
    QAction::setVisible(visible);
}

void TActionWrapper::setEnabled(bool enabled)
{
    m_enabled = 2;
    QAction::setEnabled(enabled);
}

// setDefaultAction() overwrites the button's icon and tips with the action's, so they are read
// first and then given to the action, which passes them back to the button. The button's text is
// not saved and becomes the action's. This name hides QObject::connect, hence the qualified call
// inside.
void TActionWrapper::connect(QToolButton* button, QObject* receiver, const char* slot)
{
    const QIcon icon = button->icon();
    const QString tip = button->toolTip();
    const QString status = button->statusTip();
    button->setDefaultAction(this);
    QObject::connect(this, SIGNAL(triggered()), receiver, slot);
    setIcon(icon);
    setToolTip(tip);
    setStatusTip(status);
}

void TActionWrapper::becomeDefaultFor(QToolButton* button)
{
    const QIcon icon = button->icon();
    const QString tip = button->toolTip();
    const QString status = button->statusTip();
    button->setDefaultAction(this);
    setIcon(icon);
    setToolTip(tip);
    setStatusTip(status);
}

// Stores 0 for on and 1 for off, the reverse of the usual reading. It must run before the action
// is disabled, or the disabled state would be taken for the original one.
void TActionWrapper::remember()
{
    m_visible = isVisible() ? 0 : 1;
    m_enabled = isEnabled() ? 0 : 1;
}

// Puts back only what is remembered and clears each marker, so a second call changes nothing. It
// uses the QAction functions because the marker is handled here.
void TActionWrapper::restore()
{
    if (m_enabled != 2) {
        const bool on = m_enabled == 0;
        m_enabled = 2;
        QAction::setEnabled(on);
    }
    if (m_visible != 2) {
        const bool on = m_visible == 0;
        m_visible = 2;
        QAction::setVisible(on);
    }
}

TClarifexActionSet::TClarifexActionSet(QWidget* mainWindow, std::function<QMenu*()> recentMenu)
    : QObject(mainWindow)
    , m_window(mainWindow)
    , m_recentSource(std::move(recentMenu))
    , m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    using Ombri::MacMenuStrings;
    m_save = new TActionWrapper(MacMenuStrings::Save(), this);
    m_print = new TActionWrapper(MacMenuStrings::Print(), this);
    m_open = new TActionWrapper(MacMenuStrings::Open(), this);
    m_batch = new TActionWrapper(MacMenuStrings::BatchProcessing(), this);
    m_help = new TActionWrapper(MacMenuStrings::Help_item(), this);
    m_site = new TActionWrapper(MacMenuStrings::Site(), this);
    m_about = new TActionWrapper(MacMenuStrings::About(), this);
    m_options = new TActionWrapper(MacMenuStrings::Preferences(), this);
    m_stop = new TActionWrapper(MacMenuStrings::Cancel(), this);
    m_run = new TActionWrapper(MacMenuStrings::Run(), this);
    m_product = new TActionWrapper(MacMenuStrings::ProductWebPage(), this);
    for (QAction* a : {static_cast<QAction*>(m_save), static_cast<QAction*>(m_print), static_cast<QAction*>(m_open),
                       static_cast<QAction*>(m_batch), static_cast<QAction*>(m_help), static_cast<QAction*>(m_site),
                       static_cast<QAction*>(m_about), static_cast<QAction*>(m_options), static_cast<QAction*>(m_stop),
                       static_cast<QAction*>(m_run), static_cast<QAction*>(m_product)})
        a->setIconVisibleInMenu(false);
    m_open->setShortcut(QKeySequence::Open);
    m_save->setShortcut(QKeySequence::Save);
    m_print->setShortcut(QKeySequence::Print);
    m_help->setShortcut(QKeySequence::HelpContents);
    QObject::connect(m_help, SIGNAL(triggered()), this, SLOT(showHelp()));
    QObject::connect(m_site, SIGNAL(triggered()), this, SLOT(visitSite()));
    QObject::connect(m_product, SIGNAL(triggered(bool)), this, SLOT(openProductWebPage()));
    m_about->setMenuRole(QAction::AboutRole);

    // On Linux the bar becomes the window's own menu bar (setMenuBar), and the
    // menu roles leave the items where they are.
    m_menuBar = new QMenuBar(nullptr);
    m_fileMenu = m_menuBar->addMenu(MacMenuStrings::File());
    m_fileMenu->addAction(m_open);
    // The source may be absent or return null; the File menu then has no recent entry until
    // refreshRecentMenu() gets a menu.
    m_recentMenu = m_recentSource ? m_recentSource() : nullptr;
    if (m_recentMenu) {
        m_recentMenu->setTitle(MacMenuStrings::OpenRecent());
        // The entry's action is kept because refreshRecentMenu() needs it to take the old menu
        // out.
        m_recentMenuAction = m_fileMenu->addMenu(m_recentMenu);
    }
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_save);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_print);

    m_runMenu = m_menuBar->addMenu(MacMenuStrings::Run());
    m_runItem = new QAction(MacMenuStrings::Run(), m_runMenu);
    QObject::connect(m_runItem, SIGNAL(triggered(bool)), this, SLOT(OnProxyRunTriggered(bool)));
    m_runMenu->addAction(m_runItem);
    m_proxied = m_run;
    m_runMenu->addSeparator();
    m_runMenu->addAction(m_batch);

    m_helpMenu = m_menuBar->addMenu(MacMenuStrings::Help_menu());
    m_helpMenu->addAction(m_help);
    m_helpMenu->addAction(m_site);
    m_helpMenu->addAction(m_product);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(m_about);
    m_quitItem = m_helpMenu->addAction(MacMenuStrings::Quit(), this, SLOT(OnQuitTriggered()), QKeySequence());
    m_quitItem->setMenuRole(QAction::QuitRole);
    m_prefsItem = m_helpMenu->addAction(m_options->text(), this, SLOT(OnShowOptionsTriggered()), QKeySequence());
    m_prefsItem->setMenuRole(QAction::PreferencesRole);
    m_prefsItem->setIconVisibleInMenu(false);

    QObject::connect(m_fileMenu, SIGNAL(aboutToShow()), this, SLOT(OnMenuAboutToShow()));
    QObject::connect(m_runMenu, SIGNAL(aboutToShow()), this, SLOT(OnMenuAboutToShow()));
    QObject::connect(m_helpMenu, SIGNAL(aboutToShow()), this, SLOT(OnMenuAboutToShow()));
    // Looked up by name first, since a plain QCoreApplication has no such signal and connecting to
    // it would only print a warning.
    if (QCoreApplication::instance() && QCoreApplication::instance()->metaObject()->indexOfSignal(
                                            "languageChanged(QString)") >= 0)
        QObject::connect(QCoreApplication::instance(), SIGNAL(languageChanged(QString)), this,
                         SLOT(OnLanguageChanged(QString)));
}

TClarifexActionSet::~TClarifexActionSet()
{
    // The window may own the bar by now (setMenuBar); it deletes it itself then.
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar;
}

// Leaving msNormal remembers each command and then disables it, except that stop follows the new
// state; returning restores them all. If Open was enabled and Save disabled, they are remembered
// as 0 and 1, both are off while busy, and afterwards Open is on and Save still off. m_run is in
// none of the lists, so its state is not changed here.
void TClarifexActionSet::setMenuState(EMenuState state)
{
    if (state == m_state)
        return;
    const EMenuState old = m_state;
    m_state = state;
    if (state == msNormal) {
        // This list must cover every command remembered below; one left out would stay disabled
        // after the work ends.
        for (TActionWrapper* a : {m_save, m_open, m_print, m_batch, m_stop, m_help, m_site, m_about, m_options, m_product})
            a->restore();
        return;
    }
    if (old != msNormal) {
        // A switch between the two busy states: only the stop command changes;
        // what was remembered on leaving 0 stays for the return.
        static_cast<QAction*>(m_stop)->setEnabled(state == msBusyStoppable);
        return;
    }
    for (TActionWrapper* a : {m_open, m_save, m_print, m_batch})
        a->remember();
    // The cast picks QAction::setEnabled(). The wrapper's own version would set the marker to 2
    // and lose what was just remembered.
    for (TActionWrapper* a : {m_save, m_print, m_open, m_batch})
        static_cast<QAction*>(a)->setEnabled(false);
    for (TActionWrapper* a : {m_stop, m_help, m_site, m_about, m_options, m_product})
        a->remember();
    static_cast<QAction*>(m_stop)->setEnabled(state == msBusyStoppable);
    for (TActionWrapper* a : {m_help, m_site, m_about, m_options, m_product})
        static_cast<QAction*>(a)->setEnabled(false);
}

QString TClarifexActionSet::resourcesFolder()
{
    // With the program in /opt/app/bin this gives /opt/app/share/clarifex; cleanPath() removes the
    // two dots.
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/clarifex")));
}

// Prefers the help page installed on disk and falls back to the web. For language de and an
// application named Photo Tool, the web path is /de/photo-tool-tutorial/howwork/index.php. An
// empty language code counts as en.
QUrl TClarifexActionSet::helpUrl(const QString& resourcesFolder, const QString& languageCode)
{
    QString path = resourcesFolder;
    if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += QLatin1String("help/index.html");
    if (QFileInfo(path).isFile())
        return QUrl::fromLocalFile(path);
    const QString name = Ombri::AppVars::applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString code = languageCode.isEmpty() ? QStringLiteral("en") : languageCode;
    // The path begins with a slash, so the site address should not end with one. Only the path
    // goes through arg(), so percent signs in the address are left alone.
    return QUrl(helpSiteAddress() + QStringLiteral("/%1/%2-tutorial/howwork/index.php").arg(code, name));
}

void TClarifexActionSet::showHelp()
{
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    openAddress(helpUrl(resourcesFolder(), app ? app->currentLanguage() : QString()));
}

void TClarifexActionSet::visitSite()
{
    openAddress(QUrl(makerSiteAddress()));
}

void TClarifexActionSet::openProductWebPage()
{
    openAddress(QUrl(Ombri::AppVars::productUrl()));
}

void TClarifexActionSet::openAddress(const QUrl& url)
{
    if (m_openUrl(url))
        return;
    // Without a browser (or a handler for the address) nothing would happen at
    // all: say so, with the address in a form the user can copy.
    QMessageBox box(QMessageBox::Warning, tr("Address not opened"),
                    tr("The system could not open this address. You can open it by hand:\n%1")
                        .arg(url.toString(QUrl::PreferLocalFile)),
                    QMessageBox::Ok, m_window);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

// The texts are copies, so each one has to be set again; a new menu or command needs its line here
// too.
void TClarifexActionSet::OnLanguageChanged(const QString&)
{
    using Ombri::MacMenuStrings;
    m_helpMenu->setTitle(MacMenuStrings::Help_menu());
    m_fileMenu->setTitle(MacMenuStrings::File());
    if (m_recentMenu)
        m_recentMenu->setTitle(MacMenuStrings::OpenRecent());
    m_runMenu->setTitle(MacMenuStrings::Run());
    m_open->setText(MacMenuStrings::Open());
    m_save->setText(MacMenuStrings::Save());
    m_print->setText(MacMenuStrings::Print());
    m_batch->setText(MacMenuStrings::BatchProcessing());
    m_stop->setText(MacMenuStrings::Cancel());
    m_run->setText(MacMenuStrings::Run());
    // Resets the entry to Run even while it stands for stop; OnMenuAboutToShow() sets the right
    // text before the menu is seen.
    m_runItem->setText(MacMenuStrings::Run());
    m_help->setText(MacMenuStrings::Help_item());
    m_site->setText(MacMenuStrings::Site());
    m_about->setText(MacMenuStrings::About());
    m_options->setText(MacMenuStrings::Preferences());
    m_quitItem->setText(MacMenuStrings::Quit());
    m_prefsItem->setText(MacMenuStrings::Preferences());
    m_product->setText(MacMenuStrings::ProductWebPage());
}

void TClarifexActionSet::OnQuitTriggered()
{
    // Posted rather than sent, so the window handles it after this menu action has returned. The
    // event queue takes ownership of the event.
    if (m_window)
        QCoreApplication::postEvent(m_window.data(), new QCloseEvent());
}

void TClarifexActionSet::OnShowOptionsTriggered()
{
    // The menu entry is an action of its own that setMenuState() does not touch, so it can still
    // be chosen while m_options is disabled. This test makes it do nothing then.
    if (m_options->isEnabled())
        m_options->activate(QAction::Trigger);
}

// Asks the source again on each opening of the File menu, since it may return a different menu
// object. A null result keeps the present menu.
void TClarifexActionSet::refreshRecentMenu()
{
    if (!m_window || !m_recentSource)
        return;
    QMenu* menu = m_recentSource();
    if (menu && menu != m_recentMenu) {
        m_recentMenu = menu;
        menu->setTitle(Ombri::MacMenuStrings::OpenRecent());
        if (m_recentMenuAction)
            m_fileMenu->removeAction(m_recentMenuAction);
        // Open is at index 0 and the old entry has just been removed, so index 1 is the separator
        // and the new menu lands directly after Open.
        m_recentMenuAction = m_fileMenu->insertMenu(m_fileMenu->actions().value(1), menu);
    }
    // A list with entries follows the Open command, so it is off while the program is busy. For an
    // empty list the enabled state is left as it is.
    if (m_recentMenu && !m_recentMenu->actions().isEmpty())
        m_recentMenu->setEnabled(m_open->isEnabled());
}

// Shared by the three menus and told apart by sender(), so it must be reached through their
// signal, not by a direct call. The Help menu needs no update and matches neither branch.
void TClarifexActionSet::OnMenuAboutToShow()
{
    QObject* menu = sender();
    if (menu == m_runMenu) {
        if (m_state == msBusyStoppable) {
            m_proxied = m_stop;
            m_runItem->setEnabled(true);
        } else {
            m_proxied = m_run;
            m_runItem->setEnabled(m_run->isVisible() && m_run->isEnabled());
        }
        m_runItem->setText(m_proxied->text());
    } else if (menu == m_fileMenu) {
        refreshRecentMenu();
    }
}

void TClarifexActionSet::OnProxyRunTriggered(bool)
{
    const bool isStop = m_proxied == m_stop;
    const bool stoppable = m_state == msBusyStoppable;
    // The state can change while the menu is open. If the entry was shown as stop and the work
    // ends before the click, isStop is true and stoppable false, and the click is ignored. A Run
    // entry clicked after stoppable work has begun is ignored in the same way.
    if (isStop == stoppable)
        m_proxied->activate(QAction::Trigger);
}
