// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#pragma once

// Installs the browser backend (built only for the web): the next initgraph
// draws into the page's <canvas id="canvas"> and listens to its events.
void UseWebBackend();
