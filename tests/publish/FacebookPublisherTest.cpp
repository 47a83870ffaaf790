// The Facebook publisher against the local HTTPS stand-in: the implicit-grant
// redirect and its state, the permissions asked for and re-asked, the albums
// of the user and of managed pages, a foreign reply while the page lists are
// awaited, album creation, the multipart upload with its caption, and Show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>

#include "publish/FacebookPublisher.h"
#include "publish/PublishHelpers.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/PublisherTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"

namespace FacebookPublisherTestFile {

using namespace Ombri;
using namespace PublishTest;
using Publish::FacebookPublisher;

namespace {

// The token that open() puts in the secret store. The server accepts it because the fixture's
// token list starts with it.
const char kUserToken[] = "user-tok";

// Builds the JSON body of a permissions reply, granted names first and declined ones after. Names
// go in without escaping, so pass plain identifiers.
QByteArray permissionsReply(const QStringList& granted, const QStringList& declined = {})
{
    QByteArray data;
    for (const QString& p : granted)
        data += (data.isEmpty() ? "" : ", ") + ("{\"permission\": \"" + p.toUtf8() + "\", \"status\": \"granted\"}");
    // Both loops append to the same buffer, so the isEmpty() check also puts the comma between the
    // last granted and the first declined entry. With one name in each list the result is two
    // objects with one comma; with both lists empty it is an empty data array.
    for (const QString& p : declined)
        data += (data.isEmpty() ? "" : ", ") + ("{\"permission\": \"" + p.toUtf8() + "\", \"status\": \"declined\"}");
    return "{\"data\": [" + data + "]}";
}

// The granted set that takes a sign-in to Ready without page lists. PermissionBits expects it to
// give 7, and the five names of kAll to give 31.
const QStringList kRequired{"public_profile", "publish_actions", "user_photos"};
const QStringList kAll{"public_profile", "publish_actions", "user_photos", "manage_pages", "publish_pages"};

// Flattens a combo box into a list that can be compared whole, order included. QComboBox marks its
// separators through the accessible description role, so they come out as "---" instead of an
// empty text.
QStringList comboTexts(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << (box->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
                    ? QStringLiteral("---")
                    : box->itemText(i));
    return out;
}

// Gives each test a fresh environment, a local HTTPS server and default replies for a user, Jane
// with id 100, who has the required permissions and one album. A test overrides single routes
// before calling open(), which shows the dialog and runs it to a given state. Dialogs are locals
// of the test bodies, so they are destroyed before the server and environment they use.
class FacebookPublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without test certificates the HTTPS server can't be used, so the test is skipped rather
        // than failed. The macro returns from this SetUp only; a derived SetUp has to check for
        // the skip itself.
        if (!testCertificates().ok)
            GTEST_SKIP() << testCertificates().reason.toStdString();
        ASSERT_TRUE(server.start());
        base = server.url(QString()).toString();
        configure(QStringLiteral("Facebook"), {{QStringLiteral("AppId"), QStringLiteral("123456789012345")},
                                               {QStringLiteral("GraphUrl"), base},
                                               {QStringLiteral("LoginUrl"), base},
                                               {QStringLiteral("WebUrl"), QStringLiteral("http://photos.example")},
                                               {QStringLiteral("CookieDomains"), QStringLiteral(".facebook.test")}});
        // Clears what an earlier test left in the settings, the permission bits above all, since
        // those decide which scope the sign-in asks for.
        publishStore().remove(QStringLiteral("Facebook"));
        publishStore().sync();
        // The token is looked up in the list when a request comes in, not when this is set, so a
        // test can add a token later and have it accepted.
        server.authorised = [this](const StandInRequest& r) {
            return tokens.contains(QUrlQuery(r.query).queryItemValue(QStringLiteral("access_token")));
        };
        server.route("GET", QStringLiteral("/v2.9/me"), {200, {}, "{\"name\": \"Jane\", \"id\": \"100\"}", 0, false});
        server.route("GET", QStringLiteral("/v2.9/me/permissions"), {200, {}, permissionsReply(kRequired), 0, false});
        server.route("GET", QStringLiteral("/v2.9/me/albums"),
                     {200, {}, "{\"data\": [{\"can_upload\": true, \"id\": \"a1\", \"name\": \"Trips\"}]}", 0, false});
        server.route("POST", QStringLiteral("/v2.9/a1/photos"), {200, {}, "{\"id\": \"99\"}", 0, false});
        server.route("POST", QStringLiteral("/v2.9/me/photos"), {200, {}, "{\"id\": \"98\"}", 0, false});
    }

