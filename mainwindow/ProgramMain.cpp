#include "mainwindow/ProgramMain.h"

#include <QFileInfo>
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

int runWindow(OmbriApplication& app, const std::function<int(PluginUI&)>& loop)
{
    try {
        PluginUI window(nullptr);
        window.show();
        QObject::connect(&app, SIGNAL(lastWindowClosed()), &app, SLOT(quit()));
        // Linux sends no file-open events: every argument after the program
        // that names an existing regular file becomes one.
        const QStringList params = app.params();
        for (int i = 1; i < params.size(); ++i)
            if (!params[i].startsWith(QLatin1Char('-')) && QFileInfo(params[i]).isFile())
                QCoreApplication::postEvent(&app, new QFileOpenEvent(params[i]));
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
