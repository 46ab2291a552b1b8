#pragma once
// The world map's camera rig as a scene authors it: a brain on the main camera, the orbit
// camera with its pivot, follow body and composer, and the focus camera with its own
// virtual camera (transposer and collision) on a child object.

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/worldmap/AvatarWorld.h"
#include "worldmap/MapCameras.h"

namespace worldtest {

struct CameraRig {
  engine::CameraBrain* brain = nullptr;
  engine::Transform* pivot = nullptr;
  engine::VirtualCamera* orbitCam = nullptr;
  engine::Composer* composer = nullptr;
  engine::ThirdPersonFollow* follow = nullptr;
  OmbrelMap::VirtualOrbitCamera* orbit = nullptr;
  engine::VirtualCamera* focusCam = nullptr;
  engine::Transposer* transposer = nullptr;
  OmbrelMap::VirtualFocusCamera* focus = nullptr;
};

// `followed`: what the orbit camera follows.
inline CameraRig MakeCameraRig(engine::Camera* mainCamera, engine::Transform* followed,
                               float deadZoneMin = 0.1f, float deadZoneMax = 0.5f) {
  CameraRig rig;
  rig.brain = mainCamera->gameObject()->AddConfiguredComponent<engine::CameraBrain>(
      [](engine::CameraBrain& b) { b.defaultBlend.style = engine::CameraBlendStyle::Cut; });
  rig.pivot = engine::GameObject::Create("Pivot")->transform();
  auto* orbitGo = engine::GameObject::Create("OrbitCamera");
  rig.orbitCam = orbitGo->AddComponent<engine::VirtualCamera>();
  rig.orbitCam->SetFollow(rig.pivot);
  rig.orbitCam->SetLookAt(rig.pivot);
  rig.follow = orbitGo->AddComponent<engine::ThirdPersonFollow>();
  rig.composer = orbitGo->AddComponent<engine::Composer>();
  rig.orbit = orbitGo->AddConfiguredComponent<OmbrelMap::VirtualOrbitCamera>([&](OmbrelMap::VirtualOrbitCamera& o) {
    o._focusObject = engine::Ref<engine::Transform>(followed);
    o._cameraPivot = engine::Ref<engine::Transform>(rig.pivot);
    o._deadZoneChangeMin = deadZoneMin;
    o._deadZoneChangeMax = deadZoneMax;
  });
  auto* focusGo = engine::GameObject::Create("FocusCamera");
  auto* focusCamGo = engine::GameObject::Create("FocusVirtualCamera", focusGo->transform());
  rig.focusCam = focusCamGo->AddComponent<engine::VirtualCamera>();
  rig.transposer = focusCamGo->AddComponent<engine::Transposer>();
  focusCamGo->AddComponent<engine::CameraCollider>();
  rig.focus = focusGo->AddConfiguredComponent<OmbrelMap::VirtualFocusCamera>(
      [&](OmbrelMap::VirtualFocusCamera& f) { f._virtualCamera = engine::Ref<engine::VirtualCamera>(rig.focusCam); });
  return rig;
}

// An object whose one renderer spans `size` around `centre`.
inline engine::GameObject* MakeSizedObject(const char* name, glm::vec3 centre, glm::vec3 size) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetPosition(centre);
  auto mesh = std::make_shared<engine::Mesh>();
  glm::vec3 h = size * 0.5f;
  mesh->vertices = {-h, h, {h.x, -h.y, -h.z}};
  mesh->triangles = {0, 1, 2};
  mesh->RecalculateBounds();
  go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  go->AddComponent<engine::MeshRenderer>();
  return go;
}

}  // namespace worldtest
