#include "publish/PicasaPublisher.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QTextEdit>
#include <QUuid>
#include <QXmlStreamReader>

#include "publish/JsonItem.h"
#include "publish/OAuth.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "ui_publishui.h"
#include "utils/AppVars.h"

namespace Ombri {
namespace Publish {

namespace {

const char kPicasaService[] = "Google+";
const char kOwnAlbum[] = "OMBRI Software";
const char kAtomNamespace[] = "http://www.w3.org/2005/Atom";
const char kMediaNamespace[] = "http://search.yahoo.com/mrss/";
const char kFeedPath[] = "/data/feed/api/user/";

QString xmlEscaped(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

QString childText(const QDomElement& element, const char* name)
{
    return element.firstChildElement(QString::fromLatin1(name)).text();
}

QString feedAddress(const QDomElement& entry)
{
    return childText(entry, "id").replace(QLatin1String("entry"), QLatin1String("feed"));
}

} // namespace

PicasaPublisher::PicasaPublisher(QWidget* parent, const QString& text) : PublishDialog(parent, text)
{
    SetService(kPicasaService);

    m_clientId = Setting("ClientId", "");
    m_clientSecret = Setting("ClientSecret", "");
    m_authUrl = Setting("AuthUrl", "https://accounts.google.com");
    m_tokenUrl = Setting("TokenUrl", "https://accounts.google.com");
    m_userInfoUrl = Setting("UserInfoUrl", "https://www.googleapis.com");
    m_dataUrl = Setting("DataUrl", "https://picasaweb.google.com");
    m_photoPageUrl = Setting("PhotoPageUrl", "https://picasaweb.google.com");
    m_schemaUrl = Setting("SchemaUrl", "http://schemas.google.com");
    m_redirectUrl = Setting("RedirectUrl", "http://127.0.0.1");
    m_cookieDomains = SettingList("CookieDomains", "picasaweb.google.com,.google.com");
    // The code is read from the refused navigation only: whatever listens on
    // the loopback address never sees it.
    m_webView->setCallbackAddresses({QUrl(m_redirectUrl)});

    m_refreshToken = GetSettingValue(m_serviceName, QStringLiteral("refresh_token"), QString());
    m_defaultAlbum = GetSettingValue(m_serviceName, QStringLiteral("default_album"), QString());
    m_lastAlbum = GetSettingValue(m_serviceName, QStringLiteral("last_album"), QString());
    SetState(RefreshingToken);
}

PicasaPublisher::~PicasaPublisher() = default;

bool PicasaPublisher::IsDataFeedAddress(const QString& address) const
{
    const QUrl url(address, QUrl::StrictMode);
    const QUrl data(m_dataUrl);
    if (!url.isValid() || url.scheme().toLower() != data.scheme().toLower() ||
        url.host().toLower() != data.host().toLower() || url.port(443) != data.port(443) || url.hasQuery() ||
        url.hasFragment() || !url.userInfo().isEmpty())
        return false;
    const QString path = url.path(QUrl::FullyDecoded);
    return path.startsWith(QLatin1String(kFeedPath)) && !path.contains(QLatin1String("/../")) &&
           !path.endsWith(QLatin1String("/.."));
}

QString PicasaPublisher::UserFeedAddress() const
{
    return m_dataUrl + QLatin1String(kFeedPath) + QString::fromLatin1(QUrl::toPercentEncoding(m_userId));
}

void PicasaPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

void PicasaPublisher::OnLoginPressed()
{
    m_errorText.clear();
    ExchangeRefreshToken();
}

bool PicasaPublisher::Send(const QByteArray& verb, const QUrl& url, const QByteArray& contentType,
                           const QByteArray& body)
{
    QNetworkRequest request(url);
    SetBodyHeaders(&request, verb, contentType, body.size());
    return SendOrFail(verb, request, body);
}

void PicasaPublisher::ExchangeRefreshToken()
{
    SetState(RefreshingToken);
    Send("POST", QUrl(m_tokenUrl + QStringLiteral("/o/oauth2/token")), "application/x-www-form-urlencoded",
         MakeQueryString({{QStringLiteral("client_id"), m_clientId},
                          {QStringLiteral("client_secret"), m_clientSecret},
                          {QStringLiteral("refresh_token"), m_refreshToken},
                          {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}})
             .toUtf8());
}

void PicasaPublisher::ExchangeCode()
{
    SetState(ExchangingCode);
    Send("POST", QUrl(m_tokenUrl + QStringLiteral("/o/oauth2/token")), "application/x-www-form-urlencoded",
         MakeQueryString({{QStringLiteral("code"), m_authCode},
                          {QStringLiteral("client_id"), m_clientId},
                          {QStringLiteral("client_secret"), m_clientSecret},
                          {QStringLiteral("redirect_uri"), m_redirectUrl},
                          {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}})
             .toUtf8());
}

void PicasaPublisher::GetUserInfo()
{
    SetState(GettingUserInfo);
    Send("GET",
         MakeQueryUrl(m_userInfoUrl + QStringLiteral("/oauth2/v1/userinfo"),
                      {{QStringLiteral("access_token"), m_accessToken}}),
         QByteArray(), QByteArray());
}

void PicasaPublisher::AskLogin()
{
    m_authCode.clear();
    m_stateNonce = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString scope = m_dataUrl + QStringLiteral("/data/") + QLatin1Char('+') + m_userInfoUrl +
                          QStringLiteral("/auth/userinfo.profile");
    m_webView->load(MakeQueryUrl(m_authUrl + QStringLiteral("/o/oauth2/auth"),
                                 {{QStringLiteral("scope"), scope},
                                  {QStringLiteral("redirect_uri"), m_redirectUrl},
                                  {QStringLiteral("response_type"), QStringLiteral("code")},
                                  {QStringLiteral("client_id"), m_clientId},
                                  {QStringLiteral("state"), m_stateNonce}}));
    SetState(SigningIn);
}

void PicasaPublisher::OnWebViewUrlChanged(const QUrl& url)
{
    // An address the view showed was fetched from its host: a code in it has
    // already gone there.
    if (m_state != SigningIn || !CalledByRefusedNavigation() || !url.toString().startsWith(m_redirectUrl))
        return;
    m_authCode.clear();
    QString state;
    bool codeSeen = false;
    for (const auto& item : GetQueryItems(url)) {
        if (item.first == QLatin1String("code") && !codeSeen) {
            m_authCode = item.second;
            codeSeen = true;
        } else if (item.first == QLatin1String("state") && state.isEmpty()) {
            state = item.second;
        }
    }
    if (m_stateNonce.isEmpty() || state != m_stateNonce)
        m_authCode.clear();
    m_stateNonce.clear();
    if (!m_authCode.isEmpty())
        ExchangeCode();
    else
        Fail(QStringLiteral("authCode is empty"));
}

void PicasaPublisher::Fail(const QString& text)
{
    m_errorText = text;
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

bool PicasaPublisher::ParseXml(const QByteArray& body, QDomDocument* document)
{
    // No document type: nothing in a reply may declare entities to expand.
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            Fail(QStringLiteral("XML Syntax error line %1, column %2:\n")
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber()) +
                 QStringLiteral("a document type declaration is not accepted"));
            return false;
        }
        if (token == QXmlStreamReader::StartElement)
            break;
    }
    QString message;
    int line = 0, column = 0;
    if (!document->setContent(ReplyText(body), false, &message, &line, &column)) {
        Fail(QStringLiteral("XML Syntax error line %1, column %2:\n").arg(line).arg(column) + message);
        return false;
    }
    return true;
}

QByteArray PicasaPublisher::AlbumEntry() const
{
    const QString photos = m_schemaUrl + QStringLiteral("/photos/2007");
    QString entry = QStringLiteral("<entry xmlns='%1' xmlns:media='%2' xmlns:gphoto='%3'>")
                        .arg(QLatin1String(kAtomNamespace), QLatin1String(kMediaNamespace), photos);
    entry += QStringLiteral("<title type='text'>") + QLatin1String(kOwnAlbum) + QStringLiteral("</title>");
    entry += QStringLiteral("<gphoto:access>public</gphoto:access>");
    entry += QStringLiteral("<media:group><media:keywords>") + xmlEscaped(AppVars::companyName()) +
             QStringLiteral(", ") + xmlEscaped(AppVars::applicationName()) +
             QStringLiteral("</media:keywords></media:group>");
    entry += QStringLiteral("<category scheme=\"%1\" term=\"%2\"></category>")
                 .arg(m_schemaUrl + QStringLiteral("/g/2005#kind"), photos + QStringLiteral("#album"));
    entry += QStringLiteral("</entry>");
    return entry.toUtf8();
}

void PicasaPublisher::OnReplyFinished(QNetworkReply* reply)
{
    QByteArray body;
    int status = 0;
    // 0 when the connection failed: each state below fails on it.
    if (!TakeFinishedReply(reply, &status, &body))
        return;

    switch (m_state) {
    case RefreshingToken: {
        JsonItem json;
        m_accessToken.clear();
        if (status != 0 && json.Parse(ReplyText(body)))
            m_accessToken = UnescapeUtf8(json.getMemberValue(QStringLiteral("access_token")));
        if (!m_accessToken.isEmpty())
            GetUserInfo();
        else
            AskLogin();
        break;
    }
    case ExchangingCode: {
        if (status != 200) {
            Fail(QStringLiteral("Can't exchange code"));
            break;
        }
        JsonItem json;
        if (json.Parse(ReplyText(body))) {
            m_accessToken = UnescapeUtf8(json.getMemberValue(QStringLiteral("access_token")));
            m_refreshToken = UnescapeUtf8(json.getMemberValue(QStringLiteral("refresh_token")));
        }
        if (m_accessToken.isEmpty()) {
            Fail(QStringLiteral("Can't exchange code"));
            break;
        }
        PutSettingValue(m_serviceName, QStringLiteral("refresh_token"), m_refreshToken);
        GetUserInfo();
        break;
    }
    case GettingUserInfo: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get user info"));
            break;
        }
        JsonItem json;
        if (!json.Parse(ReplyText(body))) {
            Fail(QStringLiteral("Error in json structure"));
            break;
        }
        if (json.getMember(QStringLiteral("error"))) {
            Fail(QStringLiteral("API returned an error"));
            break;
        }
        m_userId = UnescapeUtf8(json.getMemberValue(QStringLiteral("id")));
        ui->usernameLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "You've signed in as ")) + QLatin1Char(' ') +
                                   json.getMemberValue(QStringLiteral("name")));
        if (Send("GET", MakeQueryUrl(UserFeedAddress(), {{QStringLiteral("access_token"), m_accessToken}}),
                 QByteArray(), QByteArray()))
            SetState(GettingAlbums);
        break;
    }
    case GettingAlbums: {
        if (status != 200) {
            Fail(QStringLiteral("Can't get albums"));
            break;
        }
        QDomDocument document;
        if (!ParseXml(body, &document))
            break;
        m_albums.clear();
        bool found = false;
        const QDomElement feed = document.firstChildElement(QStringLiteral("feed"));
        for (QDomElement entry = feed.firstChildElement(QStringLiteral("entry")); !entry.isNull();
             entry = entry.nextSiblingElement(QStringLiteral("entry"))) {
            const QString address = feedAddress(entry);
            const QString title = childText(entry, "title");
            const QString type = childText(entry, "gphoto:albumType");
            const QString id = childText(entry, "gphoto:id");
            if (!found)
                found = id == m_defaultAlbum;
            if (title == QLatin1String(kOwnAlbum)) {
                found = true;
                if (m_defaultAlbum.isEmpty()) {
                    m_defaultAlbum = id;
                    PutSettingValue(m_serviceName, QStringLiteral("default_album"), m_defaultAlbum);
                }
            }
            if (type.isEmpty() && IsDataFeedAddress(address))
                m_albums.push_back(PicasaAlbum{title, address});
        }
        if (found) {
            SetState(Ready);
        } else if (Send("POST",
                        MakeQueryUrl(UserFeedAddress(), {{QStringLiteral("access_token"), m_accessToken}}),
                        "application/atom+xml", AlbumEntry())) {
            SetState(CreatingAlbum);
        }
        break;
    }
    case CreatingAlbum: {
        if (status != 201) {
            Fail(QStringLiteral("Can't create default album"));
            break;
        }
        QDomDocument document;
        if (!ParseXml(body, &document))
            break;
        const QDomElement entry = document.firstChildElement(QStringLiteral("entry"));
        const QString address = feedAddress(entry);
        m_defaultAlbum = childText(entry, "gphoto:id");
        PutSettingValue(m_serviceName, QStringLiteral("default_album"), m_defaultAlbum);
        if (IsDataFeedAddress(address))
            m_albums.push_back(PicasaAlbum{childText(entry, "title"), address});
        SetState(Ready);
        break;
    }
    case Uploading: {
        if (status != 201) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        QDomDocument document;
        if (!ParseXml(body, &document))
            break;
        const QDomElement id = document.firstChildElement(QStringLiteral("entry")).firstChildElement(QStringLiteral("id"));
        if (!id.isNull()) {
            QString link = id.text();
            link.replace(m_dataUrl + QStringLiteral("/data/entry/api/user/"), m_photoPageUrl + QStringLiteral("/photos/"));
            link.replace(QLatin1String("albumid"), QLatin1String("albums"));
            link.remove(QLatin1String("photoid/"));
            m_photoLink = IsOpenableLink(QUrl(link)) ? link : QString();
        }
        SetState(Published);
        break;
    }
    default:
        break;
    }
}

