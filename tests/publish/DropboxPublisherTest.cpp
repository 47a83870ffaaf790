// The Dropbox publisher against the local HTTPS stand-in: the implicit-grant
// redirect and its state, the stored token refused or unanswered, the folder
// tree across listing pages, typed folders, the upload session's chunks put
// back together by offset, names that must reach the commit unchanged, the
// shared link and what Show opens, and sign-out.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrlQuery>

#include <map>

#include "publish/DropboxPublisher.h"
#include "publish/MakePublishDialog.h"
#include "publish/PublishHelpers.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/publish/PublisherTestSupport.h"
#include "tests/publish/ServiceStandIn.h"
#include "ui_publishui.h"

namespace DropboxPublisherTestFile {

using namespace Ombri;
using namespace PublishTest;
using Publish::DropboxPublisher;

namespace {

// Makes the protected image bytes reachable, so a test can put its own data in place of what the
// encoder produced and then watch exactly those bytes arrive at the server.
class TestDropbox : public DropboxPublisher {
public:
    TestDropbox() : DropboxPublisher(nullptr, QString()) {}
    using PublishDialog::m_imageData;
};

// Goes through QJsonDocument, so quotes and backslashes in the values are escaped here. folder()
// and listing() below paste their text as it is and leave the escaping to the caller.
QByteArray jsonReply(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The tree below `item` as "name(child,child)".
QString treeText(QTreeWidgetItem* item)
{
    QString text = item->text(0);
    // A leaf gives its bare text without brackets, so a root "/" holding A, which holds B, reads
    // "/(A(B))", while an empty root reads "/".
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << treeText(item->child(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

QByteArray folder(const char* path, const char* sharing = nullptr)
{
    QByteArray e = QByteArray("{\".tag\": \"folder\", \"path_display\": \"") + path + "\"";
    if (sharing)
        e += QByteArray(", \"sharing_info\": ") + sharing;
    return e + "}";
}

// The cursor is pasted in raw as well, so a caller can send one with escapes in it. An empty list
// of entries gives a valid listing with "entries": [].
QByteArray listing(const QList<QByteArray>& entries, const QByteArray& cursor = QByteArray(), bool more = false)
{
    QByteArray body = "{\"entries\": [";
    for (int i = 0; i < entries.size(); ++i)
        body += (i ? ", " : "") + entries[i];
    body += "], \"cursor\": \"" + cursor + "\", \"has_more\": " + (more ? "true" : "false") + "}";
    return body;
}

// An image of `size` bytes whose 64 KiB blocks all differ: one block of
// scattered words, each copy stamped with its block number in its first eight
// bytes. A chunk at a wrong offset, whole blocks or not, does not match.
constexpr int kBlock = 65536;

QByteArray scatteredBlock()
{
    QByteArray block(kBlock, Qt::Uninitialized);
    for (int i = 0; i < kBlock; i += 4) {
        // Multiplying by an odd number modulo 2^32 maps different inputs to different results, so
        // the 16384 words of the block all differ. A shift of whole words inside a block therefore
        // shows up too.
        const quint32 word = quint32(i) * 2654435761u;
        memcpy(block.data() + i, &word, 4);
    }
    return block;
}

QByteArray stampedBlocks(int size)
{
    // Built on the first call and kept, so that large images cost only copies of this block.
    static const QByteArray block = scatteredBlock();
    // The bytes start out uninitialised; the loop has to cover the size without gaps, including a
    // short last block.
    QByteArray image(size, Qt::Uninitialized);
    for (qint64 at = 0; at < size; at += kBlock) {
        // The last block may be cut short: 5000000 bytes are 76 whole blocks (4980736 bytes) and a
        // tail of 19264.
        const size_t n = size_t(std::min<qint64>(kBlock, size - at));
        memcpy(image.data() + at, block.constData(), n);
        const quint64 stamp = quint64(at / kBlock);
        // The stamp is cut to the block's length, so a tail of fewer than eight bytes is not
        // written past its end.
        memcpy(image.data() + at, &stamp, std::min(n, sizeof stamp));
    }
    return image;
}

// Whether `bytes` are those of stampedBlocks(size) from `offset` on.
bool matchesStampedBlocks(const QByteArray& bytes, qint64 offset, int size)
{
    static const QByteArray block = scatteredBlock();
    // A range reaching outside the image is refused before anything is compared. Empty `bytes` at
    // a valid offset do match, so callers check the length separately.
    if (offset < 0 || offset + bytes.size() > size)
        return false;
    qint64 done = 0;
    // Rebuilds the expected bytes one block at a time instead of making the whole image again. The
    // upload chunks tested below start at 52428800 and 104857600, which are the starts of blocks
    // 800 and 1600, so it is the stamps that tell one chunk from another there.
    while (done < bytes.size()) {
        const qint64 at = offset + done;
        const qint64 within = at % kBlock;
        // A piece ends at the block's end or at the end of `bytes`, whichever comes first, so a
        // single stamp applies to it.
        const qint64 n = std::min<qint64>(kBlock - within, bytes.size() - done);
        const quint64 stamp = quint64(at / kBlock);
        // For a whole block mid() may share its data with the static block; the non-const data()
        // below detaches first, which keeps the static block unstamped.
        QByteArray expected = block.mid(int(within), int(n));
        // Only a piece that starts within a block's first eight bytes contains any of the stamp.
        // With `within` at 3, stamp bytes 3 to 7 go to the front of `expected`, or fewer if the
        // piece is shorter than five bytes.
        if (within < qint64(sizeof stamp))
            memcpy(expected.data(), reinterpret_cast<const char*>(&stamp) + within,
                   size_t(std::min<qint64>(n, qint64(sizeof stamp) - within)));
        if (memcmp(bytes.constData() + done, expected.constData(), size_t(n)) != 0)
            return false;
        done += n;
    }
    return true;
}

// One local server plays the API, the content hosts and the web site, and its routes answer a
// complete successful upload by default. A test overrides just the routes it is about. The dialogs
// are locals of the test bodies, so they are destroyed before the members here.
class DropboxPublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves the test body unrun, so machines where the certificates can't be
        // made report a skip with its reason and not a failure.
        if (!testCertificates().ok)
            GTEST_SKIP() << testCertificates().reason.toStdString();
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(callback.start());
        const QString base = server.url(QString()).toString();
        // The listener must have been started by now, because its port becomes part of the
        // redirect address that the publisher is configured with.
        redirect = QStringLiteral("http://127.0.0.1:%1/sign-in-with-dropbox/").arg(callback.port());
        configure(QStringLiteral("Dropbox"), {{QStringLiteral("AppKey"), QStringLiteral("abcdefgh1234567")},
                                              {QStringLiteral("RedirectUrl"), redirect},
                                              {QStringLiteral("ApiUrl"), base},
                                              {QStringLiteral("ContentUploadUrl"), base},
                                              {QStringLiteral("ContentUrl"), base},
                                              {QStringLiteral("WebUrl"), base},
                                              {QStringLiteral("CookieDomain"), QStringLiteral(".dropbox.test")}});
        // Clears what an earlier test stored for the service, such as Dropbox/lastPath, which
        // would otherwise preselect a folder and change where an upload goes.
        publishStore().remove(QStringLiteral("Dropbox"));
        publishStore().sync();
        // The token is read when a request arrives, not when this is set, so a test that changes
        // `token` afterwards changes what the server accepts.
        server.authorised = [this](const StandInRequest& r) { return r.header("authorization") == "Bearer " + token; };
        server.route("POST", QStringLiteral("/2/users/get_current_account"),
                     {200, {}, "{\"name\": {\"display_name\": \"Jane \\u00e9\"}}", 0, false});
        // The default tree has /Photos/2024 in it, which TypedFolders relies on for typing the
        // path of a folder that exists.
        server.route("POST", QStringLiteral("/2/files/list_folder"),
                     {200, {}, listing({folder("/Photos"), folder("/Photos/2024")}), 0, false});
        server.route("POST", QStringLiteral("/2/files/create_folder"), [](const StandInRequest& r) {
            // Echoes the requested path as the created folder's path, so the path later seen in
            // the commit shows what the publisher asked for.
            const QJsonObject body = strictJson(r.body);
            return StandInReply{200, {}, jsonReply({{"path_display", body.value("path")}}), 0, false};
        });
        // The id decodes to sess-"1. The quote is there on purpose: a publisher that pasted the id
        // into its next header unescaped would send broken JSON.
        server.route("POST", QStringLiteral("/2/files/upload_session/start"),
                     {200, {}, "{\"session_id\": \"sess-\\\"1\"}", 0, false});
        // The body is the JSON value null, not an object, so the publisher has to take this reply
        // as a success without finding any members in it.
        server.route("POST", QStringLiteral("/2/files/upload_session/append_v2"), {200, {}, "null", 0, false});
        server.route("POST", QStringLiteral("/2/files/upload_session/finish"), [](const StandInRequest& r) {
            // The finish call carries its JSON in the dropbox-api-arg header. Its commit path is
            // sent back as the stored file's path, and the shared-link request is then expected to
            // name the same path.
            const QJsonObject arg = strictJson(r.header("dropbox-api-arg"));
            return StandInReply{
                200, {}, jsonReply({{"path_display", arg.value("commit").toObject().value("path")}}), 0, false};
        });
        server.route("POST", QStringLiteral("/2/sharing/create_shared_link_with_settings"),
                     {200, {}, jsonReply({{"url", server.url("/s/shared").toString()}}), 0, false});
    }

    // A shown publisher, with the token stored when asked, waiting for the
    // state `until`.
    std::unique_ptr<TestDropbox> open(bool storedToken, DropboxPublisher::ePublisherState until,
                                      const QString& name = QStringLiteral("IMG_0001"))
    {
        // The token has to be in the store before the dialog is shown, since that decides whether
        // it asks for the account or begins a sign-in.
        if (storedToken)
            env.secrets.put(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), token);
        std::unique_ptr<TestDropbox> d(new TestDropbox);
        d->SetDataSource(name, Document::shared_ptr<Document::MetaData>(), smallPyramid());
        d->show();
        // The result of the wait is not passed on, so a test has to check state() itself before
        // relying on it.
        spinUntil([&] { return d->state() == until; });
        return d;
    }

    // Uploads into the current selection and waits for the end.
    void upload(TestDropbox& d)
    {
        d.form().btnUpload->click();
        // SignInPrompt is where a failed upload ends, so waiting for either state lets a failure
        // return at once and be reported by the caller's check with lastError().
        spinUntil([&] { return d.state() == DropboxPublisher::Published || d.state() == DropboxPublisher::SignInPrompt; },
                  60000);
    }

    // The pointers lead into server.requests, so they must not be used after a test clears that
    // list for its next row.
    std::vector<const StandInRequest*> requestsTo(const QString& path) const
    {
        std::vector<const StandInRequest*> out;
        for (const StandInRequest& r : server.requests)
            if (r.path == path)
                out.push_back(&r);
        return out;
    }

    FakeEnvironment env;
    TrustTestCa trust;
    ServiceStandIn server;
    // Listens at the redirect address just to notice connections; the sign-in is expected to make
    // none.
    PlainListener callback;
    QString redirect;
    // Used on both sides: open() stores it as the remembered sign-in, and the server compares the
    // Authorization header with it.
    QByteArray token = "tok-1";
};

// Each row goes through a sign-in with a new dialog: the state is read out of the authorize
// address the dialog loads, put into the row's redirect, and the redirect is fed back through the
// view. Only a redirect that returns the same state may lead to a stored token.
TEST_F(DropboxPublisherTest, SignInRedirects)
{
    struct Row {
        const char* name;
        const char* tail; // after the redirect address; %S is the sign-in's state
        bool signedIn;
        const char* error;
    } rows[] = {
        {"token and matching state", "#access_token=tok-new&token_type=bearer&state=%S&uid=7", true, ""},
        {"another state", "#access_token=tok-new&state=0badf00d-0000-0000-0000-000000000000", false, "Invalid state"},
        {"no state", "#access_token=tok-new&token_type=bearer", false, "Invalid state"},
        {"access denied without description", "?error=access_denied&state=%S", false, "Unknown error"},
        {"access denied with description", "#error=access_denied&error_description=User%20said%20no&state=%S", false,
         "User said no"},
    };
    for (const Row& r : rows) {
        // The successful row leaves a token behind. Without this the next dialog would use it and
        // never reach SigningIn.
        env.secrets.removeGroup(QStringLiteral("Dropbox"));
        // Must equal the access_token in the rows, or the server would refuse the account request
        // that follows a good redirect.
        token = "tok-new";
        auto d = open(false, DropboxPublisher::SigningIn);
        ASSERT_EQ(d->state(), DropboxPublisher::SigningIn) << r.name;
        FakeSignInView* view = lastView();
        ASSERT_FALSE(view->loads.empty());
        const QUrl authorize = view->loads.back();
        EXPECT_EQ(authorize.path(), QStringLiteral("/oauth2/authorize"));
        const QUrlQuery q(authorize);
        EXPECT_EQ(q.queryItemValue(QStringLiteral("response_type")), QStringLiteral("token"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("client_id")), QStringLiteral("abcdefgh1234567"));
        // The address has a colon and slashes that may be percent-encoded inside the query, so it
        // is fully decoded before being compared with the plain text.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), redirect);
        const QString nonce = q.queryItemValue(QStringLiteral("state"));
        // exactMatch covers the whole string, so the state has to be 36 characters of lower-case
        // hex and dashes, without the braces that QUuid::toString() adds by default.
        EXPECT_TRUE(QRegExp(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")).exactMatch(nonce));

        // Rows without %S are left as they are, which is how the missing and the foreign state are
        // produced. The other escapes, such as %20, don't match the placeholder.
        view->navigate(QUrl(redirect + QString::fromLatin1(r.tail).replace(QStringLiteral("%S"), nonce)));
        // Waits for either outcome, so a row that ends the wrong way fails at the checks below and
        // not by running out the wait.
        spinUntil([&] { return d->state() == DropboxPublisher::ChoosingFolder || d->state() == DropboxPublisher::SignInPrompt; });
        QString stored;
        const bool has = env.secrets.get(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), &stored);
        if (r.signedIn) {
            EXPECT_EQ(d->state(), DropboxPublisher::ChoosingFolder) << r.name;
            EXPECT_EQ(stored, QStringLiteral("tok-new")) << r.name;
            EXPECT_EQ(d->form().usernameLabel->text(), QString::fromUtf8("You've signed in as  Jane \xc3\xa9"));
        } else {
            EXPECT_EQ(d->state(), DropboxPublisher::SignInPrompt) << r.name;
            EXPECT_FALSE(has) << r.name << ": nothing stored";
            EXPECT_EQ(d->lastError(), QString::fromLatin1(r.error)) << r.name;
            EXPECT_EQ(d->form().textLabel->text(), QStringLiteral("An error occurred!"));
            // A refused redirect must not have its token tried against the account either. The
            // count covers this row alone because the requests are cleared at the end of each
            // pass.
            EXPECT_EQ(server.count("POST", "/2/users/get_current_account"), 0) << r.name;
        }
        // The publisher has to take the answer from the address being navigated to; nothing may
        // actually be fetched from the redirect address.
        EXPECT_EQ(callback.connections, 0) << r.name;
        server.requests.clear();
    }
}

// A 401 says that the token is bad, so it is forgotten and the sign-in page comes up. A connection
// closed without an answer says nothing about the token, so it stays stored and the dialog shows
// an error instead.
TEST_F(DropboxPublisherTest, StoredTokenRefusedOrUnanswered)
{
    struct Row {
        const char* name;
        StandInReply account;
        bool kept;
        DropboxPublisher::ePublisherState state;
    } rows[] = {
        {"refused with 401", {401, {}, "{\"error_summary\": \"invalid_access_token/\"}", 0, false}, false,
         DropboxPublisher::SigningIn},
        {"closed before a status", {200, {}, {}, 0, true}, true, DropboxPublisher::SignInPrompt},
    };
    for (const Row& r : rows) {
        // Takes the header check away, so the row's own reply alone decides what the publisher
        // sees.
        server.authorised = nullptr;
        server.route("POST", QStringLiteral("/2/users/get_current_account"), r.account);
        // Puts the token into the store again for each row, which the second row needs after the
        // first has made the publisher delete it.
        auto d = open(true, r.state);
        // Gives the dialog time to move on after it first reaches the state, so a state that is
        // only passed through is caught by the next check.
        spinFor(100);
        EXPECT_EQ(d->state(), r.state) << r.name;
        QString stored;
        EXPECT_EQ(env.secrets.get(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), &stored), r.kept) << r.name;
        if (r.kept) {
            EXPECT_EQ(stored, QString::fromLatin1(token));
            EXPECT_EQ(d->lastError(), QStringLiteral("Can't get account info"));
            EXPECT_EQ(d->form().textLabel->text(), QStringLiteral("An error occurred!"));
        } else {
            ASSERT_FALSE(lastView()->loads.empty());
            EXPECT_EQ(lastView()->loads.back().path(), QStringLiteral("/oauth2/authorize")) << "sign-in shown";
        }
    }
}

// Covers how a flat list of paths becomes a tree, in whatever order parents and children arrive,
// which shared folders are left out, how a second page is fetched, and which folder ends up
// selected.
TEST_F(DropboxPublisherTest, FolderListings)
{
    struct Row {
        const char* name;
        QByteArray first, second; // the second page when the first has more
        // An empty text stands for no remembered folder, in which case the root is expected to be
        // current.
        const char* lastPath;
        const char* tree;
        const char* current;
    } rows[] = {
        {"parent after child", listing({folder("/A/B"), folder("/A")}), {}, "", "/(A(B))", "/"},
        {"folder in a folder of its name", listing({folder("/Photos"), folder("/Photos/Photos")}), {}, "",
         "/(Photos(Photos))", "/"},
        {"read-only and no-access shared folders",
         listing({folder("/Mine"), folder("/RO", "{\"read_only\": true}"), folder("/NA", "{\"no_access\": true}"),
                  folder("/RW", "{\"read_only\": false}"),
                  "{\".tag\": \"file\", \"path_display\": \"/x.jpeg\"}"}),
         {}, "", "/(Mine,RW)", "/"},
        {"two pages", listing({folder("/One")}, "c\\\"1\\u00e9", true), listing({folder("/One/Two")}), "",
         "/(One(Two))", "/"},
        {"last path preselected", listing({folder("/A"), folder("/A/B"), folder("/C")}), {}, "/A/B", "/(A(B),C)",
         "/A/B"},
        {"escaped names", listing({folder("/Caf\\u00e9")}), {}, "", "/(Caf\xc3\xa9)", "/"},
    };
    for (const Row& r : rows) {
        // The request counts below are meant per row, so the requests of the previous dialog are
        // dropped first.
        server.requests.clear();
        publishStore().setValue(QStringLiteral("Dropbox/lastPath"), QString::fromLatin1(r.lastPath));
        publishStore().sync();
        server.route("POST", QStringLiteral("/2/files/list_folder"), {200, {}, r.first, 0, false});
        server.route("POST", QStringLiteral("/2/files/list_folder/continue"), {200, {}, r.second, 0, false});
        auto d = open(true, DropboxPublisher::ChoosingFolder);
        ASSERT_EQ(d->state(), DropboxPublisher::ChoosingFolder) << r.name;
        EXPECT_EQ(treeText(d->folderTree()->topLevelItem(0)), QString::fromUtf8(r.tree)) << r.name;
        ASSERT_NE(d->folderTree()->currentItem(), nullptr);
        // The item's text is just the folder's own name; its full path is kept under Qt::UserRole,
        // which is what tells /Photos from /Photos/Photos.
        EXPECT_EQ(d->folderTree()->currentItem()->data(0, Qt::UserRole).toString(), QString::fromLatin1(r.current))
            << r.name;
        const auto list = requestsTo(QStringLiteral("/2/files/list_folder"));
        ASSERT_EQ(list.size(), 1u);
        bool ok = false;
        // The whole object is compared, so an extra member fails as well. The empty path asks for
        // the root, and `recursive` for the folders below it.
        EXPECT_EQ(strictJson(list[0]->body, &ok), (QJsonObject{{"path", ""}, {"recursive", true}}));
        EXPECT_TRUE(ok);
        const auto more = requestsTo(QStringLiteral("/2/files/list_folder/continue"));
        // A listing whose has_more is false must not be continued: just the "two pages" row
        // expects a request here.
        ASSERT_EQ(more.size(), r.second.isEmpty() ? 0u : 1u) << r.name;
        if (!more.empty()) {
            EXPECT_EQ(strictJson(more[0]->body, &ok).value("cursor").toString(), QString::fromUtf8("c\"1\xc3\xa9"));
            EXPECT_TRUE(ok) << "the cursor is sent as valid ASCII JSON";
        }
    }
}

// The publishers share one network manager, so a reply that belongs to somebody else can finish
// while this dialog waits for its listing. Its body is not JSON, so taking it for the listing
// would end in an error.
TEST_F(DropboxPublisherTest, AForeignReplyDuringTheListingChangesNothing)
{
    // The 600 holds the listing back long enough for the other reply to finish first.
    server.route("POST", QStringLiteral("/2/files/list_folder"),
                 {200, {}, listing({folder("/Kept")}), 600, false});
    server.route("GET", QStringLiteral("/news"), {200, {}, "no json at all", 0, false});
    // The request for /news carries no token, so the header check has to go for it to be answered.
    server.authorised = nullptr;
    auto d = open(true, DropboxPublisher::GettingFolderTree);
    // The listing must already be under way before the foreign request is sent, or the two would
    // not overlap.
    spinUntil([&] { return server.count("POST", "/2/files/list_folder") == 1; });
    // The QPointer turns null if something else deletes the reply. The wait below then doesn't
    // touch a dead object, and the delete at the end does nothing.
    QPointer<QNetworkReply> news = Publish::SharedNetworkManager()->get(QNetworkRequest(server.url("/news")));
    spinUntil([&] { return news && news->isFinished(); });
    EXPECT_EQ(d->state(), DropboxPublisher::GettingFolderTree) << "the foreign reply ended nothing";
    spinUntil([&] { return d->state() == DropboxPublisher::ChoosingFolder; });
    EXPECT_EQ(treeText(d->folderTree()->topLevelItem(0)), QStringLiteral("/(Kept)"));
    delete news;
}

// The typed text decides the target folder: a name that isn't in the tree is created first, a
// known path is used without a create request, and an empty text means the root.
TEST_F(DropboxPublisherTest, TypedFolders)
{
    struct Row {
        const char* name;
        const char* typed;
        int creates;
        const char* commit;
    } rows[] = {
        {"new folder", "New", 1, "/New/IMG_0001.jpeg"},
        {"existing folder selected", "/Photos/2024", 0, "/Photos/2024/IMG_0001.jpeg"},
        {"empty text into the root", "", 0, "/IMG_0001.jpeg"},
    };
    for (const Row& r : rows) {
        server.requests.clear();
        auto d = open(true, DropboxPublisher::ChoosingFolder);
        // setText() emits textChanged only when the text differs. Going through "x" makes sure
        // that the row's text arrives as a change, also when it is empty and the field already
        // was.
        d->pathEdit()->setText(QStringLiteral("x"));
        d->pathEdit()->setText(QString::fromLatin1(r.typed));
        upload(*d);
        EXPECT_EQ(d->state(), DropboxPublisher::Published) << r.name << " " << d->lastError().toStdString();
        const auto create = requestsTo(QStringLiteral("/2/files/create_folder"));
        ASSERT_EQ(int(create.size()), r.creates) << r.name;
        // "New" was typed without a slash, so the publisher has to add the leading one.
        if (r.creates)
            EXPECT_EQ(strictJson(create[0]->body).value("path").toString(), QStringLiteral("/New"));
        const auto finish = requestsTo(QStringLiteral("/2/files/upload_session/finish"));
        ASSERT_EQ(finish.size(), 1u) << r.name;
        EXPECT_EQ(strictJson(finish[0]->header("dropbox-api-arg")).value("commit").toObject().value("path").toString(),
                  QString::fromLatin1(r.commit))
            << r.name;
        // Cuts the file name off the commit path to get the folder that should be remembered:
        // "/New/IMG_0001.jpeg" gives "/New". "/IMG_0001.jpeg" leaves an empty text, which is
        // stored as "/".
        EXPECT_EQ(publishStore().value(QStringLiteral("Dropbox/lastPath")).toString(),
                  QString::fromLatin1(r.commit).section(QLatin1Char('/'), 0, -2).isEmpty()
                      ? QStringLiteral("/")
                      : QString::fromLatin1(r.commit).section(QLatin1Char('/'), 0, -2));
        publishStore().sync();
    }
}

// The sizes lie below, exactly at and above the chunk size of 52428800. The exact fit must go out
// as one chunk with no empty one after it, and 120000000 bytes as two full chunks and a last one
// of 15142400.
TEST_F(DropboxPublisherTest, ChunksPutBackTogetherByOffset)
{
    struct Row {
        int size;
        std::vector<std::pair<int, int>> chunks; // offset, length; the first is the session start
        // What the progress bar's maximum should be. It is scaled down for larger images: the size
        // itself for 5000000, a tenth of 52428800, a hundredth of 120000000.
        int maximum;
    } rows[] = {
        {5000000, {{0, 5000000}}, 5000000},
        {52428800, {{0, 52428800}}, 5242880},
        {120000000, {{0, 52428800}, {52428800, 52428800}, {104857600, 15142400}}, 1200000},
    };
    for (const Row& r : rows) {
        server.requests.clear();
        auto d = open(true, DropboxPublisher::ChoosingFolder);
        // The dialog's own encoding has to be finished before its result is replaced, or it could
        // still write over the test's image.
        ASSERT_TRUE(d->WaitSaving());
        const QByteArray image = stampedBlocks(r.size);
        d->m_imageData = image;
        // `highest` shows that the bar moved at all; `above` counts values past the maximum, which
        // would mean that the bytes and the maximum are scaled differently.
        int highest = 0, above = 0;
        QObject::connect(d->form().progressBar, &QProgressBar::valueChanged, [&](int v) {
            highest = std::max(highest, v);
            above += v > d->form().progressBar->maximum();
        });
        upload(*d);
        ASSERT_EQ(d->state(), DropboxPublisher::Published) << r.size << " " << d->lastError().toStdString();
        EXPECT_EQ(d->form().progressBar->maximum(), r.maximum) << r.size;
        EXPECT_EQ(above, 0) << r.size;
        EXPECT_GT(highest, 0) << r.size;

        const auto start = requestsTo(QStringLiteral("/2/files/upload_session/start"));
        const auto append = requestsTo(QStringLiteral("/2/files/upload_session/append_v2"));
        const auto finish = requestsTo(QStringLiteral("/2/files/upload_session/finish"));
        ASSERT_EQ(start.size(), 1u);
        // The first chunk travels in the body of the start request, so there is one append fewer
        // than there are chunks.
        ASSERT_EQ(append.size(), r.chunks.size() - 1) << r.size;
        ASSERT_EQ(finish.size(), 1u);
        // The session must be left open here, since the finish call closes it with the commit.
        EXPECT_EQ(strictJson(start[0]->header("dropbox-api-arg")), (QJsonObject{{"close", false}}));
        // Each chunk is compared with the image where its offset puts it, and
        // the chunks follow one another from 0 to the end.
        qint64 covered = 0;
        // Advances `covered` by the bytes that really arrived, not by the expected length, so a
        // gap or an overlap fails at the next chunk's offset.
        auto place = [&](qint64 offset, const StandInRequest& req) {
            EXPECT_EQ(req.header("content-length").toInt(), req.body.size());
            EXPECT_EQ(req.header("content-type"), QByteArray("application/octet-stream"));
            EXPECT_EQ(offset, covered) << r.size << ": the chunks follow one another";
            EXPECT_TRUE(matchesStampedBlocks(req.body, offset, r.size))
                << r.size << ": the chunk at " << offset << " is that part of the image";
            covered = offset + req.body.size();
        };
        EXPECT_EQ(start[0]->body.size(), r.chunks[0].second);
        place(0, *start[0]);
        for (size_t i = 0; i < append.size(); ++i) {
            bool ok = false;
            const QJsonObject cursor = strictJson(append[i]->header("dropbox-api-arg"), &ok).value("cursor").toObject();
            EXPECT_TRUE(ok);
            EXPECT_EQ(cursor.value("session_id").toString(), QStringLiteral("sess-\"1"));
            // Index i + 1, because chunk 0 went with the start request. For the largest image the
            // two appends must name the offsets 52428800 and 104857600.
            EXPECT_EQ(cursor.value("offset").toInt(), r.chunks[i + 1].first) << r.size;
            EXPECT_EQ(append[i]->body.size(), r.chunks[i + 1].second) << r.size;
            place(cursor.value("offset").toInt(), *append[i]);
        }
        EXPECT_EQ(covered, qint64(r.size)) << "the chunks put together are the whole image";
        const QJsonObject arg = strictJson(finish[0]->header("dropbox-api-arg"));
        // The offset at finish is the number of bytes already sent, which is the whole image, and
        // so the request's own body has to be empty.
        EXPECT_EQ(arg.value("cursor").toObject().value("offset").toInt(), r.size);
        EXPECT_EQ(arg.value("cursor").toObject().value("session_id").toString(), QStringLiteral("sess-\"1"));
        EXPECT_EQ(arg.value("commit").toObject().value("autorename").toBool(), true);
        EXPECT_TRUE(finish[0]->body.isEmpty());
    }
}

// The chunk in flight is a view into the image: a new image given to the
// dialog while the request is under way (its old bytes freed but for the
// reply's hold) changes nothing that arrives. The requests of an upload share
// one kept connection.
TEST_F(DropboxPublisherTest, AnUploadKeepsItsConnectionAndItsBytes)
{
    constexpr int kSize = 5000000;
    auto d = open(true, DropboxPublisher::ChoosingFolder);
    ASSERT_TRUE(d->WaitSaving());
    d->m_imageData = stampedBlocks(kSize);
    server.requests.clear();
    // Counted before the click, so connections made for the account and the folder listing are not
    // held against the upload.
    const int connections = server.connections;
    d->form().btnUpload->click();
    // No events run between the click and this check, so the start request has been issued by the
    // time the image is replaced below.
    ASSERT_EQ(d->state(), DropboxPublisher::StartingUpload);
    // The same length as before but other content, so the size check alone would not notice if the
    // new bytes were sent.
    d->m_imageData = QByteArray(kSize, 'x');
    spinUntil([&] { return d->state() == DropboxPublisher::Published || d->state() == DropboxPublisher::SignInPrompt; },
              60000);
    ASSERT_EQ(d->state(), DropboxPublisher::Published) << d->lastError().toStdString();
    const auto start = requestsTo(QStringLiteral("/2/files/upload_session/start"));
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]->body.size(), kSize);
    EXPECT_TRUE(matchesStampedBlocks(start[0]->body, 0, kSize)) << "the bytes of the image the upload began with";
    EXPECT_EQ(requestsTo(QStringLiteral("/2/files/upload_session/finish")).size(), 1u);
    EXPECT_EQ(requestsTo(QStringLiteral("/2/sharing/create_shared_link_with_settings")).size(), 1u);
    // Zero when the connection from the listing is used again, one when the upload had to open its
    // own.
    EXPECT_LE(server.connections - connections, 1) << "start, finish and link on a kept connection";
}

// The image's name ends up inside JSON in a header. A name with quotes, backslashes or non-ASCII
// letters must come back from the parser exactly as given, with ".jpeg" added, and a missing name
// becomes "Image".
TEST_F(DropboxPublisherTest, UploadNamesReachTheCommitUnchanged)
{
    struct Row {
        const char* name;
        QString image;
        QString path;
    } rows[] = {
        {"no name", QString(), QStringLiteral("/Image.jpeg")},
        {"quote, backslash and e acute", QString::fromUtf8("a\"b\\c\xc3\xa9"), QString::fromUtf8("/a\"b\\c\xc3\xa9.jpeg")},
        {"a name that would add commit members", QStringLiteral("x\", \"mode\": \"overwrite"),
         QStringLiteral("/x\", \"mode\": \"overwrite.jpeg")},
    };
    for (const Row& r : rows) {
        server.requests.clear();
        // With no folders in the listing the upload goes to the root, so the expected path is a
        // slash and the file name.
        server.route("POST", QStringLiteral("/2/files/list_folder"), {200, {}, listing({}), 0, false});
        auto d = open(true, DropboxPublisher::ChoosingFolder, r.image);
        upload(*d);
        EXPECT_EQ(d->state(), DropboxPublisher::Published) << r.name;
        const auto finish = requestsTo(QStringLiteral("/2/files/upload_session/finish"));
        ASSERT_EQ(finish.size(), 1u) << r.name;
        bool ok = false;
        const QJsonObject commit = strictJson(finish[0]->header("dropbox-api-arg"), &ok).value("commit").toObject();
        EXPECT_TRUE(ok) << r.name << ": the header is valid ASCII JSON";
        EXPECT_EQ(commit.value("path").toString(), r.path) << r.name;
        // keys() comes sorted, so this is an exact list of the members. A name pasted in unescaped
        // would show up here as a third one, "mode".
        EXPECT_EQ(commit.keys(), (QStringList{"autorename", "path"})) << r.name;
        const auto link = requestsTo(QStringLiteral("/2/sharing/create_shared_link_with_settings"));
        ASSERT_EQ(link.size(), 1u);
        const QJsonObject body = strictJson(link[0]->body, &ok);
        EXPECT_TRUE(ok);
        // The link has to be asked for under the same path as the commit, this time in the
        // request's body.
        EXPECT_EQ(body.value("path").toString(), r.path) << r.name;
        EXPECT_EQ(body.value("settings").toObject(), (QJsonObject{{"requested_visibility", "public"}}));
    }
}

// The file is already stored when the link is asked for, so a failed link still counts as
// published and Show falls back to the home page. A link with a javascript scheme is dropped and
// nothing is opened.
TEST_F(DropboxPublisherTest, SharedLinkAndShow)
{
    struct Row {
        const char* name;
        StandInReply reply;
        QString opened; // empty: nothing opened
    } rows[] = {
        {"shared link", {200, {}, jsonReply({{"url", "https://127.0.0.1:1/s/abc"}}), 0, false},
         QStringLiteral("https://127.0.0.1:1/s/abc")},
        {"failure shows the home page", {409, {}, "{\"error_summary\": \"shared_link_already_exists/\"}", 0, false},
         server.url(QString()).toString()},
        {"javascript link never opened", {200, {}, jsonReply({{"url", "javascript:alert(1)"}}), 0, false}, QString()},
    };
    for (const Row& r : rows) {
        server.route("POST", QStringLiteral("/2/sharing/create_shared_link_with_settings"), r.reply);
        auto d = open(true, DropboxPublisher::ChoosingFolder);
        upload(*d);
        ASSERT_EQ(d->state(), DropboxPublisher::Published) << r.name;
        EXPECT_EQ(d->form().textLabel->text(), QStringLiteral("Image published. Press 'Show' to check it out"));
        // Created for each row just before the click, so it holds only what this press of Show
        // opens.
        OpenedLinks links;
        d->form().btnEdit->click();
        if (r.opened.isEmpty()) {
            EXPECT_TRUE(links.urls.isEmpty()) << r.name;
        } else {
            ASSERT_EQ(links.urls.size(), 1) << r.name;
            EXPECT_EQ(links.urls[0], QUrl(r.opened)) << r.name;
        }
    }
}

// Sets the dialog up by hand and not with open(), because open() supplies an image that can be
// encoded. The empty pyramid here makes the encoding fail.
TEST_F(DropboxPublisherTest, EncoderFailureSendsNothing)
{
    env.secrets.put(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), token);
    TestDropbox d;
    d.SetDataSource(QStringLiteral("x"), Document::shared_ptr<Document::MetaData>(), DataStorage::DataPyramid());
    d.show();
    spinUntil([&] { return d.state() == DropboxPublisher::ChoosingFolder; });
    ASSERT_EQ(d.state(), DropboxPublisher::ChoosingFolder);
    d.form().btnUpload->click();
    // Leaves time for a request that should not be sent, so the zero count at the end means
    // something.
    spinFor(100);
    EXPECT_EQ(d.state(), DropboxPublisher::SignInPrompt);
    EXPECT_EQ(d.lastError(), QStringLiteral("Can't upload image"));
    EXPECT_EQ(server.count("POST", "/2/files/upload_session/start"), 0);
}

