#pragma once
// The Twitter publisher: OAuth 1.0a sign-in in the dialog's web view, the
// service configuration (characters a photo takes, the largest photo size)
// cached for a day, and one status with one photo as a multipart form. Every
// request carries an OAuth 1.0a "Authorization" header. Hosts and the
// consumer credentials are configuration ("Publish/Twitter": "ConsumerKey",
// "ConsumerSecret", "CallbackUrl", "ApiUrl", "CookieDomain").

#include <QString>
#include <QUrl>

#include "publish/OAuth.h"
#include "publish/PublishDialog.h"

namespace Ombri {
namespace Publish {

class TwitterPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState {
        Preparing = 0,
        LoggedOut = 1,
        CheckingLogin = 2,
        GettingConfiguration = 3,
        GettingRequestToken = 4,
        SigningIn = 5,
        GettingAccessToken = 6,
        Ready = 7,
        Uploading = 8,
        Published = 9,
    };

    // Reserved characters outside 0..kMaxReserved count as missing; photo
    // sides outside 1..kMaxSide as not set.
    static constexpr int kMaxReserved = 137;
    static constexpr int kMaxSide = 262144;

    TwitterPublisher(QWidget* parent, const QString& productName);

    ePublisherState state() const { return m_state; }
    const QString& lastError() const { return m_errorText; }
    const QString& photoLink() const { return m_photoLink; }
    int charactersReserved() const { return m_charactersReserved; }
    SizeT<int> sizeLimit() const { return m_sizeLimit; }
    const OAuth& oauth() const { return m_oauth; }

    // The status text as it is sent with `reserved` characters taken by the
    // photo: whole when it fits, else cut (never inside a surrogate pair) and
    // ended with "...".
    static QString StatusText(const QString& text, int reserved);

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
    void RetrieveUsername(const QString& reply);
    void GetAccessToken();
    void GetRequestToken();
    void GetConfiguration(int status, const QByteArray& body);
    void EnterReady();
    void Fail(const QString& text) override;
    bool Send(const QByteArray& verb, const QString& path, int flags, const QByteArray& contentType = QByteArray(),
              const QByteArray& body = QByteArray());
    void ReadStoredConfiguration();
    void StartEncoder();

    QString m_errorText;
    QString m_photoLink;
    QString m_requestToken;
    OAuth m_oauth;
    int m_charactersReserved = 0;
    bool m_encoderStarted = false;
    ePublisherState m_state = LoggedOut;

    QString m_apiUrl;
    QString m_cookieDomain;
};

} // namespace Publish
} // namespace Ombri
