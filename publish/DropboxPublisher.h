#pragma once
// The Dropbox publisher: OAuth 2 implicit-grant sign-in in the dialog's web
// view, the account's folders in a tree (or a typed folder, created first),
// the image in an upload session of 50 MiB chunks, then a public shared link
// that Show opens. Every request is a POST with the token as a bearer token;
// replies are JSON. Hosts and the application key are configuration
// ("Publish/Dropbox": "AppKey", "RedirectUrl", "ApiUrl", "ContentUploadUrl",
// "ContentUrl", "WebUrl", "CookieDomain").

#include <QString>
#include <QUrl>
#include <QVariant>

#include "publish/PublishDialog.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ombri {
namespace Publish {

class JsonItem;

class DropboxPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState {
        PreparingImage = 0,
        SignInPrompt = 1,
        GettingAccount = 2,
        GettingFolderTree = 3,
        SigningIn = 4,
        CreatingFolder = 5,
        GettingLink = 6,
        ChoosingFolder = 7,
        StartingUpload = 8,
        AppendingUpload = 9,
        FinishingUpload = 10,
        Published = 11,
    };

    static constexpr int kChunkSize = 52428800;
    static constexpr int kProgressLimit = 8000000;

    DropboxPublisher(QWidget* parent, const QString& productName);
    ~DropboxPublisher() override;

    ePublisherState state() const { return m_state; }
    const QString& lastError() const { return m_lastError; }
    const QString& shareLink() const { return m_shareLink; }
    QTreeWidget* folderTree() const { return m_tree; }
    QLineEdit* pathEdit() const { return m_pathEdit; }

    // The first item, depth first from `item` itself, whose path is `path`.
    static QTreeWidgetItem* FindTreeItem(QTreeWidgetItem* item, const QVariant& path);

public slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnUploadProgress(qint64 sent, qint64 total) override;
    void OnSignOut() override;
    void OnWebViewUrlChanged(const QUrl& url) override;
    virtual void OnTreeItemActivated();
    virtual void OnLineEditChanged(const QString& text);

private:
    void GetAccountInfo();
    void GetFoldersTree();
    void UploadStart(const QString& folder);
    void UploadAppend();
    void UploadFinish();
    void GetShareLink(const QString& path);
    void SetState(const ePublisherState& state);
    void ResetTree();

    // Sends a POST with the bearer token; false (the failure reported) when
    // the dialog refuses it.
    bool Post(const QString& base, const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers,
              const QByteArray& body);
    void Fail(const QString& text) override;
    void AddEntries(const JsonItem& reply);
    void NextUploadStep();
    QByteArray Chunk() const;
    void TrackChunk(QNetworkReply* reply) const;

    QString m_lastError;
    QString m_accessToken;
    QString m_shareLink;
    QString m_stateNonce;
    QString m_targetPath;
    QString m_sessionId;
    int m_totalSize = 0;
    int m_offset = 0;
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    ePublisherState m_state = GettingFolderTree;

    QString m_appKey;
    QString m_redirectUrl;
    QString m_apiUrl;
    QString m_contentUploadUrl;
    QString m_contentUrl;
    QString m_webUrl;
    QString m_cookieDomain;
};

} // namespace Publish
} // namespace Ombri
