#include "mainwindow/ProgramMain.h"

#include <QFileOpenEvent>
#include <QMessageBox>
#include <QTextCodec>

#include <exception>
#include <memory>

#include "app/OmbriApplication.h"
#include "filedialog/FileDialogs.h"
#include "mainwindow/PluginUI.h"
#include "style/StyleManager.h"
#include "utils/OmbriException.h"

namespace ProgramMain {

namespace {

void reportFatal(const QString& text)
{
    qCritical("Clarifex: %s", qPrintable(text.simplified()));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Clarifex"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void prepareProcess()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void prepareApplication(OmbriApplication&)
{
    Ombri::Style::StyleManager::applyStyle(Ombri::Style::StyleManager::createStyle(QStringLiteral("MidStyle")));
    Ombri::Document::FileFormat::InstallFileDialogs();
}

void postOpenRequests(const QStringList& params, QObject* window)
{
    // Linux sends no file-open events: every argument after the program that
    // is not an option becomes one, posted to the window itself. The
    // application object forwards only paths that exist, and the window is
    // the one that answers a folder or a missing path: it asks for a file.
    for (int i = 1; i < params.size(); ++i)
        if (!params[i].startsWith(QLatin1Char('-')))
            QCoreApplication::postEvent(window, new QFileOpenEvent(params[i]));
}

int runWindow(OmbriApplication& app, const std::function<int(PluginUI&)>& loop)
{
    try {
        PluginUI window(nullptr);
        window.show();
        QObject::connect(&app, SIGNAL(lastWindowClosed()), &app, SLOT(quit()));
        postOpenRequests(app.params(), &window);
        app.postEventsOpenFileFromParams(&window);
        return loop ? loop(window) : app.exec();
    } catch (const Ombri::OmbriException&) {
        reportFatal(QStringLiteral("Internal program error.\nPlease reinstall application"));
    } catch (...) {
        reportFatal(QStringLiteral("Internal program error.\nUnhandled Exception"));
    }
    return 1;
}

} // namespace ProgramMain
