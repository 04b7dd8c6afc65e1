#pragma once

#include <cstdint>

namespace engine {

// How Recast splits the walkable area into regions: watershed gives the best polygons,
// monotone is faster and gives long thin ones.
enum class NavMeshPartition : uint8_t { Watershed, Monotone };

// The agent a navigation mesh is baked for, and the grain of the bake. Metres and degrees.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;   // highest step an agent walks up
    float agentSlope = 45.0f;  // steepest walkable slope
    // 0: half the radius, which keeps a 100 m level's bake well under 0.1 s.
    float voxelSize = 0.0f;
    float voxelHeight = 0.0f;    // 0: half the voxel size
    float minRegionArea = 2.0f;  // square metres; smaller islands are dropped
    NavMeshPartition partition = NavMeshPartition::Watershed;

    float VoxelSize() const { return voxelSize > 0.0f ? voxelSize : agentRadius * 0.5f; }
    float VoxelHeight() const { return voxelHeight > 0.0f ? voxelHeight : VoxelSize() * 0.5f; }
    bool operator==(const NavMeshBuildSettings&) const = default;
};

}  // namespace engine
