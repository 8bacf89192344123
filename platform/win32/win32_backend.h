// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#pragma once

// The Win32 window backend of the Windows build, and the few things only
// Windows can answer for the rest of the kit and for wmain. Declared without
// any of <windows.h>'s names: platform/win32/win32_backend.cpp is the one file
// that includes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Installs the Win32 window backend; the next initgraph opens a real window
// (on a thread of its own, which keeps it moving, repainting and closing
// while the game sleeps).
void UseWindowBackend();

// As in the SDL backend (platform/sdl/sdl_backend.h): a hook at every present
// request, and the count of frames that reached the window.
void SetWindowPresentHook(void (*hook)());
uint64_t WindowFramesShown();

// The running executable's full path in UTF-8 (GetModuleFileNameW); false
// when it does not fit in size bytes or cannot be read.
bool Win32ExecutablePath(char* path, size_t size);

// Controllers come from XInput's XInputGetState, loaded at open from the
// system folder (xinput1_4.dll, else xinput9_1_0.dll; none: no
// controllers). A reader in XInput's terms takes its place: slot 0 to 3;
// false when no controller is connected there, else its wButtons bits and
// left stick (sThumbLX, sThumbLY, y upwards). Tests feed controller states
// through it, since no pad can be plugged into them; nullptr goes back to
// XInput. The game thread calls it at each pump.
using Win32PadReader = bool (*)(int slot, uint16_t* buttons, int16_t* thumbX, int16_t* thumbY);
void Win32SetPadReader(Win32PadReader reader);
// Whether XInput loaded at the window's first open.
bool Win32XInputLoaded();

// From here on every DLL the process loads by name, its own or one another
// DLL pulls in, comes from the system folder: wmain calls it first.
void Win32LoadOnlySystemDlls();

// Tells the player, in a message box, the one line a failed start prints to
// stderr (a windowed program has no console to print it to).
void Win32ShowStartFailure(const char* line);

// The arguments wmain received (UTF-16), in UTF-8.
std::vector<std::string> Win32ArgumentsUtf8(int argc, wchar_t* argv[]);

// Gives stdout and stderr the console of the program that started this one
// (cmd.exe, PowerShell), when they lead nowhere: --help and --version print
// there.
void Win32AttachParentConsole();
