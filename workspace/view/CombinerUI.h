#pragma once
// The blending panel of a layer: blend mode, opacity, the channels that take
// part in blending and the two Blend If ranges. Every change is written at
// once into a writable copy of the layer inside the transaction that start()
// opens, so the image updates live; accept(true) keeps the changes as one undo
// step ("Blend Property") when anything really changed, else rolls back.
//
// The compositor's nodes share the layer's combiner and Blend If filter and
// read them on its worker: every change detaches them again (a copy only when
// shared), so a running composition never sees a write.
//
// Made by LayerCombiner::MakePropertyUI; the live program has no host for it.
// GUI thread only.

#include <QWidget>

#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class LineGradient;
class OmbriParam;

namespace Ombri {
namespace Document {

class WorkSpace;

class CombinerUI : public QWidget {
    Q_OBJECT
public:
    CombinerUI(const Layer* layer, QWidget* parent = nullptr);
    ~CombinerUI() override;

    void AllocCombinerRW();
    void AllocCombinerFilterRW();
    static void OutputCombinerFilterValues(QLabel* low, QLabel* high, const LayerCombinerFilter::sParam& range);

    // The form's controls (tests and hosts).
    QComboBox* blendModeBox() const { return m_cbBlendMode; }
    OmbriParam* opacityControl() const { return m_slOpacity; }
    QCheckBox* channelBox(int i) const { return m_checkBoxCh[i]; }
    LineGradient* thisLayerSlider() const { return m_slThisLayer; }
    LineGradient* underLayerSlider() const { return m_slUnderLayer; }
    QLabel* valueLabel(int i) const { return m_valueLabels[i]; }

public slots:
    void start(Ombri::Document::WorkSpace* ws);
    void accept(bool commit);
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnChannelsChanged();
    void OnCombinerFilterChanged();

private:
    void Retranslate();
    // The writable layer, combiner and filter once they exist, detached again
    // from whatever shares them now.
    void redetach();
    int defaultMode() const;

    WorkSpace* m_ws = nullptr;
    const Layer* m_layer;
    const Layer* m_currentLayer;
    Layer* m_rwLayer = nullptr;
    const LayerCombiner* m_combiner;
    LayerCombiner* m_rwCombiner = nullptr;
    const LayerCombinerFilter* m_filter;
    LayerCombinerFilter* m_rwFilter = nullptr;
    // Keeps the given layer's objects alive while the panel reads them.
    shared_ptr<LayerCombiner> m_givenCombiner;
    SharedPtr<LayerCombinerFilter> m_givenFilter;

    QGroupBox* m_groupGeneral = nullptr;
    QGroupBox* m_groupBlendIf = nullptr;
    QLabel* m_labelMode = nullptr;
    QLabel* m_labelChannels = nullptr;
    QLabel* m_labelThis = nullptr;
    QLabel* m_labelUnder = nullptr;
    QComboBox* m_cbBlendMode = nullptr;
    OmbriParam* m_slOpacity = nullptr;
    QCheckBox* m_checkBoxCh[4] = {};
    LineGradient* m_slThisLayer = nullptr;
    LineGradient* m_slUnderLayer = nullptr;
    // vThisLayerMin, vThisLayerMax, vUnderLayerMin, vUnderLayerMax
    QLabel* m_valueLabels[4] = {};
};

} // namespace Document
} // namespace Ombri