    // Opens a dialog on a small picture and spins until it reaches the wanted state. LoggedOut
    // also ends the wait, so that a failed sign-in doesn't hold it up; callers therefore have to
    // check the state themselves. With storedToken false nothing is removed, so a token left by an
    // earlier round would still be found.
    std::unique_ptr<FacebookPublisher> open(bool storedToken, FacebookPublisher::ePublisherState until,
                                            const QString& name = QStringLiteral("IMG_7"))
    {
        if (storedToken)
            env.secrets.put(QStringLiteral("Facebook"), QStringLiteral("auth_token"), QString::fromLatin1(kUserToken));
        // There is no parent widget, so the returned pointer is the sole owner of the dialog.
        std::unique_ptr<FacebookPublisher> d(new FacebookPublisher(nullptr, QString()));
        d->SetDataSource(name, Document::shared_ptr<Document::MetaData>(), smallPyramid());
        d->show();
        spinUntil([&] { return d->state() == until || d->state() == FacebookPublisher::LoggedOut; });
        return d;
    }

    // Presets the permission bits remembered from an earlier sign-in. Call it before open(), so
    // that the new dialog finds them.
    void setPermissions(quint32 bits)
    {
        publishStore().setValue(QStringLiteral("Facebook/permissions"), bits);
        publishStore().sync();
    }

    // Finds the newest request for a path by searching backwards, so in a loop over rows it gives
    // the current row's request. The method is not compared. The result points into the server's
    // own list and is null when the path was not requested, so check it before use.
    const StandInRequest* last(const QString& path) const
    {
        for (auto it = server.requests.rbegin(); it != server.requests.rend(); ++it)
            if (it->path == path)
                return &*it;
        return nullptr;
    }

    FakeEnvironment env;
    TrustTestCa trust;
    ServiceStandIn server;
    QString base;
    // Tokens the server accepts in the access_token query item: the user's and those of the two
    // pages that may publish. The "x" of the Viewer page is left out.
    QStringList tokens{QString::fromLatin1(kUserToken), QStringLiteral("page-tok-1"), QStringLiteral("page-tok-2")};
};

TEST_F(FacebookPublisherTest, RedirectNeedsTheSignInsState)
{
    struct Row {
        const char* name;
        const char* fragment; // %S: the sign-in's state
        bool signedIn;
    } rows[] = {
        {"token and matching state", "#access_token=fresh&expires_in=5183999&state=%S", true},
        {"token and another state", "#access_token=fresh&expires_in=5183999&state=6f1c2a9e-0000-4000-8000-000000000000",
         false},
        {"token without state", "#access_token=fresh&expires_in=5183999", false},
        {"refusal", "?error=access_denied&error_reason=user_denied&state=%S", false},
    };
    // The server accepts this token in all rows, so the rows that carry it with a wrong or absent
    // state can fail on the state alone and not on a refused token.
    tokens << QStringLiteral("fresh");
    for (const Row& r : rows) {
        // The first row stores its token. Without this the next round would start signed in and
        // the sign-in page would not open.
        env.secrets.removeGroup(QStringLiteral("Facebook"));
        auto d = open(false, FacebookPublisher::SigningIn);
        ASSERT_EQ(d->state(), FacebookPublisher::SigningIn) << r.name << ": a refused /me opens the sign-in page";
        const QUrl page = lastView()->loads.back();
        EXPECT_EQ(page.path(), QStringLiteral("/dialog/oauth"));
        const QUrlQuery q(page);
        const QString nonce = q.queryItemValue(QStringLiteral("state"));
        EXPECT_EQ(q.queryItems().last().first, QStringLiteral("state"));
        // 36 characters is a UUID without braces: 32 hex digits and 4 hyphens. The foreign state
        // in the second row has the same length, so it can be told apart by its value only.
        EXPECT_EQ(nonce.size(), 36);
        // Plays the service's redirect back to the application. %S becomes the state just read
        // from the sign-in page; rows without it are sent unchanged. The refusal row carries the
        // right state, but in the query and with no token, and must still end logged out.
        lastView()->navigate(QUrl(base + QStringLiteral("/connect/login_success.html") +
                                  QString::fromLatin1(r.fragment).replace(QStringLiteral("%S"), nonce)));
        spinUntil([&] { return d->state() == FacebookPublisher::Ready || d->state() == FacebookPublisher::LoggedOut; });
        QString stored;
        const bool has = env.secrets.get(QStringLiteral("Facebook"), QStringLiteral("auth_token"), &stored);
        if (r.signedIn) {
            EXPECT_EQ(d->state(), FacebookPublisher::Ready) << r.name;
            EXPECT_EQ(stored, QStringLiteral("fresh"));
        } else {
            EXPECT_EQ(d->state(), FacebookPublisher::LoggedOut) << r.name;
            EXPECT_EQ(d->errorText(), QStringLiteral("Can't get access token")) << r.name;
            EXPECT_FALSE(has) << r.name << ": nothing stored";
            EXPECT_EQ(d->form().textLabel->text(), QStringLiteral("An error occurred!"));
        }
    }
}

