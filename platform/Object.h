#pragma once
// Base of every engine object (game objects and components): identity, destruction and
// the scene-wide searches.

#include <string>
#include <vector>

#include "platform/Ref.h"

namespace engine {

class GameObject;
class Component;
struct Lifecycle;

class Object : public detail::Lived {
 public:
  ~Object() override;

  int GetInstanceID() const { return instanceId_; }
  virtual std::string name() const = 0;

  // Destruction at the end of the current frame (of the next one when called between
  // frames). Destroying a component removes only it; destroying a game object removes
  // it, its components and its children. Null and destroyed objects are ignored.
  static void Destroy(Object* obj);
  // Destruction at once: handlers run now and handles test as empty on return. The
  // memory is released at the end of the frame, so a pointer taken this frame stays safe.
  static void DestroyImmediate(Object* obj);
  // Moves a root object (with its hierarchy) into the scene kept across scene loads; an
  // object with a parent is refused with a warning.
  static void DontDestroyOnLoad(Object* obj);

  // An object of type T on an active game object in the loaded scenes (the kept-across-
  // loads scene included); with includeInactive, on any game object. nullptr if none.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

 protected:
  Object();

 private:
  friend struct Lifecycle;
  int instanceId_;
};

}  // namespace engine
