// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The autopilot shared by the play tests, the soak and the real-window
// autoplay: it flies the drone under control the way a player would, towards
// the nearest position within reach of a casualty still to be marked (search
// drone) or rescued (cargo drone), never touching an obstacle. Each caller
// turns the step it picks into held keys its own way.
//
// A drone only ever moves 8 pixels per axis and frame, clamped into
// x 6..794, y 6..599 (a knock-back moves it 16), so from one position it can
// only reach the lattice of values in its own residue class mod 8 and in the
// classes of the two clamp edges. The distance field to the goal is computed
// on that lattice, with the clamped moves as its edges, once per level,
// obstacle set, target set and lattice. From a position the pilot takes the
// step whose end is nearest the goal, the lowest direction index on a tie,
// which is the first step of a breadth-first search from the drone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "world/game_state.h"

namespace autopilot {

// Step directions: 0 up, then clockwise (3 is down-right); kStay holds no
// arrow key; kNoPath: no goal can be reached.
constexpr int kStay = 8;
constexpr int kNoPath = -1;
constexpr int kDx[9] = {0, 8, 8, 8, 0, -8, -8, -8, 0};
constexpr int kDy[9] = {-8, -8, 0, 8, 8, 8, 0, -8, 0};

// True while the search drone is under control (Space keeps waves coming).
inline bool Searching() { return game.cargoMode != 1; }

class Pilot {
public:
    // The step for the drone under control towards the casualties it still
    // has to reach.
    int Next() {
        const Uav& uav = Searching() ? game.search : game.cargo;
        const bool moved = UseLattice(uav.x, uav.y);
        const std::vector<Target> targets = Targets();
        if (moved || !fieldValid_ || targets != targets_) {
            targets_ = targets;
            std::vector<int32_t> seeds;
            for (const Target& t : targets_)
                for (int y = t.y - 34; y <= t.y + 34; ++y)
                    for (int x = t.x - 34; x <= t.x + 34; ++x) AddSeed(x, y, &seeds);
            Build(seeds);
            fieldValid_ = true;
        }
        return StepFrom(uav.x, uav.y, [this](int x, int y) { return AtTarget(x, y); });
    }

    // The step towards a position where goal(x, y) holds, for a goal of the
    // caller's own; its field is built for this call alone.
    int NextTowards(const Uav& uav, const std::function<bool(int, int)>& goal) {
        UseLattice(uav.x, uav.y);
        std::vector<int32_t> seeds;
        for (int y : lattice_.ys.values)
            for (int x : lattice_.xs.values)
                if (goal(x, y)) AddSeed(x, y, &seeds);
        Build(seeds);
        fieldValid_ = false;
        return StepFrom(uav.x, uav.y, goal);
    }

    // True when a drone at (x, y) (clamped into the surface) would touch an
    // obstacle, as of the last Next or NextTowards.
    bool Blocked(int x, int y) const {
        return blocked_[std::clamp(y, 0, 599) * 800 + std::clamp(x, 0, 799)] != 0;
    }

private:
    struct Target {
        int32_t x, y;
        bool operator==(const Target& o) const { return x == o.x && y == o.y; }
    };

    // The values one axis of the lattice takes, ascending, and for each move
    // (-8, 0, +8) the contiguous run of values whose clamped move ends on a
    // given value. Only the two clamp values have runs longer than one.
    struct Axis {
        int lo = 0, hi = 0, residue = 0;
        std::vector<int> values;
        std::vector<int> index;  // value -> position in values, or -1
        std::vector<int> from[3], to[3];
        std::vector<int> single[3];  // the run's one start, or -1 when it is empty

        Axis() = default;
        Axis(int v, int lo_, int hi_, int size) : lo(lo_), hi(hi_), residue(Residue(v)), index(size, -1) {
            for (int u = lo; u <= hi; ++u)
                if (Holds(u)) {
                    index[u] = static_cast<int>(values.size());
                    values.push_back(u);
                }
            const int n = static_cast<int>(values.size());
            for (int m = 0; m < 3; ++m) {
                from[m].assign(n, 0);
                to[m].assign(n, 0);
                // The clamped move is monotone in the start, so the starts
                // ending on one value are a run; walk them backwards.
                for (int p = n - 1; p >= 0; --p) {
                    const int q = index[std::clamp(values[p] + (m - 1) * 8, lo, hi)];
                    if (to[m][q] == 0) to[m][q] = p + 1;
                    from[m][q] = p;
                }
                single[m].assign(n, -1);
                for (int q = 1; q + 1 < n; ++q)
                    if (to[m][q] > from[m][q]) single[m][q] = from[m][q];
            }
        }
        static int Residue(int v) { return ((v % 8) + 8) % 8; }
        // Whether the moves from v end on values of this axis.
        bool Holds(int v) const {
            const int r = Residue(v);
            return !index.empty() && (r == residue || r == lo % 8 || r == hi % 8);
        }
    };

    struct Lattice {
        Axis xs, ys;
        Lattice() = default;
        Lattice(int x, int y) : xs(x, 6, 794, 800), ys(y, 6, 599, 600) {}
        // The drone at (x, y) steps only onto lattice positions.
        bool Holds(int x, int y) const { return xs.Holds(x) && ys.Holds(y); }
        int Node(int x, int y) const {
            const int i = xs.index[x], j = ys.index[y];
            return i < 0 || j < 0 ? -1 : j * static_cast<int>(xs.values.size()) + i;
        }
    };

