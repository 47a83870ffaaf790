/*
 * Runs a publishing window from first show to close and leaves the service's own steps to virtual
 * hooks. SetService comes before any lookup of service settings, and SetDataSource before
 * StartSaving, whose result WaitSaving reports. Requests leave through SendRequest, which records
 * the reply in m_reply; the shared manager's finished signal is passed on to OnReplyFinished only
 * for that reply, and TakeFinishedReply then releases it. Closing sets m_closed, which the
 * sending, waiting and reply paths all test, so late results start no further work.
 */
#include "publish/PublishDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QLabel>
#include <QMetaMethod>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>

#include "datastorage/core/DataChannel.h"
#include "platform/SecretStore.h"
#include "publish/CookieStore.h"
#include "publish/PublishHelpers.h"
#include "publish/SaveThread.h"
#include "publish/SignInView.h"
#include "publish/StaticCookieStore.h"
#include "publish/UploadPreview.h"
#include "ui_publishui.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "utils/AppVars.h"

// Stays outside every namespace: Q_INIT_RESOURCE declares the resource's global init function, and
// inside a namespace that declaration would name a different function and fail to link.
static void initPublishResources()
{
    Q_INIT_RESOURCE(ombri_publish);
}

namespace Ombri {
namespace Publish {

using namespace DataStorage;

namespace {

// The top left corner that centres `inner` in `outer`.
QPoint centred(const QSize& outer, const QSize& inner)
{
    // Each size is halved on its own in whole numbers: outer 101 and inner 50 give 50 - 25 = 25.
    // An inner size larger than the outer gives a negative corner, so it overhangs both sides
    // equally.
    return QPoint(outer.width() / 2 - inner.width() / 2, outer.height() / 2 - inner.height() / 2);
}

// Upper bound on how long WaitSaving blocks the user interface between two rounds of event
// handling.
constexpr unsigned long kWaitStepMs = 100;

} // namespace

// m_tokens is built from m_settings, so m_settings must stay declared before it in the class:
// members are initialised in declaration order, not in the order of this list.
PublishDialog::PublishDialog(QWidget* parent, const QString& productName)
    : QDialog(parent, DefaultDialogFlags()),
      ui(new Ui_publishui),
      m_settings(QSettings::NativeFormat, QSettings::UserScope, AppVars::companyName(), QStringLiteral("Publish")),
      m_tokens(m_settings, Platform::secretStore())
{
    // Registers the compiled-in images before setupUi builds the form, so that resource paths used
    // from here on can be resolved.
    initPublishResources();
    ui->setupUi(this);

    ui->logoLabel->hide();
    ui->copyrightLabel->hide();
    ui->albumCheckBox->hide();
    ui->btnBack->setEnabled(false);
    ui->comboBox->setIconSize(QSize(0, 0));
    layout()->setSizeConstraint(QLayout::SetMinimumSize);

    // A layout that came with the form is kept, because Qt refuses to install a second one on the
    // same widget.
    if (!ui->webkitWidget->layout()) {
        auto* box = new QVBoxLayout(ui->webkitWidget);
        box->setContentsMargins(0, 0, 0, 0);
    }
    m_webView = MakeSignInView(ui->webkitWidget);
    ui->webkitWidget->layout()->addWidget(m_webView->widget());
    // Visited addresses and refused navigations reach the same slot; CalledByRefusedNavigation
    // tells them apart by the signal that made the call.
    connect(m_webView.get(), &SignInView::urlChanged, this, &PublishDialog::OnWebViewUrlChanged);
    connect(m_webView.get(), &SignInView::callbackRequested, this, &PublishDialog::OnWebViewUrlChanged);
    connect(m_webView.get(), &SignInView::loadStarted, this, &PublishDialog::OnLoadStarted);
    connect(m_webView.get(), &SignInView::loadFinished, this, &PublishDialog::OnLoadFinished);

    // The spinner is a child of the page widget but in no layout, so it floats over the page and
    // has to be placed by hand in SetWebView and resizeEvent. The movie belongs to the label and
    // goes with it.
    m_loader = new QLabel(m_webView->widget());
    auto* movie = new QMovie(QStringLiteral(":/images/loader.gif"), QByteArray(), m_loader);
    m_loader->setMovie(movie);
    movie->start();
    m_loader->adjustSize();
    m_loader->show();

    ui->usernameLabel->clear();

    m_network = SharedNetworkManager();
    if (StaticCookieStore* mirror = StaticCookieStore::Inst())
        mirror->Init(m_webView->cookieStore());

    connect(ui->btnLogin, &QPushButton::clicked, this, &PublishDialog::OnLoginPressed);
    connect(ui->btnUpload, &QPushButton::clicked, this, &PublishDialog::OnUploadPressed);
    connect(ui->btnCancel, &QPushButton::clicked, this, &PublishDialog::OnCancelPressed);
    connect(ui->btnFinish, &QPushButton::clicked, this, &PublishDialog::OnFinishPressed);
    connect(ui->btnEdit, &QPushButton::clicked, this, &PublishDialog::OnEditPressed);
    connect(ui->btnSignOut, &QPushButton::clicked, this, &PublishDialog::OnSignOut);
    connect(ui->btnBack, &QPushButton::clicked, this, &PublishDialog::OnBackPressed);
    connect(ui->albumCheckBox, &QCheckBox::stateChanged, this, &PublishDialog::OnNewAlbumChecked);
    // QOverload picks the index version of the signal, as Qt 5 also has one that passes the text.
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PublishDialog::OnComboChanged);
    // Every reply of the shared manager arrives here; only the dialog's own
    // request in flight reaches the publisher.
    connect(m_network, &QNetworkAccessManager::finished, this, &PublishDialog::OnNetworkFinished);
    connect(m_network, &QNetworkAccessManager::sslErrors, this, &PublishDialog::OnNetworkSslErrors);

