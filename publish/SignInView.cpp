/*
 * Recognises callback addresses by comparing their parsed parts, and makes the sign-in view
 * through a replaceable factory, with WebSignInView when none is installed.
 */
#include "publish/SignInView.h"

#include "publish/WebSignInView.h"

namespace Ombri {
namespace Publish {

namespace {

int portOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

QString pathOf(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

SignInViewFactory& installedFactory()
{
    // Built on first use, so it exists even when a static initialiser elsewhere installs a
    // factory.
    static SignInViewFactory factory;
    return factory;
}

} // namespace

bool IsCallbackAddress(const QUrl& url, const QUrl& callback)
{
    if (!url.isValid() || !callback.isValid() || callback.host().isEmpty())
        return false;
    // Query and fragment are not compared, because the redirect carries its answer in the query. A
    // trailing slash in the path does count.
    return url.scheme().compare(callback.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(callback.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(callback) &&
           pathOf(url) == pathOf(callback);
}

bool SignInView::isCallback(const QUrl& url) const
{
    for (const QUrl& c : m_callbacks)
        if (IsCallbackAddress(url, c))
            return true;
    return false;
}

std::unique_ptr<SignInView> MakeSignInView(QWidget* parent)
{
    if (installedFactory())
        return installedFactory()(parent);
    return std::unique_ptr<SignInView>(new WebSignInView(parent));
}

SignInViewFactory SetSignInViewFactory(SignInViewFactory factory)
{
    SignInViewFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}

} // namespace Publish
} // namespace Ombri
