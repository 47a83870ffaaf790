// The Google photo-album publisher against the local HTTPS stand-in: the
// token refresh and the first sign-in, the code read only from the refused
// redirect and only with the sign-in's state, the album feed (the program's
// album adopted or created, typed albums and foreign feed addresses left out),
// the multipart/related upload with its Atom entry, the Show link, closed
// connections and document type declarations.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDomDocument>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>

#include "publish/PicasaPublisher.h"
#include "publish/PublishHelpers.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/PublisherTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"

namespace PicasaPublisherTestFile {

using namespace Ombri;
using namespace PublishTest;
using Publish::PicasaPublisher;

namespace {

// Plays the whole service for one publisher. The HTTPS server answers the token, user, album and
// upload requests, and two plain listeners count connections that must not happen: callback sits
// at the redirect address, elsewhere on a port that a foreign feed entry names. A test adjusts the
// routes, calls open() to run the sign-in up to a wanted state, and then checks the dialog, the
// stored secrets and the recorded requests.
class PicasaPublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without certificates the HTTPS server can't be used, so the test is skipped before
        // anything starts; GTEST_SKIP returns from SetUp at once.
        if (!testCertificates().ok)
            GTEST_SKIP() << testCertificates().reason.toStdString();
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(callback.start());
        ASSERT_TRUE(elsewhere.start());
        // The ports are read after the servers have started, and the configuration and the routes
        // below are built from these addresses, so the order of these steps matters.
        base = server.url(QString()).toString();
        redirect = QStringLiteral("http://127.0.0.1:%1").arg(callback.port());
        // The sign-in, token, user and data addresses are all the same server, so requests are
        // told apart by method and path alone. The photo page and the schema have names of their
        // own, which shows in the links and the XML where each setting is used.
        configure(QStringLiteral("Google+"), {{QStringLiteral("ClientId"), QStringLiteral("123456789012.apps.example")},
                                              {QStringLiteral("ClientSecret"), QStringLiteral("abcdefghijklmnopqrstuvwx")},
                                              {QStringLiteral("AuthUrl"), base},
                                              {QStringLiteral("TokenUrl"), base},
                                              {QStringLiteral("UserInfoUrl"), base},
                                              {QStringLiteral("DataUrl"), base},
                                              {QStringLiteral("PhotoPageUrl"), QStringLiteral("https://photos.example")},
                                              {QStringLiteral("SchemaUrl"), QStringLiteral("http://schemas.example")},
                                              {QStringLiteral("RedirectUrl"), redirect},
                                              {QStringLiteral("CookieDomains"), QStringLiteral(".photos.test,.g.test")}});
        defaultRoutes();
    }

    void defaultRoutes()
    {
        // The token endpoint has to be open, since the access token comes from there. Any other
        // request must carry "acc-1" in its query, the token that both successful replies below
        // hand out.
        server.authorised = [](const StandInRequest& r) {
            return r.path == QLatin1String("/o/oauth2/token") ||
                   QUrlQuery(r.query).queryItemValue(QStringLiteral("access_token")) == QLatin1String("acc-1");
        };
        server.route("POST", QStringLiteral("/o/oauth2/token"), [](const StandInRequest& r) {
            const QUrlQuery form(QString::fromUtf8(r.body));
            auto value = [&](const char* k) { return form.queryItemValue(QString::fromLatin1(k), QUrl::FullyDecoded); };
            const bool client = value("client_id") == QLatin1String("123456789012.apps.example") &&
                                value("client_secret") == QLatin1String("abcdefghijklmnopqrstuvwx");
            // This reply has no new refresh token, so the stored "ref-1" is the one to keep.
            if (client && value("grant_type") == QLatin1String("refresh_token") && value("refresh_token") == QLatin1String("ref-1"))
                return StandInReply{200, {}, "{\"access_token\": \"acc-1\", \"expires_in\": 3600}", 0, false};
            // The first sign-in does return a refresh token, and CodeRedirects expects to find
            // "ref-new" stored afterwards.
            if (client && value("grant_type") == QLatin1String("authorization_code") && value("code") == QLatin1String("code-1"))
                return StandInReply{200, {}, "{\"access_token\": \"acc-1\", \"refresh_token\": \"ref-new\"}", 0, false};
            // A wrong client, an empty or unknown refresh token and a wrong code all end here,
            // which is how the tests bring up the sign-in page.
            return StandInReply{400, {}, "{\"error\": \"invalid_grant\"}", 0, false};
        });
        server.route("GET", QStringLiteral("/oauth2/v1/userinfo"), {200, {}, "{\"id\": \"u7\", \"name\": \"Jane\"}", 0, false});
        setFeed(entry("Holidays", "h1") + entry("OMBRI Software", "o1"));
        // The photo's id is the last part of this entry id; the Show link in the upload test ends
        // in the same "p9".
        server.route("POST", QStringLiteral("/data/feed/api/user/u7/albumid/o1"),
                     {201, {},
                      "<entry xmlns='http://www.w3.org/2005/Atom'><id>" + base.toUtf8() +
                          "/data/entry/api/user/u7/albumid/o1/photoid/p9</id></entry>",
                      0, false});
    }

