#include "publish/DropboxPublisher.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QNetworkReply>
#include <QProgressBar>
#include <QTreeWidget>
#include <QUuid>

#include <algorithm>

#include "publish/JsonItem.h"
#include "publish/OAuth.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "ui_publishui.h"

namespace Ombri {
namespace Publish {

namespace {

const char kDropboxService[] = "Dropbox";

// The text of a reply member as the service meant it: its escapes decoded.
QString memberText(const JsonItem& item, const char* name)
{
    return UnescapeUtf8(item.getMemberValue(QString::fromLatin1(name)));
}

bool hasMember(const JsonItem& item, const char* name)
{
    return item.getMember(QString::fromLatin1(name)) != nullptr;
}

} // namespace

DropboxPublisher::DropboxPublisher(QWidget* parent, const QString& productName) : PublishDialog(parent, productName)
{
    SetService(kDropboxService);

    m_appKey = Setting("AppKey", "");
    m_redirectUrl = Setting("RedirectUrl", "http://127.0.0.1/sign-in-with-dropbox/");
    m_apiUrl = Setting("ApiUrl", "https://api.dropboxapi.com");
    m_contentUploadUrl = Setting("ContentUploadUrl", "https://content.dropboxapi.com");
    m_contentUrl = Setting("ContentUrl", "https://content.dropboxapi.com");
    m_webUrl = Setting("WebUrl", "https://www.dropbox.com");
    m_cookieDomain = Setting("CookieDomain", ".dropbox.com");
    // The redirect is refused by the view, so nothing on the machine sees the token.
    m_webView->setCallbackAddresses({QUrl(m_redirectUrl)});

    m_accessToken = GetSettingValue(m_serviceName, QStringLiteral("auth_token"), QString());

    m_pathEdit = new QLineEdit(this);
    ui->contentLayout->insertWidget(ui->contentLayout->indexOf(ui->textEdit), m_pathEdit);
    connect(m_pathEdit, &QLineEdit::textChanged, this, &DropboxPublisher::OnLineEditChanged);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    ResetTree();
    ui->contentLayout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &DropboxPublisher::OnTreeItemActivated);

    ui->textEdit->hide();
    ui->comboBox->hide();
    SetState(GettingFolderTree);
}

DropboxPublisher::~DropboxPublisher() = default;

QTreeWidgetItem* DropboxPublisher::FindTreeItem(QTreeWidgetItem* item, const QVariant& path)
{
    if (!item)
        return nullptr;
    if (item->data(0, Qt::UserRole) == path)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindTreeItem(item->child(i), path))
            return found;
    return nullptr;
}

void DropboxPublisher::ResetTree()
{
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree);
    root->setText(0, QStringLiteral("/"));
    root->setData(0, Qt::UserRole, QStringLiteral("/"));
    root->setExpanded(true);
}

void DropboxPublisher::OnShowBegins()
{
    StartSaving();
    if (!m_accessToken.isEmpty())
        GetAccountInfo();
    else
        OnLoginPressed();
}

void DropboxPublisher::OnLoginPressed()
{
    m_lastError.clear();
    m_stateNonce = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QUrl url = MakeQueryUrl(m_webUrl + QStringLiteral("/oauth2/authorize"),
                                  {{QStringLiteral("response_type"), QStringLiteral("token")},
                                   {QStringLiteral("client_id"), m_appKey},
                                   {QStringLiteral("redirect_uri"), m_redirectUrl},
                                   {QStringLiteral("state"), m_stateNonce}});
    m_webView->load(url);
    SetState(SigningIn);
}