// The scope depends on the stored bits. With 0, nothing known yet, the page permissions are asked
// for; with 31 they are asked for again; with 7 | 8 = 15 just one of the two page bits is set, and
// both page permissions are dropped from the request.
TEST_F(FacebookPublisherTest, ScopeAskedFor)
{
    struct Row {
        const char* name;
        quint32 stored;
        const char* scope;
    } rows[] = {
        {"first sign-in", 0, "publish_actions,user_photos,manage_pages,publish_pages"},
        {"page permission declined", 7 | 8, "publish_actions,user_photos"},
        {"both page bits", 31, "publish_actions,user_photos,manage_pages,publish_pages"},
    };
    for (const Row& r : rows) {
        setPermissions(r.stored);
        auto d = open(false, FacebookPublisher::SigningIn);
        ASSERT_EQ(d->state(), FacebookPublisher::SigningIn) << r.name;
        const QUrlQuery q(lastView()->loads.back());
        // Full decoding makes the comparison independent of whether the commas were
        // percent-encoded.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QString::fromLatin1(r.scope)) << r.name;
        EXPECT_EQ(q.queryItemValue(QStringLiteral("client_id")), QStringLiteral("123456789012345"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("response_type")), QStringLiteral("token"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                  base + QStringLiteral("/connect/login_success.html"));
        EXPECT_FALSE(q.hasQueryItem(QStringLiteral("auth_type"))) << r.name;
    }
}

TEST_F(FacebookPublisherTest, RerequestOnceAfterAPermissionRefusal)
{
    // Here /me still accepts the token and just the permission check is refused, which leads to
    // NeedPermissions instead of a plain sign-in.
    server.route("GET", QStringLiteral("/v2.9/me/permissions"),
                 {403, {}, "{\"error\": {\"code\": 200, \"message\": \"Permissions error\"}}", 0, false});
    auto d = open(true, FacebookPublisher::NeedPermissions);
    ASSERT_EQ(d->state(), FacebookPublisher::NeedPermissions);
    EXPECT_TRUE(d->form().btnLogin->isVisibleTo(d.get()));
    d->form().btnLogin->click();
    // Checked straight after the click with no spinning: from NeedPermissions the sign-in page
    // opens at once, without another request to wait for.
    ASSERT_EQ(d->state(), FacebookPublisher::SigningIn);
    EXPECT_EQ(QUrlQuery(lastView()->loads.back()).queryItemValue(QStringLiteral("auth_type")), QStringLiteral("rerequest"));
    // The next Login checks the token again and then asks without it.
    d->form().btnLogin->click();
    // The token is still good and the permissions are still refused, so the check ends in
    // NeedPermissions again, and the Login after it loads the second page, with rerequest once
    // more.
    spinUntil([&] { return d->state() == FacebookPublisher::NeedPermissions; });
    d->form().btnLogin->click();
    EXPECT_EQ(QUrlQuery(lastView()->loads.back()).queryItemValue(QStringLiteral("auth_type")), QStringLiteral("rerequest"));
    // From here the token itself is refused, so the next sign-in page comes from a failed /me and
    // not from a permission refusal, and carries no auth_type.
    server.route("GET", QStringLiteral("/v2.9/me"), {401, {}, "{}", 0, false});
    d->form().btnLogin->click();
    // The state is already SigningIn when the button is clicked, so the state alone would end the
    // wait too early. The third page load shows that the token check has finished: two pages were
    // opened by the clicks before.
    spinUntil([&] { return d->state() == FacebookPublisher::SigningIn && lastView()->loads.size() >= 3; });
    EXPECT_FALSE(QUrlQuery(lastView()->loads.back()).hasQueryItem(QStringLiteral("auth_type")));
}

// Each granted name sets one bit, and the sum is both kept in the dialog and written to the
// settings. Ready needs the lowest three: public_profile and publish_actions alone give 3,
// user_photos adds 4 to make 7, and the two page permissions add 8 and 16 to make 31.
TEST_F(FacebookPublisherTest, PermissionBits)
{
    struct Row {
        const char* name;
        QByteArray reply;
        quint32 bits;
        FacebookPublisher::ePublisherState state;
    } rows[] = {
        {"required only", permissionsReply(kRequired), 7, FacebookPublisher::Ready},
        {"all five", permissionsReply(kAll), 31, FacebookPublisher::Ready},
        {"declined photos", permissionsReply({"public_profile", "publish_actions"}, {"user_photos"}), 3,
         FacebookPublisher::NeedPermissions},
        {"unknown names set nothing", permissionsReply({"public_profile", "email", "publish_actions"}), 3,
         FacebookPublisher::NeedPermissions},
        {"status compared by case", "{\"data\": [{\"permission\": \"user_photos\", \"status\": \"Granted\"}]}", 0,
         FacebookPublisher::NeedPermissions},
    };
    // The row with all five permissions goes on to ask for the managed pages. An empty list lets
    // it reach Ready without waiting for page albums.
    server.route("GET", QStringLiteral("/v2.9/me/accounts"), {200, {}, "{\"data\": []}", 0, false});
    for (const Row& r : rows) {
        server.route("GET", QStringLiteral("/v2.9/me/permissions"), {200, {}, r.reply, 0, false});
        auto d = open(true, r.state);
        EXPECT_EQ(d->state(), r.state) << r.name;
        EXPECT_EQ(d->permissions(), r.bits) << r.name;
        EXPECT_EQ(publishStore().value(QStringLiteral("Facebook/permissions")).toUInt(), r.bits) << r.name;
        publishStore().sync();
    }
}

TEST_F(FacebookPublisherTest, AlbumsWithoutPages)
{
    // Four albums, each with its own reason: a1 has no type and is kept, a2 does not allow uploads
    // and is dropped, a3 is of type app and is dropped, a4 is normal and its escaped name must be
    // decoded to "Café".
    server.route("GET", QStringLiteral("/v2.9/me/albums"),
                 {200, {},
                  "{\"data\": [{\"can_upload\": true, \"id\": \"a1\", \"name\": \"Trips\"},"
                  " {\"can_upload\": false, \"id\": \"a2\", \"name\": \"Profile Pictures\"},"
                  " {\"can_upload\": true, \"id\": \"a3\", \"name\": \"App\", \"type\": \"app\"},"
                  " {\"can_upload\": true, \"id\": \"a4\", \"name\": \"Caf\\u00e9\", \"type\": \"normal\"}]}",
                  0, false});
    auto d = open(true, FacebookPublisher::Ready);
    ASSERT_EQ(d->state(), FacebookPublisher::Ready);
    // The first entry does not come from the reply; the dialog puts it ahead of the user's albums.
    EXPECT_EQ(comboTexts(d->form().comboBox), (QStringList{"OMBRI Software Photos", "Trips", QString::fromUtf8("Caf\xc3\xa9")}));
    EXPECT_FALSE(d->pageCombo()->isVisibleTo(d.get()));
    EXPECT_EQ(d->form().usernameLabel->text(), QStringLiteral("You've signed in as  Jane"));
    // With the bits at 7 there is no page permission, so the page list must not even be requested.
    EXPECT_EQ(server.count("GET", "/v2.9/me/accounts"), 0);
    const StandInRequest* albums = last(QStringLiteral("/v2.9/me/albums"));
    ASSERT_NE(albums, nullptr);
    EXPECT_EQ(QUrlQuery(albums->query).queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded),
              QStringLiteral("can_upload,id,name,type"));
}

