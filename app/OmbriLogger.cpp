#include "app/OmbriLogger.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/SystemLog.h"
#include "utils/AppVars.h"

namespace {

// One lock per message: the file name, the header flag and the writes of one
// message to the file and to standard error happen under it, so concurrent
// messages never interleave and the header is written once.
std::mutex g_mutex;
QByteArray g_logFileName;
bool g_headerWritten = false;
// Bit value 2 enables critical messages; nothing changes the mask.
const int g_levelMask = 7;

// Set while this thread is inside the handler.
thread_local bool t_inHandler = false;

QString header()
{
    return QStringLiteral("\n\n") + QStringLiteral("\nAPPLICATION: ") + Ombri::AppVars::applicationName()
           + QStringLiteral("\nREVISION:    ") + Ombri::AppVars::applicationBuildRev()
           + QStringLiteral("\nDATE:        ") + QDateTime::currentDateTime().toString(Qt::ISODate)
           + QStringLiteral("\n\n");
}

void toStandardError(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

void OmbriLogger::SetLogFileName(const char* path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_logFileName = path ? QByteArray(path) : QByteArray();
}

void OmbriLogger::ombriMessageOutput(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    // A failed signal connection is a programming error: debug and test builds
    // stop on it; the release build logs it as critical, since a plugin's
    // warning must not end the program.
#ifdef NDEBUG
    const QtMsgType effective = msg.startsWith(QLatin1String("QObject::connect")) ? QtCriticalMsg : type;
#else
    const QtMsgType effective = msg.startsWith(QLatin1String("QObject::connect")) ? QtFatalMsg : type;
#endif

    QString text;
    switch (effective) {
    case QtDebugMsg:
    case QtWarningMsg:
        return;
    case QtCriticalMsg:
        if (!(g_levelMask & 2))
            return;
        text = QStringLiteral(" C: ") + msg;
        break;
    case QtFatalMsg:
        text = QStringLiteral(" F: ") + msg;
        break;
    default:
        text = QStringLiteral("U[%1] :").arg(static_cast<int>(effective)) + msg;
        break;
    }
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');

    if (t_inHandler) {
        // This thread holds the lock already.
        toStandardError(text);
    } else {
        t_inHandler = true;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            MyNSLog0(text.toUtf8().constData());
            QString output;
            if (!g_headerWritten) {
                output = header();
                g_headerWritten = true;
            }
            output += text;
            if (!g_logFileName.isEmpty()) {
                QFile file(QFile::decodeName(g_logFileName));
                if (file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text)) {
                    file.write(output.toUtf8());
                    file.close();
                }
            }
            toStandardError(output);
        }
        t_inHandler = false;
    }

    if (effective == QtFatalMsg)
        std::abort();
}

void MyNSLog0(const char* text)
{
    Ombri::Platform::systemLog().write(QByteArray(text));
}
