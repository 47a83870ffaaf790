// The publishing dialog on the offscreen platform with a test publisher and a
// sign-in view without Chromium: the factory, the caption, upload names and
// the format choice, upload progress, the encoder runs (restarted, cancelled,
// outliving the caller's pyramid), New Album, the show hook, Back, the cancel
// sequence, and the share command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QNetworkRequest>
#include <QThread>
#include <QUrlQuery>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "publish/MakePublishDialog.h"
#include "publish/SaveThread.h"
#include "tests/publish/PublishTestSupport.h"
#include "ui_publishui.h"

namespace PublishDialogTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::Document::MetaData;
using PublishTest::FakeEnvironment;
using PublishTest::FakeSignInView;
using PublishTest::TestPublisher;

namespace {

using MetaPtr = Ombri::Document::shared_ptr<MetaData>;

// The plane is created here and its samples are left unset, so a test may rely on the size,
// channels and type of the result but not on pixel values.
DataPyramid rgbPyramid(int w, int h, bool alpha = false, ChannelType type = ctUInt8)
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, alpha), type, SizeT<int>(w, h));
    return DataPyramid(plane);
}

// Spins the event loop until `done` or about `ms` have passed.
template <typename F>
void spinUntil(F done, int ms = 5000)
{
    // A time-out is not reported to the caller, so the condition has to be checked again
    // afterwards with an EXPECT or ASSERT.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        // Without a wait flag this call returns as soon as the queue is empty, and the short sleep
        // after it keeps the loop from using a whole core. One slow handler can make the wait run
        // past `ms`.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

class PublishDialogTest : public ::testing::Test {
protected:
    // Built before the test body runs and destroyed after it, so the environment outlives the
    // dialogs that are local to a test.
    FakeEnvironment env;
};

TEST_F(PublishDialogTest, FactoryGivesNothingForUnknownNames)
{
    // The names include an empty one and one with a trailing space: the factory must answer with
    // null and must not trim or fall back to some default service. The unique_ptr frees a dialog
    // that is returned by mistake.
    for (const char* name : {"facebook", "Picasa", "", "Google", "dropbox "}) {
        std::unique_ptr<Publish::PublishDialog> d(Publish::MakePublishDialog(QString::fromLatin1(name), nullptr, {}));
        EXPECT_EQ(d, nullptr) << name;
    }
}

TEST_F(PublishDialogTest, FormAndDefaultCaption)
{
    // An empty product name is replaced by a built-in one, and a given name is put into the
    // caption as it is. The two spaces after "with" belong to the expected text.
    struct Row {
        const char* product;
        const char* caption;
    } rows[] = {{"", "Made with  OMBRI Clarifex"}, {"Photo Tool", "Made with  OMBRI Photo Tool"}};
    for (const Row& r : rows) {
        TestPublisher d(nullptr, QString::fromLatin1(r.product));
        EXPECT_EQ(d.form().textEdit->toPlainText(), QString::fromLatin1(r.caption)) << r.product;
        EXPECT_EQ(d.objectName(), QStringLiteral("publishui"));
        EXPECT_TRUE(d.form().usernameLabel->text().isEmpty());
        EXPECT_FALSE(d.form().btnBack->isEnabled());
        // The dialog is not shown in this test, so isVisible() would be false for its children
        // whatever their state. isHidden() tells whether the widget itself was hidden.
        EXPECT_TRUE(d.form().comboLabel->isHidden());
        EXPECT_TRUE(d.form().comboBox->isHidden());
        EXPECT_TRUE(d.form().albumCheckBox->isHidden());
        EXPECT_TRUE(d.form().logoLabel->isHidden());
        EXPECT_EQ(d.form().btnEdit->text(), QStringLiteral("Show"));
        EXPECT_EQ(d.form().btnFinish->text(), QStringLiteral("Close"));
        // The hint must be absent from the window flags, which leaves the dialog's own buttons and
        // the Escape key as the ways out that these tests exercise.
        EXPECT_EQ(d.windowFlags() & Qt::WindowCloseButtonHint, Qt::WindowFlags());
    }
}

TEST_F(PublishDialogTest, LoaderAnimationIsAValidMovie)
{
    QMovie movie(QStringLiteral(":/images/loader.gif"));
    ASSERT_TRUE(movie.isValid());
    EXPECT_GT(movie.frameCount(), 1);
    // isValid() does not decode the pictures, so frame 0 is fetched to prove that the resource
    // holds image data that can be drawn.
    ASSERT_TRUE(movie.jumpToFrame(0));
    EXPECT_FALSE(movie.currentImage().isNull());
    TestPublisher d;
    ASSERT_NE(d.loader()->movie(), nullptr);
    // The animation already runs after construction, before the dialog has been shown.
    EXPECT_EQ(d.loader()->movie()->state(), QMovie::Running);
}

TEST_F(PublishDialogTest, UploadNameFromTheOriginalFileName)
{
    // The directory is dropped, and a name with one dot loses the dot and what follows:
    // "IMG_1234.CR2" gives "IMG_1234" and "photo." gives "photo". A name with two dots, "a.b.jpg",
    // is kept whole.
    struct Row {
        const char* stored; // null: no metadata
        const char* name;
    } rows[] = {
        {"/home/me/Pictures/2019/IMG_1234.CR2", "IMG_1234"},
        {"a.b.jpg", "a.b.jpg"},
        {"photo", "photo"},
        {"photo.", "photo"},
        {"", ""},
        {nullptr, ""},
    };
    const DataPyramid pyramid = rgbPyramid(8, 8);
    for (const Row& r : rows) {
        TestPublisher d;
        MetaPtr meta;
        // A null row leaves the metadata pointer null, while the "" row has metadata with an empty
        // name. Both must lead to an empty upload name.
        if (r.stored) {
            meta = MetaPtr(new MetaData);
            meta->rwGetSection("/File/Hints")->SetValue("OriginalFilename", QString::fromUtf8(r.stored));
        }
        // This overload takes the name from the metadata. The one with three arguments, used by
        // the tests below, is given the name directly.
        d.SetDataSource(meta, pyramid);
        EXPECT_EQ(d.imageName(), QString::fromLatin1(r.name)) << (r.stored ? r.stored : "(no metadata)");
    }
}

TEST_F(PublishDialogTest, FormatByAlpha)
{
    // JPEG is expected when there is no alpha channel or when alpha is fully opaque everywhere,
    // otherwise PNG. Opaque depends on the sample type: 255 for 8 bits, 65535 for 16 bits and 1.0
    // for float, so a uniform 254 already needs PNG.
    struct Row {
        const char* name;
        bool alpha;
        ChannelType type;
        int uniform; // -1: varying; else the value (float: value / 255)
        const char* extension;
    } rows[] = {
        {"no alpha", false, ctUInt8, 0, "jpeg"},
        {"8-bit uniform 255", true, ctUInt8, 255, "jpeg"},
        {"8-bit uniform 254", true, ctUInt8, 254, "png"},
        {"8-bit varying", true, ctUInt8, -1, "png"},
        {"16-bit uniform 65535", true, ctUInt16, 65535, "jpeg"},
        {"float uniform 1.0", true, ctFloat, 255, "jpeg"},
        {"float uniform 0.5", true, ctFloat, 128, "png"},
    };
    for (const Row& r : rows) {
        PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, r.alpha), r.type, SizeT<int>(100, 70));
        if (r.alpha) {
            DataChannel* a = plane.channelReadWrite(Channel::Alpha);
            unsigned char u8 = 255;
            unsigned short u16 = 65535;
            float f = 1.0f;
            // fillRect() takes an untyped pointer, so it must point to a variable of the channel's
            // own sample type. All three variables are set below, and the one that matches the row
            // is chosen.
            const void* value = &u8;
            if (r.uniform >= 0) {
                u8 = static_cast<unsigned char>(r.uniform);
                u16 = static_cast<unsigned short>(r.uniform);
                // A float row gives its value on the 8-bit scale: 255 becomes 1.0 and 128 becomes
                // about 0.502.
                f = r.type == ctFloat ? r.uniform / 255.0f : float(r.uniform);
                value = r.type == ctUInt8 ? static_cast<const void*>(&u8)
                                          : r.type == ctUInt16 ? static_cast<const void*>(&u16) : &f;
                a->fillRect(RectT<int>(0, 0, 100, 70), value);
            } else {
                // This branch writes single bytes, so a varying row has to be ctUInt8.
                a->fillRect(RectT<int>(0, 0, 100, 70), &u8);
                const unsigned char hole = 0;
                // The right and bottom edges are exclusive, so in the 100 x 70 plane this covers
                // the pixel (99, 69) alone. A check that sampled the plane or stopped early would
                // take alpha for opaque and choose JPEG.
                a->fillRect(RectT<int>(99, 69, 100, 70), &hole); // one pixel, in the last tile
            }
        }
        TestPublisher d;
        d.SetDataSource(QString(), MetaPtr(), DataPyramid(plane));
        EXPECT_EQ(d.extension(), QString::fromLatin1(r.extension)) << r.name;
    }
    TestPublisher d;
    d.SetDataSource(QString(), MetaPtr(), DataPyramid());
    EXPECT_EQ(d.extension(), QStringLiteral("jpeg")) << "no levels";
}

