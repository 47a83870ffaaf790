#pragma once
// The places list at the file dialog's left. Choosing an entry emits goToUrl;
// the dialog selects the entry of the folder it shows with selectUrl. Both
// selectUrl and setUrls hold off the link from the current entry to goToUrl,
// so that neither ever navigates.

#include <QListView>
#include <QUrl>

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileUrlModel;
class OmbriFileSystemModel;

class FileSideBar : public QListView {
    Q_OBJECT
public:
    explicit FileSideBar(QWidget* parent = nullptr);
    ~FileSideBar() override;

    void init(OmbriFileSystemModel* model, const QList<QUrl>& urls);
    // Replaces the places and selects the entry of the file system model's
    // root folder again; no goToUrl is emitted.
    void setUrls(const QList<QUrl>& urls);
    // The places shown; places() adds those whose folder does not exist.
    QList<QUrl> urls() const;
    QList<QUrl> places() const;
    void selectUrl(const QUrl& url);
    FileUrlModel* urlModel() const { return m_urlModel; }

    QSize sizeHint() const override;

signals:
    void goToUrl(const QUrl& url);

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;

private slots:
    void clicked(const QModelIndex& index);
    void showContextMenu(const QPoint& position);
    void removeEntry();

private:
    void linkCurrentChanged(bool on);

    FileUrlModel* m_urlModel = nullptr;  // child object
    OmbriFileSystemModel* m_fileSystemModel = nullptr;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
