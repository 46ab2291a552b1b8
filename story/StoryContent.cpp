/*
 * Turns a catalogue key into a quest or a dialogue graph: LoadText awaits the asset's text and
 * gives the handle back, and each loader then parses that text into its own type. A failure
 * reaches the caller through the awaited task.
 */
#include "story/StoryContent.h"

#include <stdexcept>

#include "platform/assets/Addressables.h"
#include "platform/JsonRead.h"

namespace StoryContent {

namespace {
engine::Task<std::string> LoadText(std::string key) {
  auto handle = engine::Addressables::LoadAssetAsync<std::string>(key);
  co_await handle;
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
    // Taken before the release, while the handle still holds it.
    std::exception_ptr error = handle.OperationException();
    engine::Addressables::Release(handle);
    if (error) std::rethrow_exception(error);
    throw std::runtime_error("cannot load '" + key + "'");
  }
  std::string text = handle.Result();
  engine::Addressables::Release(handle);
  co_return text;
}
}  // namespace

// A key with no slash becomes the name whole, because npos + 1 wraps to 0.
engine::Task<LocalQuestPtr> LoadLocalQuestAsync(std::string key) {
  std::string text = co_await LoadText(key);
  auto quest = LocalQuestSO::FromJson(engine::ReadJson<nlohmann::json>(text));
  // Named after the last part of its key, as an asset is after its file.
  quest->name = key.substr(key.rfind('/') + 1);
  co_return quest;
}

engine::Task<Tellweave::DialogGraphLoad> LoadDialogGraphAsync(std::string key) {
  std::string text = co_await LoadText(key);
  co_return Tellweave::LoadDialogGraph(text);
}

}  // namespace StoryContent
