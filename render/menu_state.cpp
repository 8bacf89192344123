// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "render/menu_state.h"

MOUSEMSG curMouse = {};
int32_t nowMenu = 0;
