// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The playfield routines drawn on a hand-built level and probed pixel by pixel.
#include "render/scene.h"

#include <string>
#include <vector>

#include "game_play_support.h"

namespace {

using play_test::CountColour;
using play_test::SameColour;

// Checks the playfield routines by drawing on a headless 800 by 600 surface and reading pixels
// back. Tests built on this fixture start from a cleared game with the green field already
// painted, so a pixel still in the field colour means nothing was drawn there. Tests fill the
// global game state and shake offsets by hand, call one or more draw routines, then probe points
// worked out from the shape's centre and the offset. State must be set before the draw call, and
// DrawWave also changes the state it draws from.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        play_test::OpenHeadless();
        play_test::ClearGame();
        DrawGameBg();
    }
};

TEST_F(SceneTest, FieldCoversTheWholeSurfaceInGreen) {
    // Wipes the green that SetUp painted; otherwise the count would pass even if DrawGameBg drew
    // nothing.
    cleardevice();
    DrawGameBg();
    EXPECT_EQ(CountColour(0, 0, 799, 599, kFieldColour), 800 * 600);
}

struct ShakeCase {
    int sx, sy;
};

// Leaves the field unpainted, unlike SceneTest: green drawn at offset zero would fill the strip
// that the test expects to find black.
class ShakenFieldTest : public ::testing::TestWithParam<ShakeCase> {
protected:
    void SetUp() override {
        play_test::OpenHeadless();
        play_test::ClearGame();
    }
};

// The field moves with the offset; the strip it uncovers keeps what the
// previous frame left there (black here), and so does an obstacle.
TEST_P(ShakenFieldTest, FieldAndObstacleMoveByTheOffset) {
    const ShakeCase c = GetParam();
    cleardevice();
    game.obstacles[0] = Obstacle{400, 300, 40, 0};
    shakeX = c.sx;
    shakeY = c.sy;
    DrawGameBg();
    DrawObstacles();

    // The rectangle includes its right column and bottom row, so a negative
    // offset of n leaves a strip of n - 1.
    const int stripW = c.sx > 0 ? c.sx : std::max(0, -c.sx - 1);
    const int stripH = c.sy > 0 ? c.sy : std::max(0, -c.sy - 1);
    // Field and obstacle are counted together because the square replaces green pixels with brown
    // ones. At offset (3, -4) both strips are 3 wide, so 797 * 597 = 475809 pixels must be
    // painted.
    EXPECT_EQ(CountColour(0, 0, 799, 599, kFieldColour) + CountColour(0, 0, 799, 599, kObstacleColour),
              (800 - stripW) * (600 - stripH));
    // Picks the edge where a strip would appear: the left or top one for a positive offset,
    // otherwise the right or bottom one. With no strip, the same probe expects green.
    const int stripX = c.sx > 0 ? 0 : 799;
    const int stripY = c.sy > 0 ? 0 : 599;
    EXPECT_TRUE(SameColour(getpixel(stripX, 300), stripW > 0 ? RGB(0, 0, 0) : kFieldColour));
    EXPECT_TRUE(SameColour(getpixel(400, stripY), stripH > 0 ? RGB(0, 0, 0) : kFieldColour));
    // Checks the first painted column beside the strip: column 3 for an offset of 3, and column
    // 796 for -4, where black covers 797 to 799.
    if (stripW > 0) {
        EXPECT_TRUE(SameColour(getpixel(c.sx > 0 ? stripW : 799 - stripW, 300), kFieldColour));
    }

    // The square spans 380..420 unshaken; shifted, its edges move along.
    EXPECT_TRUE(SameColour(getpixel(380 + c.sx, 280 + c.sy), kObstacleColour));
    EXPECT_TRUE(SameColour(getpixel(420 + c.sx, 320 + c.sy), kObstacleColour));
    // One pixel past the corners must be green again, which pins the square to exactly 41 pixels a
    // side, both edges included.
    EXPECT_TRUE(SameColour(getpixel(421 + c.sx, 320 + c.sy), kFieldColour));
    EXPECT_TRUE(SameColour(getpixel(379 + c.sx, 280 + c.sy), kFieldColour));
}

