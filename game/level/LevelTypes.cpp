#include "game/level/LevelTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/AdTimeSpan.h"
#include "game/level/AdsCotroller.h"
#include "game/level/SoundManage.h"

namespace range {

void RegisterLevelTypes(engine::TypeRegistry& registry) {
    engine::RegisterAudioTypes(registry);
    SoundManage::Register(registry);
    AdsCotroller::Register(registry);
    AdTimeSpan::Register(registry);
}

}  // namespace range
