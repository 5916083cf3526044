#pragma once
// Opens an address in the desktop's browser, without a shell: the address is one argument
// of the opener program, so no character in it is interpreted.
//
//   engine::OpenUrl("https://example.org/app");   // false: not http(s) or no opener started

#include <string>

namespace engine {

bool OpenUrl(const std::string& url);

}  // namespace engine
