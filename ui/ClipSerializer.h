/*
 * Lets one fields(v) description per record serve four jobs: writing and reading XML and JSON. A
 * record hands each member to the walker, which picks the form from the member's static type with
 * if constexpr and makes a new walker of the same kind for a nested record. The readers pass one
 * error string down through that recursion, so the first fault at any depth is kept while reading
 * goes on. An effect layout travels differently in the two formats: JSON carries its resource
 * path, while the XML reader builds the path from a file name and a prefix.
 */
#pragma once
// Walkers of the records' `fields(v)`: to and from XML elements (the authoring documents)
// and to and from JSON (the packaged clip asset).
//
//   XmlWriter w(node);  item.fields(w);
//   XmlReader r(node, &resources);  item.fields(r);  if (!r.error.empty()) ...  // first fault
//
// XML: booleans "true"/"false", enums by value name, vectors as x/y/z children, colours as
// r/g/b/a, curves as their key list and wrap modes, lists as an element holding one element
// per entry. Readers match elements by name; a missing element keeps the default. A value
// that does not parse is a fault: the reader remembers the first and the caller drops the
// whole document.
//
// JSON: members by name, vectors and colours as arrays, curves in the curve's own JSON
// form, an effect layout by its resource path ("effectreference").

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "ui/SequenceData.h"

namespace clipio {

// Selects the list branches of the walkers. That test has to come before the last branch, which
// takes the type for a record and calls its fields(v).
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Element name for the entries of a vector written as a plain member. XmlWriter and XmlReader both
// ask here, so the names agree; changing one makes existing documents read as empty lists. A type
// not named below must supply kItemName or the code does not compile.
template <class T>
const char* itemName() {
  if constexpr (std::is_same_v<T, std::string>)
    return "string";
  else if constexpr (std::is_same_v<T, float>)
    return "float";
  else if constexpr (std::is_same_v<T, engine::Vector3>)
    return "Vector3";
  else if constexpr (std::is_same_v<T, engine::AnimationCurve>)
    return "AnimationCurve";
  else if constexpr (std::is_same_v<T, RayCheckType>)
    return "RayCheckType";
  else
    return T::kItemName;
}

// A value outside the table is written as the first name. A negative one becomes a huge size_t in
// the cast, so the same test catches it.
template <class E>
const char* enumName(E e) {
  auto i = static_cast<size_t>(e);
  return i < EnumNames<E>::values.size() ? EnumNames<E>::values[i] : EnumNames<E>::values[0];
}
// The position in the table is the enum's value, so the names must stand in enumerator order with
// the enumerators counting from 0. The match is case-sensitive, and out is untouched when no name
// fits.
template <class E>
bool enumFromName(std::string_view name, E& out) {
  for (size_t i = 0; i < EnumNames<E>::values.size(); ++i)
    if (name == EnumNames<E>::values[i]) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

// NaN and the infinities come out as words that parseFloat reads back.
std::string floatText(float f);
// Both parsers return false and leave out alone on empty text, trailing characters or a number out
// of range.
bool parseFloat(const char* text, float& out);
bool parseInt(const char* text, int& out);

// Loads the effect layout a name points at; an empty name leaves the reference as it is, a
// name that names no layout leaves it empty.
template <class Item>
void resolveEffect(Item& item, engine::Resources* resources, std::string path) {
  // The path is stored even when there are no resources to load from, and JsonWriter writes the
  // path, not the reference. The test for an empty name is made by the callers.
  item.effectpath = path;
  item.effectreference = resources ? resources->load<engine::Template>(path) : nullptr;
}

// Each call appends, so elements appear in the order in which fields(v) names them. The node is a
// light handle into the pugixml document, which must outlive the writer.
class XmlWriter {
 public:
  explicit XmlWriter(pugi::xml_node node) : node_(node) {}

  template <class T>
  void operator()(const char* name, T& value) {
    write(node_.append_child(name), value);
  }
  // Works for the types that a text() overload accepts; a vector, curve or record as an attribute
  // does not compile.
  template <class T>
  void attr(const char* name, T& value) {
    node_.append_attribute(name).set_value(text(value).c_str());
  }
  template <class T>
  void list(const char* arrayName, std::vector<T>& items, const char* item) {
    // The array element is appended even for an empty list. The caller names the entries here,
    // unlike a vector passed to operator(), whose entries take itemName.
    pugi::xml_node array = node_.append_child(arrayName);
    for (T& entry : items) write(array.append_child(item), entry);
  }
  // The file name reads empty: the layout reference is never written.
  template <class Item>
  void effectFile(const char* name, Item&, const char*) {
    // XmlReader::effectFile returns early on this empty element, so reading the document back
    // leaves the item's reference and path untouched.
    node_.append_child(name);
  }
  template <class Item>
  void glowFile(const char* name, Item&) {
    // Empty text makes XmlReader::glowFile leave the reference alone.
    node_.append_child(name);
  }

 private:
  static std::string text(bool b) { return b ? "true" : "false"; }
  static std::string text(int i) { return std::to_string(i); }
  static std::string text(float f) { return floatText(f); }
  static std::string text(const std::string& s) { return s; }

  template <class T>
  void write(pugi::xml_node node, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>) {
      node.text().set(text(value).c_str());
    } else if constexpr (std::is_enum_v<T>) {
      node.text().set(enumName(value));
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
      XmlWriter w(node);
      // The comma operator runs left to right, which fixes the order of the children as x, y, z.
      w("x", value.x), w("y", value.y), w("z", value.z);
    } else if constexpr (std::is_same_v<T, engine::Color>) {
      XmlWriter w(node);
      w("r", value.r), w("g", value.g), w("b", value.b), w("a", value.a);
    } else if constexpr (std::is_same_v<T, engine::AnimationCurve>) {
      pugi::xml_node keys = node.append_child("keys");
      // Each key is copied to give operator() the modifiable values its non-const reference needs.
      for (engine::Keyframe k : value.keys()) {
        XmlWriter w(keys.append_child("Keyframe"));
        w("time", k.time), w("value", k.value), w("inTangent", k.inTangent), w("outTangent", k.outTangent);
      }
      node.append_child("preWrapMode").text().set(engine::curveWrapName(value.preWrapMode));
      node.append_child("postWrapMode").text().set(engine::curveWrapName(value.postWrapMode));
    } else if constexpr (IsVector<T>::value) {
      using E = typename T::value_type;
      // Entries sit directly under the member's own element, with no further wrapper.
      for (E& entry : value) write(node.append_child(itemName<E>()), entry);
    } else {
      XmlWriter w(node);
      value.fields(w);
    }
  }

  pugi::xml_node node_;
};

// Matches elements by name, so their order in the document matters only among list entries and
// curve keys. The error pointer must not be null, because fail() reads through it unchecked;
// resources may be null, and then effect references become null.
class XmlReader {
 public:
  XmlReader(pugi::xml_node node, engine::Resources* resources, std::string* error)
      : node_(node), resources_(resources), error_(error) {}

