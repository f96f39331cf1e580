#include "image/cPyramidBuilder.h"

#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

namespace {

using mTestFiles::RandomTrueColour;

// What a build's Done said: its generation and the thread it ran on.
struct cDone {
    unsigned Generation;
    std::thread::id Thread;
};

// Starts a build of Picture whose Done fulfils the returned future.
std::future<cDone> StartBuild(cPyramidBuilder& Builder, const cDIB& Picture, unsigned& Generation) {
    auto done = std::make_shared<std::promise<cDone>>();
    std::future<cDone> said = done->get_future();
    Generation = Builder.Start(Picture, [done](unsigned g) {
        done->set_value({g, std::this_thread::get_id()});
    });
    return said;
}

// Every level the same, to the bit, as those of a pyramid built here.
void ExpectLevelsOf(const cPyramid& Levels, const cDIB& Picture) {
    cPyramid want;
    ASSERT_TRUE(want.Build(Picture));
    ASSERT_EQ(Levels.Count(), want.Count());
    for (int k = 1; k <= want.Count(); ++k) {
        ASSERT_EQ(Levels.Level(k).Width(), want.Level(k).Width());
        ASSERT_EQ(Levels.Level(k).Height(), want.Level(k).Height());
        EXPECT_EQ(std::memcmp(Levels.Level(k).lpBits(), want.Level(k).lpBits(),
                              std::size_t(want.Level(k).Size())),
                  0)
            << "level " << k;
    }
}

} // namespace

// The levels are made on another thread, said done with the build's generation, and are the
// picture's pyramid.
TEST(cPyramidBuilder, BuildsTheLevelsOnAThreadOfItsOwn) {
    cDIB picture;
    RandomTrueColour(picture, 301, 203, 4);
    cPyramidBuilder builder;
    unsigned g = 0;
    const cDone done = StartBuild(builder, picture, g).get();
    EXPECT_EQ(done.Generation, g);
    EXPECT_NE(done.Thread, std::this_thread::get_id());
    const cPyramid* levels = builder.Finished(g);
    ASSERT_NE(levels, nullptr);
    ExpectLevelsOf(*levels, picture);
    EXPECT_FALSE(builder.Pending());
}

// A build that finished before a later Start, or a Stop, is never handed out, even when its
// Done had already been said; the later build's levels are those of the changed picture.
TEST(cPyramidBuilder, AStaleBuildIsNeverSeen) {
    cDIB picture;
    RandomTrueColour(picture, 130, 70, 1);
    cPyramidBuilder builder;
    unsigned first = 0, second = 0;
    StartBuild(builder, picture, first).get();
    EXPECT_TRUE(builder.Pending());
    builder.Stop(); // before the picture changes
    EXPECT_FALSE(builder.Pending());
    EXPECT_EQ(builder.Finished(first), nullptr);
    RandomTrueColour(picture, 130, 70, 2);
    const cDone done = StartBuild(builder, picture, second).get();
    EXPECT_EQ(done.Generation, second);
    EXPECT_NE(second, first);
    EXPECT_EQ(builder.Finished(first), nullptr);
    ASSERT_NE(builder.Finished(second), nullptr);
    ExpectLevelsOf(*builder.Finished(second), picture);
    builder.Stop();
    EXPECT_EQ(builder.Finished(second), nullptr);

    // Started again at once, a build is stopped (or done) and waited for: only the last counts.
    unsigned last = 0;
    for (int i = 0; i < 5; ++i) builder.Start(picture, {});
    StartBuild(builder, picture, last).get();
    ASSERT_NE(builder.Finished(last), nullptr);
    ExpectLevelsOf(*builder.Finished(last), picture);
}
