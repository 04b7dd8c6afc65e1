/*
 * Makes the navigation enums and components known to the type registry under text names. Enum
 * values are paired with names, plain members are given as fields, getter and setter pairs as
 * properties, and parameterless methods as operations.
 */
#include "engine/nav/NavigationTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

// The names are string literals, so renaming a C++ member leaves them unchanged, and a new member
// or enum value has to be added here by hand.
void RegisterNavigationTypes(TypeRegistry& r) {
    r.Enum<NavMeshArea>("NavMeshArea", {{"Walkable", NavMeshArea::Walkable},
                                        {"NotWalkable", NavMeshArea::NotWalkable}});
    r.Enum<NavMeshPartition>("NavMeshPartition", {{"Watershed", NavMeshPartition::Watershed},
                                                  {"Monotone", NavMeshPartition::Monotone}});
    r.Enum<CollectObjects>("CollectObjects",
                           {{"Children", CollectObjects::Children}, {"All", CollectObjects::All}});
    r.Enum<NavMeshCollectGeometry>("NavMeshCollectGeometry",
                                   {{"PhysicsColliders", NavMeshCollectGeometry::PhysicsColliders},
                                    {"RenderMeshes", NavMeshCollectGeometry::RenderMeshes}});
    using O = ObstacleAvoidanceType;
    // The alias only shortens the lines below; the registered names are the full enumerator names.
    r.Enum<O>("ObstacleAvoidanceType",
              {{"NoObstacleAvoidance", O::NoObstacleAvoidance},
               {"LowQualityObstacleAvoidance", O::LowQualityObstacleAvoidance},
               {"MedQualityObstacleAvoidance", O::MedQualityObstacleAvoidance},
               {"GoodQualityObstacleAvoidance", O::GoodQualityObstacleAvoidance},
               {"HighQualityObstacleAvoidance", O::HighQualityObstacleAvoidance}});

    // These are plain members, so writing one does not mark the mesh for rebuilding. A new value
    // counts at the next rebuild, or at once through BuildNavMesh. The module pointer is runtime
    // state and is not registered.
    r.Component<NavMeshSurface>("NavMeshSurface")
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentClimb", &NavMeshSurface::agentClimb)
        .Field("agentSlope", &NavMeshSurface::agentSlope)
        .Field("voxelSize", &NavMeshSurface::voxelSize)
        .Field("minRegionArea", &NavMeshSurface::minRegionArea)
        .Field("partition", &NavMeshSurface::partition)
        .Field("collectObjects", &NavMeshSurface::collectObjects)
        .Field("useGeometry", &NavMeshSurface::useGeometry)
        .Field("layerMask", &NavMeshSurface::layerMask)
        .Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
    // `area` has an effect only while overrideArea is set and ignoreFromBuild is not.
    r.Component<NavMeshModifier>("NavMeshModifier")
        .Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild)
        .Field("overrideArea", &NavMeshModifier::overrideArea)
        .Field("area", &NavMeshModifier::area);

    using A = NavMeshAgent;
    // Agent values go through getters and setters, unlike the surface's fields, so a write by name
    // runs the same setter as a call from code.
    r.Component<A>("NavMeshAgent")
        .Property("speed", &A::Speed, &A::SetSpeed)
        .Property("acceleration", &A::Acceleration, &A::SetAcceleration)
        .Property("angularSpeed", &A::AngularSpeed, &A::SetAngularSpeed)
        .Property("stoppingDistance", &A::StoppingDistance, &A::SetStoppingDistance)
        .Property("radius", &A::Radius, &A::SetRadius)
        .Property("height", &A::Height, &A::SetHeight)
        .Property("baseOffset", &A::BaseOffset, &A::SetBaseOffset)
        .Property("obstacleAvoidanceType", &A::ObstacleAvoidance, &A::SetObstacleAvoidance)
        .Property("updatePosition", &A::UpdatePosition, &A::SetUpdatePosition)
        .Property("updateRotation", &A::UpdateRotation, &A::SetUpdateRotation)
        .Property("isStopped", &A::IsStopped, &A::SetIsStopped)
        .Operation("ResetPath", &A::ResetPath);
}

}  // namespace engine
