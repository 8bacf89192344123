#pragma once

// Installs the SDL2 window backend; the next initgraph opens a real window.
// Only the game executable and the real-window tests link it.
void UseWindowBackend();