void DropboxPublisher::OnWebViewUrlChanged(const QUrl& url)
{
    if (m_state != SigningIn)
        return;
    QString text = url.toString();
    if (!text.startsWith(m_redirectUrl))
        return;
    text.replace(QStringLiteral("/#"), QStringLiteral("?"));
    QString token, failure;
    bool failed = false, stateSeen = false;
    for (const auto& item : GetQueryItems(QUrl(text))) {
        if (item.first == QLatin1String("access_token")) {
            token = item.second;
        } else if (item.first == QLatin1String("error")) {
            failed = true;
        } else if (item.first == QLatin1String("error_description")) {
            failure = item.second;
        } else if (item.first == QLatin1String("state")) {
            stateSeen = true;
            if (item.second != m_stateNonce) {
                failed = true;
                failure = QStringLiteral("Invalid state");
            }
        }
    }
    if (!failed && stateSeen && !token.isEmpty()) {
        m_accessToken = token;
        PutSettingValue(m_serviceName, QStringLiteral("auth_token"), m_accessToken);
        GetAccountInfo();
        return;
    }
    if (!stateSeen)
        failure = QStringLiteral("Invalid state");
    Fail(failure.isEmpty() ? QStringLiteral("Unknown error") : failure);
}

bool DropboxPublisher::Post(const QString& base, const QString& path,
                            const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body)
{
    QNetworkRequest request(QUrl(base + path));
    request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    for (const auto& h : headers)
        request.setRawHeader(h.first, h.second);
    return SendOrFail("POST", request, body);
}

void DropboxPublisher::Fail(const QString& text)
{
    m_lastError = text;
    SetState(SignInPrompt);
    m_webView->load(QUrl());
}

void DropboxPublisher::GetAccountInfo()
{
    m_lastError.clear();
    if (Post(m_apiUrl, QStringLiteral("/2/users/get_current_account"), {{"Content-Type", "application/json"}},
             "null"))
        SetState(GettingAccount);
}

void DropboxPublisher::GetFoldersTree()
{
    m_lastError.clear();
    const JsonItem body{{QStringLiteral("path"), JsonItem(QString())}, {QStringLiteral("recursive"), JsonItem(true)}};
    if (Post(m_apiUrl, QStringLiteral("/2/files/list_folder"), {{"Content-Type", "application/json"}},
             body.toString().toUtf8()))
        SetState(GettingFolderTree);
}

void DropboxPublisher::AddEntries(const JsonItem& reply)
{
    const JsonItem* entries = reply.getMember(QStringLiteral("entries"));
    if (!entries)
        return;
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (int i = 0; i < entries->getItemsNumber(); ++i) {
        const JsonItem* entry = entries->getItem(i);
        if (!entry || entry->getMemberValue(QStringLiteral(".tag")) != QLatin1String("folder"))
            continue;
        const JsonItem* sharing = entry->getMember(QStringLiteral("sharing_info"));
        if (sharing && sharing->GetType() == JsonItem::Object &&
            (sharing->getMemberValue(QStringLiteral("read_only")) == QLatin1String("true") ||
             sharing->getMemberValue(QStringLiteral("no_access")) == QLatin1String("true")))
            continue;
        const QString path = entry->getMemberValue(QStringLiteral("path_display"));
        if (path.isEmpty())
            continue;
        const QStringList parts = path.split(QLatin1Char('/'));
        QTreeWidgetItem* current = root;
        for (int p = 1; p < parts.size(); ++p) {
            const QString name = UnescapeUtf8(parts[p]);
            QTreeWidgetItem* next = nullptr;
            for (int c = 0; c < current->childCount() && !next; ++c)
                if (current->child(c)->text(0) == name)
                    next = current->child(c);
            if (!next) {
                const QString parentPath = current == root ? QString() : current->data(0, Qt::UserRole).toString();
                next = new QTreeWidgetItem(current);
                next->setText(0, name);
                next->setData(0, Qt::UserRole,
                              (parentPath + QLatin1Char('/') + name).normalized(QString::NormalizationForm_C));
            }
            current = next;
        }
    }
}

