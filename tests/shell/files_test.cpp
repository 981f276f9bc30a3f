/*
 * Tests the path layer: resolve_path turns backslashes into slashes and matches each part of a
 * name against what exists regardless of letter case, and keeps the asked spelling for parts that
 * match nothing. game_file_path uses the shared global game_folders, which locate_game_folders
 * fills from the program's own path, to send each name either to the data folder or to the
 * player's folder. player_data_dir picks the player's folder from XDG_DATA_HOME or HOME. Tests
 * that change game_folders set it back to GameFolders{} so later tests see the default again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "install_layout.h"
#include "base/files.h"
#include "test_support.h"

TEST(ResolvePath, MapsBackslashesAndLetterCase)
{
    ScratchDir dir;
    // The folder is spelled "Data", so the lowercase "data\\" case below can only pass by matching
    // without regard to case.
    mkdir("Data", 0700);
    write_bytes("Data/Jump.raw", "j");
    write_bytes("Data/level15.dmo", "d");
    write_bytes("RECORD.DMO", "r");
    struct Case { const char* asked; const char* found; };
    // The last two cases show the fallback: a missing file inside an existing folder keeps its
    // asked spelling, and a missing folder leaves the whole name as given, with only the slashes
    // changed.
    const Case cases[] = {
        {"Data\\Jump.raw", "Data/Jump.raw"},
        {"Data\\JUMP.RAW", "Data/Jump.raw"},
        {"data\\level15.dmo", "Data/level15.dmo"},
        {"record.dmo", "RECORD.DMO"},
        {"RECORD.DMO", "RECORD.DMO"},
        {"Data\\missing.raw", "Data/missing.raw"},
        {"nowhere\\x.raw", "nowhere/x.raw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_path(c.asked), c.found) << c.asked;
}

// When two names differ only in case, each exact spelling must reach its own file rather than the
// first one found by a case-blind match.
TEST(ResolvePath, ExactMatchWinsOverOtherCase)
{
    ScratchDir dir;
    write_bytes("a.txt", "lower");
    write_bytes("A.TXT", "upper");
    EXPECT_EQ(resolve_path("A.TXT"), "A.TXT");
    EXPECT_EQ(resolve_path("a.txt"), "a.txt");
}

TEST(ReplaceFile, WritesNewAndReplacesOld)
{
    ScratchDir dir;
    ASSERT_TRUE(replace_file("out.bin", "abc", 3));
    EXPECT_EQ(read_bytes("out.bin"), "abc");
    // resolve_path folds "OUT.BIN" onto the existing out.bin, so the second write replaces that
    // file instead of adding an upper-case twin.
    ASSERT_TRUE(replace_file("OUT.BIN", "xy", 2));  // reaches the same file
    EXPECT_EQ(read_bytes("out.bin"), "xy");
    // The write must not leave its temporary file behind once the replace succeeds.
    EXPECT_FALSE(std::filesystem::exists("out.bin.tmp"));
}

TEST(GameFolders, NamesGoToTheDataOrThePlayersFolder)
{
    ScratchDir dir;
    // Fields are installed, then the data folder, then the player's folder.
    game_folders = {true, "/opt/zr/share/zerla-realms", "/home/p/.local/share/zerla-realms"};
    struct Case { const char* name; const char* path; };
    // Only data.lzs and names under a Data folder go to the data folder; "database.sid" starts
    // with "data" but still goes to the player's folder. The lowercase "data\\level15.dmo" keeps
    // its case because no such folder exists to match, and an absolute path is left alone.
    const Case cases[] = {
        {"data.lzs", "/opt/zr/share/zerla-realms/data.lzs"},
        {"Data\\LEVEL1.XM", "/opt/zr/share/zerla-realms/Data/LEVEL1.XM"},
        {"data\\level15.dmo", "/opt/zr/share/zerla-realms/data/level15.dmo"},
        {"Data/zerla.sid", "/opt/zr/share/zerla-realms/Data/zerla.sid"},
        {"ZerlaRealms.ini", "/home/p/.local/share/zerla-realms/ZerlaRealms.ini"},
        {"record.dmo", "/home/p/.local/share/zerla-realms/record.dmo"},
        {"DUMP.TGA", "/home/p/.local/share/zerla-realms/DUMP.TGA"},
        {"database.sid", "/home/p/.local/share/zerla-realms/database.sid"},
        {"/music/tune.sid", "/music/tune.sid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game_file_path(c.name), c.path) << c.name;
    // With default folders nothing is prefixed: names stay relative to the working directory and
    // only their backslashes change.
    game_folders = GameFolders{};
    EXPECT_EQ(game_file_path("Data\\LEVEL1.XM"), "Data/LEVEL1.XM");
    EXPECT_EQ(game_file_path("ZerlaRealms.ini"), "ZerlaRealms.ini");
}

TEST(GameFolders, PlayersFolderFollowsXdgDataHome)
{
    struct Case { const char* xdg; const char* home; const char* folder; };
    // Only an absolute XDG_DATA_HOME is used; a relative, empty or unset one falls back to
    // HOME/.local/share, and both roots get "zerla-realms" appended.
    const Case cases[] = {
        {"/x/data", "/h", "/x/data/zerla-realms"},
        {"relative/data", "/h", "/h/.local/share/zerla-realms"},  // relative: ignored
        {"", "/h", "/h/.local/share/zerla-realms"},
        {nullptr, "/h", "/h/.local/share/zerla-realms"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(player_data_dir(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
}

// Nothing exists near the program's path, so the upper-case DATA.LZS in the working directory is
// found by a case-blind match. That clears installed even though it was set beforehand, and leaves
// both folders empty, meaning relative to the working directory.
TEST(GameFolders, AFolderHoldingTheArchiveKeepsEverythingThere)
{
    ScratchDir dir;
    write_bytes("DATA.LZS", "");
    game_folders.installed = true;
    std::string looked_in;
    EXPECT_TRUE(locate_game_folders(&looked_in, "/opt/zr/bin/ZerlaRealms083"));
    EXPECT_FALSE(game_folders.installed);
    EXPECT_EQ(game_folders.data_dir, "");
    EXPECT_EQ(game_folders.user_dir, "");
}

// Where the program lies chooses the folders; a stray data.lzs in the
// working directory takes over nothing.
TEST(GameFolders, TheProgramsOwnPlaceWinsOverAStrayArchive)
{
    struct Case {
        const char* what;
        bool archive_beside;   // data.lzs beside the program: a game folder
        bool install_data;     // data.lzs in the install's data directory
        bool installed;
        const char* data_dir;  // relative to the scratch directory
        const char* user_dir;
    };
    // Derived from DataDirFromProgram rather than written out, so the cases hold whatever relative
    // path that constant holds.
    const std::string install_data =
        (std::filesystem::path("prefix/bin") / DataDirFromProgram).lexically_normal().string();
    // The archive beside the program wins even when the install's data folder also holds one. Only
    // the install folder alone makes an install, and an install writes to the XDG folder. The
    // stray work/data.lzs is present in every case and never chosen.
    const Case cases[] = {
        {"a game folder started from elsewhere", true, false, false, "prefix/bin", "prefix/bin"},
        {"a game folder beside an install", true, true, false, "prefix/bin", "prefix/bin"},
        {"an install", false, true, true, install_data.c_str(), "xdg/zerla-realms"},
    };
    for (const Case& c : cases) {
        // A fresh ScratchDir per case keeps one case's archives out of the next.
        ScratchDir dir;
        std::filesystem::create_directories("prefix/bin");
        std::filesystem::create_directories(install_data);
        if (c.archive_beside)
            write_bytes("prefix/bin/data.lzs", "");
        if (c.install_data)
            write_bytes(install_data + "/data.lzs", "");
        std::filesystem::create_directories("work");
        write_bytes("work/data.lzs", "stray");
        // Starting from work makes the stray archive the first thing a working-directory search
        // would find.
        std::filesystem::current_path("work");
        ScopedEnv xdg("XDG_DATA_HOME", (dir.path() + "/xdg").c_str());

        ASSERT_TRUE(locate_game_folders(nullptr, dir.path() + "/prefix/bin/ZerlaRealms083")) << c.what;
        EXPECT_EQ(game_folders.installed, c.installed) << c.what;
        // Folders come back absolute even though the archives were created through relative paths.
        EXPECT_EQ(game_folders.data_dir, dir.path() + "/" + c.data_dir) << c.what;
        EXPECT_EQ(game_folders.user_dir, dir.path() + "/" + c.user_dir) << c.what;
        EXPECT_EQ(game_file_path("data.lzs"), dir.path() + "/" + c.data_dir + "/data.lzs") << c.what;
        game_folders = GameFolders{};
    }
}

// A player's folder that cannot be made says why, not "No such file". A
// read-only parent gives "Permission denied" (not for root, which writes
// anywhere); a file in the folder's way does it for everyone.
TEST(GameFolders, AFolderThatCannotBeMadeIsTheReasonGiven)
{
    struct Case {
        const char* what;
        bool read_only_parent;
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only parent", true, "Permission denied"},
        {"a file in the way", false, "Not a directory"},
    };
    for (const Case& c : cases) {
        // Root ignores the 0500 mode and could create the folder, so that case could not fail for
        // root.
        if (c.read_only_parent && geteuid() == 0)
            continue;
        ScratchDir dir;
        if (c.read_only_parent) {
            std::filesystem::create_directories("locked");
            // Read and search but no write: creating zerla-realms inside fails with EACCES.
            chmod("locked", 0500);
        } else {
            // A regular file named locked makes the folder's parent not a directory, so creation
            // fails with ENOTDIR even for root.
            write_bytes("locked", "");
        }
        game_folders.user_dir = dir.path() + "/locked/zerla-realms";
        std::string error;
        EXPECT_FALSE(replace_game_file("ZerlaRealms.ini", "x", 1, &error)) << c.what;
        // The error carries the system's reason and the full folder path, not just the file name.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(dir.path() + "/locked/zerla-realms"), std::string::npos) << error;
        // Opening for writing takes the same folder-making path and gives null on the same
        // failure.
        EXPECT_EQ(open_game_file("RECORD.DMO", "wb"), nullptr) << c.what;
        // Restores write permission on locked before the next case runs.
        chmod("locked", 0700);
        game_folders = GameFolders{};
    }
}

TEST(GameFolders, AnInstallReadsBesideItsProgramAndWritesIntoAPrivateXdgFolder)
{
    ScratchDir dir;
    std::string program = dir.path() + "/prefix/bin/ZerlaRealms083";
    // Normalized so that a DataDirFromProgram containing ".." compares equal to what
    // locate_game_folders reports.
    auto data_beside = [](const std::string& bin) {
        return (std::filesystem::path(bin) / DataDirFromProgram).lexically_normal().string();
    };
    std::string data = data_beside(dir.path() + "/prefix/bin");
    std::filesystem::create_directories(data);
    write_bytes(data + "/data.lzs", "");
    std::filesystem::create_directories("work");
    std::filesystem::current_path("work");
    ScopedEnv xdg("XDG_DATA_HOME", (dir.path() + "/xdg").c_str());

    std::string looked_in;
    ASSERT_TRUE(locate_game_folders(&looked_in, program));
    EXPECT_TRUE(game_folders.installed);
    EXPECT_EQ(game_folders.data_dir, data);
    EXPECT_EQ(game_folders.user_dir, dir.path() + "/xdg/zerla-realms");
    EXPECT_EQ(game_file_path("data.lzs"), data + "/data.lzs");

    // Reading makes no folder; the first write makes it, private.
    EXPECT_EQ(open_game_file("ZerlaRealms.hi", "rb"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/xdg"));
    // The first write creates both xdg and xdg/zerla-realms, each with mode 0700 and not just the
    // innermost one.
    EXPECT_TRUE(replace_game_file("DUMP.TGA", "x", 1));
    EXPECT_EQ(read_bytes(dir.path() + "/xdg/zerla-realms/DUMP.TGA"), "x");
    EXPECT_EQ(mode_of(dir.path() + "/xdg"), 0700);
    EXPECT_EQ(mode_of(dir.path() + "/xdg/zerla-realms"), 0700);
    FILE* f = open_game_file("RECORD.DMO", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/xdg/zerla-realms/RECORD.DMO"));
    // Every write went to the XDG folder; the working directory stays empty.
    EXPECT_TRUE(std::filesystem::is_empty("."));

    // Without the data beside the program: false, and where it looked.
    EXPECT_FALSE(locate_game_folders(&looked_in, dir.path() + "/elsewhere/bin/ZerlaRealms083"));
    EXPECT_NE(looked_in.find(dir.path() + "/work/data.lzs"), std::string::npos) << looked_in;
    EXPECT_NE(looked_in.find(data_beside(dir.path() + "/elsewhere/bin") + "/data.lzs"), std::string::npos)
        << looked_in;
    game_folders = GameFolders{};
}
