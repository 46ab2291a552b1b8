/*
 * Defines the storage and starting values of the shared streaming state.
 */
#include "citymodel/landscape/Streaming.h"

namespace Metrofab {

ThreadPriority StreamingServices::backgroundLoadingPriority = ThreadPriority::Normal;
int StreamingServices::unusedAssetUnloads = 0;
bool StreamingServices::developmentBuild = true;

}  // namespace Metrofab
