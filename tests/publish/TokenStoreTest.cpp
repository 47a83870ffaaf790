// The services' remembered values: sign-in values in the secret store and
// never in the settings file (clear or scrambled), plain values in the file,
// group removal of both, the move of a scrambled value an earlier version
// left in the file, the scrambling itself, and the Secret Service backend on
// a throw-away keyring in a session bus of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/SecretStore.h"
#include "publish/TokenStore.h"
#include "tests/common/ChildProcess.h"
#include "tests/publish/PublishTestSupport.h"

namespace TokenStoreTestFile {

using namespace Ombri;
using Ombri::Publish::DecryptXOR;
using Ombri::Publish::EncryptXOR;
using Ombri::Publish::TokenStore;

namespace {

// The scrambling computed the plainest way: each UTF-8 byte xor the key byte.
QString scrambledBy(const QByteArray& utf8, char key)
{
    QByteArray b = utf8;
    for (char& c : b)
        c ^= key;
    return QString::fromLatin1(b.toBase64());
}

struct XorCase {
    const char* name;
    QString text;
};

TEST(TokenStoreXor, RoundTripsEveryText)
{
    const XorCase cases[] = {
        {"empty", QString()},
        {"ascii token", QStringLiteral("sl.AbC-123_xyz/+=")},
        {"Latin-1", QString::fromUtf8("Caf\xc3\xa9 na\xc3\xafve \xc3\xbf")},
        {"CJK", QString::fromUtf8("\xe5\x86\x99\xe7\x9c\x9f\xe3\x82\xa2\xe3\x83\xab\xe3\x83\x90\xe3\x83\xa0")},
        {"emoji", QString::fromUtf8("\xf0\x9f\x93\xb7 album \xf0\x9f\x8c\x84")},
        {"long", QString(5000, QLatin1Char('k'))},
    };
    for (const XorCase& c : cases) {
        const QString scrambled = EncryptXOR(c.text);
        EXPECT_EQ(DecryptXOR(scrambled), c.text) << c.name;
        // Base64 characters only, and not the text itself.
        EXPECT_TRUE(QRegExp(QStringLiteral("[A-Za-z0-9+/=]*")).exactMatch(scrambled)) << c.name;
        if (!c.text.isEmpty())
            EXPECT_NE(scrambled, c.text) << c.name;
    }
}

TEST(TokenStoreXor, OneKeyByteOverTheUtf8Bytes)
{
    EXPECT_EQ(EncryptXOR(QString()), QString());
    // One key for every byte: find it from one byte and check a longer text.
    const QByteArray one = QByteArray::fromBase64(EncryptXOR(QStringLiteral("a")).toLatin1());
    ASSERT_EQ(one.size(), 1);
    const char key = char(one[0] ^ 'a');
    const QByteArray utf8 = QString::fromUtf8("t\xc3\xa9st \xe2\x82\xac").toUtf8();
    EXPECT_EQ(EncryptXOR(QString::fromUtf8(utf8)), scrambledBy(utf8, key));
    // A zero character ends the value.
    EXPECT_EQ(EncryptXOR(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), scrambledBy("ab", key));
    // Not Base64: what the decoder makes of it, no failure.
    EXPECT_NO_FATAL_FAILURE(DecryptXOR(QStringLiteral("***not base64***")));
}

class TokenStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Publish.conf"));
        m_settings.reset(new QSettings(m_path, QSettings::IniFormat));
        m_store.reset(new TokenStore(*m_settings, m_secrets));
    }
    QByteArray fileText()
    {
        m_settings->sync();
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_path;
    Platform::MemorySecretStore m_secrets;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<TokenStore> m_store;
};

TEST_F(TokenStoreTest, SignInValuesGoToTheSecretStoreOnly)
{
    const QString token = QStringLiteral("tok-7f3a9c-SECRET");
    m_store->Put(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), token);
    m_settings->setValue(QStringLiteral("Dropbox/lastPath"), QStringLiteral("/Photos"));

