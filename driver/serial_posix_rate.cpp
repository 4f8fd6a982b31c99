// Rates without a termios constant (2000 and 14400 bits a second), set
// exactly through the kernel's termios2 interface. Apart from the rest of
// the back end because the kernel's termios header and the C library's
// cannot be included together.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace kv {

bool SetExactRate(int fd, int rate) {
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));  // input follows output
  t.c_cflag |= BOTHER;
  t.c_ispeed = static_cast<speed_t>(rate);
  t.c_ospeed = static_cast<speed_t>(rate);
  return ::ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace kv
