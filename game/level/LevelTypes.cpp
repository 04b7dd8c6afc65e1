/*
 * Makes the level subsystem's types known by handing one registry to each type's own Register in
 * turn. The work is split so that a component describes its fields and operations beside its own
 * code, and this function only decides what is included. A new component therefore needs a line
 * here, or a place in a group function such as RegisterDecorTypes.
 */
#include "game/level/LevelTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/AdTimeSpan.h"
#include "game/level/AdmobController.h"
#include "game/level/AdsCotroller.h"
#include "game/level/Coll_target.h"
#include "game/level/ColourCue.h"
#include "game/level/DecorTypes.h"
#include "game/level/FocusPause.h"
#include "game/level/HandedLayout.h"
#include "game/level/Home_UI.h"
#include "game/level/LevelLoadError.h"
#include "game/level/LevelPick.h"
#include "game/level/LevelTemplates.h"
#include "game/level/Level_UI.h"
#include "game/level/Level_info.h"
#include "game/level/Man_run_Coll.h"
#include "game/level/PlaySettings_UI.h"
#include "game/level/ResultPanel.h"
#include "game/level/SoundManage.h"
#include "game/level/StarRow.h"
#include "game/level/TargetFall.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/level/objcol.h"

namespace range {

void RegisterLevelTypes(engine::TypeRegistry& registry) {
    engine::RegisterAudioTypes(registry);
    SoundManage::Register(registry);
    AdsCotroller::Register(registry);
    AdTimeSpan::Register(registry);
    Ui_Man::Register(registry);
    TimeCount::Register(registry);
    Level_info::Register(registry);
    Coll_target::Register(registry);
    TargetFall::Register(registry);
    AdmobController::Register(registry);
    Man_run_Coll::Register(registry);
    objcol::Register(registry);
    Home_UI::Register(registry);
    Level_UI::Register(registry);
    LevelPick::Register(registry);
    // A group function: it takes the registry like the Register calls around it, but is not tied
    // to a single class.
    RegisterDecorTypes(registry);
    FocusPause::Register(registry);
    ColourCue::Register(registry);
    StarRow::Register(registry);
    ResultPanel::Register(registry);
    LevelLoadError::Register(registry);
    // Check is static, so its plain address is enough and no LevelTemplates object has to exist.
    engine::AddContentCheck("level templates", &LevelTemplates::Check);
    PlaySettings_UI::Register(registry);
    HandedLayout::Register(registry);
}

}  // namespace range
