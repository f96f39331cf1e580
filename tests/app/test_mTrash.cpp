// The trash in a private XDG_DATA_HOME and in a volume's own trash (a temporary folder taken
// as the volume's top): what lands in files/ and info/, clashing names, restoring, and the
// folders another user could have planted, which are never used.
#include "app/mTrash.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mTestFiles::cTempDir;

// lstat looks at the name itself, so a link would not show its target's mode. The mask drops the
// file type and keeps the permissions with the sticky and set-id bits.
unsigned Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// XDG_DATA_HOME set for the test's life.
struct cDataHome {
    // The old value is copied before setenv, which may overwrite the text getenv points to. Had
    // tells an unset variable from an empty one, so the destructor can put either back. The object
    // needs a name in the test: a temporary would undo the change at once.
    explicit cDataHome(const std::string& path) {
        if (const char* v = std::getenv("XDG_DATA_HOME")) Old = v, Had = true;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~cDataHome() { Had ? setenv("XDG_DATA_HOME", Old.c_str(), 1) : unsetenv("XDG_DATA_HOME"); }
    std::string Old;
    bool Had = false;
};

// The real user id as text, as it ends a volume's trash folder name.
const std::string uid = std::to_string(getuid());

// "2027-01-03T18:47:29" and a line end: the date and time, local, within a minute of now.
bool LocalTime(const std::string& Text) {
    // strptime returns the first character it did not use, which has to be the line end. It also
    // accepts numbers without leading zeros, so the length is checked too: 19 characters and the
    // line end make 20.
    std::tm t{};
    const char* end = strptime(Text.c_str(), "%Y-%m-%dT%H:%M:%S", &t);
    if (!end || std::string(end) != "\n" || Text.size() != 20) return false;
    // Lets mktime work out whether summer time applies; a fixed 0 could put the time an hour off.
    t.tm_isdst = -1;
    return std::abs(std::difftime(std::time(nullptr), std::mktime(&t))) < 60;
}

TEST(Trash, HomeTrashHoldsTheFileAndWhereItWas) {
    cTempDir dir;
    const cDataHome data(dir / "data");
    // The blank and the percent sign show where names are escaped: in the Path entry they become
    // %20 and %25, while the names in files/ and info/ keep them as they are.
    const std::string photo = dir / "Photos/IMG 1 %.jpg";
    mTestFiles::WriteText(photo, "first");
    EXPECT_EQ(mTrash::HomeTrash(), dir / "data/Trash");

    mTrash::cTrashed item;
    std::string error;
    ASSERT_EQ(mTrash::MoveToTrash(photo, item, error), mTrash::Result::Done) << error;
    EXPECT_FALSE(fs::exists(photo));
    EXPECT_EQ(item.Original, photo);
    EXPECT_EQ(item.Name, "IMG 1 %.jpg");
    EXPECT_EQ(mTestFiles::ReadText(dir / "data/Trash/files/IMG 1 %.jpg"), "first");
    const std::string info = mTestFiles::ReadText(dir / "data/Trash/info/IMG 1 %.jpg.trashinfo");
    // The temporary folder's path is put in unescaped, so it must hold no character that needs
    // escaping.
    const std::string head =
        "[Trash Info]\nPath=" + dir.Path.string() + "/Photos/IMG%201%20%25.jpg\nDeletionDate=";
    ASSERT_EQ(info.substr(0, head.size()), head) << info;
    EXPECT_TRUE(LocalTime(info.substr(head.size()))) << info;
    // Nothing existed before the first move, not even the data folder, so these modes are the ones
    // the trash gave.
    for (const char* f : {"data", "data/Trash", "data/Trash/files", "data/Trash/info"})
        EXPECT_EQ(Mode(dir / f), 0700u) << f;
    EXPECT_EQ(Mode(dir / "data/Trash/info/IMG 1 %.jpg.trashinfo"), 0600u);

    // The same name again, from the same folder: numbered, nothing replaced.
    mTestFiles::WriteText(photo, "second");
    mTrash::cTrashed again;
    ASSERT_EQ(mTrash::MoveToTrash(photo, again, error), mTrash::Result::Done) << error;
    // The number goes before the extension, so the file keeps its type. The info file takes the
    // same new name, which ties the two together.
    EXPECT_EQ(again.Name, "IMG 1 %.2.jpg");
    EXPECT_EQ(mTestFiles::ReadText(dir / "data/Trash/files/IMG 1 %.2.jpg"), "second");
    EXPECT_EQ(mTestFiles::ReadText(dir / "data/Trash/files/IMG 1 %.jpg"), "first");
    EXPECT_TRUE(fs::exists(dir / "data/Trash/info/IMG 1 %.2.jpg.trashinfo"));

    // Restore puts the first back, not over a file that stands there now.
    mTestFiles::WriteText(photo, "new");
    // A refused restore must leave both the trashed file and item usable, since the same item is
    // restored further down once the place is free.
    EXPECT_FALSE(mTrash::Restore(item, error));
    EXPECT_NE(error.find("another file"), std::string::npos) << error;
    EXPECT_EQ(mTestFiles::ReadText(photo), "new");
    fs::remove(photo);
    ASSERT_TRUE(mTrash::Restore(item, error)) << error;
    EXPECT_EQ(mTestFiles::ReadText(photo), "first");
    EXPECT_FALSE(fs::exists(dir / "data/Trash/info/IMG 1 %.jpg.trashinfo"));
    // The first restore has removed the info file and moved the file out, so nothing is left to
    // restore.
    EXPECT_FALSE(mTrash::Restore(item, error)); // once only
}

TEST(Trash, RelativeNamesAndLinksAreTrashedThemselves) {
    cTempDir dir;
    const cDataHome data(dir / "data");
    mTestFiles::WriteText(dir / "pics/a.jpg", "a");
    fs::create_symlink(dir / "pics/a.jpg", dir / "pics/link.jpg");
    const std::string old = fs::current_path();
    fs::current_path(dir / "pics");
    mTrash::cTrashed item;
    std::string error;
    const mTrash::Result r = mTrash::MoveToTrash("link.jpg", item, error);
    // The current folder belongs to the whole process. It is set back before the assertion, which
    // could leave the test early and let dir be removed while it is still current.
    fs::current_path(old);
    ASSERT_EQ(r, mTrash::Result::Done) << error;
    // The relative name is made absolute without following the link; its target stays where it
    // was.
    EXPECT_EQ(item.Original, dir / "pics/link.jpg");
    EXPECT_TRUE(fs::is_symlink(dir / "data/Trash/files/link.jpg"));
    EXPECT_EQ(mTestFiles::ReadText(dir / "pics/a.jpg"), "a");
    // Folders and missing files give Failed, which is kept apart from NoTrash, the answer when
    // there is no usable trash folder.
    EXPECT_EQ(mTrash::MoveToTrash(dir / "pics", item, error), mTrash::Result::Failed);
    EXPECT_EQ(mTrash::MoveToTrash(dir / "pics/none.jpg", item, error), mTrash::Result::Failed);
}

TEST(Trash, AVolumesOwnTrash) {
    struct Case {
        const char* Name;
        bool SharedTrash;      // an administrator's .Trash with the sticky bit
        const char* TrashedTo; // the trash folder under the top, relative
    };
    // The user id completes the last column: for user 1000 these are ".Trash-1000" beside the
    // files and ".Trash/1000" inside the shared folder.
    const Case cases[] = {
        {"no .Trash", false, ".Trash-"},
        {"shared .Trash", true, ".Trash/"},
    };
    for (const Case& c : cases) {
        cTempDir top;
        const std::string photo = top / "DCIM/100/P 1.jpg";
        mTestFiles::WriteText(photo, "p");
        if (c.SharedTrash) {
            fs::create_directory(top / ".Trash");
            // Set with chmod, because a newly made folder has no sticky bit and the umask may take
            // away write permission.
            chmod((top / ".Trash").c_str(), 01777);
        }
        mTrash::cTrashed item;
        std::string error;
        ASSERT_EQ(mTrash::MoveToVolumeTrash(photo, top.Path.string(), item, error),
                  mTrash::Result::Done)
            << c.Name << ": " << error;
        const std::string trash = top / (c.TrashedTo + uid);
        EXPECT_EQ(item.Trash, trash) << c.Name;
        EXPECT_EQ(mTestFiles::ReadText(trash + "/files/P 1.jpg"), "p") << c.Name;
        // In a volume's trash the path is relative to the top, so it still holds when the volume
        // is mounted elsewhere. The home trash above has the absolute path.
        EXPECT_NE(mTestFiles::ReadText(trash + "/info/P 1.jpg.trashinfo")
                      .find("\nPath=DCIM/100/P%201.jpg\n"),
                  std::string::npos)
            << c.Name;
        EXPECT_EQ(Mode(trash), 0700u) << c.Name;
        // Restoring has to join the relative path to the top again to find the old place.
        ASSERT_TRUE(mTrash::Restore(item, error)) << error;
        EXPECT_EQ(mTestFiles::ReadText(photo), "p");
    }
}

TEST(Trash, PlantedFoldersAreNeverUsed) {
    struct Case {
        const char* Name;
        void (*Plant)(const cTempDir& top); // what someone made before we trash
    };
    // Each Plant prepares the top folder before the move. The lambdas need no capture, as uid is
    // at namespace level, and so fit the plain function pointer.
    const Case cases[] = {
        {".Trash-uid a link",
         [](const cTempDir& top) {
             fs::create_directory(top / "catch");
             fs::create_directory_symlink(top / "catch", top / (".Trash-" + uid));
         }},
        {".Trash-uid writable by others",
         [](const cTempDir& top) {
             fs::create_directory(top / (".Trash-" + uid));
             // chmod and not the creation mode, from which the umask would usually take the write
             // permission for others.
             chmod((top / (".Trash-" + uid)).c_str(), 0777);
         }},
        {"files a link",
         [](const cTempDir& top) {
             // The outer folder is in order here and the link sits one level down, so files has to
             // be checked for itself.
             fs::create_directories(top / (".Trash-" + uid));
             fs::create_directory(top / "catch");
             fs::create_directory_symlink(top / "catch", top / (".Trash-" + uid + "/files"));
         }},
        {".Trash-uid someone else's",
         [](const cTempDir& top) {
             fs::create_directory(top / (".Trash-" + uid));
             // Root can hand the folder to another user id. Without that right the folder is made
             // writable by the group instead, so an ordinary run covers this rule and not the
             // owner check.
             if (getuid() == 0)
                 chown((top / (".Trash-" + uid)).c_str(), 4321, 4321);
             else
                 chmod((top / (".Trash-" + uid)).c_str(), 0775); // can't give it away
         }},
    };
    for (const Case& c : cases) {
        cTempDir top;
        const std::string photo = top / "P.jpg";
        mTestFiles::WriteText(photo, "p");
        c.Plant(top);
        // A .Trash without the sticky bit is no shared trash either.
        fs::create_directory(top / ".Trash");
        // Both places are now unusable, which makes NoTrash the expected result. Had this .Trash
        // been accepted, the file would have gone there and the result would be Done.
        chmod((top / ".Trash").c_str(), 0777);
        mTrash::cTrashed item;
        std::string error;
        EXPECT_EQ(mTrash::MoveToVolumeTrash(photo, top.Path.string(), item, error),
                  mTrash::Result::NoTrash)
            << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
        // Without a trash the file stays in place; it is neither deleted nor moved to where a link
        // leads.
        EXPECT_EQ(mTestFiles::ReadText(photo), "p") << c.Name;
        EXPECT_FALSE(fs::exists(top / "catch/P.jpg")) << c.Name;
        EXPECT_TRUE(fs::is_empty(top / ".Trash")) << c.Name;
    }
    // The home trash planted the same way.
    cTempDir dir;
    const cDataHome data(dir / "data");
    fs::create_directories(dir / "data");
    fs::create_directory(dir / "catch");
    // Trash itself is the link here, under a data folder that is an ordinary one.
    fs::create_directory_symlink(dir / "catch", dir / "data/Trash");
    mTestFiles::WriteText(dir / "P.jpg", "p");
    mTrash::cTrashed item;
    std::string error;
    EXPECT_EQ(mTrash::MoveToTrash(dir / "P.jpg", item, error), mTrash::Result::NoTrash);
    EXPECT_TRUE(fs::exists(dir / "P.jpg"));
    EXPECT_TRUE(fs::is_empty(dir / "catch"));
}

TEST(Trash, OnlyAnAbsoluteDataHomeCounts) {
    // A relative value would depend on the current folder, so it is ignored and the default below
    // HOME is used. The test asks for the name and moves nothing, so the real home trash is not
    // touched.
    const cDataHome data("relative/data");
    const char* home = std::getenv("HOME");
    EXPECT_EQ(mTrash::HomeTrash(), std::string(home ? home : "") + "/.local/share/Trash");
}

} // namespace
