/*
 * Builds a text with the game's store link and hands it to the platform's sharing service, or logs
 * a warning and stops when no such service is installed.
 */
#include "game/level/ShareIntent.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/SendIntent.h"

namespace range {

std::string ShareIntent::StoreListingAddress() {
    // Nothing is put between the two, so the setting has to end exactly where the identifier
    // begins.
    return engine::Application::Setting("store.listingAddress") + engine::Application::Identifier();
}

std::string ShareIntent::ShareText() {
    return "Download " + engine::Application::ProductName() + " from " + StoreListingAddress() +
           "&hl=en";
}

void ShareIntent::shareApp() {
    engine::IShareService* share = engine::Sharing::Service();
    if (!share) {
        engine::Log::Warning("ShareIntent: no sharing service is installed");
        return;
    }
    engine::SendIntent intent;
    intent.SetAction(engine::SendIntent::kActionSend)
        .SetType("text/plain")
        .PutExtra(engine::SendIntent::kExtraText, ShareText());
    share->StartActivity(intent);
}

}  // namespace range
