/*
 * Publishes one picture to Facebook as a state machine: m_state names the request being awaited,
 * OnReplyFinished reads its answer and starts the next one, and SetState redraws the form. A login
 * runs from the account through permissions, the user's albums, the pages and their albums to
 * Ready, filling m_pages on the way with the user as the first entry. A token that doesn't work
 * sends the flow to the web view, whose redirect is checked and then starts the login again from
 * the top. Uploading takes the selected entry of m_pages and one of its albums, or creates an
 * album first. Data has to be stored before SetState is called, because the form is built from it.
 */
#include "publish/FacebookPublisher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QTextEdit>
#include <QUuid>

#include "publish/JsonItem.h"
#include "publish/OAuth.h"
#include "publish/PublishHelpers.h"
#include "publish/SignInView.h"
#include "ui_publishui.h"

namespace Ombri {
namespace Publish {

const char FacebookPublisher::kGraphVersion[] = "v2.9";

namespace {

const char kFacebookService[] = "Facebook";
// The sum is 7, and a login lacking one of these three bits stops at NeedPermissions. The page
// bits, 24 together, are optional: without both of them the page list isn't requested and only the
// user's own albums are offered.
constexpr quint32 kRequiredPermissions = 1 | 2 | 4;
constexpr quint32 kPagePermissions = 8 | 16;

// An unknown permission name gives 0, so OR-ing it into the mask changes nothing. The bits are
// also written to the settings as a number, so giving them new values would make masks saved
// earlier mean something else.
quint32 permissionBit(const QString& name)
{
    if (name == QLatin1String("public_profile"))
        return 1;
    if (name == QLatin1String("publish_actions"))
        return 2;
    if (name == QLatin1String("user_photos"))
        return 4;
    if (name == QLatin1String("manage_pages"))
        return 8;
    if (name == QLatin1String("publish_pages"))
        return 16;
    return 0;
}

QString text(const JsonItem& item, const char* name)
{
    return item.getMemberValue(QString::fromLatin1(name));
}

} // namespace

FacebookPublisher::FacebookPublisher(QWidget* parent, const QString& productName) : PublishDialog(parent, productName)
{
    SetService(kFacebookService);

    m_appId = Setting("AppId", "");
    m_graphUrl = Setting("GraphUrl", "https://graph.facebook.com");
    m_loginUrl = Setting("LoginUrl", "https://www.facebook.com");
    m_webUrl = Setting("WebUrl", "http://www.facebook.com");
    m_cookieDomains = SettingList("CookieDomains", ".facebook.com");
    // The implicit grant's token travels in the redirect: the view refuses it.
    m_webView->setCallbackAddresses({QUrl(m_loginUrl + QStringLiteral("/connect/login_success.html"))});

    // Created before the closing SetState call, which shows or hides this selector and would
    // otherwise use a null pointer.
    m_pageCombo = new QComboBox(this);
    m_pageCombo->setIconSize(QSize(0, 0));
    ui->usernameLayout->insertWidget(1, m_pageCombo);
    ui->textEdit->clear();
    connect(m_pageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FacebookPublisher::OnPageComboChanged);
    // The page album lists arrive together; the frame hands over only the
    // request in flight, the others come this way.
    connect(m_network, &QNetworkAccessManager::finished, this, &FacebookPublisher::OnNetworkReply);

    SetState(CheckingLogin);
}

FacebookPublisher::~FacebookPublisher() = default;

// A page album reply can reach OnReplyFinished both from here and from the frame. Whichever call
// comes first takes the entry out of m_albumLists, so the second one finds nothing to do and the
// reply is counted once.
void FacebookPublisher::OnNetworkReply(QNetworkReply* reply)
{
    if (m_albumLists.contains(reply))
        OnReplyFinished(reply);
}

// Forgets the results of the previous login and loads the saved token and choices again. Clearing
// m_albumLists makes late album replies of that login unknown to OnNetworkReply. m_rerequest is
// left alone, as it belongs to the login button and not to the login's data.
void FacebookPublisher::reset()
{
    PublishDialog::reset();
    m_errorText.clear();
    m_photoLink.clear();
    m_pendingAlbumLists = 0;
    m_albumLists.clear();
    m_pages.clear();
    m_accessToken = GetSettingValue(m_serviceName, QStringLiteral("auth_token"), QString());
    m_lastAlbum = GetSettingValue(m_serviceName, QStringLiteral("last_album"), QString());
    // The default "me" is compared with page names later; when no page bears that name, the
    // selection falls back to the first entry, the user.
    m_lastPage = GetSettingValue(m_serviceName, QStringLiteral("last_page"), QStringLiteral("me"));
    m_settings.beginGroup(m_serviceName);
    m_permissions = m_settings.value(QStringLiteral("permissions"), 0).toUInt();
    m_settings.endGroup();
}

void FacebookPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

// The path has to start with a slash and carry ids already percent-encoded: "/me" becomes
// "/v2.9/me" on the configured host. The token goes in the query for POST requests too. A null
// result means nothing was sent, so callers move to a waiting state only when they get a reply
// object.
QNetworkReply* FacebookPublisher::Graph(const QByteArray& verb, const QString& path, const QString& token,
                                        const QList<QPair<QString, QString>>& extraQuery,
                                        const QByteArray& contentType, const QByteArray& body)
{
    QueryItems query{{QStringLiteral("access_token"), token}};
    query += extraQuery;
    QNetworkRequest request(MakeQueryUrl(m_graphUrl + QLatin1Char('/') + QLatin1String(kGraphVersion) + path, query));
    SetBodyHeaders(&request, verb, contentType, body.size());
    return SendOrFail(verb, request, body);
}

// Normally tries the saved token by asking for "/me"; the sign-in page opens only if that fails.
// After a missing permission, asking again with the same token would change nothing, so the
// sign-in page is loaded straight away.
void FacebookPublisher::OnLoginPressed()
{
    if (m_rerequest) {
        AskLogin();
        // Cleared only after AskLogin, which reads the flag to add the rerequest option. The login
        // that follows the redirect then takes the normal route.
        m_rerequest = false;
        return;
    }
    reset();
    if (Graph("GET", QStringLiteral("/me"), m_accessToken, {}, QByteArray(), QByteArray()))
        SetState(CheckingLogin);
}

void FacebookPublisher::AskLogin()
{
    QString scope = QStringLiteral("publish_actions,user_photos");
    // Page permissions are requested when no mask is known yet or when both were granted before. A
    // saved mask of 0 or 31 asks for them, while 7 does not, so a user who declined them isn't
    // asked at each sign-in.
    if (m_permissions == 0 || (m_permissions & kPagePermissions) == kPagePermissions)
        scope += QStringLiteral(",manage_pages,publish_pages");
    QueryItems items{{QStringLiteral("client_id"), m_appId},
                     {QStringLiteral("redirect_uri"), m_loginUrl + QStringLiteral("/connect/login_success.html")},
                     {QStringLiteral("scope"), scope},
                     {QStringLiteral("response_type"), QStringLiteral("token")}};
    // Facebook doesn't offer a declined permission again unless the request carries this option.
    if (m_rerequest)
        items.append({QStringLiteral("auth_type"), QStringLiteral("rerequest")});
    // The redirect must bring this back: no page can hand over another token.
    m_stateNonce = QUuid::createUuid().toString(QUuid::WithoutBraces);
    items.append({QStringLiteral("state"), m_stateNonce});
    m_webView->load(MakeQueryUrl(m_loginUrl + QStringLiteral("/dialog/oauth"), items));
    SetState(SigningIn);
}

// The token comes back in the fragment, which isn't part of the query. Turning "#" into "?" lets
// the query reader see it: "login_success.html#access_token=T&state=N" is read as the items
// access_token=T and state=N. Address changes outside SigningIn are ignored, including those
// caused by emptying the view.
void FacebookPublisher::OnWebViewUrlChanged(const QUrl& url)
{
    if (m_state != SigningIn)
        return;
    QString address = url.toString();
    address.replace(QLatin1Char('#'), QLatin1Char('?'));
    if (address.startsWith(m_loginUrl + QStringLiteral("/connect/login_success.html")))
        CheckLoginReply(address);
}

void FacebookPublisher::CheckLoginReply(const QString& address)
{
    m_accessToken.clear();
    QString token;
    bool stateMatches = false;
    // Both values are gathered before they are judged, so their order in the address doesn't
    // matter. An absent state leaves stateMatches false, and an empty nonce matches nothing.
    for (const auto& item : GetQueryItems(QUrl(address))) {
        if (item.first == QLatin1String("access_token"))
            token = item.second;
        else if (item.first == QLatin1String("state"))
            stateMatches = !m_stateNonce.isEmpty() && item.second == m_stateNonce;
    }
    if (stateMatches && !token.isEmpty()) {
        m_accessToken = token;
        // Must be saved before OnLoginPressed, because reset there overwrites m_accessToken with
        // the stored value. Without this line the login would start again with the old token.
        PutSettingValue(m_serviceName, QStringLiteral("auth_token"), m_accessToken);
        m_stateNonce.clear();
        OnLoginPressed();
        return;
    }
    m_webView->stop();
    Fail(QStringLiteral("Can't get access token"));
}

// The text is set first because SetState chooses the wording by whether m_errorText is empty. The
// state leaves SigningIn before the view is emptied, so the resulting address change isn't taken
// for a redirect.
void FacebookPublisher::Fail(const QString& text)
{
    m_errorText = text;
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

void FacebookPublisher::GetPermissions()
{
    if (Graph("GET", QStringLiteral("/me/permissions"), m_accessToken, {}, QByteArray(), QByteArray()))
        SetState(CheckingPermissions);
}

// Called once the user's own albums are in, since RetrievePages looks at them to decide whether a
// separator is needed.
void FacebookPublisher::GetPagesList()
{
    if (Graph("GET", QStringLiteral("/me/accounts"), m_accessToken, {}, QByteArray(), QByteArray()))
        SetState(GettingPages);
}

// Counts the request only if it was sent; RetrieveAlbums takes the count back. For a page the
// caller also records the reply in m_albumLists, while the user's own list, asked for as "me", is
// handled as the ordinary request in flight. The requested fields are the ones RetrieveAlbums
// filters on and stores.
QNetworkReply* FacebookPublisher::GetPageAlbumsList(const QString& id, const QString& token)
{
    QNetworkReply* reply =
        Graph("GET", QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral("/albums"),
              token, {{QStringLiteral("fields"), QStringLiteral("can_upload,id,name,type")}}, QByteArray(),
              QByteArray());
    if (reply)
        ++m_pendingAlbumLists;
    return reply;
}

void FacebookPublisher::RetrieveUsername(const JsonItem& json)
{
    const QString name = UnescapeUtf8(text(json, "name"));
    ui->usernameLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "You've signed in as ")) + QLatin1Char(' ') + name);
    // The list is rebuilt with the user at the front, and later code relies on that position. The
    // entry keeps the real id from the reply, not "me", because RetrieveAlbums finds its owner by
    // id.
    m_pages.clear();
    m_pages.push_back(PageEntry{name, UnescapeUtf8(text(json, "id")), m_accessToken, {}});
}

