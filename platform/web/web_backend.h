#pragma once

// Installs the browser backend (built only for the web): the next initgraph
// draws into the page's <canvas id="canvas"> and listens to its events.
void UseWebBackend();
