// libFuzzer target for "CL.CFG": any bytes, read over the default record, give a record whose
// values are all in range and whose 36-byte image reads back to the same record (a name byte
// without a character, read as U+FFFD, is written as '?'); the file read by LoadSettings
// gives what the bytes read directly give.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/Settings_CL.h"
#include "settings/Windows1252.h"

namespace {

bool InRange(const TSettings& s) {
    const std::int16_t stake = s.StakeMultiplier;
    return (stake == 1 || stake == 2 || stake == 4) && s.StartPointsChoice >= 0 &&
           s.StartPointsChoice <= 3 && s.CardDelay >= 1 && s.CardDelay <= 15 &&
           s.PlayerDelay >= 1 && s.PlayerDelay <= 15 && s.TextureIndex >= 0 &&
           s.TextureIndex <= 5 && Utf8Length(s.PlayerName) <= kMaxPlayerNameLength;
}

// The name as it reads back once written: U+FFFD has no Windows-1252 byte and goes out as '?'.
std::string AsWritten(std::string name) {
    const std::string replacement = "\xEF\xBF\xBD";
    for (std::size_t at; (at = name.find(replacement)) != std::string::npos;)
        name.replace(at, replacement.size(), "?");
    return name;
}

bool Same(const TSettings& a, const TSettings& b) {
    return SettingsToBytes(a) == SettingsToBytes(b) && a.PlayerName == b.PlayerName;
}

// One folder for the whole run, removed at exit.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cl_settings_fuzz_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    static const struct Remover {
        ~Remover() { std::filesystem::remove_all(folder); }
    } remover;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TSettings read;
    ReadSettingsBytes(read, data, size);
    if (!InRange(read)) std::abort();

    const SettingsBytes image = SettingsToBytes(read);
    TSettings again;
    ReadSettingsBytes(again, image.data(), image.size());
    if (SettingsToBytes(again) != image || again.PlayerName != AsWritten(read.PlayerName))
        std::abort();

    {
        std::ofstream out(Folder() + "/" + kSettingsFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    TSettings loaded;
    bool failed = false;
    LoadSettings(loaded, [&](const std::string&) { failed = true; }, Folder());
    if (failed || !Same(loaded, read)) std::abort();
    return 0;
}