    const QString product = productName.isEmpty() ? AppVars::applicationName() : productName;
    ui->textEdit->setPlainText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Made with ")) + QLatin1Char(' ') + AppVars::companyName() +
                               QLatin1Char(' ') + product);

    ui->comboLabel->hide();
    ui->comboBox->hide();

    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::WindowText, QBrush(pal.color(QPalette::Inactive, QPalette::Dark)));
    ui->pixmapLabel->setPalette(pal);
}

PublishDialog::~PublishDialog()
{
    m_closed = true;
    // The encoder reads the pyramid and the metadata: it ends before they go.
    StopSaving();
    // The view goes explicitly while the other members still exist. Left to declaration order,
    // m_cookieTimer would be destroyed before it, although cookie announcements restart that
    // timer.
    m_webView.reset();
}

// Derives the name from the first metadata section holding the value. The name stays empty when
// there is no metadata or no such section.
void PublishDialog::SetDataSource(Document::shared_ptr<Document::MetaData> metadata, const DataPyramid& pyramid)
{
    QString name;
    if (metadata) {
        std::vector<QString> paths;
        metadata->FindByValueName("OriginalFilename", paths, false);
        if (!paths.empty()) {
            const QByteArray path = paths.front().toUtf8();
            const auto& section = metadata->GetSection(path.constData());
            const QString stored = section ? section->GetValue("OriginalFilename").toString() : QString();
            // The later of the two separators wins, so both path styles work. With neither, both
            // searches give -1 and mid(0) keeps the whole string.
            const int slash = std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
            const QString file = stored.mid(slash + 1);
            const QStringList parts = file.split(QLatin1Char('.'));
            // The extension is dropped only when there is exactly one dot: "a.cr2" becomes "a",
            // while "my.photo.jpg" splits into three parts and stays whole.
            name = parts.size() == 2 ? parts.front() : file;
        }
    }
    SetDataSource(name, metadata, pyramid);
}

