/*
 * Maps game file names that use backslashes and any letter case onto files that exist.
 * resolve_path returns the name as given when it exists; otherwise it rebuilds the name one
 * component at a time through find_component. open_game_file and replace_file both use the
 * resolved name.
 */
#include "shell/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Finds component in dir ignoring ASCII case; exact matches win.
bool find_component(const std::string& dir, const std::string& component, std::string* found)
{
    std::string base = dir.empty() ? "." : dir;
    // The exact name is tried with stat before any scan, so it wins over a case-insensitive match
    // listed earlier in the directory.
    if (exists((dir.empty() ? "" : dir + "/") + component)) {
        *found = component;
        return true;
    }
    DIR* d = opendir(base.c_str());
    if (!d)
        return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, component.c_str()) == 0) {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

}  // namespace

std::string resolve_path(const char* name)
{
    std::string path(name ? name : "");
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || exists(path))
        return path;

    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    // Empty components from doubled or trailing slashes are skipped. Data\Jump.raw becomes
    // Data/Jump.raw; if that is missing, Data is looked up in . and found as data, then Jump.raw
    // is looked up in data and found as jump.raw.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        std::string component = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!component.empty()) {
            std::string dir = result;
            if (dir.size() > 1 && dir.back() == '/')
                dir.pop_back();
            std::string found;
            // A missing component is kept so the rest of the path is still built; its directory
            // then fails to open, and the later names stay as given.
            if (!find_component(dir, component, &found))
                found = component;  // not there: keep the name as given
            if (!result.empty() && result.back() != '/')
                result += '/';
            result += found;
        }
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return result;
}

FILE* open_game_file(const char* name, const char* mode)
{
    return fopen(resolve_path(name).c_str(), mode);
}

bool replace_file(const char* name, const void* data, size_t size, std::string* error)
{
    std::string target = resolve_path(name);
    std::string temp = target + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
        if (error)
            *error = strerror(errno);
        return false;
    }
    // A zero size skips fwrite. fclose runs even after a failure to release the stream, and any
    // failure removes the temporary file, leaving the old target untouched.
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    int write_errno = errno;
    if (fflush(f) != 0) {
        ok = false;
        write_errno = errno;
    }
    if (ok && fsync(fileno(f)) != 0) {
        ok = false;
        write_errno = errno;
    }
    if (fclose(f) != 0 && ok) {
        ok = false;
        write_errno = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        write_errno = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        if (error)
            *error = strerror(write_errno);
    }
    return ok;
}
