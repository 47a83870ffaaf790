/*
 * Signs in to Tumblr with OAuth 1, lists the user's blogs and posts one photo with a caption.
 * Requests leave through Send; OnReplyFinished uses m_state to tell which request a reply answers
 * and starts the next step. If the first user query fails, the path goes through a request token,
 * the web view, its callback and an access token before the blogs are asked for again. SetState
 * derives the widgets from the state, so the blogs, link and error text it reads must be set
 * before it is called.
 */
#include "publish/TumblrPublisher.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QRegExp>
#include <QTextEdit>

#include "publish/JsonItem.h"
#include "publish/OAuth1Flow.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "ui_publishui.h"

namespace Ombri {
namespace Publish {

namespace {

const char kTumblrService[] = "Tumblr";

} // namespace

TumblrPublisher::TumblrPublisher(QWidget* parent, const QString& productName) : PublishDialog(parent, productName)
{
    m_byteLimit = kByteLimit;
    SetService(kTumblrService);
    ReadOAuthSettings(*this, m_serviceName, "http://127.0.0.1/sign-in-with-tumblr/", &m_oauth);
    m_oauthUrl = Setting("OAuthUrl", "https://www.tumblr.com");
    m_apiUrl = Setting("ApiUrl", "https://api.tumblr.com");
    m_cookieDomain = Setting("CookieDomain", ".tumblr.com");
    // Has to follow ReadOAuthSettings, which fills in the callback address.
    m_webView->setCallbackAddresses({QUrl(m_oauth.callback)});
    m_lastBlog = GetSettingValue(m_serviceName, QStringLiteral("last_blog"), QString());
    SetState(GettingUser);
}

// Reduces a blog url from the reply to its bare host: "https:\/\/myblog.tumblr.com\/" becomes
// "myblog.tumblr.com". Anything left with a path, port or other character outside the pattern
// gives an empty string, and RetrieveUserdata drops that blog.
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

QByteArray TumblrPublisher::PostBody(const QString& caption, const QByteArray& image, int* dataOffset)
{
    // The image is encoded straight into the body: megabytes, copied no more.
    QByteArray body = "type=photo&caption=" + QUrl::toPercentEncoding(caption) + "&data=";
    // Marks where the encoded image begins, so that PostParameters can point into the body. With
    // the caption "Hi" the text before it is "type=photo&caption=Hi&data=", and the offset is 27.
    if (dataOffset)
        *dataOffset = body.size();
    AppendPercentEncoded(&body, image);
    return body;
}

// The data entry is a view into `body`, not a copy: the body must stay alive and unchanged as long
// as the returned items are used. The caption is encoded just as in PostBody, so the signed values
// match the bytes sent.
EncodedItems TumblrPublisher::PostParameters(const QString& caption, const QByteArray& body, int dataOffset)
{
    return {{"type", "photo"},
            {"caption", QUrl::toPercentEncoding(caption)},
            {"data", QByteArray::fromRawData(body.constData() + dataOffset, body.size() - dataOffset)}};
}

void TumblrPublisher::OnShowBegins()
{
    // Encoding starts before the sign-in, so it can progress while the user logs in;
    // OnUploadPressed waits for whatever remains.
    StartSaving();
    OnLoginPressed();
}

// An OAuth 1 signature covers the verb, the address and the parameters, so all three must be the
// ones the request really uses. The callers use the result to enter the waiting state only when
// the request went out.
bool TumblrPublisher::Send(const QByteArray& verb, const QString& address, const EncodedItems& params, int flags,
                           const QByteArray& body)
{
    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("Authorization",
                         GetOAuthHeaderEncoded(params, address, QString::fromLatin1(verb), m_oauth, flags));
    if (verb == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    return SendOrFail(verb, request, body);
}

void TumblrPublisher::GetUser()
{
    Send("GET", m_apiUrl + QStringLiteral("/v2/user/info"), {}, OAuthWithToken);
}

// Tries the token at hand first; OnReplyFinished begins a full sign-in only if the user query does
// not succeed.
void TumblrPublisher::OnLoginPressed()
{
    m_lastError.clear();
    if (Send("GET", m_apiUrl + QStringLiteral("/v2/user/info"), {}, OAuthWithToken))
        SetState(GettingUser);
}

void TumblrPublisher::GetRequestToken()
{
    StartRequestToken(&m_oauth, &m_requestToken);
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
    // Set before SetState, which chooses the step text by whether an error is present. It stays
    // until the next OnLoginPressed.
    m_lastError = text;
    SetState(SignInPrompt);
    m_webView->load(QUrl());
}

void TumblrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    QByteArray body;
    int status = 0;
    if (!TakeFinishedReply(reply, &status, &body))
        return;
    switch (m_state) {
    case GettingUser:
        // Any status but 200 counts as having no usable token and leads to a new sign-in rather
        // than an error.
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
    case GettingRequestToken:
        if (!TakeRequestToken(status, body, &m_oauth, &m_requestToken)) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        m_webView->load(MakeQueryUrl(m_oauthUrl + QStringLiteral("/oauth/authorize"),
                                     {{QStringLiteral("oauth_token"), m_oauth.token}}));
        SetState(SigningIn);
        break;
    case GettingAccessToken:
        if (!TakeAccessToken(status, body, *this, m_serviceName, &m_oauth)) {
            Fail(QStringLiteral("Can't get auth token"));
            break;
        }
        GetUser();
        SetState(GettingBlogs);
        break;
    case GettingBlogs:
        RetrieveUserdata(ReplyText(body));
        if (m_blogs.isEmpty())
            Fail(QStringLiteral("No blogs avilable"));
        else
            SetState(Composing);
        break;
    case Posting: {
        // Tumblr answers a created post with 201, so a plain 200 is not taken as success here.
        if (status != 201) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        JsonItem json;
        // The post exists by now, so a reply that cannot be parsed still ends in Published.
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
    // Emptied before the lookups, so a parsed reply without a user leaves no blogs, which
    // OnReplyFinished treats as failure.
    m_blogs.clear();
    const JsonItem* response = root.getMember(QStringLiteral("response"));
    const JsonItem* user = response ? response->getMember(QStringLiteral("user")) : nullptr;
    if (!user)
        return;
    ui->usernameLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "You've signed in as ")) + QLatin1Char(' ') +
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
    // Once the state has moved on from SigningIn, a repeated callback is ignored and cannot
    // request a second access token.
    if (m_state != SigningIn || !CalledByRefusedNavigation() || !url.toString().startsWith(m_oauth.callback))
        return;
    if (TakeCallback(url, m_requestToken, &m_oauth))
        GetAccessToken();
    else
        Fail(QStringLiteral("Can't get token"));
}

void TumblrPublisher::OnUploadPressed()
{
    SetState(PreparingImage);
    if (!WaitSaving()) {
        // A failed wait in a dialog that was closed meanwhile is no error to show.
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
    const QString caption = ui->textEdit->toPlainText();
    int dataOffset = 0;
    const QByteArray body = PostBody(caption, m_imageData, &dataOffset);
    // The limit applies to the encoded image alone, without the caption. Percent-encoding turns
    // one byte into up to three characters, so an image well under the limit can still exceed it
    // here.
    if (body.size() - dataOffset > kMaxDataLength) {
        Fail(QStringLiteral("url-encoded image data is too big"));
        return;
    }
    if (!Send("POST", address, PostParameters(caption, body, dataOffset), OAuthWithToken, body))
        return;
    TrackUpload(m_reply);
    SetState(Posting);
}

void TumblrPublisher::OnEditPressed()
{
    OpenLink(QUrl(m_postLink));
}

void TumblrPublisher::OnSignOut()
{
    // Without this the next OnLoginPressed would sign its query with the old token.
    m_oauth.ClearToken();
    ForgetService({m_cookieDomain});
    SetState(SignInPrompt);
    m_webView->load(QUrl());
}

void TumblrPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool composing = state == Composing;
    // Outside Composing the list is hidden but not cleared, which keeps the chosen blog readable
    // during preparation and posting.
    const bool blogs = composing && !m_blogs.isEmpty();
    ShowFormWidgets(state == SignInPrompt, composing, state == Published, !m_postLink.isEmpty(),
                    state == PreparingImage || state == Posting, state == SigningIn);
    ui->comboLabel->setVisible(blogs);
    ui->comboBox->setVisible(blogs);
    if (blogs) {
        ui->comboLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Select Blog:")));
        ui->comboBox->clear();
        ui->comboBox->addItems(m_blogs);
        // A remembered blog that is no longer listed gives -1, and the first entry is selected
        // instead.
        const int last = m_blogs.indexOf(m_lastBlog);
        ui->comboBox->setCurrentIndex(last >= 0 ? last : 0);
    }

    ShowForm(composing, state == SigningIn);
    ui->textLabel->setText(
        StepText({PreparingImage, SignInPrompt, Composing, Posting, Published}, state, !m_lastError.isEmpty()));
}

} // namespace Publish
} // namespace Ombri