// Starts from 0 so that a permission withdrawn since the last login disappears. Only entries with
// status "granted" count: public_profile, publish_actions and user_photos give 1 + 2 + 4 = 7, and
// both page permissions raise that to 31. The saved mask decides which scope AskLogin requests
// next time.
void FacebookPublisher::RetrievePermissions(const JsonItem& json)
{
    m_permissions = 0;
    if (const JsonItem* data = json.getMember(QStringLiteral("data"))) {
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* item = data->getItem(i);
            if (item && text(*item, "status") == QLatin1String("granted"))
                m_permissions |= permissionBit(text(*item, "permission"));
        }
    }
    m_settings.beginGroup(m_serviceName);
    m_settings.setValue(QStringLiteral("permissions"), m_permissions);
    m_settings.endGroup();
}

// Adds the pages on which the user may create content and requests the albums of each. Such a page
// also becomes a target in the user's own album list, behind one separator: with pages A and B the
// list ends in separator, A, B.
void FacebookPublisher::RetrievePages(const JsonItem& json)
{
    // Read before the loop, which itself appends to the first entry's albums and would make the
    // answer true in any case.
    const bool firstHadAlbums = !m_pages.empty() && !m_pages.front().albums.empty();
    bool separatorAdded = false;
    if (const JsonItem* data = json.getMember(QStringLiteral("data"))) {
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* item = data->getItem(i);
            const JsonItem* perms = item ? item->getMember(QStringLiteral("perms")) : nullptr;
            if (!perms)
                continue;
            bool canCreate = false;
            for (int p = 0; p < perms->getItemsNumber() && !canCreate; ++p) {
                const JsonItem* perm = perms->getItem(p);
                canCreate = perm && perm->getValue() == QLatin1String("CREATE_CONTENT");
            }
            if (!canCreate)
                continue;
            const PageEntry page{UnescapeUtf8(text(*item, "name")), UnescapeUtf8(text(*item, "id")),
                                 UnescapeUtf8(text(*item, "access_token")), {}};
            m_pages.push_back(page);
            if (!separatorAdded && firstHadAlbums)
                m_pages.front().albums.push_back(AlbumEntry{});
            separatorAdded = true;
            m_pages.front().albums.push_back(AlbumEntry{page.name, page.id});
            if (QNetworkReply* reply = GetPageAlbumsList(page.id, page.accessToken))
                m_albumLists.insert(reply, page.id);
        }
    }
    if (m_pages.empty())
        return;
    {
        // Clearing and refilling the selector changes its current index. Unblocked, that would run
        // OnPageComboChanged in the middle of the rebuild.
        const QSignalBlocker blocker(m_pageCombo);
        m_pageCombo->clear();
        for (const PageEntry& page : m_pages)
            m_pageCombo->addItem(page.name, page.id);
    }
    int index = 0;
    if (!m_lastPage.isEmpty()) {
        const int found = m_pageCombo->findText(m_lastPage, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0)
            index = found;
    }
    // Setting index 0 when it is already current emits no signal. The album selector still gets
    // filled, because SetState does that itself on reaching Ready.
    m_pageCombo->setCurrentIndex(index);
}

