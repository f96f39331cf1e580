#include "app/mINI.h"

#include "image/cAtomicFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    // Blank text has to leave here, as substr throws for a start of npos.
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded; the bytes of other UTF-8 characters must match exactly, whatever
        // the locale.
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The file's lines; false when it is there but can't be read (not a regular file, no
// permission, a read error). A missing file has no lines.
bool ReadLines(const std::string& sFile, std::vector<std::string>& lines) {
    lines.clear();
    // Without blocking: a pipe at the name is refused, not waited on.
    const int fd = open(sFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat st;
    std::string text;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (char chunk[4096]; ok;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        text.append(chunk, std::size_t(got));
    }
    close(fd);
    if (!ok) return false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// "[name]" gives name; false for other lines.
bool SectionOf(const std::string& line, std::string& name) {
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const std::size_t close = t.find(']');
    if (close == std::string::npos) return false;
    // Text after the bracket is ignored: "[Forms] x" still names Forms.
    name = Trim(t.substr(1, close - 1));
    return true;
}

// "key=value" gives key; false for other lines (comments, blanks).
bool KeyOf(const std::string& line, std::string& key) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    // The first "=" divides the line, so "a=b=c" has the key a and, in ReadINI, the value "b=c".
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    return true;
}

// Where a key stands: the section's first line index (or npos) and the key's line (or npos).
struct cPlace {
    std::size_t Section = std::string::npos;
    std::size_t Key = std::string::npos;
    std::size_t SectionEnd = 0; // one past the section's header or its last key
};

cPlace Find(const std::vector<std::string>& lines, const std::string& Section,
            const std::string& Key) {
    cPlace p;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (SectionOf(lines[i], name)) {
            if (inside) break; // the first section of that name is the one that counts
            inside = SameName(name, Section);
            if (inside) p.Section = i, p.SectionEnd = i + 1;
            continue;
        }
        if (!inside) continue;
        std::string key;
        if (!KeyOf(lines[i], key)) continue;
        // Blank lines and comments don't move the end, so a new key goes right below the last one:
        // for "[A]", "x=1", a blank line and "[B]" it is 2.
        p.SectionEnd = i + 1;
        if (p.Key == std::string::npos && SameName(key, Key)) p.Key = i;
    }
    return p;
}

std::string CutValue(std::string v) {
    // Trimmed before the quotes go, so blanks inside the quotes are kept. A lone quote character
    // stays, as a pair needs two.
    v = Trim(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.size() > mINI::kMaxValue) {
        // v[n] is the first byte to be cut off. While it is a UTF-8 continuation byte the cut
        // would split a character, so n steps back to the lead byte: a character in bytes 258 to
        // 260 leaves 258 bytes.
        std::size_t n = mINI::kMaxValue;
        while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n;
        v.resize(n);
    }
    return v;
}

// Starts past a leading "/" and makes each parent in turn: "/a/b/c.ini" gives "/a", then "/a/b".
// mkdir simply fails for a folder that exists, and new ones are open to their owner only.
void MakeFolderOf(const std::string& sFile) {
    for (std::size_t slash = sFile.find('/', 1); slash != std::string::npos;
         slash = sFile.find('/', slash + 1))
        mkdir(sFile.substr(0, slash).c_str(), 0700);
}

} // namespace

std::string mINI::ReadINI(const std::string& sFile, const std::string& Section,
                          const std::string& Key, const std::string& Default) {
    std::vector<std::string> lines;
    ReadLines(sFile, lines);
    const cPlace p = Find(lines, Section, Key);
    if (p.Key == std::string::npos) return CutValue(Default);
    const std::string& line = lines[p.Key];
    return CutValue(line.substr(line.find('=') + 1));
}

void mINI::WriteINI(const std::string& sFile, const std::string& Section, const std::string& Key,
                    const std::string& Value) {
    if (Value.find_first_of("\r\n") != std::string::npos) return;
    // A file that can't be read is never written: its other keys would be lost.
    std::vector<std::string> lines;
    if (!ReadLines(sFile, lines)) return;
    const cPlace p = Find(lines, Section, Key);
    const std::string entry = Key + "=" + Value;
    if (p.Key != std::string::npos)
        lines[p.Key] = entry;
    else if (p.Section != std::string::npos)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(p.SectionEnd), entry);
    else {
        lines.push_back("[" + Section + "]");
        lines.push_back(entry);
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    MakeFolderOf(sFile);
    cAtomicFile file;
    std::string error;
    if (file.Open(sFile, error)) {
        file.Write(text.data(), text.size());
        file.Commit(error);
    }
}

std::string mINI::AppFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    // readlink adds no terminating zero, so the length has to come from n.
    std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}
