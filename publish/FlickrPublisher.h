#pragma once
// The Flickr publisher: OAuth 1.0a sign-in with write permission in the
// dialog's web view, the stored token checked with flickr.test.login, and the
// upload with the OAuth parameters signed as form fields beside the photo;
// the XML reply's photo id gives the edit page that Show opens. Hosts and the
// consumer credentials are configuration ("Publish/Flickr": "ConsumerKey",
// "ConsumerSecret", "CallbackUrl", "RefusalUrl", "OAuthUrl", "RestUrl",
// "UploadUrl", "WebUrl", "CookieDomains" separated by commas).

#include <QString>
#include <QStringList>
#include <QUrl>

#include "publish/OAuth.h"
#include "publish/PublishDialog.h"

namespace Ombri {
namespace Publish {

class FlickrPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState {
        Preparing = 0,
        LoggedOut = 1,
        CheckingLogin = 2,
        GettingRequestToken = 3,
        SigningIn = 4,
        GettingAccessToken = 5,
        Ready = 6,
        Uploading = 7,
        Published = 8,
    };

    FlickrPublisher(QWidget* parent, const QString& productName);

    ePublisherState state() const { return m_state; }
    const QString& lastError() const { return m_errorText; }
    const QString& photoLink() const { return m_photoLink; }
    const OAuth& oauth() const { return m_oauth; }

public slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnSignOut() override;
    void OnWebViewUrlChanged(const QUrl& url) override;

private:
    void SetState(const ePublisherState& state);
    void GetAccessToken();
    void GetRequestToken();
    void ReadUploadReply(const QByteArray& body);
    void Fail(const QString& text) override;
    bool Send(const QByteArray& verb, const QString& address, const QByteArray& authorization,
              const QByteArray& contentType, const QByteArray& body);

    QString m_errorText;
    QString m_photoLink;
    QString m_requestToken;
    OAuth m_oauth;
    ePublisherState m_state = LoggedOut;

    QString m_refusalUrl;
    QString m_oauthUrl;
    QString m_restUrl;
    QString m_uploadUrl;
    QString m_webUrl;
    QStringList m_cookieDomains;
};

} // namespace Publish
} // namespace Ombri