void PublishDialog::SetDataSource(const QString& name, Document::shared_ptr<Document::MetaData> metadata,
                                  const DataPyramid& pyramid)
{
    // A running encoder reads the pyramid being replaced.
    StopSaving();
    m_pyramid = pyramid;
    m_metaData = metadata;
    m_imageName = name;
    m_extension = QStringLiteral("jpeg");
    // An image without levels or without an alpha channel keeps the "jpeg" chosen above.
    if (m_pyramid.levelCount() == 0 || !m_pyramid.level(0).hasChannel(Channel::Alpha))
        return;
    const DataChannel* alpha = m_pyramid.channelReadOnly(Channel::Alpha);
    if (!alpha)
        return;
    // Receives the single value of a constant alpha channel in that channel's own type; the switch
    // below reads the member matching the type.
    union {
        unsigned char u8;
        unsigned short u16;
        float f;
        unsigned char bytes[16];
    } value{};
    // Alpha that varies between pixels needs a format with transparency, whatever its values are.
    if (!alpha->isMonotone(&value)) {
        m_extension = QStringLiteral("png");
        return;
    }
    bool opaque = true;
    // Constant alpha is opaque only at the type's full value: 255 in an 8-bit channel keeps
    // "jpeg", 254 selects "png".
    switch (m_pyramid.level(0).channelType(Channel::Alpha)) {
    case ctUInt8:
        opaque = value.u8 == 255;
        break;
    case ctUInt16:
        opaque = value.u16 == 65535;
        break;
    case ctFloat:
        opaque = value.f == 1.0f;
        break;
    default:
        break;
    }
    if (!opaque)
        m_extension = QStringLiteral("png");
}

// The window is centred using its current size, so a caller that also resizes must do that first,
// as ShowForm does.
void PublishDialog::SetWebView(bool show)
{
    ui->webkitWidget->setVisible(show);
    ui->btnBack->setVisible(show);
    QWidget* view = m_webView->widget();
    m_loader->move(centred(view->size(), m_loader->size()));
    const QRect desktop = QApplication::desktop()->geometry();
    move(centred(QSize(desktop.width(), desktop.height()), size()));
}

void PublishDialog::SetService(const char* service)
{
    m_serviceName = QString::fromLatin1(service);
    setWindowTitle(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "%1 Publishing")).arg(m_serviceName));
}

