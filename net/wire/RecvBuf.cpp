/*
 * Two offsets move through one fixed array, and each advance is checked first, so readPos_ <=
 * writePos_ <= size holds and the unsigned subtractions cannot wrap.
 */
#include "net/wire/RecvBuf.h"

#include <cstring>

namespace ServerCore {

RecvBuf::RecvBuf(size_t bufferSize) : bytes_(bufferSize) {}

bool RecvBuf::OnWrite(size_t n) {
  if (n > FreeSize()) return false;
  writePos_ += n;
  return true;
}

bool RecvBuf::OnRead(size_t n) {
  if (n > DataSize()) return false;
  readPos_ += n;
  return true;
}

void RecvBuf::Clean() {
  size_t unread = DataSize();
  // The two ranges overlap when unread exceeds readPos_, which memcpy does not allow.
  if (unread > 0 && readPos_ > 0) std::memmove(bytes_.data(), bytes_.data() + readPos_, unread);
  readPos_ = 0;
  writePos_ = unread;
}

}  // namespace ServerCore
