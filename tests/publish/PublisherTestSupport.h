#pragma once
// What the service publishers' tests share: event-loop waits, a small image,
// the service configuration pointed at the stand-in, the links Show opens
// (through a URL handler, never a browser) and strict JSON reading of what
// the stand-in received.

#include <QByteArray>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "utils/AppVars.h"
#include "tests/common/QtTestPrinters.h"

namespace PublishTest {

// Handles events as they come, without sleeping between them (a sleep per
// round caps an upload through the loopback stand-in at a socket buffer per
// round); the tick wakes the wait for the deadline and for conditions that
// other threads change.
template <typename F>
bool spinUntil(F done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(5);
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

inline Ombri::DataStorage::DataPyramid smallPyramid(int w = 64, int h = 48)
{
    using namespace Ombri::DataStorage;
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, Ombri::SizeT<int>(w, h));
    return DataPyramid(plane);
}

// Writes the service's configuration values ("Publish/<service>/<key>").
inline void configure(const QString& service, const QList<QPair<QString, QString>>& values)
{
    QSettings settings;
    settings.remove(QStringLiteral("Publish/") + service);
    for (const auto& v : values)
        settings.setValue(QStringLiteral("Publish/%1/%2").arg(service, v.first), v.second);
    settings.sync();
}

// The publishing store the dialogs keep their plain values in.
inline QSettings& publishStore()
{
    static QSettings* store = nullptr;
    delete store;
    store = new QSettings(QSettings::NativeFormat, QSettings::UserScope, Ombri::AppVars::companyName(),
                          QStringLiteral("Publish"));
    return *store;
}

// Records the links QDesktopServices would open, for its lifetime.
class OpenedLinks : public QObject {
    Q_OBJECT
public:
    OpenedLinks()
    {
        for (const char* scheme : {"http", "https", "javascript", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedLinks() override
    {
        for (const char* scheme : {"http", "https", "javascript", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// A JSON object that arrived: valid JSON of ASCII bytes only, else empty
// with `ok` false.
inline QJsonObject strictJson(const QByteArray& bytes, bool* ok = nullptr)
{
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const bool good = ascii && error.error == QJsonParseError::NoError && doc.isObject();
    if (ok)
        *ok = good;
    return good ? doc.object() : QJsonObject();
}

} // namespace PublishTest