void DropboxPublisher::OnTreeItemActivated()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.size() != 1)
        return;
    const bool blocked = m_pathEdit->blockSignals(true);
    m_pathEdit->setText(selected.front()->data(0, Qt::UserRole).toString());
    m_pathEdit->blockSignals(blocked);
}

void DropboxPublisher::OnLineEditChanged(const QString& text)
{
    if (QTreeWidgetItem* current = m_tree->currentItem())
        current->setSelected(false);
    if (QTreeWidgetItem* found = FindTreeItem(m_tree->topLevelItem(0), text)) {
        m_tree->setCurrentItem(found);
        found->setSelected(true);
    }
}

void DropboxPublisher::OnUploadPressed()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.size() == 1) {
        UploadStart(selected.front()->data(0, Qt::UserRole).toString());
        return;
    }
    QString text = m_pathEdit->text();
    if (text.isEmpty()) {
        UploadStart(QStringLiteral("/"));
        return;
    }
    if (!text.startsWith(QLatin1Char('/')))
        text.prepend(QLatin1Char('/'));
    m_targetPath = text;
    const JsonItem body{{QStringLiteral("path"), JsonItem(text)}};
    if (Post(m_apiUrl, QStringLiteral("/2/files/create_folder"), {{"Content-Type", "application/json"}},
             body.toString().toUtf8()))
        SetState(CreatingFolder);
}

QByteArray DropboxPublisher::Chunk() const
{
    // A view into the image, not a copy of 50 MiB: TrackChunk keeps the
    // image's bytes alive for as long as the request may read them.
    const int length = int(std::min<qint64>(kChunkSize, qint64(m_imageData.size()) - m_offset));
    return QByteArray::fromRawData(m_imageData.constData() + m_offset, std::max(length, 0));
}

void DropboxPublisher::TrackChunk(QNetworkReply* reply) const
{
    // The reply holds a reference to the image: a new encoding or the end of
    // the dialog leaves the bytes the chunk points at in place until the
    // reply goes.
    reply->setProperty("ombriChunkSource", QVariant(m_imageData));
}

void DropboxPublisher::UploadStart(const QString& folder)
{
    SetState(PreparingImage);
    if (!WaitSaving()) {
        if (!IsClosed())
            Fail(QStringLiteral("Can't upload image"));
        return;
    }
    m_settings.beginGroup(m_serviceName);
    m_settings.setValue(QStringLiteral("lastPath"), folder);
    m_settings.endGroup();

    const QString name = m_imageName.isEmpty() ? QStringLiteral("Image") : m_imageName;
    m_targetPath = (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + name + QLatin1Char('.') +
                   m_extension;
    m_totalSize = m_imageData.size();
    m_offset = 0;
    const QByteArray chunk = Chunk();
    const JsonItem arg{{QStringLiteral("close"), JsonItem(false)}};
    if (!Post(m_contentUploadUrl, QStringLiteral("/2/files/upload_session/start"),
              {{"Dropbox-API-Arg", arg.toString().toUtf8()},
               {"Content-Type", "application/octet-stream"},
               {"Content-Length", QByteArray::number(chunk.size())}},
              chunk))
        return;
    TrackChunk(m_reply);
    TrackUpload(m_reply);
    SetState(StartingUpload);
}

void DropboxPublisher::NextUploadStep()
{
    m_offset = int(std::min<qint64>(qint64(m_offset) + kChunkSize, m_totalSize));
    if (m_offset < m_totalSize)
        UploadAppend();
    else
        UploadFinish();
}

void DropboxPublisher::UploadAppend()
{
    const QByteArray chunk = Chunk();
    const JsonItem arg{{QStringLiteral("cursor"),
                        JsonItem{{QStringLiteral("offset"), JsonItem(m_offset)},
                                 {QStringLiteral("session_id"), JsonItem(m_sessionId)}}}};
    if (!Post(m_contentUploadUrl, QStringLiteral("/2/files/upload_session/append_v2"),
              {{"Dropbox-API-Arg", arg.toString().toUtf8()},
               {"Content-Type", "application/octet-stream"},
               {"Content-Length", QByteArray::number(chunk.size())}},
              chunk))
        return;
    TrackChunk(m_reply);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &DropboxPublisher::OnUploadProgress);
    SetState(AppendingUpload);
}

