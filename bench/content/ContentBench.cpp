// What pathological content costs the content loader until it is refused:
//   - BM_DeeplyNestedTemplate/<depth>: a template whose objects nest `depth` deep, each the
//     only child of the one above;
//   - BM_HugeNumberTemplate/<MiB>: a template with a number of that many digits in a field.
// Each iteration loads the file with a fresh cache. "peak_MiB" is the most memory the load
// held at once beyond what was held before it (the file's own bytes included).
//   - BM_ReadLevelSceneJson: the shipped level scene's text read as the content loader reads
//     it (the pass that refuses pathological values, then the parser); BM_ParseLevelSceneJson:
//     the parser alone, for the price of that pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "PeakMemory.h"

#include "engine/core/Asset.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ReadFile.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A content folder holding one template, written once per size.
fs::path WriteTemplate(const std::string& name, const std::string& root) {
    const fs::path dir = fs::temp_directory_path() / ("sr-bench-content-" + name);
    fs::create_directories(dir / "Templates");
    std::ofstream(dir / "Templates/Case.json", std::ios::binary)
        << R"({"kind": "Template", "root": )" << root << "}";
    return dir;
}

void LoadRefused(benchmark::State& state, const fs::path& dir) {
    Log::SetConsoleEnabled(false);
    TypeRegistry::Get();
    const ProjectSettings settings;
    size_t peak = 0;
    for (auto _ : state) {
        ResetPeakHeldBytes();
        const size_t before = HeldBytes();
        ResourceCache cache(dir, settings);
        std::vector<ContentError> errors;
        const auto asset = cache.Load("Templates/Case", AssetType::Of<Asset>(), errors);
        if (asset || errors.empty()) {
            state.SkipWithError("the file was not refused");
            break;
        }
        peak = std::max(peak, PeakHeldBytes() - before);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_DeeplyNestedTemplate(benchmark::State& state) {
    const size_t depth = static_cast<size_t>(state.range(0));
    std::string root;
    root.reserve(depth * 32);
    for (size_t i = 1; i < depth; ++i) {
        root += R"({"name": "N", "children": [)";
    }
    root += R"({"name": "Leaf"})";
    for (size_t i = 1; i < depth; ++i) {
        root += "]}";
    }
    LoadRefused(state, WriteTemplate("deep-" + std::to_string(depth), root));
}
BENCHMARK(BM_DeeplyNestedTemplate)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_HugeNumberTemplate(benchmark::State& state) {
    const size_t digits = static_cast<size_t>(state.range(0)) << 20;
    LoadRefused(state, WriteTemplate("number-" + std::to_string(state.range(0)),
                                     R"({"name": "R", "position": [)" + std::string(digits, '1') +
                                         ", 0, 0]}"));
}
BENCHMARK(BM_HugeNumberTemplate)->Arg(64)->Unit(benchmark::kMillisecond);

const std::string& LevelSceneText() {
    static const std::string text =
        ReadFile(fs::path(SR_BENCH_CONTENT_DIR) / "Scenes/Level.json").bytes;
    return text;
}

void BM_ReadLevelSceneJson(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json doc;
        if (JsonReader::Parse(LevelSceneText(), doc)) {
            state.SkipWithError("the level scene does not read");
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ReadLevelSceneJson);

void BM_ParseLevelSceneJson(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(LevelSceneText());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ParseLevelSceneJson);

}  // namespace

BENCHMARK_MAIN();
