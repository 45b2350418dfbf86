#include <gtest/gtest.h>

#include "tests/playlist/KilledPlaylistSaves.h"
#include "tests/support/TempDir.h"

namespace korimba {
namespace {

// A few rounds of what the hardening benchmark does a thousand times.
TEST(PlaylistSaveKills, LeaveTheOldOrTheNewListAndNoTemporaryFileAfterTheNextSave) {
    testing::TempDir dir;
    testing::KilledPlaylistSaves saves(dir.Path());
    for (int round = 0; round < 40; ++round) saves.Round();
    EXPECT_EQ(saves.Damaged(), 0);
    EXPECT_EQ(saves.Leftovers(), 0);
}

}  // namespace
}  // namespace korimba
