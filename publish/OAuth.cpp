#include "publish/OAuth.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace Ombri {
namespace Publish {

namespace {

constexpr int kBlockSize = 64;

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

void OAuth::ClearToken()
{
    token.clear();
    verifier.clear();
    tokenSecret.clear();
}

OAuthNonceSource::~OAuthNonceSource() = default;

QString OAuthNonceSource::nonce() const { return QUuid::createUuid().toString(); }

quint32 OAuthNonceSource::timestamp() const { return quint32(QDateTime::currentSecsSinceEpoch()); }

const OAuthNonceSource& OAuthNonceSource::system()
{
    static const OAuthNonceSource source;
    return source;
}

QByteArray PercentEncode(const QByteArray& bytes)
{
    static const struct Table {
        bool keep[256];
        Table()
        {
            for (int c = 0; c < 256; ++c)
                keep[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        }
    } table;
    static const char hex[] = "0123456789ABCDEF";
    qsizetype kept = 0;
    for (char c : bytes)
        kept += table.keep[uchar(c)];
    const qsizetype length = kept + 3 * (qsizetype(bytes.size()) - kept);
    if (length > std::numeric_limits<int>::max())
        return bytes.toPercentEncoding();
    QByteArray out(int(length), Qt::Uninitialized);
    char* o = out.data();
    for (char c : bytes) {
        const uchar u = uchar(c);
        if (table.keep[u]) {
            *o++ = c;
        } else {
            *o++ = '%';
            *o++ = hex[u >> 4];
            *o++ = hex[u & 15];
        }
    }
    return out;
}

QByteArray hmacSha1(QByteArray key, QByteArray message)
{
    if (key.size() > kBlockSize)
        key = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    key = key.leftJustified(kBlockSize, '\0');
    QByteArray inner(kBlockSize, '\0'), outer(kBlockSize, '\0');
    for (int i = 0; i < kBlockSize; ++i) {
        inner[i] = char(key[i] ^ 0x36);
        outer[i] = char(key[i] ^ 0x5C);
    }
    // Hashed in two pieces: the message may be many megabytes (a form post's
    // image data), and joining would copy it.
    QCryptographicHash innerHash(QCryptographicHash::Sha1);
    innerHash.addData(inner);
    innerHash.addData(message);
    const QByteArray innerDigest = innerHash.result();
    return QCryptographicHash::hash(outer + innerDigest, QCryptographicHash::Sha1).toBase64();
}

QString GetOAuthSignature(QueryItems& params, const QString& url, const QString& method, const OAuth& oauth,
                          bool encodeValues)
{
    std::sort(params.begin(), params.end(), [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    // Built as bytes (every part is ASCII once encoded, and the text UTF-8
    // before it): a value of megabytes, a form post's image data, is copied
    // and widened as few times as possible.
    QByteArray parameters;
    qsizetype length = 0;
    for (const auto& p : params)
        length += p.first.size() + p.second.size() + 2;
    parameters.reserve(int(std::min<qsizetype>(length, std::numeric_limits<int>::max())));
    for (const auto& p : params) {
        if (!parameters.isEmpty())
            parameters += '&';
        parameters += p.first.toUtf8();
        parameters += '=';
        parameters += encodeValues ? QUrl::toPercentEncoding(p.second) : p.second.toUtf8();
    }
    const QByteArray base = method.toUtf8() + '&' + QUrl::toPercentEncoding(url) + '&' + PercentEncode(parameters);
    parameters.clear();
    // RFC 5849 3.4.2: both secrets encoded, joined by "&" even when the token
    // secret is empty.
    const QByteArray key = QUrl::toPercentEncoding(oauth.consumerSecret) + '&' + QUrl::toPercentEncoding(oauth.tokenSecret);
    return QString::fromLatin1(hmacSha1(key, base));
}

QByteArray GetOAuthHeader(const QueryItems& params, const QString& url, const QString& method, const OAuth& oauth,
                          int flags, const OAuthNonceSource& source)
{
    QueryItems all = params;
    all.append(qMakePair(QStringLiteral("oauth_consumer_key"), oauth.consumerKey));
    all.append(qMakePair(QStringLiteral("oauth_nonce"), percentEncoded(source.nonce())));
    all.append(qMakePair(QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")));
    all.append(qMakePair(QStringLiteral("oauth_timestamp"), QString::number(source.timestamp())));
    all.append(qMakePair(QStringLiteral("oauth_version"), QStringLiteral("1.0")));
    // Values enter the signature as they stand, so each goes in encoded: a
    // token with "+" or "/" is signed and sent as RFC 5849 says.
    if (flags & OAuthWithToken)
        all.append(qMakePair(QStringLiteral("oauth_token"), percentEncoded(oauth.token)));
    if (flags & OAuthWithCallback)
        all.append(qMakePair(QStringLiteral("oauth_callback"), percentEncoded(oauth.callback)));
    if (flags & OAuthWithVerifier)
        all.append(qMakePair(QStringLiteral("oauth_verifier"), percentEncoded(oauth.verifier)));
    const QString signature = GetOAuthSignature(all, url, method, oauth, false);
    all.append(qMakePair(QStringLiteral("oauth_signature"), percentEncoded(signature)));

    QString header = QStringLiteral("OAuth ");
    for (const auto& p : all) {
        if (!p.first.startsWith(QLatin1String("oauth_")))
            continue;
        header += p.first + QLatin1String("=\"") + p.second + QLatin1String("\", ");
    }
    header.chop(2);
    return header.toUtf8();
}

QUrl MakeQueryUrl(const QString& url, const QueryItems& items)
{
    QUrl result(url, QUrl::TolerantMode);
    QUrlQuery query;
    query.setQueryItems(items);
    result.setQuery(query);
    return result;
}

QString MakeQueryString(const QueryItems& items)
{
    QUrlQuery query;
    query.setQueryItems(items);
    return query.query(QUrl::FullyEncoded);
}

QueryItems GetQueryItems(const QString& query)
{
    if (query.isEmpty())
        return QueryItems();
    return QUrlQuery(query).queryItems(QUrl::FullyDecoded);
}

QueryItems GetQueryItems(const QUrl& url)
{
    if (!url.hasQuery())
        return QueryItems();
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

QString UnescapeUtf8(const QString& text)
{
    const int n = text.size();
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const ushort next = text.at(i + 1).unicode();
        if (next == 'u' && i + 5 < n) {
            int value = 0;
            bool hex = true;
            for (int k = 2; k <= 5 && hex; ++k) {
                const int v = hexValue(text.at(i + k));
                hex = v >= 0;
                value = value * 16 + v;
            }
            if (hex) {
                out += QChar(ushort(value));
                i += 5;
                continue;
            }
        }
        QChar decoded;
        switch (next) {
        case '"': decoded = QLatin1Char('"'); break;
        case '\\': decoded = QLatin1Char('\\'); break;
        case '/': decoded = QLatin1Char('/'); break;
        case 'b': decoded = QLatin1Char('\b'); break;
        case 'f': decoded = QLatin1Char('\f'); break;
        case 'n': decoded = QLatin1Char('\n'); break;
        case 'r': decoded = QLatin1Char('\r'); break;
        case 't': decoded = QLatin1Char('\t'); break;
        default:
            out += c;  // not an escape: the backslash stays
            continue;
        }
        out += decoded;
        ++i;
    }
    return out;
}

} // namespace Publish
} // namespace Ombri
