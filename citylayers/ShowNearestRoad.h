#pragma once
// Editor helpers in the game's global namespace. ShowNearestRoad draws, in the scene-view
// pass, a red line from its object to the closest point of the nearest curbed road (the
// outline with sidewalks). materialEditor does nothing.

#include "platform/Component.h"
#include "platform/render/Gizmos.h"

class ShowNearestRoad : public engine::MonoBehaviour, public engine::GizmoDrawer {
public:
    void OnDrawGizmos() override;
};

class materialEditor : public engine::MonoBehaviour {
protected:
    void Awake() override {}
    void Update() override {}
};
