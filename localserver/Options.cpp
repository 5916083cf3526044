/*
 * Turns the argument list into Options in one pass from left to right, stopping at the first
 * argument it cannot accept. ParseOptions pairs each option with its value and passes knob texts
 * to setKnob, and both rely on the strict number readers. An error comes back as text in place of
 * the options, so a half-filled result never reaches the caller. A repeated option overwrites the
 * earlier value, while different knobs add up.
 */
#include "localserver/Options.h"

#include <charconv>
#include <optional>

namespace localserver {

namespace {

// A whole decimal number within [low, high], nothing before or after it.
std::optional<int> number(const std::string& text, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing "70x" succeeds with 70 but stops at the x, so the end check is what refuses it. A
  // value too large for int sets the error.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The same for seconds since 1970, up to the year 9999.
std::optional<int64_t> seconds(const std::string& text) {
  constexpr int64_t kLast = 253402300799;  // 9999-12-31 23:59:59
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < 0 || value > kLast) return std::nullopt;
  return value;
}

// Empty when the knob was set, else why not.
std::string setKnob(Knobs& knobs, const std::string& text) {
  size_t equals = text.find('=');
  // Without an equals sign the position is npos, and substr then takes the whole text as the name.
  std::string name = text.substr(0, equals);
  bool hasValue = equals != std::string::npos;
  std::string value = hasValue ? text.substr(equals + 1) : "";
  bool* flag = name == "refuse"                  ? &knobs.refuse
               : name == "version-mismatch"      ? &knobs.versionMismatch
               : name == "no-pong"               ? &knobs.noPong
               : name == "close-after-establish" ? &knobs.closeAfterEstablish
               : name == "no-continue"           ? &knobs.noContinue
                                                 : nullptr;
  if (flag) {
    // Tests for the equals sign, not for a non-empty value, so "refuse=" is turned down too.
    if (hasValue) return "the knob " + name + " takes no value";
    *flag = true;
    return {};
  }
  // Kept apart from the int knobs because it needs 64 bits. A bare "now" arrives here with an
  // empty value, which seconds refuses.
  if (name == "now") {
    auto parsed = seconds(value);
    if (!parsed) return "bad value for the knob now: '" + value + "' (seconds since 1970)";
    knobs.now = *parsed;
    return {};
  }
  int* field = name == "delay-ms" ? &knobs.delayMs : name == "drop" ? &knobs.dropId : nullptr;
  if (!field) return "unknown knob " + name;
  // The range goes with the field chosen above, so a further int knob needs a case in both places:
  // delay-ms=60000 passes, 60001 does not.
  auto parsed = name == "delay-ms" ? number(value, 0, 60000) : number(value, 0, 65535);
  if (!parsed) return "bad value for the knob " + name + ": '" + value + "'";
  *field = *parsed;
  return {};
}

}  // namespace

std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option added here also needs its own branch below, since the last branch treats whatever
    // is left as a knob.
    bool takesValue = arg == "--http-port" || arg == "--game-port" || arg == "--account" || arg == "--log" ||
                      arg == "--cert" || arg == "--knob";
    if (arg == "--https") {
      options.https = true;
      continue;
    }
    if (!takesValue) return "unknown option " + arg;
    if (i + 1 >= args.size()) return "no value for " + arg;
    // Steps past the value so the loop does not read it as an option. Its look is not checked:
    // "--log --https" sets the log path to "--https".
    const std::string& value = args[++i];
    if (arg == "--http-port" || arg == "--game-port") {
      auto port = number(value, 0, 65535);
      if (!port) return "bad value for " + arg + ": '" + value + "'";
      (arg == "--http-port" ? options.httpPort : options.gamePort) = *port;
    } else if (arg == "--account") {
      options.accountPath = value;
    } else if (arg == "--log") {
      options.logPath = value;
    } else if (arg == "--cert") {
      options.certPath = value;
    } else if (std::string why = setKnob(options.knobs, value); !why.empty()) {
      return why;
    }
  }
  return options;
}

}  // namespace localserver