TEST_F(PublishDialogTest, UploadProgressScalesLargeTotals)
{
    // The rows fit a division of both numbers by 10 until the total is at most 8000000. 90000000
    // needs two steps and gives 900000, with 40000000 sent becoming 400000. 8000001 needs one and
    // gives 800000, where 1 byte sent rounds down to 0. Exactly 8000000 stays as it is. The
    // progress bar takes int values, while the byte counts are 64-bit.
    struct Row {
        qint64 sent, total;
        int maximum, value;
    } rows[] = {{5, 10, 10, 5}, {40000000, 90000000, 900000, 400000}, {1, 8000001, 800000, 0}, {0, 8000000, 8000000, 0}};
    for (const Row& r : rows) {
        TestPublisher d;
        d.form().progressBar->setMinimum(0);
        d.OnUploadProgress(r.sent, r.total);
        EXPECT_EQ(d.form().progressBar->maximum(), r.maximum) << r.total;
        EXPECT_EQ(d.form().progressBar->value(), r.value) << r.total;
        EXPECT_EQ(d.form().progressBar->minimum(), 0);
    }
}

TEST_F(PublishDialogTest, StartSavingTwiceEncodesAFreshFile)
{
    TestPublisher d;
    d.SetDataSource(QStringLiteral("x"), MetaPtr(), rgbPyramid(1500, 1000));
    d.StartSaving();
    d.StartSaving(); // the first encoder is still at work
    // Checked before the wait, so the preview must be in place when StartSaving() returns and may
    // not depend on the encoder having finished.
    EXPECT_FALSE(d.form().pixmapLabel->pixmap(Qt::ReturnByValue).isNull());
    ASSERT_TRUE(d.WaitSaving());
    const QImage decoded = QImage::fromData(d.imageData(), "JPEG");
    EXPECT_EQ(decoded.size(), QSize(1500, 1000));
    // The list of passes belongs to the current encoder. A second entry would mean that it had
    // encoded again or taken over work of the first.
    ASSERT_EQ(d.m_saveThread->passes().size(), 1u) << "one pass of the second encoder only";
    // Bytes left over from the interrupted first run would make the data longer than what this
    // pass reports.
    EXPECT_EQ(d.m_saveThread->passes()[0].bytes, d.imageData().size()) << "the file holds the second encode only";
    EXPECT_EQ(d.form().progressBar->maximum(), Publish::SaveThread::kProgressRange);
}