// Adds a user with all five permissions and three pages. Bakery and Band list CREATE_CONTENT and
// are offered; Viewer has BASIC_ADMIN alone and is left out.
class PagesTest : public FacebookPublisherTest {
protected:
    void SetUp() override
    {
        FacebookPublisherTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the
        // routes below would be set on a server that was never started.
        if (IsSkipped())
            return;
        server.route("GET", QStringLiteral("/v2.9/me/permissions"), {200, {}, permissionsReply(kAll), 0, false});
        server.route("GET", QStringLiteral("/v2.9/me/accounts"),
                     {200, {},
                      "{\"data\": [{\"name\": \"Bakery\", \"id\": \"p1\", \"access_token\": \"page-tok-1\", \"perms\": "
                      "[\"ADMINISTER\", \"CREATE_CONTENT\"]}, {\"name\": \"Viewer\", \"id\": \"p3\", \"access_token\": "
                      "\"x\", \"perms\": [\"BASIC_ADMIN\"]}, {\"name\": \"Band\", \"id\": \"p2\", \"access_token\": "
                      "\"page-tok-2\", \"perms\": [\"CREATE_CONTENT\"]}]}",
                      0, false});
        server.route("GET", QStringLiteral("/v2.9/p1/albums"),
                     {200, {}, "{\"data\": [{\"can_upload\": true, \"id\": \"b1\", \"name\": \"Cakes\"}]}", 300, false});
        server.route("GET", QStringLiteral("/v2.9/p2/albums"), {200, {}, "{\"data\": []}", 600, false});
    }
};