// Replaces the owner's album list. The first entry is the owner itself, so a picture can be posted
// to the owner's id without choosing an album. Albums that don't accept uploads or belong to an
// app are left out.
void FacebookPublisher::RetrieveAlbums(const QString& ownerId, const JsonItem& json, bool intoFirst)
{
    PageEntry* found = nullptr;
    for (PageEntry& page : m_pages)
        if (page.id == ownerId) {
            found = &page;
            break;
        }
    // Counted down before the owner is looked up, so a reply for an unknown owner still ends the
    // wait.
    --m_pendingAlbumLists;
    if (!found)
        return;
    PageEntry& target = intoFirst ? m_pages.front() : *found;
    target.albums.clear();
    target.albums.push_back(AlbumEntry{found->name, found->id});
    if (const JsonItem* data = json.getMember(QStringLiteral("data"))) {
        for (int i = 0; i < data->getItemsNumber(); ++i) {
            const JsonItem* item = data->getItem(i);
            if (!item || text(*item, "can_upload") != QLatin1String("true") ||
                text(*item, "type") == QLatin1String("app"))
                continue;
            target.albums.push_back(AlbumEntry{UnescapeUtf8(text(*item, "name")), UnescapeUtf8(text(*item, "id"))});
        }
    }
}

// Handles the request in flight as well as the page album lists, which run side by side. A reply
// that is neither is only released.
void FacebookPublisher::OnReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // Asked before take, which removes the entry and returns an empty string for an unknown reply;
    // the owner alone couldn't tell the two cases apart.
    const bool pageAlbums = m_albumLists.contains(reply);
    const QString owner = m_albumLists.take(reply);
    if (!pageAlbums && reply != m_reply)
        return;
    // Cleared before the state is handled, since the branches below may start the next request.
    if (reply == m_reply)
        m_reply = nullptr;
    if (IsClosed())
        return;
    QByteArray body;
    const int status = ReadReply(reply, &body);
    JsonItem json;
    const bool parsed = json.Parse(ReplyText(body));

    if (status == 403 && parsed) {
        const JsonItem* error = json.getMember(QStringLiteral("error"));
        bool ok = false;
        const int code = error ? error->getMemberValue(QStringLiteral("code")).toInt(&ok) : 0;
        // Codes 10 and 200 to 299 are Graph's permission errors. With them the user is asked to
        // grant access, whatever step was running; a 403 with code 190, for example, goes on as an
        // ordinary failure.
        if (ok && (code == 10 || (code >= 200 && code <= 299))) {
            SetState(NeedPermissions);
            m_rerequest = true;
            return;
        }
    }
    // A reply that does not parse takes nothing from it: it fails its state.
    const bool success = status == 200 && parsed;

    if (pageAlbums) {
        // A page's list counts only while the lists are awaited.
        if (m_state != GettingPageAlbums)
            return;
        // The first failed list moves the state to LoggedOut, so lists still on their way are
        // dropped by the check above.
        if (!success) {
            Fail(QStringLiteral("Can't get page albums"));
            return;
        }
        RetrieveAlbums(owner, json, false);
        // With three pages the count goes 3, 2, 1, 0, and the form opens at the last reply, in
        // whatever order they arrive.
        if (m_pendingAlbumLists == 0)
            SetState(Ready);
        return;
    }

    switch (m_state) {
    case CheckingLogin:
        // Not reported as an error: a missing or expired token is the usual reason for the sign-in
        // page to open.
        if (!success) {
            AskLogin();
            break;
        }
        RetrieveUsername(json);
        GetPermissions();
        break;
    case CheckingPermissions:
        if (!success) {
            Fail(QStringLiteral("Can't check permissions"));
            break;
        }
        RetrievePermissions(json);
        if ((m_permissions & kRequiredPermissions) == kRequiredPermissions) {
            m_rerequest = false;
            if (GetPageAlbumsList(QStringLiteral("me"), m_accessToken))
                SetState(GettingAlbums);
        } else {
            SetState(NeedPermissions);
            m_rerequest = true;
        }
        break;
    case GettingAlbums:
        if (!success || m_pages.empty()) {
            Fail(QStringLiteral("Can't get albums"));
            break;
        }
        RetrieveAlbums(m_pages.front().id, json, true);
        // Only the label changes. The entry keeps the user's id, so choosing it still uploads to
        // the user.
        if (!m_pages.front().albums.empty())
            m_pages.front().albums.front().name = QStringLiteral("OMBRI Software Photos");
        if ((m_permissions & kPagePermissions) == kPagePermissions)
            GetPagesList();
        else
            SetState(Ready);
        break;
    case GettingPages:
        if (!success) {
            Fail(QStringLiteral("Can't get pages"));
            break;
        }
        RetrievePages(json);
        // With no list in flight no reply would come to leave GettingPageAlbums, so the form opens
        // at once.
        SetState(m_pendingAlbumLists != 0 ? GettingPageAlbums : Ready);
        break;
    case CreatingAlbum: {
        const QString id = UnescapeUtf8(text(json, "id"));
        if (!success || id.isEmpty()) {
            Fail(QStringLiteral("Can't create custom album"));
            break;
        }
        // The choice is remembered only now that the album exists; CreateAlbum merely kept it in
        // the members.
        PutSettingValue(m_serviceName, QStringLiteral("last_album"), m_lastAlbum);
        PutSettingValue(m_serviceName, QStringLiteral("last_page"), m_lastPage);
        UploadImage(id);
        break;
    }
    case Uploading: {
        if (status != 200) {
            Fail(QStringLiteral("Can't upload image"));
            break;
        }
        const QString id = UnescapeUtf8(text(json, "id"));
        // Status 200 alone makes the upload a success. Without a readable id the link stays empty,
        // and SetState tells the form so.
        if (parsed && !id.isEmpty())
            m_photoLink = m_webUrl + QStringLiteral("/photo.php?fbid=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
        SetState(Published);
        break;
    }
    default:
        break;
    }
}

