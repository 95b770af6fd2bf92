// The count of actions handed to the layer (one thread: a plain counter).
#include "win16/qt/handed_input.h"

namespace win16::qt {

namespace {
unsigned inputsHandedIn = 0;
}

void NoteInputHandedIn() { ++inputsHandedIn; }
unsigned InputsHandedIn() { return inputsHandedIn; }

}  // namespace win16::qt
