// The cut-outs of the faces offered for a person search.
#include <gtest/gtest.h>

#include "engine/analysis/FaceTiles.h"
#include "support/TestData.h"

using namespace qf;

TEST(FaceTiles, CutRectEnlargesAndClipsToThePicture) {
    struct Case {
        vision::NormRect box;
        QRect cut;
    };
    for (const Case& c : {
             Case{{0.5, 0.25, 0.25, 0.25}, QRect(850, 425, 800, 400)},
             Case{{0.0, 0.25, 0.25, 0.25}, QRect(0, 425, 650, 400)},    // at the left edge: less margin there
             Case{{0.9, 0.9, 0.2, 0.2}, QRect(1680, 0, 320, 160)},      // past the top right corner
             Case{{1.5, 0.5, 0.1, 0.1}, QRect()},                       // wholly outside: nothing to cut
         })
        EXPECT_EQ(FaceTiles::cutRect(c.box, 2000, 1000), c.cut) << c.box.x << "," << c.box.y;
}

TEST(FaceTiles, TheAstronautOffersOneFace) {
    QF_SHARED_FILE_OR_SKIP(face, "faces/astronaut.png");
    const std::vector<FaceTile> tiles = FaceTiles::fromFile(face);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_GT(tiles[0].image.width(), 64);
    EXPECT_TRUE(FaceTiles::fromFile(face.parent_path() / "missing.png").empty());
}
