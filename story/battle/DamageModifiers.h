#pragma once
// Damage modifiers: each turns a damage value into a modified one with its base value.
// One initializer per kind produces a fresh modifier with the kind's default base.

#include <memory>

#include "framework/initializer/MonoInitializer.h"

namespace Battle::DamageModifiers {

class Modifier {
 public:
  virtual ~Modifier() = default;
  virtual float GetModifyValue(float value) = 0;
  // Spelled so.
  virtual void SetModfier(float modifier) = 0;
};

// Spelled so: adds the base value.
class AddictiveDamageModifier : public Modifier {
 public:
  float GetModifyValue(float value) override { return _baseModifier + value; }
  void SetModfier(float modifier) override { _baseModifier = modifier; }

 private:
  float _baseModifier = 0.0f;
};

class PercentageModifier : public Modifier {
 public:
  float GetModifyValue(float value) override { return _baseModifer * value; }
  void SetModfier(float modifier) override { _baseModifer = modifier; }

 private:
  float _baseModifer = 1.0f;
};

class SubstractionDamageModifier : public Modifier {
 public:
  float GetModifyValue(float value) override { return value - _baseModifier; }
  void SetModfier(float modifier) override { _baseModifier = modifier; }

 private:
  float _baseModifier = 1.0f;
};

template <class Kind>
class ModifierInitializer : public Initializer::MonoInitializer<std::shared_ptr<Modifier>> {
 public:
  // A new modifier of the kind on every call.
  std::shared_ptr<Modifier> GetModule() override { return std::make_shared<Kind>(); }
};

class AddictiveDamageModifierInitializer : public ModifierInitializer<AddictiveDamageModifier> {};
class PercentageModifierInitializer : public ModifierInitializer<PercentageModifier> {};
class SubstractionDamageModifierInitializer : public ModifierInitializer<SubstractionDamageModifier> {};

}  // namespace Battle::DamageModifiers