TEST_F(PublishDialogTest, WaitSavingWithoutEncoderIsFalse)
{
    TestPublisher d;
    // With no StartSaving() before it there is nothing to wait for, so the call has to return
    // false and not block.
    EXPECT_FALSE(d.WaitSaving());
}

TEST_F(PublishDialogTest, DestroyedWhileEncodingAfterTheCallersPyramidIsGone)
{
    // Held by pointer so that the test decides the moment of destruction.
    auto d = std::unique_ptr<TestPublisher>(new TestPublisher);
    {
        const DataPyramid pyramid = rgbPyramid(3000, 2000);
        d->SetDataSource(QStringLiteral("x"), MetaPtr(), pyramid);
    }
    d->StartSaving();
    // Gives the encoder thread time to start on the 3000 x 2000 image, so that the destructor
    // meets it at work. If the encoder were done by then, the test would still pass but prove
    // less.
    QThread::msleep(20);
    d.reset(); // the encoder reads the dialog's own copy until it has stopped
    // There is no value to compare: the test passes if destruction neither crashes nor hangs.
    SUCCEED();
}

TEST_F(PublishDialogTest, NewAlbumMakesTheComboEditable)
{
    TestPublisher d;
    d.form().comboBox->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    d.form().albumCheckBox->setChecked(true);
    EXPECT_TRUE(d.form().comboBox->isEditable());
    EXPECT_EQ(d.form().comboBox->currentText(), QStringLiteral("New Album"));
    // Choosing an existing entry has to undo both effects of the check box, otherwise the name
    // field would stay editable while an existing album is selected.
    d.form().comboBox->setCurrentIndex(1);
    EXPECT_FALSE(d.form().albumCheckBox->isChecked());
    EXPECT_FALSE(d.form().comboBox->isEditable());
}