// The offsets cover both signs on each axis, the -1 case that uncovers no strip at all, and a
// shift along one axis only.
INSTANTIATE_TEST_SUITE_P(Offsets, ShakenFieldTest,
                         ::testing::Values(ShakeCase{3, -4}, ShakeCase{-4, 3}, ShakeCase{-1, -1},
                                           ShakeCase{2, 0}),
                         [](const ::testing::TestParamInfo<ShakeCase>& info) {
                             // GoogleTest names cannot hold a minus sign, so it is spelled out:
                             // {3, -4} becomes X3_YMinus4.
                             const auto axis = [](const char* name, int v) {
                                 return name + std::string(v < 0 ? "Minus" : "") + std::to_string(std::abs(v));
                             };
                             return axis("X", info.param.sx) + "_" + axis("Y", info.param.sy);
                         });

struct ShapeCase {
    int type;
    std::vector<std::pair<int, int>> brown;  // offsets from the centre
    std::vector<std::pair<int, int>> field;
};

class ObstacleShapeTest : public SceneTest, public ::testing::WithParamInterface<ShapeCase> {};

// Size 41 truncates to a half-size of 20.
TEST_P(ObstacleShapeTest, ShapeCoversItsAreaOnly) {
    const ShapeCase& c = GetParam();
    // The slot index must stay below the current level's obstacle count, or nothing would be
    // drawn.
    game.obstacles[5] = Obstacle{300, 250, 41, c.type};
    DrawObstacles();
    for (auto [dx, dy] : c.brown)
        EXPECT_TRUE(SameColour(getpixel(300 + dx, 250 + dy), kObstacleColour)) << dx << "," << dy;
    for (auto [dx, dy] : c.field)
        EXPECT_TRUE(SameColour(getpixel(300 + dx, 250 + dy), kFieldColour)) << dx << "," << dy;
}

