#pragma once
// What every publisher shares beside the dialog: the network manager, the
// service configuration, opening a published link, and multipart part headers.

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace Ombri {
namespace Publish {

// A text of the publishing dialogs in the user's language (one translation
// context for all of them).
QString trPublish(const char* text);

// The one boundary of every multipart upload.
extern const char kMultipartBoundary[];

// The application's shared network access manager; where the application
// object is not the program's own (tests), one manager of this library that
// lives as long as the application object.
QNetworkAccessManager* SharedNetworkManager();

// A configuration value of a service: the application settings key `key` in
// the group "Publish/<service>", else `defaultValue`. Service addresses default
// to the services' https ones and credentials to empty; none is in the code.
QString ServiceSetting(const QString& service, const QString& key, const QString& defaultValue = QString());

// Whether a link taken from a reply may be opened: http and https only.
bool IsOpenableLink(const QUrl& url);
// Opens such a link in the system's browser; false (nothing opened) otherwise.
bool OpenLink(const QUrl& url);

// The HTTP status of a finished reply and all of its body. 0 (and an empty
// body) when the reply has no status: the connection failed or closed
// early, or the body was longer than the dialog reads.
int ReadReply(QNetworkReply* reply, QByteArray* body);
// A reply body as text: its bytes read as UTF-8 up to the first zero byte.
QString ReplyText(const QByteArray& body);

// The header of one multipart form part, from the boundary line to the blank
// line before the data. In the name and the file name, quote, backslash, CR, LF
// and the other control characters become "_" (a file name from the metadata
// could otherwise add headers). No file name and no content type: those
// lines are left out.
QByteArray MultipartPartHeader(const QString& name, const QString& fileName = QString(),
                               const QByteArray& contentType = QByteArray());

} // namespace Publish
} // namespace Ombri