    // Builds one album of the feed. A default argument can't use the member base, so an empty
    // feedBase stands for it. An empty type leaves the albumType element out, which marks a plain
    // album. The title goes in unescaped and must already be valid XML text.
    QByteArray entry(const char* title, const char* id, const char* type = "", QString feedBase = QString()) const
    {
        if (feedBase.isEmpty())
            feedBase = base;
        QByteArray e = "<entry><id>" + feedBase.toUtf8() + "/data/entry/api/user/u7/albumid/" + id + "</id><title>" +
                       title + "</title><gphoto:id>" + id + "</gphoto:id>";
        if (*type)
            e += QByteArray("<gphoto:albumType>") + type + "</gphoto:albumType>";
        return e + "</entry>";
    }

    // The gphoto namespace is the configured SchemaUrl with "/photos/2007" added, so the two have
    // to change together. AlbumFeeds calls this once for each row and counts on the newest feed
    // being served.
    void setFeed(const QByteArray& entries)
    {
        server.route("GET", QStringLiteral("/data/feed/api/user/u7"),
                     {200, {},
                      "<?xml version='1.0'?><feed xmlns='http://www.w3.org/2005/Atom' "
                      "xmlns:gphoto='http://schemas.example/photos/2007'>" + entries + "</feed>",
                      0, false});
    }

    // Starts a fresh publisher and waits for the wanted state. The wait also ends at LoggedOut, so
    // that a failed sign-in shows up at once and not after the full waiting time; the caller must
    // therefore check the state itself. The dialog has no parent, which leaves the returned
    // pointer as its sole owner.
    std::unique_ptr<PicasaPublisher> open(const QString& refresh, PicasaPublisher::ePublisherState until,
                                          const QString& name = QStringLiteral("IMG_3"))
    {
        // Tests open several publishers in a row, so tokens and the default album stored by the
        // one before are removed first. An empty refresh argument then means that no token is
        // stored.
        env.secrets.removeGroup(QStringLiteral("Google+"));
        if (!refresh.isEmpty())
            env.secrets.put(QStringLiteral("Google+"), QStringLiteral("refresh_token"), refresh);
        std::unique_ptr<PicasaPublisher> d(new PicasaPublisher(nullptr, QString()));
        d->SetDataSource(name, Document::shared_ptr<Document::MetaData>(), smallPyramid());
        d->show();
        spinUntil([&] { return d->state() == until || d->state() == PicasaPublisher::LoggedOut; });
        return d;
    }

    QString stored(const char* key)
    {
        QString v;
        env.secrets.get(QStringLiteral("Google+"), QString::fromLatin1(key), &v);
        return v;
    }

    // Members are built in this order and destroyed in reverse, so the environment and the trusted
    // test authority are there before the servers and outlast them.
    FakeEnvironment env;
    TrustTestCa trust;
    ServiceStandIn server;
    PlainListener callback, elsewhere;
    QString base, redirect;
};

