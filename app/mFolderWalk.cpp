/*
 * Lists a folder's picture files in natural order and finds the one next to a given name.
 * PictureFiles filters by name and file type, then sorts with NaturalCompare; Neighbour searches
 * that list by halving, which works only while it uses the same comparison. The folder is read
 * afresh on every call, so files added or removed in between are taken into account.
 */
#include "app/mFolderWalk.h"

#include "io/mFormats.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// "a.jpg" gives ".", "/a.jpg" gives "/" and "/x/a.jpg" gives "/x".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

} // namespace

// Returns 0 only for identical strings, so different names have a fixed order and Neighbour can't
// skip one as a duplicate.
int mFolderWalk::NaturalCompare(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    int zeros = 0; // which side had more leading zeros in an equal number, first seen
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t i0 = i, j0 = j;
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            const std::size_t is = i, js = j;
            while (i < a.size() && IsDigit(a[i])) ++i;
            while (j < b.size() && IsDigit(b[j])) ++j;
            const std::size_t la = i - is, lb = j - js;
            // With leading zeros gone, the longer run is the larger number, and runs of equal
            // length compare digit by digit. No number is converted, so a run of any length can't
            // overflow.
            if (la != lb) return la < lb ? -1 : 1;
            if (const int c = a.compare(is, la, b, js, lb); c != 0) return c;
            // Only remembered, since later text outranks it: "a01b" sorts before "a1c", though
            // "a1" sorts before "a01".
            if (zeros == 0 && (is - i0) != (js - j0)) zeros = (is - i0) < (js - j0) ? -1 : 1;
            continue;
        }
        const char ca = Lower(a[i]), cb = Lower(b[j]);
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        ++i, ++j;
    }
    // One name has run out: the one with characters left sorts last.
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    if (zeros != 0) return zeros;
    return a.compare(b);
}

bool mFolderWalk::IsPictureName(const std::string& Name) {
    // The dot test also drops the "." and ".." entries.
    if (Name.empty() || Name[0] == '.') return false;
    const mFormats::cFormat* f = mFormats::FromName(Name);
    return f && mFormats::Readable(*f);
}

std::vector<std::string> mFolderWalk::PictureFiles(const std::string& Folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(Folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        if (!IsPictureName(entry->d_name)) continue;
        // The root folder already ends in a slash, so it adds no prefix of its own.
        const std::string path = (Folder == "/" ? "" : Folder) + "/" + entry->d_name;
        struct stat st;
        // stat follows links, so a link to a regular file counts, while a broken link fails and is
        // left out.
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return NaturalCompare(x, y) < 0; });
    for (std::string& n : names) n = (Folder == "/" ? "" : Folder) + "/" + n;
    return names;
}

// Among img1, img2 and img10, img2 leads forward to img10 and back to img1. A Direction of 0 goes
// back as well.
std::string mFolderWalk::Neighbour(const std::string& sFilename, int Direction) {
    const std::vector<std::string> files = PictureFiles(FolderOf(sFilename));
    const std::string name = NameOf(sFilename);
    const auto before = [](const std::string& path, const std::string& n) {
        return NaturalCompare(NameOf(path), n) < 0;
    };
    const auto after = [](const std::string& n, const std::string& path) {
        return NaturalCompare(n, NameOf(path)) < 0;
    };
    if (Direction > 0) {
        const auto it = std::upper_bound(files.begin(), files.end(), name, after);
        return it == files.end() ? std::string() : *it;
    }
    // lower_bound stops at the first name not before this one, so the element ahead of it is the
    // predecessor whether or not the file still exists.
    const auto it = std::lower_bound(files.begin(), files.end(), name, before);
    return it == files.begin() ? std::string() : *(it - 1);
}
