#include "app/cSlideshow.h"

#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// One picture every Seconds of the caller's clock; a pause keeps what was left of the wait.
TEST(cSlideshow, TimingFollowsTheClock) {
    cSlideshow show(4);
    EXPECT_FALSE(show.Running());
    EXPECT_EQ(show.Wait(0), -1);
    show.Start(100);
    EXPECT_TRUE(show.Running());
    EXPECT_DOUBLE_EQ(show.Wait(100), 4);
    EXPECT_DOUBLE_EQ(show.Wait(103.5), 0.5);
    EXPECT_EQ(show.Wait(104), 0);
    EXPECT_EQ(show.Wait(190), 0); // late: due at once, never negative
    show.Shown(104.25);
    EXPECT_DOUBLE_EQ(show.Wait(105.25), 3);
    show.TogglePause(105.25); // 3 s left
    EXPECT_TRUE(show.Paused());
    EXPECT_EQ(show.Wait(500), -1);
    show.TogglePause(500);
    EXPECT_FALSE(show.Paused());
    EXPECT_DOUBLE_EQ(show.Wait(500), 3);
    EXPECT_EQ(show.Wait(503), 0);
    show.SetSeconds(10);
    show.Shown(503);
    EXPECT_DOUBLE_EQ(show.Wait(503), 10);
    show.Stop();
    EXPECT_FALSE(show.Running());
    EXPECT_FALSE(show.Paused());
    EXPECT_EQ(show.Wait(503), -1);
    show.TogglePause(504); // stopped: nothing to pause
    EXPECT_FALSE(show.Paused());
}

// The folder walk's order, the first picture again after the last; files that are not
// pictures are passed over, and a folder of one picture has no next.
TEST(cSlideshow, NextGoesRoundTheFolder) {
    mTestFiles::cTempDir dir;
    const std::string d = dir.Path.string();
    for (const char* name : {"img10.png", "img2.jpg", "notes.txt", "img1.bmp", ".hidden.png"})
        std::ofstream(d + "/" + name) << "x";
    EXPECT_EQ(cSlideshow::Next(d + "/img1.bmp"), d + "/img2.jpg");
    EXPECT_EQ(cSlideshow::Next(d + "/img2.jpg"), d + "/img10.png");
    EXPECT_EQ(cSlideshow::Next(d + "/img10.png"), d + "/img1.bmp");
    EXPECT_EQ(cSlideshow::Next(d + "/gone.png"), d + "/img1.bmp"); // where it would stand
    EXPECT_EQ(cSlideshow::Next("untitled"), "");
    mTestFiles::cTempDir single;
    std::ofstream(single / "only.png") << "x";
    EXPECT_EQ(cSlideshow::Next(single / "only.png"), "");
}
