// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Turns replay fixtures (tests/fixtures/*.txt) into seed inputs for the fuzz
// target: make_corpus <out dir> <fixture>...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "soak_support.h"

// Writes one .bin per fixture. An unreadable fixture ends the run with 1, leaving the outputs
// already written in place.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out dir> <fixture>...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        // Reserves the seed's four bytes up front, so a fixture without a seed line gets seed 0
        // and records still start at offset 4.
        std::vector<uint8_t> out(4, 0);
        uint64_t at = 0;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string head;
            words >> head;
            if (head == "seed") {
                uint32_t seed = 0;
                words >> seed;
                // Lowest byte first, the order in which the target's memcpy reads it on a
                // little-endian machine.
                for (int b = 0; b < 4; ++b) out[b] = static_cast<uint8_t>(seed >> (8 * b));
                continue;
            }
            soak::Action a{};
            if (!soak::ParseAction(line, &a)) continue;
            uint8_t rec[fuzzin::kRecord] = {};
            // A wait is one byte, so longer gaps are bridged with records that do nothing: a gap
            // of 600 becomes 255, 255 and a final 90. The subtraction is unsigned, so the
            // fixture's frames must not decrease.
            while (a.frame - at > 255) {
                rec[0] = 255;
                rec[1] = 7;
                out.insert(out.end(), rec, rec + fuzzin::kRecord);
                at += 255;
            }
            rec[0] = static_cast<uint8_t>(a.frame - at);
            at = a.frame;
            uint8_t* p = rec + 2;
            switch (a.op) {
                case 'm':
                case 's':
                    rec[1] = a.op == 'm' ? 0 : 3;
                    // A kind missing from the table becomes index 0, a mouse move.
                    p[0] = static_cast<uint8_t>(fuzzin::KindIndex(a.kind));
                    fuzzin::PutI16(p + 1, a.a);
                    fuzzin::PutI16(p + 3, a.b);
                    // Stored in units of 2 ms, so 75 comes back as 74 and 510 is the largest delay
                    // that fits.
                    p[5] = static_cast<uint8_t>(a.delay / 2);
                    break;
                case 'k':
                    rec[1] = 1;
                    p[0] = a.kind == WM_KEYDOWN ? 1 : 0;
                    p[1] = static_cast<uint8_t>(a.a);
                    break;
                default:
                    rec[1] = 2;
                    p[0] = static_cast<uint8_t>(a.a);
                    break;
            }
            out.insert(out.end(), rec, rec + fuzzin::kRecord);
        }
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        // Keeps the name up to its first dot, so dir/a.b.txt becomes a.bin; fixtures sharing that
        // stem write to the same output.
        const std::string path = std::string(argv[1]) + "/" + name.substr(0, name.find('.')) + ".bin";
        std::ofstream bin(path, std::ios::binary);
        bin.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        std::printf("%s: %zu bytes\n", path.c_str(), out.size());
    }
    return 0;
}