TEST_F(PublishDialogTest, ShowHookOncePerProgramShow)
{
    TestPublisher d;
    d.show();
    // The hook is reached through the event loop, so events have to be processed before the count
    // can be expected to change.
    spinUntil([&] { return d.showBegins == 1; }, 2000);
    EXPECT_EQ(d.showBegins, 1);
    // A show from the window system schedules nothing.
    QShowEvent spontaneous;
    // Qt keeps the spontaneous flag out of reach of ordinary code, and this helper from the QtTest
    // header sets it, as if the window system had sent the event.
    QSpontaneKeyEvent::setSpontaneous(&spontaneous);
    // event() is protected in the widget classes but public in QObject. The call is virtual, so it
    // still arrives at the dialog.
    static_cast<QObject&>(d).event(&spontaneous);
    d.hide();
    d.show();
    spinUntil([&] { return d.showBegins == 2; }, 2000);
    // Events run for another 200 ms after the second call was seen, so that a late third one, such
    // as from the spontaneous show, would be counted.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(d.showBegins, 2);
}

TEST_F(PublishDialogTest, BackFollowsTheHistory)
{
    TestPublisher d;
    // Ask for the view after the dialog has been built, because this must be the view which that
    // dialog drives.
    FakeSignInView* view = PublishTest::lastView();
    ASSERT_NE(view, nullptr);
    d.SetWebView(true);
    view->load(QUrl(QStringLiteral("https://login.test/a")));
    // The dialog counts as loading as soon as load() returns, which the cancel test below asserts
    // directly. This therefore waits for the end of the load and does not mistake the time before
    // it for the end.
    spinUntil([&] { return !d.isLoading(); });
    EXPECT_FALSE(d.form().btnBack->isEnabled()) << "no page before the first";
    view->load(QUrl(QStringLiteral("https://login.test/b")));
    spinUntil([&] { return !d.isLoading(); });
    EXPECT_TRUE(d.form().btnBack->isEnabled());
    EXPECT_TRUE(d.loader()->isHidden());
    d.form().btnBack->click();
    spinUntil([&] { return !d.isLoading(); });
    EXPECT_EQ(view->url(), QUrl(QStringLiteral("https://login.test/a")));
    // Going back to the first page must also disable the button again, since no earlier page is
    // left.
    EXPECT_FALSE(d.form().btnBack->isEnabled());
}

TEST_F(PublishDialogTest, CallbackNavigationIsHandedToTheHookOnly)
{
    TestPublisher d;
    FakeSignInView* view = PublishTest::lastView();
    // The address is registered without a query, and the navigation that carries the token and
    // verifier must still match it.
    view->setCallbackAddresses({QUrl(QStringLiteral("http://127.0.0.1:8765/callback"))});
    view->navigate(QUrl(QStringLiteral("http://127.0.0.1:8765/callback?oauth_token=t&oauth_verifier=v")));
    // No events are processed in between, so the hook must have been called by the time navigate()
    // returns.
    ASSERT_EQ(d.urls.size(), 1u);
    EXPECT_EQ(QUrlQuery(d.urls[0]).queryItemValue(QStringLiteral("oauth_verifier")), QStringLiteral("v"));
    EXPECT_TRUE(view->loads.empty()) << "nothing is requested from the callback";
}

