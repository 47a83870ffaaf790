/*
 * Builds the two property widgets behind plain function pointers and hands these to the document
 * model as a factory.
 */
#include "workspace/view/PropertyPanels.h"

#include "document/PropertyUIFactory.h"
#include "document/ShapesLayer.h"
#include "workspace/view/CombinerUI.h"
#include "workspace/view/ShapesLayerUI.h"

namespace Ombri {
namespace Document {

namespace {

void* makeCombinerUI(const Layer* layer)
{
    // Converted to QWidget* first, since a void* may only be cast back to the pointer type it was
    // made from.
    return layer ? static_cast<QWidget*>(new CombinerUI(layer)) : nullptr;
}

void* makeShapesLayerUI(const ShapesLayer* layer)
{
    return layer ? static_cast<QWidget*>(new ShapesLayerUI(layer)) : nullptr;
}

} // namespace

void RegisterPropertyPanels()
{
    PropertyUIFactory f;
    f.combinerUI = &makeCombinerUI;
    f.shapesLayerUI = &makeShapesLayerUI;
    SetPropertyUIFactory(f);
}

} // namespace Document
} // namespace Ombri
