/*
 * Turns the tokens of one stage line into a Wave. The second token is either an end time or a type
 * name, and the resulting type decides how the rest is read: some types are complete at once,
 * others take a few fields, and normal and boss waves go on to the monster list and its random
 * draw table. Each failure puts its reason into the caller's string and ends the parse with
 * nullopt, so a half-filled Wave isn't handed out.
 */
#include "stage/Wave.h"

#include <string_view>

#include "core/Common.h"

namespace {

struct TypeSpelling {
  Wave::Type type;
  const char* name;
};

constexpr TypeSpelling kTypes[] = {
    {Wave::Type::NORMAL, "NORMAL"},
    {Wave::Type::MONSTER_WAVE, "MONSTER_WAVE"},
    {Wave::Type::FIRSTBOSS, "FIRSTBOSS"},
    {Wave::Type::SECONDBOSS, "SECONDBOSS"},
    {Wave::Type::THIRDBOSS, "THIRDBOSS"},
    {Wave::Type::ADDONMAP, "ADDONMAP"},
    {Wave::Type::USEBOMB, "USEBOMB"},
    {Wave::Type::USEMAGNET, "USEMAGNET"},
    {Wave::Type::MOVETO, "MOVETO"},
    {Wave::Type::WARPMAP, "WARPMAP"},
    {Wave::Type::PLAYANYMATION, "PLAYANYMATION"},
    {Wave::Type::DDIYONG, "DDIYONG"},
};

constexpr std::string_view kAnimationMark = "PlayAnimation";

// Reads the tokens of one line front to back; the first failure keeps its reason.
class Tokens {
 public:
  Tokens(std::span<const std::string> tokens, std::string& why) : t_(tokens), why_(why) {}

  bool has(std::size_t i) const { return i < t_.size(); }
  std::size_t size() const { return t_.size(); }
  const std::string& text(std::size_t i) const { return t_[i]; }

  // The index counts from 0 and the message from 1: a missing index 2 is reported as token 3. On
  // failure out keeps its value.
  bool readFloat(std::size_t i, const char* what, float& out) {
    if (!has(i)) return fail(std::string("missing ") + what + " (token " + std::to_string(i + 1) + ")");
    std::optional<float> v = Common::ParseFloat(t_[i]);
    if (!v) return fail(std::string(what) + " \"" + t_[i] + "\" is not a number");
    out = *v;
    return true;
  }
  bool readInt(std::size_t i, const char* what, int32_t& out) {
    if (!has(i)) return fail(std::string("missing ") + what + " (token " + std::to_string(i + 1) + ")");
    std::optional<int32_t> v = Common::ParseInt(t_[i]);
    if (!v) return fail(std::string(what) + " \"" + t_[i] + "\" is not an integer");
    out = *v;
    return true;
  }
  bool readText(std::size_t i, const char* what, std::string& out) {
    if (!has(i)) return fail(std::string("missing ") + what + " (token " + std::to_string(i + 1) + ")");
    out = t_[i];
    return true;
  }
  // Overwrites any earlier reason, so the first one survives because callers stop at the first
  // false.
  bool fail(std::string reason) {
    why_ = std::move(reason);
    return false;
  }

 private:
  std::span<const std::string> t_;
  std::string& why_;
};

// The ids, their draw table, a boss's arena size, the count and a fixed point, from token i on.
bool readSpawnDefinition(Wave& w, Tokens& t, std::size_t i, engine::IRandom& random) {
  int32_t n = 0;
  if (!t.readInt(i, "monster count", n)) return false;
  // Has to come before the cast to size_t below, where -1 would turn into a huge count.
  if (n < 0) return t.fail("monster count " + std::to_string(n) + " is negative");
  // Counted before anything is kept, so a huge count costs nothing.
  if (static_cast<std::size_t>(n) > t.size() - i - 1)
    return t.fail("names " + std::to_string(n) + " monsters but has only " +
                  std::to_string(t.size() - i - 1) + " tokens after the count");
  std::size_t ids = i + 1;
  w.enemyIds.resize(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < w.enemyIds.size(); ++k)
    if (!t.readInt(ids + k, "monster id", w.enemyIds[k])) return false;

  // For a boss line the count is at index 2; with two monsters the ids are at 3 and 4, the weights
  // at 5 and 6, and the optional tokens start at 7.
  std::size_t next = ids + static_cast<std::size_t>(n);
  if (n == 1) {
    // One id fills the table whatever its weight says; the weight token is never read.
    w.enemyRate.fill(w.enemyIds[0]);
    next += 1;
  } else {
    w.enemyRate.fill(-1);
    std::vector<int32_t> weights(static_cast<std::size_t>(n));
    // Reading every weight before the first draw means a bad weight fails without advancing the
    // random sequence.
    for (std::size_t k = 0; k < weights.size(); ++k)
      if (!t.readInt(next + k, "monster weight", weights[k])) return false;
    int placed = 0;
    for (std::size_t k = 0; k < weights.size(); ++k)
      // Copies beyond a full table would be dropped anyway: stop drawing for them.
      for (int32_t c = 0; c < weights[k] && placed < Wave::kRateSlots; ++c, ++placed)
        w.insertEnemyRate(random.Range(0, Wave::kRateSlots), w.enemyIds[k]);
    next += static_cast<std::size_t>(n);
  }

  // A boss line's next token is taken as the arena size, so a step count can only follow a size. A
  // size of 12 gives 12 x 12; without one 10 x 20 stands.
  if (w.isBoss()) {
    w.width = 10;
    w.height = 20;
    if (t.has(next)) {
      int32_t size = 0;
      if (!t.readInt(next, "arena size", size)) return false;
      if (size < 1 || size > Wave::kMaxArenaSize)
        return t.fail("arena size " + std::to_string(size) + " is outside 1.." +
                      std::to_string(Wave::kMaxArenaSize));
      w.width = w.height = size;
      ++next;
    }
  }
  if (t.has(next)) {
    if (!t.readInt(next, "monsters per step", w.waveCount)) return false;
    if (w.waveCount > Wave::kMaxWaveCount)
      return t.fail("monsters per step " + std::to_string(w.waveCount) + " is above " +
                    std::to_string(Wave::kMaxWaveCount));
    ++next;
  }
  // One token here demands all three. The ground z goes into position.y and the spread into
  // position.z, unlike MOVETO, which keeps z in position.z.
  if (t.has(next)) {
    w.isPositionUse = true;
    if (!t.readFloat(next, "spawn point x", w.position.x) ||
        !t.readFloat(next + 1, "spawn point z", w.position.y) ||
        !t.readFloat(next + 2, "spawn spread", w.position.z))
      return false;
  }
  return true;
}

}  // namespace

