#include "publish/FlickrPublisher.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QLabel>
#include <QMetaMethod>
#include <QNetworkReply>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QXmlStreamReader>

#include "publish/JsonItem.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "style/StyleManager.h"
#include "ui_publishui.h"

namespace Ombri {
namespace Publish {

namespace {

const char kService[] = "Flickr";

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

QString xmlError(int line, int column, const QString& message)
{
    return QStringLiteral("XML Syntax error line %1, column %2:\n").arg(line).arg(column) + message;
}

} // namespace

FlickrPublisher::FlickrPublisher(QWidget* parent, const QString& productName) : PublishDialog(parent, productName)
{
    m_serviceName = QString::fromLatin1(kService);
    setWindowTitle(trPublish("%1 Publishing").arg(m_serviceName));
    ui->copyrightLabel->setText(trPublish("This product uses the Flickr API but is not endorsed or certified by "
                                          "Flickr. Flickr is a trademark of its owner."));
    ui->copyrightLabel->setWordWrap(true);

    m_oauth.callback = setting("CallbackUrl", "http://127.0.0.1/sign-in-with-flickr/");
    m_oauth.consumerKey = setting("ConsumerKey", "");
    m_oauth.consumerSecret = setting("ConsumerSecret", "");
    m_refusalUrl = setting("RefusalUrl", "http://127.0.0.1/flickr-write-permission-refused/");
    m_oauthUrl = setting("OAuthUrl", "https://www.flickr.com");
    m_restUrl = setting("RestUrl", "https://api.flickr.com");
    m_uploadUrl = setting("UploadUrl", "https://up.flickr.com");
    m_webUrl = setting("WebUrl", "https://www.flickr.com");
    m_cookieDomains = setting("CookieDomains", ".yahoo.com,.flickr.com").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Both end the sign-in; neither is fetched.
    m_webView->setCallbackAddresses({QUrl(m_oauth.callback), QUrl(m_refusalUrl)});

    m_oauth.token = GetSettingValue(m_serviceName, QStringLiteral("auth_token"), QString());
    m_oauth.tokenSecret = GetSettingValue(m_serviceName, QStringLiteral("auth_secret"), QString());
    ui->logoLabel->setPixmap(QPixmap(QStringLiteral(":/images/flickr_logo.png")));
    ui->comboBox->hide();
    ui->comboLabel->hide();
    SetState(CheckingLogin);
}

void FlickrPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

bool FlickrPublisher::Send(const QByteArray& verb, const QString& address, const QByteArray& authorization,
                           const QByteArray& contentType, const QByteArray& body)
{
    QNetworkRequest request{QUrl(address)};
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (verb == "POST")
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    QString error;
    if (SendRequest(verb, request, body, &error))
        return true;
    if (!IsClosed())
        Fail(error);
    return false;
}

void FlickrPublisher::OnLoginPressed()
{
    m_errorText.clear();
    const QueryItems params = {{QStringLiteral("method"), QStringLiteral("flickr.test.login")},
                               {QStringLiteral("format"), QStringLiteral("json")},
                               {QStringLiteral("nojsoncallback"), QStringLiteral("1")},
                               {QStringLiteral("api_key"), m_oauth.consumerKey}};
    const QString address = m_restUrl + QStringLiteral("/services/rest");
    if (Send("POST", address, GetOAuthHeader(params, address, QStringLiteral("POST"), m_oauth, OAuthWithToken),
             "application/x-www-form-urlencoded", MakeQueryString(params).toLocal8Bit()))
        SetState(CheckingLogin);
}

void FlickrPublisher::GetRequestToken()
{
    // Under the consumer secret alone: the stored secret of a refused token
    // would have every new sign-in refused.
    m_oauth.ClearToken();
    m_requestToken.clear();
    const QString address = m_oauthUrl + QStringLiteral("/services/oauth/request_token");
    if (Send("POST", address, GetOAuthHeader({}, address, QStringLiteral("POST"), m_oauth, OAuthWithCallback),
             "application/x-www-form-urlencoded", QByteArray()))
        SetState(GettingRequestToken);
}

void FlickrPublisher::GetAccessToken()
{
    const QString address = m_oauthUrl + QStringLiteral("/services/oauth/access_token");
    if (Send("GET", address,
             GetOAuthHeader({}, address, QStringLiteral("GET"), m_oauth, OAuthWithToken | OAuthWithVerifier),
             QByteArray(), QByteArray()))
        SetState(GettingAccessToken);
}

void FlickrPublisher::Fail(const QString& text)
{
    m_errorText = text;
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

void FlickrPublisher::OnReplyFinished(QNetworkReply* reply)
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
    case CheckingLogin: {
        if (status == 0) {
            // No answer says nothing about the token: it stays.
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        if (status != 200) {
            RemoveSettingValue(m_serviceName, QStringLiteral("auth_token"));
            GetRequestToken();
            break;
        }
        JsonItem json;
        if (!json.Parse(ReplyText(body)))
            break;
        const JsonItem* user = json.getMember(QStringLiteral("user"));
        const JsonItem* name = user ? user->getMember(QStringLiteral("username")) : nullptr;
        const JsonItem* content = name ? name->getMember(QStringLiteral("_content")) : nullptr;
        if (content)
            ui->usernameLabel->setText(trPublish("You've signed in as ") + QLatin1Char(' ') +
                                       UnescapeUtf8(content->getValue()));
        SetState(Ready);
        break;
    }
    case GettingRequestToken: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        const QueryItems items = GetQueryItems(ReplyText(body));
        m_oauth.token = lastItem(items, "oauth_token");
        m_oauth.tokenSecret = lastItem(items, "oauth_token_secret");
        if (m_oauth.token.isEmpty()) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        m_requestToken = m_oauth.token;
        m_webView->load(MakeQueryUrl(m_oauthUrl + QStringLiteral("/services/oauth/authorize"),
                                     {{QStringLiteral("oauth_token"), m_oauth.token},
                                      {QStringLiteral("perms"), QStringLiteral("write")}}));
        SetState(SigningIn);
        break;
    }
    case GettingAccessToken: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get access token"));
            break;
        }
        m_oauth.token.clear();
        const QueryItems items = GetQueryItems(ReplyText(body));
        m_oauth.token = lastItem(items, "oauth_token");
        m_oauth.tokenSecret = lastItem(items, "oauth_token_secret");
        const QString name = QUrl::fromPercentEncoding(lastItem(items, "username").toLocal8Bit());
        if (m_oauth.token.isEmpty() || m_oauth.tokenSecret.isEmpty()) {
            Fail(QStringLiteral("Can't get access token"));
            break;
        }
        PutSettingValue(m_serviceName, QStringLiteral("auth_token"), m_oauth.token);
        PutSettingValue(m_serviceName, QStringLiteral("auth_secret"), m_oauth.tokenSecret);
        ui->usernameLabel->setText(trPublish("You've signed in as ") + QLatin1Char(' ') + name);
        SetState(Ready);
        break;
    }
    case Uploading:
        if (status != 200)
            Fail(QStringLiteral("Can't upload image"));
        else
            ReadUploadReply(body);
        break;
    default:
        break;
    }
}

