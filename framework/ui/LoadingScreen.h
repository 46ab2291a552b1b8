#pragma once
// A full-screen view that covers a long operation (a scene change): a progress bar titled with
// the percentage, a status label and a background picture. It survives scene loads.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/ui/Controls.h"

namespace engine {
class GameObject;
}

namespace Loading_Screen {

struct LoadingScreenParameters {
  float FakeTime = 0;                               // seconds over which the bar is simulated
  std::function<engine::Task<void>()> LoadingTask;  // starts the real work; required
  std::function<void()> LoadingEnd;                 // once the bar has reached 100 %
  bool HideScreenAfterTaskLoad = false;             // hide 500 ms after LoadingEnd
};

class LoadingScreen {
 public:
  static constexpr const char* TemplatePath = "LoadingScreen/prf_LoadingScreen";
  static const std::array<std::string, 4> Tips;

  // Returns at once; the run goes on over the following frames.
  static void ShowLoadingScreen(LoadingScreenParameters parameters);
  static void HideLoadingScreen();

  // Registers the view's template: an object with a document built from the markup file.
  static void RegisterTemplate(const std::string& markupFile);

  // The view's state, for the game's tools and tests.
  static bool IsLoading() { return _isLoading; }
  static engine::GameObject* View() { return _loadingScreenObject.Get(); }
  static engine::UIElements::ProgressBar* ProgressBar() { return _progressBar.get(); }
  static engine::UIElements::Label* StatusLabel() { return _statusLabel.get(); }

  // "%" then the percentage without decimals ("%42").
  static std::string ProgressTitle(float percent);

 private:
  static engine::Task<void> ShowAsync(LoadingScreenParameters parameters);
  struct RunView;
  static engine::Task<void> RunLoading(LoadingScreenParameters parameters, std::shared_ptr<RunView> view);
  static void ChangeProgressBar(RunView& view, float progress);
  static void CenterBackground(RunView& view);

  static engine::Ref<engine::GameObject> _loadingScreenObject;
  static std::shared_ptr<engine::UIElements::VisualElement> _root;
  static std::shared_ptr<engine::UIElements::Label> _statusLabel;
  static std::shared_ptr<engine::UIElements::ProgressBar> _progressBar;
  static bool _isLoading;
};

}  // namespace Loading_Screen
