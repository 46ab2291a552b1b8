// The avatar's run on the demo tiles, once the fly-over has landed: the run's record (demo
// content, "WorldMap/DemoRun") places walkable and non-walkable ground, speed boosts, a jump
// pad with its path, a barrier and paw pickups around the ground below the world origin; a
// virtual camera follows the avatar through the rig; a scripted player drives the on-screen
// stick along the record's route, looking only at where the screen shows the avatar and the
// next point, and steering the stick from one to the other. The log shows the boosts, the
// jump, the bounce and the analytics events. The orbit camera follows the avatar through its
// pivot; at the route's end the player taps the landmark beside it, which asks the focus
// camera to frame it: a picture of the world's screen is written then (beside the run's
// --screenshot file, "-focus" added), and the focus is let go a few seconds later.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "apps/ombrel/App.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Addressables.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/Projection.h"
#include "platform/camera/Splines.h"
#include "platform/input/Input.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/UIDocument.h"
#include "worldmap/MapCameras.h"
#include "worldmap/MapEntity.h"
#include "worldmap/MapPlayer.h"
#include "worldmap/MapPlayerMovement.h"
#include "worldmap/MovementSpeedBoostFeedback.h"

namespace {

using engine::Debug;
using engine::GameObject;
using Json = nlohmann::ordered_json;

constexpr const char* kScene = "AvatarRun";
constexpr const char* kRecord = "WorldMap/DemoRun";
constexpr int kLandscapeLayer = 15;  // the demo tiles' layer
constexpr int kNonWalkableLayer = 4;
constexpr float kStickRange = 90.0f;

glm::vec2 Xz(const Json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

std::string At(glm::vec3 p) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z); }

// Ground height below a point of the run, on the tiles or on placed walkable ground.
bool GroundAt(glm::vec2 xz, float& height) {
  engine::RaycastHit hit;
  if (!engine::Physics::World().Raycast({xz.x, 2000, xz.y}, {0, -1, 0}, hit, 4000.0f, (1 << kLandscapeLayer) | 1))
    return false;
  height = hit.point.y;
  return true;
}

// The stick on screen, bottom left, above every document.
class StickOnScreen : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::OnScreenStick> stick;
  glm::vec2 centre{200, 260};  // screen pixels from the bottom left

 protected:
  void Awake() override {
    using namespace engine::UIElements;
    auto& panel = UIRuntime::MainPanel();
    stick = std::make_shared<engine::OnScreenStick>();
    stick->name = "Joystick";
    stick->movementRange = kStickRange;
    stick->style().position = Position::Absolute;
    stick->style().left = Length(centre.x - 150);
    stick->style().top = Length(float(panel.screenHeight()) - centre.y - 150);
    stick->style().width = Length(300);
    stick->style().height = Length(300);
    panel.visualTree().Add(stick);
  }
  void OnDestroy() override {
    if (stick) stick->RemoveFromHierarchy();
  }
};

// A landmark beside the route's end: a tap within reach asks the cameras to frame it.
class Landmark : public OmbrelMap::MapEntity {
 public:
  void OnSetup() override {}
  void OnCleanUp() override {}
};

// F-focus.png beside the run's screenshot file F.
std::filesystem::path FocusScreenshot() {
  const auto& file = engine::UIElements::ScreenshotPath();
  if (file.empty()) return {};
  std::filesystem::path out = file;
  out.replace_filename(file.stem().string() + "-focus" + (file.has_extension() ? file.extension().string() : ".png"));
  return out;
}

// The scripted player: a thumb on the stick, eyes on the screen.
class ScriptedRunner : public engine::MonoBehaviour {
 public:
  std::vector<glm::vec3> route;  // world points, in order
  engine::Ref<engine::Transform> avatar;
  engine::Ref<StickOnScreen> stick;
  glm::vec3 landmark{0.0f};  // where the player sees the landmark

