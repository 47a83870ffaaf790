#include "publish/TumblrPublisher.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMetaMethod>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QRegExp>
#include <QTextEdit>

#include "publish/JsonItem.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "style/StyleManager.h"
#include "ui_publishui.h"

namespace Ombri {
namespace Publish {

namespace {

const char kService[] = "Tumblr";

QString trPublish(const char* text)
{
    return QCoreApplication::translate("Ombri::Publish", text);
}

QString setting(const char* key, const char* defaultValue)
{
    return ServiceSetting(QString::fromLatin1(kService), QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

QString lastItem(const QueryItems& items, const char* name)
{
    QString value;
    for (const auto& item : items)
        if (item.first == QLatin1String(name))
            value = item.second;
    return value;
}

} // namespace

TumblrPublisher::TumblrPublisher(QWidget* parent, const QString& productName) : PublishDialog(parent, productName)
{
    m_byteLimit = kByteLimit;
    m_serviceName = QString::fromLatin1(kService);
    setWindowTitle(trPublish("%1 Publishing").arg(m_serviceName));

    m_oauth.callback = setting("CallbackUrl", "http://127.0.0.1/sign-in-with-tumblr/");
    m_oauth.consumerKey = setting("ConsumerKey", "");
    m_oauth.consumerSecret = setting("ConsumerSecret", "");
    m_oauthUrl = setting("OAuthUrl", "https://www.tumblr.com");
    m_apiUrl = setting("ApiUrl", "https://api.tumblr.com");
    m_cookieDomain = setting("CookieDomain", ".tumblr.com");
    m_webView->setCallbackAddresses({QUrl(m_oauth.callback)});

    m_oauth.token = GetSettingValue(m_serviceName, QStringLiteral("auth_token"), QString());
    m_oauth.tokenSecret = GetSettingValue(m_serviceName, QStringLiteral("auth_secret"), QString());
    m_lastBlog = GetSettingValue(m_serviceName, QStringLiteral("last_blog"), QString());
    SetState(GettingUser);
}

QString TumblrPublisher::BlogHost(const QString& url)
{
    QString host = url;
    host.replace(QLatin1String("\\/"), QLatin1String("/"));
    host.remove(QRegExp(QStringLiteral("https?://")));
    // Only the trailing slash goes: a url without one keeps its last letter.
    if (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // The name goes into the request path and the post link.
    static const QRegExp hostName(QStringLiteral("[A-Za-z0-9.-]+"));
    return hostName.exactMatch(host) ? host : QString();
}

QByteArray TumblrPublisher::PostBody(const QString& caption, const QByteArray& image, QByteArray* data)
{
    const QByteArray encoded = PercentEncode(image);
    if (data)
        *data = encoded;
    return "type=photo&caption=" + QUrl::toPercentEncoding(caption) + "&data=" + encoded;
}

void TumblrPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

bool TumblrPublisher::Send(const QByteArray& verb, const QString& address, const QueryItems& params, int flags,
                           const QByteArray& body)
{
    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("Authorization",
                         GetOAuthHeader(params, address, QString::fromLatin1(verb), m_oauth, flags));
    if (verb == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    QString error;
    if (SendRequest(verb, request, body, &error))
        return true;
    if (!IsClosed())
        Fail(error);
    return false;
}

void TumblrPublisher::GetUser()
{
    Send("GET", m_apiUrl + QStringLiteral("/v2/user/info"), {}, OAuthWithToken);
}

void TumblrPublisher::OnLoginPressed()
{
    m_lastError.clear();
    if (Send("GET", m_apiUrl + QStringLiteral("/v2/user/info"), {}, OAuthWithToken))
        SetState(GettingUser);
}

void TumblrPublisher::GetRequestToken()
{
    // Under the consumer secret alone: a refused token's secret would have
    // every new sign-in refused.
    m_oauth.ClearToken();
    m_requestToken.clear();
    if (Send("GET", m_oauthUrl + QStringLiteral("/oauth/request_token"), {}, OAuthWithCallback))
        SetState(GettingRequestToken);
}

void TumblrPublisher::GetAccessToken()
{
    if (Send("GET", m_oauthUrl + QStringLiteral("/oauth/access_token"), {}, OAuthWithToken | OAuthWithVerifier))
        SetState(GettingAccessToken);
}

void TumblrPublisher::Fail(const QString& text)
{
    m_lastError = text;
    SetState(SignInPrompt);
    m_webView->load(QUrl());
}

void TumblrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    if (IsClosed())
        return;
    QByteArray body;
    const int status = ReadReply(reply, &body);
    switch (m_state) {
    case GettingUser:
        if (status != 200) {
            GetRequestToken();
            break;
        }
        RetrieveUserdata(ReplyText(body));
        if (m_blogs.isEmpty())
            Fail(QStringLiteral("No blogs aviable"));
        else
            SetState(Composing);
        break;
    case GettingRequestToken: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        m_oauth.ClearToken();
        const QueryItems items = GetQueryItems(ReplyText(body));
        m_oauth.token = lastItem(items, "oauth_token");
        m_oauth.tokenSecret = lastItem(items, "oauth_token_secret");
        if (m_oauth.token.isEmpty()) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        m_requestToken = m_oauth.token;
        m_webView->load(MakeQueryUrl(m_oauthUrl + QStringLiteral("/oauth/authorize"),
                                     {{QStringLiteral("oauth_token"), m_oauth.token}}));
        SetState(SigningIn);
        break;
    }
    case GettingAccessToken: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get auth token"));
            break;
        }
        m_oauth.ClearToken();
        const QueryItems items = GetQueryItems(ReplyText(body));
        m_oauth.token = lastItem(items, "oauth_token");
        m_oauth.tokenSecret = lastItem(items, "oauth_token_secret");
        if (m_oauth.token.isEmpty() || m_oauth.tokenSecret.isEmpty()) {
            Fail(QStringLiteral("Can't get auth token"));
            break;
        }
        PutSettingValue(m_serviceName, QStringLiteral("auth_token"), m_oauth.token);
        PutSettingValue(m_serviceName, QStringLiteral("auth_secret"), m_oauth.tokenSecret);
        GetUser();
        SetState(GettingBlogs);
        break;
    }
    case GettingBlogs:
        RetrieveUserdata(ReplyText(body));
        if (m_blogs.isEmpty())
            Fail(QStringLiteral("No blogs avilable"));
        else
            SetState(Composing);
        break;
    case Posting: {
        if (status != 201) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        JsonItem json;
        if (json.Parse(ReplyText(body))) {
            const JsonItem* response = json.getMember(QStringLiteral("response"));
            if (response && response->GetType() == JsonItem::Object) {
                m_postLink = QStringLiteral("http://") + ui->comboBox->currentText() + QStringLiteral("/post/") +
                             response->getMemberValue(QStringLiteral("id"));
                m_postLink.replace(QLatin1String("\\/"), QLatin1String("/"));
            }
        }
        SetState(Published);
        break;
    }
    default:
        break;
    }
}

void TumblrPublisher::RetrieveUserdata(const QString& json)
{
    JsonItem root;
    if (!root.Parse(json))
        return;
    m_blogs.clear();
    const JsonItem* response = root.getMember(QStringLiteral("response"));
    const JsonItem* user = response ? response->getMember(QStringLiteral("user")) : nullptr;
    if (!user)
        return;
    ui->usernameLabel->setText(trPublish("You've signed in as ") + QLatin1Char(' ') +
                               UnescapeUtf8(user->getMemberValue(QStringLiteral("name"))));
    const JsonItem* blogs = user->getMember(QStringLiteral("blogs"));
    const int n = blogs ? blogs->getItemsNumber() : 0;
    for (int i = 0; i < n; ++i) {
        const JsonItem* blog = blogs->getItem(i);
        if (!blog)
            continue;
        const QString host = BlogHost(blog->getMemberValue(QStringLiteral("url")));
        if (!host.isEmpty())
            m_blogs.append(host);
    }
}

void TumblrPublisher::OnWebViewUrlChanged(const QUrl& url)
{
    if (m_state != SigningIn)
        return;
    static const int refused = QMetaMethod::fromSignal(&SignInView::callbackRequested).methodIndex();
    if (sender() != m_webView.get() || senderSignalIndex() != refused)
        return;
    if (!url.toString().startsWith(m_oauth.callback))
        return;
    m_oauth.verifier.clear();
    const QueryItems items = GetQueryItems(url);
    const QString token = lastItem(items, "oauth_token");
    m_oauth.verifier = lastItem(items, "oauth_verifier");
    // The callback must answer the request token this sign-in asked for.
    if (m_oauth.verifier.isEmpty() || m_requestToken.isEmpty() || token != m_requestToken) {
        Fail(QStringLiteral("Can't get token"));
        return;
    }
    m_oauth.token = token;
    GetAccessToken();
}

void TumblrPublisher::OnUploadPressed()
{
    SetState(PreparingImage);
    if (!WaitSaving()) {
        if (!IsClosed())
            Fail(QStringLiteral("Can't upload image"));
        return;
    }
    if (m_blogs.isEmpty()) {
        Fail(QStringLiteral("No blogs available for posting"));
        return;
    }
    const QString blog = ui->comboBox->currentText();
    PutSettingValue(m_serviceName, QStringLiteral("last_blog"), blog);
    m_lastBlog = blog;
    const QString address = m_apiUrl + QStringLiteral("/v2/blog/") + blog + QStringLiteral("/post");
    const QByteArray caption = QUrl::toPercentEncoding(ui->textEdit->toPlainText());
    QByteArray data;
    const QByteArray body = PostBody(ui->textEdit->toPlainText(), m_imageData, &data);
    if (data.size() > kMaxDataLength) {
        Fail(QStringLiteral("url-encoded image data is too big"));
        return;
    }
    const QueryItems params = {{QStringLiteral("type"), QStringLiteral("photo")},
                               {QStringLiteral("caption"), QString::fromLatin1(caption)},
                               {QStringLiteral("data"), QString::fromLatin1(data)}};
    if (!Send("POST", address, params, OAuthWithToken, body))
        return;
    connect(m_reply, &QNetworkReply::uploadProgress, this, &TumblrPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Posting);
}

void TumblrPublisher::OnEditPressed()
{
    OpenLink(QUrl(m_postLink));
}

void TumblrPublisher::OnSignOut()
{
    m_oauth.ClearToken();
    RemoveSettingValue(m_serviceName, QString());
    PurgeCookiesForDomain(m_cookieDomain);
    SetState(SignInPrompt);
    m_webView->load(QUrl());
}

void TumblrPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool composing = state == Composing;
    const bool blogs = composing && !m_blogs.isEmpty();
    ui->btnLogin->setVisible(state == SignInPrompt);
    ui->btnUpload->setVisible(composing);
    ui->btnEdit->setVisible(state == Published && !m_postLink.isEmpty());
    ui->btnFinish->setVisible(state == Published);
    ui->btnCancel->setVisible(state != Published);
    ui->progressBar->setVisible(state == PreparingImage || state == Posting);
    ui->textEdit->setVisible(composing);
    ui->textLabel->setVisible(state != SigningIn);
    ui->pixmapLabel->setVisible(composing);
    ui->usernameLabel->setVisible(composing);
    ui->btnSignOut->setVisible(composing);
    ui->comboLabel->setVisible(blogs);
    ui->comboBox->setVisible(blogs);
    if (blogs) {
        ui->comboLabel->setText(trPublish("Select Blog:"));
        ui->comboBox->clear();
        ui->comboBox->addItems(m_blogs);
        const int last = m_blogs.indexOf(m_lastBlog);
        ui->comboBox->setCurrentIndex(last >= 0 ? last : 0);
    }

    const double scale = Style::StyleManager::StyleScale();
    if (composing)
        resize(int(450 * scale), int(280 * scale));
    else if (state == SigningIn)
        resize(int(1024 * scale), int(700 * scale));
    else
        resize(int(300 * scale), int(100 * scale));
    SetWebView(state == SigningIn);

    QString text;
    switch (state) {
    case PreparingImage:
        text = trPublish("Preparing image...");
        break;
    case SignInPrompt:
        text = m_lastError.isEmpty() ? trPublish("Press 'Login' to log in %1").arg(m_serviceName)
                                     : trPublish("An error occurred!");
        break;
    case Composing:
        text = trPublish("Write something:");
        break;
    case Posting:
        text = trPublish("Uploading...");
        break;
    case Published:
        text = trPublish("Image published. Press 'Show' to check it out");
        break;
    default:
        text = trPublish("Connecting...");
        break;
    }
    ui->textLabel->setText(text);
}

} // namespace Publish
} // namespace Ombri
