/*
 * Publishes one picture to Flickr with OAuth 1 signed requests, driven by m_state: OnReplyFinished
 * interprets each answer according to the step that was awaited. A saved token is tried first; if
 * it is rejected, the flow obtains a request token, lets the user approve it in the web view and
 * exchanges it for an access token. The credentials and tokens of all these steps live in m_oauth,
 * so the steps have to run in that order. The upload is signed inside its form fields, and its XML
 * answer yields the link for later editing.
 */
#include "publish/FlickrPublisher.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QXmlStreamReader>

#include "publish/JsonItem.h"
#include "publish/OAuth1Flow.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "ui_publishui.h"

namespace Ombri {
namespace Publish {

namespace {

const char kFlickrService[] = "Flickr";

QString xmlError(int line, int column, const QString& message)
{
    return QStringLiteral("XML Syntax error line %1, column %2:\n").arg(line).arg(column) + message;
}

} // namespace

FlickrPublisher::FlickrPublisher(QWidget* parent, const QString& productName) : PublishDialog(parent, productName)
{
    SetService(kFlickrService);
    ui->copyrightLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "This product uses the Flickr API but is not endorsed or certified by "
                                          "Flickr. Flickr is a trademark of its owner.")));
    ui->copyrightLabel->setWordWrap(true);

    // Comes before the callback addresses are registered, because m_oauth.callback is one of them.
    ReadOAuthSettings(*this, m_serviceName, "http://127.0.0.1/sign-in-with-flickr/", &m_oauth);
    m_refusalUrl = Setting("RefusalUrl", "http://127.0.0.1/flickr-write-permission-refused/");
    m_oauthUrl = Setting("OAuthUrl", "https://www.flickr.com");
    m_restUrl = Setting("RestUrl", "https://api.flickr.com");
    m_uploadUrl = Setting("UploadUrl", "https://up.flickr.com");
    m_webUrl = Setting("WebUrl", "https://www.flickr.com");
    m_cookieDomains = SettingList("CookieDomains", ".yahoo.com,.flickr.com");
    // Both end the sign-in; neither is fetched.
    m_webView->setCallbackAddresses({QUrl(m_oauth.callback), QUrl(m_refusalUrl)});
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

// An empty authorization leaves the header out, which the upload uses because its OAuth values
// travel in the form. False means nothing was sent, and callers then don't move to a waiting
// state.
bool FlickrPublisher::Send(const QByteArray& verb, const QString& address, const QByteArray& authorization,
                           const QByteArray& contentType, const QByteArray& body)
{
    QNetworkRequest request{QUrl(address)};
    SetBodyHeaders(&request, verb, contentType, body.size());
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    return SendOrFail(verb, request, body);
}

// Tests the current token with a harmless signed call. The same params go into the signature and
// the body; a field added to only one of them would make the signature wrong.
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

// First leg of the sign-in. The callback is part of this signed request, and no user token is
// involved yet.
void FlickrPublisher::GetRequestToken()
{
    StartRequestToken(&m_oauth, &m_requestToken);
    const QString address = m_oauthUrl + QStringLiteral("/services/oauth/request_token");
    if (Send("POST", address, GetOAuthHeader({}, address, QStringLiteral("POST"), m_oauth, OAuthWithCallback),
             "application/x-www-form-urlencoded", QByteArray()))
        SetState(GettingRequestToken);
}

// Last leg of the sign-in. It signs with the verifier, so it runs only after TakeCallback has
// accepted the redirect.
void FlickrPublisher::GetAccessToken()
{
    const QString address = m_oauthUrl + QStringLiteral("/services/oauth/access_token");
    if (Send("GET", address,
             GetOAuthHeader({}, address, QStringLiteral("GET"), m_oauth, OAuthWithToken | OAuthWithVerifier),
             QByteArray(), QByteArray()))
        SetState(GettingAccessToken);
}

// The error text is stored before SetState, which picks its wording by it. Leaving SigningIn
// before the view is emptied keeps OnWebViewUrlChanged from reacting to the empty address.
void FlickrPublisher::Fail(const QString& text)
{
    m_errorText = text;
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

void FlickrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    QByteArray body;
    int status = 0;
    if (!TakeFinishedReply(reply, &status, &body))
        return;
    switch (m_state) {
    case CheckingLogin: {
        if (status == 0) {
            // No answer says nothing about the token: it stays.
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        // The server answered and turned the token down, so the saved copy is dropped and a new
        // sign-in starts.
        if (status != 200) {
            RemoveSettingValue(m_serviceName, QStringLiteral("auth_token"));
            GetRequestToken();
            break;
        }
        JsonItem json;
        if (!json.Parse(ReplyText(body)))
            break;
        // The name sits three levels deep, as user, username, _content. If a level is absent the
        // label keeps its text and the form opens all the same.
        const JsonItem* user = json.getMember(QStringLiteral("user"));
        const JsonItem* name = user ? user->getMember(QStringLiteral("username")) : nullptr;
        const JsonItem* content = name ? name->getMember(QStringLiteral("_content")) : nullptr;
        if (content)
            ui->usernameLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "You've signed in as ")) + QLatin1Char(' ') +
                                       UnescapeUtf8(content->getValue()));
        SetState(Ready);
        break;
    }
    case GettingRequestToken:
        if (!TakeRequestToken(status, body, &m_oauth, &m_requestToken)) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        // Asks for write access, which uploading needs. From here the flow waits for the web view
        // and not for a reply.
        m_webView->load(MakeQueryUrl(m_oauthUrl + QStringLiteral("/services/oauth/authorize"),
                                     {{QStringLiteral("oauth_token"), m_oauth.token},
                                      {QStringLiteral("perms"), QStringLiteral("write")}}));
        SetState(SigningIn);
        break;
    case GettingAccessToken: {
        QueryItems items;
        if (!TakeAccessToken(status, body, *this, m_serviceName, &m_oauth, &items)) {
            Fail(QStringLiteral("Can't get access token"));
            break;
        }
        // The access token reply already names the user, so the login test needn't be repeated to
        // fill the label.
        const QString name = QUrl::fromPercentEncoding(LastQueryValue(items, "username").toLocal8Bit());
        ui->usernameLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "You've signed in as ")) + QLatin1Char(' ') + name);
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