 protected:
  void Update() override {
    auto* cam = engine::Camera::main();
    auto* me = avatar.Get();
    auto* s = stick.Get();
    if (!cam || !me || !s) return;
    if (next_ >= route.size()) {
      Release(s);
      TapLandmark(*cam);
      return;
    }
    glm::vec3 target = route[next_];
    float distance = glm::distance(glm::vec2(me->position().x, me->position().z), glm::vec2(target.x, target.z));
    // Reached, or no closer for a while (a barrier in the way): on to the next point.
    if (distance < closest_ - 0.5f) {
      closest_ = distance;
      since_ = engine::Time::time();
    }
    bool stuck = engine::Time::time() - since_ > 1.8f;
    if (distance < 2.0f || stuck) {
      Debug::Log(fmt::format("[Run] the player {} route point {} of {} at {}", stuck ? "gives up on" : "reaches", next_ + 1,
                             route.size(), At(me->position())));
      ++next_;
      closest_ = 1e9f;
      since_ = engine::Time::time();
      return;
    }
    // What the screen shows: the avatar and the point, in pixels.
    glm::vec3 a = engine::WorldToScreenPoint(*cam, me->position());
    glm::vec3 b = engine::WorldToScreenPoint(*cam, target);
    glm::vec2 d(b.x - a.x, b.y - a.y);
    if (a.z <= 0 || b.z <= 0 || glm::length(d) < 1e-3f) return;
    d = glm::normalize(d);
    if (!down_) {
      engine::Input::FeedTouchDown(0, s->centre);
      down_ = true;
      return;
    }
    engine::Input::FeedTouchMove(0, s->centre + d * kStickRange);
  }
  void OnDestroy() override {
    if (down_) engine::Input::FeedTouchUp(0, {0, 0});
  }

 private:
  // A second after letting go, a press and a release where the screen shows the landmark.
  void TapLandmark(engine::Camera& cam) {
    if (tapState_ == 2) return;
    if (doneAt_ < 0) doneAt_ = engine::Time::time();
    if (engine::Time::time() - doneAt_ < 1.0f) return;
    glm::vec3 p = engine::WorldToScreenPoint(cam, landmark);
    if (tapState_ == 0) {
      if (p.z <= 0) return;
      engine::Input::FeedTouchDown(1, {p.x, p.y});
      tapAt_ = {p.x, p.y};
      tapState_ = 1;
      Debug::Log(fmt::format("[Run] the player taps the landmark on screen at ({:.0f}, {:.0f})", p.x, p.y));
    } else {
      engine::Input::FeedTouchUp(1, tapAt_);
      tapState_ = 2;
    }
  }
  int tapState_ = 0;  // 0 not yet, 1 pressed, 2 released
  float doneAt_ = -1.0f;
  glm::vec2 tapAt_{0.0f};

  void Release(StickOnScreen* s) {
    if (!down_) return;
    engine::Input::FeedTouchUp(0, s->centre);
    down_ = false;
    Debug::Log("[Run] the route is done; the player lets go of the stick");
  }
  std::size_t next_ = 0;
  float closest_ = 1e9f;
  float since_ = 0.0f;
  bool down_ = false;
};

engine::BoxCollider* Box(const std::string& name, glm::vec3 centre, glm::vec3 size, int layer, bool trigger,
                         engine::Transform* parent = nullptr) {
  auto* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
  go->SetLayer(layer);
  go->transform()->SetPosition(centre);
  auto* box = go->AddConfiguredComponent<engine::BoxCollider>([&](engine::BoxCollider& b) { b.size = size; });
  if (trigger) box->SetIsTrigger(true);
  return box;
}

// Builds the run from its record once the ground under the start has streamed in.
class AvatarRun : public engine::MonoBehaviour {
 protected:
  void Start() override { StartCoroutine(Run()); }
  void OnDestroy() override {
    OmbrelMap::MapEntity::OnInteracted().Remove(engine::Action<>::Keyed(this, 2, [] {}));
    OmbrelMap::MapPlayerMovement::AnalyticsLogged().Remove(
        engine::Event<std::string, std::vector<std::pair<std::string, std::string>>>::ActionType::Keyed(this, 1, nullptr));
  }