// Two entries mean the user plus at least one page; with the user alone there is nothing to
// choose.
bool FacebookPublisher::PageSelectorInUse() const
{
    return (m_permissions & kPagePermissions) == kPagePermissions && m_pages.size() >= 2;
}

int FacebookPublisher::CurrentPageIndex() const
{
    return PageSelectorInUse() ? m_pageCombo->currentIndex() : 0;
}

// Null when there are no entries or the selector has no current item, so callers check before
// using it. The pointer leads into m_pages and doesn't survive a rebuild of that vector.
const PageEntry* FacebookPublisher::CurrentPage() const
{
    const int index = CurrentPageIndex();
    return index >= 0 && size_t(index) < m_pages.size() ? &m_pages[size_t(index)] : nullptr;
}

// Fills the album selector for one entry. Separators take up a row as well, so rows and positions
// in the albums vector stay equal.
void FacebookPublisher::OnPageComboChanged(int index)
{
    ui->comboBox->clear();
    if (index < 0 || size_t(index) >= m_pages.size() || m_pages[size_t(index)].albums.empty())
        return;
    for (const AlbumEntry& album : m_pages[size_t(index)].albums) {
        if (!album.id.isEmpty())
            ui->comboBox->addItem(album.name, album.id);
        else
            ui->comboBox->insertSeparator(ui->comboBox->count());
    }
}

