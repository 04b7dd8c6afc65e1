#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

class LoadContext;

// Reads a PNG (or any format stb_image knows) into a texture; null with `error` set when the
// file cannot be read or decoded.
std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, std::string& error);

// Content loaders: ".png" files, and the "Texture" kind that describes a generated picture.
void RegisterTextureLoaders();

}  // namespace engine
