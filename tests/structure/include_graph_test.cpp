// The source files as layers: a header and its .cpp are one unit, and no
// unit may reach itself again through the units it includes. The fatal
// path and the window's events sit low so that every subsystem may call
// them, and the main flow sits on top.
#include <gtest/gtest.h>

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

// "shell/display.cpp" -> "shell/display"
std::string unit_of(const fs::path& relative)
{
    fs::path p = relative;
    return p.replace_extension().generic_string();
}

Graph include_graph(const fs::path& src)
{
    Graph graph;
    const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string from = unit_of(fs::relative(entry.path(), src));
        graph[from];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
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
    state[unit] = 1;
    path.push_back(unit);
    for (const std::string& next : graph.at(unit)) {
        if (state[next] == 1) {
            path.push_back(next);
            return true;
        }
        if (state[next] == 0 && graph.count(next) && find_circle(graph, next, state, path))
            return true;
    }
    path.pop_back();
    state[unit] = 2;
    return false;
}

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
    const Graph with_circle = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    EXPECT_NE(circle_in(with_circle), "");
    const Graph layered = {{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}, {"d", {"a", "c"}}};
    EXPECT_EQ(circle_in(layered), "");
}

TEST(IncludeGraph, GameSourcesHaveNoCircle)
{
    const Graph graph = include_graph(fs::path(ZERLA_SOURCE_DIR) / "src");
    ASSERT_GT(graph.size(), 40u);
    EXPECT_EQ(circle_in(graph), "") << "units that include each other in a circle";
}

TEST(IncludeGraph, SubsystemsReachTheFatalPathButNotTheMainFlow)
{
    const Graph graph = include_graph(fs::path(ZERLA_SOURCE_DIR) / "src");
    ASSERT_TRUE(graph.count("shell/fatal"));
    for (const auto& [unit, includes] : graph) {
        const bool calls_main_flow = unit != "shell/main" && includes.count("shell/shell");
        EXPECT_FALSE(calls_main_flow) << unit << " includes the main flow";
    }
}