// With the box ticked, the selector's text names a new album and the upload starts only when its
// creation is answered. Otherwise the picture goes to the selected id, or to "me" if the entry has
// no albums.
void FacebookPublisher::OnUploadPressed()
{
    if (ui->albumCheckBox->isChecked()) {
        QString name = ui->comboBox->currentText();
        if (name.isEmpty())
            name = trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "New Album"));
        CreateAlbum(name);
        return;
    }
    const PageEntry* page = CurrentPage();
    if (!page) {
        Fail(QStringLiteral("Can't upload image"));
        return;
    }
    QString target = QStringLiteral("me");
    if (!page->albums.empty()) {
        target = ui->comboBox->currentData().toString();
        PutSettingValue(m_serviceName, QStringLiteral("last_album"), ui->comboBox->currentText());
    }
    PutSettingValue(m_serviceName, QStringLiteral("last_page"), page->name);
    UploadImage(target);
}

void FacebookPublisher::CreateAlbum(const QString& name)
{
    const PageEntry* page = CurrentPage();
    if (!page) {
        Fail(QStringLiteral("Can't upload image"));
        return;
    }
    m_lastAlbum = name;
    m_lastPage = page->name;
    // The album is created visible to everyone, with an empty description.
    const QByteArray body = MakeQueryString({{QStringLiteral("name"), name},
                                             {QStringLiteral("message"), QString()},
                                             {QStringLiteral("privacy"), QStringLiteral("{'value':'EVERYONE'}")}})
                                .toUtf8();
    if (Graph("POST", QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(page->id)) + QStringLiteral("/albums"),
              page->accessToken, {}, "application/x-www-form-urlencoded", body))
        SetState(CreatingAlbum);
}

