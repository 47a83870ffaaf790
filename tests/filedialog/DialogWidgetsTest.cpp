// The thumbnail-size header, the thumbnail view's grid and painting, the
// completer's model and the lost-data notice.
#include <QLabel>
#include <QSignalSpy>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include "filedialog/CompleterModel.h"
#include "filedialog/OmbriCompleter.h"
#include "filedialog/FileUrlModel.h"
#include "tests/filedialog/DialogFixture.h"
#include "tests/filedialog/ModelFixture.h"

namespace DialogWidgetsTestFile {

using namespace FileDialogTest;
using namespace Ombri::Document::FileFormat;

TEST(HeaderWidget, RangeValueAndButtons)
{
    HeaderWidget header;
    const Ui_HeaderWidgetClass& ui = header.form();
    EXPECT_EQ(ui.slider->minimum(), 96);
    EXPECT_EQ(ui.slider->maximum(), 256);
    EXPECT_EQ(header.GetValue(), 96);
    EXPECT_EQ(ui.label->text(), "96");
    QSignalSpy changed(&header, &HeaderWidget::valueChanged);

    // At the minimum, minus changes nothing and nothing is announced.
    ui.buttonMinus->click();
    // A change is announced through the event loop, so a wrong signal could be seen only after
    // this pass; a count taken before it would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(header.GetValue(), 96);
    EXPECT_EQ(changed.count(), 0);

    // One step per click; the signal comes one pass of the event loop later.
    ui.buttonPlus->click();
    EXPECT_EQ(header.GetValue(), 97);
    EXPECT_EQ(changed.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 97);
    EXPECT_EQ(ui.label->text(), "97");

    header.SetValue(500);
    EXPECT_EQ(header.GetValue(), 256);
    // Lets the signal of SetValue arrive before the spy is cleared. Otherwise it would be counted
    // against the click that follows.
    QCoreApplication::processEvents();
    changed.clear();
    ui.buttonPlus->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(header.GetValue(), 256);
    EXPECT_EQ(changed.count(), 0);

    header.SetRange(200, 100);  // refused
    EXPECT_EQ(ui.slider->minimum(), 96);
    EXPECT_EQ(ui.slider->maximum(), 256);
    // Both ends are limited, to 0 and 1000, where the reversed range above was dropped whole. The
    // value is still 256 afterwards, which is why the next range has to pull it down to 120.
    header.SetRange(-5, 5000);
    EXPECT_EQ(ui.slider->minimum(), 0);
    EXPECT_EQ(ui.slider->maximum(), 1000);
    header.SetRange(96, 120);  // the value follows into the range
    EXPECT_EQ(header.GetValue(), 120);
    EXPECT_EQ(ui.label->text(), "120");
}

class ThumbViewTest : public DialogTest {};

TEST_F(ThumbViewTest, GridAndPaintedPaths)
{
    const QString folder = makeDir("grid");
    // Enough files to overflow the window, so that painted and unpainted cells both exist.
    makeFiles(folder, 100, "p%1.txt");
    OmbriFileDialog dialog;
    dialog.setViewMode(OmbriFileDialog::Thumbnails);
    dialog.resize(900, 600);
    dialog.show();
    showIn(dialog, folder, 100);
    FileDialogThumbView* view = dialog.form().thumbView;
    // The header's range is that of the form; the view's cells follow it.
    const int margin = view->cellSize().width() - 96;
    EXPECT_GE(margin, 20);
    dialog.header()->SetValue(150);
    // The header reports its new value one pass of the event loop later, so the cell width has to
    // be waited for.
    ASSERT_TRUE(pumpUntil([&] { return view->cellSize().width() == 150 + margin; }));
    view->updateGeometries();

    const int cols = std::max(1, view->contentsSize().width() / view->cellSize().width());
    const QModelIndex root = view->rootIndex();
    const QModelIndex item = view->model()->index(cols + 1, 0, root);
    EXPECT_EQ(view->rectForIndex(item),
              QRect(view->cellSize().width(), view->cellSize().height(), view->cellSize().width(),
                    view->cellSize().height()));
    // Right of the last column: no item.
    const int beyond = cols * view->cellSize().width() + 2;
    if (beyond < view->viewport()->width())
        EXPECT_FALSE(view->indexAt(QPoint(beyond, 5)).isValid());
    EXPECT_EQ(view->indexAt(QPoint(view->cellSize().width() + 3, view->cellSize().height() + 3)), item);

    // A paint reports exactly the cells it paints, the last first.
    QStringList reported;
    const QMetaObject::Connection report =
        QObject::connect(view, &FileDialogThumbView::SendFileList, [&](const QStringList& p) { reported = p; });
    // repaint() paints before it returns, so the list can be read without running the event loop.
    view->viewport()->repaint();
    ASSERT_FALSE(reported.isEmpty());
    QStringList expected;
    // Cell rectangles are in contents coordinates, so the viewport is moved by the scroll position
    // before the two are compared.
    const QRect visible = view->viewport()->rect().translated(0, view->verticalScrollBar()->value());
    for (int r = 0; r < view->model()->rowCount(root); ++r) {
        const QModelIndex idx = view->model()->index(r, 0, root);
        if (view->rectForIndex(idx).intersects(visible))
            expected.prepend(idx.data(OmbriFileSystemModel::FilePathRole).toString());
    }
    EXPECT_EQ(reported, expected);
    EXPECT_LT(reported.size(), 100);
    QObject::disconnect(report);  // `reported` goes before the dialog
}

TEST_F(ThumbViewTest, LayoutOfTenCells)
{
    const QString folder = makeDir("ten");
    makeFiles(folder, 10, "t%1.txt");
    OmbriFileDialog dialog;
    dialog.setViewMode(OmbriFileDialog::Thumbnails);
    dialog.show();
    showIn(dialog, folder, 10);
    FileDialogThumbView* view = dialog.form().thumbView;
    // Subtracts the cell's margin, so that the whole cell becomes 116 wide whatever the style
    // adds. With a margin of 20 this asks for size 96.
    view->SetThumbnailSize(116 - (view->cellSize().width() - 96));
    ASSERT_EQ(view->cellSize().width(), 116);
    // The frame is added on both sides to leave a viewport exactly 500 wide, and the height leaves
    // no need for a scroll bar, which would narrow it.
    view->setFixedSize(500 + 2 * view->frameWidth(), 2000);
    QCoreApplication::processEvents();
    view->updateGeometries();
    // 500 / 116 gives 4 columns, so 10 cells need 3 lines, 348 high. The contents keep the full
    // width of 500, not the 464 that the columns cover.
    EXPECT_EQ(view->contentsSize(), QSize(500, 116 * 3));
}

TEST_F(DialogTest, AttentionTexts)
{
    OmbriFileDialog dialog;
    // A child of a hidden window never counts as visible, so the isVisible() checks need the
    // dialog shown.
    dialog.show();
    // Some bits add no name to the list: 0x01 and 0x20 alone still raise the notice, with nothing
    // after the colon.
    const struct {
        int bits;
        const char* text;
    } rows[] = {
        {0x02 | 0x10, "Attention! Lost data: Transparency, Ombri Info"},
        {0x01, "Attention! Lost data: "},
        {0x20, "Attention! Lost data: "},
        {0x04 | 0x08 | 0x40 | 0x80 | 0x100,
         "Attention! Lost data: Profile, EXIF/IPTC, Layers, Color Space, Bit Depth"},
    };
    for (const auto& row : rows) {
        dialog.OnAttention(row.bits);
        EXPECT_EQ(dialog.form().labelAttention->text(), QString(row.text)) << row.bits;
        EXPECT_TRUE(dialog.form().labelAttention->isVisible());
        EXPECT_TRUE(dialog.form().labelIcon->isVisible());
    }
    dialog.OnAttention(0);
    EXPECT_FALSE(dialog.form().labelAttention->isVisible());
    EXPECT_FALSE(dialog.form().labelIcon->isVisible());
}

TEST_F(DialogTest, CompleterFollowsTheShownFolder)
{
    const QString a = makeDir("ca");
    const QString b = makeDir("cb");
    writeFile(a + "/apple.jpg");
    writeFile(b + "/banana.jpg");
    writeFile(b + "/berry.jpg");
    OmbriFileDialog dialog;
    showIn(dialog, a, 1);
    // Fetched once and used to the end: changing the folder must re-anchor this same model and not
    // replace it.
    QAbstractItemModel* model = dialog.completer()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data(OmbriFileSystemModel::RelativePathRole).toString(), "apple.jpg");
    // Re-anchoring and new rows are announced: the completer's copy follows.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    showIn(dialog, b, 2);
    EXPECT_GE(resets.count(), 1);
    dialog.completer()->setCompletionPrefix("b");
    EXPECT_EQ(dialog.completer()->completionCount(), 2);
    // Matched apple.jpg in the first folder; no match now shows that the old rows are gone.
    dialog.completer()->setCompletionPrefix("a");
    EXPECT_EQ(dialog.completer()->completionCount(), 0);
    writeFile(b + "/blue.jpg");
    // The new file is noticed asynchronously, so the row is waited for before completing.
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 3; }));
    dialog.completer()->setCompletionPrefix("bl");
    EXPECT_EQ(dialog.completer()->completionCount(), 1);
    EXPECT_EQ(dialog.completer()->currentCompletion(), "blue.jpg");
    // A text with a "/" proposes nothing.
    dialog.completer()->setCompletionPrefix("ca/a");
    EXPECT_EQ(dialog.completer()->completionCount(), 0);
    // The model has three rows, so row 7 must yield an empty value and not read past the end.
    EXPECT_FALSE(model->index(7, 0).data().isValid());
}

} // namespace DialogWidgetsTestFile
