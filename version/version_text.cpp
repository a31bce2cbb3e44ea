#include "version_text.h"

namespace geoplait {

std::string VersionText(std::string_view program, const TProjectRCVersion& version) {
  std::string text(program);
  const char* name = nullptr;
  const char* number = nullptr;
  if (version.GetProductName(&name) && version.GetProductVersion(&number)) {
    // Both getters must succeed, so a product name without a version leaves the first line as the
    // program name alone.
    text = text + " (" + name + ") " + number;
  }
  text += '\n';
  for (auto getter : {&TProjectRCVersion::GetLegalCopyright, &TProjectRCVersion::GetSpecialBuild}) {
    const char* line = nullptr;
    if ((version.*getter)(&line)) {
      text = text + line + '\n';
    }
  }
  return text;
}

}  // namespace geoplait
