// test_support.h: small helpers shared by the test programs.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh directory that becomes the working directory for the test's
// lifetime, removed afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/zerla-test-XXXXXX";
        path_ = mkdtemp(pattern);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDir()
    {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path previous_;
};

// Sets an environment variable for one scope (null: unset), then puts the
// old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

// The permission bits of a file or folder, -1 when it is not there.
inline int mode_of(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

inline void write_bytes(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The third-party inputs (published CPU cases, modules, tunes) live beside
// the project, not in it: a checkout without them skips those tests with a
// word instead of failing them.
#define SKIP_WITHOUT_SHARED_FILE(relative)                                                            \
    do {                                                                                              \
        if (!std::filesystem::exists(ZERLA_SHARED_TESTDATA "/" relative))                             \
            GTEST_SKIP() << "third-party test data missing: " << ZERLA_SHARED_TESTDATA "/" relative; \
    } while (0)
