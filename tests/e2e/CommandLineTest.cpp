// localserver's command line as a process sees it: a bad value is an error with exit 2,
// a good line runs until its stdin closes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

// The exit status of localserver run with `args`, its stdin a pipe that closes at once.
int exitStatus(const std::string& args) {
  std::string line = std::string("true | '") + LOCALSERVER_PROGRAM + "' " + args + " >/dev/null 2>&1";
  int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, BadValuesExitTwoAndAGoodLineRunsUntilStdinCloses) {
  struct Case {
    const char* args;
    int status;
  } cases[] = {
      {"--knob delay-ms=abc", 2},
      {"--knob delay-ms=5x", 2},
      {"--knob drop=-1", 2},
      {"--knob nonsense", 2},
      {"--knob now=yesterday", 2},
      {"--knob now=-3", 2},
      {"--game-port 99999", 2},
      {"--http-port", 2},
      {"--shout", 2},
      {"--knob delay-ms=1 --knob no-pong", 0},
      {"--knob now=1767225600", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(exitStatus(c.args), c.status);
  }
}

}  // namespace