TEST_F(PagesTest, TwoPages)
{
    auto d = open(true, FacebookPublisher::Ready);
    ASSERT_EQ(d->state(), FacebookPublisher::Ready);
    // On the user's own entry the list shows the user's albums, then a separator and the page
    // names. Choosing a page in the page box replaces it with that page's name followed by its
    // albums.
    EXPECT_EQ(comboTexts(d->form().comboBox), (QStringList{"OMBRI Software Photos", "Trips", "---", "Bakery", "Band"}));
    EXPECT_TRUE(d->pageCombo()->isVisibleTo(d.get()));
    EXPECT_EQ(comboTexts(d->pageCombo()), (QStringList{"Jane", "Bakery", "Band"}));
    EXPECT_EQ(d->form().usernameLabel->text(), QStringLiteral("Publish on behalf of "));
    const StandInRequest* p1 = last(QStringLiteral("/v2.9/p1/albums"));
    ASSERT_NE(p1, nullptr);
    // A page's albums are read, and later its photos posted, with the page's own token from the
    // accounts reply, not with the user's.
    EXPECT_EQ(QUrlQuery(p1->query).queryItemValue(QStringLiteral("access_token")), QStringLiteral("page-tok-1"));
    EXPECT_EQ(server.count("GET", "/v2.9/p3/albums"), 0);
    d->pageCombo()->setCurrentIndex(1);
    EXPECT_EQ(comboTexts(d->form().comboBox), (QStringList{"Bakery", "Cakes"}));
    d->form().comboBox->setCurrentIndex(1);
    d->form().btnUpload->click();
    server.route("POST", QStringLiteral("/v2.9/b1/photos"), {200, {}, "{\"id\": \"5\"}", 0, false});
    spinUntil([&] { return d->state() == FacebookPublisher::Published || d->state() == FacebookPublisher::LoggedOut; });
    const StandInRequest* up = last(QStringLiteral("/v2.9/b1/photos"));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(QUrlQuery(up->query).queryItemValue(QStringLiteral("access_token")), QStringLiteral("page-tok-1"));
    // The last choice is remembered by name, not by id: "Bakery" and "Cakes" rather than p1 and
    // b1.
    QString page, album;
    env.secrets.get(QStringLiteral("Facebook"), QStringLiteral("last_page"), &page);
    env.secrets.get(QStringLiteral("Facebook"), QStringLiteral("last_album"), &album);
    EXPECT_EQ(page, QStringLiteral("Bakery"));
    EXPECT_EQ(album, QStringLiteral("Cakes"));
}

