/*
 * Stateless helpers shared by the publishers, apart from one fallback network manager. A finished
 * reply passes through ReadReply for its status and bytes, and ReplyText turns such bytes into
 * text. MultipartPartHeader cleans its values with headerSafe, and OpenLink asks IsOpenableLink
 * before the system gets the url.
 */
#include "publish/PublishHelpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>

#include "app/OmbriApplication.h"

namespace Ombri {
namespace Publish {

const char kMultipartBoundary[] = "---------------------------76870192734562382929347231238914";

QString trPublish(const char* text)
{
    // The context must equal the one given to QT_TRANSLATE_NOOP where the texts are marked; with
    // another one the lookup finds nothing and returns the source text.
    return QCoreApplication::translate("Ombri::Publish", text);
}

QNetworkAccessManager* SharedNetworkManager()
{
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        return &app->networkManager();
    // The QPointer turns null when the application object deletes its child, so a later
    // application object gets a new manager instead of a dangling pointer.
    static QPointer<QNetworkAccessManager> own;
    if (!own)
        own = new QNetworkAccessManager(QCoreApplication::instance());
    return own;
}

QString ServiceSetting(const QString& service, const QString& key, const QString& defaultValue)
{
    QSettings settings;
    // The default applies only when the key is absent; a stored empty value is returned as it is.
    // Service "Tumblr" and key "ApiUrl" read "Publish/Tumblr/ApiUrl".
    return settings.value(QStringLiteral("Publish/%1/%2").arg(service, key), defaultValue).toString();
}

bool IsOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool OpenLink(const QUrl& url)
{
    return IsOpenableLink(url) && QDesktopServices::openUrl(url);
}

int ReadReply(QNetworkReply* reply, QByteArray* body)
{
    // Cleared before the early returns, so that a result of 0 leaves no bytes of an earlier reply.
    if (body)
        body->clear();
    if (!reply || reply->property("ombriTooLong").toBool())
        return 0;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return 0;
    const QByteArray data = reply->readAll();
    if (body)
        *body = data;
    return status;
}

QString ReplyText(const QByteArray& body)
{
    const int zero = body.indexOf('\0');
    return QString::fromUtf8(body.constData(), zero < 0 ? body.size() : zero);
}

namespace {
QByteArray headerSafe(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    for (char& c : bytes) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass for
        // control characters; unsigned, they stay unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '"' || c == '\\')
            c = '_';
    }
    return bytes;
}
} // namespace

QByteArray MultipartPartHeader(const QString& name, const QString& fileName, const QByteArray& contentType)
{
    QByteArray header = "--" + QByteArray(kMultipartBoundary) + "\r\nContent-Disposition: form-data; name=\"" +
                        headerSafe(name) + '"';
    if (!fileName.isEmpty())
        header += "; filename=\"" + headerSafe(fileName) + '"';
    header += "\r\n";
    if (!contentType.isEmpty())
        header += "Content-Type: " + headerSafe(QString::fromLatin1(contentType)) + "\r\n";
    // The empty line ends the part's headers; the data must follow directly.
    header += "\r\n";
    return header;
}

} // namespace Publish
} // namespace Ombri
