// The recent-files list: newest first, no repeats, eight at most, only names the settings
// file keeps as they are.
#include "app/mRecentFiles.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::string>;

TEST(RecentFiles, NewestFirstWithoutRepeatsEightAtMost) {
    List list;
    // Ten names are added, so the two oldest, 1 and 2, fall off the end and 10 down to 3 remain.
    for (int i = 1; i <= 10; ++i) mRecentFiles::Add(list, "/p/" + std::to_string(i) + ".jpg");
    EXPECT_EQ(list, (List{"/p/10.jpg", "/p/9.jpg", "/p/8.jpg", "/p/7.jpg", "/p/6.jpg", "/p/5.jpg",
                          "/p/4.jpg", "/p/3.jpg"}));
    mRecentFiles::Add(list, "/p/5.jpg"); // opened again: to the top, not twice
    EXPECT_EQ(list.front(), "/p/5.jpg");
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(std::count(list.begin(), list.end(), "/p/5.jpg"), 1);
    mRecentFiles::Remove(list, "/p/9.jpg");
    EXPECT_EQ(list, (List{"/p/5.jpg", "/p/10.jpg", "/p/8.jpg", "/p/7.jpg", "/p/6.jpg", "/p/4.jpg",
                          "/p/3.jpg"}));
}

TEST(RecentFiles, NamesTheSettingsWouldChangeAreNotListed) {
    // 260 bytes with the slash, one more than the 259 that a settings value is cut to when read;
    // the 259 byte name below is still listed.
    const std::string tooLong = "/" + std::string(259, 'a');
    // A line break can't be stored and a blank at the end is trimmed on reading, so such a name
    // would not come back as it was.
    for (const std::string& bad :
         {std::string(""), std::string("relative.jpg"), tooLong, std::string("/a\nb.jpg"),
          std::string("/trailing.jpg "), std::string("/quoted.jpg\"")}) {
        List list{"/p/1.jpg"};
        mRecentFiles::Add(list, bad);
        EXPECT_EQ(list, List{"/p/1.jpg"}) << bad;
    }
    EXPECT_TRUE(mRecentFiles::Listable("/" + std::string(258, 'a')));
    EXPECT_TRUE(mRecentFiles::Listable("/p/ spaced name.jpg"));
    // Of eleven names the relative one and the second /a.jpg are dropped, the order is kept, and
    // the ninth left, /i, goes over the limit of eight.
    EXPECT_EQ(mRecentFiles::Cleaned({"/a.jpg", "x.jpg", "/a.jpg", "/b.jpg", "/c", "/d", "/e", "/f",
                                     "/g", "/h", "/i"}),
              (List{"/a.jpg", "/b.jpg", "/c", "/d", "/e", "/f", "/g", "/h"}));
}

} // namespace