// The dialog counts the page album lists it still waits for and becomes Ready at zero. A reply
// that isn't one of them, finishing on the shared network manager meanwhile, must not lower the
// count from 2 or move the state.
TEST_F(PagesTest, AForeignReplyDuringThePageListsChangesNothing)
{
    server.route("GET", QStringLiteral("/news"), {200, {}, "{\"data\": []}", 0, false});
    auto d = open(true, FacebookPublisher::GettingPageAlbums);
    ASSERT_EQ(d->state(), FacebookPublisher::GettingPageAlbums);
    const int pending = d->pendingAlbumLists();
    EXPECT_EQ(pending, 2);
    // The QPointer turns null if the reply is deleted elsewhere, which keeps both the wait below
    // and the delete at the end valid.
    QPointer<QNetworkReply> news = Publish::SharedNetworkManager()->get(QNetworkRequest(server.url("/news")));
    spinUntil([&] { return news && news->isFinished(); });
    EXPECT_EQ(d->pendingAlbumLists(), pending);
    EXPECT_EQ(d->state(), FacebookPublisher::GettingPageAlbums);
    spinUntil([&] { return d->state() == FacebookPublisher::Ready; });
    EXPECT_EQ(d->state(), FacebookPublisher::Ready);
    EXPECT_EQ(d->pendingAlbumLists(), 0);
    delete news;
}

// A custom album is created first, and the id in the reply, n1, names the path the photo is posted
// to. Album and page are remembered only if that worked; an error status and a 200 with an empty
// id both count as failure.
TEST_F(FacebookPublisherTest, NewAlbumStoredOnlyOnceCreated)
{
    struct Row {
        const char* name;
        StandInReply reply;
        bool stored;
    } rows[] = {
        {"created", {200, {}, "{\"id\": \"n1\"}", 0, false}, true},
        {"refused", {500, {}, "{}", 0, false}, false},
        {"no id", {200, {}, "{\"id\": \"\"}", 0, false}, false},
    };
    server.route("POST", QStringLiteral("/v2.9/n1/photos"), {200, {}, "{\"id\": \"6\"}", 0, false});
    for (const Row& r : rows) {
        // Drops the album and page stored by the row before. Otherwise the failing rows would find
        // the names left by the successful one.
        env.secrets.removeGroup(QStringLiteral("Facebook"));
        // The 100 in the path is the user id from the /me reply.
        server.route("POST", QStringLiteral("/v2.9/100/albums"), r.reply);
        auto d = open(true, FacebookPublisher::Ready);
        ASSERT_EQ(d->state(), FacebookPublisher::Ready);
        d->form().albumCheckBox->setChecked(true);
        // Left empty on purpose: the dialog must then fall back to the name "New Album".
        d->form().comboBox->setEditText(QString());
        d->form().btnUpload->click();
        spinUntil([&] { return d->state() == FacebookPublisher::Published || d->state() == FacebookPublisher::LoggedOut; });
        const StandInRequest* create = last(QStringLiteral("/v2.9/100/albums"));
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(create->header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        const QUrlQuery form(QString::fromUtf8(create->body));
        // QUrlQuery does not turn a plus sign into a space, so this passes only if the space in
        // the name was sent as %20.
        EXPECT_EQ(form.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), QStringLiteral("New Album"));
        EXPECT_EQ(form.queryItemValue(QStringLiteral("privacy"), QUrl::FullyDecoded), QStringLiteral("{'value':'EVERYONE'}"));
        QString album;
        // The returned flag tells whether an entry exists, and that is what is compared. The text
        // read into album is not used, so the same variable serves for both keys.
        EXPECT_EQ(env.secrets.get(QStringLiteral("Facebook"), QStringLiteral("last_album"), &album), r.stored) << r.name;
        EXPECT_EQ(env.secrets.get(QStringLiteral("Facebook"), QStringLiteral("last_page"), &album), r.stored) << r.name;
        EXPECT_EQ(d->state(), r.stored ? FacebookPublisher::Published : FacebookPublisher::LoggedOut) << r.name;
        if (!r.stored)
            EXPECT_EQ(d->errorText(), QStringLiteral("Can't create custom album"));
    }
}

