#pragma once
// The Google photo-album publisher ("Google+"): OAuth 2 authorisation code in
// the dialog's web view with a stored refresh token, the user's albums from
// the photo data interface (Atom feeds), the program's own album made when it
// is missing, and the photo with its caption as an Atom entry in one
// multipart/related upload. Hosts and credentials are configuration
// ("Publish/Google+": "ClientId", "ClientSecret", "AuthUrl", "TokenUrl",
// "UserInfoUrl", "DataUrl", "PhotoPageUrl", "SchemaUrl", "RedirectUrl",
// "CookieDomains").

#include <QString>
#include <QUrl>

#include <vector>

#include "publish/PublishDialog.h"

class QDomDocument;

namespace Ombri {
namespace Publish {

struct PicasaAlbum {
    QString title;
    QString feedUrl;
};

class PicasaPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState {
        Preparing = 0,
        LoggedOut = 1,
        RefreshingToken = 2,
        SigningIn = 3,
        ExchangingCode = 4,
        GettingUserInfo = 5,
        GettingAlbums = 6,
        CreatingAlbum = 7,
        Ready = 8,
        Uploading = 9,
        Published = 10,
    };

    PicasaPublisher(QWidget* parent, const QString& text);
    ~PicasaPublisher() override;

    ePublisherState state() const { return m_state; }
    const QString& errorText() const { return m_errorText; }
    const QString& photoLink() const { return m_photoLink; }
    const std::vector<PicasaAlbum>& albums() const { return m_albums; }

    // Whether `address` lies under the data interface's album feeds (same
    // scheme, host and port; path under "/data/feed/api/user/"): only such an
    // address receives the access token.
    bool IsDataFeedAddress(const QString& address) const;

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
    void ExchangeRefreshToken();
    void ExchangeCode();
    void GetUserInfo();
    void UploadImage(const QString& albumFeedUrl);

    void Fail(const QString& text) override;
    void AskLogin();
    bool Send(const QByteArray& verb, const QUrl& url, const QByteArray& contentType, const QByteArray& body);
    // Parses an XML reply; false (the failure reported) when it is not
    // well-formed or declares a document type.
    bool ParseXml(const QByteArray& body, QDomDocument* document);
    QString UserFeedAddress() const;
    QByteArray AlbumEntry() const;

    QString m_errorText;
    QString m_authCode;
    QString m_accessToken;
    QString m_refreshToken;
    QString m_defaultAlbum;
    QString m_userId;
    QString m_photoLink;
    QString m_lastAlbum;
    ePublisherState m_state = LoggedOut;
    std::vector<PicasaAlbum> m_albums;
    QString m_stateNonce;

    QString m_clientId;
    QString m_clientSecret;
    QString m_authUrl;
    QString m_tokenUrl;
    QString m_userInfoUrl;
    QString m_dataUrl;
    QString m_photoPageUrl;
    QString m_schemaUrl;
    QString m_redirectUrl;
    QStringList m_cookieDomains;
};

} // namespace Publish
} // namespace Ombri
