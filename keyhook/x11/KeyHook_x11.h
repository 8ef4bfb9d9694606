// The two entries of libKeyHook.so, looked up by name with dlsym; C linkage, no exceptions.
#pragma once

#define SORVANE_KEYHOOK_EXPORT __attribute__((visibility("default")))

extern "C" {
// Starts listening for F1..F12 on the whole display and forwards each press to `window`
// while that window does not have the focus.
SORVANE_KEYHOOK_EXPORT void SetHook(unsigned long window);
// Stops listening; leaves no thread, connection or descriptor behind.
SORVANE_KEYHOOK_EXPORT void FreeHook(void);
}
