#pragma once
// The Facebook publisher: OAuth 2 implicit-grant sign-in in the dialog's web
// view with the permissions it needs, the albums of the user and of every
// page the user may create content on, album creation, and the photo with its
// caption as a multipart form to the Graph interface. Hosts and the
// application id are configuration ("Publish/Facebook": "AppId", "GraphUrl",
// "LoginUrl", "WebUrl", "CookieDomains").

#include <QHash>
#include <QString>
#include <QUrl>

#include <vector>

#include "publish/PublishDialog.h"

class QComboBox;

namespace Ombri {
namespace Publish {

class JsonItem;

// One upload target; an empty id is a separator in the album selector.
struct AlbumEntry {
    QString name;
    QString id;
};

// One publishing identity: the user, or a page the user manages.
struct PageEntry {
    QString name;
    QString id;
    QString accessToken;
    std::vector<AlbumEntry> albums;
};

class FacebookPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState {
        Preparing = 0,
        LoggedOut = 1,
        CheckingLogin = 2,
        CheckingPermissions = 3,
        SigningIn = 4,
        GettingAlbums = 5,
        GettingPageAlbums = 6,
        GettingPages = 7,
        CreatingAlbum = 8,
        Ready = 9,
        Uploading = 10,
        NeedPermissions = 11,
        Published = 12,
    };

    // The Graph interface version of every request.
    static const char kGraphVersion[];

    FacebookPublisher(QWidget* parent, const QString& productName);
    ~FacebookPublisher() override;

    ePublisherState state() const { return m_state; }
    const QString& errorText() const { return m_errorText; }
    const QString& photoLink() const { return m_photoLink; }
    quint32 permissions() const { return m_permissions; }
    const std::vector<PageEntry>& pages() const { return m_pages; }
    QComboBox* pageCombo() const { return m_pageCombo; }
    int pendingAlbumLists() const { return m_pendingAlbumLists; }

public slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnSignOut() override;
    void OnWebViewUrlChanged(const QUrl& url) override;
    virtual void OnPageComboChanged(int index);

public:
    void reset() override;

private:
    void SetState(const ePublisherState& state);
    void AskLogin();
    void CheckLoginReply(const QString& address);
    void GetPermissions();
    void GetPagesList();
    QNetworkReply* GetPageAlbumsList(const QString& id, const QString& token);
    void CreateAlbum(const QString& name);
    void UploadImage(const QString& targetId);
    void RetrieveUsername(const JsonItem& json);
    void RetrievePermissions(const JsonItem& json);
    void RetrievePages(const JsonItem& json);
    void RetrieveAlbums(const QString& ownerId, const JsonItem& json, bool intoFirst);

    QNetworkReply* Graph(const QByteArray& verb, const QString& path, const QString& token,
                         const QList<QPair<QString, QString>>& extraQuery, const QByteArray& contentType,
                         const QByteArray& body);
    void Fail(const QString& text) override;
    bool PageSelectorInUse() const;
    int CurrentPageIndex() const;
    const PageEntry* CurrentPage() const;
    void OnNetworkReply(QNetworkReply* reply);

    QString m_errorText;
    QString m_accessToken;
    QString m_photoLink;
    QString m_lastAlbum;
    int m_pendingAlbumLists = 0;
    QString m_lastPage;
    ePublisherState m_state = LoggedOut;
    quint32 m_permissions = 0;
    bool m_rerequest = false;
    std::vector<PageEntry> m_pages;
    QComboBox* m_pageCombo = nullptr;

    // The page album lists in flight, each with the page it was asked for:
    // only these replies count in GettingPageAlbums.
    QHash<QNetworkReply*, QString> m_albumLists;
    QString m_stateNonce;

    QString m_appId;
    QString m_graphUrl;
    QString m_loginUrl;
    QString m_webUrl;
    QStringList m_cookieDomains;
};

} // namespace Publish
} // namespace Ombri
