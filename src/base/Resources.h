// Resources built into the executable (the glyph picture, the start-up logos), found by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct TBuiltinResource {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

// Every built-in resource (generated from the files of assets/resources at build time).
std::span<const TBuiltinResource> BuiltinResources();
// The bytes of the resource with that name (letter case ignored), or nothing.
std::optional<std::span<const uint8_t>> FindBuiltinResource(std::string_view name);
