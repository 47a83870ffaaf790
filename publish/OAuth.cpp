/*
 * Signs requests with OAuth 1.0a and HMAC-SHA1, and holds helpers for query strings and escaped
 * text. The header functions join the caller's parameters with the oauth_ ones, sort them, and
 * pass them to headerOfSorted, which has signSorted hash the base string and then writes out the
 * oauth_ items. Parameter values must arrive there percent-encoded, since signSorted adds the
 * second encoding that the base string needs. GetOAuthSignature takes the same path but returns
 * the signature alone.
 */
#include "publish/OAuth.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace Ombri {
namespace Publish {

namespace {

// SHA-1's block size in bytes, to which HMAC brings its key.
constexpr int kBlockSize = 64;

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Returns -1 for a character that is no hex digit; UnescapeUtf8 relies on the sign to reject an
// escape.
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

// The consumer key, consumer secret and callback stay, so a new sign-in can start from the same
// object.
void OAuth::ClearToken()
{
    token.clear();
    verifier.clear();
    tokenSecret.clear();
}

OAuthNonceSource::~OAuthNonceSource() = default;

// A new value on each call. The text has braces around it, which is why oauthItems percent-encodes
// it.
QString OAuthNonceSource::nonce() const { return QUuid::createUuid().toString(); }

quint32 OAuthNonceSource::timestamp() const { return quint32(QDateTime::currentSecsSinceEpoch()); }

const OAuthNonceSource& OAuthNonceSource::system()
{
    static const OAuthNonceSource source;
    return source;
}

namespace {

// Each byte's encoding: up to three characters and their count.
struct EncodingTable {
    char text[256][4];
    EncodingTable()
    {
        // Upper case matters: RFC 5849 asks for it, and %2f would give another signature than %2F.
        static const char hex[] = "0123456789ABCDEF";
        for (int c = 0; c < 256; ++c) {
            // The unreserved characters of RFC 3986; OAuth requires everything else to be encoded.
            const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '-' || c == '.' || c == '_' || c == '~';
            if (keep) {
                text[c][0] = char(c);
                // Filler: encodeTo copies three bytes regardless, and the next character
                // overwrites these two.
                text[c][1] = text[c][2] = 0;
                text[c][3] = 1;
            } else {
                text[c][0] = '%';
                // The high four bits, then the low four: 0x2F gives 2 and 15, so "%2F".
                text[c][1] = hex[c >> 4];
                text[c][2] = hex[c & 15];
                text[c][3] = 3;
            }
        }
    }
};

const EncodingTable& encodingTable()
{
    static const EncodingTable table;
    return table;
}

qsizetype encodedLength(const char* bytes, qsizetype n)
{
    const EncodingTable& table = encodingTable();
    qsizetype length = 0;
    // The cast to uchar keeps bytes from 0x80 up from becoming negative indexes where char is
    // signed.
    for (qsizetype i = 0; i < n; ++i)
        length += table.text[uchar(bytes[i])][3];
    return length;
}

// Writes the encoding of the n bytes at `out`, which has room for it plus two
// bytes (each byte's three characters are stored whole); returns the end.
char* encodeTo(const char* bytes, qsizetype n, char* out)
{
    const EncodingTable& table = encodingTable();
    for (qsizetype i = 0; i < n; ++i) {
        const char* t = table.text[uchar(bytes[i])];
        // A fixed copy of three needs no branch, but the last one may run two bytes past the end:
        // "a b" encodes to the 5 characters a%20b, and storing the b touches bytes 4 to 6.
        memcpy(out, t, 3);
        out += t[3];
    }
    return out;
}

// RFC 2104 HMAC-SHA1 fed piece by piece.
class HmacSha1 {
public:
    explicit HmacSha1(QByteArray key) : m_inner(QCryptographicHash::Sha1)
    {
        // A key of exactly 64 bytes is used as it is; a longer one is replaced by its 20-byte
        // hash. The padding below then brings it to 64.
        if (key.size() > kBlockSize)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
        key = key.leftJustified(kBlockSize, '\0');
        QByteArray inner(kBlockSize, '\0');
        m_outerKey = QByteArray(kBlockSize, '\0');
        for (int i = 0; i < kBlockSize; ++i) {
            inner[i] = char(key[i] ^ 0x36);
            m_outerKey[i] = char(key[i] ^ 0x5C);
        }
        // The inner hash must begin with this block, so it is fed before any message data. The
        // outer key waits for result().
        m_inner.addData(inner);
    }
    void add(const char* data, qsizetype n)
    {
        while (n > 0) {
            // Pieces of at most 2^30 bytes keep the length within int.
            const int piece = int(std::min<qsizetype>(n, 1 << 30));
            m_inner.addData(data, piece);
            data += piece;
            n -= piece;
        }
    }
    void add(const QByteArray& data) { add(data.constData(), data.size()); }
    // The bytes percent-encoded, in pieces that stay in the cache.
    void addEncoded(const char* data, qsizetype n)
    {
        constexpr qsizetype kPiece = 16384;
        // Room for the worst case, three characters for each of the 16384 bytes, plus the two
        // spare bytes encodeTo asks for.
        char buffer[3 * kPiece + 2];
        // Bytes are encoded independently of each other, so a cut may fall inside a UTF-8 sequence
        // without changing the result.
        for (qsizetype done = 0; done < n; done += kPiece) {
            const qsizetype m = std::min(kPiece, n - done);
            add(buffer, encodeTo(data + done, m, buffer) - buffer);
        }
    }
    void addEncoded(const QByteArray& data) { addEncoded(data.constData(), data.size()); }
    // Base64, 28 characters.
    QByteArray result()
    {
        return QCryptographicHash::hash(m_outerKey + m_inner.result(), QCryptographicHash::Sha1).toBase64();
    }

private:
    QCryptographicHash m_inner;
    QByteArray m_outerKey;
};

using EncodedItem = QPair<QByteArray, QByteArray>;

// The signature of the sorted parameters (names and values as they enter the
// parameter string). The base string is method "&" encoded url "&" the
// encoded parameter string; hashed as it is made, so the data of a form post
// is encoded the second time a piece at a time.
QByteArray signSorted(const EncodedItems& sorted, const QString& url, const QString& method, const OAuth& oauth)
{
    // RFC 5849 3.4.2: both secrets encoded, joined by "&" even when the token
    // secret is empty.
    HmacSha1 hmac(QUrl::toPercentEncoding(oauth.consumerSecret) + '&' + QUrl::toPercentEncoding(oauth.tokenSecret));
    // These two "&" stay plain because they separate the three parts of the base string; those
    // inside the parameter string are encoded below. The method is signed in the case given.
    hmac.add(method.toUtf8() + '&' + QUrl::toPercentEncoding(url) + '&');
    bool first = true;
    for (const EncodedItem& p : sorted) {
        if (!first)
            hmac.add("%26", 3);  // "&" encoded
        first = false;
        hmac.addEncoded(p.first);
        hmac.add("%3D", 3);  // "=" encoded
        // A value already encoded once is encoded again here: x%20y enters the hash as x%2520y.
        hmac.addEncoded(p.second);
    }
    return hmac.result();
}

// The oauth_ parameters of a request, each value as it enters the signature.
QueryItems oauthItems(const OAuth& oauth, int flags, const OAuthNonceSource& source)
{
    // The nonce and timestamp are read once per request, so the signature and the header carry the
    // same values.
    QueryItems items;
    items.append(qMakePair(QStringLiteral("oauth_consumer_key"), oauth.consumerKey));
    items.append(qMakePair(QStringLiteral("oauth_nonce"), percentEncoded(source.nonce())));
    items.append(qMakePair(QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")));
    items.append(qMakePair(QStringLiteral("oauth_timestamp"), QString::number(source.timestamp())));
    items.append(qMakePair(QStringLiteral("oauth_version"), QStringLiteral("1.0")));
    // Values enter the signature as they stand, so each goes in encoded: a
    // token with "+" or "/" is signed and sent as RFC 5849 says.
    if (flags & OAuthWithToken)
        items.append(qMakePair(QStringLiteral("oauth_token"), percentEncoded(oauth.token)));
    if (flags & OAuthWithCallback)
        items.append(qMakePair(QStringLiteral("oauth_callback"), percentEncoded(oauth.callback)));
    if (flags & OAuthWithVerifier)
        items.append(qMakePair(QStringLiteral("oauth_verifier"), percentEncoded(oauth.verifier)));
    return items;
}

// The header of the sorted parameters: the oauth_ ones in their order,
// oauth_signature last.
QByteArray headerOfSorted(const EncodedItems& sorted, const QString& url, const QString& method, const OAuth& oauth)
{
    // Covers all parameters, including those the loop leaves out of the header. The caller must
    // send these in the query or body with the values signed here.
    const QByteArray signature = signSorted(sorted, url, method, oauth);
    QByteArray header = "OAuth ";
    for (const EncodedItem& p : sorted) {
        if (!p.first.startsWith("oauth_"))
            continue;
        // Each item can end in a comma because the signature always follows as the last one.
        header += p.first + "=\"" + p.second + "\", ";
    }
    // Base64 may hold "+" and "/", and for a 20-byte digest it ends in "=", so it is encoded: the
    // "=" becomes %3D.
    header += "oauth_signature=\"" + QUrl::toPercentEncoding(QString::fromLatin1(signature)) + '"';
    return header;
}

} // namespace

QByteArray PercentEncode(const QByteArray& bytes)
{
    QByteArray out;
    AppendPercentEncoded(&out, bytes);
    return out;
}

// Measures first so that the array grows in one step. The bytes must not be *out itself, whose
// size changes before they are read.
void AppendPercentEncoded(QByteArray* out, const QByteArray& bytes)
{
    const qsizetype had = out->size();
    const qsizetype length = encodedLength(bytes.constData(), bytes.size());
    // The sizes passed to resize are int; a result beyond that range is left to Qt's own encoder.
    if (had + length + 2 > std::numeric_limits<int>::max()) {
        *out += bytes.toPercentEncoding();
        return;
    }
    // Two bytes more than needed, for encodeTo's last store; the second resize drops them. With 5
    // bytes present and "a b" to add, the size goes to 12 and then to 10.
    out->resize(int(had + length + 2));
    encodeTo(bytes.constData(), bytes.size(), out->data() + had);
    out->resize(int(had + length));
}

QByteArray hmacSha1(QByteArray key, QByteArray message)
{
    HmacSha1 hmac(std::move(key));
    hmac.add(message);
    return hmac.result();
}

// Adds no oauth_ parameters, so params must already hold them. The caller's list is left sorted.
// With encodeValues false the values must come percent-encoded; names are taken as they stand in
// both cases. The result is plain Base64, which still needs encoding before it goes into a header
// or form.
QString GetOAuthSignature(QueryItems& params, const QString& url, const QString& method, const OAuth& oauth,
                          bool encodeValues)
{
    std::sort(params.begin(), params.end(), [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    EncodedItems sorted;
    sorted.reserve(params.size());
    for (const auto& p : params)
        sorted.append(qMakePair(p.first.toUtf8(), encodeValues ? QUrl::toPercentEncoding(p.second) : p.second.toUtf8()));
    return QString::fromLatin1(signSorted(sorted, url, method, oauth));
}

// The values in params must be percent-encoded already. The list is copied, so the caller's order
// stays, unlike in GetOAuthSignature.
QByteArray GetOAuthHeader(const QueryItems& params, const QString& url, const QString& method, const OAuth& oauth,
                          int flags, const OAuthNonceSource& source)
{
    // Sorted as text (UTF-16 code units), as the parameters are given.
    QueryItems all = params + oauthItems(oauth, flags, source);
    std::sort(all.begin(), all.end(), [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    EncodedItems sorted;
    sorted.reserve(all.size());
    for (const auto& p : all)
        sorted.append(qMakePair(p.first.toUtf8(), p.second.toUtf8()));
    return headerOfSorted(sorted, url, method, oauth);
}

// For parameters already held as encoded bytes, which spares large form values a conversion to
// QString and back. The order is by bytes, the same as the text order for ASCII.
QByteArray GetOAuthHeaderEncoded(const EncodedItems& params, const QString& url, const QString& method,
                                 const OAuth& oauth, int flags, const OAuthNonceSource& source)
{
    EncodedItems all = params;
    for (const auto& p : oauthItems(oauth, flags, source))
        all.append(qMakePair(p.first.toUtf8(), p.second.toUtf8()));
    std::sort(all.begin(), all.end(), [](const EncodedItem& a, const EncodedItem& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    return headerOfSorted(all, url, method, oauth);
}

QUrl MakeQueryUrl(const QString& url, const QueryItems& items)
{
    QUrl result(url, QUrl::TolerantMode);
    QUrlQuery query;
    query.setQueryItems(items);
    // Replaces a query that url already had.
    result.setQuery(query);
    return result;
}

QString MakeQueryString(const QueryItems& items)
{
    QUrlQuery query;
    query.setQueryItems(items);
    // FullyEncoded is named because the default form decodes some characters for display.
    return query.query(QUrl::FullyEncoded);
}

QueryItems GetQueryItems(const QString& query)
{
    if (query.isEmpty())
        return QueryItems();
    // Escapes are decoded but "+" is not read as a space: a=1%2B2 gives "1+2", and so does a=1+2.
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
        // A backslash at the very end has nothing to escape and is kept.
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
                // For 00e9 the value runs 0, 0, 14, 233. After a bad digit it is not used: the
                // loop stops, and the switch below keeps the backslash.
                value = value * 16 + v;
            }
            if (hex) {
                out += QChar(ushort(value));
                // Together with the loop's own step this passes the six characters of the escape.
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
            // Continues the outer loop without skipping next, which is then handled on its own
            // turn.
            continue;
        }
        out += decoded;
        // Both characters are consumed, so two backslashes followed by n give one backslash and an
        // n, not a line feed.
        ++i;
    }
    return out;
}

} // namespace Publish
} // namespace Ombri
