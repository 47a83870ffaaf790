#pragma once
// The commands of the main window's menu bar, shared with its tool buttons: a
// TActionWrapper becomes a button's default action, so button, menu item and
// shortcut are one command with one enabled and one visible state. The action
// set builds the File, Run and Help menus, follows the window's busy state
// (setMenuState) and opens the help pages and web addresses. GUI thread.

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

#include <QMenu>
class QMenuBar;
class QToolButton;

class TActionWrapper : public QAction {
public:
    TActionWrapper(const QString& text, QObject* parent);
    ~TActionWrapper() override;

    // An explicit change: it forgets the remembered state of its kind, so a
    // later restore keeps it.
    void setVisible(bool visible);
    void setEnabled(bool enabled);

    // Becomes the button's default action keeping the button's icon and tips;
    // triggered() goes to receiver/slot.
    void connect(QToolButton* button, QObject* receiver, const char* slot);
    void becomeDefaultFor(QToolButton* button);

    void remember();
    void restore();

    // 0 on, 1 off, 2 nothing remembered.
    int rememberedVisible() const { return m_visible; }
    int rememberedEnabled() const { return m_enabled; }

private:
    int m_visible = 2;
    int m_enabled = 2;
};

class TClarifexActionSet : public QObject {
    Q_OBJECT
public:
    enum EMenuState { msNormal = 0, msBusyStoppable = 1, msBusy = 2 };

    // `recentMenu` gives the main window's Recent Files menu, rebuilt when out
    // of date; null gives none.
    TClarifexActionSet(QWidget* mainWindow, std::function<QMenu*()> recentMenu = nullptr);
    ~TClarifexActionSet() override;

    TActionWrapper* fileLoadAction() const { return m_open; }
    TActionWrapper* fileSaveAction() const { return m_save; }
    TActionWrapper* printAction() const { return m_print; }
    TActionWrapper* batchProcessingAction() const { return m_batch; }
    TActionWrapper* showHelpAction() const { return m_help; }
    TActionWrapper* visitSiteAction() const { return m_site; }
    TActionWrapper* showAboutAction() const { return m_about; }
    TActionWrapper* showOptionsAction() const { return m_options; }
    TActionWrapper* stopAction() const { return m_stop; }
    TActionWrapper* runAction() const { return m_run; }
    TActionWrapper* productWebPageAction() const { return m_product; }

    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* runMenu() const { return m_runMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QMenu* recentFilesSubmenu() const { return m_recentMenu; }
    QAction* runItem() const { return m_runItem; }
    QAction* proxiedAction() const { return m_proxied; }
    QAction* quitItem() const { return m_quitItem; }
    QAction* preferencesItem() const { return m_prefsItem; }

    EMenuState menuState() const { return m_state; }
    void setMenuState(EMenuState state);

    // Where the addresses are opened; QDesktopServices::openUrl by default. It
    // answers whether the system could open the address: when it could not,
    // a message shows the address so that the user can open it by hand.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    // The local help page under `resourcesFolder` ("help/index.html"), or the
    // online page when that file does not exist.
    static QUrl helpUrl(const QString& resourcesFolder, const QString& languageCode);
    // The resources folder of the installed program: share/clarifex/ under the
    // executable's prefix.
    static QString resourcesFolder();

public slots:
    void showHelp();
    void visitSite();
    void openProductWebPage();
    void OnLanguageChanged(const QString&);
    void OnQuitTriggered();
    void OnShowOptionsTriggered();
    void OnMenuAboutToShow();
    void OnProxyRunTriggered(bool);

private:
    void refreshRecentMenu();
    void openAddress(const QUrl& url);

    QPointer<QWidget> m_window;
    std::function<QMenu*()> m_recentSource;
    std::function<bool(const QUrl&)> m_openUrl;
    TActionWrapper* m_save = nullptr;
    TActionWrapper* m_print = nullptr;
    TActionWrapper* m_open = nullptr;
    TActionWrapper* m_batch = nullptr;
    TActionWrapper* m_help = nullptr;
    TActionWrapper* m_site = nullptr;
    TActionWrapper* m_about = nullptr;
    TActionWrapper* m_options = nullptr;
    TActionWrapper* m_stop = nullptr;
    TActionWrapper* m_run = nullptr;
    TActionWrapper* m_product = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_runMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QPointer<QMenu> m_recentMenu;
    QAction* m_recentMenuAction = nullptr;
    QAction* m_runItem = nullptr;
    QAction* m_proxied = nullptr;
    QAction* m_quitItem = nullptr;
    QAction* m_prefsItem = nullptr;
    EMenuState m_state = msNormal;
};

// The help site, the maker's site and the product page are settings
// ("HelpUrl", "SiteUrl"; the product page is AppVars::productUrl()).
QString helpSiteAddress();
QString makerSiteAddress();