    static std::vector<Target> Targets() {
        const int status = Searching() ? 1 : 2;
        std::vector<Target> out;
        for (int i = 0; i < levelList[curLevel].victimCount; ++i) {
            const Victim& v = game.victims[i];
            if (v.active == 1 && v.status == status) out.push_back(Target{v.x, v.y});
        }
        return out;
    }

    bool AtTarget(int x, int y) const {
        for (const Target& t : targets_)
            if (std::abs(x - t.x) < 35 && std::abs(y - t.y) < 35) return true;
        return false;
    }

    // Makes the lattice one a drone at (x, y) moves on, for the obstacles of
    // now; true when it had to be laid anew.
    bool UseLattice(int x, int y) {
        const bool sameObstacles =
            level_ == curLevel && std::memcmp(obstacles_, game.obstacles, sizeof obstacles_) == 0;
        if (sameObstacles && lattice_.Holds(x, y)) return false;
        if (!sameObstacles) {
            level_ = curLevel;
            std::memcpy(obstacles_, game.obstacles, sizeof obstacles_);
            blocked_.assign(800 * 600, 0);
            for (int i = 0; i < levelList[curLevel].obstacleCount; ++i) {
                const Obstacle& o = game.obstacles[i];
                const int r = o.size / 2 + kUavRadius + 1;
                for (int py = std::max(0, o.y - r); py <= std::min(599, o.y + r); ++py)
                    for (int px = std::max(0, o.x - r); px <= std::min(799, o.x + r); ++px)
                        if (UavHitObstacle(px, py, o)) blocked_[py * 800 + px] = 1;
            }
        }
        lattice_ = Lattice(x, y);
        // The field before a search: -2 where a drone touches an obstacle,
        // -1 (not reached) elsewhere.
        unreached_.clear();
        for (int ly : lattice_.ys.values)
            for (int lx : lattice_.xs.values) unreached_.push_back(blocked_[ly * 800 + lx] ? -2 : -1);
        return true;
    }

    void AddSeed(int x, int y, std::vector<int32_t>* seeds) {
        if (x < 0 || x >= 800 || y < 0 || y >= 600) return;
        const int node = lattice_.Node(x, y);
        if (node >= 0) seeds->push_back(node);
    }

    // Breadth-first from the goal positions backwards along the clamped
    // moves, through positions that touch no obstacle. Raw pointers: the
    // sanitizer build runs this unoptimised.
    void Build(const std::vector<int32_t>& seeds) {
        const Axis& xs = lattice_.xs;
        const Axis& ys = lattice_.ys;
        const int nx = static_cast<int>(xs.values.size());
        dist_ = unreached_;
        queue_.resize(dist_.size());
        int32_t* const dist = dist_.data();
        int32_t* const queue = queue_.data();
        size_t tail = 0;
        for (int32_t s : seeds)
            if (dist[s] == -1) {
                dist[s] = 0;
                queue[tail++] = s;
            }
        const int ny = static_cast<int>(ys.values.size());
        const int* xFrom[3] = {xs.from[0].data(), xs.from[1].data(), xs.from[2].data()};
        const int* xTo[3] = {xs.to[0].data(), xs.to[1].data(), xs.to[2].data()};
        const int* yFrom[3] = {ys.from[0].data(), ys.from[1].data(), ys.from[2].data()};
        const int* yTo[3] = {ys.to[0].data(), ys.to[1].data(), ys.to[2].data()};
        const int* xOne[8];
        const int* yOne[8];
        for (int d = 0; d < 8; ++d) {
            xOne[d] = xs.single[kDx[d] / 8 + 1].data();
            yOne[d] = ys.single[kDy[d] / 8 + 1].data();
        }
        for (size_t head = 0; head < tail; ++head) {
            const int q = queue[head], qx = q % nx, qy = q / nx, next = dist[q] + 1;
            if (qx > 0 && qx + 1 < nx && qy > 0 && qy + 1 < ny) {
                for (int d = 0; d < 8; ++d) {
                    const int px = xOne[d][qx], py = yOne[d][qy];
                    if (px < 0 || py < 0) continue;
                    const int p = py * nx + px;
                    if (dist[p] != -1) continue;
                    dist[p] = next;
                    queue[tail++] = p;
                }
                continue;
            }
            for (int d = 0; d < 8; ++d) {
                const int mx = kDx[d] / 8 + 1, my = kDy[d] / 8 + 1;
                const int x0 = xFrom[mx][qx], x1 = xTo[mx][qx], y1 = yTo[my][qy];
                for (int py = yFrom[my][qy]; py < y1; ++py)
                    for (int p = py * nx + x0, end = py * nx + x1; p < end; ++p) {
                        if (dist[p] != -1) continue;
                        dist[p] = next;
                        queue[tail++] = p;
                    }
            }
        }
    }

    int StepFrom(int x, int y, const std::function<bool(int, int)>& goal) const {
        if (goal(x, y)) return kStay;
        int best = -1, bestDir = kNoPath;
        for (int d = 0; d < 8; ++d) {
            const int node = lattice_.Node(std::clamp(x + kDx[d], 6, 794), std::clamp(y + kDy[d], 6, 599));
            const int v = node < 0 ? -1 : dist_[node];
            if (v >= 0 && (bestDir == kNoPath || v < best)) {
                best = v;
                bestDir = d;
            }
        }
        return bestDir;
    }

    int level_ = -1;
    Obstacle obstacles_[100] = {};
    std::vector<uint8_t> blocked_;
    Lattice lattice_;
    std::vector<int32_t> unreached_;
    bool fieldValid_ = false;
    std::vector<Target> targets_;
    std::vector<int32_t> dist_;
    std::vector<int32_t> queue_;
};

}  // namespace autopilot
