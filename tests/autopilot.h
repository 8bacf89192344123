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
        RefreshObstacles();
        const std::vector<Target> targets = Targets();
        if (!fieldValid_ || targets != targets_ || !lattice_.Holds(uav.x, uav.y)) {
            targets_ = targets;
            lattice_ = Lattice(uav.x, uav.y);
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
        RefreshObstacles();
        lattice_ = Lattice(uav.x, uav.y);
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
    // given value.
    struct Axis {
        int lo = 0, hi = 0, residue = 0;
        std::vector<int> values;
        std::vector<int> index;  // value -> position in values, or -1
        std::vector<int> from[3], to[3];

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

    void RefreshObstacles() {
        if (level_ == curLevel && std::memcmp(obstacles_, game.obstacles, sizeof obstacles_) == 0) return;
        level_ = curLevel;
        std::memcpy(obstacles_, game.obstacles, sizeof obstacles_);
        fieldValid_ = false;
        blocked_.assign(800 * 600, 0);
        for (int i = 0; i < levelList[curLevel].obstacleCount; ++i) {
            const Obstacle& o = game.obstacles[i];
            const int r = o.size / 2 + kUavRadius + 1;
            for (int y = std::max(0, o.y - r); y <= std::min(599, o.y + r); ++y)
                for (int x = std::max(0, o.x - r); x <= std::min(799, o.x + r); ++x)
                    if (UavHitObstacle(x, y, o)) blocked_[y * 800 + x] = 1;
        }
    }

    void AddSeed(int x, int y, std::vector<int32_t>* seeds) {
        if (x < 0 || x >= 800 || y < 0 || y >= 600 || blocked_[y * 800 + x]) return;
        const int node = lattice_.Node(x, y);
        if (node >= 0) seeds->push_back(node);
    }

    // Breadth-first from the goal positions backwards along the clamped
    // moves, through positions that touch no obstacle.
    // Raw pointers: the sanitizer build runs this unoptimised.
    void Build(const std::vector<int32_t>& seeds) {
        const Axis& xs = lattice_.xs;
        const Axis& ys = lattice_.ys;
        const int nx = static_cast<int>(xs.values.size());
        dist_.assign(static_cast<size_t>(nx) * ys.values.size(), -1);
        queue_.resize(dist_.size());
        int32_t* const dist = dist_.data();
        int32_t* const queue = queue_.data();
        const uint8_t* const blocked = blocked_.data();
        const int* const xv = xs.values.data();
        const int* const yv = ys.values.data();
        size_t tail = 0;
        for (int32_t s : seeds)
            if (dist[s] < 0) {
                dist[s] = 0;
                queue[tail++] = s;
            }
        for (size_t head = 0; head < tail; ++head) {
            const int q = queue[head], qx = q % nx, qy = q / nx;
            for (int d = 0; d < 8; ++d) {
                const int mx = kDx[d] / 8 + 1, my = kDy[d] / 8 + 1;
                const int x0 = xs.from[mx][qx], x1 = xs.to[mx][qx];
                for (int py = ys.from[my][qy]; py < ys.to[my][qy]; ++py)
                    for (int px = x0; px < x1; ++px) {
                        const int p = py * nx + px;
                        if (dist[p] >= 0 || blocked[yv[py] * 800 + xv[px]]) continue;
                        dist[p] = dist[q] + 1;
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
    bool fieldValid_ = false;
    std::vector<Target> targets_;
    Lattice lattice_;
    std::vector<int32_t> dist_;
    std::vector<int32_t> queue_;
};

}  // namespace autopilot
