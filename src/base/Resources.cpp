// Lookup of the resources built into the executable.
#include "base/Resources.h"

#include "base/FileSystem.h"

#include <string>

std::optional<std::span<const uint8_t>> FindBuiltinResource(std::string_view name) {
  for (const TBuiltinResource& resource : BuiltinResources())
    if (EqualsNoCase(resource.Name, std::string(name)))
      return std::span<const uint8_t>(resource.Data, resource.Size);
  return std::nullopt;
}