// Waits for the image data, then sends caption and picture as one form. A wait that ends because
// the dialog was closed shows no error.
void FacebookPublisher::UploadImage(const QString& targetId)
{
    SetState(Preparing);
    if (!WaitSaving()) {
        if (!IsClosed())
            Fail(QStringLiteral("Can't upload image"));
        return;
    }
    const PageEntry* page = CurrentPage();
    if (!page) {
        Fail(QStringLiteral("Can't upload image"));
        return;
    }
    const QString base = m_imageName.isEmpty() ? QStringLiteral("Image") : m_imageName;
    QByteArray body = MultipartPartHeader(QStringLiteral("message"));
    body += ui->textEdit->toPlainText().toUtf8() + "\r\n";
    body += MultipartPartHeader(QStringLiteral("submit"));
    body += "Upload\r\n";
    // The extension supplies both file name and type: without an image name, "png" gives
    // "Image.png" and "image/png".
    body += MultipartPartHeader(QStringLiteral("source"), base + QLatin1Char('.') + m_extension,
                                "image/" + m_extension.toLatin1());
    body += m_imageData;
    // The line break before the closing boundary belongs to the boundary, not to the image bytes.
    body += "\r\n--" + QByteArray(kMultipartBoundary) + "--\r\n";
    QNetworkReply* reply =
        Graph("POST", QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(targetId)) + QStringLiteral("/photos"),
              page->accessToken, {}, "multipart/form-data; boundary=" + QByteArray(kMultipartBoundary), body);
    if (!reply)
        return;
    TrackUpload(reply);
    SetState(Uploading);
}

