/*
 * Maps the game's old-style file names onto a Linux file system and picks the folders they live
 * in. locate_game_folders fills the shared game_folders once, and game_file_path then sends data
 * names to data_dir and every other relative name to user_dir. resolve_path matches each component
 * in whatever letter case exists. Writers go through open_game_file or replace_game_file, which
 * first make the player's folder; replace_file moves a finished temporary file into place.
 */
#include "base/files.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/notice.h"
#include "install_layout.h"

// An empty folder means the working directory, since joined leaves the name unprefixed.
GameFolders game_folders;

namespace {

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Finds component in dir ignoring ASCII case; exact matches win.
bool find_component(const std::string& dir, const std::string& component, std::string* found)
{
    // Before any folder has been built, a component is looked up in the working directory. The
    // exact spelling is tried with stat first, so it wins over any other case; otherwise the first
    // case-insensitive entry in directory order is taken.
    std::string base = dir.empty() ? "." : dir;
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
    // A null name becomes the empty path, which comes back unchanged.
    std::string path(name ? name : "");
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // A path that exists as written costs one stat and no directory scans. "Data\Jump.raw" becomes
    // "Data/Jump.raw"; if that is missing, the walk may find "data" and then "JUMP.RAW", giving
    // "data/JUMP.RAW".
    if (path.empty() || exists(path))
        return path;

    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    // Empty components from doubled or trailing slashes are dropped. Once a component is missing,
    // later ones are kept as given, since opendir on a missing folder fails.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        std::string component = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!component.empty()) {
            std::string dir = result;
            if (dir.size() > 1 && dir.back() == '/')
                dir.pop_back();
            std::string found;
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

namespace {

std::string joined(const std::string& dir, const std::string& name)
{
    return dir.empty() ? name : dir + "/" + name;
}

// data.lzs and Data\... in any letter case and with either separator.
bool is_data_name(const char* name)
{
    return strcasecmp(name, "data.lzs") == 0 ||
           (strncasecmp(name, "data", 4) == 0 && (name[4] == '\\' || name[4] == '/'));
}

// The player's folder and any missing folder above it, each made private
// to the player as the XDG rules ask. False, with the reason, when one
// cannot be made (a read-only parent).
bool make_player_dir(std::string* error = nullptr)
{
    const std::string& dir = game_folders.user_dir;
    // Each prefix up to the next slash is made in turn, shallowest first. An empty user_dir means
    // the working directory, and nothing is made.
    for (size_t pos = 1; !dir.empty(); pos++) {
        pos = dir.find('/', pos);
        std::string part = dir.substr(0, pos);
        if (!exists(part) && mkdir(part.c_str(), 0700) != 0) {
            if (error)
                *error = "cannot make the folder " + part + ": " + strerror(errno);
            return false;
        }
        if (pos == std::string::npos)
            break;
    }
    return true;
}

// Any w, a or + counts, so "r+" also makes the player's folder.
bool writes(const char* mode) { return strpbrk(mode, "wa+") != nullptr; }

}  // namespace

std::string program_path()
{
#ifdef __EMSCRIPTEN__
    // The page lays the program out as an install: started in /zerla/bin,
    // its data in /zerla/share/zerla-realms.
    return "/zerla/bin/ZerlaRealms083";
#endif
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "";
    return std::string(buffer, static_cast<size_t>(n));
}

std::string install_data_dir(const std::string& program)
{
    std::filesystem::path p(program);
    return (p.parent_path() / DataDirFromProgram).lexically_normal().string();
}

std::string player_data_dir()
{
    // Relative values are to be ignored, the XDG rules say.
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/zerla-realms";
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* account = getpwuid(getuid());
        home = account ? account->pw_dir : nullptr;
    }
    if (!home || !*home)
        return "";
    return std::string(home) + "/.local/share/zerla-realms";
}

bool locate_game_folders(std::string* looked_in, const std::string& program)
{
    // The previous result is cleared first, so nothing stale survives a second call.
    game_folders = GameFolders{};
    std::string self = program.empty() ? program_path() : program;
    std::string beside = self.empty() ? "" : std::filesystem::path(self).parent_path().string();
    std::string data_dir = self.empty() ? "" : install_data_dir(self);
    char cwd[PATH_MAX];
    std::string here = getcwd(cwd, sizeof cwd) ? cwd : ".";
    if (looked_in)
        *looked_in = (beside.empty() ? here : beside) + "/data.lzs, " + data_dir + "/data.lzs";

    // Where the program lies decides, never the working directory: a game
    // folder keeps everything beside its program; an install reads its own
    // data and writes into the player's folder.
    if (!beside.empty() && exists(resolve_path(joined(beside, "data.lzs").c_str()))) {
        game_folders.data_dir = beside;
        game_folders.user_dir = beside;
        return true;
    }
    if (!data_dir.empty() && exists(resolve_path(joined(data_dir, "data.lzs").c_str()))) {
        game_folders.installed = true;
        game_folders.data_dir = data_dir;
        game_folders.user_dir = player_data_dir();
        return true;
    }
    // A program that is neither (a test, a tool, a copied binary) works in
    // the folder it was started in, if that holds the data.
    if (exists(resolve_path("data.lzs")))
        return true;
    // With no data found anywhere, the folders are still set as for an install, so the player's
    // files have a home. looked_in is rewritten to list the working directory first.
    game_folders.installed = true;
    game_folders.data_dir = data_dir;
    game_folders.user_dir = player_data_dir();
    if (looked_in)
        *looked_in = here + "/data.lzs, " + (beside.empty() ? "" : beside + "/data.lzs, ") + data_dir + "/data.lzs";
    return false;
}

std::string game_file_path(const char* name)
{
    // Null, empty and absolute names skip the folder choice and are only resolved.
    if (!name || !*name || name[0] == '/' || name[0] == '\\')
        return resolve_path(name);
    const std::string& dir = is_data_name(name) ? game_folders.data_dir : game_folders.user_dir;
    return resolve_path(joined(dir, name).c_str());
}

std::string game_file_full_path(const char* name)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(game_file_path(name), ec);
    return (ec ? std::filesystem::path(game_file_path(name)) : p).lexically_normal().string();
}

