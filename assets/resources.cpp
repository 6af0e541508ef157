// Registers the files built into kp_assets, in a file of its own: only a program that calls
// registerResources() links the resources, so one that forgets shows no pictures at all.
#include "catalogue.h"

// Q_INIT_RESOURCE must stand outside any namespace.
static void registerAssetResources()
{
    Q_INIT_RESOURCE(assets);
}

namespace kp::assets {

void registerResources()
{
    registerAssetResources();
}

} // namespace kp::assets