TEST_F(PicasaPublisherTest, StoredRefreshTokenSkipsTheSignInPage)
{
    auto d = open(QStringLiteral("ref-1"), PicasaPublisher::Ready);
    ASSERT_EQ(d->state(), PicasaPublisher::Ready);
    // Either the view has loaded nothing or its last load was an empty address; both mean that no
    // page is showing.
    EXPECT_TRUE(lastView()->loads.empty() || lastView()->loads.back().isEmpty()) << "no sign-in page";
    ASSERT_FALSE(server.requests.empty());
    const QUrlQuery form(QString::fromUtf8(server.requests[0].body));
    // The whole list is compared, so an extra field or another order fails as well as a wrong
    // value.
    EXPECT_EQ(form.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"client_id", "123456789012.apps.example"},
                                              {"client_secret", "abcdefghijklmnopqrstuvwx"},
                                              {"refresh_token", "ref-1"},
                                              {"grant_type", "refresh_token"}}));
    EXPECT_EQ(server.requests[0].header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(d->form().usernameLabel->text(), QStringLiteral("You've signed in as  Jane"));
    EXPECT_EQ(stored("default_album"), QStringLiteral("o1")) << "the program's album adopted";
    EXPECT_EQ(server.count("POST", "/data/feed/api/user/u7"), 0) << "no album created";
    EXPECT_EQ(d->form().comboBox->count(), 2);
    EXPECT_EQ(d->form().comboBox->currentText(), QStringLiteral("OMBRI Software"));
}

TEST_F(PicasaPublisherTest, RefusedOrMissingRefreshTokenOpensTheSignInPage)
{
    // With no stored token the refresh request is still sent, with an empty value, and the refusal
    // leads to the sign-in page just as it does for a revoked token.
    for (const char* refresh : {"", "revoked"}) {
        server.requests.clear();
        auto d = open(QString::fromLatin1(refresh), PicasaPublisher::SigningIn);
        ASSERT_EQ(d->state(), PicasaPublisher::SigningIn) << refresh;
        EXPECT_EQ(QUrlQuery(QString::fromUtf8(server.requests[0].body)).queryItemValue(QStringLiteral("refresh_token")),
                  QString::fromLatin1(refresh));
        const QUrl page = lastView()->loads.back();
        EXPECT_EQ(page.path(), QStringLiteral("/o/oauth2/auth"));
        const QUrlQuery q(page);
        EXPECT_EQ(q.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("client_id")), QStringLiteral("123456789012.apps.example"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), redirect);
        // The scope is two addresses joined by "+". QUrlQuery does not turn a "+" into a space, so
        // it is compared as it stands.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                  base + QStringLiteral("/data/+") + base + QStringLiteral("/auth/userinfo.profile"));
        EXPECT_EQ(q.queryItems().last().first, QStringLiteral("state"));
        // The length is that of a UUID without braces: 32 digits and 4 hyphens.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("state")).size(), 36);
    }
}

