// Door exit: the one way out of the door once it has started. Prints the
// goodbye texts, writes the drop file back, gives back the serial port and
// ends the program through EndProgram.
#pragma once

namespace kv {

[[noreturn]] void ExitDoor();

}  // namespace kv
