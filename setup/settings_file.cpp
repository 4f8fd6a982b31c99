// Reading and writing the installer's settings file.
#include "setup/settings_file.h"

#include "platform/file_replace.h"
#include "platform/files.h"

namespace kv {

void LoadSettings(const std::string& name) { gSetup.Settings = ParseSettings(ReadWholeFile(name), name); }

void WriteSettings() { ReplaceFile(gSetup.SettingsFileName, SettingsText(gSetup.Settings)); }

}  // namespace kv
