#pragma once

#include <string>

namespace range {

// Shares the store link of the game through the platform's share sheet.
class ShareIntent {
public:
    // A plain-text send of ShareText().
    static void shareApp();
    // "Download <product name> from <store listing address>&hl=en".
    static std::string ShareText();
    // The store's listing address for the game's own package identifier: the setting
    // "store.listingAddress" followed by the identifier.
    static std::string StoreListingAddress();
};

}  // namespace range