void PicasaPublisher::OnUploadPressed()
{
    const int index = ui->comboBox->currentIndex();
    if (index < 0 || m_albums.empty()) {
        Fail(QStringLiteral("Can't upload image"));
        return;
    }
    PutSettingValue(m_serviceName, QStringLiteral("last_album"), ui->comboBox->itemText(index));
    UploadImage(ui->comboBox->itemData(index).toString());
}

void PicasaPublisher::UploadImage(const QString& albumFeedUrl)
{
    SetState(Preparing);
    if (!WaitSaving()) {
        if (!IsClosed())
            Fail(QStringLiteral("Can't upload image"));
        return;
    }
    if (!IsDataFeedAddress(albumFeedUrl)) {
        Fail(QStringLiteral("Can't upload image"));
        return;
    }
    const QString name = m_imageName.isEmpty() ? QStringLiteral("Image") : m_imageName;
    const QString photos = m_schemaUrl + QStringLiteral("/photos/2007");
    QString entry = QStringLiteral("<entry xmlns='%1'>").arg(QLatin1String(kAtomNamespace));
    entry += QStringLiteral("<title>") + xmlEscaped(name + QLatin1Char('.') + m_extension) + QStringLiteral("</title>");
    entry += QStringLiteral("<summary>") + xmlEscaped(ui->textEdit->toPlainText()) + QStringLiteral("</summary>");
    entry += QStringLiteral("<category scheme=\"%1\" term=\"%2\"/>")
                 .arg(m_schemaUrl + QStringLiteral("/g/2005#kind"), photos + QStringLiteral("#photo"));
    entry += QStringLiteral("</entry>");

    const QByteArray boundary(kMultipartBoundary);
    QByteArray body = "--" + boundary + "\r\nContent-Type: application/atom+xml\r\n\r\n";
    body += entry.toUtf8() + "\r\n";
    body += "--" + boundary + "\r\nContent-Type: image/" + m_extension.toLatin1() + "\r\n\r\n";
    body += m_imageData;
    body += "\r\n--" + boundary + "--\r\n";

    const QUrl url(albumFeedUrl + QStringLiteral("?access_token=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(m_accessToken)));
    if (!Send("POST", url, "multipart/related; boundary=" + boundary, body))
        return;
    TrackUpload(m_reply);
    SetState(Uploading);
}

void PicasaPublisher::OnEditPressed()
{
    OpenLink(QUrl(m_photoLink));
}

void PicasaPublisher::OnSignOut()
{
    m_accessToken.clear();
    m_refreshToken.clear();
    ForgetService(m_cookieDomains);
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

void PicasaPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool ready = state == Ready;
    const bool albums = ready && !m_albums.empty();
    ShowFormWidgets(state == LoggedOut, ready, state == Published, true, state == Preparing || state == Uploading,
                    state == SigningIn);
    ui->comboLabel->setVisible(albums);
    ui->comboBox->setVisible(albums);
    ui->albumCheckBox->setVisible(false);
    if (albums) {
        ui->comboLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Select album:")));
        ui->comboBox->clear();
        for (const PicasaAlbum& album : m_albums)
            ui->comboBox->addItem(album.title, album.feedUrl);
        int index = ui->comboBox->findText(m_lastAlbum, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            index = ui->comboBox->findData(UserFeedAddress() + QStringLiteral("/albumid/") + m_defaultAlbum);
        ui->comboBox->setCurrentIndex(index < 0 ? 0 : index);
    }

    ShowForm(ready, state == SigningIn);
    if (state != SigningIn)
        ui->textLabel->setText(StepText({Preparing, LoggedOut, Ready, Uploading, Published}, state, !m_errorText.isEmpty()));
}

} // namespace Publish
} // namespace Ombri
