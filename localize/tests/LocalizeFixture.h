#pragma once
// A private world for localizer tests: its own resource folder, user defaults and environment,
// and no shared localizer before or after.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/Bundle.h"
#include "core/UserDefaults.h"
#include "localize/XKLocalize.h"

class LocalizeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "xklocalize-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "res");
        core::UserDefaults::setStandardPath((dir_ / "defaults.plist").string());
        core::Bundle::setResourceRoot((dir_ / "res").string());
        setEnvironment({});
        gLocalizeObj.reset();
    }

    void TearDown() override {
        gLocalizeObj.reset();
        XKLocalize::setEnvironmentLookup(nullptr);
        core::Bundle::setResourceRoot(std::nullopt);
        core::UserDefaults::setStandardPath("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The process environment as the localizer sees it: only these variables are set.
    void setEnvironment(std::map<std::string, std::string> variables) {
        XKLocalize::setEnvironmentLookup(
            [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
                const auto found = variables.find(name);
                if (found == variables.end()) return std::nullopt;
                return found->second;
            });
    }

    // Writes a file below the test's folder and answers its path.
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A table with the given language row after a title line, and rows "key<TAB>texts...".
    static std::string table(const std::string& languageRow, std::initializer_list<std::string> rows) {
        std::string t = "title\r\n" + languageRow + "\r\n";
        for (const auto& r : rows) t += r + "\r\n";
        return t;
    }

    std::filesystem::path dir_;
};