QString PublishDialog::Setting(const char* key, const char* defaultValue) const
{
    return ServiceSetting(m_serviceName, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

void PublishDialog::Fail(const QString&) {}

// Null is returned for either refusal, so a caller must test the result before handing it on, for
// example to TrackUpload, which connects to it at once.
QNetworkReply* PublishDialog::SendOrFail(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body)
{
    QString error;
    QNetworkReply* reply = SendRequest(verb, request, body, &error);
    if (!reply && !IsClosed())
        Fail(error);
    return reply;
}

void PublishDialog::SetBodyHeaders(QNetworkRequest* request, const QByteArray& verb, const QByteArray& contentType,
                                   qint64 bodySize)
{
    if (!contentType.isEmpty())
        request->setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (verb == "POST")
        request->setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
}

// For example "a, b,, ,c" gives "a", "b", an empty item and "c": the blank between commas survives
// the split and is trimmed to nothing only afterwards.
QStringList PublishDialog::SettingList(const char* key, const char* defaultValue) const
{
    QStringList items = Setting(key, defaultValue).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& item : items)
        item = item.trimmed();
    return items;
}

// When this returns false, status and body are left untouched. Deletion is deferred to the event
// loop, so the reply can still be read below after deleteLater.
bool PublishDialog::TakeFinishedReply(QNetworkReply* reply, int* status, QByteArray* body)
{
    reply->deleteLater();
    if (reply != m_reply)
        return false;
    // Cleared before the publisher goes on, so that the next SendRequest can record its own reply
    // here.
    m_reply = nullptr;
    if (IsClosed())
        return false;
    *status = ReadReply(reply, body);
    return true;
}

void PublishDialog::TrackUpload(QNetworkReply* reply)
{
    connect(reply, &QNetworkReply::uploadProgress, this, &PublishDialog::OnUploadProgress);
    ui->progressBar->setValue(0);
}

// Meaningful only while a slot invoked by a signal is running: after a plain function call
// sender() is null and the answer is false.
bool PublishDialog::CalledByRefusedNavigation() const
{
    static const int refused = QMetaMethod::fromSignal(&SignInView::callbackRequested).methodIndex();
    return sender() == m_webView.get() && senderSignalIndex() == refused;
}

void PublishDialog::ForgetService(const QStringList& cookieDomains)
{
    RemoveSettingValue(m_serviceName, QString());
    for (const QString& domain : cookieDomains)
        PurgeCookiesForDomain(domain);
}

// Composing takes precedence for the size, while the web view follows signingIn alone. At a style
// scale of 1.5 the default composing form is 675 by 420.
void PublishDialog::ShowForm(bool composing, bool signingIn, int composingHeight)
{
    const double scale = Style::StyleManager::StyleScale();
    if (composing)
        resize(int(450 * scale), int(composingHeight * scale));
    else if (signingIn)
        resize(int(1024 * scale), int(700 * scale));
    else
        resize(int(300 * scale), int(100 * scale));
    SetWebView(signingIn);
}

void PublishDialog::ShowFormWidgets(bool signIn, bool composing, bool published, bool showable, bool busy,
                                    bool signingIn, bool withText)
{
    ui->btnLogin->setVisible(signIn);
    ui->btnUpload->setVisible(composing);
    // Without withText the text box keeps whatever visibility the publisher gave it.
    if (withText)
        ui->textEdit->setVisible(composing);
    ui->pixmapLabel->setVisible(composing);
    ui->usernameLabel->setVisible(composing);
    ui->btnSignOut->setVisible(composing);
    ui->btnEdit->setVisible(published && showable);
    ui->btnFinish->setVisible(published);
    ui->btnCancel->setVisible(!published);
    ui->progressBar->setVisible(busy);
    ui->textLabel->setVisible(!signingIn);
}

// The state numbers belong to the publisher and are known only at run time, hence comparisons in
// place of a switch. The first match wins, and failed matters only at the sign-in prompt.
QString PublishDialog::StepText(const StepStates& states, int state, bool failed) const
{
    if (state == states.preparing)
        return trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Preparing image..."));
    if (state == states.signIn)
        return failed ? trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "An error occurred!")) : trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Press 'Login' to log in %1")).arg(m_serviceName);
    if (state == states.composing)
        return trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Write something:"));
    if (state == states.uploading)
        return trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Uploading..."));
    if (state == states.published)
        return trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Image published. Press 'Show' to check it out"));
    return trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "Connecting..."));
}

// Cancelling first keeps the wait short. The wait itself is essential: Qt aborts the program when
// a QThread object is destroyed while still running. Does nothing when no encoder exists.
void PublishDialog::StopSaving()
{
    if (!m_saveThread)
        return;
    m_saveThread->cancel();
    m_saveThread->quit();
    m_saveThread->wait();
    m_saveThread.reset();
}

void PublishDialog::StartSaving()
{
    ui->progressBar->setRange(0, SaveThread::kProgressRange);
    ui->progressBar->setValue(0);
    // One thread validates a pyramid at a time: the old encoder stops before
    // the preview reads the pyramid.
    StopSaving();
    // Emptied only after the old encoder has ended. m_sizeLimit and m_byteLimit are handed over
    // just below, so a publisher sets them before calling StartSaving.
    m_imageData.clear();
    const QImage preview = UploadPreview(m_pyramid, Style::StyleManager::StyleScale());
    ui->pixmapLabel->setPixmap(preview.isNull() ? QPixmap() : QPixmap::fromImage(preview));
    m_saveThread.reset(new SaveThread(m_imageData, m_extension, m_pyramid, m_metaData, m_sizeLimit, m_byteLimit));
    m_saveThread->start(QThread::InheritPriority);
}

