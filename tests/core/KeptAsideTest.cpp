/*
 * The same damaged file is set aside four times, by moving it and by writing its bytes in turn,
 * and each copy must keep its contents under a name no other copy has.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/AtomicFile.h"
#include "core/KeptAside.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

TEST(KeptAside, EveryCopyGetsANameOfItsOwn) {
    qftest::TempDir dir;
    const fs::path file = dir / "Cull.json";
    std::set<fs::path> kept;
    for (int i = 0; i < 4; ++i) {
        const std::string bytes = "{broken " + std::to_string(i);
        // Bytes differ per round, so a copy that landed on an earlier one would show.
        writeFileAtomically(file, bytes);
        const auto moved = i % 2 ? std::optional<fs::path>(keptAside::write(file, bytes)) : keptAside::move(file);
        ASSERT_TRUE(moved);
        EXPECT_EQ(readFile(*moved), bytes);
        kept.insert(*moved);
    }
    EXPECT_EQ(kept.size(), 4u);
    EXPECT_TRUE(kept.count(dir / "Cull.unreadable.json"));
    // Nothing to move gives an empty optional.
    EXPECT_FALSE(keptAside::move(dir / "missing.json"));
}
