#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

// Changes how a navigation bake sees this object and everything below it (the nearest
// modifier above a piece of geometry decides): left out, or baked as blocking only.
class NavMeshModifier final : public Component {
public:
    bool ignoreFromBuild = false;
    bool overrideArea = false;
    NavMeshArea area = NavMeshArea::NotWalkable;
};

}  // namespace engine
