#pragma once
// The program's application object. Its constructor brings up what must exist
// before the first window: the settings store, the rotating log file and the
// message handler, the translators and the language, the window icon, the
// command-line arguments and a background warm-up of the network stack. Other
// code reaches it with qobject_cast<OmbriApplication*>(QCoreApplication::instance()).

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#include <memory>

class QClipboard;
class QComboBox;

namespace Ombri {
class NetworkWarmUp;
}

class OmbriApplication : public QApplication
{
    Q_OBJECT

public:
    // The application name is Ombri::AppVars::applicationName().
    OmbriApplication(int& argc, char** argv);
    // appName names the user's settings store.
    OmbriApplication(int& argc, char** argv, const QString& appName);
    ~OmbriApplication() override;

    // The user's settings store (native format, user scope).
    QSettings& settings() { return m_settings; }
    // The code of the loaded language ("en", "de", ...).
    const QString& currentLanguage() const { return m_currentLanguage; }
    // The command-line arguments, the program path first.
    const QStringList& params() const { return m_params; }
    // The window icon in all sizes found.
    const QIcon& appIcon() const { return m_appIcon; }
    // True once the network warm-up has finished (networkReady() was emitted).
    bool netReady() const { return m_netReady; }
    // The program's shared network access manager.
    QNetworkAccessManager& networkManager() { return m_networkManager; }

    // Fills the options dialog's language box with the enabled languages (native
    // names, the codes as item data), selects the current one, and disables the
    // box when a language is forced.
    void fillLangList(QComboBox* box) const;

    // An icon of the files prefix + "<n>x<n>.png" that exist, n = 16 to 256.
    static QIcon multiResIcon(const QString& prefix);

    // Emits styleChanged(); the style manager calls it after applying a theme.
    void emitStyleChanged();

    // Makes receiver the receiver of open-file requests and posts it those that
    // arrived before, in their order.
    void postEventsOpenFileFromParams(QObject* receiver);

    static Qt::MouseButtons mouseButtons();

    // Delivers the event; an exception that leaves a handler ends the program
    // as one that leaves the event loop would: a critical box, a log line and
    // exit code 1.
    bool notify(QObject* receiver, QEvent* e) override;

public slots:
    // Loads the translations of a language and announces it (languageChanged).
    void switchLanguage(const QString& lang);
    // Announces a new UI scale (styleScaleChanged) when it differs from the last.
    void setStyleScale(double scale);
    // Shows a modal message box; the result goes to *pRes when pRes is not null.
    // Other threads reach it through queued connections.
    void show_dialog(const QString& title, const QString& msg,
                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                     QMessageBox::Icon ico = QMessageBox::NoIcon, int* pRes = nullptr);
    // Emits quitting(), then ends the event loop.
    void quit();
    void OnNetInit();

signals:
    void languageChanged(const QString& code);
    void styleScaleChanged(double scale);
    void styleChanged();
    void quitting();
    void networkReady();

protected:
    bool event(QEvent* e) override;

private:
    [[noreturn]] static void fatalException(const QString& text);
    void init(int argc, char** argv);
    void initEnabledLanguages();
    bool isEnabledLanguage(const QString& code) const;

    QString m_languages;
    QString m_forcedLanguage;
    // Installed beneath the others, so a text the chosen language lacks shows
    // in English rather than as its source key.
    QTranslator m_libEnglishTranslator;
    QTranslator m_appEnglishTranslator;
    QTranslator m_appTranslator;
    QTranslator m_libTranslator;
    QTranslator m_qtTranslator;
    QSettings m_settings;
    QString m_currentLanguage;
    QStringList m_params;
    QIcon m_appIcon;
    QStringList m_pendingFiles;
    double m_styleScale = 1.0;
    QPointer<QObject> m_fileReceiver;
    bool m_netReady = false;
    // The network warm-up, on a thread of its own, joined at exit; it queues
    // OnNetInit when done.
    std::unique_ptr<Ombri::NetworkWarmUp> m_netWarmUp;
    QNetworkAccessManager m_networkManager;
};

// The application's clipboard.
QClipboard* OmbriClipboard();
