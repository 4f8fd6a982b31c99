// The toolkit's program-wide state.
#include "doorkit/door_state.h"

namespace kv {

DoorState gDoor;
CallerRecord gCaller;

void ResetDoorState() {
  gDoor.~DoorState();
  new (&gDoor) DoorState();
  gCaller = CallerRecord{};
}

std::string AllCharacters() {
  std::string all;
  for (int c = 1; c <= 255; ++c) all.push_back(static_cast<char>(c));
  return all;
}

}  // namespace kv
