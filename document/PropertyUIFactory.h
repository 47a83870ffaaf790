#pragma once
// The property panels of document objects are widgets of the view side, which
// lies above the document model: it registers their makers here at start-up.
// Until then every MakePropertyUI gives null.

namespace Ombri {
namespace Document {

class Layer;
class ShapesLayer;

struct PropertyUIFactory {
    // The blending panel of a layer (a new QWidget the caller owns).
    void* (*combinerUI)(const Layer* layer) = nullptr;
    // The fill and stroke panel of a shapes layer.
    void* (*shapesLayerUI)(const ShapesLayer* layer) = nullptr;
};

void SetPropertyUIFactory(const PropertyUIFactory& factory);
const PropertyUIFactory& propertyUIFactory();

} // namespace Document
} // namespace Ombri