void DropboxPublisher::UploadFinish()
{
    const JsonItem arg{{QStringLiteral("commit"),
                        JsonItem{{QStringLiteral("autorename"), JsonItem(true)},
                                 {QStringLiteral("path"), JsonItem(m_targetPath)}}},
                       {QStringLiteral("cursor"),
                        JsonItem{{QStringLiteral("offset"), JsonItem(m_totalSize)},
                                 {QStringLiteral("session_id"), JsonItem(m_sessionId)}}}};
    if (Post(m_contentUrl, QStringLiteral("/2/files/upload_session/finish"),
             {{"Dropbox-API-Arg", arg.toString().toUtf8()}, {"Content-Type", "application/octet-stream"}},
             QByteArray()))
        SetState(FinishingUpload);
}

void DropboxPublisher::GetShareLink(const QString& path)
{
    const JsonItem body{{QStringLiteral("path"), JsonItem(path)},
                        {QStringLiteral("settings"),
                         JsonItem{{QStringLiteral("requested_visibility"), JsonItem("public")}}}};
    if (Post(m_apiUrl, QStringLiteral("/2/sharing/create_shared_link_with_settings"),
             {{"Content-Type", "application/json"}}, body.toString().toUtf8()))
        SetState(GettingLink);
}

void DropboxPublisher::OnReplyFinished(QNetworkReply* reply)
{
    QByteArray body;
    int status = 0;
    if (!TakeFinishedReply(reply, &status, &body))
        return;
    JsonItem json;
    const bool parsed = json.Parse(ReplyText(body));
    const bool errorMember = parsed && hasMember(json, "error");
    const QString summary = json.getMemberValue(QStringLiteral("error_summary"));

    switch (m_state) {
    case GettingAccount:
        if (status == 0) {
            // No answer from the service: the token was not refused.
            Fail(QStringLiteral("Can't get account info"));
        } else if (status != 200) {
            if (!m_accessToken.isEmpty()) {
                m_accessToken.clear();
                RemoveSettingValue(m_serviceName, QStringLiteral("auth_token"));
                OnLoginPressed();
            } else {
                Fail(QStringLiteral("Can't get account info"));
            }
        } else if (!parsed) {
            Fail(QStringLiteral("Can't get account info"));
        } else if (errorMember) {
            OnLoginPressed();
        } else if (const JsonItem* name = json.getMember(QStringLiteral("name"))) {
            if (name->GetType() == JsonItem::Object) {
                ui->usernameLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "You've signed in as ")) + QLatin1Char(' ') +
                                           memberText(*name, "display_name"));
                GetFoldersTree();
            }
        }
        break;
    case GettingFolderTree: {
        if (status != 200) {
            Fail(QStringLiteral("Error during folder tree construction"));
            break;
        }
        if (!parsed)
            break;
        if (errorMember) {
            Fail(QStringLiteral("GettingFolderTree Error: ") + summary);
            break;
        }
        AddEntries(json);
        const QString cursor = memberText(json, "cursor");
        if (json.getMemberValue(QStringLiteral("has_more")) == QLatin1String("true") && !cursor.isEmpty()) {
            const JsonItem next{{QStringLiteral("cursor"), JsonItem(cursor)}};
            Post(m_apiUrl, QStringLiteral("/2/files/list_folder/continue"), {{"Content-Type", "application/json"}},
                 next.toString().toUtf8());
            break;
        }
        m_settings.beginGroup(m_serviceName);
        const QString lastPath = m_settings.value(QStringLiteral("lastPath"), QString()).toString();
        m_settings.endGroup();
        QTreeWidgetItem* root = m_tree->topLevelItem(0);
        QTreeWidgetItem* found = FindTreeItem(root, lastPath);
        m_tree->setCurrentItem(found ? found : root);
        SetState(ChoosingFolder);
        break;
    }
    case CreatingFolder:
        if (status != 200)
            Fail(QStringLiteral("Can't create folder"));
        else if (errorMember)
            Fail(QStringLiteral("CreatingFolder Error: ") + summary);
        else if (parsed && hasMember(json, "path_display"))
            UploadStart(memberText(json, "path_display").normalized(QString::NormalizationForm_C));
        else
            Fail(QStringLiteral("Can't create folder"));
        break;
    case GettingLink:
        m_shareLink = m_webUrl;
        if (parsed && hasMember(json, "url"))
            m_shareLink = memberText(json, "url");
        SetState(Published);
        break;
    case StartingUpload:
        if (status != 200) {
            Fail(QStringLiteral("Can't upload image"));
        } else if (!parsed) {
        } else if (errorMember) {
            Fail(QStringLiteral("UpploadStart Error: ") + summary);
        } else {
            m_sessionId = memberText(json, "session_id");
            if (m_sessionId.isEmpty())
                Fail(QStringLiteral("Can't upload image"));
            else
                NextUploadStep();
        }
        break;
    case AppendingUpload:
        if (status != 200)
            Fail(QStringLiteral("Can't upload image"));
        else if (parsed && errorMember)
            Fail(QStringLiteral("UpploadAppend Error: ") + summary);
        else if (parsed)
            NextUploadStep();
        break;
    case FinishingUpload:
        if (status != 200)
            Fail(QStringLiteral("Can't upload image"));
        else if (parsed && errorMember)
            Fail(QStringLiteral("UpploadFinishError: ") + summary);
        else if (parsed && hasMember(json, "path_display"))
            GetShareLink(memberText(json, "path_display").normalized(QString::NormalizationForm_C));
        break;
    default:
        break;
    }
}