  template <class T>
  void operator()(const char* name, T& value) {
    // With duplicate elements the first one counts, since child(name) returns the first match.
    if (pugi::xml_node child = node_.child(name)) read(child, name, value);
  }
  template <class T>
  void attr(const char* name, T& value) {
    if (pugi::xml_attribute a = node_.attribute(name)) readText(a.value(), name, value);
  }
  template <class T>
  void list(const char* arrayName, std::vector<T>& items, const char* item) {
    pugi::xml_node array = node_.child(arrayName);
    // Clearing happens whether or not the array element exists: a null node has no children, so a
    // missing element gives an empty list and not the old entries.
    items.clear();
    for (pugi::xml_node entry : array.children(item)) read(entry, item, items.emplace_back());
  }
  template <class Item>
  void effectFile(const char* name, Item& item, const char* prefix) {
    std::string file = node_.child(name).text().as_string();
    if (file.empty()) return;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // For example "a/b/spark.layout" becomes "spark.layout", then "spark", and the prefix goes in
    // front.
    std::string stem = file.substr(file.find_last_of('/') + 1);
    if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
    resolveEffect(item, resources_, prefix + stem);
  }
  // Naming a glow layout only clears the reference.
  template <class Item>
  void glowFile(const char* name, Item& item) {
    // A missing element yields "" and not null, so reading its first character is valid. The
    // item's effectpath is not changed.
    if (*node_.child(name).text().as_string()) item.effectreference = nullptr;
  }

 private:
  // Later faults are ignored, so the message names the first bad value in reading order. Reading
  // is not stopped; the member concerned keeps the value it had.
  void fail(const char* name, const char* text) {
    if (error_->empty()) *error_ = std::string("element \"") + name + "\" has the bad value \"" + text + "\"";
  }
  // Shared by attributes and element text; the name serves only the error message.
  template <class T>
  void readText(const char* text, const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      std::string_view t(text);
      if (t == "true" || t == "1")
        value = true;
      else if (t == "false" || t == "0")
        value = false;
      else
        fail(name, text);
    } else if constexpr (std::is_same_v<T, int>) {
      if (!parseInt(text, value)) fail(name, text);
    } else if constexpr (std::is_same_v<T, float>) {
      if (!parseFloat(text, value)) fail(name, text);
    } else if constexpr (std::is_same_v<T, std::string>) {
      value = text;
    } else if constexpr (std::is_enum_v<T>) {
      if (!enumFromName(text, value)) fail(name, text);
    }
  }

