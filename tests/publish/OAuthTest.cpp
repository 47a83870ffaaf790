// OAuth 1.0a signing and the query helpers: HMAC-SHA1 against RFC 2202 and
// Qt's own HMAC, the three example signatures of RFC 5849 section 1.2, the
// Authorization header with a fixed nonce and clock against a signature
// computed here by RFC 5849 section 3.4, the signing edge cases, the
// decoding of query items and the unescaping of JSON texts.
#include <gtest/gtest.h>

#include <QMessageAuthenticationCode>
#include <QUrl>

#include <algorithm>

#include "publish/OAuth.h"
#include "tests/common/QtTestPrinters.h"

namespace OAuthTestFile {

using namespace Ombri::Publish;

namespace {

// Qt takes the message first and the key second, the reverse of this helper and of hmacSha1. The
// Base64 step makes the result comparable with hmacSha1, which returns Base64 text and not the 20
// raw digest bytes.
QByteArray hmacReference(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1).toBase64();
}

// The UTF-8 bytes are encoded, except letters, digits, "-", ".", "_" and "~", so the result is
// plain ASCII and fromLatin1 loses nothing.
QString enc(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); }

// RFC 5849 3.4: every raw name and value encoded, sorted by encoded name then
// value, joined; the base string of method, encoded url and encoded
// parameters; the key of the encoded secrets.
QString rfcSignature(const QString& method, const QString& url, QueryItems raw, const QString& consumerSecret,
                     const QString& tokenSecret)
{
    // Encoding has to come before the sort, because the order is that of the encoded text: a raw
    // "{" sorts after "z", but its encoded form "%7B" sorts before "0". The list is a copy, so the
    // caller's stays as it was.
    for (auto& p : raw)
        p = qMakePair(enc(p.first), enc(p.second));
    std::sort(raw.begin(), raw.end());
    QStringList joined;
    for (const auto& p : raw)
        joined << p.first + QLatin1Char('=') + p.second;
    // The joined parameters are encoded once more as one piece, which turns "=" into "%3D" and "&"
    // into "%26". A space in a value is therefore encoded twice: "a b", then "a%20b", then
    // "a%2520b".
    const QString base = method + QLatin1Char('&') + enc(url) + QLatin1Char('&') + enc(joined.join(QLatin1Char('&')));
    // The "&" stays when the token secret is empty: the consumer secret "cs" alone gives the key
    // "cs&".
    const QString key = enc(consumerSecret) + QLatin1Char('&') + enc(tokenSecret);
    return QString::fromLatin1(hmacReference(key.toUtf8(), base.toUtf8()));
}

TEST(OAuthSigning, PercentEncodeIsQtsEncodingOfBytes)
{
    QByteArray every;
    // The counter is an int because a char could not reach 256, and the loop would not end.
    for (int c = 0; c < 256; ++c)
        every += char(c);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    QByteArray random(65536, Qt::Uninitialized);
    for (char& c : random)
        c = char(rng());
    // The text "%41%2B" must be taken as raw bytes: its "%" becomes "%25", so "%41" comes out as
    // "%2541". The zero bytes are built with a count, since a literal would end at the first one.
    // The failure message is cut to 16 bytes because the random input holds 65536.
    for (const QByteArray& bytes : {QByteArray(), every, random, QByteArray("%41%2B a~-._"), QByteArray(3, '\0')})
        EXPECT_EQ(PercentEncode(bytes), bytes.toPercentEncoding()) << bytes.left(16).toHex().constData();
}

TEST(OAuthSigning, AppendPercentEncodedKeepsWhatIsThere)
{
    QByteArray every;
    for (int c = 255; c >= 0; --c)
        every += char(c);
    for (const QByteArray& bytes : {QByteArray(), every, QByteArray("~"), QByteArray("\xff")}) {
        // The "=" and "&" already in the buffer must stay as they are; encoding the whole buffer
        // instead of the appended bytes would break them.
        QByteArray out = "type=photo&data=";
        AppendPercentEncoded(&out, bytes);
        EXPECT_EQ(out, "type=photo&data=" + bytes.toPercentEncoding()) << bytes.toHex().constData();
    }
}