void DropboxPublisher::OnUploadProgress(qint64 sent, qint64)
{
    qint64 max = m_totalSize, value = m_offset, s = sent;
    while (max > kProgressLimit) {
        max /= 10;
        value /= 10;
        s /= 10;
    }
    if (ui->progressBar->maximum() != int(max))
        ui->progressBar->setMaximum(int(max));
    ui->progressBar->setValue(int(std::min(value + s, max)));
}

void DropboxPublisher::OnEditPressed()
{
    // The link came from a reply: only an http or https address is opened.
    OpenLink(QUrl(m_shareLink));
}

void DropboxPublisher::OnSignOut()
{
    m_accessToken.clear();
    ResetTree();
    ForgetService({m_cookieDomain});
    SetState(SignInPrompt);
    m_webView->load(QUrl());
}

void DropboxPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool choosing = state == ChoosingFolder;
    // The folder tree and path take the text's place.
    ShowFormWidgets(state == SignInPrompt, choosing, state == Published, !m_shareLink.isEmpty(),
                    state == PreparingImage || state == StartingUpload || state == AppendingUpload ||
                        state == FinishingUpload,
                    state == SigningIn, false);
    m_tree->setVisible(choosing);
    m_pathEdit->setVisible(choosing);

    ShowForm(choosing, state == SigningIn);
    // The folder requests read "Uploading..." as the upload ones do.
    const bool connecting = state == GettingAccount || state == GettingFolderTree || state == SigningIn;
    const bool named = connecting || state == PreparingImage || state == SignInPrompt || state == Published;
    if (choosing)
        ui->textLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Upload Directory")));
    else
        ui->textLabel->setText(StepText({PreparingImage, SignInPrompt, -1, named ? -1 : int(state), Published}, state,
                                        !m_lastError.isEmpty()));
}

} // namespace Publish
} // namespace Ombri
