#include "publish/OAuth1Flow.h"

#include "publish/PublishDialog.h"
#include "publish/PublishHelpers.h"

namespace Ombri {
namespace Publish {

namespace {

const char kTokenKey[] = "auth_token";
const char kSecretKey[] = "auth_secret";

} // namespace

QString LastQueryValue(const QueryItems& items, const char* name)
{
    QString value;
    for (const auto& item : items)
        if (item.first == QLatin1String(name))
            value = item.second;
    return value;
}

void ReadOAuthSettings(PublishDialog& dialog, const QString& service, const char* defaultCallback,
                       OAuth* oauth)
{
    oauth->callback = ServiceSetting(service, QStringLiteral("CallbackUrl"), QString::fromLatin1(defaultCallback));
    oauth->consumerKey = ServiceSetting(service, QStringLiteral("ConsumerKey"), QString::fromLatin1(""));
    oauth->consumerSecret = ServiceSetting(service, QStringLiteral("ConsumerSecret"), QString::fromLatin1(""));
    oauth->token = dialog.GetSettingValue(service, QString::fromLatin1(kTokenKey), QString());
    oauth->tokenSecret = dialog.GetSettingValue(service, QString::fromLatin1(kSecretKey), QString());
}

void StartRequestToken(OAuth* oauth, QString* requestToken)
{
    oauth->ClearToken();
    requestToken->clear();
}

bool TakeRequestToken(int status, const QByteArray& body, OAuth* oauth, QString* requestToken)
{
    if (status != 200)
        return false;
    oauth->ClearToken();
    const QueryItems items = GetQueryItems(ReplyText(body));
    oauth->token = LastQueryValue(items, "oauth_token");
    oauth->tokenSecret = LastQueryValue(items, "oauth_token_secret");
    if (oauth->token.isEmpty())
        return false;
    *requestToken = oauth->token;
    return true;
}

bool TakeCallback(const QUrl& url, const QString& requestToken, OAuth* oauth)
{
    const QueryItems items = GetQueryItems(url);
    const QString token = LastQueryValue(items, "oauth_token");
    oauth->verifier = LastQueryValue(items, "oauth_verifier");
    if (oauth->verifier.isEmpty() || requestToken.isEmpty() || token != requestToken)
        return false;
    oauth->token = token;
    return true;
}

bool TakeAccessToken(int status, const QByteArray& body, PublishDialog& dialog, const QString& service,
                     OAuth* oauth, QueryItems* items)
{
    if (status != 200)
        return false;
    oauth->ClearToken();
    const QueryItems reply = GetQueryItems(ReplyText(body));
    if (items)
        *items = reply;
    oauth->token = LastQueryValue(reply, "oauth_token");
    oauth->tokenSecret = LastQueryValue(reply, "oauth_token_secret");
    if (oauth->token.isEmpty() || oauth->tokenSecret.isEmpty())
        return false;
    dialog.PutSettingValue(service, QString::fromLatin1(kTokenKey), oauth->token);
    dialog.PutSettingValue(service, QString::fromLatin1(kSecretKey), oauth->tokenSecret);
    return true;
}

} // namespace Publish
} // namespace Ombri