TEST(OAuthSigning, HmacSha1OfRfc2202)
{
    // SHA-1 works on 64-byte blocks, so the 80-byte keys of cases 6 and 7 are hashed before use,
    // while the shorter ones are padded with zero bytes. Case 7 also has a message longer than one
    // block.
    struct Case { const char* name; QByteArray key, data; const char* digest; } cases[] = {
        {"1", QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"2", "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"3", QByteArray(20, '\xaa'), QByteArray(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"4", QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {"5", QByteArray(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {"6 (80-byte key)", QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {"7 (80-byte key)", QByteArray(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QByteArray::fromBase64(hmacSha1(c.key, c.data)).toHex(), QByteArray(c.digest));
    }
    // A 64-byte key is used as it is; a 65-byte key is first hashed.
    const QByteArray key64(64, 'k'), key65(65, 'k');
    EXPECT_EQ(hmacSha1(key64, "message"), hmacReference(key64, "message"));
    EXPECT_EQ(hmacSha1(key65, "message"), hmacReference(key65, "message"));
    // A key above 64 bytes is replaced by its 20-byte SHA-1 digest, so passing that digest as the
    // key must give the same result.
    EXPECT_EQ(hmacSha1(key65, "message"),
              hmacSha1(QCryptographicHash::hash(key65, QCryptographicHash::Sha1), "message"));
    // A 63-byte key is padded with a zero byte where the 64-byte key has its last "k". Equal
    // results would mean that the last key byte is dropped.
    EXPECT_NE(hmacSha1(key64, "message"), hmacSha1(QByteArray(64, 'k').left(63), "message"));
    // The 20 digest bytes make six groups of three and one of two; Base64 writes four characters
    // for each group, 7 * 4 = 28.
    EXPECT_EQ(hmacSha1(key64, "message").size(), 28);
}

TEST(OAuthSigning, ExampleSignaturesOfRfc5849)
{
    // The parameters stand here unsorted and unencoded, so the signing call has to do both. The
    // consumer key is one of them, which leaves just the two secrets to be set in OAuth.
    struct Case {
        const char* name;
        const char* method;
        const char* url;
        QueryItems params;
        const char* tokenSecret;
        const char* signature;
    } cases[] = {
        {"temporary credentials", "POST", "https://photos.example.net/initiate",
         {{"oauth_consumer_key", "dpx95u4j0o4d8s18"}, {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131200"}, {"oauth_nonce", "wIjqoS"},
          {"oauth_callback", "http://printer.example.com/ready"}},
         "", "74KNZJeDHnMBp0EMJ9ZHt/XKycU="},
        {"token credentials", "POST", "https://photos.example.net/token",
         {{"oauth_consumer_key", "dpx95u4j0o4d8s18"}, {"oauth_token", "hh8y41x9cueuliin"},
          {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "137131201"}, {"oauth_nonce", "walatlh"},
          {"oauth_verifier", "hfdp7dh39dks9884"}},
         "hdhd0244k9j7ao03", "gKgrFCywp7rO0OXSjdot/IHF7IU="},
        {"protected resource", "GET", "http://photos.example.net/photos",
         {{"file", "vacation.jpg"}, {"size", "original"}, {"oauth_consumer_key", "dpx95u4j0o4d8s18"},
          {"oauth_token", "nnpp935s01sl7vtp"}, {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131202"}, {"oauth_nonce", "chapoH"}},
         "pfkkdhi9sl3r4s00", "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
    };
    // The case is not const because GetOAuthSignature sorts the list it is given in place, as
    // SignatureCases checks.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        OAuth oauth;
        oauth.consumerSecret = QStringLiteral("kd24iq12o263ja94");
        oauth.tokenSecret = QString::fromLatin1(c.tokenSecret);
        EXPECT_EQ(GetOAuthSignature(c.params, c.url, c.method, oauth, true), QString::fromLatin1(c.signature));
    }
}

// A fixed nonce and clock.
class FixedSource : public OAuthNonceSource {
public:
    // Braces must be percent-encoded, so this nonce also shows whether header values are encoded.
    QString nonce() const override { return QStringLiteral("{0a1b2c3d-0000-4e5f-8a9b-0123456789ab}"); }
    quint32 timestamp() const override { return 1318622958u; }
};

TEST(OAuthSigning, HeaderOrderQuotingAndFlags)
{
    const FixedSource source;
    OAuth oauth;
    oauth.consumerKey = QStringLiteral("ck");
    oauth.consumerSecret = QStringLiteral("cs");
    oauth.callback = QStringLiteral("http://127.0.0.1:1/cb?x=1");
    // The "+", "/" and "=" in the token, the verifier and the token secret change under
    // percent-encoding, so a value left raw or encoded twice gives another header or signature.
    oauth.token = QStringLiteral("t+k");
    oauth.verifier = QStringLiteral("v/1");
    oauth.tokenSecret = QStringLiteral("a+b/c=");
    const QString url = QStringLiteral("https://api.example.com/1/upload");
    // The signature covers all three, but only "oauth_extra" appears in the header: the prefix is
    // matched with case, so "OAuth_extra" stays out like "perms".
    const QueryItems params = {{"perms", "write"}, {"oauth_extra", "e"}, {"OAuth_extra", "E"}};

    // The flags are bits: 1 adds the token, 2 the callback and 4 the verifier, so 7 asks for the
    // three together. The names are sorted, apart from the signature, which is computed from the
    // others and comes last.
    struct Case { int flags; QStringList names; } cases[] = {
        {0, {"oauth_consumer_key", "oauth_extra", "oauth_nonce", "oauth_signature_method", "oauth_timestamp",
             "oauth_version", "oauth_signature"}},
        {1, {"oauth_consumer_key", "oauth_extra", "oauth_nonce", "oauth_signature_method", "oauth_timestamp",
             "oauth_token", "oauth_version", "oauth_signature"}},
        {2, {"oauth_callback", "oauth_consumer_key", "oauth_extra", "oauth_nonce", "oauth_signature_method",
             "oauth_timestamp", "oauth_version", "oauth_signature"}},
        {4, {"oauth_consumer_key", "oauth_extra", "oauth_nonce", "oauth_signature_method", "oauth_timestamp",
             "oauth_verifier", "oauth_version", "oauth_signature"}},
        {7, {"oauth_callback", "oauth_consumer_key", "oauth_extra", "oauth_nonce", "oauth_signature_method",
             "oauth_timestamp", "oauth_token", "oauth_verifier", "oauth_version", "oauth_signature"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QueryItems copy = params;
        const QString header = QString::fromUtf8(GetOAuthHeader(copy, url, "POST", oauth, c.flags, source));
        EXPECT_EQ(copy, params);  // the caller's list is not changed
        ASSERT_TRUE(header.startsWith(QLatin1String("OAuth ")));
        QStringList names;
        // This is what has to be signed, listed apart from the header's own fields: it includes
        // the two parameters the header leaves out and has no signature. Its order is free, since
        // rfcSignature sorts.
        QueryItems raw = {{"perms", "write"}, {"oauth_extra", "e"}, {"OAuth_extra", "E"},
                          {"oauth_consumer_key", "ck"}, {"oauth_nonce", source.nonce()},
                          {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "1318622958"},
                          {"oauth_version", "1.0"}};
        if (c.flags & 1)
            raw.append({"oauth_token", oauth.token});
        if (c.flags & 2)
            raw.append({"oauth_callback", oauth.callback});
        if (c.flags & 4)
            raw.append({"oauth_verifier", oauth.verifier});
        QString expected;
        // The first six characters are "OAuth ". Cutting at ", " and then at the first "=" works
        // because encoded values hold no comma, space or "=".
        for (const QString& field : header.mid(6).split(QStringLiteral(", "))) {
            const int eq = field.indexOf(QLatin1Char('='));
            ASSERT_GT(eq, 0) << field.toStdString();
            names << field.left(eq);
            const QString value = field.mid(eq + 1);
            ASSERT_TRUE(value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) << field.toStdString();
            const QString inner = value.mid(1, value.size() - 2);
            const QString name = field.left(eq);
            if (name == QLatin1String("oauth_nonce"))
                EXPECT_EQ(inner, QStringLiteral("%7B0a1b2c3d-0000-4e5f-8a9b-0123456789ab%7D"));
            if (name == QLatin1String("oauth_token"))
                EXPECT_EQ(inner, QStringLiteral("t%2Bk"));
            if (name == QLatin1String("oauth_callback"))
                EXPECT_EQ(inner, enc(oauth.callback));
            if (name == QLatin1String("oauth_verifier"))
                EXPECT_EQ(inner, QStringLiteral("v%2F1"));
            if (name == QLatin1String("oauth_signature"))
                EXPECT_EQ(inner, enc(rfcSignature("POST", url, raw, oauth.consumerSecret, oauth.tokenSecret)));
        }
        // Comparing the whole list catches a field that is missing, doubled, out of order or
        // present without its flag.
        EXPECT_EQ(names, c.names);
    }

    // An empty token with flag 1 is written with an empty value.
    OAuth bare;
    bare.consumerKey = QStringLiteral("ck");
    const QString header = QString::fromUtf8(GetOAuthHeader({}, url, "GET", bare, 1, source));
    EXPECT_TRUE(header.contains(QStringLiteral("oauth_token=\"\", "))) << header.toStdString();
    // The system's nonce: "%7B", 36 hexadecimal digits and hyphens, "%7D".
    const QString system = QString::fromUtf8(GetOAuthHeader({}, url, "GET", bare, 0));
    // The 13 is the length of the searched text, so the position is that of the value's first
    // character.
    const int at = system.indexOf(QStringLiteral("oauth_nonce=\"")) + 13;
    const QString nonce = system.mid(at, system.indexOf(QLatin1Char('"'), at) - at);
    // A UUID has 32 digits and 4 hyphens; with the two encoded braces that is 3 + 36 + 3 = 42.
    EXPECT_EQ(nonce.size(), 42);
    EXPECT_TRUE(QRegExp(QStringLiteral("%7B[0-9a-f-]{36}%7D")).exactMatch(nonce)) << nonce.toStdString();
}

// The byte form of the header: values of every byte (the data of a photo
// post, longer than the pieces the base string is hashed in, given as a view
// into other bytes) signed as RFC 5849 3.4 computes it here, and the same
// header as the text form gives for the same parameters.
TEST(OAuthSigning, EncodedHeaderSignsWhatTheTextFormSigns)
{
    const FixedSource source;
    OAuth oauth;
    oauth.consumerKey = QStringLiteral("ck+1");
    oauth.consumerSecret = QStringLiteral("c s/");
    oauth.token = QStringLiteral("t+k/=");
    oauth.tokenSecret = QStringLiteral("s+/=");
    const QString url = QStringLiteral("https://api.example/v2/blog/jane.example/post");
    std::mt19937 rng(11);
    QByteArray image(100000, Qt::Uninitialized);
    for (char& c : image)
        c = char(rng());
    // The first 256 bytes are overwritten so that each byte value occurs, whatever the generator
    // gave.
    for (int c = 0; c < 256; ++c)
        image[c] = char(c);
    const QByteArray holder = "data=" + image.toPercentEncoding();
    // The view does not copy, so holder must stay alive and unchanged while data is used. The
    // offset 5 skips "data=".
    const QByteArray data = QByteArray::fromRawData(holder.constData() + 5, holder.size() - 5);
    const QByteArray caption = QUrl::toPercentEncoding(QStringLiteral("A & B \u00e9 100%"));
    const EncodedItems params = {{"type", "photo"}, {"caption", caption}, {"data", data}};

    const QByteArray header = GetOAuthHeaderEncoded(params, url, "POST", oauth, OAuthWithToken, source);
    // Both forms get values that are already percent-encoded and sign them as they stand; raw
    // values here would give another signature.
    const QueryItems text = {{"type", "photo"}, {"caption", QString::fromLatin1(caption)},
                             {"data", QString::fromLatin1(data)}};
    EXPECT_EQ(header, GetOAuthHeader(text, url, "POST", oauth, OAuthWithToken, source));

    // The parameters are written in sorted order, where the "oauth_" names fall between "data" and
    // "type".
    const QByteArray parameters = "caption=" + caption + "&data=" + data +
                                  "&oauth_consumer_key=ck+1&oauth_nonce=" +
                                  QUrl::toPercentEncoding(source.nonce()) +
                                  "&oauth_signature_method=HMAC-SHA1&oauth_timestamp=1318622958"
                                  "&oauth_token=t%2Bk%2F%3D&oauth_version=1.0&type=photo";
    const QByteArray base = "POST&" + QUrl::toPercentEncoding(url) + '&' + parameters.toPercentEncoding();
    // The key is spelled out: "c s/" gives "c%20s%2F" and "s+/=" gives "s%2B%2F%3D".
    const QByteArray signature = hmacReference("c%20s%2F&s%2B%2F%3D", base);
    EXPECT_TRUE(header.endsWith(", oauth_signature=\"" + signature.toPercentEncoding() + '"')) << header.constData();
    EXPECT_TRUE(header.startsWith("OAuth oauth_consumer_key=\"ck+1\", oauth_nonce=\"")) << header.constData();
}

TEST(OAuthSigning, SignatureCases)
{
    OAuth oauth;
    oauth.consumerSecret = QStringLiteral("cs");
    const QString url = QStringLiteral("http://x.example/p");
    // The parameters must come in sorted and joined; this adds just the encoding of the whole, so
    // "k=v" becomes "k%3Dv".
    auto base = [&](const QString& params) {
        return QStringLiteral("GET&") + enc(url) + QLatin1Char('&') + enc(params);
    };

    // An empty token secret leaves the "&"; an empty list ends the base in "&".
    QueryItems none;
    EXPECT_EQ(GetOAuthSignature(none, url, "GET", oauth, true), QString(hmacReference("cs&", base("").toUtf8())));
    EXPECT_TRUE(base("").endsWith(QLatin1Char('&')));

    // Values taken as they stand, or encoded once more.
    QueryItems spaced = {{"n", "a b"}};
    EXPECT_EQ(GetOAuthSignature(spaced, url, "GET", oauth, false), QString(hmacReference("cs&", base("n=a b").toUtf8())));
    EXPECT_TRUE(base("n=a b").endsWith(QLatin1String("n%3Da%20b")));
    EXPECT_EQ(GetOAuthSignature(spaced, url, "GET", oauth, true),
              QString(hmacReference("cs&", base("n=a%20b").toUtf8())));
    EXPECT_TRUE(base("n=a%20b").endsWith(QLatin1String("a%2520b")));

    // Equal names sort by value as text; upper case before lower case.
    QueryItems order = {{"n", "2"}, {"b", "x"}, {"n", "10"}, {"B", "y"}};
    // As text "10" comes before "2", and "B" (0x42) before "b" (0x62). A numeric or case-blind
    // sort would sign another string.
    const QString sorted = GetOAuthSignature(order, url, "GET", oauth, true);
    const QueryItems wantOrder = {{"B", "y"}, {"b", "x"}, {"n", "10"}, {"n", "2"}};
    // The call leaves its sorted order in the caller's list.
    EXPECT_EQ(order, wantOrder);
    EXPECT_EQ(sorted, QString(hmacReference("cs&", base("B=y&b=x&n=10&n=2").toUtf8())));

    // Secrets are encoded into the key: "a+b/c=" as RFC 5849 3.4.2 computes it.
    oauth.tokenSecret = QStringLiteral("a+b/c=");
    QueryItems one = {{"k", "v"}};
    EXPECT_EQ(GetOAuthSignature(one, url, "GET", oauth, true), rfcSignature("GET", url, {{"k", "v"}}, "cs", "a+b/c="));
    EXPECT_EQ(GetOAuthSignature(one, url, "GET", oauth, true),
              QString(hmacReference("cs&a%2Bb%2Fc%3D", base("k=v").toUtf8())));
}

TEST(OAuthQueries, ItemsAreFullyDecoded)
{
    // The text must be split before it is decoded, or the "%3D" would add a second "=" to the
    // item. Decoding happens once, so "%25" ends as "%".
    const QueryItems fromText = GetQueryItems(QStringLiteral("s=a%2Bb%2Fc%3D%25&oauth_token=t1"));
    const QueryItems want = {{"s", "a+b/c=%"}, {"oauth_token", "t1"}};
    EXPECT_EQ(fromText, want);
    const QueryItems fromUrl =
        GetQueryItems(QUrl(QStringLiteral("http://127.0.0.1/cb?oauth_verifier=a%2Bb%2Fc%3D%25&x=%C3%A9")));
    const QueryItems wantUrl = {{"oauth_verifier", "a+b/c=%"}, {"x", QString::fromUtf8("\xC3\xA9")}};
    EXPECT_EQ(fromUrl, wantUrl);
    EXPECT_TRUE(GetQueryItems(QString()).isEmpty());
    EXPECT_TRUE(GetQueryItems(QUrl(QStringLiteral("http://127.0.0.1/cb"))).isEmpty());

    EXPECT_EQ(MakeQueryString({{"a", "b c"}, {"d", QString::fromUtf8("\xC3\xA9")}}), QStringLiteral("a=b%20c&d=%C3%A9"));
    // The old query is replaced and not extended, and a repeated name keeps both its values in
    // their order.
    const QUrl made = MakeQueryUrl(QStringLiteral("https://www.example.com/auth?old=1"), {{"k", "v"}, {"k", "w"}});
    EXPECT_EQ(made.toString(QUrl::FullyEncoded), QStringLiteral("https://www.example.com/auth?k=v&k=w"));
}

TEST(OAuthQueries, UnescapeUtf8Cases)
{
    struct Case { const char* in; QString out; } cases[] = {
        {"Ren\\u00e9", QString::fromUtf8("Ren\xC3\xA9")},
        {"\\u004A\\u004a", QStringLiteral("JJ")},
        {"\\U0041", QStringLiteral("\\U0041")},
        {"\\u12", QStringLiteral("\\u12")},
        {"\\u00410", QStringLiteral("A0")},
        {"\\u005cu0041", QStringLiteral("\\u0041")},
        {"\\ud83d\\ude00", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"a\\\"b\\\\c\\/d", QStringLiteral("a\"b\\c/d")},
        {"\\b\\f\\n\\r\\t", QStringLiteral("\b\f\n\r\t")},
        {"\\\\u0041", QStringLiteral("\\u0041")},
        {"end\\", QStringLiteral("end\\")},
        {"\\x", QStringLiteral("\\x")},
        {"plain", QStringLiteral("plain")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeUtf8(QString::fromLatin1(c.in)), c.out) << c.in;
}

} // namespace

} // namespace OAuthTestFile
