/*
 * Plays the service side of OAuth 1.0a: it computes a request's signature again from what arrived
 * and compares the two. The constructor hooks check into the server; check gathers parameters from
 * header, query and form, tests them in a fixed order and appends its verdict to checks. The two
 * token handlers read the newest verdict, so check must have run for their request first. Tokens,
 * secrets and verifiers sit in maps that the issuing methods fill and check looks up. A request
 * token is revoked once it is traded for an access token.
 */
#include "tests/publish/OAuth1StandIn.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <algorithm>

namespace PublishTest {

namespace {

bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

using RawParams = QList<QPair<QByteArray, QByteArray>>;

QByteArray rawDecode(const QByteArray& text)
{
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. A broken escape is copied as it stands, so 50% and
        // %zz come out unchanged, while %2B gives 2 * 16 + 11 = 43, a plus.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QByteArray rawEncode(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        // Plain char may be signed; without the cast a byte such as 0xC3 would give a negative
        // index into hex.
        const unsigned char u = static_cast<unsigned char>(c);
        if (unreserved(u)) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// A form-encoded text's pairs, decoded to bytes ("+" is a space in a form).
RawParams formParams(const QByteArray& text)
{
    RawParams out;
    // For an empty text split returns one empty element, which would put an empty pair into the
    // signature.
    if (text.isEmpty())
        return out;
    for (const QByteArray& pair : text.split('&')) {
        const int eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs are replaced before decoding, so an encoded plus survives: a%2Bb+c becomes
        // "a+b c".
        name.replace('+', ' ');
        value.replace('+', ' ');
        out.append({rawDecode(name), rawDecode(value)});
    }
    return out;
}

} // namespace

QByteArray RfcEncode(const QString& text)
{
    return rawEncode(text.toUtf8());
}

QString RfcDecode(const QByteArray& text)
{
    return QString::fromUtf8(rawDecode(text));
}

Params AuthorizationParams(const QByteArray& header)
{
    Params out;
    if (!header.startsWith("OAuth "))
        return out;
    static const QRegularExpression item(QStringLiteral("([A-Za-z_]+)=\"([^\"]*)\""));
    auto it = item.globalMatch(QString::fromLatin1(header.mid(6)));
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1) != QLatin1String("realm"))
            out.append({m.captured(1), RfcDecode(m.captured(2).toLatin1())});
    }
    return out;
}

OAuth1Service::OAuth1Service(ServiceStandIn& server, const QString& consumerKey, const QString& consumerSecret)
    : m_server(server), m_consumerKey(consumerKey), m_consumerSecret(consumerSecret)
{
    server.authorised = [this](const StandInRequest& r) { return check(r).ok; };
}

QString OAuth1Service::param(const Params& params, const QString& name)
{
    QString value;
    // Runs to the end, so the last of several equal names wins. A missing name and an empty value
    // look alike to the caller.
    for (const auto& p : params)
        if (p.first == name)
            value = p.second;
    return value;
}