// Returns false at once when no encoder was started. processEvents can run any slot of the dialog,
// including Cancel, so m_saveThread is tested afresh on each pass and the caller must expect
// changed state on return.
bool PublishDialog::WaitSaving()
{
    while (m_saveThread && !m_saveThread->isFinished()) {
        m_saveThread->wait(kWaitStepMs);
        if (!m_saveThread)
            break;
        ui->progressBar->setValue(m_saveThread->displayValue());
        QCoreApplication::processEvents();
    }
    return !m_closed && m_saveThread && m_saveThread->isFinished() && m_saveThread->succeeded();
}

void PublishDialog::PutSettingValue(const QString& group, const QString& key, const QString& value)
{
    m_tokens.Put(group, key, value);
}

QString PublishDialog::GetSettingValue(const QString& group, const QString& key, const QString& defaultValue)
{
    return m_tokens.Get(group, key, defaultValue);
}

void PublishDialog::RemoveSettingValue(const QString& group, const QString& key)
{
    m_tokens.Remove(group, key);
}

// The Publish:: prefix is needed because this method hides the free function of the same name. A
// view without a cookie store has nothing to purge.
void PublishDialog::PurgeCookiesForDomain(const QString& domain)
{
    CookieStore* store = m_webView->cookieStore();
    if (!store)
        return;
    // Every announcement restarts m_cookieTimer (as OnUpdateCookieTimer does).
    Publish::PurgeCookiesForDomain(*store, m_cookieTimer, domain);
}

// Handles one request at a time: m_reply is overwritten, so an earlier reply still running would
// no longer be recognised by OnNetworkFinished. The request is taken by value because its redirect
// attribute is changed here.
QNetworkReply* PublishDialog::SendRequest(const QByteArray& verb, QNetworkRequest request, const QByteArray& body,
                                          QString* error)
{
    if (m_closed) {
        if (error)
            *error = trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "The dialog is closed"));
        return nullptr;
    }
    // An empty or relative address has no scheme and is refused here as well.
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        // The address may carry a token: the message names the service only.
        if (error)
            *error = trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "The address of the %1 service is not an https address")).arg(m_serviceName);
        return nullptr;
    }
    // A redirect would take the request's token to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->sendCustomRequest(request, verb, body);
    // Qt reports a total of -1 when the length is unknown, so the received count is checked too.
    // Exactly 16777216 bytes still pass. The property is set before abort(), which can finish the
    // reply at once, so ReplySucceeded already sees it.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxReplyBytes || total > kMaxReplyBytes) {
            reply->setProperty("ombriTooLong", true);
            reply->abort();
        }
    });
    m_reply = reply;
    return reply;
}

// On failure body is left as it was. Reading consumes the reply, so a second call would deliver an
// empty body.
bool PublishDialog::ReplySucceeded(QNetworkReply* reply, QByteArray* body)
{
    if (!reply || reply->property("ombriTooLong").toBool() || reply->error() != QNetworkReply::NoError)
        return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // With the manual redirect policy a redirect finishes without a network error, so it has to be
    // rejected by its status.
    if (status >= 300 && status < 400)
        return false;
    if (reply->bytesAvailable() > kMaxReplyBytes)
        return false;
    const QByteArray data = reply->readAll();
    if (body)
        *body = data;
    return true;
}

// Cancel calls this and done() calls it again; the early return makes the second call harmless.
// The encoder is only cancelled, not joined, because WaitSaving may be on the call stack still
// using it; StopSaving joins it later.
void PublishDialog::MarkClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    // Marked before the abort: abort() runs OnReplyFinished at once, and the
    // publisher must see the dialog closed there.
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
    if (m_saveThread)
        m_saveThread->cancel();
}

// accept() and reject() both end here, so finishing marks the dialog closed just as cancelling
// does.
void PublishDialog::done(int result)
{
    MarkClosed();
    QDialog::done(result);
}

void PublishDialog::OnNetworkFinished(QNetworkReply* reply)
{
    // The null test matters: m_reply is null while nothing is in flight, and a null reply would
    // otherwise match it.
    if (reply && reply == m_reply)
        OnReplyFinished(reply);
}