TEST_F(PicasaPublisherTest, CodeRedirects)
{
    // The third row has a state of the right form but the wrong value, so checking its presence or
    // length would not be enough. The last row has a correct code and state, and differs from the
    // first only in the way the address reaches the publisher.
    struct Row {
        const char* name;
        const char* query; // %S: the sign-in's state
        bool refused;      // through the view's refused navigation
        bool exchanged;
    } rows[] = {
        {"code and state", "/?code=code-1&state=%S", true, true},
        {"no code", "/?error=access_denied&state=%S", true, false},
        {"code and another state", "/?code=code-1&state=11111111-2222-4333-8444-555555555555", true, false},
        {"code without state", "/?code=code-1", true, false},
        {"code in a page the view showed", "/?code=code-1&state=%S", false, false},
    };
    for (const Row& r : rows) {
        server.requests.clear();
        auto d = open(QString(), PicasaPublisher::SigningIn);
        ASSERT_EQ(d->state(), PicasaPublisher::SigningIn);
        // The state is read from the page just opened, because each row has a publisher of its
        // own. It has to replace "%S" before the address is parsed, as "%S" is not a valid escape.
        const QString nonce = QUrlQuery(lastView()->loads.back()).queryItemValue(QStringLiteral("state"));
        const QUrl back(redirect + QString::fromLatin1(r.query).replace(QStringLiteral("%S"), nonce));
        if (r.refused)
            lastView()->navigate(back);
        else
            lastView()->load(back);
        // The last row expects that nothing happens, so its wait runs to the end and is kept to a
        // tenth of the others.
        spinUntil([&] { return d->state() == PicasaPublisher::Ready || d->state() == PicasaPublisher::LoggedOut; }, r.refused ? 15000 : 1500);
        // The refresh attempt goes to the same path, so the grant type decides what counts as an
        // exchange.
        int exchanges = 0;
        for (const StandInRequest& req : server.requests)
            exchanges += req.path == QLatin1String("/o/oauth2/token") &&
                         QUrlQuery(QString::fromUtf8(req.body)).queryItemValue(QStringLiteral("grant_type")) ==
                             QLatin1String("authorization_code");
        EXPECT_EQ(exchanges, r.exchanged ? 1 : 0) << r.name;
        if (r.exchanged) {
            EXPECT_EQ(d->state(), PicasaPublisher::Ready) << r.name;
            EXPECT_EQ(stored("refresh_token"), QStringLiteral("ref-new"));
            // The list was cleared before open(), so request 0 is the refused refresh and request
            // 1 the exchange of the code.
            const QUrlQuery form(QString::fromUtf8(server.requests[1].body));
            EXPECT_EQ(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), redirect);
        } else if (r.refused) {
            EXPECT_EQ(d->state(), PicasaPublisher::LoggedOut) << r.name;
            // A wrong or missing state gives the same error as a missing code: the code is dropped
            // before it can be sent.
            EXPECT_EQ(d->errorText(), QStringLiteral("authCode is empty")) << r.name;
        } else {
            EXPECT_EQ(d->state(), PicasaPublisher::SigningIn) << r.name << ": the shown page is not read";
        }
        // A listener is running at the redirect address, so a connection there would be counted.
        // The code has to be taken from the address without opening it.
        EXPECT_EQ(callback.connections, 0) << r.name;
    }
}

TEST_F(PicasaPublisherTest, AlbumFeeds)
{
    // The host is the server's own and just the port differs, so comparing hosts alone would let
    // this address through.
    const QString other = QStringLiteral("https://127.0.0.1:%1").arg(elsewhere.port());
    // In the third row the program's album has a type: it is found by its title, so no second one
    // is created, but it is still not offered for upload. In the second row the created album is
    // offered after those of the feed.
    struct Row {
        const char* name;
        QByteArray entries;
        bool creates;
        QStringList offered;
    } rows[] = {
        {"own album by title", entry("Holidays", "h1") + entry("OMBRI Software", "o1"), false,
         {"Holidays", "OMBRI Software"}},
        {"no own album", entry("Holidays", "h1"), true, {"Holidays", "OMBRI Software"}},
        {"typed albums left out", entry("Holidays", "h1") + entry("Blog", "b1", "Blogger") + entry("OMBRI Software", "o1", "ScrapBook"),
         false, {"Holidays"}},
        {"feed on another port", entry("Stolen", "s1", "", other) + entry("OMBRI Software", "o1"), false,
         {"OMBRI Software"}},
    };
    // The route is the same for all rows, but only the row without an album of the program may
    // reach it. The reply binds gphoto to another namespace than the feed does, and the id "n5"
    // must still be stored.
    server.route("POST", QStringLiteral("/data/feed/api/user/u7"),
                 {201, {},
                  "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gphoto='x'><id>" + base.toUtf8() +
                      "/data/entry/api/user/u7/albumid/n5</id><title>OMBRI Software</title><gphoto:id>n5</gphoto:id></entry>",
                  0, false});
    for (const Row& r : rows) {
        server.requests.clear();
        setFeed(r.entries);
        auto d = open(QStringLiteral("ref-1"), PicasaPublisher::Ready);
        ASSERT_EQ(d->state(), PicasaPublisher::Ready) << r.name << " " << d->errorText().toStdString();
        QStringList titles;
        for (const auto& a : d->albums())
            titles << a.title;
        EXPECT_EQ(titles, r.offered) << r.name;
        EXPECT_EQ(server.count("POST", "/data/feed/api/user/u7"), r.creates ? 1 : 0) << r.name;
        if (r.creates) {
            EXPECT_EQ(stored("default_album"), QStringLiteral("n5"));
            const StandInRequest* create = nullptr;
            for (const StandInRequest& req : server.requests)
                if (req.method == "POST" && req.path == QLatin1String("/data/feed/api/user/u7"))
                    create = &req;
            QDomDocument doc;
            // The true turns on namespace processing; without it namespaceURI() would be empty and
            // elementsByTagNameNS() would find nothing.
            ASSERT_TRUE(doc.setContent(create->body, true));
            const QDomElement root = doc.documentElement();
            EXPECT_EQ(root.namespaceURI(), QStringLiteral("http://www.w3.org/2005/Atom"));
            EXPECT_EQ(root.firstChildElement(QStringLiteral("title")).text(), QStringLiteral("OMBRI Software"));
            EXPECT_EQ(root.elementsByTagNameNS(QStringLiteral("http://schemas.example/photos/2007"), QStringLiteral("access"))
                          .at(0).toElement().text(),
                      QStringLiteral("public"));
            const QDomElement category = root.firstChildElement(QStringLiteral("category"));
            EXPECT_EQ(category.attribute(QStringLiteral("term")), QStringLiteral("http://schemas.example/photos/2007#album"));
            EXPECT_EQ(category.attribute(QStringLiteral("scheme")), QStringLiteral("http://schemas.example/g/2005#kind"));
        }
        EXPECT_EQ(elsewhere.connections, 0) << r.name;
    }
}

