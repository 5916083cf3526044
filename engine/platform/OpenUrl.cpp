/*
 * Starts xdg-open, found through PATH, and blocks until it ends; the result is true only when it
 * exited with 0.
 */
#include "engine/platform/OpenUrl.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

bool OpenUrl(const std::string& url) {
  // Searching backwards from position 0 can match only at the start, so this is a case-sensitive
  // prefix test.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    log::warning("OpenUrl: only web addresses are opened");
    return false;
  }
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    log::warning("OpenUrl: no opener could be started");
    return false;
  }
  // The opener returns at once; reap it so it leaves no zombie.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