void PublishDialog::OnNetworkSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    if (reply && reply == m_reply)
        OnSslErrors(reply, errors);
}

void PublishDialog::OnShowBegins() {}
void PublishDialog::OnFileSaved() {}
void PublishDialog::OnLoginPressed() {}
void PublishDialog::OnUploadPressed() {}

// Leaves in steps, recorded in m_cancelState. A running load is stopped first (1), then a blank
// page is loaded (2), and OnLoadFinished rejects the dialog once that is done. An idle visible
// page starts at 2; with the page hidden the dialog is rejected at once.
void PublishDialog::OnCancelPressed()
{
    MarkClosed();
    if (m_loading) {
        // Set before stop(), as the view may report the end of the load from inside that call.
        m_cancelState = 1;
        m_webView->stop();
    } else if (!ui->webkitWidget->isVisible()) {
        reject();
    } else {
        m_cancelState = 2;
        m_webView->load(QUrl(QStringLiteral("about:blank")));
    }
}

void PublishDialog::OnFinishPressed()
{
    accept();
}

void PublishDialog::OnEditPressed() {}

void PublishDialog::OnBackPressed()
{
    m_webView->back();
}

void PublishDialog::OnReplyFinished(QNetworkReply*) {}
// Ignores no error, so unless a publisher overrides this Qt fails the connection and the reply
// finishes with an error.
void PublishDialog::OnSslErrors(QNetworkReply*, const QList<QSslError>&) {}

void PublishDialog::OnUploadProgress(qint64 sent, qint64 total)
{
    // Scales both numbers down together so they fit the bar's int range. With 10000000 of 25000000
    // bytes sent, one pass gives 1000000 of 2500000, still 40 percent.
    while (total > 8000000) {
        sent /= 10;
        total /= 10;
    }
    if (total != ui->progressBar->maximum())
        ui->progressBar->setMaximum(int(total));
    ui->progressBar->setValue(int(sent));
}

void PublishDialog::OnSaveProgressUpdate() {}
void PublishDialog::OnSignOut() {}

void PublishDialog::OnNewAlbumChecked(int state)
{
    const bool editable = state == Qt::Checked;
    ui->comboBox->setEditable(editable);
    // The text is set after setEditable, since a combo box has a text field only while it is
    // editable.
    if (editable)
        ui->comboBox->setEditText(trPublish(QT_TRANSLATE_NOOP("Ombri::Publish", "New Album")));
}

void PublishDialog::OnComboChanged(int)
{
    // Picking a listed album withdraws the new one: unchecking calls OnNewAlbumChecked, which
    // makes the box read-only again.
    ui->albumCheckBox->setChecked(false);
}

void PublishDialog::OnLoadStarted()
{
    m_loader->show();
    m_loading = true;
}

// The success flag is ignored because a stopped load may count as failed and must still move the
// cancel steps forward.
void PublishDialog::OnLoadFinished(bool)
{
    m_loading = false;
    m_loader->hide();
    // Index 0 is the first page, with nothing to go back to.
    ui->btnBack->setEnabled(m_webView->historyIndex() > 0);
    if (m_cancelState == 2) {
        reject();
    } else if (m_cancelState == 1) {
        m_cancelState = 2;
        m_webView->load(QUrl(QStringLiteral("about:blank")));
    }
}

void PublishDialog::OnWebViewUrlChanged(const QUrl&) {}

void PublishDialog::OnUpdateCookieTimer()
{
    // Starting a running timer restarts it, so it fires only after 100 ms without another call.
    m_cookieTimer.start(100);
}

void PublishDialog::reset() {}

void PublishDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Runs after the base class has handled the event, and keeps the spinner centred as the page
    // changes size.
    m_loader->move(centred(m_webView->widget()->size(), m_loader->size()));
}

void PublishDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not begin the publishing again. The delay lets the window appear first, and the call is
    // dropped if the dialog is destroyed in the meantime.
    if (!event->spontaneous())
        QTimer::singleShot(50, this, &PublishDialog::OnShowBegins);
}

} // namespace Publish
} // namespace Ombri