  template <class T>
  void read(pugi::xml_node node, const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string> || std::is_enum_v<T>) {
      // An empty element arrives here as "": a fault for a bool, int or float, but a valid empty
      // string for a text.
      readText(node.text().as_string(), name, value);
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
      XmlReader r(node, resources_, error_);
      // A component without an element keeps its present value, so a vector may be given in part.
      r("x", value.x), r("y", value.y), r("z", value.z);
    } else if constexpr (std::is_same_v<T, engine::Color>) {
      XmlReader r(node, resources_, error_);
      r("r", value.r), r("g", value.g), r("b", value.b), r("a", value.a);
    } else if constexpr (std::is_same_v<T, engine::AnimationCurve>) {
      std::vector<engine::Keyframe> keys;
      for (pugi::xml_node k : node.child("keys").children("Keyframe")) {
        engine::Keyframe key;
        XmlReader r(k, resources_, error_);
        r("time", key.time), r("value", key.value), r("inTangent", key.inTangent),
            r("outTangent", key.outTangent);
        keys.push_back(key);
      }
      // The new curve must be assigned before the wrap modes are read, or it would overwrite them.
      // A missing wrap element therefore leaves the new curve's own mode, not the one value had
      // before.
      value = engine::AnimationCurve(std::move(keys));
      readWrap(node, "preWrapMode", value.preWrapMode);
      readWrap(node, "postWrapMode", value.postWrapMode);
    } else if constexpr (IsVector<T>::value) {
      using E = typename T::value_type;
      // Reached only when the member's element exists, so here a missing element does keep the old
      // entries, unlike in list().
      value.clear();
      for (pugi::xml_node entry : node.children(itemName<E>()))
        read(entry, itemName<E>(), value.emplace_back());
    } else {
      XmlReader r(node, resources_, error_);
      value.fields(r);
    }
  }
  // Wrap modes are named by the engine's own functions and not by an EnumNames table, so they
  // cannot go through readText.
  void readWrap(pugi::xml_node node, const char* name, engine::CurveWrap& mode) {
    pugi::xml_node child = node.child(name);
    if (!child) return;
    auto m = engine::curveWrapFromName(child.text().as_string());
    if (m)
      mode = *m;
    else
      fail(name, child.text().as_string());
  }

  pugi::xml_node node_;
  engine::Resources* resources_;
  std::string* error_;
};

// Fills the Json it was given by reference, which must outlive the writer. Nested values are built
// separately by write() and then stored under their name.
class JsonWriter {
 public:
  explicit JsonWriter(engine::Json& out) : out_(out) {}

  template <class T>
  void operator()(const char* name, T& value) {
    out_[name] = write(value);
  }
  template <class T>
  void attr(const char* name, T& value) {
    (*this)(name, value);
  }
  // An array has no entry names, so the item name is dropped and the list becomes an ordinary
  // member.
  template <class T>
  void list(const char* name, std::vector<T>& items, const char*) {
    (*this)(name, items);
  }
  template <class Item>
  void effectFile(const char*, Item& item, const char*) {
    // The key is fixed and ignores the name passed in; JsonReader looks for the same key. An empty
    // path writes no member at all.
    if (!item.effectpath.empty()) out_["effectreference"] = item.effectpath;
  }
  template <class Item>
  void glowFile(const char*, Item&) {}

 private:
  template <class T>
  engine::Json write(T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::string>) {
      return value;
    } else if constexpr (std::is_same_v<T, float>) {
      // JSON has no number for NaN or infinity, so these go out as strings, which JsonReader's
      // float branch accepts.
      return std::isfinite(value) ? engine::Json(value) : engine::Json(floatText(value));
    } else if constexpr (std::is_enum_v<T>) {
      return enumName(value);
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
      return engine::Json::array({value.x, value.y, value.z});
    } else if constexpr (std::is_same_v<T, engine::Color>) {
      return engine::Json::array({value.r, value.g, value.b, value.a});
    } else if constexpr (std::is_same_v<T, engine::AnimationCurve>) {
      return value.toJson();
    } else if constexpr (IsVector<T>::value) {
      engine::Json a = engine::Json::array();
      for (auto& entry : value) a.push_back(write(entry));
      return a;
    } else {
      engine::Json o = engine::Json::object();
      JsonWriter w(o);
      value.fields(w);
      return o;
    }
  }

  engine::Json& out_;
};

