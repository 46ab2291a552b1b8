#pragma once
// The story's authored content from the asset catalogue: quest definitions and dialogue
// graphs, each a JSON record asset (keys "Story/Quests/<Step>" and "Story/Dialogs/<id>").

#include <string>

#include "platform/Task.h"
#include "story/dialog/DialogGraph.h"
#include "story/quests/LocalQuestSO.h"

namespace StoryContent {

// Fail with the asset layer's error, or the record's when it is not a quest or a graph.
engine::Task<LocalQuestPtr> LoadLocalQuestAsync(std::string key);
engine::Task<Tellweave::DialogGraphLoad> LoadDialogGraphAsync(std::string key);

}  // namespace StoryContent
