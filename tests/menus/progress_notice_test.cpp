// Progress that cannot be kept is told to the player once, in the game's words, on the menu.
#include <filesystem>

#include "menu_fixture.h"
#include "menus/progress_notice.h"
#include "scenes/main_menu_scene.h"

namespace bd::test {
namespace {

using ProgressNotice = MenuTest;

std::string MessageShown() {
    GameObject* panel = Engine::Get().Find(scenes::kMessagePanel);
    if (!panel || !panel->ActiveInHierarchy()) return {};
    return Loader::instance->messageText ? Loader::instance->messageText->text : std::string();
}

TEST_F(ProgressNotice, AStoreThatCannotBeWrittenIsToldOnceOnTheMenu) {
    // Something else where the save file goes: the game plays on a store that keeps nothing.
    std::filesystem::create_directories(storeDir / "blocked" / "progress.db");
    Store::SetDataDir(storeDir / "blocked");
    ASSERT_FALSE(Saved().Persistent());
    OpenMenu();
    EXPECT_EQ(MessageShown(), menus::NotKeptMessage(Store::Trouble::InTheWay));
    EXPECT_NE(MessageShown().find("something else is where the save file goes"), std::string::npos);
    Click(scenes::kMessageCloseButton);
    Frame();
    EXPECT_EQ(MessageShown(), "");
    OpenMenu();  // back from a battle: not told again
    EXPECT_EQ(MessageShown(), "");
}

TEST_F(ProgressNotice, AProblemFoundWhileTheMenuShowsIsToldThenAndOnlyThen) {
    OpenMenu();
    Frames(3);
    EXPECT_EQ(MessageShown(), "") << "a store that keeps everything says nothing";
    Saved().ReportProblem(Store::Trouble::StorageRefused, "the browser refused it (quota)");
    Frame();
    EXPECT_EQ(MessageShown(), menus::NotKeptMessage(Store::Trouble::StorageRefused));
    Click(scenes::kMessageCloseButton);
    Frames(3);
    EXPECT_EQ(MessageShown(), "");
}

}  // namespace
}  // namespace bd::test