void FacebookPublisher::OnEditPressed()
{
    OpenLink(QUrl(m_photoLink));
}

void FacebookPublisher::OnSignOut()
{
    m_accessToken.clear();
    ForgetService(m_cookieDomains);
    SetState(LoggedOut);
    m_webView->load(QUrl());
}

// Derives the visible form from the state together with m_pages, m_permissions, m_photoLink and
// m_errorText. Album controls appear only in Ready and only for an entry that has albums.
void FacebookPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool ready = state == Ready;
    const PageEntry* page = CurrentPage();
    const bool albums = ready && page && !page->albums.empty();
    ShowFormWidgets(state == LoggedOut || state == NeedPermissions, ready, state == Published, !m_photoLink.isEmpty(),
                    state == Preparing || state == Uploading, state == SigningIn);
    m_pageCombo->setVisible(ready && PageSelectorInUse());
    ui->comboLabel->setVisible(albums);
    ui->comboBox->setVisible(albums);
    ui->albumCheckBox->setVisible(albums);
    if (albums) {
        ui->comboLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Select album:")));
        // Refills the albums even if the page selector didn't change. This has to come before the
        // search for the last album, which is matched by its exact name and otherwise gives row 0.
        OnPageComboChanged(CurrentPageIndex());
        int index = 0;
        if (!m_lastAlbum.isEmpty()) {
            const int found = ui->comboBox->findText(m_lastAlbum, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found >= 0)
                index = found;
        }
        ui->comboBox->setCurrentIndex(index);
    }
    if (PageSelectorInUse())
        ui->usernameLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Publish on behalf of ")));

    ShowForm(ready, state == SigningIn);
    // GettingPageAlbums keeps the text of the step before it. CreatingAlbum takes the place of
    // Uploading in the step list, so both show as the same step.
    if (state == NeedPermissions)
        ui->textLabel->setText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "The Program requires access to your photo albums and publish permission to "
                                         "upload photos on your behalf")));
    else if (state != GettingPageAlbums)
        ui->textLabel->setText(StepText({Preparing, LoggedOut, Ready, state == CreatingAlbum ? CreatingAlbum : Uploading,
                                         Published},
                                        state, !m_errorText.isEmpty()));
}

} // namespace Publish
} // namespace Ombri
