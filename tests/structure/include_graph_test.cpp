// The source files as layers: a header and its .cpp are one unit, and no
// unit may reach itself again through the units it includes. The folders
// stand in one order, and a folder includes only itself and the folders
// below it: the floor of services (base) under everything the game does,
// the main flow on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Graph = std::map<std::string, std::set<std::string>>;

// "base/display.cpp" -> "base/display"
std::string unit_of(const fs::path& relative)
{
    fs::path p = relative;
    // replace_extension() with no argument drops the extension, so "base/display.h" and
    // "base/display.cpp" give the same key. generic_string() writes '/' as the separator, so keys
    // match the include text on every platform.
    return p.replace_extension().generic_string();
}

// Maps each unit under src to the units its .h and .cpp files include with quotes. Angle-bracket
// includes are not recorded, and neither is a quoted name with no file at that path under src. A
// unit including its own header is dropped too, so a header and its .cpp never form a circle.
Graph include_graph(const fs::path& src)
{
    Graph graph;
    // Captures the quoted path of a #include line, allowing blanks before and after '#'.
    const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string from = unit_of(fs::relative(entry.path(), src));
        // Creates the key even when the unit includes nothing, so every scanned unit is a key:
        // find_circle's graph.at() and the size check depend on that.
        graph[from];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            // Includes are resolved against src, not against the including file's folder.
            if (!std::regex_search(line, m, include_line) || !fs::exists(src / m[1].str()))
                continue;
            const std::string to = unit_of(m[1].str());
            if (to != from)
                graph[from].insert(to);
        }
    }
    return graph;
}

// Depth-first search; returns the first circle found as a chain of units.
bool find_circle(const Graph& graph, const std::string& unit, std::map<std::string, int>& state,
                 std::vector<std::string>& path)
{
    // State 0 is unseen, 1 is on the current path, 2 is finished with no circle through it.
    state[unit] = 1;
    path.push_back(unit);
    for (const std::string& next : graph.at(unit)) {
        // Reaching a unit still on the path closes a circle. The chain may begin with units that
        // lead into the circle: from d in d->a->b->c->a it reads "d -> a -> b -> c -> a".
        if (state[next] == 1) {
            path.push_back(next);
            return true;
        }
        // The count check keeps graph.at() from throwing for a target that is not a key.
        if (state[next] == 0 && graph.count(next) && find_circle(graph, next, state, path))
            return true;
    }
    path.pop_back();
    // Marking 2 lets later starts skip this unit instead of searching it again.
    state[unit] = 2;
    return false;
}

// Tries each unit as a start, in key order, with one shared state so each unit is searched once.
// Returns "" when there is no circle.
std::string circle_in(const Graph& graph)
{
    std::map<std::string, int> state;
    for (const auto& [unit, _] : graph) {
        std::vector<std::string> path;
        if (state[unit] == 0 && find_circle(graph, unit, state, path)) {
            std::string text;
            for (const std::string& u : path)
                text += (text.empty() ? "" : " -> ") + u;
            return text;
        }
    }
    return "";
}

}  // namespace

TEST(IncludeGraph, FindsACircleInASmallTree)
{
    // Searching from "a" reports "a -> b -> c -> a".
    const Graph with_circle = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    EXPECT_NE(circle_in(with_circle), "");
    // c is reached twice here, but state 2 tells a shared unit apart from a circle.
    const Graph layered = {{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}, {"d", {"a", "c"}}};
    EXPECT_EQ(circle_in(layered), "");
}

TEST(IncludeGraph, GameSourcesHaveNoCircle)
{
    const Graph graph = include_graph(fs::path(ZERLA_SOURCE_DIR) / "src");
    // Makes sure the scan found the sources, so an empty graph cannot pass the circle check with
    // nothing checked.
    ASSERT_GT(graph.size(), 40u);
    EXPECT_EQ(circle_in(graph), "") << "units that include each other in a circle";
}

