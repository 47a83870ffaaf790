#pragma once
// The Tumblr publisher: OAuth 1.0a sign-in in the dialog's web view, the
// user's blogs from the user information, and a photo post with a caption,
// its form body signed in the "Authorization" header. Hosts and the consumer
// credentials are configuration ("Publish/Tumblr": "ConsumerKey",
// "ConsumerSecret", "CallbackUrl", "OAuthUrl", "ApiUrl", "CookieDomain").

#include <QString>
#include <QStringList>
#include <QUrl>

#include "publish/OAuth.h"
#include "publish/PublishDialog.h"

namespace Ombri {
namespace Publish {

class TumblrPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState {
        PreparingImage = 0,
        SignInPrompt = 1,
        GettingUser = 2,
        GettingRequestToken = 3,
        SigningIn = 4,
        GettingAccessToken = 5,
        GettingBlogs = 6,
        Composing = 7,
        Posting = 8,
        Published = 9,
    };

    static constexpr int kByteLimit = 3495253;
    static constexpr int kMaxDataLength = 10485760;

    TumblrPublisher(QWidget* parent, const QString& productName);

    ePublisherState state() const { return m_state; }
    const QString& lastError() const { return m_lastError; }
    const QString& postLink() const { return m_postLink; }
    const QStringList& blogs() const { return m_blogs; }
    const OAuth& oauth() const { return m_oauth; }

    // The host name of a blog url from a reply, or empty when it is none.
    static QString BlogHost(const QString& url);
    // The form body of a photo post; the encoded image is its last field,
    // from `*dataOffset` to the end.
    static QByteArray PostBody(const QString& caption, const QByteArray& image, int* dataOffset = nullptr);
    // The parameters a photo post signs: type, the encoded caption and the
    // encoded image, the last a view into `body` (valid while it lives).
    static EncodedItems PostParameters(const QString& caption, const QByteArray& body, int dataOffset);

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
    void RetrieveUserdata(const QString& json);
    void GetAccessToken();
    void GetRequestToken();
    void GetUser();
    void Fail(const QString& text) override;
    bool Send(const QByteArray& verb, const QString& address, const EncodedItems& params, int flags,
              const QByteArray& body = QByteArray());

    QString m_lastError;
    QString m_postLink;
    QString m_lastBlog;
    QString m_requestToken;
    OAuth m_oauth;
    QStringList m_blogs;
    ePublisherState m_state = GettingUser;

    QString m_oauthUrl;
    QString m_apiUrl;
    QString m_cookieDomain;
};

} // namespace Publish
} // namespace Ombri
