// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The lockstep module of the browser tests: the game library built for the
// browser with the headless backend, replaying a fixture's script exactly as
// the native replay test does (soak::RunScript, clock start 5 000 000), so
// the browser's stream digest, final state and frames can be held to the
// fixture and to the native build's frames. Loaded by tests/web/lockstep.html;
// never in the player's site.
//
// From the page (Module.ccall):
//   lockstep_replay(fixtureText, keep) -> JSON text
//     {"digest": "<16 hex digits>", "final": "final ...", "frames": N,
//      "kept": true|false} or {"error": "..."}
//   lockstep_frame() -> address of the kept frame (frame number `keep`,
//     -1 for none) as 800 x 600 canvas-order bytes R, G, B, 255; 0 if none.
#include <emscripten.h>

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_support.h"
#include "soak_support.h"

namespace {

std::string g_answer;
std::vector<uint8_t> g_frame;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* lockstep_replay(const char* text, double keep) {
    std::istringstream in(text);
    fixture::Fixture fx;
    g_frame.clear();
    if (!fixture::Parse(in, &fx)) {
        g_answer = "{\"error\": \"the fixture has a line that is no action\"}";
        return g_answer.c_str();
    }
    soak::Replay r;
    try {
        r = soak::RunScript(fx.script, 5'000'000, keep < 0 ? UINT64_MAX : static_cast<uint64_t>(keep));
    } catch (const headless::TimeLimitExceeded& e) {
        g_answer = "{\"error\": \"the virtual clock passed its limit at " + std::to_string(e.elapsedMs) + " ms\"}";
        return g_answer.c_str();
    }
    for (uint32_t p : r.kept) g_frame.insert(g_frame.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    char digest[32];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, soak::StreamDigest(r.hashes));
    g_answer = std::string("{\"digest\": \"") + digest + "\", \"final\": \"" + soak::FormatFinal(r.final) +
               "\", \"frames\": " + std::to_string(r.hashes.size()) +
               ", \"kept\": " + (g_frame.empty() ? "false" : "true") + "}";
    return g_answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* lockstep_frame() { return g_frame.empty() ? nullptr : g_frame.data(); }

}  // extern "C"

int main() { return 0; }
