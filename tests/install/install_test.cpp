// The game as players install it: into a prefix nobody may write to,
// played on the headless backend with HOME and XDG_DATA_HOME in temporary
// folders. Everything the player makes lands in the XDG folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "frontend/highscore.h"
#include "install_layout.h"
#include "test_support.h"
#include "whole_game.h"

namespace fs = std::filesystem;

namespace {

// Installs the build into root/prefix (with the headless game beside the
// real one) and makes it read-only; writable again afterwards so that it
// can be removed.
class InstalledGame : public testing::Test {
protected:
    // Skips before anything is installed when data.lzs is absent from the build, so every test
    // here needs the game's content built first.
    void SetUp() override
    {
        if (!fs::exists(ZERLA_GAME_DIR "/data.lzs"))
            GTEST_SKIP() << "the game's content is not built";
        prefix_ = dir_.path() + "/prefix";
        // Two installs into the same prefix, first the default components and then the headless
        // one; the log is appended to, so a failure message shows the output of both runs.
        for (const char* component : {"", "--component headless"}) {
            std::string command = std::string(ZERLA_CMAKE " --install " ZERLA_BUILD_DIR " --prefix ") + prefix_ +
                                  " " + component + " >>install.log 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << read_bytes("install.log");
        }
        // Removing write permission has to come after both installs, since the second one writes
        // into the same tree.
        ASSERT_EQ(std::system(("chmod -R a-w " + prefix_).c_str()), 0);
        fs::create_directories("home");
        fs::create_directories("work");
        // The trailing space lets env_ be put in front of a command line, so the shell sets HOME
        // and XDG_DATA_HOME for that one command only.
        env_ = "HOME=" + dir_.path() + "/home XDG_DATA_HOME=" + dir_.path() + "/xdg ";
    }
    // Gives the owner write permission back so the scratch folder can be removed; errors are
    // discarded, which also covers a SetUp that skipped before prefix_ was set.
    void TearDown() override { std::system(("chmod -R u+w " + prefix_ + " 2>/dev/null").c_str()); }

    std::string bin(const char* program) const { return prefix_ + "/bin/" + program; }

    // Every entry under the prefix with its size and time of change; root
    // may write to read-only folders, so the test looks rather than trusts.
    std::map<std::string, std::string> prefix_listing() const
    {
        std::map<std::string, std::string> listing;
        // lstat records a symbolic link itself rather than its target, and the change time down to
        // nanoseconds, so rewriting a file with the same size still alters its entry.
        for (const auto& e : fs::recursive_directory_iterator(prefix_)) {
            struct stat st;
            lstat(e.path().c_str(), &st);
            listing[e.path().string()] = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                         std::to_string(st.st_mtim.tv_nsec);
        }
        return listing;
    }

