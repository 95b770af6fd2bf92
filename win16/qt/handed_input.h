// Counts the user's actions handed to the layer, so that WaitForInput knows when
// to give control back to GetMessage.
#pragma once

namespace win16::qt {

// Every call of one of the layer's input functions is followed by this, whether
// the layer took the action or refused it: either way GetMessage may look again.
void NoteInputHandedIn();
unsigned InputsHandedIn();

}  // namespace win16::qt
