/*
 * Looks the advertising module up in the current runtime on each call.
 */
#include "engine/services/Advertising.h"

#include "engine/core/Runtime.h"

namespace engine {

IAdvertising* Advertising::Service() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetModule<IAdvertising>() : nullptr;
}

}  // namespace engine