TEST(PublishCallbackAddress, MatchesByPartsNotByPrefix)
{
    struct Row {
        const char* url;
        const char* callback;
        bool match;
    } rows[] = {
        {"http://127.0.0.1/cb?x=1", "http://127.0.0.1/cb", true},
        {"http://127.0.0.1:80/cb", "http://127.0.0.1/cb", true},
        {"http://127.0.0.10.example/cb", "http://127.0.0.1/cb", false},
        {"http://127.0.0.1.example/cb", "http://127.0.0.1/cb", false},
        {"http://127.0.0.1:8080/cb", "http://127.0.0.1/cb", false},
        {"https://127.0.0.1/cb", "http://127.0.0.1/cb", false},
        {"http://127.0.0.1/cbx", "http://127.0.0.1/cb", false},
        {"http://127.0.0.1/cb/more", "http://127.0.0.1/cb", false},
        {"http://localhost/#access_token=t", "http://localhost", true},
        {"http://localhost/", "http://localhost", true},
        {"http://LOCALHOST/", "http://localhost", true},
        {"http://localhost.evil/", "http://localhost", false},
        {"https://127.0.0.1:443/r", "https://127.0.0.1/r", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Publish::IsCallbackAddress(QUrl(QString::fromLatin1(r.url)), QUrl(QString::fromLatin1(r.callback))),
                  r.match)
            << r.url << " against " << r.callback;
}

TEST_F(PublishDialogTest, CancelDuringALoadBlanksThePageThenRejects)
{
    TestPublisher d;
    FakeSignInView* view = PublishTest::lastView();
    // The load stays open until finishLoad() is called, so the test controls when each step of the
    // cancel sequence can go on.
    view->autoFinish = false;
    d.SetWebView(true);
    d.show();
    view->load(QUrl(QStringLiteral("https://login.test/slow")));
    ASSERT_TRUE(d.isLoading());
    d.form().btnCancel->click();
    EXPECT_TRUE(d.IsClosed()) << "marked closed at the press";
    // The press takes the sequence to state 1 and stops the load. State 2, with the blank page
    // requested, is reached through the event loop and so needs the wait below.
    EXPECT_EQ(d.cancelState(), 1);
    EXPECT_EQ(view->stops, 1);
    spinUntil([&] { return d.cancelState() == 2; });
    ASSERT_EQ(view->loads.back(), QUrl(QStringLiteral("about:blank")));
    EXPECT_TRUE(d.isVisible()) << "not before the blank page has loaded";
    // The end of the blank page's load closes the dialog within this call. No events are processed
    // before the checks that follow.
    view->finishLoad();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(PublishDialogTest, CancelOnTheFormRejectsAtOnceAndEscapeCloses)
{
    {
        TestPublisher d;
        // With the form in front there is no page to blank, so a single click must be enough,
        // without the steps of the previous test.
        d.SetWebView(false);
        d.show();
        d.form().btnCancel->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(d.IsClosed());
    }
    {
        TestPublisher d;
        d.SetWebView(false);
        d.show();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent() delivers the event before it returns, so the event may live on the stack and
        // the result can be checked at once.
        QCoreApplication::sendEvent(&d, &escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.IsClosed());
        QString error;
        // The address uses https, so the scheme rule cannot be what refuses it: the request is
        // turned down because the dialog is closed. The caller gets null and an error text.
        EXPECT_EQ(d.SendRequest("GET", QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:1/"))), {}, &error),
                  nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
    {
        TestPublisher d;
        d.show();
        // Close accepts the dialog where Cancel rejects it, but both must leave it marked as
        // closed.
        d.form().btnFinish->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(d.IsClosed());
    }
}

TEST_F(PublishDialogTest, CancelWhilePreparingTheImageEndsTheWaitWithoutAFile)
{
    TestPublisher d;
    // Large enough that encoding it takes far longer than the test's wait.
    d.SetDataSource(QStringLiteral("big"), MetaPtr(), rgbPyramid(8000, 6000));
    d.SetWebView(false);
    // Both flags start with the value that fails the test, so an upload hook that is not called
    // cannot pass unnoticed.
    bool waited = true;
    bool returnedBeforeTheEnd = false;
    d.onUpload = [&](TestPublisher& p) {
        p.StartSaving();
        // The click arrives while WaitSaving() is waiting on this same thread, so the wait has to
        // keep processing events. If it blocked, Cancel would take effect after the encoding had
        // ended.
        QTimer::singleShot(100, p.form().btnCancel, &QPushButton::click);
        waited = p.WaitSaving();
        // Back from the wait while the image could not have been encoded.
        returnedBeforeTheEnd = p.m_saveThread && !p.m_saveThread->succeeded();
    };
    // Queued before exec(), the click is delivered once the dialog's own event loop runs.
    QTimer::singleShot(0, d.form().btnUpload, &QPushButton::click);
    d.exec();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(waited);
    EXPECT_TRUE(returnedBeforeTheEnd);
    EXPECT_TRUE(d.imageData().isEmpty());
}

TEST_F(PublishDialogTest, SendRequestRefusesAddressesThatAreNotHttps)
{
    TestPublisher d;
    QString error;
    EXPECT_EQ(d.SendRequest("GET", QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/x?token=abc"))), {},
                            &error),
              nullptr);
    // The text must name the rule that was broken, but not repeat the address, whose query can
    // carry a token.
    EXPECT_TRUE(error.contains(QStringLiteral("https")));
    EXPECT_FALSE(error.contains(QStringLiteral("abc"))) << "the address is not shown";
    EXPECT_EQ(d.m_reply, nullptr);
}

TEST_F(PublishDialogTest, ShareCommandWithAnUnknownServiceOpensNothing)
{
    // A user id other than 0 keeps the root check out of this test, even when the tests themselves
    // run as root. The former source is put back at the end because the setting outlives the test.
    const auto previous = Publish::SetUserIdSource([] { return 1000u; });
    int dialogs = 0;
    // The timer also fires inside a nested exec(), so a dialog opened by mistake is counted and
    // closed. Without it, ExecPublishDialog() would not return.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget()) {
            ++dialogs;
            QApplication::activeModalWidget()->close();
        }
    });
    watcher.start(10);
    ExecPublishDialog(nullptr, QStringLiteral("Picasa"), rgbPyramid(4, 4), MetaPtr());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    Publish::SetUserIdSource(previous);
}

// Closes every modal widget that opens while it lives: a message box is read
// and closed, anything else is a failure named by its class and title (a
// dialog that should not have opened would otherwise hold exec() until the
// test's time limit).
class ModalWatchdog {
public:
    ModalWatchdog()
    {
        // While a modal widget blocks the caller in exec(), its nested event loop still delivers
        // these ticks. A tick handles the active modal widget, and others beneath it are left to
        // later ticks.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages << box->text();
                box->close();
                return;
            }
            ADD_FAILURE() << "a modal " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\" opened";
            // reject() ends a dialog's exec() directly. Modal widgets of other classes have no
            // such call and are closed.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start(50);
    }
    // Declared before the timer and so destroyed after it: the callback, which appends here,
    // cannot run once the list is gone.
    QStringList messages;

private:
    QTimer m_timer;
};

TEST_F(PublishDialogTest, ShareCommandAsRootSaysSoAndOpensNoDialog)
{
    // On Unix the user id 0 is root, so the refusal can be tested from an ordinary account.
    const auto previous = Publish::SetUserIdSource([] { return 0u; });
    const int before = PublishTest::lastView() ? 1 : 0;
    int created = 0;
    QStringList messages;
    {
        ModalWatchdog watchdog;
        ExecPublishDialog(nullptr, QStringLiteral("Dropbox"), rgbPyramid(4, 4), MetaPtr());
        created = (PublishTest::lastView() ? 1 : 0) - before;
        // Copied out because the watchdog ends with this block, which keeps its timer from acting
        // on anything after the command.
        messages = watchdog.messages;
    }
    // An ASSERT, since messages[0] below may not be read from an empty list.
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("root"))) << messages[0].toStdString();
    EXPECT_EQ(created, 0);
    Publish::SetUserIdSource(previous);
}

} // namespace

} // namespace PublishDialogTestFile
