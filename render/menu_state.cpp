/*
 * Holds the shared menu state, starting on the main menu.
 */
#include "render/menu_state.h"

MOUSEMSG curMouse = {};
int32_t nowMenu = 0;