    ScratchDir dir_;
    std::string prefix_;
    std::string env_;
};

// Runs a command, returning its exit status with its standard output and
// error in out and err.
int run(const std::string& command, std::string* out, std::string* err)
{
    int status = std::system((command + " >stdout.txt 2>stderr.txt").c_str());
    *out = read_bytes("stdout.txt");
    *err = read_bytes("stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(InstalledGame, AWholeGameWritesOnlyIntoTheXdgFolder)
{
    // Taken before the game runs so that comparing the two maps catches any entry added, removed,
    // resized or touched under the prefix.
    std::map<std::string, std::string> before = prefix_listing();
    // Relative files from here on, the stage and anything the game might drop in its working
    // directory, land in work, which the loop below inspects.
    fs::current_path("work");
    write_bytes("shaft.stage", diamond_shaft_stage());
    // The name-entry script from whole_game.h, with two more script lines after it.
    std::string first = std::string(LoseEveryLifeAndEnterHi) + "2150 tap KPMUL\n2200-2210 hold ESC\n";
    ASSERT_EQ(run_game(bin("zerla-headless"), first, "shaft.stage", env_), 0) << read_bytes("out.txt");

    std::string xdg = dir_.path() + "/xdg";
    std::string mine = xdg + "/zerla-realms";
    EXPECT_TRUE(fs::exists(mine + "/ZerlaRealms.hi")) << read_bytes("out.txt");
    // An 18-byte TGA header plus 320 by 240 pixels at two bytes each: 18 + 153600 = 153618 bytes.
    EXPECT_EQ(fs::file_size(mine + "/DUMP.TGA"), 18u + 320u * 240u * 2u);
    // Both folders must be private to the user, as the XDG base directory specification asks for
    // folders it creates.
    EXPECT_EQ(mode_of(xdg), 0700);
    EXPECT_EQ(mode_of(mine), 0700);
    // HOME is set but must stay empty, so nothing may fall back to a folder under it.
    EXPECT_TRUE(fs::is_empty(dir_.path() + "/home"));
    // Only the stage written above and the names keys.txt and out.txt may appear in the working
    // directory.
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_TRUE(e.path().filename() == "shaft.stage" || e.path().filename() == "keys.txt" ||
                    e.path().filename() == "out.txt")
            << "written into the working directory: " << e.path();
    EXPECT_EQ(prefix_listing(), before) << "something changed under the prefix";

    // A second start shows the name on the title's high-score overlay.
    ASSERT_EQ(run_game(bin("zerla-headless"), ShowHighScoresAndShoot, "", env_), 0) << read_bytes("out.txt");
    // The relative DUMP.TGA read below, and the high scores, are taken from the game's XDG folder.
    fs::current_path(mine);
    read_high_scores();
    // A negative row means no entry carries the name HI.
    int row = high_score_row_named("HI");
    ASSERT_GE(row, 0) << "the name is not in the table";
    expect_high_score_row_shown(read_bytes("DUMP.TGA"), row);
    EXPECT_EQ(prefix_listing(), before);
}

TEST_F(InstalledGame, AnswersOptionsAndNamesThePlacesLookedInWhenDataIsMissing)
{
    struct Case {
        const char* program;
        const char* args;
        int status;
        const char* out;  // expected in standard output
        const char* err;  // expected in standard error
    };
    // out and err are substrings to find. An empty one is found in any output, so for stdout the
    // check at 137 demands it be wholly empty; for example, --fly must print nothing on stdout and
    // "unknown option --fly" on stderr. stderr is never checked for emptiness.
    const Case cases[] = {
        {"zerla-realms", "--version", 0, "Zerla Realms " ZERLA_VERSION "\n", ""},
        {"zerla-realms", "--help", 0, "Usage: ZerlaRealms083 [OPTION]... [STAGE-FILE]", ""},
        {"zerla-realms", "--fly", 2, "", "unknown option --fly\nUsage: ZerlaRealms083"},
        {"ZerlaRealms083", "--windowed --version", 0, "Zerla Realms", ""},
        {"zerla-setup", "--version", 0, "ZerlaSetup (Zerla Realms) " ZERLA_VERSION, ""},
        {"zerla-setup", "--help", 0, "Usage: ZerlaSetup", ""},
        {"zerla-setup", "-x", 2, "", "unknown option -x"},
        {"zerla-stagec", "--help", 0, "zerla-stagec [--legend FILE] STAGE -o OUT", ""},
        {"zerla-stagec", "--version", 0, "zerla-stagec (Zerla Realms) " ZERLA_VERSION "\n", ""},
        {"zerla-solve", "--help", 0, "usage: zerla-solve", ""},
        {"zerla-solve", "--version", 0, "zerla-solve (Zerla Realms) " ZERLA_VERSION "\n", ""},
        {"zerla-solve", "--fly", 2, "", "unknown option --fly\nusage: zerla-solve"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        // The env_ prefix runs each program with the temporary HOME and XDG_DATA_HOME.
        EXPECT_EQ(run(env_ + bin(c.program) + " " + c.args, &out, &err), c.status) << c.program << " " << c.args;
        EXPECT_NE(out.find(c.out), std::string::npos) << c.program << " " << c.args << ": " << out;
        EXPECT_NE(err.find(c.err), std::string::npos) << c.program << " " << c.args << ": " << err;
        if (!*c.out) {
            EXPECT_EQ(out, "") << c.program << " " << c.args;
        }
    }

    // The program alone, away from its data: the message says where it looked.
    fs::create_directories("lost/bin");
    // Only the binary is copied, so there is no share folder beside lost/bin and no data anywhere
    // the game looks.
    fs::copy_file(bin("zerla-headless"), "lost/bin/zerla-headless");
    fs::current_path("work");
    std::string out, err;
    // Output goes to stdout.txt and stderr.txt in work, the current directory.
    EXPECT_EQ(run(env_ + "../lost/bin/zerla-headless", &out, &err), 255);
    EXPECT_NE(err.find("Unable to open data.lzs"), std::string::npos) << err;
    // The two places named are the working directory and share/zerla-realms beside the binary's
    // bin folder.
    EXPECT_NE(err.find(dir_.path() + "/work/data.lzs"), std::string::npos) << err;
    EXPECT_NE(err.find(dir_.path() + "/lost/share/zerla-realms/data.lzs"), std::string::npos) << err;
}

TEST_F(InstalledGame, DesktopEntriesMetainfoIconsAndManPagesAreInPlace)
{
    std::string share = prefix_ + "/share";
    const char* const files[] = {
        "applications/io.github.zerla_realms.ZerlaRealms.desktop",
        "applications/io.github.zerla_realms.ZerlaRealms.Setup.desktop",
        "metainfo/io.github.zerla_realms.ZerlaRealms.metainfo.xml",
        "icons/hicolor/scalable/apps/zerla-realms.svg",
        "man/man6/zerla-realms.6.gz", "man/man6/zerla-setup.6.gz", "man/man6/zerla-stagec.6.gz",
        "man/man6/zerla-solve.6.gz", "man/man6/ZerlaRealms083.6.gz", "man/man6/ZerlaSetup.6.gz",
        "doc/zerla-realms/README.txt", "doc/zerla-realms/LICENSE", "doc/zerla-realms/STAGES.md", "doc/zerla-realms/example.stage",
        "zerla-realms/data.lzs", "zerla-realms/Data/TITLE.XM", "zerla-realms/Data/level15.dmo",
        "zerla-realms/Data/zerla.sid",
    };
    for (const char* f : files)
        EXPECT_TRUE(fs::exists(share + "/" + f)) << f;
    // The metainfo names the homepage the game's title screen shows.
    std::string metainfo = read_bytes(share + "/metainfo/io.github.zerla_realms.ZerlaRealms.metainfo.xml");
    // GameHomepage comes from a header, so the metainfo and the game have to name the same
    // address.
    EXPECT_NE(metainfo.find(std::string("<url type=\"homepage\">") + GameHomepage + "</url>"), std::string::npos)
        << metainfo;
    // PNG width and height, big-endian at 16 and 20.
    for (int size : {48, 128, 256}) {
        std::string png = read_bytes(share + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                     "/apps/zerla-realms.png");
        // More than 24 bytes guarantees that index 23 exists. The height is read at 22 and 23, the
        // low two bytes of its field.
        ASSERT_GT(png.size(), 24u) << size;
        // Only the low two bytes of the width field are combined; for 256 they are 0x01 and 0x00,
        // so 1 << 8 | 0 = 256.
        EXPECT_EQ(static_cast<uint8_t>(png[18]) << 8 | static_cast<uint8_t>(png[19]), size);
        EXPECT_EQ(static_cast<uint8_t>(png[22]) << 8 | static_cast<uint8_t>(png[23]), size);
    }

    std::string out, err;
    // The skip comes after the file checks, so those still run and count when the validators are
    // missing.
    if (std::system("command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null") != 0)
        GTEST_SKIP() << "desktop-file-validate or appstreamcli missing (scripts/bootstrap installs them)";
    // The shell that std::system starts expands the glob, so every desktop file is validated.
    EXPECT_EQ(run("desktop-file-validate " + share + "/applications/*.desktop", &out, &err), 0) << out << err;
    // Warnings fail too: the validator must print nothing at all.
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(run("appstreamcli validate --no-net " + share + "/metainfo/*.xml", &out, &err), 0) << out << err;
}
