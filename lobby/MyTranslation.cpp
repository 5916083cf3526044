// The per-language blocks of mail texts.
#include <regex>

#include "lobby/lobbymode.h"

std::optional<std::string> lobbymode::MyTranslation::getRegText(const std::string& txt, ELanguage language) {
  const char* tag = "en_US";
  switch (language) {
    case ELanguage::KR: tag = "ko_KR"; break;
    case ELanguage::CN_T: tag = "zh_TW"; break;
    case ELanguage::CN_S: tag = "zh_CN"; break;
    case ELanguage::VN: tag = "vi_VN"; break;
    default: break;
  }
  // [\s\S] rather than '.': a block runs across line breaks.
  const std::regex block(std::string("<") + tag + ">([\\s\\S]*?)</" + tag + ">", std::regex::icase);
  std::optional<std::string> last;
  for (auto it = std::sregex_iterator(txt.begin(), txt.end(), block); it != std::sregex_iterator(); ++it)
    last = (*it)[1].str();
  return last;
}
