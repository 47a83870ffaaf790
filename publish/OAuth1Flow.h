#pragma once
// The sign-in steps the OAuth 1.0a publishers share: the consumer
// credentials and the stored access token, the request token asked for under
// the consumer secret alone, the callback checked against that request token,
// and the access token kept in the dialog's token store. The requests
// themselves, and the pages they go to, are each publisher's own.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "publish/OAuth.h"

namespace Ombri {
namespace Publish {

class PublishDialog;

// The value of the last item of that name (a later one replaces an earlier).
QString LastQueryValue(const QueryItems& items, const char* name);

// The consumer key and secret and the callback ("ConsumerKey",
// "ConsumerSecret", "CallbackUrl", else `defaultCallback`) of the service's
// settings, and the access token and its secret of the dialog's token store.
void ReadOAuthSettings(PublishDialog& dialog, const QString& service, const char* defaultCallback,
                       OAuth* oauth);

// Before a request token is asked for: a revoked token's secret would have
// every new sign-in refused, so the request is signed under the consumer
// secret alone; the request token of an earlier sign-in is forgotten.
void StartRequestToken(OAuth* oauth, QString* requestToken);

// The request token of a finished reply: true when the reply (status 200)
// brought one; it is then the token of `oauth` and `requestToken`.
bool TakeRequestToken(int status, const QByteArray& body, OAuth* oauth, QString* requestToken);

// The sign-in page's callback: true when it answers the request token this
// sign-in asked for with a verifier; `oauth` then holds both.
bool TakeCallback(const QUrl& url, const QString& requestToken, OAuth* oauth);

// The access token of a finished reply: true when the reply (status 200)
// brought the token and its secret; they are then those of `oauth` and in the
// dialog's token store. `items` gets the reply's items.
bool TakeAccessToken(int status, const QByteArray& body, PublishDialog& dialog, const QString& service,
                     OAuth* oauth, QueryItems* items = nullptr);

} // namespace Publish
} // namespace Ombri
