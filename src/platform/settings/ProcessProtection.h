#pragma once

namespace kq::settings {

// Makes the process non-dumpable: no core file is written when it crashes, and other processes of the same
// user cannot read its memory, so a decrypted password or key never leaves it that way. Called first thing
// by the program and by kqcli. Linux only; elsewhere it does nothing.
void protectProcessMemory();

// Whether protectProcessMemory took effect.
bool processMemoryProtected();

}  // namespace kq::settings
