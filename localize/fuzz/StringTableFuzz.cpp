// Feeds arbitrary bytes to every reading of a string table, then looks up every key the table
// gave with the localizer's suffixes. The first byte picks the user's language (and so the
// column), so the fuzzer reaches the text cells of rows as well as keys.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/Object.h"
#include "core/Utf8.h"
#include "localize/XKLocalize.h"
#include "localize/XKStringTable.h"

namespace {

const char* const kLanguages[] = {"C", "ja_JP.UTF-8", "pt_PT", "pt_BR", "zh_TW", "de_DE", "fr_FR", "sv_SE"};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The localizer reads tables from files only: one scratch file per run, removed at exit.
    static const struct Scratch {
        std::string path = "/tmp/string-table-fuzz-" + std::to_string(getpid()) + ".zlc";
        ~Scratch() { unlink(path.c_str()); }
    } scratch;
    const std::string& path = scratch.path;
    const char* language = kLanguages[data[0] % (sizeof kLanguages / sizeof *kLanguages)];
    XKLocalize::setEnvironmentLookup([language](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "LANG") return std::string(language);
        return std::nullopt;
    });

    XKStringTable::Bytes bytes(data + 1, size - 1);
    const auto list = XKStringTable::availableLanguageIDs(bytes);
    check(list.empty() || list.back() == ',');
    const int column = XKStringTable::columnOfLanguage(bytes, "JPN");
    check(column >= 0);
    const auto table = XKStringTable::readColumn(bytes, column);
    for (const auto& [key, text] : table)
        check(core::isValidUtf8(key) && core::isValidUtf8(text));

    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    auto localizer = core::make<XKLocalize>();
    localizer->setLocalizeCSVFile(path);
    std::size_t budget = 64;
    for (const auto& [key, text] : localizer->hasTable() ? table : XKStringTable::Column{}) {
        if (budget-- == 0) break;
        // Texts handed on to the text renderer must stay valid UTF-8 whatever quotes they hold.
        for (const std::string& k : {key, key + ":", key + "..."})
            check(core::isValidUtf8(localizer->getLocalizedString(k)));
        check(core::isValidUtf8(localizer->getLocalizedStringWithReplaceEscape(key)));
    }
    return 0;
}
