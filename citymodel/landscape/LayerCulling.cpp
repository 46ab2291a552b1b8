/*
 * Each Update passes the distances to the camera on its own object and to the current camera,
 * where these exist.
 */
#include "citymodel/landscape/LayerCulling.h"

#include "platform/GameObject.h"
#include "platform/render/Camera.h"

namespace Metrofab {

void LayerCulling::Update() {
    if (auto* own = GetComponent<engine::Camera>()) own->SetLayerCullDistances(distances);
    if (auto* rendering = engine::Camera::current()) rendering->SetLayerCullDistances(distances);
}

}  // namespace Metrofab
