#pragma once
// A tutorial script variable: an integer or a string, shared by reference.
//
//   auto v = std::make_shared<IntValue>(Value::ValueType::INT, Value::ValueLocal::GLOBAL, 3);
//   if (auto* n = asInt(v.get())) n->value += 1;      // changes every name holding it
//
// Assigning one string variable from another stores the same object under both names, so
// they share one value afterwards (scripts rely on it).

#include <cstdint>
#include <memory>
#include <string>

class Value {
 public:
  enum class ValueType { STR = 0, INT = 1 };
  enum class ValueLocal { GLOBAL = 0, LOCAL = 1 };

  Value(ValueType type, ValueLocal local) : valtype(type), vallocal(local) {}
  virtual ~Value() = default;

  ValueType valtype;
  ValueLocal vallocal;
};

class IntValue : public Value {
 public:
  IntValue(ValueType type, ValueLocal local) : Value(type, local) {}
  IntValue(ValueType type, ValueLocal local, int32_t v) : Value(type, local), value(v) {}
  int32_t value = 0;
};

class StrValue : public Value {
 public:
  StrValue(ValueType type, ValueLocal local) : Value(type, local) {}
  StrValue(ValueType type, ValueLocal local, std::string v) : Value(type, local), value(std::move(v)) {}
  std::string value;
};

inline IntValue* asInt(Value* v) {
  return v && v->valtype == Value::ValueType::INT ? static_cast<IntValue*>(v) : nullptr;
}
inline StrValue* asStr(Value* v) {
  return v && v->valtype == Value::ValueType::STR ? static_cast<StrValue*>(v) : nullptr;
}
inline std::shared_ptr<Value> globalInt(int32_t v) {
  return std::make_shared<IntValue>(Value::ValueType::INT, Value::ValueLocal::GLOBAL, v);
}
inline std::shared_ptr<Value> globalStr(std::string v) {
  return std::make_shared<StrValue>(Value::ValueType::STR, Value::ValueLocal::GLOBAL, std::move(v));
}