std::string game_file_folder(const char* name)
{
    return std::filesystem::path(game_file_full_path(name)).parent_path().string();
}

void report_failed_save(const char* what, const char* name, const std::string& reason)
{
    std::string folder = game_file_folder(name);
    char fitted[NoticeLineLength + 1];
    // The screen gets the folder cut at the front to one 40-character notice line; standard error
    // gets the whole folder and the reason.
    fit_path(folder.c_str(), NoticeLineLength, fitted, sizeof fitted);
    std::string screen = std::string(what) + " NOT SAVED IN\n" + fitted;
    std::string full = std::string(name) + " could not be saved in " + folder + ": " + reason;
    post_notice(screen.c_str(), full.c_str());
}

FILE* open_game_file(const char* name, const char* mode)
{
    // Reading never creates a folder, and neither does writing a data name. If the player's folder
    // cannot be made, nullptr comes back without an fopen.
    if (writes(mode) && !is_data_name(name) && !make_player_dir())
        return nullptr;
    return fopen(game_file_path(name).c_str(), mode);
}

FILE* open_given_file(const char* path, const char* mode)
{
    return fopen(resolve_path(path).c_str(), mode);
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
    // A size of 0 writes nothing and leaves an empty file.
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    // The errno of the failing step is the one reported. fflush and fsync come before rename, so
    // the bytes are on disk before they replace the target in one step.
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
    // After any failure the temporary file is removed and the target is left as it was.
    if (!ok) {
        unlink(temp.c_str());
        if (error)
            *error = strerror(write_errno);
    }
    return ok;
}

bool replace_game_file(const char* name, const void* data, size_t size, std::string* error)
{
    if (!make_player_dir(error))
        return false;
    return replace_file(game_file_path(name).c_str(), data, size, error);
}
