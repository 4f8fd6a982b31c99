// How KVSETUP words a failure for the sysop: the error number, what it
// means, and what failed.
#pragma once

#include <string>

#include "platform/platform.h"

namespace kv {

// "Error 76 (path not found): cannot write /srv/bbs/KELVANE.BAT".
std::string ErrorReport(const BasicError& error);

}  // namespace kv
