// Thumbnails in a private XDG_CACHE_HOME: the names every program computes, the PNG text
// chunks another tool reads, the cache's modes, fresh and stale entries, and the pictures
// themselves (reduced JPEG decoding, upright by EXIF, fitted into the box).
#include "io/mGDIpEx.h"
#include "io/mThumbnailCache.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;
using mTestFiles::cTempDir;
using mThumbnailCache::Size;

// Points the whole process at a cache folder for as long as the object lives. Two of them must not
// overlap: the first to end removes the variable for both.
struct cCacheHome {
    explicit cCacheHome(const std::string& path) { setenv("XDG_CACHE_HOME", path.c_str(), 1); }
    ~cCacheHome() { unsetenv("XDG_CACHE_HOME"); }
};

unsigned Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type and keeps the permission bits. After a failed stat the zeroed
    // struct gives 0, which matches none of the modes expected below.
    return st.st_mode & 07777;
}

// A W x H picture in four quadrants: red top left, green top right, blue bottom left, white
// bottom right.
void Quadrants(cDIB& dib, int w, int h) {
    // A failed ASSERT leaves this function but not the test that called it.
    ASSERT_TRUE(dib.Create(w, h, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool top = y < h / 2, left = x < w / 2;
            // Rows are stored from the bottom, so the picture's y = 0 goes to Row(h - 1).
            dib.Row(h - 1 - y)[x] =
                top ? (left ? 0xFF0000u : 0x00FF00u) : (left ? 0x0000FFu : 0xFFFFFFu);
        }
}

// 0xRRGGBB of the thumbnail's pixel, rows from the top.
std::uint32_t At(const cDIB& dib, int x, int y) {
    // The mask leaves out the top byte, which is no part of the colour.
    return dib.Row(dib.Height() - 1 - y)[x] & 0xFFFFFF;
}

// True when red, green and blue each differ by at most 24, which leaves room for JPEG loss and
// scaling.
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int(a >> s & 255) - int(b >> s & 255)) > 24) return false;
    return true;
}