TEST_F(PicasaPublisherTest, UploadEntryImageAndShowLink)
{
    // An image without a name must still get a title, so "Image" takes its place before the
    // ".jpeg" ending.
    struct Row {
        const char* name;
        QString image;
        const char* title;
    } rows[] = {{"named", QStringLiteral("IMG_3"), "IMG_3.jpeg"}, {"no name", QString(), "Image.jpeg"}};
    for (const Row& r : rows) {
        server.requests.clear();
        auto d = open(QStringLiteral("ref-1"), PicasaPublisher::Ready, r.image);
        ASSERT_EQ(d->state(), PicasaPublisher::Ready);
        // The "&" and "<" would make the entry invalid XML if they were written unescaped, and the
        // parse below would fail.
        d->form().textEdit->setPlainText(QStringLiteral("Fish & chips <3 >"));
        d->form().btnUpload->click();
        spinUntil([&] { return d->state() == PicasaPublisher::Published || d->state() == PicasaPublisher::LoggedOut; });
        ASSERT_EQ(d->state(), PicasaPublisher::Published) << r.name << " " << d->errorText().toStdString();
        // The upload has to be the last request, so a request sent after it would make the checks
        // below fail.
        const StandInRequest& up = server.requests.back();
        EXPECT_EQ(up.path, QStringLiteral("/data/feed/api/user/u7/albumid/o1"));
        EXPECT_EQ(up.header("content-type"), "multipart/related; boundary=" + QByteArray(Publish::kMultipartBoundary));
        const QByteArray delimiter = "--" + QByteArray(Publish::kMultipartBoundary);
        const QList<QByteArray> pieces = up.body.split('\n');
        ASSERT_TRUE(up.body.startsWith(delimiter + "\r\nContent-Type: application/atom+xml\r\n\r\n"));
        ASSERT_TRUE(up.body.endsWith("\r\n" + delimiter + "--\r\n"));
        // The four characters are the blank line that ends the first part's headers, so the
        // entry's XML starts right behind it.
        const int atomStart = up.body.indexOf("\r\n\r\n") + 4;
        // The closing delimiter has "--" where this pattern has a line break, so the match can
        // only be the border between the entry and the image.
        const int second = up.body.indexOf("\r\n" + delimiter + "\r\n", atomStart);
        ASSERT_GT(second, atomStart);
        QDomDocument doc;
        QString error;
        ASSERT_TRUE(doc.setContent(up.body.mid(atomStart, second - atomStart), true, &error)) << error.toStdString();
        EXPECT_EQ(doc.documentElement().firstChildElement(QStringLiteral("summary")).text(), QStringLiteral("Fish & chips <3 >"));
        EXPECT_EQ(doc.documentElement().firstChildElement(QStringLiteral("title")).text(), QString::fromLatin1(r.title));
        const QByteArray imageHead = "\r\n" + delimiter + "\r\nContent-Type: image/jpeg\r\n\r\n";
        const int imageStart = second + imageHead.size();
        ASSERT_EQ(up.body.mid(second, imageHead.size()), imageHead);
        // The 6 is the line break before the closing delimiter (2) and the "--" with a line break
        // after it (4). What remains must be the image, byte for byte.
        const QByteArray image = up.body.mid(imageStart, up.body.size() - imageStart - delimiter.size() - 6);
        EXPECT_TRUE(image == d->imageData());
        EXPECT_EQ(QImage::fromData(image).size(), QSize(64, 48));
        // The link is put together from the configured page address, the user id "u7", the chosen
        // album "o1" and the photo id of the upload reply.
        EXPECT_EQ(d->photoLink(), QStringLiteral("https://photos.example/photos/u7/albums/o1/p9"));
        OpenedLinks links;
        d->form().btnEdit->click();
        ASSERT_EQ(links.urls.size(), 1);
        EXPECT_EQ(links.urls[0], QUrl(QStringLiteral("https://photos.example/photos/u7/albums/o1/p9")));
        Q_UNUSED(pieces);
    }
}

