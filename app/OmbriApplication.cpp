#include "app/OmbriApplication.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <cstdlib>
#include "utils/OmbriException.h"
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTextCodec>

#include <cmath>
#include <cstdio>

#include "app/LogFolder.h"
#include "app/NetworkWarmUp.h"
#include "app/OmbriLogger.h"
#include "utils/AppVars.h"
#include "utils/CurrentLanguage.h"
#include "utils/WarningSink.h"

namespace {

const char kTranslations[] = ":/translate/Translations/";

// The program treats the local 8-bit encoding as UTF-8 whatever the locale;
// set before the base class decodes the arguments.
int& withUtf8Locale(int& argc)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    return argc;
}

// Qt names its Japanese and simplified Chinese catalogues by the standard codes,
// and has Portuguese only by country (ours is Brazilian).
QString qtLanguageCode(const QString& code)
{
    if (code == QLatin1String("jp"))
        return QStringLiteral("ja");
    if (code == QLatin1String("cn"))
        return QStringLiteral("zh_CN");
    if (code == QLatin1String("pt"))
        return QStringLiteral("pt_BR");
    return code;
}

// Warnings of code below the application object, shown on the GUI thread:
// queued from another thread, at once on the GUI thread.
void showWarning(const QString& title, const QString& text)
{
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    if (!app) {
        qCritical("%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
        return;
    }
    QMetaObject::invokeMethod(
        app, [app, title, text] { app->show_dialog(title, text); }, Qt::AutoConnection);
}

struct LanguageName {
    const char* code;
    const char* text;
};

const LanguageName kLanguageNames[] = {
    {"en", "English"},   {"de", "Deutsch"},   {"fr", "Français"}, {"es", "Español"},  {"it", "Italiano"},
    {"pt", "Português"}, {"jp", "日本語"}, {"cn", "简体中文"},  {"ru", "Русский"},
};

} // namespace

OmbriApplication::OmbriApplication(int& argc, char** argv)
    : OmbriApplication(argc, argv, Ombri::AppVars::applicationName())
{
}

OmbriApplication::OmbriApplication(int& argc, char** argv, const QString& appName)
    : QApplication(withUtf8Locale(argc), argv)
    , m_languages(QStringLiteral("en de fr es ru it pt jp"))
    , m_settings(QSettings::NativeFormat, QSettings::UserScope, Ombri::AppVars::companyName(), appName)
{
    init(argc, argv);
}

OmbriApplication::~OmbriApplication()
{
    // The network support the warm-up loads must not be torn down under it.
    m_netWarmUp.reset();
    Ombri::WarningSink::install(nullptr);
    removeTranslator(&m_appTranslator);
    removeTranslator(&m_libTranslator);
    removeTranslator(&m_appEnglishTranslator);
    removeTranslator(&m_libEnglishTranslator);
    removeTranslator(&m_qtTranslator);
    m_settings.sync();
    Ombri::CurrentLanguage::setCode(QString());
}

void OmbriApplication::init(int argc, char** argv)
{
    // Logs: the folder, the old files rotated, the new file's name; the file
    // itself is created by the first message written.
    const QString logFolder = Ombri::LogFolder::defaultPath();
    QDir().mkpath(logFolder);
    const QString logFile = Ombri::LogFolder::rotate(logFolder);
    std::fprintf(stderr, "\n* * *\n%s\n* * *\n", QFile::encodeName(logFile).constData());
    OmbriLogger::SetLogFileName(QFile::encodeName(logFile).constData());
    qInstallMessageHandler(&OmbriLogger::ombriMessageOutput);
    // The extended log: the raw development names the colour matrices each
    // raw file was developed with.
    if (m_settings.value(QStringLiteral("SaveExtendedLog"), false).toBool())
        QLoggingCategory::setFilterRules(QStringLiteral("ombri.raw.development.info=true"));

    // The most recently installed translator is asked first: the chosen
    // language's application texts, then its library texts, then the English
    // files, then Qt's own.
    installTranslator(&m_qtTranslator);
    installTranslator(&m_libEnglishTranslator);
    installTranslator(&m_appEnglishTranslator);
    installTranslator(&m_libTranslator);
    installTranslator(&m_appTranslator);
    const QString base = Ombri::AppVars::applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    m_libEnglishTranslator.load(QLatin1String(kTranslations) + QStringLiteral("ombrilib_en.qm"));
    m_appEnglishTranslator.load(QLatin1String(kTranslations) + base + QStringLiteral("_en.qm"));

    initEnabledLanguages();
    switchLanguage(m_settings.value(QStringLiteral("LangNo"), QStringLiteral("en")).toString().toLower());

    setOrganizationName(Ombri::AppVars::companyName());
    setOrganizationDomain(QStringLiteral("ombri.example"));
    setApplicationName(Ombri::AppVars::applicationName());

    setQuitOnLastWindowClosed(false);

    m_appIcon = multiResIcon(QStringLiteral(":/appicon/Resources/") + Ombri::AppVars::applicationName()
                             + QLatin1Char('_'));
    setWindowIcon(m_appIcon);

    m_params.clear();
    for (int i = 0; i < argc; ++i)
        m_params.append(QString::fromUtf8(argv[i]));

    // Loading the network and TLS support takes a while; do it off the GUI
    // thread so the first request does not wait for it.
    m_netWarmUp = std::make_unique<Ombri::NetworkWarmUp>();
    m_netWarmUp->start(this, "OnNetInit");

    Ombri::WarningSink::install(&showWarning);
}

