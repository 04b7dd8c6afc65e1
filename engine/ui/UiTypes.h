#pragma once

namespace engine {

class TypeRegistry;
class ResourceCache;

// Registers the interface components (Canvas, RectTransform, Text, Image, Button, Slider,
// Scrollbar, EventTrigger), their enumerations and records, and the "Font" asset kind. Safe
// to call more than once.
void RegisterUiTypes(TypeRegistry& registry);
// Built-in assets of the interface: the DejaVu fonts under "Fonts/...".
void AddBuiltinUiAssets(ResourceCache& cache);

}  // namespace engine