// where_ is the path so far, used to say which value is bad. A list "items" passes "items[2]" to
// its third entry, the nested reader gets "items[2].", and a bad member gives "items[2].time must
// be a number". The Json is held by reference, so it must outlive the reader.
class JsonReader {
 public:
  JsonReader(const engine::Json& in, engine::Resources* resources, std::string* error, std::string where = {})
      : in_(in), resources_(resources), error_(error), where_(std::move(where)) {}

  template <class T>
  void operator()(const char* name, T& value) {
    auto it = in_.find(name);
    if (it != in_.end()) read(*it, where_ + name, value);
  }
  template <class T>
  void attr(const char* name, T& value) {
    (*this)(name, value);
  }
  template <class T>
  void list(const char* name, std::vector<T>& items, const char*) {
    (*this)(name, items);
  }
  template <class Item>
  void effectFile(const char*, Item& item, const char*) {
    auto it = in_.find("effectreference");
    if (it == in_.end()) return;
    if (!it->is_string()) return fail(where_ + "effectreference", "a resource path");
    // An empty path is skipped, which leaves the item's present reference and path in place.
    if (!it->template get_ref<const std::string&>().empty())
      resolveEffect(item, resources_, it->template get<std::string>());
  }
  template <class Item>
  void glowFile(const char*, Item&) {}

 private:
  void fail(const std::string& where, const char* wanted) {
    if (error_->empty()) *error_ = where + " must be " + wanted;
  }
  template <class T>
  void read(const engine::Json& j, const std::string& where, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      if (j.is_boolean())
        value = j.get<bool>();
      else
        fail(where, "true or false");
    } else if constexpr (std::is_same_v<T, int>) {
      // The range is tested as int64_t before narrowing, so 3000000000 is a fault and not a
      // wrapped number; 3.5 is refused too.
      if (j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX)
        value = j.get<int>();
      else
        fail(where, "a whole number");
    } else if constexpr (std::is_same_v<T, float>) {
      // A number too large for a float is not finite as one, so it falls through to the string
      // test and is a fault. Any string parseFloat takes is accepted, "1.5" as well as "NaN".
      if (j.is_number() && std::isfinite(j.get<float>()))
        value = j.get<float>();
      else if (!(j.is_string() && parseFloat(j.get_ref<const std::string&>().c_str(), value)))
        fail(where, "a number");
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (j.is_string())
        value = j.get<std::string>();
      else
        fail(where, "a text");
    } else if constexpr (std::is_enum_v<T>) {
      if (!j.is_string() || !enumFromName(j.get_ref<const std::string&>(), value))
        fail(where, "a value name");
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
      // Pointers to the components let one readArray serve vectors and colours, with the expected
      // length taken from the array's size.
      float* parts[] = {&value.x, &value.y, &value.z};
      readArray(j, where, parts, "three numbers");
    } else if constexpr (std::is_same_v<T, engine::Color>) {
      float* parts[] = {&value.r, &value.g, &value.b, &value.a};
      readArray(j, where, parts, "four numbers");
    } else if constexpr (std::is_same_v<T, engine::AnimationCurve>) {
      std::string why;
      if (auto c = engine::AnimationCurve::fromJson(j, &why))
        value = *c;
      else if (error_->empty())
        *error_ = where + ": " + why;
    } else if constexpr (IsVector<T>::value) {
      // The type is checked before clearing, so a member that is no array leaves the old entries.
      if (!j.is_array()) return fail(where, "a list");
      value.clear();
      for (size_t i = 0; i < j.size(); ++i)
        read(j[i], where + "[" + std::to_string(i) + "]", value.emplace_back());
    } else {
      if (!j.is_object()) return fail(where, "an object");
      JsonReader r(j, resources_, error_, where + ".");
      value.fields(r);
    }
  }
  template <size_t N>
  void readArray(const engine::Json& j, const std::string& where, float* (&parts)[N], const char* wanted) {
    if (!j.is_array() || j.size() != N) return fail(where, wanted);
    for (size_t i = 0; i < N; ++i) {
      // Components before the bad one are already stored: [1, 2, "x"] sets x and y and then
      // reports the fault.
      if (!j[i].is_number()) return fail(where, wanted);
      *parts[i] = j[i].get<float>();
    }
  }

  const engine::Json& in_;
  engine::Resources* resources_;
  std::string* error_;
  std::string where_;
};

}  // namespace clipio
