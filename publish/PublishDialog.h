#pragma once
// The publishing dialog: the frame of every service publisher. It owns the
// designer form, the sign-in view, the upload encoder, the settings and
// secrets of the services and the cookie purge, and the virtual hooks each
// publisher overrides; it holds no service logic.
//
// Closing (Cancel, Escape, Close) first marks the dialog closed, then aborts
// the request in flight and stops the encoder: once closed, WaitSaving
// returns false and SendRequest sends nothing, so a publisher sends nothing
// after the user has left.

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "datastorage/core/Geometry.h"
#include "datastorage/planes/DataPyramid.h"
#include "document/MetaData.h"
#include "publish/TokenStore.h"

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class Ui_publishui;

namespace Ombri {
namespace Publish {

class SaveThread;
class SignInView;

class PublishDialog : public QDialog {
    Q_OBJECT
public:
    // Replies longer than this fail (the services' replies are small).
    static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

    PublishDialog(QWidget* parent, const QString& productName);
    ~PublishDialog() override;

    // Takes the upload name from the metadata's "OriginalFilename", then as below.
    void SetDataSource(Document::shared_ptr<Document::MetaData> metadata, const DataStorage::DataPyramid& pyramid);
    // Keeps its own copy of the pyramid (tiles shared) and the metadata, and
    // chooses "png" for a non-opaque alpha channel, "jpeg" otherwise.
    void SetDataSource(const QString& name, Document::shared_ptr<Document::MetaData> metadata,
                       const DataStorage::DataPyramid& pyramid);

    // Shows the web page (true) or the form.
    void SetWebView(bool show);

    // Shows the preview and starts a new encoder (stopping a running one first).
    void StartSaving();
    // Waits for the encoder, keeping the dialog responsive; true when it
    // produced a complete file and the dialog is still open.
    bool WaitSaving();

    QSettings& GetSettings() { return m_settings; }
    void PutSettingValue(const QString& group, const QString& key, const QString& value);
    QString GetSettingValue(const QString& group, const QString& key, const QString& defaultValue);
    void RemoveSettingValue(const QString& group, const QString& key);
    void PurgeCookiesForDomain(const QString& domain);

    // Sends a request as the dialog's request in flight (m_reply) through the
    // shared manager: no redirect is followed, a reply longer than
    // kMaxReplyBytes is aborted. Null, with the reason in `error`, when the
    // dialog is closed or the address is not https.
    QNetworkReply* SendRequest(const QByteArray& verb, QNetworkRequest request, const QByteArray& body,
                               QString* error);
    // Whether a finished reply of SendRequest succeeded: no network error, no
    // redirect status, within the length limit. The body goes to `body`.
    static bool ReplySucceeded(QNetworkReply* reply, QByteArray* body);

    bool IsClosed() const { return m_closed; }
    const QString& extension() const { return m_extension; }
    const QString& imageName() const { return m_imageName; }
    const QByteArray& imageData() const { return m_imageData; }
    Ui_publishui& form() { return *ui; }
    SignInView& webView() { return *m_webView; }
    QLabel* loader() const { return m_loader; }
    int cancelState() const { return m_cancelState; }
    bool isLoading() const { return m_loading; }

public slots:
    virtual void OnShowBegins();
    virtual void OnFileSaved();
    virtual void OnLoginPressed();
    virtual void OnUploadPressed();
    virtual void OnCancelPressed();
    virtual void OnFinishPressed();
    virtual void OnEditPressed();
    virtual void OnBackPressed();
    virtual void OnReplyFinished(QNetworkReply* reply);
    virtual void OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    virtual void OnUploadProgress(qint64 sent, qint64 total);
    virtual void OnSaveProgressUpdate();
    virtual void OnSignOut();
    virtual void OnNewAlbumChecked(int state);
    virtual void OnComboChanged(int id);
    virtual void OnLoadStarted();
    virtual void OnLoadFinished(bool ok);
    virtual void OnWebViewUrlChanged(const QUrl& url);
    void OnUpdateCookieTimer();

public:
    virtual void reset();
    void done(int result) override;

protected:
    // Shows that the publisher's work failed with `text`; each publisher
    // returns to its own sign-in prompt.
    virtual void Fail(const QString& text);
    // SendRequest, its refusal reported through Fail while the dialog is open
    // (once closed there is no one to tell).
    QNetworkReply* SendOrFail(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body);
    // The Content-Type of a request when given, and for a POST the length of
    // its body.
    static void SetBodyHeaders(QNetworkRequest* request, const QByteArray& verb, const QByteArray& contentType,
                               qint64 bodySize);

