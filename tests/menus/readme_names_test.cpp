// README lists every object a script may click: each button name the game's scenes and the
// simulated ads make appears there (the engine demo and the ads test scene are left out: they are
// test scenes with scripts of their own).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace bd {
namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(ReadmeScriptNames, ListsEveryButtonAScriptCanClick) {
    const fs::path root = fs::path(BEATDUEL_TESTS_DIR).parent_path();
    const std::string readme = Text(root / "README.md");
    ASSERT_FALSE(readme.empty());
    const std::set<std::string> testScenes = {"demo_scene.cpp", "ads_test_scene.cpp"};
    const std::regex name(R"re("([A-Z][A-Za-z]*(Button|LearnMore))")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        if (!entry.is_regular_file() || testScenes.count(entry.path().filename().string())) continue;
        const std::string text = Text(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) names.insert((*it)[1]);
    }
    ASSERT_GE(names.size(), 20u) << "the scan found the scenes' names";
    for (const std::string& n : names)
        EXPECT_NE(readme.find("`" + n + "`"), std::string::npos) << n << " is missing from README's script names";
}

}  // namespace
}  // namespace bd
