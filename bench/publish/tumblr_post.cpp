// The Tumblr photo post of a 3,495,253-byte image (the publisher's byte
// limit; random bytes, as compressed data looks) built and signed as the
// publisher sends it: the form body, the parameters with the encoded data,
// the "Authorization" header over them. Against the least any signing of that
// post does: QByteArray::toPercentEncoding of the same bytes followed by
// hmacSha1 over a buffer as long as the post's signature base string (the
// data enters it encoded twice). Aim: at most 1.5 times.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <random>

#include "publish/OAuth.h"
#include "publish/TumblrPublisher.h"

namespace {

using namespace Ombri::Publish;

const QString kAddress = QStringLiteral("https://api.tumblr.example/v2/blog/jane.tumblr.example/post");
const QString kCaption = QStringLiteral("A walk by the river, early morning & fog");

const QByteArray& image()
{
    static const QByteArray bytes = [] {
        QByteArray b(TumblrPublisher::kByteLimit, Qt::Uninitialized);
        std::mt19937 rng(20240611u);
        std::uniform_int_distribution<int> byte(0, 255);
        for (char& c : b)
            c = char(byte(rng));
        return b;
    }();
    return bytes;
}

OAuth credentials()
{
    OAuth o;
    o.consumerKey = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN");
    o.consumerSecret = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    o.token = QStringLiteral("tok+/0123456789abcdefghijklmnopqrstuvwxyzABCDEF=");
    o.tokenSecret = QStringLiteral("sec+/0123456789abcdefghijklmnopqrstuvwxyz=");
    return o;
}

// What the publisher does on Upload between the encoded image and the request.
QByteArray signedPost(const QByteArray& bytes, const OAuth& oauth, QByteArray* header)
{
    int dataOffset = 0;
    QByteArray body = TumblrPublisher::PostBody(kCaption, bytes, &dataOffset);
    *header = GetOAuthHeaderEncoded(TumblrPublisher::PostParameters(kCaption, body, dataOffset), kAddress,
                                    QStringLiteral("POST"), oauth, OAuthWithToken);
    return body;
}

// The length of the post's base string: method, address and the sorted
// parameter string (the caller's values already encoded, the oauth_ values
// unreserved or encoded once), the whole parameter string encoded again.
int baseStringLength(const QByteArray& bytes, const OAuth& oauth)
{
    const QByteArray data = bytes.toPercentEncoding();
    QByteArray params = "caption=" + QUrl::toPercentEncoding(kCaption) + "&data=" + data +
                        "&oauth_consumer_key=" + QUrl::toPercentEncoding(oauth.consumerKey) +
                        "&oauth_nonce=" + QUrl::toPercentEncoding(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")) +
                        "&oauth_signature_method=HMAC-SHA1&oauth_timestamp=1700000000&oauth_token=" +
                        QUrl::toPercentEncoding(oauth.token) + "&oauth_version=1.0&type=photo";
    return 5 + QUrl::toPercentEncoding(kAddress).size() + 1 + params.toPercentEncoding().size();
}

void BM_EncodeAndHmac(benchmark::State& state)
{
    const QByteArray& bytes = image();
    const OAuth oauth = credentials();
    const QByteArray key = QUrl::toPercentEncoding(oauth.consumerSecret) + '&' + QUrl::toPercentEncoding(oauth.tokenSecret);
    const QByteArray base(baseStringLength(bytes, oauth), 'a');
    for (auto _ : state) {
        QByteArray encoded = bytes.toPercentEncoding();
        benchmark::DoNotOptimize(encoded.data());
        QByteArray signature = hmacSha1(key, base);
        benchmark::DoNotOptimize(signature.data());
    }
    state.counters["base_bytes"] = base.size();
    state.SetBytesProcessed(state.iterations() * qint64(bytes.size()));
}

void BM_TumblrSignedPost(benchmark::State& state)
{
    const QByteArray& bytes = image();
    const OAuth oauth = credentials();
    QByteArray header;
    for (auto _ : state) {
        QByteArray body = signedPost(bytes, oauth, &header);
        benchmark::DoNotOptimize(body.data());
        benchmark::DoNotOptimize(header.data());
    }
    int dataOffset = 0;
    const QByteArray body = TumblrPublisher::PostBody(kCaption, bytes, &dataOffset);
    state.counters["data_bytes"] = body.size() - dataOffset;
    state.SetBytesProcessed(state.iterations() * qint64(bytes.size()));
}

BENCHMARK(BM_EncodeAndHmac)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TumblrSignedPost)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