    QString inSecrets;
    ASSERT_TRUE(m_secrets.get(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), &inSecrets));
    EXPECT_EQ(inSecrets, token);
    EXPECT_EQ(m_store->Get(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), QString()), token);

    const QByteArray file = fileText();
    EXPECT_TRUE(file.contains("lastPath")) << "plain values stay in the file";
    EXPECT_FALSE(file.contains(token.toUtf8()));
    EXPECT_FALSE(file.contains(EncryptXOR(token).toUtf8()));
    EXPECT_FALSE(file.contains("auth_token"));
}

TEST_F(TokenStoreTest, AbsentKeyGivesTheDefaultUnchanged)
{
    // A default that would change if it were unscrambled.
    const QString def = EncryptXOR(QStringLiteral("x"));
    EXPECT_EQ(m_store->Get(QStringLiteral("Flickr"), QStringLiteral("auth_secret"), def), def);
    EXPECT_EQ(m_store->Get(QStringLiteral("NoSuchGroup"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(TokenStoreTest, GroupRemovalTakesSecretsAndPlainKeysOnly)
{
    m_store->Put(QStringLiteral("Twitter"), QStringLiteral("auth_token"), QStringLiteral("t1"));
    m_store->Put(QStringLiteral("Twitter"), QStringLiteral("auth_secret"), QStringLiteral("s1"));
    m_settings->setValue(QStringLiteral("Twitter/size_limit"), 3145728);
    m_store->Put(QStringLiteral("Tumblr"), QStringLiteral("auth_token"), QStringLiteral("t2"));
    m_settings->setValue(QStringLiteral("Tumblr/plain"), 1);

    m_store->Remove(QStringLiteral("Twitter"), QString());

    EXPECT_FALSE(m_secrets.get(QStringLiteral("Twitter"), QStringLiteral("auth_token"), nullptr));
    EXPECT_FALSE(m_secrets.get(QStringLiteral("Twitter"), QStringLiteral("auth_secret"), nullptr));
    EXPECT_FALSE(m_settings->contains(QStringLiteral("Twitter/size_limit")));
    EXPECT_EQ(m_store->Get(QStringLiteral("Tumblr"), QStringLiteral("auth_token"), QString()), QStringLiteral("t2"));
    EXPECT_TRUE(m_settings->contains(QStringLiteral("Tumblr/plain")));

    // One key, and an empty group, which must not name the whole store.
    m_store->Remove(QStringLiteral("Tumblr"), QStringLiteral("auth_token"));
    EXPECT_FALSE(m_secrets.get(QStringLiteral("Tumblr"), QStringLiteral("auth_token"), nullptr));
    m_store->Remove(QString(), QString());
    EXPECT_TRUE(m_settings->contains(QStringLiteral("Tumblr/plain")));
}

TEST_F(TokenStoreTest, ScrambledValueInTheFileMovesToTheSecretStore)
{
    const QString token = QString::fromUtf8("old-\xe4\xbb\xa4\xe7\x89\x8c");
    m_settings->setValue(QStringLiteral("Google+/refresh_token"), EncryptXOR(token));
    m_settings->sync();
    ASSERT_TRUE(fileText().contains("refresh_token"));

    EXPECT_EQ(m_store->Get(QStringLiteral("Google+"), QStringLiteral("refresh_token"), QString()), token);
    QString moved;
    EXPECT_TRUE(m_secrets.get(QStringLiteral("Google+"), QStringLiteral("refresh_token"), &moved));
    EXPECT_EQ(moved, token);
    EXPECT_FALSE(fileText().contains("refresh_token"));
    // Read again: from the secret store.
    EXPECT_EQ(m_store->Get(QStringLiteral("Google+"), QStringLiteral("refresh_token"), QString()), token);
}

// Through the dialog: its store is the "Publish" settings store of the
// application's company.
TEST(TokenStoreDialog, DialogMembersKeepTokensOutOfTheSettingsFile)
{
    PublishTest::FakeEnvironment env;
    PublishTest::TestPublisher dialog;
    const QString token = QStringLiteral("dialog-token-42");
    dialog.PutSettingValue(QStringLiteral("Facebook"), QStringLiteral("auth_token"), token);
    dialog.GetSettings().setValue(QStringLiteral("Facebook/permissions"), QStringLiteral("publish_actions"));
    dialog.GetSettings().sync();
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Facebook"), QStringLiteral("auth_token"), QString()), token);
    EXPECT_EQ(dialog.GetSettings().organizationName(), QStringLiteral("OMBRI"));
    EXPECT_EQ(dialog.GetSettings().applicationName(), QStringLiteral("Publish"));

    QFile file(dialog.GetSettings().fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("publish_actions"));
    EXPECT_FALSE(text.contains(token.toUtf8()));
    EXPECT_FALSE(text.contains(EncryptXOR(token).toUtf8()));

    dialog.RemoveSettingValue(QStringLiteral("Facebook"), QString());
    EXPECT_EQ(env.secrets.size(), 0);
    EXPECT_FALSE(dialog.GetSettings().contains(QStringLiteral("Facebook/permissions")));
}

// The Secret Service backend, in a child under a session bus of its own with
// an unlocked throw-away keyring: a value one backend object stores, another
// reads (the memory fall-back would not share it), and removal by key and by
// group.
OMBRI_CHILD_MAIN(SecretServiceBackend)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int failures = 0;
    auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            ++failures;
            fprintf(stderr, "failed: %s\n", what);
        }
    };
    const QString value = QString::fromUtf8("secret-\xf0\x9f\x94\x91");
    {
        auto a = Platform::makeSystemSecretStore();
        a->put(QStringLiteral("Flickr"), QStringLiteral("auth_token"), value);
        a->put(QStringLiteral("Flickr"), QStringLiteral("auth_secret"), QStringLiteral("s"));
        a->put(QStringLiteral("Tumblr"), QStringLiteral("auth_token"), QStringLiteral("t"));
    }
    auto b = Platform::makeSystemSecretStore();
    QString read;
    check(b->get(QStringLiteral("Flickr"), QStringLiteral("auth_token"), &read) && read == value, "read back");
    b->remove(QStringLiteral("Flickr"), QStringLiteral("auth_secret"));
    check(!b->get(QStringLiteral("Flickr"), QStringLiteral("auth_secret"), nullptr), "removed key");
    b->removeGroup(QStringLiteral("Flickr"));
    auto c = Platform::makeSystemSecretStore();
    check(!c->get(QStringLiteral("Flickr"), QStringLiteral("auth_token"), nullptr), "removed group");
    check(c->get(QStringLiteral("Tumblr"), QStringLiteral("auth_token"), &read) && read == QStringLiteral("t"),
          "other group kept");
    return failures;
}

TEST(TokenStoreSecretService, ThrowAwayKeyringInItsOwnSession)
{
    const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (dbus.isEmpty() || keyring.isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("data"));
    // The session's daemon is started unlocked with a password on its input;
    // then the test executable runs as the child, in the same session.
    const QString script = QStringLiteral(
        "echo -n throwaway | \"$1\" --unlock --components=secrets >/dev/null 2>&1 || exit 77; "
        "shift; exec \"$@\"");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("OMBRI_TEST_CHILD"), QStringLiteral("SecretServiceBackend"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(dbus, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                   keyring, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(p.waitForStarted());
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        FAIL() << "the session did not end";
    }
    const QByteArray err = p.readAllStandardError();
    if (p.exitCode() == 77)
        GTEST_SKIP() << "gnome-keyring-daemon did not start: " << err.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
}

} // namespace

} // namespace TokenStoreTestFile
