/*
 * Tests a typed name in order: empty, not bare, then leaving the folder with its extension added;
 * the first failure gives the reason.
 */
#include "gameflow/file_names.h"

#include "platform/name_in_folder.h"

namespace kvr {

std::optional<std::string> WhyNotATypedFileName(const std::string& folder, const std::string& name,
                                                const std::string& extension) {
  if (name.empty()) return "no name was typed";
  if (auto why = WhyNameIsNotBare(name)) return why;
  return WhyNameLeavesFolder(folder, name + extension);
}

}  // namespace kvr