OAuth1Service::Check OAuth1Service::check(const StandInRequest& request)
{
    Check c;
    RawParams raw;
    const QByteArray authorization = request.header("authorization");
    if (!authorization.isEmpty())
        for (const auto& p : AuthorizationParams(authorization))
            raw.append({p.first.toUtf8(), p.second.toUtf8()});
    raw += formParams(request.query.toLatin1());
    const QByteArray type = request.header("content-type");
    if (type.startsWith("application/x-www-form-urlencoded")) {
        raw += formParams(request.body);
    } else if (authorization.isEmpty() && type.startsWith("multipart/form-data")) {
        // The signature travels among the form's text fields (RFC 5849 3.5.2
        // is silent on multipart; the service reads the fields as parameters).
        std::vector<MultipartPart> parts;
        QString error;
        const QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
        if (!ParseMultipart(request.body, boundary, &parts, &error)) {
            c.why = QStringLiteral("multipart: ") + error;
            checks.push_back(c);
            return c;
        }
        // A part with a file name is file content and is not signed; the publisher's signature
        // leaves the photo out too.
        for (const MultipartPart& p : parts)
            if (p.fileName.isEmpty())
                raw.append({p.name, p.data});
    }
    Params all;
    for (const auto& p : raw)
        all.append({QString::fromUtf8(p.first), QString::fromUtf8(p.second)});
    c.params = all;
    c.raw = raw;
    // Each refusal is recorded before it is returned, with the parameters already gathered, so
    // tests can see why it happened.
    auto fail = [&](const char* why) {
        c.ok = false;
        c.why = QString::fromLatin1(why);
        checks.push_back(c);
        return c;
    };
    const QString signature = param(all, QStringLiteral("oauth_signature"));
    if (signature.isEmpty())
        return fail("no signature");
    if (param(all, QStringLiteral("oauth_consumer_key")) != m_consumerKey)
        return fail("unknown consumer key");
    if (param(all, QStringLiteral("oauth_signature_method")) != QLatin1String("HMAC-SHA1"))
        return fail("not HMAC-SHA1");
    bool ok = false;
    const qint64 stamp = param(all, QStringLiteral("oauth_timestamp")).toLongLong(&ok);
    if (!ok || qAbs(QDateTime::currentSecsSinceEpoch() - stamp) > maxAgeSeconds)
        return fail("old timestamp");
    const QString nonce = param(all, QStringLiteral("oauth_nonce"));
    // The nonce is only looked up here. It is stored after the signature matches, so a refused
    // request does not use it up.
    if (nonce.isEmpty() || (m_nonces.contains(nonce) && !allowRepeatedNonces))
        return fail("repeated nonce");
    // Without a token the secret stays empty, as for the first request of a sign-in.
    c.token = param(all, QStringLiteral("oauth_token"));
    if (!c.token.isEmpty()) {
        if (!m_secrets.contains(c.token) || m_revoked.contains(c.token))
            return fail("unknown or revoked token");
        c.kind = m_kinds.value(c.token);
        c.tokenSecret = m_secrets.value(c.token);
    }
    // RFC 5849 3.4.1: encoded pairs sorted by name, then value.
    QList<QPair<QByteArray, QByteArray>> encoded;
    // The signature cannot cover itself. Pairs are encoded before sorting because the order is
    // defined on the encoded bytes.
    for (const auto& p : raw)
        if (p.first != "oauth_signature")
            encoded.append({rawEncode(p.first), rawEncode(p.second)});
    std::sort(encoded.begin(), encoded.end());
    QByteArray normalized;
    for (const auto& p : encoded)
        normalized += (normalized.isEmpty() ? "" : "&") + p.first + '=' + p.second;
    const QByteArray host = request.header("host");
    // RfcEncode also encodes slashes, so they are put back; /services/upload would otherwise read
    // %2Fservices%2Fupload.
    const QByteArray baseUri = "https://" + host.toLower() + RfcEncode(request.path).replace("%2F", "/");
    // The parameter string is encoded a second time, so a=1&b=2 enters as a%3D1%26b%3D2.
    const QByteArray base = request.method.toUpper() + '&' + RfcEncode(QString::fromLatin1(baseUri)) + '&' +
                            rawEncode(normalized);
    // The & stays even when the token secret is empty.
    const QByteArray key = RfcEncode(m_consumerSecret) + '&' + RfcEncode(c.tokenSecret);
    const QByteArray expected = QMessageAuthenticationCode::hash(base, key, QCryptographicHash::Sha1).toBase64();
    if (expected != signature.toLatin1())
        return fail("wrong signature");
    m_nonces.insert(nonce);
    c.ok = true;
    checks.push_back(c);
    return c;
}

StandInReply OAuth1Service::issueRequestToken(const StandInRequest&)
{
    const Check& last = checks.back();
    if (last.kind != NoToken || param(last.params, QStringLiteral("oauth_callback")).isEmpty())
        return {401, {}, "oauth_problem=parameter_absent", 0, false};
    const QString n = QString::number(++m_serial);
    // The +, / and = make a wrongly encoded token fail: req+/1== has to travel as
    // req%2B%2F1%3D%3D.
    const QString token = QStringLiteral("req+/") + n + QStringLiteral("==");
    const QString secret = QStringLiteral("rs+/=") + n;
    m_secrets.insert(token, secret);
    m_kinds.insert(token, RequestToken);
    m_verifiers.insert(token, QStringLiteral("ver/") + n);
    return {200, {}, "oauth_token=" + RfcEncode(token) + "&oauth_token_secret=" + RfcEncode(secret) +
                         (confirmCallback ? "&oauth_callback_confirmed=true" : ""), 0, false};
}

StandInReply OAuth1Service::issueAccessToken(const StandInRequest&)
{
    const Check& last = checks.back();
    // The verifier must be the one stored for this very token, so one from another sign-in is
    // refused.
    if (last.kind != RequestToken ||
        param(last.params, QStringLiteral("oauth_verifier")) != m_verifiers.value(last.token))
        return {401, {}, "oauth_problem=verifier_invalid", 0, false};
    // A request token buys one access token.
    m_revoked.insert(last.token);
    const auto pair = addAccessToken();
    // The name is encoded twice: Jane%2520Doe is Jane%20Doe after form decoding and Jane Doe after
    // a second decoding.
    return {200, {}, "oauth_token=" + RfcEncode(pair.first) + "&oauth_token_secret=" + RfcEncode(pair.second) +
                         "&user_id=1&screen_name=jane&username=Jane%2520Doe", 0, false};
}

// Tests also call this directly to get a valid pair without a sign-in.
QPair<QString, QString> OAuth1Service::addAccessToken()
{
    const QString n = QString::number(++m_serial);
    const QString token = QStringLiteral("acc+/") + n + QStringLiteral("=");
    const QString secret = QStringLiteral("as+/=") + n + QStringLiteral("=");
    m_secrets.insert(token, secret);
    m_kinds.insert(token, AccessToken);
    return {token, secret};
}

} // namespace PublishTest