namespace {

// From the bottom up. The setup program stands beside the game on the
// settings and file code of base alone.
const std::vector<std::string> FolderOrder = {"platform", "base",  "audio",    "resources",
                                              "render",   "stage", "frontend", "shell"};
// setup is judged by this list instead of by rank, so it may include only setup and base.
const std::map<std::string, std::set<std::string>> FoldersBesideTheGame = {{"setup", {"setup", "base"}}};

// For a unit with no '/', find() returns npos and substr returns the whole unit.
std::string folder_of(const std::string& unit) { return unit.substr(0, unit.find('/')); }

// Every include that runs upward or sideways, as "from -> to".
std::vector<std::string> includes_against_the_order(const Graph& graph)
{
    // Position in FolderOrder, or -1 for an unlisted folder.
    auto rank = [](const std::string& folder) {
        for (size_t i = 0; i < FolderOrder.size(); i++)
            if (FolderOrder[i] == folder)
                return static_cast<int>(i);
        return -1;
    };
    std::vector<std::string> wrong;
    for (const auto& [unit, includes] : graph)
        for (const std::string& to : includes) {
            const std::string from_folder = folder_of(unit), to_folder = folder_of(to);
            bool allowed;
            if (FoldersBesideTheGame.count(from_folder))
                allowed = FoldersBesideTheGame.at(from_folder).count(to_folder) > 0;
            else
                allowed = rank(from_folder) >= 0 && rank(to_folder) >= 0 && rank(to_folder) <= rank(from_folder);
            if (!allowed)
                wrong.push_back(unit + " -> " + to);
        }
    // Entries follow map key order and then set order, so the list comes out sorted.
    return wrong;
}

}  // namespace

TEST(IncludeGraph, FindsAnIncludeAgainstTheOrder)
{
    const Graph graph = {{"base/files", {"platform/platform"}},
                         {"stage/heroine", {"frontend/highscore", "render/blit"}},
                         {"setup/launch", {"base/files", "shell/main_flow"}},
                         {"frontend/highscore", {}},
                         {"render/blit", {}},
                         {"platform/platform", {}},
                         {"shell/main_flow", {}}};
    // base -> platform and stage -> render point down, and setup -> base is in setup's list. That
    // leaves these two, with setup first by key order.
    EXPECT_EQ(includes_against_the_order(graph),
              (std::vector<std::string>{"setup/launch -> shell/main_flow", "stage/heroine -> frontend/highscore"}));
}

TEST(IncludeGraph, EveryFolderIncludesOnlyItselfAndTheFoldersBelow)
{
    const Graph graph = include_graph(fs::path(ZERLA_SOURCE_DIR) / "src");
    std::set<std::string> folders;
    for (const auto& [unit, _] : graph)
        folders.insert(folder_of(unit));
    // Names any folder that has no place in either list; includes from it would also fail the
    // later check, which would not name the folder.
    for (const std::string& f : folders)
        EXPECT_TRUE(std::count(FolderOrder.begin(), FolderOrder.end(), f) || FoldersBesideTheGame.count(f))
            << "folder " << f << " has no place in the order";
    // The wrong includes are joined into one string so a failure shows all of them at once.
    std::string all;
    for (const std::string& w : includes_against_the_order(graph))
        all += w + "\n";
    EXPECT_EQ(all, "") << "includes that run up or sideways";
}

TEST(IncludeGraph, SubsystemsReachTheFatalPathButNotTheMainFlow)
{
    const Graph graph = include_graph(fs::path(ZERLA_SOURCE_DIR) / "src");
    // Fails outright if base/fatal is gone, instead of passing with nothing checked.
    ASSERT_TRUE(graph.count("base/fatal"));
    for (const auto& [unit, includes] : graph) {
        // Only units in shell may include shell/main_flow.
        const bool calls_main_flow = folder_of(unit) != "shell" && includes.count("shell/main_flow");
        EXPECT_FALSE(calls_main_flow) << unit << " includes the main flow";
    }
}