// Signing out has to clear the stored token, the remembered folder, the folders shown and the
// service's own cookies, while cookies of other domains stay.
TEST_F(DropboxPublisherTest, SignOutForgetsTokenPathAndCookies)
{
    publishStore().setValue(QStringLiteral("Dropbox/lastPath"), QStringLiteral("/Photos"));
    publishStore().sync();
    auto d = open(true, DropboxPublisher::ChoosingFolder);
    auto* cookies = static_cast<FakeCookieStore*>(lastView()->cookieStore());
    QNetworkCookie session("sid", "1"), other("keep", "2");
    session.setDomain(QStringLiteral(".dropbox.test"));
    other.setDomain(QStringLiteral(".example.org"));
    // The configured CookieDomain is .dropbox.test, so only the first of these may be deleted.
    cookies->stored = {session, other};
    cookies->intervalMs = 5;
    d->form().btnSignOut->click();
    // Nothing spins the event loop between the click and the checks, so the sign-out, deleted
    // cookies included, must be complete when click() returns.
    EXPECT_EQ(d->state(), DropboxPublisher::SignInPrompt);
    QString stored;
    EXPECT_FALSE(env.secrets.get(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), &stored));
    EXPECT_FALSE(publishStore().contains(QStringLiteral("Dropbox/lastPath")));
    ASSERT_EQ(cookies->deleted.size(), 1);
    EXPECT_EQ(cookies->deleted[0].domain(), QStringLiteral(".dropbox.test"));
    // The root item itself stays in the tree; only its children go.
    EXPECT_EQ(d->folderTree()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(d->form().textLabel->text(), QStringLiteral("Press 'Login' to log in Dropbox"));
}

TEST(PublishFactory, ServicePublishers)
{
    FakeEnvironment env;
    struct Row {
        const char* service;
        const char* title;
    } rows[] = {{"Dropbox", "Dropbox Publishing"}, {"Facebook", "Facebook Publishing"}, {"Google+", "Google+ Publishing"}};
    for (const Row& r : rows) {
        std::unique_ptr<Publish::PublishDialog> d(
            Publish::MakePublishDialog(QString::fromLatin1(r.service), nullptr, QString()));
        ASSERT_NE(d, nullptr) << r.service;
        EXPECT_EQ(d->windowTitle(), QString::fromLatin1(r.title));
    }
    // The service name is matched with its case, and an unknown name gives a null pointer, so
    // callers have to check the result.
    EXPECT_EQ(Publish::MakePublishDialog(QStringLiteral("dropbox"), nullptr, QString()), nullptr);
}

} // namespace

} // namespace DropboxPublisherTestFile