// Reads the answer twice: a stream pass that looks only for a document type, then the full parse.
// Status 200 isn't enough for success, as Flickr reports failures inside the XML as well.
void FlickrPublisher::ReadUploadReply(const QByteArray& body)
{
    // No document type: nothing in a reply may declare entities to expand.
    QXmlStreamReader reader(body);
    // A document type can stand only before the root element, so the pass ends at the first start
    // tag. Malformed text ends the loop too, and the full parse below then reports the error with
    // its position.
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
    // Without an rsp element this is a null element whose attribute is empty, so the check below
    // treats it as a failure.
    const QDomElement rsp = document.firstChildElement(QStringLiteral("rsp"));
    if (rsp.attribute(QStringLiteral("stat")) != QLatin1String("ok")) {
        Fail(QStringLiteral("Can't upload image"));
        return;
    }
    const QString id = rsp.firstChildElement(QStringLiteral("photoid")).text();
    // A photoid of 123 gives the path "/photos/upload/edit/?ids=123" on the web host. The link is
    // set before Published, the state in which it is offered.
    m_photoLink = m_webUrl + QStringLiteral("/photos/upload/edit/?ids=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    SetState(Published);
}

// Ends the sign-in at one of two addresses: the callback carries the verifier on to
// GetAccessToken, and the refusal address reports that write access was denied. Prefixes are
// compared because the callback arrives with query items attached.
void FlickrPublisher::OnWebViewUrlChanged(const QUrl& url)
{
    if (m_state != SigningIn || !CalledByRefusedNavigation())
        return;
    const QString text = url.toString();
    if (text.startsWith(m_oauth.callback)) {
        if (TakeCallback(url, m_requestToken, &m_oauth))
            GetAccessToken();
        else
            Fail(QStringLiteral("Can't get token"));
    } else if (text.startsWith(m_refusalUrl)) {
        m_webView->stop();
        Fail(QStringLiteral("Write permission was not granted"));
    }
}

// Waits for the image data, then signs and sends the form. If the wait fails because the dialog
// was closed, no error is shown.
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
    // These fields are both signed and sent. Nonce and timestamp are therefore taken once and kept
    // in the list; fetching them again for the body would break the signature.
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
    // Appended after signing, because the signature can't cover itself. The photo isn't among the
    // signed params either, as Flickr's upload interface expects.
    params.append({QStringLiteral("oauth_signature"), signature});

    QByteArray body;
    for (const auto& p : params)
        body += MultipartPartHeader(p.first) + p.second.toUtf8() + "\r\n";
    body += MultipartPartHeader(QStringLiteral("photo"), title + QLatin1Char('.') + m_extension,
                                "image/" + m_extension.toLatin1());
    body += m_imageData + "\r\n--" + QByteArray(kMultipartBoundary) + "--\r\n";
    if (!Send("POST", address, QByteArray(), "multipart/form-data; boundary=" + QByteArray(kMultipartBoundary), body))
        return;
    TrackUpload(m_reply);
    SetState(Uploading);
}

void FlickrPublisher::OnEditPressed()
{
    OpenLink(QUrl(m_photoLink));
}

// The token is cleared in memory as well as through ForgetService, so a login started in the same
// dialog doesn't sign with it.
void FlickrPublisher::OnSignOut()
{
    m_oauth.ClearToken();
    ForgetService(m_cookieDomains);
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

void FlickrPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool ready = state == Ready;
    // The fourth argument can be constant because ReadUploadReply, the one place that enters
    // Published, sets m_photoLink first.
    ShowFormWidgets(state == LoggedOut, ready, state == Published, true, state == Preparing || state == Uploading,
                    state == SigningIn);
    ui->logoLabel->setVisible(ready);
    ui->copyrightLabel->setVisible(ready);

    // The copyright line needs the taller form.
    ShowForm(ready, state == SigningIn, 310);
    // During SigningIn the label keeps its last text.
    if (state != SigningIn)
        ui->textLabel->setText(StepText({Preparing, LoggedOut, Ready, Uploading, Published}, state, !m_errorText.isEmpty()));
}

} // namespace Publish
} // namespace Ombri