const char* Wave::typeName(Type type) {
  for (const TypeSpelling& s : kTypes)
    if (s.type == type) return s.name;
  return "?";
}

std::optional<Wave::Type> Wave::typeOf(std::string_view name) {
  for (const TypeSpelling& s : kTypes)
    if (name == s.name) return s.type;
  return std::nullopt;
}

// Takes the wanted slot or the next free one, wrapping past the end to 0; -1 marks a free slot.
// With a full table the id is dropped.
void Wave::insertEnemyRate(int slot, int32_t id) {
  if (slot < 0 || slot >= kRateSlots) slot = 0;
  for (int probe = 0; probe < kRateSlots; ++probe) {
    int32_t& entry = enemyRate[static_cast<std::size_t>((slot + probe) % kRateSlots)];
    if (entry == -1) {
      entry = id;
      return;
    }
  }
}

std::optional<Wave> Wave::FromTokens(std::span<const std::string> tokens, engine::IRandom& random,
                                     std::string& why) {
  Tokens t(tokens, why);
  Wave w;
  if (!t.readFloat(0, "start time", w.startTime)) return std::nullopt;
  w.endTime = w.startTime;
  if (!t.has(1)) {
    t.fail("has a start time and nothing else");
    return std::nullopt;
  }
  // "10 25.5" is a NORMAL wave from 10 to 25.5, while "10 USEBOMB" keeps the end time equal to the
  // start.
  if (std::optional<float> end = Common::ParseFloat(t.text(1))) {
    w.endTime = *end;
    w.type = Type::NORMAL;
  } else if (std::optional<Type> named = typeOf(t.text(1))) {
    w.type = *named;
  } else {
    t.fail("\"" + t.text(1) + "\" is neither an end time nor a wave type");
    return std::nullopt;
  }

  switch (w.type) {
    case Type::MONSTER_WAVE:
    case Type::USEBOMB:
    case Type::USEMAGNET:
    case Type::DDIYONG: return w;
    case Type::ADDONMAP:
    case Type::WARPMAP:
      if (!t.readText(2, "ground file name", w.mapfilename)) return std::nullopt;
      return w;
    case Type::MOVETO:
      w.rate = 1.0f;
      if (!t.readFloat(2, "walk target x", w.position.x) || !t.readFloat(3, "walk target z", w.position.z))
        return std::nullopt;
      if (t.has(4) && !t.readFloat(4, "walk speed factor", w.rate)) return std::nullopt;
      return w;
    default: break;
  }

  // The mark overrides the type read so far, so "10 20 PlayAnimation" with an object and a clip is
  // valid and keeps its end time 20. It must be checked before the spawn interval, which would
  // reject the word as a number.
  if (t.has(2) && t.text(2) == kAnimationMark) {
    w.type = Type::PLAYANYMATION;
    if (!t.readText(3, "ground object name", w.prefabName) || !t.readText(4, "clip name", w.clipName))
      return std::nullopt;
    return w;
  }
  if (w.type == Type::PLAYANYMATION) {
    t.fail("a PLAYANYMATION line needs \"PlayAnimation\", a ground object and a clip after its type");
    return std::nullopt;
  }
  // A NORMAL line has its spawn interval at index 2, which moves the monster count to 3.
  std::size_t first = 2;
  if (w.type == Type::NORMAL) {
    if (!t.readFloat(2, "spawn interval", w.waveTime)) return std::nullopt;
    first = 3;
  }
  if (!readSpawnDefinition(w, t, first, random)) return std::nullopt;
  return w;
}