void FlickrPublisher::ReadUploadReply(const QByteArray& body)
{
    // No document type: nothing in a reply may declare entities to expand.
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            Fail(xmlError(int(reader.lineNumber()), int(reader.columnNumber()),
                          QStringLiteral("a document type declaration is not accepted")));
            return;
        }
        if (token == QXmlStreamReader::StartElement)
            break;
    }
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    if (!document.setContent(ReplyText(body), false, &message, &line, &column)) {
        Fail(xmlError(line, column, message));
        return;
    }
    const QDomElement rsp = document.firstChildElement(QStringLiteral("rsp"));
    if (rsp.attribute(QStringLiteral("stat")) != QLatin1String("ok")) {
        Fail(QStringLiteral("Can't upload image"));
        return;
    }
    const QString id = rsp.firstChildElement(QStringLiteral("photoid")).text();
    m_photoLink = m_webUrl + QStringLiteral("/photos/upload/edit/?ids=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    SetState(Published);
}

void FlickrPublisher::OnWebViewUrlChanged(const QUrl& url)
{
    if (m_state != SigningIn)
        return;
    static const int refused = QMetaMethod::fromSignal(&SignInView::callbackRequested).methodIndex();
    if (sender() != m_webView.get() || senderSignalIndex() != refused)
        return;
    const QString text = url.toString();
    if (text.startsWith(m_oauth.callback)) {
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
    } else if (text.startsWith(m_refusalUrl)) {
        m_webView->stop();
        Fail(QStringLiteral("Write permission was not granted"));
    }
}

