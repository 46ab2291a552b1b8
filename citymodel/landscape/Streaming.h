#pragma once
// Engine services the tile streamers drive that the headless engine only records: the
// background loading priority, unloads of unused assets, and whether this is a
// development build (which decides the time-out warnings).

namespace Metrofab {

enum class ThreadPriority { Low, BelowNormal, Normal, High };

struct StreamingServices {
    static ThreadPriority backgroundLoadingPriority;
    static int unusedAssetUnloads;  // how often an unload of unused assets was asked for
    static bool developmentBuild;
    static void UnloadUnusedAssets() { ++unusedAssetUnloads; }
};

}  // namespace Metrofab