TEST_F(FacebookPublisherTest, UploadFormCaptionAndShow)
{
    struct Row {
        const char* name;
        QString image;
        QByteArray reply;
        const char* fileName;
        const char* link; // empty: Show hidden
    } rows[] = {
        {"named, with an id", QStringLiteral("IMG_7"), "{\"id\": \"99\", \"post_id\": \"1_99\"}", "IMG_7.jpeg",
         "http://photos.example/photo.php?fbid=99"},
        {"no name, no id", QString(), "{\"post_id\": \"1\"}", "Image.jpeg", ""},
    };
    for (const Row& r : rows) {
        // Forgets the album used in the row before, so that the first entry is preselected again,
        // as checked below.
        env.secrets.removeGroup(QStringLiteral("Facebook"));
        server.route("POST", QStringLiteral("/v2.9/a1/photos"), {200, {}, r.reply, 0, false});
        auto d = open(true, FacebookPublisher::Ready, r.image);
        ASSERT_EQ(d->state(), FacebookPublisher::Ready);
        EXPECT_EQ(d->form().comboBox->currentText(), QStringLiteral("OMBRI Software Photos"));
        d->form().comboBox->setCurrentIndex(1);
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // "e" would become part of \x9f. The ampersand and the tag must arrive as typed, neither
        // escaped nor stripped.
        d->form().textEdit->setPlainText(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 & <b>"));
        d->form().btnUpload->click();
        spinUntil([&] { return d->state() == FacebookPublisher::Published || d->state() == FacebookPublisher::LoggedOut; });
        ASSERT_EQ(d->state(), FacebookPublisher::Published) << r.name << " " << d->errorText().toStdString();
        const StandInRequest* up = last(QStringLiteral("/v2.9/a1/photos"));
        ASSERT_NE(up, nullptr);
        EXPECT_EQ(up->header("content-type"),
                  "multipart/form-data; boundary=" + QByteArray(Publish::kMultipartBoundary));
        std::vector<MultipartPart> parts;
        QString error;
        ASSERT_TRUE(ParseMultipart(up->body, Publish::kMultipartBoundary, &parts, &error)) << error.toStdString();
        // The order matters as well: caption, submit field, then the picture. An unnamed picture
        // is sent as Image.jpeg.
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0].name, QByteArray("message"));
        EXPECT_EQ(parts[0].data, QByteArray("Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 & <b>"));
        EXPECT_EQ(parts[1].name, QByteArray("submit"));
        EXPECT_EQ(parts[1].data, QByteArray("Upload"));
        EXPECT_EQ(parts[2].name, QByteArray("source"));
        EXPECT_EQ(parts[2].fileName, QByteArray(r.fileName)) << r.name;
        EXPECT_EQ(parts[2].headers.value("content-type"), QByteArray("image/jpeg"));
        // The bytes sent must equal the ones the dialog holds, and they must decode to a 64 by 48
        // picture.
        EXPECT_TRUE(parts[2].data == d->imageData());
        EXPECT_EQ(QImage::fromData(parts[2].data).size(), QSize(64, 48));
        // Show needs the photo's id. The first row's link ends in 99, from "id" and not from the
        // "post_id" 1_99; a reply with just a post_id still counts as published but leaves the
        // button hidden.
        EXPECT_EQ(d->form().btnEdit->isVisibleTo(d.get()), *r.link != 0) << r.name;
        OpenedLinks links;
        d->form().btnEdit->click();
        if (*r.link) {
            ASSERT_EQ(links.urls.size(), 1);
            EXPECT_EQ(links.urls[0], QUrl(QString::fromLatin1(r.link)));
        }
    }
}

// A 200 reply with a body that isn't valid JSON counts as a failure of the step that asked for it.
// Albums and permissions end logged out with their own message, while for /me it acts like a
// refused token: the sign-in page opens and no error is shown.
TEST_F(FacebookPublisherTest, RepliesThatDoNotParseFailTheirState)
{
    struct Row {
        const char* name;
        const char* path;
        QByteArray good;
        FacebookPublisher::ePublisherState state;
        const char* error;
    } rows[] = {
        {"album list", "/v2.9/me/albums", "{\"data\": []}", FacebookPublisher::LoggedOut, "Can't get albums"},
        {"permissions", "/v2.9/me/permissions", permissionsReply(kRequired), FacebookPublisher::LoggedOut,
         "Can't check permissions"},
        {"user", "/v2.9/me", "{\"name\": \"Jane\", \"id\": \"100\"}", FacebookPublisher::SigningIn, ""},
    };
    for (const Row& r : rows) {
        // The colon after "data" is left out, so the body does not parse although the status is
        // 200.
        server.route("GET", QString::fromLatin1(r.path), {200, {}, "{\"data\" [1]}", 0, false});
        auto d = open(true, r.state);
        EXPECT_EQ(d->state(), r.state) << r.name;
        EXPECT_EQ(d->errorText(), QString::fromLatin1(r.error)) << r.name;
        // Puts the good reply back, so that the next row meets its own broken reply and not this
        // one.
        server.route("GET", QString::fromLatin1(r.path), {200, {}, r.good, 0, false});
    }
}

} // namespace

} // namespace FacebookPublisherTestFile