TEST_F(PicasaPublisherTest, ClosedConnectionsFailTheirState)
{
    // A closed connection during the refresh counts like a refused token: the sign-in page opens
    // and no error is shown. After that step there is nothing to fall back on, so the publisher
    // logs out with a message for the step that failed.
    struct Row {
        const char* name;
        QByteArray method;
        const char* path;
        PicasaPublisher::ePublisherState state;
        const char* error;
    } rows[] = {
        {"refresh", "POST", "/o/oauth2/token", PicasaPublisher::SigningIn, ""},
        {"user info", "GET", "/oauth2/v1/userinfo", PicasaPublisher::LoggedOut, "Can't get user info"},
        {"albums", "GET", "/data/feed/api/user/u7", PicasaPublisher::LoggedOut, "Can't get albums"},
    };
    for (const Row& r : rows) {
        server.route(r.method, QString::fromLatin1(r.path), {200, {}, {}, 0, true});
        auto d = open(QStringLiteral("ref-1"), r.state);
        EXPECT_EQ(d->state(), r.state) << r.name;
        EXPECT_EQ(d->errorText(), QString::fromLatin1(r.error)) << r.name;
        // The routes are restored before the next row; a token route that still closed its
        // connections would stop the user info row at the sign-in page.
        defaultRoutes();
    }
}

TEST_F(PicasaPublisherTest, DoctypeRepliesAreRefused)
{
    // The entity would expand to the title of the program's album. The whole reply must be
    // refused, and not just read as a feed without that album, which would lead to creating one;
    // the count of zero below checks this.
    server.route("GET", QStringLiteral("/data/feed/api/user/u7"),
                 {200, {},
                  "<?xml version='1.0'?><!DOCTYPE feed [<!ENTITY a 'OMBRI Software'>]><feed "
                  "xmlns='http://www.w3.org/2005/Atom'><entry><title>&a;</title></entry></feed>",
                  0, false});
    auto d = open(QStringLiteral("ref-1"), PicasaPublisher::LoggedOut);
    EXPECT_EQ(d->state(), PicasaPublisher::LoggedOut);
    EXPECT_TRUE(d->errorText().startsWith(QStringLiteral("XML Syntax error line "))) << d->errorText().toStdString();
    EXPECT_EQ(server.count("POST", "/data/feed/api/user/u7"), 0);
}

TEST_F(PicasaPublisherTest, UploadWithoutAlbumsFails)
{
    // The typed album is recognised as the program's own, so none is created, but it is not
    // offered either. The publisher becomes Ready with nothing to upload to.
    setFeed(entry("OMBRI Software", "o1", "ScrapBook"));
    auto d = open(QStringLiteral("ref-1"), PicasaPublisher::Ready);
    ASSERT_EQ(d->state(), PicasaPublisher::Ready);
    // The slot is called directly, and the state is checked without waiting, so the failure has to
    // be reported before the call returns.
    d->OnUploadPressed();
    EXPECT_EQ(d->state(), PicasaPublisher::LoggedOut);
    EXPECT_EQ(d->errorText(), QStringLiteral("Can't upload image"));
}

} // namespace

} // namespace PicasaPublisherTestFile