void OmbriApplication::initEnabledLanguages()
{
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope, Ombri::AppVars::companyName(),
                           Ombri::AppVars::applicationName());
    // The forced code becomes part of file names: only two letters count.
    const QString forced = system.value(QStringLiteral("ForceLang"), QString()).toString().toLower();
    static const QRegularExpression twoLetters(QStringLiteral("\\A[a-z]{2}\\z"));
    m_forcedLanguage = twoLetters.match(forced).hasMatch() ? forced : QString();

    if (!m_forcedLanguage.isEmpty()) {
        m_languages = m_forcedLanguage;
        return;
    }
    QFile list(QLatin1String(kTranslations) + QStringLiteral("lang.txt"));
    if (list.open(QIODevice::ReadOnly)) {
        QByteArray content = list.readAll();
        const int zero = content.indexOf('\0');
        if (zero >= 0)
            content.truncate(zero);
        const QString text = QString::fromLatin1(content);
        if (!text.isEmpty())
            m_languages = text;
    }
}

bool OmbriApplication::isEnabledLanguage(const QString& code) const
{
    // Whole codes only: "e" is not "en".
    return m_languages.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).contains(code);
}

void OmbriApplication::switchLanguage(const QString& lang)
{
    if (m_currentLanguage == lang)
        return;
    QString code = m_forcedLanguage.isEmpty() ? lang.toLower() : m_forcedLanguage;
    if (code.size() == 1 && code.at(0) >= QLatin1Char('0') && code.at(0) <= QLatin1Char('9')) {
        // A language number of older versions.
        static const char* const kNumbered[] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp"};
        const int number = code.at(0).unicode() - '0';
        code = QLatin1String(number < 8 ? kNumbered[number] : "en");
    }
    if (code == QLatin1String("sp"))
        code = QStringLiteral("es");
    if (!isEnabledLanguage(code))
        code = QStringLiteral("en");

    const QString base = Ombri::AppVars::applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    // A catalogue that is missing leaves its translator empty: source texts.
    m_qtTranslator.load(QStringLiteral("qt_") + qtLanguageCode(code) + QStringLiteral(".qm"),
                        QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    m_libTranslator.load(QLatin1String(kTranslations) + QStringLiteral("ombrilib_") + code + QStringLiteral(".qm"));
    m_appTranslator.load(QLatin1String(kTranslations) + base + QLatin1Char('_') + code + QStringLiteral(".qm"));

    // A forced language is the administrator's, not the user's choice: keep the
    // user's for when it is lifted.
    if (m_forcedLanguage.isEmpty())
        m_settings.setValue(QStringLiteral("LangNo"), code);
    m_currentLanguage = code;
    Ombri::CurrentLanguage::setCode(code);
    emit languageChanged(code);
}

void OmbriApplication::fillLangList(QComboBox* box) const
{
    box->clear();
    box->setIconSize(QSize(0, 0));
    for (const LanguageName& language : kLanguageNames) {
        const QString code = QLatin1String(language.code);
        if (isEnabledLanguage(code))
            box->addItem(QString::fromUtf8(language.text), code);
    }
    const int current = box->findData(m_currentLanguage, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(current >= 0 ? current : 0);
    box->setEnabled(m_forcedLanguage.isEmpty());
}

QIcon OmbriApplication::multiResIcon(const QString& prefix)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
        const QString path = prefix + QStringLiteral("%1x%1.png").arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

void OmbriApplication::setStyleScale(double scale)
{
    if (scale == m_styleScale && !std::isnan(scale) && !std::isnan(m_styleScale))
        return;
    m_styleScale = scale;
    emit styleScaleChanged(scale);
}

void OmbriApplication::emitStyleChanged()
{
    emit styleChanged();
}

void OmbriApplication::show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon ico, int* pRes)
{
    QMessageBox box(ico, title, msg, buttons);
    // Messages quote file names and registry errors, which are not markup.
    box.setTextFormat(Qt::PlainText);
    const int result = box.exec();
    if (pRes)
        *pRes = result;
}

void OmbriApplication::quit()
{
    emit quitting();
    QCoreApplication::quit();
}

void OmbriApplication::OnNetInit()
{
    // Queued by the warm-up thread as its last step: what it did comes before.
    if (m_netWarmUp)
        (void)m_netWarmUp->finished();
    m_netReady = true;
    emit networkReady();
}

void OmbriApplication::postEventsOpenFileFromParams(QObject* receiver)
{
    m_fileReceiver = receiver;
    for (const QString& file : qAsConst(m_pendingFiles))
        postEvent(receiver, new QFileOpenEvent(file));
    m_pendingFiles.clear();
}

bool OmbriApplication::notify(QObject* receiver, QEvent* e)
{
    try {
        return QApplication::notify(receiver, e);
    } catch (const Ombri::OmbriException&) {
        fatalException(QStringLiteral("Internal program error.\nPlease reinstall application"));
    } catch (...) {
        fatalException(QStringLiteral("Internal program error.\nUnhandled Exception"));
    }
    return false;
}

void OmbriApplication::fatalException(const QString& text)
{
    qCritical("Clarifex: %s", qPrintable(text.simplified()));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Clarifex"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    std::exit(1);
}

bool OmbriApplication::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        const bool exists = QFileInfo::exists(file);
        if (m_fileReceiver) {
            if (exists) {
                postEvent(m_fileReceiver.data(), new QFileOpenEvent(file));
                return true;
            }
        } else if (exists) {
            m_pendingFiles.append(file);
        }
    }
    return QApplication::event(e);
}

Qt::MouseButtons OmbriApplication::mouseButtons()
{
    return QGuiApplication::mouseButtons();
}

QClipboard* OmbriClipboard()
{
    return QGuiApplication::clipboard();
}
