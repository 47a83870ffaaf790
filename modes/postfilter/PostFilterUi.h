#pragma once
// The post-processing panel: levels per channel and for all colours,
// brightness, contrast, gamma and saturation over a live histogram, applied on
// the way from a mode's result plane into its display pyramid.
//
// Threads: a tile worker (MakeData_Thr) and a histogram thread
// (CalcHistogram_Thr). Neither reads the live plane: the panel takes a
// tile-sharing snapshot of it in ConnectData and SourceChanged, which the
// modes call while their job thread stands still, and every later run
// (settings change, retry, histogram) works on the newest snapshot. Every
// stop path releases a worker that waits in a tile delivery without running
// an event loop, and deliveries of an earlier or cancelled run are dropped.
// GUI thread for every call.

#include <QWidget>

#include <memory>
#include <vector>

#include "datastorage/imaging/HistogramData.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/postfilter/BasePostFilter.h"
#include "modes/postfilter/PostFilterOptions.h"

class Ui_PostFilterUiClass;

namespace Ombri {
namespace GUI {
namespace PostFilter {

class CalcHistogram_Thr;
class MakeData_Thr;

class PostFilterUi : public QWidget, public BasePostFilter {
    Q_OBJECT
    Q_INTERFACES(Ombri::GUI::PostFilter::BasePostFilter)
public:
    explicit PostFilterUi(QWidget* parent = nullptr);
    ~PostFilterUi() override;

    // BasePostFilter
    void ConnectData(const DataStorage::PixelPlane& plane, DataStorage::DataPyramid& pyramid) override;
    void DisconnectData() override;
    void SourceChangedAll() override;
    void SourceChanged(RectT<int> rect) override;
    void SourceChanged(const Detail::tRegion<int>& region) override;
    bool InProcessing() const override;
    void WaitProcessEnd(bool stop) override;
    bool MakeData(RectT<int> rect) override;

    // Settings changed: stops the worker, invalidates the tables and
    // reprocesses the whole plane.
    void optionChanged(bool = false, bool = false);

    void setColorSpace(DataStorage::ColorSpace space);
    DataStorage::ColorSpace colorSpace() const { return DataStorage::ColorSpace(m_colorSpace); }
    const std::vector<channelOption>& levels() const { return m_levels; }
    const adjustParamSet& adjust() const { return m_adjust; }
    const std::vector<DataStorage::HistogramData::Statistic>& statistics() const { return m_statistics; }
    const MakeData_Thr& worker() const { return *m_worker; }
    const CalcHistogram_Thr& histogramThread() const { return *m_histogram; }

    static void PrepareKernels();

public slots:
    void Retranslate();
    void my_levelsChannel_activated(int index);
    void my_levelsInpLG_changed(int point, float pos);
    void my_levelsInpEdit_finished();
    void my_levelsOption_commit();
    void my_adjustFldUpdated();
    void my_btnReset_clicked();
    void my_retryRequsted();
    void OnProcessEnd(int run);
    void updateMakedData(QRect rc, int run);
    void updateHistogram();

signals:
    // A histogram result has been copied and drawn.
    void histogramShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void histogramFinished(int run);

private:
    int levelsCurrentOption(const std::vector<channelOption>& levels) const;
    void levelsToScreenFrom(const std::vector<channelOption>& levels);
    void levelsFromScreenTo(std::vector<channelOption>& levels);
    void adjustToScreenFrom(const adjustParamSet& adjust);
    void drawHistogram(std::vector<DataStorage::HistogramData::Statistic>& statistics, bool redrawWhenEmpty);
    // The gamma of the middle handle between black and white; `keep` when
    // the ratio is not a number (black and white at one place).
    static float gammaFromHandles(float black, float middle, float white, float keep);
    float lineEditGamma() const;

    void stopWorker();
    void stopHistogram();
    void startWorker();
    void ensureTable();
    void takeSnapshot();
    RectT<int> tileBounds() const;
    void copyIdentity(const Detail::tRegion<int>& region);

    std::unique_ptr<Ui_PostFilterUiClass> ui;
    std::unique_ptr<MakeData_Thr> m_worker;
    std::unique_ptr<CalcHistogram_Thr> m_histogram;
    int m_colorSpace = 0;
    std::vector<channelOption> m_levels;
    adjustParamSet m_adjust;
    const DataStorage::PixelPlane* histogramSource = nullptr;
    DataStorage::PixelPlane m_snapshot;
    std::vector<DataStorage::HistogramData::Statistic> m_statistics;
    // A histogram run was started and its result not yet taken.
    bool m_histogramAwaited = false;
    // The histogram thread's data holds the result of its latest run.
    bool m_histogramReady = false;
    QMetaObject::Connection m_connections[3];
};

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
