// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The drone-disc against obstacle test shared by generation and collisions.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "world/game_state.h"

namespace {

struct HitCase {
    int type, size;
    int px, py;
    bool touches;
};

// Obstacle centre (400, 300). Size 59 and 58 both give h = 29, so h + 6 = 35.
const HitCase kHitCases[] = {
    // Square: strict on every side. Disc edge exactly on the side does not touch.
    {0, 59, 365, 300, false},  // px + 6 == 371 == x - h
    {0, 59, 366, 300, true},
    {0, 59, 434, 300, true},
    {0, 59, 435, 300, false},  // px - 6 == 429 == x + h
    {0, 59, 400, 265, false},
    {0, 59, 400, 266, true},
    {0, 59, 400, 334, true},
    {0, 59, 400, 335, false},
    {0, 59, 366, 266, true},  // the square's corner region counts
    {0, 59, 365, 266, false},
    {0, 40, 375, 300, true},  // size 40: h = 20, side at 380
    {0, 40, 374, 300, false},
    // Circle: inclusive at exactly h + 6.
    {1, 59, 435, 300, true},
    {1, 59, 436, 300, false},
    {1, 59, 400, 335, true},
    {1, 59, 400, 336, false},
    {1, 59, 379, 272, true},   // 21^2 + 28^2 == 35^2
    {1, 59, 378, 272, false},  // 22^2 + 28^2 > 35^2
    {1, 59, 366, 266, false},  // inside the square's box, outside the circle
    {1, 58, 435, 300, true},
    {1, 57, 434, 300, true},  // size 57: h = 28
    {1, 57, 435, 300, false},
    // Diamond: |dx| + |dy| inclusive at exactly h + 6.
    {2, 59, 435, 300, true},
    {2, 59, 436, 300, false},
    {2, 59, 383, 282, true},  // 17 + 18 == 35
    {2, 59, 382, 282, false},
    {2, 59, 417, 318, true},
    {2, 59, 418, 318, false},
    {2, 59, 400, 265, true},
    {2, 59, 400, 264, false},
    // Any other type never touches, not even at the centre.
    {3, 59, 400, 300, false},
    {-1, 59, 400, 300, false},
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << "type " << c.type << " size " << c.size << " at (" << c.px << ", " << c.py << ")";
}

class UavHitObstacleTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(UavHitObstacleTest, MatchesShapeBoundary) {
    const HitCase& c = GetParam();
    const Obstacle o{400, 300, c.size, c.type};
    EXPECT_EQ(UavHitObstacle(c.px, c.py, o), c.touches)
        << "type " << c.type << " size " << c.size << " at (" << c.px << ", " << c.py << ")";
}

INSTANTIATE_TEST_SUITE_P(Shapes, UavHitObstacleTest, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) {
                             const HitCase& c = info.param;
                             const std::string shape = c.type == 0   ? "Square"
                                                       : c.type == 1 ? "Circle"
                                                       : c.type == 2 ? "Diamond"
                                                       : c.type < 0  ? "TypeMinus" + std::to_string(-c.type)
                                                                     : "Type" + std::to_string(c.type);
                             return shape + "Size" + std::to_string(c.size) + "At" + std::to_string(c.px) + "_" +
                                    std::to_string(c.py);
                         });

// The test is symmetric: a drone mirrored through the centre touches exactly
// when the original does, for every shape, over a whole neighbourhood.
TEST(UavHitObstacle, SymmetricAboutTheCentre) {
    for (int type = 0; type < 3; ++type) {
        const Obstacle o{400, 300, 51, type};
        for (int dx = -40; dx <= 40; ++dx)
            for (int dy = -40; dy <= 40; ++dy) {
                const bool hit = UavHitObstacle(400 + dx, 300 + dy, o);
                ASSERT_EQ(hit, UavHitObstacle(400 - dx, 300 - dy, o)) << type << " " << dx << " " << dy;
                ASSERT_EQ(hit, UavHitObstacle(400 + dy, 300 + dx, o)) << type << " " << dx << " " << dy;
            }
    }
}

// Far outside the field nothing overflows: no touch, no undefined behaviour.
TEST(UavHitObstacle, ExtremeCoordinatesDoNotTouch) {
    for (int type = 0; type < 3; ++type) {
        const Obstacle o{400, 300, 59, type};
        EXPECT_FALSE(UavHitObstacle(INT_MAX, INT_MAX, o)) << type;
        EXPECT_FALSE(UavHitObstacle(INT_MIN, INT_MIN, o)) << type;
        EXPECT_FALSE(UavHitObstacle(INT_MIN, 300, o)) << type;
    }
}

TEST(GetScaleMin, ReturnsTheSmallerArgument) {
    EXPECT_FLOAT_EQ(GetScaleMin(1.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(GetScaleMin(0.5f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(GetScaleMin(2.0f, 0.75f), 0.75f);
}

}  // namespace
