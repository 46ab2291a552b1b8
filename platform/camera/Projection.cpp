/*
 * Converts between world, viewport and screen points, builds rays and frustum planes, and tests
 * bounds against them. The conversions meet in viewport space: screen functions only scale by the
 * screen size and pass on to the viewport ones. Each camera-dependent calculation begins with a
 * Frame, a snapshot of the camera's pose and lens.
 */
#include "platform/camera/Projection.h"

#include <cmath>

#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

namespace {

struct Frame {
  glm::vec3 position;
  glm::quat rotation;
  float tanHalf;  // perspective: tan(fov / 2)
  float aspect;
  bool ortho;
  float orthoSize;
};

Frame FrameOf(const Camera& c) {
  Transform* t = c.transform();
  return {t->position(), t->rotation(), std::tan(glm::radians(c.fieldOfView) * 0.5f), CameraAspect(c),
          c.orthographic, c.orthographicSize};
}

}  // namespace

glm::vec2 ScreenSize() {
  int w = Screen::width(), h = Screen::height();
  // A size of 0 becomes 1, as both are used as divisors.
  return {float(w > 0 ? w : 1), float(h > 0 ? h : 1)};
}

float CameraAspect(const Camera& camera) {
  if (std::isfinite(camera.aspect) && camera.aspect > 0.0f) return camera.aspect;
  glm::vec2 s = ScreenSize();
  return s.x / s.y;
}

glm::vec3 WorldToViewportPoint(const Camera& camera, glm::vec3 world) {
  Frame f = FrameOf(camera);
  glm::vec3 local = glm::inverse(f.rotation) * (world - f.position);
  // Half the height of the view at the point's depth. With tanHalf 1, aspect 2 and local (5, 0,
  // 10), halfH is 10, halfW 20 and x becomes 0.625. Behind the camera the extents turn negative
  // and mirror the point (z = -10 gives 0.375), so callers must check z.
  float halfH = f.ortho ? f.orthoSize : f.tanHalf * local.z;
  float halfW = halfH * f.aspect;
  // A point level with a perspective camera has no projection; the centre stands in for a division
  // by zero.
  if (halfH == 0.0f) return {0.5f, 0.5f, local.z};
  return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

glm::vec3 WorldToScreenPoint(const Camera& camera, glm::vec3 world) {
  return ViewportToScreenPoint(WorldToViewportPoint(camera, world));
}

glm::vec3 ViewportToWorldPoint(const Camera& camera, glm::vec3 viewport) {
  Frame f = FrameOf(camera);
  float halfH = f.ortho ? f.orthoSize : f.tanHalf * viewport.z;
  float halfW = halfH * f.aspect;
  // Undoes the projection: x = 0.625 at depth 10 gives 0.25 * 20 = 5. In perspective, depth 0
  // gives the camera's own position whatever x and y are.
  glm::vec3 local((2.0f * viewport.x - 1.0f) * halfW, (2.0f * viewport.y - 1.0f) * halfH, viewport.z);
  return f.position + f.rotation * local;
}

glm::vec3 ScreenToWorldPoint(const Camera& camera, glm::vec3 screen) {
  return ViewportToWorldPoint(camera, ScreenToViewportPoint(screen));
}

glm::vec3 ScreenToViewportPoint(glm::vec3 screen) {
  glm::vec2 s = ScreenSize();
  return {screen.x / s.x, screen.y / s.y, screen.z};
}

glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) {
  glm::vec2 s = ScreenSize();
  return {viewport.x * s.x, viewport.y * s.y, viewport.z};
}

Ray ViewportPointToRay(const Camera& camera, glm::vec3 viewport) {
  Frame f = FrameOf(camera);
  float nearZ = camera.nearClipPlane;
  Ray r;
  if (f.ortho) {
    r.origin = ViewportToWorldPoint(camera, {viewport.x, viewport.y, nearZ});
    // Orthographic rays are parallel and differ only in origin.
    r.direction = f.rotation * glm::vec3(0, 0, 1);
    return r;
  }
  // Left at depth 1 rather than unit length, so that scaling by nearZ lands exactly on the near
  // plane; only the direction is normalized.
  glm::vec3 local((2.0f * viewport.x - 1.0f) * f.tanHalf * f.aspect, (2.0f * viewport.y - 1.0f) * f.tanHalf, 1.0f);
  r.origin = f.position + f.rotation * (local * nearZ);
  r.direction = glm::normalize(f.rotation * local);
  return r;
}

Ray ScreenPointToRay(const Camera& camera, glm::vec3 screen) {
  return ViewportPointToRay(camera, ScreenToViewportPoint(screen));
}

std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera) {
  Frame f = FrameOf(camera);
  glm::vec3 fwd = f.rotation * glm::vec3(0, 0, 1), right = f.rotation * glm::vec3(1, 0, 0),
            up = f.rotation * glm::vec3(0, 1, 0);
  // Plane through p: the signed distance is 0 at p and positive on the side n points to.
  auto through = [&](glm::vec3 n, glm::vec3 p) { return Plane{glm::normalize(n), -glm::dot(glm::normalize(n), p)}; };
  std::array<Plane, 6> planes;
  if (f.ortho) {
    float h = f.orthoSize, w = h * f.aspect;
    planes[0] = through(right, f.position - right * w);
    planes[1] = through(-right, f.position + right * w);
    planes[2] = through(up, f.position - up * h);
    planes[3] = through(-up, f.position + up * h);
  } else {
    // Half extents at depth 1. For w = 1 the left normal is right + fwd, normalized, so a point 5
    // ahead of the eye lies about 3.54 inside.
    float h = f.tanHalf, w = h * f.aspect;
    // Each side plane contains the eye; its inward normal is perpendicular to the edge direction.
    planes[0] = through(glm::cross(up, fwd - right * w), f.position);
    planes[1] = through(-glm::cross(up, fwd + right * w), f.position);
    planes[2] = through(-glm::cross(right, fwd - up * h), f.position);
    planes[3] = through(glm::cross(right, fwd + up * h), f.position);
  }
  planes[4] = through(fwd, f.position + fwd * camera.nearClipPlane);
  planes[5] = through(-fwd, f.position + fwd * camera.farClipPlane);
  return planes;
}

bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
  for (const auto& p : planes) {
    // The box corner farthest along the normal.
    glm::vec3 c = bounds.center + glm::vec3(p.normal.x >= 0 ? bounds.extents.x : -bounds.extents.x,
                                            p.normal.y >= 0 ? bounds.extents.y : -bounds.extents.y,
                                            p.normal.z >= 0 ? bounds.extents.z : -bounds.extents.z);
    // If even this corner is behind one plane, the whole box is outside. A box near an edge of the
    // frustum can pass every plane without touching it, so true means "possibly visible".
    if (p.GetDistanceToPoint(c) < 0.0f) return false;
  }
  return true;
}

bool IsVisibleFrom(const Renderer& renderer, const Camera& camera) {
  if (!renderer.isActiveAndEnabled()) return false;
  // The planes are rebuilt on each call; to test many renderers, compute them once and use
  // TestPlanesAABB.
  return TestPlanesAABB(CalculateFrustumPlanes(camera), renderer.bounds());
}

}  // namespace engine
