/*
 * Checks a registry that maps string keys to type-tagged service records and is reached through
 * one shared instance. Records enter directly, through a registration object that remembers what
 * it registered, or through a component tied to its own life. They are read back raw or converted
 * to a requested type, and refusals surface as exceptions whose texts are compared. Since the
 * registry is shared and the tests reuse the same few keys, each one relies on starting with those
 * keys free.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FrameworkFixture.h"
#include "framework/servicelocator/GetService.h"
#include "framework/servicelocator/MonoServiceRegister.h"
#include "framework/servicelocator/RegistService.h"
#include "framework/servicelocator/ServiceLocator.h"

using namespace engine;
using ServiceLocator::GetService;
using ServiceLocator::InvalidCastException;
using ServiceLocator::RegistService;
using ServiceLocator::ServiceData;
using Locator = ServiceLocator::ServiceLocator;

namespace {

class ISceneLoader {
 public:
  virtual ~ISceneLoader() = default;
  virtual std::string Which() const = 0;
};

// The MonoBehaviour base gives a game object that can be destroyed, while the ISceneLoader base is
// the type it is registered under. The two bases are separate subobjects, so going from one
// pointer type to the other needs a real cast.
class SceneLoader : public MonoBehaviour, public ISceneLoader {
 public:
  std::string id;
  std::string Which() const override { return id; }
};

// Polymorphic, so a runtime cast from a loader to it can be attempted, and it has to fail because
// SceneLoader does not derive from it.
class Unrelated {
 public:
  virtual ~Unrelated() = default;
};

class LoaderRegister : public ServiceLocator::MonoServiceRegister<ISceneLoader*> {};

class LoaderLookup : public ServiceLocator::GetDataFromService<ISceneLoader*> {};

// Turns a throwing call into its text for comparison. An exception that does not derive from
// std::exception passes through to the test.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class ServiceLocatorTest : public FrameworkTest {
 protected:
  // Each loader sits on its own game object, so destroying that object takes down exactly one
  // service.
  SceneLoader* MakeLoader(const std::string& id) {
    auto* l = GameObject::Create("Loader " + id)->AddComponent<SceneLoader>();
    l->id = id;
    return l;
  }
  // The template argument is spelled out so that the record's type is the interface pointer,
  // whatever class the object has. A null pointer is accepted and gives a record that has a type
  // but no object.
  static ServiceData Record(ISceneLoader* s) {
    ServiceData d;
    d.Register<ISceneLoader*>(s);
    return d;
  }
  Locator& locator = Locator::Instance();
};

}  // namespace

TEST_F(ServiceLocatorTest, FailuresCarryTheFixedMessages) {
  auto* a = MakeLoader("a");
  locator.RegisterService(Record(a), "sceneLoader");
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // After the refused duplicate, the lookups use near misses of the stored key: another case for
  // the first letter, no capital, and a leading space. They must all miss, so keys are matched
  // without trimming or case folding. The double blank in the last message is the key's own space.
  const Case cases[] = {
      {[&] { locator.RegisterService(Record(a), "sceneLoader"); }, "You already add a service with the key sceneLoader"},
      {[&] { locator.GetServiceData("SceneLoader"); }, "There isn't a service with index SceneLoader"},
      {[&] { locator.RemoveService("sceneloader"); }, "There isn't a service to remove with index sceneloader"},
      {[&] { locator.GetServiceData(" sceneLoader"); }, "There isn't a service with index  sceneLoader"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf(c.call), c.message);
  // The first registration is untouched by the refused one.
  EXPECT_EQ(locator.GetServiceData("sceneLoader").Get<ISceneLoader*>()->Which(), "a");
  EXPECT_TRUE(locator.IsIndexContained("sceneLoader"));
  EXPECT_FALSE(locator.IsIndexContained("SceneLoader"));
  EXPECT_TRUE(log.Entries().empty());  // nothing is logged by the registry
}

TEST_F(ServiceLocatorTest, RegisterRemoveRegisterAndRemoveTwice) {
  auto* a = MakeLoader("a");
  locator.RegisterService(Record(a), "sceneLoader");
  locator.RemoveService("sceneLoader");
  // This call stands outside MessageOf, so if the removal had not freed the key, the duplicate
  // exception would fail the test here.
  locator.RegisterService(Record(a), "sceneLoader");
  locator.RemoveService("sceneLoader");
  EXPECT_EQ(MessageOf([&] { locator.RemoveService("sceneLoader"); }),
            "There isn't a service to remove with index sceneLoader");
}

TEST_F(ServiceLocatorTest, TypedLookupsConvertOrFailWithCastError) {
  auto* a = MakeLoader("a");
  RegistService<ISceneLoader*> reg;
  reg.OnRegist("sceneLoader", a);
  ServiceData d = locator.GetServiceData("sceneLoader");
  // The reported type is the one given at registration, not the SceneLoader class of the object.
  EXPECT_EQ(d.Type(), std::type_index(typeid(ISceneLoader*)));
  GetService<ISceneLoader*> asInterface;
  EXPECT_EQ(asInterface.GetConvertedService("sceneLoader"), static_cast<ISceneLoader*>(a));
  GetService<SceneLoader*> asClass;  // the object is one
  EXPECT_EQ(asClass.GetConvertedService("sceneLoader"), a);
  // Neither conversion can work: the loader has no Unrelated base, and a pointer record does not
  // hold an int.
  GetService<Unrelated*> unrelated;
  EXPECT_THROW(unrelated.GetConvertedService("sceneLoader"), InvalidCastException);
  GetService<int> value;
  EXPECT_THROW(value.GetConvertedService("sceneLoader"), InvalidCastException);

  // Value services are copies; an empty service gives an empty result.
  locator.RegisterService([] {
    ServiceData v;
    v.Register<int>(7);
    return v;
  }(), "answer");
  EXPECT_EQ(value.GetConvertedService("answer"), 7);
  locator.RegisterService(Record(nullptr), "none");
  EXPECT_EQ(asInterface.GetConvertedService("none"), nullptr);
  // The same lookup type threw for a live loader above. With null there is no object to contradict
  // the requested type, so the result is null instead of a cast error.
  EXPECT_EQ(unrelated.GetConvertedService("none"), nullptr);
}

TEST_F(ServiceLocatorTest, DestroyedServiceBehavesAsMissingKey) {
  auto* a = MakeLoader("a");
  locator.RegisterService(Record(a), "sceneLoader");
  // Nobody calls RemoveService here. The registry has to notice for itself that the object behind
  // the record has died.
  Object::DestroyImmediate(a->gameObject());
  EXPECT_FALSE(locator.IsIndexContained("sceneLoader"));
  EXPECT_EQ(MessageOf([&] { locator.GetServiceData("sceneLoader"); }), "There isn't a service with index sceneLoader");
  // The key is free again.
  auto* b = MakeLoader("b");
  locator.RegisterService(Record(b), "sceneLoader");
  EXPECT_EQ(locator.GetServiceData("sceneLoader").Get<ISceneLoader*>()->Which(), "b");
}

TEST_F(ServiceLocatorTest, RefusedDuplicateDoesNotRemoveTheFirstOwnersServiceWhenDestroyed) {
  auto* first = GameObject::Create("First")->AddConfiguredComponent<LoaderRegister>([&](LoaderRegister& r) {
    r._serviceIndex = "sceneLoader";
    r._serviceToRegister = MakeLoader("a");
  });
  auto* second = GameObject::Create("Second")->AddConfiguredComponent<LoaderRegister>([&](LoaderRegister& r) {
    r._serviceIndex = "sceneLoader";
    r._serviceToRegister = MakeLoader("b");
  });
  // The refusal happens inside the component, so it arrives as an exception entry in the log and
  // does not reach the code that added the component.
  EXPECT_TRUE(log.Contains("You already add a service with the key sceneLoader", LogType::Exception));
  // Both registers carry the same key, so removal by key alone would take loader "a" away. The
  // refused one must know that it registered nothing.
  Object::DestroyImmediate(second->gameObject());
  ASSERT_TRUE(locator.IsIndexContained("sceneLoader"));
  EXPECT_EQ(locator.GetServiceData("sceneLoader").Get<ISceneLoader*>()->Which(), "a");
  // The owner of the registration does remove it.
  Object::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(locator.IsIndexContained("sceneLoader"));
}

TEST_F(ServiceLocatorTest, EndRegistAfterRemovalFailsAndLeavesOthersAlone) {
  auto* a = MakeLoader("a");
  RegistService<ISceneLoader*> reg;
  reg.OnRegist("sceneLoader", a);
  locator.RemoveService("sceneLoader");
  EXPECT_EQ(MessageOf([&] { reg.OnEndRegist(); }), "There isn't a service to remove with index sceneLoader");
  // Someone else took the key meanwhile: not ours to remove.
  reg.OnRegist("k", a);
  locator.RemoveService("k");
  locator.RegisterService(Record(MakeLoader("c")), "k");
  // Key "k" exists, but it now holds loader "c" while reg had registered "a". The entry must be
  // recognised as foreign and left in place, without an exception.
  reg.OnEndRegist();
  EXPECT_TRUE(locator.IsIndexContained("k"));
}

TEST_F(ServiceLocatorTest, ComponentLookupAndRegistrationFollowComponentLife) {
  auto* loader = MakeLoader("x");
  auto* reg = GameObject::Create("Reg")->AddConfiguredComponent<LoaderRegister>([&](LoaderRegister& r) {
    r._serviceIndex = "sceneLoader";
    r._serviceToRegister = loader;
  });
  auto* lookup = GameObject::Create("User")->AddComponent<LoaderLookup>();
  EXPECT_EQ(lookup->GetService("sceneLoader")->Which(), "x");
  Object::Destroy(reg->gameObject());
  // Destroy is deferred, so a frame has to pass before the register is gone and has withdrawn its
  // entry.
  Engine::Tick();
  // The loader itself is still alive. The lookup fails only because its registration ended.
  EXPECT_THROW(lookup->GetService("sceneLoader"), std::runtime_error);
}

TEST_F(ServiceLocatorTest, ServiceDestroyedBeforeItsRegisterEndsQuietly) {
  auto* loader = MakeLoader("x");
  auto* reg = GameObject::Create("Reg")->AddConfiguredComponent<LoaderRegister>([&](LoaderRegister& r) {
    r._serviceIndex = "sceneLoader";
    r._serviceToRegister = loader;
  });
  Object::DestroyImmediate(loader->gameObject());
  Object::DestroyImmediate(reg->gameObject());
  // The loader's death already made the key count as missing, so the register has nothing left to
  // remove. Unlike a direct OnEndRegist on a missing key, this must not produce an error entry.
  EXPECT_EQ(log.Count(), 0);
  EXPECT_FALSE(locator.IsIndexContained("sceneLoader"));
}

TEST_F(ServiceLocatorTest, ResetEmptiesTheRegistry) {
  // With a null service there is no object whose death could explain the missing key, so the last
  // check sees the reset clear the registry itself.
  locator.RegisterService(Record(nullptr), "k");
  ASSERT_TRUE(locator.IsIndexContained("k"));  // a null registration still counts until the reset
  Engine::Reset();
  EXPECT_FALSE(locator.IsIndexContained("k"));
}
