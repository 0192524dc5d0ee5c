#pragma once
#include <cstdint>

namespace vst2 {
struct AEffect;
}

/** The host callback handed to every VST 2 plug-in's entry point. It answers
 *  from constants (host version 2400, vendor "Zelvorn", product "deVarro",
 *  vendor version 100) and, for the opcodes about pins, the unique id and the
 *  audio properties, from the wrapper that the effect's `user` field names
 *  (none while a plug-in is only listed or is inside its entry point).
 *  Keeps no state, takes no lock, allocates nothing and never calls the
 *  plug-in back.
 *
 *  Threads: any thread (plug-ins ask from their audio thread too). */
intptr_t HostCallback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
