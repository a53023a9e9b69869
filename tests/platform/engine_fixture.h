#pragma once
// Runs the real engine on the headless face at a fixed step, fresh for every test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"

namespace bd::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleLevel("off");
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
    }
    void TearDown() override {
        Engine::Get().Reset();
        Engine::Get().SetBackend(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame();
    }
    HeadlessBackend face{60};
};

// Shared order log for lifecycle tests.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace bd::test
