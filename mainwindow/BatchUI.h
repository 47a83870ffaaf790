#pragma once
// The settings dialog of a batch run: source and target folders, recursive
// scanning, the preset, the save mode and the name template. It reads the
// group "Batching" of the given store when built and writes it back when
// destroyed, accepted or not.

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ombri {
class ISettings;
}
class MainWindowServices;
struct Ui_BatchUIClass;

class BatchUI : public QDialog {
    Q_OBJECT
public:
    // `settings` must outlive the dialog; `boxes` shows its warnings (null:
    // the standard box).
    BatchUI(QWidget* parent, Ombri::ISettings& settings, MainWindowServices* boxes = nullptr);
    ~BatchUI() override;

    bool wasShown = false;
    QString sourceDir;
    QString targetDir;
    QString targetName;
    bool subdirScan = false;
    int saveMode = 1;
    QStringList presetNames;  // an empty name stands for a separator
    int presetIndex = -1;

    Ui_BatchUIClass& form() { return *ui; }

protected:
    void showEvent(QShowEvent* e) override;

private slots:
    void on_btnSource_clicked();
    void on_btnTarget_clicked();
    void on_checkScan_clicked(bool checked);
    void on_comboPreset_currentIndexChanged(int index);
    void on_comboSaveAs_currentIndexChanged(int index);
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_cbTrgName_currentIndexChanged(int index);

private:
    void warn(const QString& text);

    Ombri::ISettings& m_settings;
    MainWindowServices* m_boxes;
    std::unique_ptr<Ui_BatchUIClass> ui;
};