void FlickrPublisher::OnUploadPressed()
{
    SetState(Preparing);
    if (!WaitSaving()) {
        if (!IsClosed())
            Fail(QStringLiteral("Can't upload image"));
        return;
    }
    const QString description = ui->textEdit->toPlainText();
    const QString title = m_imageName.isEmpty() ? QStringLiteral("Image") : m_imageName;
    const OAuthNonceSource& source = OAuthNonceSource::system();
    QueryItems params = {{QStringLiteral("title"), title},
                         {QStringLiteral("description"), description},
                         {QStringLiteral("api_key"), m_oauth.consumerKey},
                         {QStringLiteral("oauth_consumer_key"), m_oauth.consumerKey},
                         {QStringLiteral("oauth_nonce"), QString::fromLatin1(QUrl::toPercentEncoding(source.nonce()))},
                         {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
                         {QStringLiteral("oauth_token"), m_oauth.token},
                         {QStringLiteral("oauth_timestamp"), QString::number(source.timestamp())},
                         {QStringLiteral("oauth_version"), QStringLiteral("1.0")}};
    const QString address = m_uploadUrl + QStringLiteral("/services/upload");
    const QString signature = GetOAuthSignature(params, address, QStringLiteral("POST"), m_oauth, true);
    params.append({QStringLiteral("oauth_signature"), signature});

    QByteArray body;
    for (const auto& p : params)
        body += MultipartPartHeader(p.first) + p.second.toUtf8() + "\r\n";
    body += MultipartPartHeader(QStringLiteral("photo"), title + QLatin1Char('.') + m_extension,
                                "image/" + m_extension.toLatin1());
    body += m_imageData + "\r\n--" + QByteArray(kMultipartBoundary) + "--\r\n";
    if (!Send("POST", address, QByteArray(), "multipart/form-data; boundary=" + QByteArray(kMultipartBoundary), body))
        return;
    connect(m_reply, &QNetworkReply::uploadProgress, this, &FlickrPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void FlickrPublisher::OnEditPressed()
{
    OpenLink(QUrl(m_photoLink));
}

void FlickrPublisher::OnSignOut()
{
    m_oauth.ClearToken();
    RemoveSettingValue(m_serviceName, QString());
    for (const QString& domain : m_cookieDomains)
        PurgeCookiesForDomain(domain.trimmed());
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

void FlickrPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool ready = state == Ready;
    ui->btnLogin->setVisible(state == LoggedOut);
    ui->btnUpload->setVisible(ready);
    ui->btnEdit->setVisible(state == Published);
    ui->btnFinish->setVisible(state == Published);
    ui->btnCancel->setVisible(state != Published);
    ui->progressBar->setVisible(state == Preparing || state == Uploading);
    ui->textEdit->setVisible(ready);
    ui->textLabel->setVisible(state != SigningIn);
    for (QWidget* w : {static_cast<QWidget*>(ui->pixmapLabel), static_cast<QWidget*>(ui->usernameLabel),
                       static_cast<QWidget*>(ui->btnSignOut), static_cast<QWidget*>(ui->logoLabel),
                       static_cast<QWidget*>(ui->copyrightLabel)})
        w->setVisible(ready);

    const double scale = Style::StyleManager::StyleScale();
    if (ready)
        resize(int(450 * scale), int(310 * scale));
    else if (state == SigningIn)
        resize(int(1024 * scale), int(700 * scale));
    else
        resize(int(300 * scale), int(100 * scale));
    SetWebView(state == SigningIn);

    switch (state) {
    case SigningIn:
        return;
    case Preparing:
        ui->textLabel->setText(trPublish("Preparing image..."));
        break;
    case LoggedOut:
        ui->textLabel->setText(m_errorText.isEmpty() ? trPublish("Press 'Login' to log in %1").arg(m_serviceName)
                                                     : trPublish("An error occurred!"));
        break;
    case Ready:
        ui->textLabel->setText(trPublish("Write something:"));
        break;
    case Uploading:
        ui->textLabel->setText(trPublish("Uploading..."));
        break;
    case Published:
        ui->textLabel->setText(trPublish("Image published. Press 'Show' to check it out"));
        break;
    default:
        ui->textLabel->setText(trPublish("Connecting..."));
        break;
    }
}

} // namespace Publish
} // namespace Ombri