 private:
  engine::Task<void> Run() {
    auto handle = engine::Addressables::LoadAssetAsync<Json>(kRecord);
    co_await handle;
    if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
      Debug::LogError(std::string("[Run] cannot read the run's record ") + kRecord);
      engine::Addressables::Release(handle);
      co_return;
    }
    Json record = handle.Result();
    engine::Addressables::Release(handle);

    // The camera rig takes the main camera over from the fly-over.
    auto* camera = engine::Camera::main();
    if (!camera) {
      Debug::LogError("[Run] no main camera");
      co_return;
    }
    if (!camera->GetComponent<engine::CameraBrain>())
      camera->gameObject()->AddComponent<engine::CameraBrain>()->defaultBlend = {engine::CameraBlendStyle::Linear, 1.5f};
    auto* stick = GameObject::Create("Joystick")->AddComponent<StickOnScreen>();

    auto* avatar = BuildAvatar();
    BuildCameras(avatar);
    Debug::Log("[Run] the orbit camera follows the avatar through its pivot (blend from the fly-over view)");

    // Wait for the tiles below the start.
    float start = 0.0f;
    for (int i = 0; i < 600 && !GroundAt({0, 0}, start); ++i) co_await engine::NextFrame();
    if (!GroundAt({0, 0}, start)) {
      Debug::LogError("[Run] no ground below the start");
      co_return;
    }
    std::vector<glm::vec3> route;
    int unlocked = 0;
    try {
      unlocked = record.value("unlockedComboLevels", 0);
      Place(record, route);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("[Run] the run's record is not valid: ") + e.what());
      co_return;
    }
    GroundAt({0, 0}, start);
    avatar->UpdateBlockCombo(unlocked);
    avatar->TeleportPlayer({0, start + 0.1f, 0}, glm::quat(1, 0, 0, 0));
    avatar->SetCanMove(true);
    Debug::Log(fmt::format("[Run] the avatar stands at {} with {} combo levels unlocked", At(avatar->transform()->position()),
                           unlocked));
    glm::vec3 landmark = PlaceLandmark(route.back());
    auto* runner = GameObject::Create("Scripted player")->AddComponent<ScriptedRunner>();
    runner->landmark = landmark;
    runner->route = route;
    runner->avatar = engine::Ref<engine::Transform>(avatar->transform());
    runner->stick = engine::Ref<StickOnScreen>(stick);
  }

  // The orbit camera on a pivot that follows the avatar, the focus camera that frames map
  // entities, and the speed feedback that widens the orbit camera's view.
  void BuildCameras(OmbrelMap::MapPlayerMovement* avatar) {
    auto* pivot = GameObject::Create("CameraPivot")->transform();
    auto* orbitGo = GameObject::Create("Orbit camera");
    auto* vcam = orbitGo->AddConfiguredComponent<engine::VirtualCamera>([](engine::VirtualCamera& v) { v.lens.fieldOfView = 55; });
    vcam->SetFollow(pivot);
    vcam->SetLookAt(pivot);
    orbitGo->AddComponent<engine::ThirdPersonFollow>()->shoulderOffset = {0, 0, 0};
    orbitGo->AddComponent<engine::Composer>();
    orbitGo->AddComponent<engine::CameraImpulseListener>();
    _orbit = engine::Ref<OmbrelMap::VirtualOrbitCamera>(orbitGo->AddConfiguredComponent<OmbrelMap::VirtualOrbitCamera>(
        [&](OmbrelMap::VirtualOrbitCamera& o) {
          o._focusObject = engine::Ref<engine::Transform>(avatar->transform());
          o._cameraPivot = engine::Ref<engine::Transform>(pivot);
          o._minZoom = 16.0f;  // the whole neighbourhood in view
          o._minVerticalArm = 12.0f;
          o._deadZoneChangeMin = 0.1f;
          o._deadZoneChangeMax = 0.3f;
        }));
    _orbitCam = engine::Ref<engine::VirtualCamera>(vcam);
    auto* focusGo = GameObject::Create("Focus camera");
    auto* focusCamGo = GameObject::Create("Focus virtual camera", focusGo->transform());
    auto* fv = focusCamGo->AddComponent<engine::VirtualCamera>();
    focusCamGo->AddComponent<engine::Transposer>();
    focusCamGo->AddComponent<engine::Composer>();
    _focusCam = engine::Ref<engine::VirtualCamera>(fv);
    focusGo->AddConfiguredComponent<OmbrelMap::VirtualFocusCamera>(
        [&](OmbrelMap::VirtualFocusCamera& f) { f._virtualCamera = engine::Ref<engine::VirtualCamera>(fv); });
    GameObject::Create("Speed feedback")->AddConfiguredComponent<OmbrelMap::MovementSpeedBoostFeedback>(
        [&](OmbrelMap::MovementSpeedBoostFeedback& f) {
          f._virtualCamera = engine::Ref<engine::VirtualCamera>(vcam);
          f.minCamFov = 55.0f;
          f.maxCamFov = 70.0f;
        });
    StartCoroutine(WatchCameras(engine::Ref<engine::Transform>(avatar->transform())));
  }

  // Every two seconds: which camera shows, and where the orbit camera looks from.
  engine::Task<void> WatchCameras(engine::Ref<engine::Transform> avatar) {
    for (;;) {
      co_await engine::WaitSeconds(2.0);
      auto* brain = engine::CameraBrain::Main();
      auto* me = avatar.Get();
      auto* orbit = _orbit.Get();
      if (!brain || !me || !orbit) continue;
      auto* live = brain->ActiveVirtualCamera();
      glm::vec3 camAt = brain->Output().position;
      Debug::Log(fmt::format("[Camera] {} shows (priorities orbit {}, focus {}); avatar at {} heading {:.0f}, orbit heading {:.0f}, "
                             "camera {:.1f} m away, fov {:.1f}",
                             live ? live->gameObject()->name() : std::string("nothing"), _orbitCam ? _orbitCam->priority : 0,
                             _focusCam ? _focusCam->priority : 0, At(me->position()), OmbrelMap::HeadingOf(me->rotation()),
                             orbit->GetCurrentYRotation(), glm::distance(camAt, me->position()), brain->Output().fieldOfView));
    }
  }

  // A landmark 4 m east of the route's end, tappable and framed by the focus camera.
  glm::vec3 PlaceLandmark(glm::vec3 end) {
    glm::vec2 xz(end.x + 4.0f, end.z);
    float h = end.y;
    GroundAt(xz, h);
    auto* box = Box("Landmark", {xz.x, h + 1.5f, xz.y}, {2, 3, 2}, 0, false);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1, -1.5f, -1}, {1, 1.5f, 1}, {1, -1.5f, 1}};
    mesh->triangles = {0, 1, 2};
    mesh->RecalculateBounds();
    box->gameObject()->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    box->gameObject()->AddComponent<engine::MeshRenderer>();
    auto* landmark = box->gameObject()->AddComponent<Landmark>();
    landmark->_interactionDistance = 8.0f;
    landmark->GetFocusSettings().SetTarget(landmark->gameObject());
    landmark->GetFocusSettings().SetAllowOrbitCamera(true);
    auto keep = engine::Ref<Landmark>(landmark);
    OmbrelMap::MapEntity::OnInteracted() += engine::Action<>::Keyed(this, 2, [this, keep] {
      auto* l = keep.Get();
      if (!l) return;
      Debug::Log("[Run] the landmark is tapped within reach: the focus camera frames it");
      l->Focus();
      StartCoroutine(AfterFocus(keep));
    });
    Debug::Log("[Run] a landmark stands at " + At(box->transform()->position()));
    return box->transform()->position();
  }

  engine::Task<void> AfterFocus(engine::Ref<Landmark> landmark) {
    co_await engine::WaitSeconds(1.5);
    auto* brain = engine::CameraBrain::Main();
    if (auto* live = brain ? brain->ActiveVirtualCamera() : nullptr)
      Debug::Log(fmt::format("[Camera] focused: {} shows at {:.1f} m from the landmark (priorities orbit {}, focus {})",
                             live->gameObject()->name(),
                             landmark ? glm::distance(brain->Output().position, landmark->transform()->position()) : 0.0f,
                             _orbitCam ? _orbitCam->priority : 0, _focusCam ? _focusCam->priority : 0));
    if (auto file = FocusScreenshot(); !file.empty()) {
      try {
        engine::UIElements::RenderPanelToPng(engine::UIElements::UIRuntime::MainPanel(), file.string());
        Debug::Log("[UI] screenshot of the world's screen during the focus written to " + file.string());
      } catch (const std::exception& e) {
        Debug::LogError(std::string("[UI] ") + e.what());
      }
    }
    co_await engine::WaitSeconds(0.8);
    if (auto* l = landmark.Get()) l->Unfocus();
    Debug::Log("[Run] the focus is let go: the orbit camera takes over again");
  }

  engine::Ref<OmbrelMap::VirtualOrbitCamera> _orbit;
  engine::Ref<engine::VirtualCamera> _orbitCam, _focusCam;

  OmbrelMap::MapPlayerMovement* BuildAvatar() {
    auto* go = GameObject::Create("Avatar");
    go->SetLayer(OmbrelMap::kPlayerLayer);
    go->transform()->SetPosition({0, 400, 0});
    auto* visual = GameObject::Create("Visual", go->transform());
    visual->AddComponent<engine::Animator>();
    visual->AddComponent<OmbrelMap::MapPlayer>();
    go->AddConfiguredComponent<engine::CharacterController>([](engine::CharacterController& c) {
      c.center = {0, 1, 0};
      c.stepOffset = 0.6f;
    });
    go->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
      b.center = {0, 1, 0.3f};  // the pickup sensor reaches a little ahead of the capsule
      b.SetIsTrigger(true);
    });
    go->AddConfiguredComponent<engine::SplineAnimate>([](engine::SplineAnimate& s) { s.duration = 1.6f; });
    go->AddComponent<engine::PlayerInput>();
    auto* avatar = go->AddConfiguredComponent<OmbrelMap::MapPlayerMovement>([](OmbrelMap::MapPlayerMovement& m) {
      m._walkableLayer = (1 << kLandscapeLayer) | 1;
      m._nonWalkableLayer = 1 << kNonWalkableLayer;
      m._movementSpeed = 8.0f;
    });
    avatar->SetCanMove(false);
    avatar->OnLootCollected += [avatar] {
      Debug::Log(fmt::format("[Run] loot: combo {} of {}, speed x{:.2f}", avatar->CurrentCombo(), avatar->MaxCombo(),
                             avatar->CurrentSpeedMultiplier()));
    };
    avatar->StartJump += [avatar] { Debug::Log("[Run] jump from " + At(avatar->transform()->position())); };
    avatar->OnLand += [avatar] { Debug::Log("[Run] landed at " + At(avatar->transform()->position())); };
    avatar->OnBounceBack += [avatar] { Debug::Log("[Run] bounced back from the barrier at " + At(avatar->transform()->position())); };
    avatar->OnPawCollected += [](int n) { Debug::Log(fmt::format("[Run] paw collected (+{})", n)); };
    avatar->_freezeTimeSystem.OnFreezeStart += [] { Debug::Log("[Run] hit-stop"); };
    OmbrelMap::MapPlayerMovement::AnalyticsLogged().Add(
        engine::Event<std::string, std::vector<std::pair<std::string, std::string>>>::ActionType::Keyed(
            this, 1, [](std::string type, std::vector<std::pair<std::string, std::string>> fields) {
              std::string text;
              for (auto& [k, v] : fields) text += fmt::format(" {}={}", k, v);
              Debug::Log("[Run] analytics event " + type + text);
            }));
    return avatar;
  }

  // Everything the record lists, on the ground; the route's points in world space.
  void Place(const Json& r, std::vector<glm::vec3>& route) {
    auto ground = [](glm::vec2 p) {
      float h = 0;
      if (!GroundAt(p, h)) throw std::runtime_error(fmt::format("no ground at ({}, {})", p.x, p.y));
      return h;
    };
    for (const auto& g : r.at("ground")) {
      glm::vec2 c = Xz(g.at("center")), s = Xz(g.at("size"));
      bool walkable = g.at("walkable").get<bool>();
      float top = ground(c) + (walkable ? 0.2f : 0.4f);
      Box(g.at("name").get<std::string>(), {c.x, top - 0.5f, c.y}, {s.x, 1.0f, s.y}, walkable ? 0 : kNonWalkableLayer, false);
      Debug::Log(fmt::format("[Run] {} ground '{}' of {} x {} m", walkable ? "walkable" : "non-walkable",
                             g.at("name").get<std::string>(), s.x, s.y));
    }
    int n = 0;
    for (const auto& b : r.at("boosts")) {
      glm::vec2 p = Xz(b);
      Box(fmt::format("Boost {}", ++n), {p.x, ground(p) + 1.0f, p.y}, {1, 1, 1}, OmbrelMap::kSpeedBoostLayer, true);
    }
    n = 0;
    for (const auto& b : r.at("paws")) {
      glm::vec2 p = Xz(b);
      Box(fmt::format("Paw {}", ++n), {p.x, ground(p) + 1.0f, p.y}, {1, 1, 1}, OmbrelMap::kPawLayer, true);
    }
    const auto& pad = r.at("jumpPad");
    glm::vec2 from = Xz(pad.at("at")), to = Xz(pad.at("landing"));
    float h0 = ground(from), h1 = ground(to), apex = pad.at("apex").get<float>();
    auto* path = GameObject::Create(pad.at("name").get<std::string>());
    path->transform()->SetPosition({from.x, h0 + 0.1f, from.y});
    auto* spline = path->AddComponent<engine::SplineContainer>();
    glm::vec3 end(to.x - from.x, h1 - h0, to.y - from.y);
    spline->spline() = engine::Spline({engine::BezierKnot({0, 0, 0}),
                                       engine::BezierKnot({end.x * 0.5f, std::max(0.0f, end.y) + apex, end.z * 0.5f}),
                                       engine::BezierKnot(end)});
    Box("Pad", {from.x, h0 + 0.25f, from.y}, {2, 0.5f, 1.5f}, OmbrelMap::kJumpPadLayer, true, path->transform());
    if (auto* avatar = OmbrelMap::MapPlayerMovement::Instance())
      if (auto* anim = avatar->GetComponent<engine::SplineAnimate>()) anim->duration = pad.value("seconds", 1.6f);
    const auto& barrier = r.at("barrier");
    glm::vec2 at = Xz(barrier.at("at"));
    bool solid = barrier.value("solid", true);
    Box(barrier.at("name").get<std::string>(), {at.x, ground(at) + 1.0f, at.y}, {barrier.at("width").get<float>(), 2.0f, 0.5f},
        OmbrelMap::kBarrierLayer, !solid);
    Debug::Log(fmt::format("[Run] {} boosts, {} paws, a jump pad over {:.0f} m and a {} barrier placed",
                           r.at("boosts").size(), r.at("paws").size(), glm::length(glm::vec2(end.x, end.z)),
                           solid ? "solid" : "passable"));
    for (const auto& p : r.at("route")) {
      glm::vec2 xz = Xz(p);
      route.push_back({xz.x, ground(xz), xz.y});
    }
  }
};

const bool registered = ombrel::app::AddStartStep(70, "avatar run", [](ombrel::app::Context&) {
  engine::SceneRegistry::Register(kScene, [](engine::Scene) { GameObject::Create("Avatar run")->AddComponent<AvatarRun>(); });
  // After the fly-over has landed and the controls have had their turn.
  ombrel::app::OnCue(ombrel::app::kFlyoverDone, [] {
    auto* go = GameObject::Create("Avatar run timer");
    engine::Object::DontDestroyOnLoad(go);
    auto* timer = go->AddComponent<engine::MonoBehaviour>();
    timer->StartCoroutine([](engine::MonoBehaviour*) -> engine::Task<void> {
      co_await engine::WaitSeconds(4.0);
      Debug::Log("[Run] the avatar's run begins");
      engine::SceneManager::LoadScene(kScene, engine::LoadSceneMode::Additive);
    }(timer));
  });
});

}  // namespace
