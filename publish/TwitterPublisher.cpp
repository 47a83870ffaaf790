/*
 * Signs a user in to Twitter over OAuth 1.0a, caches the service's photo limits and posts one
 * status with one photo. Control is a state machine: a request goes out through Send, the state is
 * set after it, and OnReplyFinished reads that state to tell which request was answered. A login
 * check with status 200 leads to Ready, by way of the configuration when none was stored today.
 * Another status leads through request token, web page and access token back to the same check.
 * OnUploadPressed waits for the encoder, so each path to Ready makes sure it was started.
 */
#include "publish/TwitterPublisher.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSize>
#include <QTextEdit>

#include "publish/JsonItem.h"
#include "publish/OAuth1Flow.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "ui_publishui.h"

namespace Ombri {
namespace Publish {

namespace {

const char kTwitterService[] = "Twitter";
const int kDefaultReserved = 25;
const int kStatusLimit = 140;

bool validSide(int side)
{
    return side > 0 && side <= TwitterPublisher::kMaxSide;
}

bool validSize(const SizeT<int>& size)
{
    return validSide(size.width) && validSide(size.height);
}

// A whole number from a reply or the store, else `fallback`.
int checkedInt(const QString& text, int fallback)
{
    bool ok = false;
    // toInt clears `ok` for empty, non-numeric and overflowing text alike, so "", "12.5" and
    // "99999999999" all give the fallback.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

TwitterPublisher::TwitterPublisher(QWidget* parent, const QString& productName) : PublishDialog(parent, productName)
{
    SetService(kTwitterService);
    ReadOAuthSettings(*this, m_serviceName, "http://127.0.0.1/sign-in-with-twitter/", &m_oauth);
    m_apiUrl = Setting("ApiUrl", "https://api.twitter.com");
    m_cookieDomain = Setting("CookieDomain", ".twitter.com");
    // The callback is refused by the view: the verifier reaches nothing else.
    m_webView->setCallbackAddresses({QUrl(m_oauth.callback)});
    ReadStoredConfiguration();

    ui->comboBox->hide();
    ui->comboLabel->hide();
    // Nothing is sent yet: the first request waits for OnShowBegins.
    SetState(CheckingLogin);
}

void TwitterPublisher::ReadStoredConfiguration()
{
    // The store is a file of the user's: its values are checked, not trusted.
    QSettings& settings = GetSettings();
    settings.beginGroup(m_serviceName);
    const int reserved = checkedInt(settings.value(QStringLiteral("characters_reserved")).toString(), kDefaultReserved);
    // An out-of-range value gets the default, not the nearest bound: a stored 138 or -1 becomes
    // 25.
    m_charactersReserved = reserved >= 0 && reserved <= kMaxReserved ? reserved : kDefaultReserved;
    const QVariant size = settings.value(QStringLiteral("size_limit"));
    // A default QSize is -1 x -1, which validSize rejects, so a missing or unreadable value ends
    // up as not set.
    const QSize stored = size.canConvert<QSize>() ? size.toSize() : QSize();
    m_sizeLimit = validSize(SizeT<int>(stored.width(), stored.height())) ? SizeT<int>(stored.width(), stored.height())
                                                                         : SizeT<int>();
    settings.endGroup();
}

QString TwitterPublisher::StatusText(const QString& text, int reserved)
{
    // Lengths are UTF-16 units. With 25 reserved the limit is 115: a text of 120 is cut to 112 and
    // the dots bring it back to 115. With kMaxReserved the limit is 3, which leaves room for the
    // dots alone.
    const int limit = kStatusLimit - reserved;
    if (text.size() <= limit)
        return text;
    int cut = std::max(0, limit - 3);
    // Half a surrogate pair would go out as a broken character.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}

void TwitterPublisher::StartEncoder()
{
    // Never reset, so EnterReady does not start a second encoding when the user signs in again in
    // the same dialog.
    m_encoderStarted = true;
    StartSaving();
}

void TwitterPublisher::OnShowBegins()
{
    // A size known from the store lets encoding run while the login is still being checked.
    // Otherwise the start is left to GetConfiguration or EnterReady.
    if (validSize(m_sizeLimit))
        StartEncoder();
    OnLoginPressed();
}

bool TwitterPublisher::Send(const QByteArray& verb, const QString& path, int flags, const QByteArray& contentType,
                            const QByteArray& body)
{
    const QString address = m_apiUrl + path;
    QNetworkRequest request{QUrl(address)};
    SetBodyHeaders(&request, verb, contentType, body.size());
    // The signed parameter list is empty for every request here: none has a query, and OAuth 1.0a
    // leaves the fields of a multipart body out of the signature.
    request.setRawHeader("Authorization", GetOAuthHeader(QueryItems(), address, QString::fromLatin1(verb), m_oauth, flags));
    return SendOrFail(verb, request, body);
}

void TwitterPublisher::OnLoginPressed()
{
    m_errorText.clear();
    // The state moves on only when Send succeeds; the other request methods keep the same rule, so
    // a failed send is not shown as a pending one.
    if (Send("GET", QStringLiteral("/1.1/account/verify_credentials.json"), OAuthWithToken))
        SetState(CheckingLogin);
}

void TwitterPublisher::GetRequestToken()
{
    StartRequestToken(&m_oauth, &m_requestToken);
    if (Send("GET", QStringLiteral("/oauth/request_token"), OAuthWithCallback))
        SetState(GettingRequestToken);
}

void TwitterPublisher::GetAccessToken()
{
    if (Send("GET", QStringLiteral("/oauth/access_token"), OAuthWithToken | OAuthWithCallback | OAuthWithVerifier))
        SetState(GettingAccessToken);
}

void TwitterPublisher::Fail(const QString& text)
{
    // The text must be set before SetState, which reads it to choose the step text. The state
    // leaves SigningIn before the empty page is loaded, so a url change from that load is ignored
    // by OnWebViewUrlChanged.
    m_errorText = text;
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

void TwitterPublisher::EnterReady()
{
    // A configuration stored today without a usable size leaves nothing to
    // start the encoder: an empty photo would be posted.
    if (!m_encoderStarted) {
        if (!validSize(m_sizeLimit))
            m_sizeLimit = SizeT<int>(1024, 2048);
        StartEncoder();
    }
    SetState(Ready);
}

void TwitterPublisher::OnReplyFinished(QNetworkReply* reply)
{
    QByteArray body;
    int status = 0;
    if (!TakeFinishedReply(reply, &status, &body))
        return;
    switch (m_state) {
    case CheckingLogin:
        // Any status but 200 starts a fresh sign-in, whether the token was missing or refused.
        if (status != 200) {
            GetRequestToken();
            break;
        }
        RetrieveUsername(ReplyText(body));
        // This is the key GetConfiguration writes inside the service's group. A missing entry
        // gives an invalid date, which never equals today, so the configuration is then requested.
        if (GetSettings().value(m_serviceName + QStringLiteral("/last_update")).toDate() == QDate::currentDate()) {
            EnterReady();
        } else if (Send("GET", QStringLiteral("/1.1/help/configuration.json"), OAuthWithToken)) {
            SetState(GettingConfiguration);
        }
        break;
    case GettingConfiguration:
        GetConfiguration(status, body);
        break;
    case GettingRequestToken:
        if (!TakeRequestToken(status, body, &m_oauth, &m_requestToken)) {
            Fail(QStringLiteral("Can't get token"));
            break;
        }
        m_webView->load(MakeQueryUrl(m_apiUrl + QStringLiteral("/oauth/authenticate"),
                                     {{QStringLiteral("oauth_token"), m_oauth.token}}));
        SetState(SigningIn);
        break;
    case GettingAccessToken:
        if (!TakeAccessToken(status, body, *this, m_serviceName, &m_oauth)) {
            Fail(QStringLiteral("Can't get access token"));
            break;
        }
        // The new token goes through the same check as a stored one, which also fills in the user
        // name and fetches the configuration if needed.
        OnLoginPressed();
        break;
    case Uploading: {
        if (status != 200) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        JsonItem json;
        if (json.Parse(ReplyText(body))) {
            // Each step may give null, and the link then stays as it was. The post itself
            // succeeded, so Published follows either way.
            const JsonItem* media = json.getMember(QStringLiteral("entities"));
            media = media ? media->getMember(QStringLiteral("media")) : nullptr;
            const JsonItem* first = media ? media->getItem(0) : nullptr;
            const JsonItem* expanded = first ? first->getMember(QStringLiteral("expanded_url")) : nullptr;
            if (expanded) {
                QString link = expanded->getValue();
                // The value still has its JSON escapes, so the search is for an escaped slash:
                // `\/a\/status\/1\/photo\/1` is cut to `\/a\/status\/1` and then becomes
                // `/a/status/1`.
                const int photo = link.indexOf(QLatin1String("\\/photo"));
                if (photo >= 0)
                    link.truncate(photo);
                m_photoLink = link.replace(QLatin1String("\\/"), QLatin1String("/"));
            }
        }
        SetState(Published);
        break;
    }
    default:
        break;
    }
}

void TwitterPublisher::GetConfiguration(int status, const QByteArray& body)
{
    // Taken before the reply can change the size: a size that was already valid means the encoder
    // was started with it, and only a first size has to start it below.
    const bool sizeWasSet = validSize(m_sizeLimit);
    JsonItem json;
    if (status == 200 && json.Parse(ReplyText(body))) {
        // Missing or out-of-range counts become 0 here, not the default of 25. A failed or
        // unreadable reply leaves the earlier count alone.
        const int reserved = checkedInt(json.getMemberValue(QStringLiteral("characters_reserved_per_media")), 0);
        m_charactersReserved = reserved >= 0 && reserved <= kMaxReserved ? reserved : 0;
        const JsonItem* sizes = json.getMember(QStringLiteral("photo_sizes"));
        const JsonItem* large = sizes ? sizes->getMember(QStringLiteral("large")) : nullptr;
        if (large) {
            const SizeT<int> size(checkedInt(large->getMemberValue(QStringLiteral("w")), 0),
                                  checkedInt(large->getMemberValue(QStringLiteral("h")), 0));
            if (validSize(size))
                m_sizeLimit = size;
        }
        // A count of 0 is not stored, and the date stays old with it, so the next login check asks
        // for the configuration again.
        if (m_charactersReserved != 0 && validSize(m_sizeLimit)) {
            QSettings& settings = GetSettings();
            settings.beginGroup(m_serviceName);
            settings.setValue(QStringLiteral("characters_reserved"), m_charactersReserved);
            settings.setValue(QStringLiteral("size_limit"), QSize(m_sizeLimit.width, m_sizeLimit.height));
            settings.setValue(QStringLiteral("last_update"), QDate::currentDate());
            settings.endGroup();
        }
    }
    if (!sizeWasSet) {
        if (!validSize(m_sizeLimit))
            m_sizeLimit = SizeT<int>(1024, 2048);
        StartEncoder();
    }
    EnterReady();
}

void TwitterPublisher::RetrieveUsername(const QString& reply)
{
    JsonItem json;
    if (!json.Parse(reply))
        return;
    const JsonItem* name = json.getMember(QStringLiteral("name"));
    // Without a string name the label keeps its text; the login still counts, since the caller
    // judged it by the status.
    if (!name || name->GetType() != JsonItem::String)
        return;
    ui->usernameLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "You've signed in as ")) + QLatin1Char(' ') + UnescapeUtf8(name->getValue()));
}

void TwitterPublisher::OnWebViewUrlChanged(const QUrl& url)
{
    // Acts only on the callback navigation the view refused, and only while signing in; other url
    // changes during the sign-in pass by.
    if (m_state != SigningIn || !CalledByRefusedNavigation() || !url.toString().startsWith(m_oauth.callback))
        return;
    if (TakeCallback(url, m_requestToken, &m_oauth))
        GetAccessToken();
    else
        Fail(QStringLiteral("Can't get token"));
}

void TwitterPublisher::OnUploadPressed()
{
    SetState(Preparing);
    // A wait that ends because the dialog was closed is no error, so Fail is skipped and the form
    // is left alone.
    if (!WaitSaving()) {
        if (!IsClosed())
            Fail(QStringLiteral("Can't upload image"));
        return;
    }
    const QString status = StatusText(ui->textEdit->toPlainText(), m_charactersReserved);
    const QString title = m_imageName.isEmpty() ? QStringLiteral("Image") : m_imageName;

    QByteArray body = MultipartPartHeader(QStringLiteral("status")) + status.toUtf8() + "\r\n";
    body += MultipartPartHeader(QStringLiteral("media[]"), title + QLatin1Char('.') + m_extension,
                                "application/octet-stream");
    // The last boundary carries a trailing "--", which ends the multipart form.
    body += m_imageData + "\r\n--" + QByteArray(kMultipartBoundary) + "--\r\n";
    if (!Send("POST", QStringLiteral("/1.1/statuses/update_with_media.json"), OAuthWithToken,
              "multipart/form-data; boundary=" + QByteArray(kMultipartBoundary), body))
        return;
    // Follows Send because the reply to track exists only once the request is out.
    TrackUpload(m_reply);
    SetState(Uploading);
}

void TwitterPublisher::OnEditPressed()
{
    OpenLink(QUrl(m_photoLink));
}

void TwitterPublisher::OnSignOut()
{
    // The token in memory goes first, so the next login check cannot be signed with it.
    m_oauth.ClearToken();
    ForgetService({m_cookieDomain});
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

void TwitterPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    // The link's presence is read here, so m_photoLink has to be set before the change to
    // Published.
    ShowFormWidgets(state == LoggedOut, state == Ready, state == Published, !m_photoLink.isEmpty(),
                    state == Preparing || state == Uploading, state == SigningIn);

    ShowForm(state == Ready, state == SigningIn);
    ui->textLabel->setText(StepText({Preparing, LoggedOut, Ready, Uploading, Published}, state, !m_errorText.isEmpty()));
}

} // namespace Publish
} // namespace Ombri