    // The states of a publisher that have a status line text of their own;
    // every other one shows "Connecting...".
    struct StepStates {
        int preparing;
        int signIn;
        int composing;
        int uploading;
        int published;
    };

    // Names the dialog after its service: the window title, the settings and
    // the token store group.
    void SetService(const char* service);
    // ServiceSetting of this dialog's service.
    QString Setting(const char* key, const char* defaultValue) const;
    // A list setting: the items between its commas, each trimmed (only an
    // item with no character at all is left out).
    QStringList SettingList(const char* key, const char* defaultValue) const;
    // The bookkeeping of a finished reply: it is deleted later, and true only
    // when it is this dialog's request in flight (then no longer so) and the
    // dialog is still open, with its status and body read by ReadReply.
    // Replies of the shared manager that are not this dialog's (another
    // dialog's, the news feed's) are never read, and once the user has left
    // the abort's reply starts nothing.
    bool TakeFinishedReply(QNetworkReply* reply, int* status, QByteArray* body);
    // Shows the upload's progress on the progress bar, from nothing.
    void TrackUpload(QNetworkReply* reply);
    // Whether the slot running now was called by the sign-in view's refused
    // navigation: an address the view showed was fetched from its host, so
    // only the refused one may carry a sign-in answer.
    bool CalledByRefusedNavigation() const;
    // Forgets every stored value of the service and purges the cookies of the
    // domains.
    void ForgetService(const QStringList& cookieDomains);
    // The dialog's size for the composing form, the sign-in page or a status
    // line, and the web view shown for the sign-in page only.
    void ShowForm(bool composing, bool signingIn, int composingHeight = 280);
    // The widgets every publisher shows the same way: Login at the sign-in
    // prompt; the composing form (the text when `withText`, the preview, the
    // user name, Upload and Sign out); Finish, and Show when `showable`, once
    // published, Cancel until then; the progress bar while `busy`; the status
    // line except on the sign-in page.
    void ShowFormWidgets(bool signIn, bool composing, bool published, bool showable, bool busy, bool signingIn,
                         bool withText = true);
    // The status line's text in `state`; `failed` tells a sign-in prompt
    // after an error.
    QString StepText(const StepStates& states, int state, bool failed) const;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void OnNetworkFinished(QNetworkReply* reply);
    void OnNetworkSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    void MarkClosed();
    void StopSaving();

protected:
    std::unique_ptr<Ui_publishui> ui;
    QString m_extension = QStringLiteral("jpeg");
    QString m_imageName;
    QString m_serviceName;
    QNetworkAccessManager* m_network = nullptr;
    SizeT<int> m_sizeLimit;
    int m_byteLimit = 0;
    std::unique_ptr<SignInView> m_webView;
    QTimer m_cookieTimer;
    bool m_loading = false;
    int m_cancelState = 0;
    QLabel* m_loader = nullptr;
    QByteArray m_imageData;
    DataStorage::DataPyramid m_pyramid;
    Document::shared_ptr<Document::MetaData> m_metaData;
    // After the pyramid, which it reads: destroyed first.
    std::unique_ptr<SaveThread> m_saveThread;
    QNetworkReply* m_reply = nullptr;
    QSettings m_settings;
    TokenStore m_tokens;
    bool m_closed = false;
};

} // namespace Publish
} // namespace Ombri