// Points lie just inside and outside each outline. For the circle, (13, 13) gives 338, below 20
// squared = 400, while (19, 19) gives 722. For the diamond the two distances are added: 9 + 9 = 18
// is within 20, 12 + 12 = 24 is not. Type 3 has no brown points, as an unknown type draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ObstacleShapeTest,
    ::testing::Values(
        ShapeCase{0, {{0, 0}, {-20, -20}, {20, 20}, {19, -19}}, {{21, 0}, {0, -21}, {-21, -21}}},
        ShapeCase{1, {{0, 0}, {19, 0}, {0, -19}, {13, 13}}, {{19, 19}, {-21, 0}, {0, 21}}},
        ShapeCase{2, {{0, 0}, {0, -19}, {19, 0}, {9, 9}}, {{12, 12}, {-15, 15}, {0, 22}}},
        ShapeCase{3, {}, {{0, 0}, {10, 10}, {-19, -19}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) {
        const int t = info.param.type;
        return std::string(t == 0 ? "Square" : t == 1 ? "Circle" : t == 2 ? "Diamond" : "UnknownType");
    });

// Obstacles beyond the level's count are not drawn.
TEST_F(SceneTest, OnlyTheLevelsObstaclesAreDrawn) {
    // Read from level 1's entry, so the fixture must leave level 1 current. The two squares take
    // the last index that is drawn and the first that is not.
    const int count = levelList[1].obstacleCount;
    game.obstacles[count - 1] = Obstacle{200, 200, 40, 0};
    game.obstacles[count] = Obstacle{500, 400, 40, 0};
    DrawObstacles();
    EXPECT_TRUE(SameColour(getpixel(200, 200), kObstacleColour));
    EXPECT_TRUE(SameColour(getpixel(500, 400), kFieldColour));
}

// The colour is compared only when drawn is true; the hidden and rescued cases pass 0 as a filler.
struct VictimCase {
    int active, revealed, status;
    bool drawn;
    COLORREF colour;
};

class VictimRingTest : public SceneTest, public ::testing::WithParamInterface<VictimCase> {};

TEST_P(VictimRingTest, RevealedActiveCasualtiesAreRingsOfRadiusTen) {
    const VictimCase& c = GetParam();
    shakeX = 2;
    shakeY = -3;
    DrawGameBg();
    game.victims[1] = Victim{300, 200, c.active, c.revealed, c.status};
    DrawVictim();
    // The casualty's (300, 200) moved by the shake of (2, -3).
    const int cx = 302, cy = 197;
    const std::pair<int, int> onRing[] = {{10, 0}, {-10, 0}, {0, 10}, {0, -10}};
    for (auto [dx, dy] : onRing) {
        const COLORREF want = c.drawn ? c.colour : kFieldColour;
        EXPECT_TRUE(SameColour(getpixel(cx + dx, cy + dy), want)) << dx << "," << dy;
    }
    // A ring, not a disc: centre and the gap inside stay field green.
    EXPECT_TRUE(SameColour(getpixel(cx, cy), kFieldColour));
    EXPECT_TRUE(SameColour(getpixel(cx + 5, cy), kFieldColour));
    // Offsets 5 and 14 bracket the radius of 10 with room for the thickness of the line.
    EXPECT_TRUE(SameColour(getpixel(cx + 14, cy), kFieldColour));
}

INSTANTIATE_TEST_SUITE_P(States, VictimRingTest,
                         ::testing::Values(VictimCase{1, 1, 1, true, kVictimUnmarkedColour},
                                           VictimCase{1, 1, 2, true, kVictimMarkedColour},
                                           VictimCase{1, 0, 1, false, 0},
                                           VictimCase{0, 1, 2, false, 0}),
                         [](const ::testing::TestParamInfo<VictimCase>& info) {
                             const VictimCase& c = info.param;
                             return std::string(c.active ? "Active" : "Rescued") + (c.revealed ? "Revealed" : "Hidden") +
                                    (c.status == 2 ? "Marked" : "Unmarked");
                         });

// A casualty lying inside an obstacle is drawn over it.
TEST_F(SceneTest, CasualtyRingIsDrawnOverAnObstacle) {
    // Size 58 gives a half-size of 29, so the square covers 271 to 329 and the whole ring lies on
    // brown. Drawing the casualty first would let the square hide it.
    game.obstacles[0] = Obstacle{300, 300, 58, 0};
    game.victims[0] = Victim{300, 300, 1, 1, 1};
    DrawObstacles();
    DrawVictim();
    EXPECT_TRUE(SameColour(getpixel(310, 300), kVictimUnmarkedColour));
    EXPECT_TRUE(SameColour(getpixel(300, 300), kObstacleColour));
}

// Wave rings centred at (400, 300), drawn over what the scene drew before
// them, then grown for the next frame: by 3, ended once past 200, or not at
// all when no wave runs.
TEST_F(SceneTest, WaveRingIsDrawnAtItsRadiusThenGrowsOrEnds) {
    struct Case {
        int active, radius;
        bool casualtyOnRing;         // an unmarked casualty at (460, 300)
        std::vector<POINT> ring;     // none: the whole surface stays field
        std::vector<POINT> field;
        int activeAfter, radiusAfter;
    };
    // Radius 60 is drawn at 60 and then grows to 63. Radius 198 is still drawn, its top at 300 -
    // 198 = 102, but 201 is past 200, so the wave ends and its radius returns to 0. The inactive
    // wave keeps its radius of 30.
    const Case cases[] = {
        {1, 60, true, {{460, 300}, {400, 240}}, {{400, 300}, {400, 270}}, 1, 63},  // not filled
        {1, 198, false, {{400, 102}}, {}, 0, 0},
        {0, 30, false, {}, {}, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("active " + std::to_string(c.active) + ", radius " + std::to_string(c.radius));
        // GoogleTest ran SetUp only once for this test, so each case repeats it to remove the
        // rings and state left by the one before.
        SetUp();
        game.waveActive = c.active;
        game.waveX = 400;
        game.waveY = 300;
        game.waveRadius = c.radius;
        if (c.casualtyOnRing) game.victims[0] = Victim{460, 300, 1, 1, 1};
        DrawVictim();
        // Draws first and grows afterwards: the pixels below match the radius set above, while the
        // state checks expect the next frame's values.
        DrawWave();
        for (const POINT& p : c.ring) EXPECT_TRUE(SameColour(getpixel(p.x, p.y), kWaveColour)) << p.x << "," << p.y;
        for (const POINT& p : c.field) EXPECT_TRUE(SameColour(getpixel(p.x, p.y), kFieldColour)) << p.x << "," << p.y;
        if (c.ring.empty()) {
            EXPECT_EQ(CountColour(0, 0, 799, 599, kFieldColour), 800 * 600);
        }
        EXPECT_EQ(game.waveActive, c.activeAfter);
        EXPECT_EQ(game.waveRadius, c.radiusAfter);
    }
}

// Marked casualties are linked to the cargo drone even while it is parked,
// half outside the field.
TEST_F(SceneTest, GuideLinesRunFromTheCargoDroneToMarkedCasualtiesOnly) {
    game.cargo = Uav{0, 300, 100};
    game.victims[0] = Victim{400, 300, 1, 1, 2};  // marked: linked
    game.victims[1] = Victim{0, 100, 1, 1, 1};    // unmarked: not linked
    game.victims[2] = Victim{400, 500, 0, 1, 2};  // rescued: not linked
    DrawLinkLine();
    EXPECT_TRUE(SameColour(getpixel(200, 300), kLinkLineColour));
    // An even width cannot be centred on one row, so the second row may fall on either side.
    EXPECT_TRUE(SameColour(getpixel(200, 301), kLinkLineColour) ||
                SameColour(getpixel(200, 299), kLinkLineColour));  // 2 pixels wide
    // Both points lie halfway along lines that must not exist: (0, 200) towards the unmarked
    // casualty, (200, 400) towards the rescued one.
    EXPECT_TRUE(SameColour(getpixel(0, 200), kFieldColour));
    EXPECT_TRUE(SameColour(getpixel(200, 400), kFieldColour));
}

TEST_F(SceneTest, GuideLinesLeaveBlueTwoPixelLinesEvenWhenNothingIsMarked) {
    // Starts from a white one-pixel line, so the blue and the width of 2 read back below can only
    // come from DrawLinkLine. The cooldown bar's outline relies on that leftover colour.
    setlinecolor(RGB(255, 255, 255));
    setlinestyle(0, 1);
    DrawLinkLine();
    EXPECT_EQ(CountColour(0, 0, 799, 599, kFieldColour), 800 * 600);
    EXPECT_TRUE(SameColour(getlinecolor(), kLinkLineColour));
    EXPECT_EQ(getlinethickness(), 2);
}

// Here colour is what the caller passes and shown is what must appear; they differ when the drone
// flashes.
struct UavCase {
    COLORREF colour;
    bool flash;
    COLORREF shown;
};

class UavDrawTest : public SceneTest, public ::testing::WithParamInterface<UavCase> {};

TEST_P(UavDrawTest, BodyRingWithTwoRotorRings) {
    const UavCase& c = GetParam();
    shakeX = -3;
    shakeY = 2;
    DrawGameBg();
    DrawUav(Uav{200, 150, 100}, c.colour, c.flash);
    // The drone's (200, 150) moved by the shake of (-3, 2).
    const int cx = 197, cy = 152;
    EXPECT_TRUE(SameColour(getpixel(cx, cy - 6), c.shown));  // body ring, top
    EXPECT_TRUE(SameColour(getpixel(cx, cy + 6), c.shown));  // body ring, bottom
    // The body is probed only at top and bottom, since at the sides the rotor rings reach out
    // about as far and could hide a missing body.
    EXPECT_TRUE(SameColour(getpixel(cx - 4, cy - 2), c.shown));  // left rotor, top
    EXPECT_TRUE(SameColour(getpixel(cx + 4, cy + 2), c.shown));  // right rotor, bottom
    EXPECT_TRUE(SameColour(getpixel(cx, cy - 9), kFieldColour));
    EXPECT_TRUE(SameColour(getpixel(cx + 9, cy), kFieldColour));
}

INSTANTIATE_TEST_SUITE_P(Colours, UavDrawTest,
                         ::testing::Values(UavCase{kSearchUavColour, false, kSearchUavColour},
                                           UavCase{kSearchUavColour, true, kFlashColour},
                                           UavCase{kCargoUavColour, false, kCargoUavColour}),
                         [](const ::testing::TestParamInfo<UavCase>& info) {
                             const char* drone = info.param.colour == kSearchUavColour ? "SearchDrone" : "CargoDrone";
                             return drone + std::string(info.param.flash ? "Flashing" : "");
                         });

// The parked cargo drone at (0, 300) shows only its right half.
TEST_F(SceneTest, ParkedCargoDroneIsHalfOutsideTheLeftEdge) {
    // With the centre on column 0, the visible extremes are the right edge at 0 + 6 and the top at
    // 300 - 6 = 294. The left half must be clipped without disturbing them.
    DrawUav(Uav{0, 300, 100}, kCargoUavColour, false);
    EXPECT_TRUE(SameColour(getpixel(6, 300), kCargoUavColour));
    EXPECT_TRUE(SameColour(getpixel(0, 294), kCargoUavColour));
}

}  // namespace
