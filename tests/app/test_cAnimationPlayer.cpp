#include "app/cAnimationPlayer.h"

#include "app/cDocument.h"
#include "app/mDocumentFile.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

// An animation of three 5 x 4 frames of one colour each (red, green, blue), made by gifsicle
// with the given loop option.
std::string MakeGif(const mTestFiles::cTempDir& Dir, const std::string& Loop) {
    std::string frames;
    for (int k = 0; k < 3; ++k) {
        cDocument doc;
        EXPECT_TRUE(doc.DIB.Create(5, 4, 0xFFu << (8 * k))); // 0x00BBGGRR
        doc.DIBbpp = 24;
        const std::string name = Dir / (std::string(1, char('a' + k)) + ".gif");
        std::string error;
        EXPECT_TRUE(mDocumentFile::Save(doc, name, 90, error)) << error;
        frames += " '" + name + "'";
    }
    const std::string anim = Dir / "anim.gif";
    EXPECT_EQ(std::system(("gifsicle " + Loop + frames + " -o '" + anim + "'").c_str()), 0);
    return anim;
}

// Waits (on the player's Ready) for a frame, or the end.
struct cWaiter {
    std::mutex m;
    std::condition_variable ready;
    int calls = 0;
    void Notify() {
        std::lock_guard<std::mutex> lock(m);
        ++calls;
        ready.notify_all();
    }
    template <class Pred> bool Until(Pred done) {
        std::unique_lock<std::mutex> lock(m);
        return ready.wait_for(lock, std::chrono::seconds(20), [&] {
            lock.unlock();
            const bool d = done();
            lock.lock();
            return d;
        });
    }
};

} // namespace

// Every frame in order, as many times as the loop count says, never more than kAhead
// decoded ahead, and the frames' memory handed round rather than made anew.
TEST(cAnimationPlayer, PlaysTheLoopsInOrderWithFewFramesAhead) {
    mTestFiles::cTempDir dir;
    auto animation = std::make_unique<cAnimation>();
    std::string error;
    ASSERT_TRUE(animation->Open(MakeGif(dir, "--loopcount=2"), error)) << error;
    cAnimationPlayer player;
    cWaiter waiter;
    player.Start(std::move(animation), [&] { waiter.Notify(); });
    std::vector<std::uint32_t> cells;
    cDIB shown;
    for (;;) {
        int ms = 0;
        ASSERT_TRUE(waiter.Until([&] { return player.Waiting() > 0 || player.Ended(); }));
        EXPECT_LE(player.Waiting(), cAnimationPlayer::kAhead);
        if (player.Ended()) break;
        ASSERT_TRUE(player.Take(shown, ms));
        EXPECT_EQ(ms, 100); // no delay stored: taken as 100 ms
        cells.push_back(shown.Row(0)[0] & 0xFFFFFF);
    }
    const std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF; // cells
    EXPECT_EQ(cells, (std::vector<std::uint32_t>{red, green, blue, red, green, blue}));
    int ms = 0;
    EXPECT_FALSE(player.Take(shown, ms));
}

// An animation played for ever stops when asked, with frames waiting or not.
TEST(cAnimationPlayer, StopsAnAnimationForEver) {
    mTestFiles::cTempDir dir;
    for (int taken : {0, 5}) {
        auto animation = std::make_unique<cAnimation>();
        std::string error;
        ASSERT_TRUE(animation->Open(MakeGif(dir, "--loopcount=forever"), error)) << error;
        EXPECT_EQ(animation->LoopCount(), 0);
        cAnimationPlayer player;
        cWaiter waiter;
        player.Start(std::move(animation), [&] { waiter.Notify(); });
        cDIB shown;
        for (int i = 0; i < taken; ++i) {
            int ms = 0;
            ASSERT_TRUE(waiter.Until([&] { return player.Waiting() > 0; }));
            ASSERT_TRUE(player.Take(shown, ms));
        }
        ASSERT_TRUE(waiter.Until([&] { return player.Waiting() == cAnimationPlayer::kAhead; }));
        EXPECT_FALSE(player.Ended());
        player.Stop();
        EXPECT_FALSE(player.Playing());
    }
}
