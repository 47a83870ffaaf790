#pragma once
// Registers the view side's property panels with the document model, whose
// MakePropertyUI calls make them: the blending panel (CombinerUI) for a layer
// combiner and the fill and stroke panel (ShapesLayerUI) for a shapes layer.
// Installing a WorkSpaceViewSide registers them; calling again is harmless.

namespace Ombri {
namespace Document {

void RegisterPropertyPanels();

} // namespace Document
} // namespace Ombri
