// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The replay fixtures of tests/fixtures in memory: read by the native replay
// test (game_replay_test.cpp), the browser's lockstep module
// (tests/web/lockstep_main.cpp, which gets the text from the page) and the
// reference-frame writer (tests/web/reference_frames.cpp).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "soak_support.h"

namespace fixture {

// The fixtures' folder, with its trailing slash.
inline std::string Dir() {
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/fixtures/";
}

// A fixture: the script and what replaying it must give. Per-frame hashes
// (state and pixels) and per-frame state hashes are kept as their low 16
// bits, enough to name the first differing frame and to tell whether only
// its pixels differ; the digest covers the full 64-bit stream. `fonts` names
// the faces and FreeType the pixels were drawn with.
struct Fixture {
    std::string about;
    soak::Script script;
    soak::Final final{};
    uint64_t digest = 0;
    std::string fonts;
    std::vector<uint16_t> frameHashes, stateHashes;
};

inline std::vector<uint16_t> ParseHex16(const std::string& hex) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i + 4 <= hex.size(); i += 4)
        out.push_back(static_cast<uint16_t>(std::strtoul(hex.substr(i, 4).c_str(), nullptr, 16)));
    return out;
}

// False when a line is neither a known heading nor an action.
inline bool Parse(std::istream& in, Fixture* out) {
    std::string line;
    Fixture fx;
    std::string hex, stateHex;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0 && fx.about.empty()) fx.about = line.substr(2);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "seed") {
            words >> fx.script.seed;
        } else if (head == "end") {
            words >> fx.script.endFrame;
        } else if (head == "final") {
            soak::Final& f = fx.final;
            unsigned long long frames = 0;
            words >> f.level >> f.menu >> f.rescued >> f.result >> f.searchHp >> f.cargoHp >> f.cargoMode >> frames;
            f.frames = frames;
        } else if (head == "digest") {
            std::string d;
            words >> d;
            fx.digest = std::strtoull(d.c_str(), nullptr, 16);
        } else if (head == "fonts") {
            fx.fonts = line.substr(6);
        } else if (head == "hashes" || head == "states") {
            std::string chunk;
            words >> chunk;
            (head == "hashes" ? hex : stateHex) += chunk;
        } else {
            soak::Action a{};
            if (!soak::ParseAction(line, &a)) return false;
            fx.script.actions.push_back(a);
        }
    }
    fx.frameHashes = ParseHex16(hex);
    fx.stateHashes = ParseHex16(stateHex);
    *out = fx;
    return true;
}

inline bool Load(const std::string& path, Fixture* out) {
    std::ifstream in(path);
    return in && Parse(in, out);
}

}  // namespace fixture