TEST(ThumbnailCache, NamesAsEveryProgramComputesThem) {
    const cCacheHome cache("/cache");
    EXPECT_EQ(mThumbnailCache::CacheFolder(), "/cache/thumbnails");
    struct Case {
        const char* Path;
        const char* Uri;
    };
    // Slashes and marks such as & and = stay as they are, while a blank, #, %, ?, ; and brackets
    // are encoded, as is each byte of é. A program that encoded differently would hash another
    // name and miss the entry.
    const Case cases[] = {
        {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
        {"/home/ann/IMG 1.jpg", "file:///home/ann/IMG%201.jpg"},
        {"/a/b#c%d?e;f[g].jpg", "file:///a/b%23c%25d%3Fe%3Bf%5Bg%5D.jpg"},
        {"/a/!$&'()*+,-.:=@_~.jpg", "file:///a/!$&'()*+,-.:=@_~.jpg"},
        {"/caf\xC3\xA9.jpg", "file:///caf%C3%A9.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(mThumbnailCache::FileUri(c.Path), c.Uri);
    // The thumbnail standard's own example.
    EXPECT_EQ(mThumbnailCache::CachePath("file:///home/jens/photos/me.png", Size::Normal),
              "/cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
    // The same hash under another folder: the size is no part of the hashed text.
    EXPECT_EQ(mThumbnailCache::CachePath("file:///home/jens/photos/me.png", Size::Large),
              "/cache/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");
}

TEST(ThumbnailCache, WrittenOnceReadByAnotherToolMadeAgainWhenStale) {
    cTempDir dir;
    const cCacheHome cache(dir / "cache");
    cDIB pic;
    // Fitted into 128 x 128, the 600 x 400 picture becomes 128 wide and 400 * 128 / 600 = 85.3, so
    // 85 high.
    Quadrants(pic, 600, 400);
    std::string error;
    // The blank in the name takes the URI through percent-encoding on its way into the PNG chunk.
    const std::string photo = dir / "photo 1.jpg";
    ASSERT_TRUE(
        mGDIpEx::SaveDIBGDIp(pic, photo, mGDIpEx::kJPEG, 95, 24, 6, nullptr, nullptr, 24, error))
        << error;
    // A set modification time gives the ThumbMTime check below a known number.
    utimbuf times{1700000000, 1700000000};
    ASSERT_EQ(utime(photo.c_str(), &times), 0);

    cDIB thumb;
    // Starts as the opposite of what is expected, so Get has to set it.
    bool cached = true;
    ASSERT_TRUE(mThumbnailCache::Get(photo, Size::Normal, thumb, error, &cached)) << error;
    EXPECT_FALSE(cached);
    EXPECT_EQ(thumb.Width(), 128);
    EXPECT_EQ(thumb.Height(), 85);
    const std::string uri = mThumbnailCache::FileUri(photo);
    const std::string file = mThumbnailCache::CachePath(uri, Size::Normal);
    ASSERT_TRUE(fs::exists(file));
    // Thumbnails show private pictures, so the file is for its owner alone, and so are the
    // folders.
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Mode(dir / "cache/thumbnails"), 0700u);
    EXPECT_EQ(Mode(dir / "cache/thumbnails/normal"), 0700u);
    // Exactly one file, so no temporary one is left beside the thumbnail.
    EXPECT_EQ(mTestFiles::RegularFiles(dir / "cache/thumbnails/normal"), 1);

    // exiftool reads the chunks and the header as any other program would.
    const std::string seen = mTestFiles::Shell(
        "exiftool -q -s -S -ThumbURI -ThumbMTime -ImageWidth -ImageHeight -Warning '" + file + "'");
    // exiftool prints bare values in the order asked, one a line; a warning about the PNG would
    // add a line and fail the comparison.
    EXPECT_EQ(seen, uri + "\n1700000000\n128\n85\n") << seen;

    cDIB again;
    ASSERT_TRUE(mThumbnailCache::Get(photo, Size::Normal, again, error, &cached)) << error;
    EXPECT_TRUE(cached);
    // The sides are asserted first because the loop below would otherwise read outside a smaller
    // picture.
    ASSERT_EQ(again.Width(), 128);
    ASSERT_EQ(again.Height(), 85);
    for (int y = 0; y < 85; ++y)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(At(again, x, y), At(thumb, x, y)) << x << "," << y;

    // Changed since: made again and written over the stale one.
    times = {1700000100, 1700000100};
    ASSERT_EQ(utime(photo.c_str(), &times), 0);
    ASSERT_TRUE(mThumbnailCache::Get(photo, Size::Normal, again, error, &cached)) << error;
    EXPECT_FALSE(cached);
    // Asked of the file on disk, to show that the new thumbnail was stored and not just returned.
    EXPECT_NE(mTestFiles::Shell("exiftool -q -s -S -ThumbMTime '" + file + "'").find("1700000100"),
              std::string::npos);

    // Another file's thumbnail at this name is not this file's.
    ASSERT_TRUE(mThumbnailCache::Write(file, thumb, "file:///elsewhere.jpg", 1700000100, 1, error));
    // The time matches and the URI doesn't, so the URI alone must refuse it; the next line shows
    // the file itself is readable.
    EXPECT_FALSE(mThumbnailCache::ReadFresh(file, uri, 1700000100, again));
    EXPECT_TRUE(mThumbnailCache::ReadFresh(file, "file:///elsewhere.jpg", 1700000100, again));
}

TEST(ThumbnailCache, UprightFittedAndTheRightColours) {
    cTempDir dir;
    const cCacheHome cache(dir / "cache");
    cDIB pic;
    // 1600 x 1000 fits 128 as 128 x 80, and once turned it fits 256 as 160 x 256.
    Quadrants(pic, 1600, 1000);
    std::string error;
    const std::string jpeg = dir / "sideways.jpg", png = dir / "wide.png";
    ASSERT_TRUE(
        mGDIpEx::SaveDIBGDIp(pic, jpeg, mGDIpEx::kJPEG, 95, 24, 6, nullptr, nullptr, 24, error));
    // This sets just the tag; the stored pixels stay sideways, so the turn has to come from Make.
    ASSERT_EQ(
        std::system(("exiv2 -q -M'set Exif.Image.Orientation Short 6' '" + jpeg + "'").c_str()), 0);
    ASSERT_TRUE(
        mGDIpEx::SaveDIBGDIp(pic, png, mGDIpEx::kPNG, 90, 24, 6, nullptr, nullptr, 24, error));
    // The sides and corner colours expected as the picture is seen, after the turn.
    struct Case {
        std::string Path;
        Size S;
        int W, H;
        std::uint32_t TopLeft, TopRight, BottomLeft, BottomRight;
    };
    const Case cases[] = {
        // Orientation 6: turned a quarter clockwise to view, blue comes to the top left.
        {jpeg, Size::Large, 160, 256, 0x0000FF, 0xFF0000, 0xFFFFFF, 0x00FF00},
        {jpeg, Size::Normal, 80, 128, 0x0000FF, 0xFF0000, 0xFFFFFF, 0x00FF00},
        {png, Size::Normal, 128, 80, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        cDIB t;
        ASSERT_TRUE(mThumbnailCache::Make(c.Path, c.S, t, error)) << error;
        ASSERT_EQ(t.Width(), c.W) << c.Path;
        ASSERT_EQ(t.Height(), c.H) << c.Path;
        // With 3, these sample the corners three pixels in from each edge, well inside the
        // quadrants.
        const int r = c.W - 4, b = c.H - 4;
        EXPECT_TRUE(Near(At(t, 3, 3), c.TopLeft)) << c.Path << std::hex << At(t, 3, 3);
        EXPECT_TRUE(Near(At(t, r, 3), c.TopRight)) << c.Path << std::hex << At(t, r, 3);
        EXPECT_TRUE(Near(At(t, 3, b), c.BottomLeft)) << c.Path << std::hex << At(t, 3, b);
        EXPECT_TRUE(Near(At(t, r, b), c.BottomRight)) << c.Path << std::hex << At(t, r, b);
    }
    // A small picture is not enlarged; a file that is no picture gives a reason.
    cDIB small;
    Quadrants(small, 50, 20);
    ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(small, dir / "small.png", mGDIpEx::kPNG, 90, 24, 6, nullptr,
                                     nullptr, 24, error));
    cDIB t;
    ASSERT_TRUE(mThumbnailCache::Make(dir / "small.png", Size::Normal, t, error)) << error;
    EXPECT_EQ(t.Width(), 50);
    mTestFiles::WriteAll(dir / "junk.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
    // The segment claims 0x0102 = 258 bytes where the file has three.
    EXPECT_FALSE(mThumbnailCache::Get(dir / "junk.jpg", Size::Normal, t, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(mThumbnailCache::Get(dir.Path.string(), Size::Normal, t, error));
    // A grey JPEG whose frame claims 65000 x 65000: refused before anything is made.
    std::vector<std::uint8_t> huge = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    // The 64 entries of the quantisation table: with the length's 2 bytes and the table number
    // they make the 0x43 = 67 declared above.
    huge.insert(huge.end(), 64, 1);
    // The frame header gives both sides as 0xFD 0xE8 = 65000, over 4 billion pixels from a file of
    // about a hundred bytes.
    for (int b : {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0xFD, 0xE8, 0xFD, 0xE8, 0x01, 0x01, 0x11, 0x00,
                  0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xFF, 0xD9})
        huge.push_back(std::uint8_t(b));
    mTestFiles::WriteAll(dir / "huge.jpg", huge);
    // Emptied so that the message checked below can't be left over from an earlier failure.
    error.clear();
    EXPECT_FALSE(mThumbnailCache::Make(dir / "huge.jpg", Size::Normal, t, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

TEST(ThumbnailCache, ACamerasOwnThumbnailWhenItShowsTheWholePicture) {
    cTempDir dir;
    const cCacheHome cache(dir / "cache");
    cDIB pic, green;
    // 3:2, the shape an embedded thumbnail must share to count as the whole picture.
    Quadrants(pic, 1500, 1000);
    std::string error;
    struct Case {
        const char* Name;
        int ThumbW, ThumbH;
        bool Used; // else the picture itself, decoded
    };
    // 240 x 160 is 3:2 and larger than the 128 asked for. 160 x 120 has another shape, so it would
    // show bars or a crop, and 120 x 80 would have to be enlarged.
    const Case cases[] = {
        {"same shape", 240, 160, true},
        {"letterboxed 4:3", 160, 120, false},
        {"too small", 120, 80, false},
    };
    for (const Case& c : cases) {
        // exiv2 -it takes the thumbnail from the file with -thumb added to the photo's name, so
        // the two names belong together.
        const std::string photo = dir / "photo.jpg", thumb = dir / "photo-thumb.jpg";
        // Saved anew for each case, so no thumbnail from the case before is left in it.
        ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(pic, photo, mGDIpEx::kJPEG, 90, 24, 6, nullptr, nullptr,
                                         24, error));
        ASSERT_TRUE(green.Create(c.ThumbW, c.ThumbH, 0));
        for (int y = 0; y < c.ThumbH; ++y)
            for (int x = 0; x < c.ThumbW; ++x) green.Row(y)[x] = 0x00C000;
        ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(green, thumb, mGDIpEx::kJPEG, 90, 24, 6, nullptr, nullptr,
                                         24, error));
        ASSERT_EQ(std::system(("cd '" + dir.Path.string() + "' && exiv2 -q -it photo.jpg").c_str()),
                  0);
        cDIB t;
        ASSERT_TRUE(mThumbnailCache::Make(photo, Size::Normal, t, error)) << error;
        EXPECT_EQ(t.Width(), 128) << c.Name;
        EXPECT_EQ(t.Height(), 85) << c.Name;
        // 0x00C000 can't be confused with the picture's own green: 0xFF and 0xC0 are 63 apart and
        // Near allows 24. The corner check below is the reverse, red only when the picture itself
        // was decoded.
        EXPECT_EQ(Near(At(t, 64, 42), 0x00C000), c.Used) << c.Name << std::hex << At(t, 64, 42);
        EXPECT_EQ(Near(At(t, 3, 3), 0xFF0000), !c.Used) << c.Name;
    }
}

TEST(ThumbnailCache, DamagedCacheFilesAreNotTaken) {
    // A good thumbnail, then the same cut short and with random bytes in its chunks: taken
    // only with every pixel there (a file cut in its end chunk still holds them all), and
    // never read outside the file.
    cTempDir dir;
    cDIB pic;
    Quadrants(pic, 64, 40);
    std::string error;
    const std::string file = dir / "t.png", uri = "file:///p.jpg";
    ASSERT_TRUE(mThumbnailCache::Write(file, pic, uri, 7, 1, error)) << error;
    const std::vector<std::uint8_t> good = mTestFiles::ReadAll(file);
    cDIB t;
    // The whole file must be taken first, or the refusals below would prove nothing.
    ASSERT_TRUE(mThumbnailCache::ReadFresh(file, uri, 7, t));
    // Cuts at every seventh length, beginning with an empty file.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        mTestFiles::WriteAll(
            file, std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
        if (mThumbnailCache::ReadFresh(file, uri, 7, t)) {
            // A PNG's end chunk is 12 bytes: a length of zero, the type and the checksum, with no
            // pixels in it.
            EXPECT_GE(n, good.size() - 12) << n; // only the end chunk missing
            ASSERT_EQ(t.Width(), 64);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 64; ++x) ASSERT_EQ(At(t, x, y), At(pic, x, y)) << n;
        }
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> bad = good;
        // The 8-byte signature is spared; with that damaged the file would be no PNG at all, and
        // the chunks would go untested.
        for (int k = 0; k < 3; ++k) bad[8 + rng() % (bad.size() - 8)] = std::uint8_t(rng());
        mTestFiles::WriteAll(file, bad);
        // The result is left open, since a random byte may equal the one it replaces; what counts
        // is that the read comes back.
        mThumbnailCache::ReadFresh(file, uri, 7, t);
    }
}

} // namespace
